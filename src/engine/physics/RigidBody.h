// RigidBody: makes the colliders of its own GameObject one simulated body. After each step the body
// drives the object's Transform; a Transform moved by the game (teleport) moves the body at the
// next step, or at once with SyncFromTransform. A body without a usable collider is not simulated.
#pragma once

#include "engine/core/Assert.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

namespace engine {

class PhysicsWorld;
class PrefabFields;

namespace physics_detail {
struct BodyState;
struct WorldImpl;
}  // namespace physics_detail

enum class ForceMode {
    Force,           ///< continuous, mass-dependent: applied during the next step
    Acceleration,    ///< continuous, ignores mass: applied during the next step
    Impulse,         ///< instant, mass-dependent: the velocity changes now
    VelocityChange,  ///< instant, ignores mass: the velocity changes now
};

class RigidBody : public Component {
  public:
    DINO_TYPE_NAME(RigidBody)

    explicit RigidBody(PhysicsWorld& physics, float mass = 1.0f);
    ~RigidBody() override;

    PhysicsWorld* Physics() const { return physics; }

    float Mass() const { return mass; }
    /// Values below a tiny positive mass are raised to it with a warning.
    void SetMass(float value);
    /// A kinematic body follows its Transform, pushes dynamic bodies and is not moved by them.
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool value);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    /// Linear and angular damping, 0 (none) to 1.
    void SetDamping(float linear, float angular);

    /// Locks turning about world axes; creatures lock X and Z so they stay upright.
    void FreezeRotation(bool x, bool y, bool z);
    /// axis 0 = X, 1 = Y, 2 = Z.
    bool IsRotationFrozen(int axis) const {
        DINO_ASSERT(axis >= 0 && axis < 3);
        return frozen[axis];
    }

    /// The body's linear velocity (property-style accessor).
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& value);
    /// Stops the linear motion; the spin is kept.
    void SetVelocityZero() { SetVelocity(glm::vec3(0.0f)); }
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& value);
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// The continuous force waiting for the next step.
    const glm::vec3& PendingForce() const { return pendingForce; }

    /// Moves the body to its transform's pose now, keeping its velocity.
    void SyncFromTransform();
    /// Prefab keys: "mass", "isKinematic", "useGravity", "drag", "angularDrag", "freezeRotationX",
    /// "freezeRotationY", "freezeRotationZ".
    void ReadPrefabFields(PrefabFields& fields);

    /// Whether the body takes part in the simulation (enabled, active, with a collider).
    bool IsSimulated() const;
    bool IsSleeping() const;
    void WakeUp();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend struct physics_detail::WorldImpl;
    friend class PhysicsWorld;

    PhysicsWorld* physics;
    float mass;
    bool isKinematic = false;
    bool useGravity = true;
    bool frozen[3] = {false, false, false};
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    glm::vec3 storedVelocity{0.0f};
    glm::vec3 storedAngularVelocity{0.0f};
    glm::vec3 pendingForce{0.0f};
    std::uint64_t creationId = 0;
    std::unique_ptr<physics_detail::BodyState> state;
};

}  // namespace engine
