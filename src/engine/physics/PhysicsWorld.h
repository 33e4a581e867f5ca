// PhysicsWorld: the rigid-body world of a run over Bullet — layers as collision groups with a
// layer collision matrix, one fixed step at a time, and sphere-overlap and ray queries by layer
// mask whose results come in a deterministic order. Colliders, rigid bodies and the character
// controller are components that register with it (see Collider.h, RigidBody.h,
// CharacterController.h). Headless: nothing here draws.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace engine {

class Collider;

namespace physics_detail {
struct WorldImpl;
}

struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
};

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  ///< unit surface normal, facing the ray's origin
    float distance = 0.0f;   ///< from the ray's origin to point
    Collider* collider = nullptr;
};

class PhysicsWorld {
  public:
    static constexpr int kLayerCount = 32;
    static constexpr int kLayerDefault = 0;
    static constexpr int kLayerWater = 4;
    static constexpr int kLayerPlayer = 9;
    static constexpr int kLayerGround = 10;
    static constexpr int kLayerCreature = 11;
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    /// The fixed step the owner is expected to pass to Step.
    static constexpr float kFixedDt = 0.02f;

    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Named layers ("Default" 0, "Water" 4, "Player" 9, "Ground" 10, "Creature" 11); nullopt
    /// for a name that is not one of them.
    static std::optional<int> LayerFromName(std::string_view name);
    /// The name of a layer, or "" for a layer without one.
    static std::string_view LayerName(int layer);
    /// The mask bit of a layer (0..31).
    static constexpr std::uint32_t LayerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

    /// One simulation step: picks up moved transforms and changed layers, applies the pending
    /// forces, integrates, then writes the bodies' poses into their transforms.
    void Step(float fixedDt);
    /// Steps taken so far.
    std::uint64_t StepCount() const;

    void SetGravity(const glm::vec3& gravity);
    glm::vec3 Gravity() const;

    /// Whether bodies on layers a and b touch each other (symmetric; every pair does by default).
    /// Queries ignore the matrix: they use the mask they are given.
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    /// The layers that layer collides with, as a mask.
    std::uint32_t LayerCollisionMask(int layer) const;

    /// Moves every collider and body to its transform's pose now (Step does it by itself).
    void SyncTransforms();

    /// Colliders on layerMask whose shape touches the sphere, nearest surface first (ties in
    /// creation order); writes at most buffer.size() of them and returns how many it wrote.
    int OverlapSphereNonAlloc(const glm::vec3& center, float radius, std::span<Collider*> buffer,
                              std::uint32_t layerMask = kAllLayers,
                              QueryTriggers triggers = QueryTriggers::Collide);
    /// Whether any collider on layerMask touches the sphere.
    bool CheckSphere(const glm::vec3& center, float radius, std::uint32_t layerMask = kAllLayers,
                     QueryTriggers triggers = QueryTriggers::Collide);
    /// The closest collider on layerMask along the ray within maxDistance; out may be null.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 std::uint32_t layerMask, RaycastHit* out, QueryTriggers triggers = QueryTriggers::Collide);
    /// Every collider on layerMask along the ray (its closest hit each), nearest first; writes at most
    /// buffer.size() and returns how many it wrote.
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                   std::span<RaycastHit> buffer, std::uint32_t layerMask = kAllLayers,
                   QueryTriggers triggers = QueryTriggers::Collide);

    /// Collision objects currently in the simulation (static colliders, bodies, controllers).
    int ObjectCount() const;

  private:
    friend class Collider;
    friend class RigidBody;
    friend class CharacterController;

    std::unique_ptr<physics_detail::WorldImpl> impl;
};

}  // namespace engine
