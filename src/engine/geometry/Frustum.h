// Frustum: the six planes of a view-projection matrix, for culling boxes and spheres.
#pragma once

#include "engine/geometry/Mesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>

namespace engine {

class Frustum {
  public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProjection);

    /// False only when the box lies wholly outside one plane (so it may keep a few boxes that are
    /// outside near the corners: culling errs on drawing).
    bool Intersects(const Bounds& box) const;
    bool IntersectsSphere(const glm::vec3& center, float radius) const;

  private:
    std::array<glm::vec4, 6> planes{};  ///< inside where dot(plane.xyz, p) + plane.w >= 0
};

}  // namespace engine
