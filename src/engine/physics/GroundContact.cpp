// Contacts of round and boxy bodies with the terrain read from the height grid: the triangle under
// a sphere's centre (and under its lowest point on that triangle's plane) gives a plane, and the
// sphere touches it; a box's corners touch the triangles under them. The ground is a height
// function, so this takes one or two samples where the general convex-against-triangle test walks
// every triangle under the body's bounds with a distance algorithm. The solver then treats these
// contacts like any other (friction, restitution, resting, sleeping).
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine::physics_detail {
namespace {

/// The heights of a terrain in its Bullet shape's own frame (the grid centred on its bounds).
struct GroundGrid {
    const HeightfieldCollider* field = nullptr;
    float halfX = 0.0f;    ///< half the grid's extent along x, in cells
    float halfZ = 0.0f;    ///< the same along z
    float offsetY = 0.0f;  ///< the heights' middle, which Bullet puts at the shape's origin

    /// The surface point under (x, z) of the shape's frame and its triangle's upward unit normal;
    /// nullopt off the grid. cell is which triangle (for telling two samples apart).
    struct Sample {
        btVector3 point;
        btVector3 normal;
        int cell;
    };
    std::optional<Sample> At(btScalar x, btScalar z) const {
        const float size = field->CellSize();
        const auto s = field->SampleGrid(x / size + halfX, z / size + halfZ);
        if (!s) return std::nullopt;
        return Sample{btVector3(x, s->height - offsetY, z),
                      btVector3(-s->slopeX, 1.0f, -s->slopeZ).normalized(), s->triangle};
    }
};

std::optional<GroundGrid> GridOf(const btCollisionObject* object) {
    const auto* link = static_cast<const ObjectLink*>(object->getUserPointer());
    if (link == nullptr || link->collider == nullptr ||
        link->collider->ShapeType() != ColliderShape::Heightfield)
        return std::nullopt;
    const auto* field = static_cast<const HeightfieldCollider*>(link->collider);
    if (!field->IsValid()) return std::nullopt;
    GroundGrid grid;
    grid.field = field;
    grid.halfX = 0.5f * static_cast<float>(field->SamplesX() - 1);
    grid.halfZ = 0.5f * static_cast<float>(field->SamplesZ() - 1);
    grid.offsetY = 0.5f * (field->MinHeight() + field->MaxHeight());
    return grid;
}

/// Writes the contacts of one body's shape against the terrain, in the terrain's frame.
class GroundContacts {
  public:
    GroundContacts(const GroundGrid& grid, const btTransform& terrainPose, btManifoldResult& out,
                   bool terrainFirst, btScalar threshold)
        : grid(grid), pose(terrainPose), out(out), terrainFirst(terrainFirst), threshold(threshold) {}

    /// A sphere at centre (terrain frame): against the triangle under the centre and, when
    /// different, the one under its lowest point on that triangle's plane (a valley's other side).
    void Sphere(const btVector3& centre, btScalar radius) {
        const std::optional<GroundGrid::Sample> under = grid.At(centre.x(), centre.z());
        if (!under) return;
        AgainstPlane(centre, radius, *under);
        const btVector3 lowest = centre - under->normal * radius;
        const std::optional<GroundGrid::Sample> below = grid.At(lowest.x(), lowest.z());
        if (below && below->cell != under->cell) AgainstPlane(centre, radius, *below);
    }

    /// A corner point (terrain frame) against the triangle under it.
    void Point(const btVector3& p) {
        if (const std::optional<GroundGrid::Sample> under = grid.At(p.x(), p.z()))
            AgainstPlane(p, 0.0f, *under);
    }

  private:
    void AgainstPlane(const btVector3& centre, btScalar radius, const GroundGrid::Sample& plane) {
        const btScalar distance = (centre - plane.point).dot(plane.normal);
        const btScalar depth = distance - radius;
        if (depth >= threshold) return;
        const btVector3 normal = pose.getBasis() * plane.normal;
        const btVector3 onGround = pose * (centre - plane.normal * distance);
        // The point handed over lies on the second object, the normal points from it to the first.
        if (terrainFirst)
            out.addContactPoint(-normal, onGround + normal * depth, depth);
        else
            out.addContactPoint(normal, onGround, depth);
    }

    const GroundGrid& grid;
    const btTransform& pose;
    btManifoldResult& out;
    bool terrainFirst;
    btScalar threshold;
};

class GroundAlgorithm : public btActivatingCollisionAlgorithm {
  public:
    GroundAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                    const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(info, a, b) {
        manifold = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    }
    ~GroundAlgorithm() override {
        if (manifold != nullptr) m_dispatcher->releaseManifold(manifold);
    }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        if (manifold == nullptr) return;
        out->setPersistentManifold(manifold);
        const bool terrainFirst = a->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* ground = terrainFirst ? a : b;
        const btCollisionObjectWrapper* body = terrainFirst ? b : a;
        const std::optional<GroundGrid> grid = GridOf(ground->getCollisionObject());
        if (!grid) return;
        const btTransform& terrainPose = ground->getWorldTransform();
        // The body's pose in the terrain's frame.
        const btTransform local = terrainPose.inverseTimes(body->getWorldTransform());
        GroundContacts contacts(*grid, terrainPose, *out, terrainFirst,
                                manifold->getContactBreakingThreshold());
        const btCollisionShape* shape = body->getCollisionShape();
        switch (shape->getShapeType()) {
            case SPHERE_SHAPE_PROXYTYPE:
                contacts.Sphere(local.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius());
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto* capsule = static_cast<const btCapsuleShape*>(shape);
                btVector3 axis(0, 0, 0);
                axis[capsule->getUpAxis()] = capsule->getHalfHeight();
                const btVector3 end = local.getBasis() * axis;
                contacts.Sphere(local.getOrigin() - end, capsule->getRadius());
                contacts.Sphere(local.getOrigin() + end, capsule->getRadius());
                break;
            }
            case BOX_SHAPE_PROXYTYPE: {
                const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
                for (int corner = 0; corner < 8; ++corner) {
                    const btVector3 offset((corner & 1) ? half.x() : -half.x(),
                                           (corner & 2) ? half.y() : -half.y(),
                                           (corner & 4) ? half.z() : -half.z());
                    contacts.Point(local * offset);
                }
                break;
            }
            default:
                break;
        }
        out->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // A body that went below the surface is lifted back by its contact: nothing tunnels.
        return 1.0f;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold != nullptr) manifolds.push_back(manifold);
    }

  private:
    btPersistentManifold* manifold = nullptr;
};

struct GroundAlgorithmFactory : public btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(GroundAlgorithm));
        return new (memory) GroundAlgorithm(info, a, b);
    }
};

}  // namespace

void UseGroundContacts(btCollisionDispatcher& dispatcher) {
    static GroundAlgorithmFactory factory;
    for (const int shape : {SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(shape, TERRAIN_SHAPE_PROXYTYPE, &factory);
        dispatcher.registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, shape, &factory);
    }
}

}  // namespace engine::physics_detail
