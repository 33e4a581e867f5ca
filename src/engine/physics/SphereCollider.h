// SphereCollider: a sphere around the collider's center.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    DINO_TYPE_NAME(SphereCollider)

    explicit SphereCollider(PhysicsWorld& physics, float radius = 0.5f,
                            const glm::vec3& center = glm::vec3(0.0f))
        : Collider(physics, ColliderShape::Sphere), radius(radius) {
        SetCenter(center);
    }

    float Radius() const { return radius; }
    void SetRadius(float value) {
        radius = value;
        ShapeChanged();
    }
    /// Prefab keys: "radius", "center", "isTrigger".
    void ReadPrefabFields(PrefabFields& fields);

  private:
    float radius;
};

}  // namespace engine
