// Internals of the physics module shared by its .cpp files; the only header that includes Bullet.
// Never included from outside src/engine/physics/.
#pragma once

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::physics_detail {

inline btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

/// What a Bullet object's user pointer leads to: a collider's own object or a body.
struct ObjectLink {
    Collider* collider = nullptr;  ///< set for a collider's own (static or controller) object
    RigidBody* body = nullptr;     ///< set for a body
};

/// A pose of a Transform as last seen by the physics (for spotting teleports).
struct SyncedPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool Matches(const glm::vec3& p, const glm::quat& q) const {
        return p == position && q.x == rotation.x && q.y == rotation.y && q.z == rotation.z &&
               q.w == rotation.w;
    }
};

struct ColliderState {
    GameObject* gameObject = nullptr;  ///< the owner, kept as a key that is safe to compare in destructors
    bool registered = false;           ///< in the world's collider list
    bool active = false;               ///< between OnEnable and OnDisable
    bool destroyed = false;
    bool shapeDirty = true;
    bool warnedStatic = false;
    bool controller = false;  ///< a CharacterController: always its own kinematic object
    std::unique_ptr<btCollisionShape> shape;
    /// The shape's frame relative to the pivot (center, plus the heightfield's own offset).
    btTransform shapeFrame = btTransform::getIdentity();
    std::unique_ptr<btCollisionObject> object;  ///< own object, when not part of a body
    bool objectInWorld = false;
    ObjectLink link;
    RigidBody* host = nullptr;  ///< the body whose shape includes this one
    /// The shape's frame relative to its host object (identity for an own object).
    btTransform localInHost = btTransform::getIdentity();
    int layer = 0;
    SyncedPose synced;
};

struct BodyState {
    GameObject* gameObject = nullptr;
    bool registered = false;
    bool active = false;
    bool destroyed = false;
    bool dirty = true;  ///< shape, mass or flags changed: rebuild before the next use
    bool warnedEmpty = false;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider*> colliders;  ///< the hosted colliders, in component order
    /// The body's frame relative to the pivot (the single collider's frame, or identity).
    btTransform bodyFrame = btTransform::getIdentity();
    bool inWorld = false;
    ObjectLink link;
    int layer = 0;
    SyncedPose synced;
};

/// Broadphase pair filter: layer matrix, and no pairs between two static or kinematic objects.
struct LayerPairFilter : public btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct WorldImpl {
    explicit WorldImpl(PhysicsWorld& owner, const PhysicsSettings& settings);
    ~WorldImpl();

    // Registration, from the components' hooks.
    std::uint64_t NextId() { return nextId++; }
    void Register(Collider& c);
    void Register(RigidBody& b);
    void Unregister(Collider& c);
    void Unregister(RigidBody& b);
    void MarkDirty(GameObject& object);

    /// Builds, rebuilds or removes what changed since the last call.
    void Flush();
    void Reconcile(GameObject& object);
    void SyncAll();
    void SyncCollider(Collider& c, bool force);
    void SyncBody(RigidBody& b, bool force);
    void WriteBackBodies();
    void RefreshLayer(Collider& c);
    void RefreshLayer(RigidBody& b);

    // Colliders' own objects.
    bool EnsureShape(Collider& c);
    void AddOwnObject(Collider& c);
    void RemoveOwnObject(Collider& c);
    btTransform OwnObjectTransform(const Collider& c, const glm::vec3& pivot,
                                   const glm::quat& rotation) const;
    // Bodies.
    void RebuildBody(RigidBody& b, const std::vector<Collider*>& hosted);
    void RemoveBody(RigidBody& b);
    void ApplyBodySettings(RigidBody& b);

    int Group(int layer) const { return static_cast<int>(PhysicsWorld::LayerBit(layer)); }
    int Mask(int layer) const { return static_cast<int>(matrix[static_cast<std::size_t>(layer)]); }
    void ReAddAll();

    /// The collider of a Bullet object hit on a child shape (childIndex -1 for a non-compound hit).
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    /// The pose of a collider's shape frame in the world.
    btTransform ColliderPose(const Collider& c) const;
    /// Fills overlapHits with what touches the sphere (unsorted); stops at the first when firstOnly.
    bool CollectOverlaps(const glm::vec3& center, float radius, std::uint32_t layerMask,
                         QueryTriggers triggers, bool firstOnly);

    // Character controller (CharacterController.cpp).
    struct SweepHit {
        bool hit = false;
        float fraction = 1.0f;
        btVector3 normal{0, 1, 0};
    };
    CollisionFlags MoveController(CharacterController& cc, const glm::vec3& displacement);
    void TeleportController(CharacterController& cc, const glm::vec3& pivot);
    SweepHit Sweep(const CharacterController& cc, const btVector3& from, const btVector3& to,
                   std::uint32_t mask);
    /// Sweeps along motion, sliding along what it hits; walls (too steep to walk) are slid along
    /// horizontally when flattenWalls, so they are never climbed.
    void SlideMove(const CharacterController& cc, btVector3& position, const btVector3& motion,
                   std::uint32_t mask, bool flattenWalls, CollisionFlags& flags);
    /// Pushes the capsule at position out of what it overlaps; returns the corrected position.
    btVector3 Depenetrate(CharacterController& cc, btVector3 position, std::uint32_t mask);

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    LayerPairFilter pairFilter;
    btDiscreteDynamicsWorld world;
    std::array<std::uint32_t, PhysicsWorld::kLayerCount> matrix;
    std::uint64_t nextId = 1;
    std::uint64_t stepCount = 0;

    std::vector<Collider*> colliders;  // registered, in registration order
    std::vector<RigidBody*> bodies;
    std::vector<GameObject*> dirty;

    // Scratch space reused by queries: no allocation once warmed up.
    struct OverlapEntry {
        float distance;
        std::uint64_t id;
        Collider* collider;
    };
    std::vector<const btCollisionObject*> candidates;
    std::vector<const btCollisionObject*> terrainCandidates;
    std::vector<OverlapEntry> overlapHits;
    std::vector<RaycastHit> rayHits;
    std::vector<Collider*> hostedScratch;
};

/// Has the dispatcher meet spheres, capsules and boxes with the terrain through its height grid.
void UseGroundContacts(btCollisionDispatcher& dispatcher);

/// Distance from a point to a collider's shape surface (0 or less inside); pose is the shape frame.
float DistanceToShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& point,
                      float radius);

}  // namespace engine::physics_detail
