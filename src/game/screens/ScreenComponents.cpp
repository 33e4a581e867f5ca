#include "game/screens/ScreenComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/screens/LoadingPanel.h"
#include "game/screens/MainUIPanel.h"
#include "game/screens/TipsPanel.h"

namespace game {

void RegisterScreenComponents(engine::ComponentRegistry& registry) {
    registry.Register<TipsPanel>();
    registry.Register<LoadingPanel>();
    registry.Register<MainUIPanel>();
}

}  // namespace game
