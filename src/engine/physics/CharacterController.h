// CharacterController: a kinematic upright capsule moved by displacements. Move sweeps the capsule
// through the world and slides along what it hits (collide-and-slide), climbs steps up to
// stepOffset, walks slopes up to slopeLimit, snaps down onto the ground it walks over, and reports
// which sides it touched. It is a collider too: queries find it and bodies bump into it.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/physics/Collider.h"

#include <cstdint>
#include <optional>

namespace engine {

/// Which sides of the capsule touched something during the last Move.
enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
    return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(flag)) != 0;
}

class CharacterController : public Collider {
  public:
    DINO_TYPE_NAME(CharacterController)

    /// height is the full height, caps included; center is the capsule's middle relative to the pivot.
    explicit CharacterController(PhysicsWorld& physics, float radius = 0.5f, float height = 2.0f,
                                 const glm::vec3& center = glm::vec3(0.0f));

    /// Moves by displacement with collide-and-slide; updates the Transform and isGrounded.
    CollisionFlags Move(const glm::vec3& displacement);
    /// Teleports the pivot to a world position without sweeping.
    void SetPosition(const glm::vec3& position);

    /// Touched ground (a walkable surface below) during the last Move (property-style accessor).
    bool isGrounded() const { return HasFlag(lastFlags, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return lastFlags; }

    float Radius() const { return radius; }
    float Height() const { return height; }
    void SetRadius(float value);
    void SetHeight(float value);
    /// Steepest walkable slope, degrees.
    float SlopeLimit() const { return slopeLimit; }
    void SetSlopeLimit(float degrees) { slopeLimit = degrees; }
    /// Highest ledge climbed without jumping.
    float StepOffset() const { return stepOffset; }
    void SetStepOffset(float value) { stepOffset = value; }
    /// Gap kept between the capsule and what it touches.
    float SkinWidth() const { return skinWidth; }
    void SetSkinWidth(float value) { skinWidth = value; }
    /// Moves shorter than this are ignored.
    float MinMoveDistance() const { return minMoveDistance; }
    void SetMinMoveDistance(float value) { minMoveDistance = value; }

    /// Layers the capsule is blocked by; by default its layer's row of the collision matrix.
    std::uint32_t CollisionMask() const;
    void SetCollisionMask(std::uint32_t mask) { maskOverride = mask; }
    void ResetCollisionMask() { maskOverride.reset(); }

    /// Prefab keys: "radius", "height", "center", "slopeLimit", "stepOffset", "skinWidth",
    /// "minMoveDistance".
    void ReadPrefabFields(PrefabFields& fields);

  private:
    friend struct physics_detail::WorldImpl;

    float radius;
    float height;
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;
    std::optional<std::uint32_t> maskOverride;
    CollisionFlags lastFlags = CollisionFlags::None;
};

}  // namespace engine
