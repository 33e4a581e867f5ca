#include "game/creatures/states/Steering.h"

#include "engine/physics/RigidBody.h"
#include "engine/scene/Transform.h"
#include "game/core/IslandEdge.h"
#include "game/player/SelfAnimal.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace game::steering {

glm::quat YawRotation(float yawDegrees) {
    return glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::quat YawAlong(const glm::vec3& direction) {
    // A look rotation's Euler y is the planar heading; a vertical or zero direction has none.
    if (direction.x * direction.x + direction.z * direction.z <= 1e-12f)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    float yaw = std::atan2(direction.x, direction.z);
    return glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::quat YawToward(const glm::vec3& from, const glm::vec3& to) {
    return YawAlong(to - from);
}

void ApplyVelocityToward(engine::RigidBody& body, const glm::vec3& wanted, float maxV) {
    glm::vec3 change = wanted - body.velocity();
    float limit = std::abs(maxV);
    float cx = std::clamp(change.x, -limit, limit);
    float cz = std::clamp(change.z, -limit, limit);
    body.AddForce(glm::vec3(cx, 0.0f, cz), engine::ForceMode::VelocityChange);
}

void ApplyExtraGravity(engine::RigidBody& body) {
    body.AddForce(glm::vec3(0.0f, body.Mass() * kExtraGravity, 0.0f), engine::ForceMode::Force);
}

void TurnToward(engine::Transform& transform, const glm::quat& target, float factor) {
    float t = std::clamp(factor, 0.0f, 1.0f);
    glm::quat current = transform.Rotation();
    if (t >= 1.0f) {
        transform.SetRotation(glm::normalize(target));
        return;
    }
    transform.SetRotation(glm::normalize(glm::slerp(current, target, t)));
}

void MoveToward(engine::RigidBody& body, const engine::Transform& transform, const glm::vec3& wanted,
                float maxV) {
    // The island's edge holds a creature: it stops where no ground lies ahead of its way.
    const bool ground = GroundAhead(transform.Position(), wanted, SelfAnimal::kGroundLayer);
    ApplyVelocityToward(body, ground ? wanted : glm::vec3(0.0f), maxV);
}

void Step(engine::RigidBody* body, engine::Transform& transform, float speed, float maxV,
          const glm::quat& targetRotation, float turnFactor) {
    if (body != nullptr) {
        MoveToward(*body, transform, transform.Forward() * speed, maxV);
        ApplyExtraGravity(*body);
    }
    TurnToward(transform, targetRotation, turnFactor);
}

void PlaceHold::Begin(const engine::Transform& transform, float health) {
    place = transform.Position();
    lastHealth = health;
}

void PlaceHold::Keep(engine::RigidBody& body, const engine::Transform& transform, float health, float fixdt) {
    const glm::vec3 at = transform.Position();
    glm::vec3 offset = place - at;
    offset.y = 0.0f;
    // A hit lets the creature go; a jump farther than any shove is a move by the game (a companion
    // put beside the player): either way the new spot is its place.
    if (health < lastHealth || glm::dot(offset, offset) > kMoveByGame * kMoveByGame) place = at;
    lastHealth = health;
    glm::vec3 back = (place - at) / std::max(fixdt, 1e-4f);
    back.y = 0.0f;
    const float speed = glm::length(back);
    if (speed > kReturnSpeed) back *= kReturnSpeed / speed;
    body.SetVelocity(glm::vec3(back.x, body.velocity().y, back.z));
}

}  // namespace game::steering
