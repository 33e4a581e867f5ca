/*
 * Takes the six clip planes from a matrix and culls boxes and spheres by their signed distance to
 * each. Clip space keeps -w <= x <= w, so x + w >= 0 becomes the plane r3 + r0 and w - x >= 0
 * becomes r3 - r0; y and z work alike.
 */
#include "engine/geometry/Frustum.h"

#include <glm/geometric.hpp>

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the matrix (glm is column major).
    const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (glm::vec4& p : planes) {
        const float len = glm::length(glm::vec3(p));
        // Unit normals make the dot product a true distance, which IntersectsSphere compares with
        // a radius.
        if (len > 0.0f) p /= len;
    }
}

bool Frustum::Intersects(const Bounds& box) const {
    if (box.IsEmpty()) return false;
    for (const glm::vec4& p : planes) {
        // The corner farthest along the plane's normal.
        const glm::vec3 v{p.x >= 0.0f ? box.max.x : box.min.x, p.y >= 0.0f ? box.max.y : box.min.y,
                          p.z >= 0.0f ? box.max.z : box.min.z};
        // If even this corner is behind the plane, the whole box is.
        if (glm::dot(glm::vec3(p), v) + p.w < 0.0f) return false;
    }
    return true;
}

bool Frustum::IntersectsSphere(const glm::vec3& center, float radius) const {
    for (const glm::vec4& p : planes) {
        // A centre 2 units outside with radius 3 is kept, since -2 is not below -3.
        if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
    }
    return true;
}

}  // namespace engine
