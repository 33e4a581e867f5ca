// The physics components a prefab can carry ("BoxCollider", "SphereCollider", "CapsuleCollider",
// "PlaneCollider", "RigidBody", "CharacterController"), registered with the PhysicsWorld they join.
// Their keys are listed beside their ReadPrefabFields; heightfields come from terrain data, not
// from prefabs.
#pragma once

namespace engine {

class ComponentRegistry;
class PhysicsWorld;

/// physics must outlive every component made through the registry.
void RegisterPhysicsComponents(ComponentRegistry& registry, PhysicsWorld& physics);

}  // namespace engine
