// Steering: the movement step the walking and running creature states share each physics step
// (velocity change toward a wanted velocity, extra gravity, a yaw-only turn toward a heading), and
// the helpers that build yaw-only headings.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {
class RigidBody;
class Transform;
}  // namespace engine

namespace game::steering {

/// Extra downward acceleration the states add on top of the world's gravity (scaled by the mass).
inline constexpr float kExtraGravity = -10.0f;

/// Rotation about the vertical axis by yawDegrees (0 faces +Z).
glm::quat YawRotation(float yawDegrees);
/// Yaw-only heading along direction (its height is ignored); no turn for a zero or vertical one.
glm::quat YawAlong(const glm::vec3& direction);
/// Yaw-only heading from `from` toward `to`.
glm::quat YawToward(const glm::vec3& from, const glm::vec3& to);

/// Velocity change toward `wanted`: (wanted - velocity) with x and z each clamped to -maxV..maxV,
/// applied at once whatever the mass; the vertical velocity is left to gravity.
void ApplyVelocityToward(engine::RigidBody& body, const glm::vec3& wanted, float maxV);
/// ApplyVelocityToward, or toward standing still where no ground lies ahead along wanted (the
/// island's edge).
void MoveToward(engine::RigidBody& body, const engine::Transform& transform, const glm::vec3& wanted,
                float maxV);
/// Continuous force (0, mass * -10, 0) for the next physics step.
void ApplyExtraGravity(engine::RigidBody& body);
/// Spherical interpolation of the rotation toward target; factor is clamped to 0..1 and is not
/// scaled by time, so a factor of 1 or more turns fully in one step.
void TurnToward(engine::Transform& transform, const glm::quat& target, float factor);

/// The whole step: MoveToward forward * speed (clamped by maxV), extra gravity, then the turn. A missing body
/// skips the movement parts; the turn still happens.
void Step(engine::RigidBody* body, engine::Transform& transform, float speed, float maxV,
          const glm::quat& targetRotation, float turnFactor);

}  // namespace game::steering
