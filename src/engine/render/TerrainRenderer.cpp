/*
 * Builds the ground mesh at construction; a null heightmap leaves a default one.
 */
#include "engine/render/TerrainRenderer.h"

#include "engine/geometry/Heightmap.h"

namespace engine {

// The mesh initialiser reads map, not the moved-from mapIn, so map must stay declared before mesh.
TerrainRenderer::TerrainRenderer(std::shared_ptr<const Heightmap> mapIn,
                                 const TerrainMesh::Settings& settings)
    : map(std::move(mapIn)), mesh(map ? TerrainMesh::Build(*map, settings) : TerrainMesh{}) {}

}  // namespace engine
