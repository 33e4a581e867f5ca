// The prefab component types of the creature bodies ("EnemyAnimal", "FriendAnimal").
#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

/// Registers the creature body components; call once per registry, after the player's.
void RegisterCreatureComponents(engine::ComponentRegistry& registry);

}  // namespace game
