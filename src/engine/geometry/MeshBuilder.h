// MeshBuilder: simple solids for placeholder bodies and props. Each comes out flat shaded (one
// normal per face, the low-poly look) in one colour; combine them with Mesh::Append.
#pragma once

#include "engine/geometry/Mesh.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class MeshBuilder {
  public:
    /// Centred at the origin.
    static Mesh Box(const glm::vec3& size, const glm::vec4& color);
    /// Centred at the origin; segments around Y, rings from pole to pole.
    static Mesh Ellipsoid(const glm::vec3& radii, int segments, int rings, const glm::vec4& color);
    /// Along +Y from y = 0 to height; a top radius of 0 makes a cone. Capped at both ends.
    static Mesh Cylinder(float bottomRadius, float topRadius, float height, int segments,
                         const glm::vec4& color);
    static Mesh Cone(float radius, float height, int segments, const glm::vec4& color) {
        return Cylinder(radius, 0.0f, height, segments, color);
    }
    /// Centred at the origin along Y; height is the whole length, caps included.
    static Mesh Capsule(float radius, float height, int segments, const glm::vec4& color);
};

}  // namespace engine
