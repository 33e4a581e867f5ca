// SightLine: the segment from the eye to what it looks at, and whether a box or a sphere stands
// across it (the renderer draws what hides the camera's focus see-through).
#pragma once

#include "engine/geometry/Mesh.h"

#include <glm/vec3.hpp>

namespace engine {

class SightLine {
  public:
    SightLine() = default;
    SightLine(const glm::vec3& from, const glm::vec3& to) : from(from), to(to) {}

    /// The sphere meets the segment (the eye inside it counts).
    bool Crosses(const glm::vec3& centre, float radius) const;
    /// The box meets the segment.
    bool Crosses(const Bounds& box) const;

    glm::vec3 from{0.0f}, to{0.0f};
};

}  // namespace engine
