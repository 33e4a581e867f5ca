// CapsuleCollider: a capsule along the object's local Y axis; height is the full height, caps
// included (never less than twice the radius).
#pragma once

#include "engine/core/TypeName.h"
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  public:
    DINO_TYPE_NAME(CapsuleCollider)

    explicit CapsuleCollider(PhysicsWorld& physics, float radius = 0.5f, float height = 2.0f,
                             const glm::vec3& center = glm::vec3(0.0f))
        : Collider(physics, ColliderShape::Capsule), radius(radius), height(height) {
        SetCenter(center);
    }

    float Radius() const { return radius; }
    float Height() const { return height; }
    void SetRadius(float value) {
        radius = value;
        ShapeChanged();
    }
    void SetHeight(float value) {
        height = value;
        ShapeChanged();
    }
    /// Prefab keys: "radius", "height", "center", "isTrigger".
    void ReadPrefabFields(PrefabFields& fields);

  private:
    float radius;
    float height;
};

}  // namespace engine
