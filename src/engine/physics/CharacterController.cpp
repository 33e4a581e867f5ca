// The character controller's move: push out of anything the capsule overlaps, then three sweeps
// with Bullet's convex casts — up (the requested rise, plus the step offset when walking on the
// ground, so low ledges are cleared), sideways (collide-and-slide; walls are slid along
// horizontally, never climbed), and down (the requested fall, the step offset back, plus a snap
// onto ground just below when the capsule was grounded). Continuous sweeps never tunnel.
#include "engine/physics/CharacterController.h"

#include "engine/physics/PhysicsInternal.h"
#include "engine/scene/GameObject.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace physics_detail {
namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;
// Deeper overlaps than this are pushed out before moving.
constexpr btScalar kPenetrationSlop = 1e-4f;

/// Closest hit of a capsule sweep, ignoring the capsule itself, triggers, other layers and
/// surfaces the capsule is moving away from or along. Vertical sweeps also ignore the steep flanks
/// of dynamic bodies: a creature leaning on the capsule must not shove it sideways (it gets out of
/// the capsule by itself), while its walkable top still carries the capsule.
struct SweepCollector : public btCollisionWorld::ConvexResultCallback {
    SweepCollector(const WorldImpl& impl, const btCollisionObject* self, std::uint32_t mask,
                   const btVector3& direction, btScalar ignoreDynamicBelow)
        : impl(impl), self(self), mask(mask), direction(direction), ignoreDynamicBelow(ignoreDynamicBelow) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self) return false;
        if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
        // Terrain is swept separately (TerrainSweep), with a tighter choice of triangles.
        if (object->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) return false;
        return object->hasContactResponse();
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? result.m_hitNormalLocal
                                         : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               result.m_hitNormalLocal;
        if (n.length2() < 1e-12f) return m_closestHitFraction;
        n.normalize();
        if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
        if (std::abs(n.y()) < ignoreDynamicBelow && !result.m_hitCollisionObject->isStaticOrKinematicObject())
            return m_closestHitFraction;
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        const Collider* collider = impl.ColliderOf(result.m_hitCollisionObject, child);
        if (collider != nullptr && collider->IsTrigger()) return m_closestHitFraction;
        if (result.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = result.m_hitFraction;
            normal = n;
            hit = true;
        }
        return m_closestHitFraction;
    }

    const WorldImpl& impl;
    const btCollisionObject* self;
    std::uint32_t mask;
    btVector3 direction;
    btScalar ignoreDynamicBelow;
    btVector3 normal{0, 1, 0};
    bool hit = false;
};

/// Heightfields under a sweep.
struct TerrainCollector : public btBroadphaseAabbCallback {
    TerrainCollector(std::vector<const btCollisionObject*>& out, std::uint32_t mask) : out(out), mask(mask) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0 &&
            object->hasContactResponse() &&
            object->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE)
            out.push_back(object);
        return true;
    }
    std::vector<const btCollisionObject*>& out;
    std::uint32_t mask;
};

/// A capsule sweep against a heightfield's triangles, in the heightfield's frame. Bullet's own
/// concave sweep casts against every triangle of the cells around the sweep; only triangles whose
/// bounds meet the swept bounds can be hit, which leaves a quarter of them.
struct TerrainSweep : public btTriangleCallback {
    TerrainSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to, btScalar best)
        : shape(shape), from(from), to(to), best(best) {
        btVector3 min2, max2;
        shape.getAabb(from, sweptMin, sweptMax);
        shape.getAabb(to, min2, max2);
        sweptMin.setMin(min2);
        sweptMax.setMax(max2);
        direction = (to.getOrigin() - from.getOrigin()).normalized();
    }

    void processTriangle(btVector3* v, int, int) override {
        btVector3 low = v[0], high = v[0];
        low.setMin(v[1]);
        low.setMin(v[2]);
        high.setMax(v[1]);
        high.setMax(v[2]);
        if (low.x() > sweptMax.x() || high.x() < sweptMin.x() || low.y() > sweptMax.y() ||
            high.y() < sweptMin.y() || low.z() > sweptMax.z() || high.z() < sweptMin.z())
            return;
        btTriangleShape triangle(v[0], v[1], v[2]);
        triangle.setMargin(0);
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver penetration;
        btContinuousConvexCollision caster(&shape, &triangle, &simplex, &penetration);
        btConvexCast::CastResult result;
        result.m_fraction = best;
        const btTransform identity = btTransform::getIdentity();
        if (!caster.calcTimeOfImpact(from, to, identity, identity, result)) return;
        if (result.m_normal.length2() < 1e-12f || !(result.m_fraction < best)) return;
        const btVector3 n = result.m_normal.normalized();
        if (n.dot(direction) > -1e-4f) return;
        best = result.m_fraction;
        normal = n;
        hit = true;
    }

    const btConvexShape& shape;
    btTransform from, to;
    btVector3 sweptMin, sweptMax, direction;
    btScalar best;
    btVector3 normal{0, 1, 0};
    bool hit = false;
};

/// The deepest overlap of the capsule with something solid that does not move by itself, and the
/// way out of it.
struct PenetrationCollector : public btCollisionWorld::ContactResultCallback {
    PenetrationCollector(const WorldImpl& impl, const btCollisionObject* self, std::uint32_t mask)
        : impl(impl), self(self), mask(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self) return false;
        if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
        // Dynamic bodies get out of the capsule themselves; they never shove the controller.
        return object->hasContactResponse() && object->isStaticOrKinematicObject();
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        const btScalar distance = point.getDistance();
        if (distance >= -kPenetrationSlop) return 0;
        const bool selfIsA = wrap0->getCollisionObject() == self;
        const btCollisionObject* other = selfIsA ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        const Collider* collider = impl.ColliderOf(other, selfIsA ? index1 : index0);
        if (collider != nullptr && collider->IsTrigger()) return 0;
        // The normal on B points from B towards A.
        const btVector3 out = selfIsA ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        if (-distance > depth) {
            depth = -distance;
            direction = out;
        }
        return 0;
    }

    const WorldImpl& impl;
    const btCollisionObject* self;
    std::uint32_t mask;
    btScalar depth = 0;
    btVector3 direction{0, 1, 0};
};

}  // namespace

WorldImpl::SweepHit WorldImpl::Sweep(const CharacterController& cc, const btVector3& from,
                                     const btVector3& to, std::uint32_t mask) {
    SweepHit out;
    const btVector3 motion = to - from;
    if (motion.length2() < 1e-14f) return out;
    const auto& s = *cc.state;
    const bool vertical = motion.x() == 0 && motion.z() == 0;
    const btScalar walkable = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
    SweepCollector collector(*this, s.object.get(), mask, motion.normalized(), vertical ? walkable : 0);
    const btTransform start(btQuaternion::getIdentity(), from);
    const btTransform end(btQuaternion::getIdentity(), to);
    const auto& shape = static_cast<const btConvexShape&>(*s.shape);
    world.convexSweepTest(&shape, start, end, collector, 0);
    if (collector.hit) {
        out.hit = true;
        out.fraction = collector.m_closestHitFraction;
        out.normal = collector.normal;
    }

    btVector3 sweptMin, sweptMax, min2, max2;
    shape.getAabb(start, sweptMin, sweptMax);
    shape.getAabb(end, min2, max2);
    sweptMin.setMin(min2);
    sweptMax.setMax(max2);
    terrainCandidates.clear();
    TerrainCollector terrains(terrainCandidates, mask);
    broadphase.aabbTest(sweptMin, sweptMax, terrains);
    for (const btCollisionObject* terrain : terrainCandidates) {
        const btTransform toLocal = terrain->getWorldTransform().inverse();
        // Straight up in the grid's frame, every triangle faces along the motion (their normals all
        // point up), so none can stop it: the step offset's lift needs no terrain cast.
        const btVector3 localMotion = toLocal.getBasis() * motion;
        if (localMotion.y() > 0 && std::abs(localMotion.x()) < 1e-6f * localMotion.y() &&
            std::abs(localMotion.z()) < 1e-6f * localMotion.y())
            continue;
        TerrainSweep sweep(shape, toLocal * start, toLocal * end, out.fraction);
        btVector3 localMin = sweep.sweptMin, localMax = sweep.sweptMax;
        static_cast<const btConcaveShape*>(terrain->getCollisionShape())
            ->processAllTriangles(&sweep, localMin, localMax);
        if (sweep.hit && sweep.best < out.fraction) {
            out.hit = true;
            out.fraction = sweep.best;
            out.normal = terrain->getWorldTransform().getBasis() * sweep.normal;
        }
    }
    return out;
}

void WorldImpl::SlideMove(const CharacterController& cc, btVector3& position, const btVector3& motion,
                          std::uint32_t mask, bool flattenWalls, CollisionFlags& flags) {
    const btScalar skin = std::max(0.0f, cc.skinWidth);
    const btScalar walkable = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
    btVector3 remaining = motion;
    btVector3 previousNormal(0, 0, 0);
    bool hasPrevious = false;
    for (int i = 0; i < kSlideIterations; ++i) {
        const btScalar length = remaining.length();
        if (length < 1e-6f) break;
        const btVector3 direction = remaining / length;
        const SweepHit hit = Sweep(cc, position, position + remaining, mask);
        if (!hit.hit) {
            position += remaining;
            break;
        }
        const btScalar travel = std::max<btScalar>(0, hit.fraction * length - skin);
        position += direction * travel;

        const btVector3& n = hit.normal;
        const bool wall = n.y() < walkable && n.y() > -walkable;
        if (n.y() >= walkable)
            flags |= CollisionFlags::Below;
        else if (n.y() <= -walkable)
            flags |= CollisionFlags::Above;
        else
            flags |= CollisionFlags::Sides;

        btVector3 plane = n;
        if (flattenWalls && wall) {
            // Slide along a wall without gaining height: a steep slope is not climbed by sliding.
            plane.setY(0);
            if (plane.length2() < 1e-10f) break;
            plane.normalize();
        }
        btVector3 rest = direction * (length - travel);
        rest -= plane * rest.dot(plane);
        if (hasPrevious && rest.dot(previousNormal) < 0) {
            // Wedged between two surfaces: follow their crease.
            btVector3 crease = previousNormal.cross(plane);
            if (crease.length2() < 1e-10f) break;
            crease.normalize();
            rest = crease * rest.dot(crease);
        }
        if (rest.dot(motion) <= 0) break;
        previousNormal = plane;
        hasPrevious = true;
        remaining = rest;
    }
}

btVector3 WorldImpl::Depenetrate(CharacterController& cc, btVector3 position, std::uint32_t mask) {
    btCollisionObject& object = *cc.state->object;
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        PenetrationCollector collector(*this, &object, mask);
        world.contactTest(&object, collector);
        if (collector.depth <= 0) break;
        position += collector.direction * (collector.depth + kPenetrationSlop);
    }
    return position;
}

CollisionFlags WorldImpl::MoveController(CharacterController& cc, const glm::vec3& displacement) {
    auto& s = *cc.state;
    Flush();
    if (!s.objectInWorld || !s.shape) return CollisionFlags::None;
    if (glm::length(displacement) < cc.minMoveDistance) return cc.lastFlags;

    Transform& transform = cc.Owner().GetTransform();
    const glm::quat rotation = transform.Rotation();
    const glm::vec3 centerOffset = rotation * cc.Center();
    const std::uint32_t mask = cc.CollisionMask();
    const btScalar skin = std::max(0.0f, cc.skinWidth);
    const btScalar walkable = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
    const bool wasGrounded = cc.isGrounded();
    CollisionFlags flags = CollisionFlags::None;

    btVector3 position = Depenetrate(cc, ToBt(transform.Position() + centerOffset), mask);
    const btVector3 horizontal(displacement.x, 0, displacement.z);
    const bool walking = horizontal.length2() > 1e-12f;
    const btScalar rise = std::max(0.0f, displacement.y);
    const btScalar fall = std::max(0.0f, -displacement.y);

    // Up: the requested rise, plus the step offset when walking on the ground.
    const btScalar lift = wasGrounded && walking ? std::max(0.0f, cc.stepOffset) : 0;
    btScalar lifted = 0;
    if (rise + lift > 0) {
        const btVector3 target = position + btVector3(0, rise + lift, 0);
        const SweepHit hit = Sweep(cc, position, target, mask);
        btScalar moved = rise + lift;
        if (hit.hit) {
            moved = std::max<btScalar>(0, hit.fraction * moved - skin);
            flags |= CollisionFlags::Above;
        }
        position.setY(position.y() + moved);
        // A ceiling takes from the step offset first.
        lifted = std::max<btScalar>(0, moved - rise);
    }

    // Sideways: collide and slide.
    if (walking) SlideMove(cc, position, horizontal, mask, true, flags);

    // Down: the requested fall and the lift back, reaching one step further for ground to snap to.
    const btScalar down = lifted + fall;
    const btScalar snap = wasGrounded && displacement.y <= 0 ? std::max(0.0f, cc.stepOffset) : 0;
    if (down + snap > 0) {
        const btScalar reach = down + snap;
        const SweepHit hit = Sweep(cc, position, position - btVector3(0, reach, 0), mask);
        const btScalar hitDistance = hit.fraction * reach;
        if (!hit.hit) {
            position.setY(position.y() - down);
        } else if (hit.normal.y() >= walkable) {
            position.setY(position.y() - std::max<btScalar>(0, hitDistance - skin));
            flags |= CollisionFlags::Below;
        } else if (hitDistance > down) {
            // Only a steep surface within the snap reach: no snapping onto it.
            position.setY(position.y() - down);
        } else {
            // A steep surface: slide down it with what is left of the fall.
            const btScalar moved = std::max<btScalar>(0, hitDistance - skin);
            position.setY(position.y() - moved);
            flags |= CollisionFlags::Sides;
            SlideMove(cc, position, btVector3(0, -(down - moved), 0), mask, false, flags);
        }
    }

    transform.SetPosition(ToGlm(position) - centerOffset);
    SyncCollider(cc, true);
    cc.lastFlags = flags;
    return flags;
}

void WorldImpl::TeleportController(CharacterController& cc, const glm::vec3& pivot) {
    cc.Owner().GetTransform().SetPosition(pivot);
    Flush();
    SyncCollider(cc, true);
}

}  // namespace physics_detail

CharacterController::CharacterController(PhysicsWorld& physics, float radius, float height,
                                         const glm::vec3& center)
    : Collider(physics, ColliderShape::Capsule), radius(radius), height(height) {
    SetCenter(center);
}

CollisionFlags CharacterController::Move(const glm::vec3& displacement) {
    if (Physics() == nullptr || !IsAttached()) return CollisionFlags::None;
    return Physics()->impl->MoveController(*this, displacement);
}

void CharacterController::SetPosition(const glm::vec3& position) {
    if (!IsAttached()) return;
    if (Physics() == nullptr) {
        GetTransform().SetPosition(position);
        return;
    }
    Physics()->impl->TeleportController(*this, position);
}

void CharacterController::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void CharacterController::SetHeight(float value) {
    height = value;
    ShapeChanged();
}

std::uint32_t CharacterController::CollisionMask() const {
    if (maskOverride) return *maskOverride;
    return Physics() != nullptr ? Physics()->LayerCollisionMask(Layer()) : PhysicsWorld::kAllLayers;
}

}  // namespace engine
