// PlaneCollider: an infinite static plane through the collider's center, facing the object's up
// axis; everything below it counts as inside (a water surface, a floor). Never part of a body.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/physics/Collider.h"

namespace engine {

class PlaneCollider : public Collider {
  public:
    DINO_TYPE_NAME(PlaneCollider)

    explicit PlaneCollider(PhysicsWorld& physics, const glm::vec3& center = glm::vec3(0.0f))
        : Collider(physics, ColliderShape::Plane) {
        SetCenter(center);
    }

    /// Prefab keys: "center", "isTrigger".
    void ReadPrefabFields(PrefabFields& fields);
};

}  // namespace engine
