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

/// Where a standing creature stays: shoves of walking herd-mates are undone each physics step,
/// while a hit (its health drops) lets it go and it then holds the place it was knocked to.
/// Only the horizontal velocity is set, so the body still falls onto the ground and stands there.
class PlaceHold {
  public:
    void Begin(const engine::Transform& transform, float health);
    /// Sets the horizontal velocity that brings the body back to its place within one step (at
    /// most kReturnSpeed); the vertical velocity is left to gravity.
    void Keep(engine::RigidBody& body, const engine::Transform& transform, float health, float fixdt);
    const glm::vec3& Place() const { return place; }

    /// Faster than a herd-mate walks, so a shove never builds up.
    static constexpr float kReturnSpeed = 8.0f;
    /// Farther than this from its place in one go, the creature was moved by the game.
    static constexpr float kMoveByGame = 2.0f;

  private:
    glm::vec3 place{0.0f};
    float lastHealth = 0.0f;
};

}  // namespace game::steering
