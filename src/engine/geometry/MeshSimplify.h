// MeshSimplify: coarser copies of flat-shaded meshes for drawing far away. Corners that fall in
// one cell of a grid merge into their mean (vertex clustering); triangles that lose a side
// vanish and the rest keep their colour, so a body seen from afar keeps its outline and colours
// with a fraction of its triangles. Small details (teeth, claws, eyes) merge away first.
#pragma once

#include "engine/geometry/Mesh.h"

namespace engine {

/// The mesh with corners merged per grid cell of edge cellSize; flat shaded, face normals from
/// the merged corners. A cellSize of 0 or less returns the mesh unchanged.
Mesh SimplifyByClustering(const Mesh& flat, float cellSize);

/// SimplifyByClustering with a cell that fits the mesh: a fraction of its middle extent, so a
/// long thin part keeps its shape along its length.
Mesh SimplifyForDistance(const Mesh& flat, float detail = 0.34f);

}  // namespace engine
