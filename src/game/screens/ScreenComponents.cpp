/*
 * Makes the screens' component types known to the engine's registry in one place, so that layouts
 * can carry them. It covers the panels, the pages and the rows inside them.
 */
#include "game/screens/ScreenComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/screens/DescPage.h"
#include "game/screens/DinosaurInfoItem.h"
#include "game/screens/DinosaurPage.h"
#include "game/screens/GameEndPanel.h"
#include "game/screens/GameUIPanel.h"
#include "game/screens/InfoPanel.h"
#include "game/screens/LoadingPanel.h"
#include "game/screens/MainUIPanel.h"
#include "game/screens/PropertyItem.h"
#include "game/screens/PropertyPanel.h"
#include "game/screens/RebornPanel.h"
#include "game/screens/SettingPage.h"
#include "game/screens/SkillDescItem.h"
#include "game/screens/TipsPanel.h"

namespace game {

// Register takes the type as a template argument, which is why the header of each class is
// included above. A new screen component needs both its include and a line here.
void RegisterScreenComponents(engine::ComponentRegistry& registry) {
    registry.Register<TipsPanel>();
    registry.Register<LoadingPanel>();
    registry.Register<MainUIPanel>();
    registry.Register<InfoPanel>();
    registry.Register<PropertyPanel>();
    registry.Register<DinosaurPage>();
    registry.Register<PropertyItem>();
    registry.Register<DinosaurInfoItem>();
    registry.Register<DescPage>();
    registry.Register<SkillDescItem>();
    registry.Register<SettingPage>();
    registry.Register<RebornPanel>();
    registry.Register<GameEndPanel>();
    registry.Register<GameUIPanel>();
}

}  // namespace game
