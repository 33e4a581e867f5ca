#include "game/creatures/CreatureComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/FriendAnimal.h"

namespace game {

void RegisterCreatureComponents(engine::ComponentRegistry& registry) {
    // No keys: every value comes from the creature table when the population initialises the body.
    registry.Register<EnemyAnimal>("EnemyAnimal");
    registry.Register<FriendAnimal>("FriendAnimal");
}

}  // namespace game
