// The UI framework's components that panel and item prefabs name.
#pragma once

namespace engine {
class ComponentRegistry;
class World;
}  // namespace engine

namespace game {

/// BasePanel, BasePage, ToolTipsUI, TipsEventTrigger, PopUpTip, TweenAnimation,
/// UGUISpriteAnimation, TabItem, CustomButtonArea, ShowFPS, UIModelController.
void RegisterUIComponents(engine::ComponentRegistry& registry);

/// Layout sprites ("UIAtlas/name") come from the game's atlases.
void UseGameAtlases(engine::World& world);

}  // namespace game
