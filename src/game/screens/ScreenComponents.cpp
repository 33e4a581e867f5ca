#include "game/screens/ScreenComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/screens/GameUIPanel.h"
#include "game/screens/TipsPanel.h"

namespace game {

void RegisterScreenComponents(engine::ComponentRegistry& registry) {
    registry.Register<TipsPanel>();
    registry.Register<GameUIPanel>();
}

}  // namespace game
