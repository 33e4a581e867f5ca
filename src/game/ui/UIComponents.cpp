#include "game/ui/UIComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/ui/BasePanel.h"
#include "game/ui/CustomButtonArea.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/PopUpTip.h"
#include "game/ui/ShowFPS.h"
#include "game/ui/TabItem.h"
#include "game/ui/ToolTipsUI.h"
#include "game/ui/TweenAnimation.h"
#include "game/ui/UGUISpriteAnimation.h"
#include "game/ui/UIModelController.h"

namespace game {

void RegisterUIComponents(engine::ComponentRegistry& registry) {
    registry.Register<BasePanel>();
    registry.Register<BasePage>();
    registry.Register<ToolTipsUI>();
    registry.Register<TipsEventTrigger>();
    registry.Register<PopUpTip>();
    registry.Register<TweenAnimation>();
    registry.Register<UGUISpriteAnimation>();
    registry.Register<TabItem>();
    registry.Register<UiCollider2D>();
    registry.Register<CustomButtonArea>();
    registry.Register<ShowFPS>();
    registry.Register<UIModelController>();
    registry.Register<LocalizedText>();
    registry.Register<LocalizedSprite>();
}

}  // namespace game
