/*
 * Tests a segment against a sphere by its closest point and against a box by clipping, with
 * touching counted as crossing.
 */
#include "engine/geometry/SightLine.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

bool SightLine::Crosses(const glm::vec3& centre, float radius) const {
    const glm::vec3 span = to - from;
    const float lengthSq = glm::dot(span, span);
    // Clamping keeps the closest point on the segment; a segment of no length uses its start.
    const float t = lengthSq > 0.0f ? std::clamp(glm::dot(centre - from, span) / lengthSq, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 d = from + span * t - centre;
    return glm::dot(d, d) <= radius * radius;
}

bool SightLine::Crosses(const Bounds& box) const {
    if (box.IsEmpty()) return false;
    // Slabs: the part of the segment (0..1) inside each pair of parallel faces, narrowed axis by axis.
    float enter = 0.0f, leave = 1.0f;
    const glm::vec3 span = to - from;
    for (int axis = 0; axis < 3; ++axis) {
        // Nearly parallel to these faces: dividing would blow up, so only the start's position
        // decides.
        if (std::abs(span[axis]) < 1e-8f) {
            if (from[axis] < box.min[axis] || from[axis] > box.max[axis]) return false;
            continue;
        }
        float a = (box.min[axis] - from[axis]) / span[axis];
        float b = (box.max[axis] - from[axis]) / span[axis];
        if (a > b) std::swap(a, b);
        // From 0 to 10 with faces at 2 and 4, this axis leaves 0.2 to 0.4.
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace engine
