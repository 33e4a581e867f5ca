// MeshPacking: a flat-shaded mesh repacked for drawing with flat (provoking-vertex) shading.
// A flat-shaded mesh has three corners of its own per triangle, so the vertex shader runs three
// times per triangle. When the shading takes every value from the triangle's provoking corner
// (the last one in OpenGL ES), the other two corners only need the right position: they can be
// any vertex already at that place. Each triangle then brings about one new vertex instead of
// three, which a software rasteriser's vertex stage feels directly.
#pragma once

#include "engine/geometry/Mesh.h"

namespace engine {

/// The same triangles, in the same order and winding, each turned so that its last corner
/// carries its own normal and colour; the other corners share vertices by position. Only for
/// meshes drawn with flat shading from the last corner: a smooth-shaded mesh would look faceted.
Mesh PackForFlatShading(const Mesh& flat);

}  // namespace engine
