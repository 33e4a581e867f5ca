// TerrainRenderer: draws a heightmap as the ground, in chunks: the renderer culls the chunks
// outside the view and draws the rest at a level of detail chosen by their distance.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/geometry/TerrainMesh.h"
#include "engine/scene/RenderComponent.h"

#include <array>
#include <memory>

namespace engine {

class Heightmap;

class TerrainRenderer : public RenderComponent {
  public:
    DINO_TYPE_NAME(TerrainRenderer)

    /// Builds the mesh at once (on the CPU; the renderer uploads it on first draw).
    explicit TerrainRenderer(std::shared_ptr<const Heightmap> map,
                             const TerrainMesh::Settings& settings = TerrainMesh::Settings{});

    RenderKind Kind() const override { return RenderKind::Terrain; }

    const TerrainMesh& GetMesh() const { return mesh; }
    const std::shared_ptr<const Heightmap>& GetHeightmap() const { return map; }

    /// Chunks nearer than lodDistances[0] draw at full detail, and so on outwards.
    std::array<float, TerrainMesh::kLodCount - 1> lodDistances{25.0f, 60.0f, 120.0f};
    /// Off by default: the ground receives the bodies' shadows, and its own hills would fill the
    /// whole shadow map (the costliest pass on a software rasteriser).
    bool castShadows = false;

  private:
    std::shared_ptr<const Heightmap> map;
    TerrainMesh mesh;
};

}  // namespace engine
