// Collider: the base of every shape a GameObject can have in a PhysicsWorld. A collider takes part
// while it is enabled and its object is active; without a RigidBody on the same object it is
// static and follows its transform. Its layer is its GameObject's layer.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

namespace engine {

class PhysicsWorld;
class PrefabFields;
class RigidBody;

namespace physics_detail {
struct ColliderState;
struct WorldImpl;
}  // namespace physics_detail

enum class ColliderShape { Box, Sphere, Capsule, Heightfield, Plane };

class Collider : public Component {
  public:
    ~Collider() override;

    ColliderShape ShapeType() const { return shapeType; }
    /// Null once the PhysicsWorld has gone.
    PhysicsWorld* Physics() const { return physics; }

    /// A trigger is found by queries but never blocks bodies or the character controller.
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value);

    /// Offset of the shape from the object's pivot, in the object's frame.
    const glm::vec3& Center() const { return center; }
    void SetCenter(const glm::vec3& value);

    /// The layer the collider filters with: its GameObject's layer when it was last read.
    int Layer() const;
    /// Re-reads the GameObject's layer now (Step and SyncTransforms also pick up a change).
    void RefreshLayer();
    /// Moves the collider (or its body) to its transform's pose now.
    void SyncFromTransform();

    /// The body this collider is part of, or null for a static collider.
    RigidBody* AttachedRigidBody() const;
    /// Creation order in its PhysicsWorld; the tie-break of query results.
    std::uint64_t CreationId() const { return creationId; }

  protected:
    Collider(PhysicsWorld& physics, ColliderShape shapeType);

    /// Subclasses call it when a size changes; the shape is rebuilt before the next query or step.
    void ShapeChanged();
    /// Attached to a GameObject (Awake has run).
    bool IsAttached() const { return attached; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend struct physics_detail::WorldImpl;
    friend class PhysicsWorld;

    PhysicsWorld* physics;
    ColliderShape shapeType;
    bool isTrigger = false;
    bool attached = false;
    glm::vec3 center{0.0f};
    std::uint64_t creationId = 0;
    std::unique_ptr<physics_detail::ColliderState> state;
};

}  // namespace engine
