// BoxCollider: an oriented box; size is the full edge lengths along the object's local axes.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    DINO_TYPE_NAME(BoxCollider)

    explicit BoxCollider(PhysicsWorld& physics, const glm::vec3& size = glm::vec3(1.0f),
                         const glm::vec3& center = glm::vec3(0.0f))
        : Collider(physics, ColliderShape::Box), size(size) {
        SetCenter(center);
    }

    const glm::vec3& Size() const { return size; }
    void SetSize(const glm::vec3& value) {
        size = value;
        ShapeChanged();
    }
    /// Prefab keys: "size", "center", "isTrigger".
    void ReadPrefabFields(PrefabFields& fields);

  private:
    glm::vec3 size;
};

}  // namespace engine
