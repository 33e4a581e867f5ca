// The PhysicsWorld's queries: sphere overlap (broadphase bounds, then an exact distance to each
// collider's shape) and rays (Bullet's ray test, filtered by layer mask and trigger flag). Results
// are sorted by distance, then creation order, so equal inputs give equal outputs.
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace physics_detail {
namespace {

// Bullet loses precision on rays longer than this; "infinite" rays are cut here.
constexpr float kMaxRayLength = 1.0e5f;

// First pass of the overlap query: gathers objects by bounding box and layer only. The group bit
// belongs to the whole Bullet object, so the colliders hosted by one body pass or fail the mask
// together.
struct CandidateCollector : public btBroadphaseAabbCallback {
    CandidateCollector(std::vector<const btCollisionObject*>& out, std::uint32_t mask)
        : out(out), mask(mask) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0)
            out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& out;
    std::uint32_t mask;
};

// Equal distances fall back to the creation id, which keeps the order repeatable. Both hits need a
// non-null collider.
bool RayOrder(const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->CreationId() < b.collider->CreationId();
}

// Serves both ray queries. With all false it keeps the best hit and shortens the ray as it goes;
// with all true it leaves the ray at full length and gathers into hits, which the caller must set
// before the test because it is dereferenced unchecked.
struct RayCollector : public btCollisionWorld::RayResultCallback {
    RayCollector(const WorldImpl& impl, std::uint32_t mask, QueryTriggers triggers, float length, bool all)
        : impl(impl), mask(mask), triggers(triggers), length(length), all(all) {}

    // Replaces Bullet's two-way group and mask test, so only the caller's layer mask decides.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound shape Bullet reports the child index in m_triangleIndex; without shape
        // info, -1 stands for a hit on a non-compound object.
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = impl.ColliderOf(result.m_collisionObject, child);
        // Returning the unchanged fraction keeps a skipped hit from shortening the ray: an ignored
        // trigger at 0.2 does not hide a wall at 0.6.
        if (collider == nullptr || (triggers == QueryTriggers::Ignore && collider->IsTrigger()))
            return m_closestHitFraction;
        // Only the rotation is applied, since a normal is a direction. The length check below
        // avoids dividing by zero.
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_collisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        if (normal.length2() > 0) normal.normalize();
        RaycastHit hit;
        hit.normal = ToGlm(normal);
        hit.distance = result.m_hitFraction * length;
        hit.collider = collider;
        if (all) {
            // One hit per collider (a terrain may be crossed more than once): keep its nearest.
            for (std::size_t i = 0; i < hits->size(); ++i) {
                if ((*hits)[i].collider == collider) {
                    // The whole hit is replaced so that the normal stays with its distance: hits
                    // at 12 and then 7 on one terrain leave the one at 7.
                    if (hit.distance < (*hits)[i].distance) (*hits)[i] = hit;
                    return m_closestHitFraction;
                }
            }
            hits->push_back(hit);
            return m_closestHitFraction;
        }
        if (best.collider == nullptr || RayOrder(hit, best)) {
            best = hit;
            fraction = result.m_hitFraction;
        }
        m_collisionObject = result.m_collisionObject;
        // Narrowing the fraction lets Bullet skip anything farther away than the best hit so far.
        m_closestHitFraction = fraction;
        return fraction;
    }

    const WorldImpl& impl;
    std::uint32_t mask;
    QueryTriggers triggers;
    float length;
    bool all;
    RaycastHit best;
    btScalar fraction = 1;
    std::vector<RaycastHit>* hits = nullptr;
};

}  // namespace

// Callers flush first, because this reads the shapes and transforms as they stand. Results stay in
// overlapHits until the next call clears them; clearing keeps the capacity for reuse.
bool WorldImpl::CollectOverlaps(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                QueryTriggers triggers, bool firstOnly) {
    WorldImpl& impl = *this;
    impl.candidates.clear();
    impl.overlapHits.clear();
    const btVector3 c = ToBt(center);
    const btVector3 reach(radius, radius, radius);
    CandidateCollector collector(impl.candidates, layerMask);
    // The box encloses the sphere and so finds too much: at radius 1 its corners lie about 1.73
    // from the center. The exact distance test below removes the excess.
    impl.broadphase.aabbTest(c - reach, c + reach, collector);

    auto test = [&](Collider& collider, const btTransform& pose) {
        if (triggers == QueryTriggers::Ignore && collider.IsTrigger()) return false;
        const btCollisionShape* shape = collider.state->shape.get();
        if (shape == nullptr) return false;
        const float distance = DistanceToShape(*shape, pose, c, radius);
        // The negated form drops a NaN distance as well; touching exactly at the radius counts as
        // a hit.
        if (!(distance <= radius)) return false;
        // Distances inside a shape are clamped to 0, so colliders at -0.5 and -2 tie and are
        // ordered by creation id instead of depth.
        impl.overlapHits.push_back({std::max(distance, 0.0f), collider.CreationId(), &collider});
        return true;
    };
    for (const btCollisionObject* object : impl.candidates) {
        const auto* link = static_cast<const ObjectLink*>(object->getUserPointer());
        if (link == nullptr) continue;
        if (link->collider != nullptr) {
            if (test(*link->collider, object->getWorldTransform()) && firstOnly) return true;
            continue;
        }
        if (link->body == nullptr) continue;
        // A body's bounds cover its whole shape, so each hosted collider is tested on its own,
        // with its pose built from the body's transform and its offset in the body. One body can
        // therefore add several hits.
        for (Collider* hosted : link->body->state->colliders) {
            if (test(*hosted, object->getWorldTransform() * hosted->state->localInHost) && firstOnly)
                return true;
        }
    }
    return !impl.overlapHits.empty();
}

}  // namespace physics_detail

using physics_detail::ToBt;
using physics_detail::ToGlm;

int PhysicsWorld::OverlapSphereNonAlloc(const glm::vec3& center, float radius, std::span<Collider*> buffer,
                                        std::uint32_t layerMask, QueryTriggers triggers) {
    // Rejects negative and NaN radii; a radius of 0 is allowed and tests a single point.
    if (buffer.empty() || !(radius >= 0.0f)) return 0;
    impl->Flush();
    impl->CollectOverlaps(center, radius, layerMask, triggers, false);
    auto& hits = impl->overlapHits;
    // Sorting comes before the cut to the buffer size, so 5 hits with room for 3 give the nearest
    // 3. The return value is the number written, not the number found.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.id < b.id;
    });
    const std::size_t count = std::min(hits.size(), buffer.size());
    for (std::size_t i = 0; i < count; ++i)
        buffer[i] = hits[i].collider;
    return static_cast<int>(count);
}

// Needs only a yes or no, so it stops at the first touching collider and skips the sort.
bool PhysicsWorld::CheckSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                               QueryTriggers triggers) {
    if (!(radius >= 0.0f)) return false;
    impl->Flush();
    return impl->CollectOverlaps(center, radius, layerMask, triggers, true);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           std::uint32_t layerMask, RaycastHit* out, QueryTriggers triggers) {
    // An infinite maxDistance becomes 100000. A NaN one passes through std::min and is caught by
    // the negated test below, as is a direction too short to normalize.
    const float length = std::min(maxDistance, physics_detail::kMaxRayLength);
    const float directionLength = glm::length(direction);
    if (!(length > 0.0f) || !(directionLength > 1e-12f)) return false;
    impl->Flush();
    const glm::vec3 unit = direction / directionLength;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * length);
    physics_detail::RayCollector collector(*impl, layerMask, triggers, length, false);
    impl->world.rayTest(from, to, collector);
    if (collector.best.collider == nullptr) return false;
    // On a miss, out is left untouched. The collector does not fill in point, so it is computed
    // here: origin 0, direction (0, 0, 2) and distance 5 give (0, 0, 5).
    if (out != nullptr) {
        *out = collector.best;
        out->point = origin + unit * collector.best.distance;
    }
    return true;
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             std::span<RaycastHit> buffer, std::uint32_t layerMask, QueryTriggers triggers) {
    const float length = std::min(maxDistance, physics_detail::kMaxRayLength);
    const float directionLength = glm::length(direction);
    if (buffer.empty() || !(length > 0.0f) || !(directionLength > 1e-12f)) return 0;
    impl->Flush();
    const glm::vec3 unit = direction / directionLength;
    physics_detail::RayCollector collector(*impl, layerMask, triggers, length, true);
    impl->rayHits.clear();
    // The collector writes straight into the world's scratch vector, which is cleared first so
    // that hits from an earlier query cannot mix in.
    collector.hits = &impl->rayHits;
    impl->world.rayTest(ToBt(origin), ToBt(origin + unit * length), collector);
    auto& hits = impl->rayHits;
    for (std::size_t i = 0; i < hits.size(); ++i)
        hits[i].point = origin + unit * hits[i].distance;
    // Bullet reports hits in no useful order, so they are sorted before the copy; a short buffer
    // then receives the nearest ones.
    std::sort(hits.begin(), hits.end(), physics_detail::RayOrder);
    const std::size_t count = std::min(hits.size(), buffer.size());
    std::copy_n(hits.begin(), count, buffer.begin());
    return static_cast<int>(count);
}

}  // namespace engine
