// TerrainMesh: the island's ground as one shared vertex grid (one vertex per heightmap sample)
// cut into square chunks, each with index ranges for several levels of detail. Coarser levels
// skip samples; skirts hanging below each chunk's edges hide the cracks where two levels meet.
// Vertex colours follow height and slope: sand at the water line, mud just above and below it,
// grass inland, rock on steep slopes.
#pragma once

#include "engine/geometry/Mesh.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class Heightmap;

class TerrainMesh {
  public:
    static constexpr int kLodCount = 4;

    struct Settings {
        int chunkCells = 50;                               ///< cells along each side of a chunk
        std::array<int, kLodCount> lodSteps{1, 2, 5, 10};  ///< samples skipped per level
        float skirtDepth = 4.0f;                           ///< how far the skirts hang below the edges
    };

    struct IndexRange {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    struct Chunk {
        Bounds bounds;
        std::array<IndexRange, kLodCount> lods;
    };

    static TerrainMesh Build(const Heightmap& map, const Settings& settings);
    static TerrainMesh Build(const Heightmap& map) { return Build(map, Settings{}); }

    /// Positions, normals and colours of every sample (then the skirts); indices of every level.
    const Mesh& Geometry() const { return geometry; }
    const std::vector<Chunk>& Chunks() const { return chunks; }
    int ChunksX() const { return chunksX; }
    int ChunksZ() const { return chunksZ; }

    /// The level for a chunk this far from the eye: 0 nearer than lodDistances[0], and so on.
    static int SelectLod(float distance, const std::array<float, kLodCount - 1>& lodDistances);
    /// The ground's colour at a height (world y) and slope (degrees); variation in -1..1 shifts the
    /// shade so large areas do not look flat.
    static glm::vec4 GroundColor(float height, float slopeDegrees, float waterLevel, float variation);

  private:
    Mesh geometry;
    std::vector<Chunk> chunks;
    int chunksX = 0;
    int chunksZ = 0;
};

}  // namespace engine
