#include "game/screens/ScreenComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/screens/GameEndPanel.h"
#include "game/screens/RebornPanel.h"
#include "game/screens/TipsPanel.h"

namespace game {

void RegisterScreenComponents(engine::ComponentRegistry& registry) {
    registry.Register<TipsPanel>();
    registry.Register<RebornPanel>();
    registry.Register<GameEndPanel>();
}

}  // namespace game
