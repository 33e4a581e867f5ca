// Exact point-to-shape distances for the sphere overlap query: a sphere touches a shape when the
// distance from its centre to the shape is at most its radius. Own code rather than Bullet's
// contact tests, so the query is exact, allocation-free and cheap.
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine::physics_detail {
namespace {

btVector3 ClosestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                 const btVector3& c) {
    // Voronoi regions of the triangle (Ericson, Real-Time Collision Detection 5.1.5).
    const btVector3 ab = b - a;
    const btVector3 ac = c - a;
    const btVector3 ap = p - a;
    const btScalar d1 = ab.dot(ap);
    const btScalar d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp);
    const btScalar d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp);
    const btScalar d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct NearestTriangle : public btTriangleCallback {
    explicit NearestTriangle(const btVector3& p) : point(p) {}
    void processTriangle(btVector3* triangle, int, int) override {
        const btVector3 q = ClosestPointOnTriangle(point, triangle[0], triangle[1], triangle[2]);
        best = std::min(best, (q - point).length2());
    }
    btVector3 point;
    btScalar best = BT_LARGE_FLOAT;
};

}  // namespace

float DistanceToShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& point,
                      float radius) {
    const btVector3 local = pose.invXform(point);
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            return local.length() - static_cast<const btSphereShape&>(shape).getRadius();
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            const btVector3 clamped(std::clamp(local.x(), -half.x(), half.x()),
                                    std::clamp(local.y(), -half.y(), half.y()),
                                    std::clamp(local.z(), -half.z(), half.z()));
            const btScalar outside = (local - clamped).length();
            if (outside > 0) return outside;
            // Inside: minus the depth to the nearest face.
            const btVector3 depth = half - local.absolute();
            return -std::min({depth.x(), depth.y(), depth.z()});
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const btScalar halfHeight = capsule.getHalfHeight();
            const btVector3 onAxis(0, std::clamp(local.y(), -halfHeight, halfHeight), 0);
            return (local - onAxis).length() - capsule.getRadius();
        }
        case STATIC_PLANE_PROXYTYPE: {
            const auto& plane = static_cast<const btStaticPlaneShape&>(shape);
            return plane.getPlaneNormal().dot(local) - plane.getPlaneConstant();
        }
        case TERRAIN_SHAPE_PROXYTYPE: {
            const auto& terrain = static_cast<const btHeightfieldTerrainShape&>(shape);
            NearestTriangle nearest(local);
            // A little beyond the radius, so triangles just touching the sphere are not cut off.
            const btScalar r = radius + 1e-3f;
            const btVector3 reach(r, r, r);
            terrain.processAllTriangles(&nearest, local - reach, local + reach);
            return nearest.best >= BT_LARGE_FLOAT ? FLT_MAX : std::sqrt(nearest.best);
        }
        default:
            return FLT_MAX;
    }
}

}  // namespace engine::physics_detail
