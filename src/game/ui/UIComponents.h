// The UI framework's components that panel and item prefabs name.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// BasePanel, BasePage, ToolTipsUI, TipsEventTrigger, PopUpTip, TweenAnimation,
/// UGUISpriteAnimation, TabItem, UiCollider2D, CustomButtonArea, ShowFPS, UIModelController.
void RegisterUIComponents(engine::ComponentRegistry& registry);

}  // namespace game
