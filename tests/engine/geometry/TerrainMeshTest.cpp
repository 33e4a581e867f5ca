// The terrain mesher: every chunk covers its ground at every level of detail, the levels get
// coarser, the skirts hang below, and the ground's colours follow height and slope.
#include "engine/geometry/Heightmap.h"
#include "engine/geometry/TerrainMesh.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <string>

namespace {

using engine::Heightmap;
using engine::TerrainMesh;

/// A hill in the middle of a square that dips under the water at its edges; 58 samples so the
/// last chunk of each row is narrower than the others.
Heightmap Island(int samples = 58, float cell = 2.0f) {
    // Samples go in row by row, x fastest, so sample (i, j) sits at j * samples + i. With the
    // default size the middle sample is 12 * cos(0) - 6 = 6 high, and the middle of a side, at
    // distance 0.5, is 12 * cos(1.5) - 6, about -5.2.
    std::vector<float> heights;
    for (int j = 0; j < samples; ++j) {
        for (int i = 0; i < samples; ++i) {
            const float dx = (i - samples / 2.0f) / samples, dz = (j - samples / 2.0f) / samples;
            heights.push_back(12.0f * std::cos(3.0f * std::sqrt(dx * dx + dz * dz)) - 6.0f);
        }
    }
    return Heightmap(samples, samples, cell, {10.0f, -4.0f}, 0.0f, std::move(heights));
}

// Each step divides the 20 cells of a full chunk, but 2, 5 and 10 do not divide the 17 cells of
// the last one. The mesher therefore has to close a leftover strip there, which the coverage test
// checks.
TerrainMesh::Settings Small() {
    TerrainMesh::Settings s;
    s.chunkCells = 20;
    s.lodSteps = {1, 2, 5, 10};
    return s;
}

/// Twice the ground area the range's triangles cover seen from above (vertical skirts add none).
double CoveredArea(const engine::Mesh& g, const TerrainMesh::IndexRange& r, int* facingDown) {
    double area = 0.0;
    for (std::uint32_t k = r.first; k < r.first + r.count; k += 3) {
        const glm::vec3 a = g.positions[g.indices[k]], b = g.positions[g.indices[k + 1]],
                        c = g.positions[g.indices[k + 2]];
        // The y of the cross product is twice the signed area of the triangle seen from above:
        // positive when it faces up, zero when it is vertical. A flat 2 x 2 cell gives 4 + 4 = 8,
        // and the halving at the end makes that its true area of 4.
        const float up = glm::cross(b - a, c - a).y;
        // The small margin keeps rounding on vertical skirts from counting as a downward face. The
        // counter is only added to, so the caller must set it to zero first.
        if (up < -1e-4f) ++*facingDown;
        if (up > 0.0f) area += up;
    }
    return area / 2.0;
}

TEST(TerrainMeshTest, EveryChunkCoversItsGroundAtEveryLevel) {
    const Heightmap map = Island();
    const TerrainMesh mesh = TerrainMesh::Build(map, Small());
    ASSERT_TRUE(mesh.Geometry().IsValid());
    ASSERT_EQ(mesh.ChunksX(), 3);  // 57 cells: 20, 20 and 17
    ASSERT_EQ(mesh.Chunks().size(), 9u);
    double total[TerrainMesh::kLodCount] = {};
    for (const TerrainMesh::Chunk& chunk : mesh.Chunks()) {
        // Only x and z enter the footprint. Skirts deepen the bounds in y but must not widen them,
        // or this area would exceed the covered one.
        const double footprint =
            (chunk.bounds.max.x - chunk.bounds.min.x) * (chunk.bounds.max.z - chunk.bounds.min.z);
        for (int lod = 0; lod < TerrainMesh::kLodCount; ++lod) {
            int facingDown = 0;
            const double area = CoveredArea(mesh.Geometry(), chunk.lods[lod], &facingDown);
            EXPECT_NEAR(area, footprint, footprint * 1e-4) << "level " << lod;
            EXPECT_EQ(facingDown, 0) << "ground triangles face up; skirts come in both windings only";
            total[lod] += area;
        }
    }
    // Each chunk was measured against its own bounds, so a gap or an overlap between chunks shows
    // only in this sum. The map's bounds are two-dimensional, with y standing for world z: 114 x
    // 114 units here.
    const double island = (map.BoundsMax().x - map.BoundsMin().x) * (map.BoundsMax().y - map.BoundsMin().y);
    for (double t : total)
        EXPECT_NEAR(t, island, island * 1e-4);
}

TEST(TerrainMeshTest, CoarserLevelsDrawFewerTrianglesInsideTheChunkBounds) {
    const TerrainMesh mesh = TerrainMesh::Build(Island(), Small());
    const engine::Mesh& g = mesh.Geometry();
    for (const TerrainMesh::Chunk& chunk : mesh.Chunks()) {
        for (int lod = 0; lod < TerrainMesh::kLodCount; ++lod) {
            if (lod > 0) {
                EXPECT_LT(chunk.lods[lod].count, chunk.lods[lod - 1].count) << "level " << lod;
            }
            // Walking the indices instead of the vertex array reaches exactly what this level
            // draws, skirts included. One box serves all levels, so it must reach down to the
            // lowest skirt of any of them.
            for (std::uint32_t k = chunk.lods[lod].first; k < chunk.lods[lod].first + chunk.lods[lod].count;
                 ++k) {
                const glm::vec3 p = g.positions[g.indices[k]];
                ASSERT_TRUE(p.x >= chunk.bounds.min.x && p.x <= chunk.bounds.max.x &&
                            p.y >= chunk.bounds.min.y && p.y <= chunk.bounds.max.y &&
                            p.z >= chunk.bounds.min.z && p.z <= chunk.bounds.max.z)
                    << "a vertex outside its chunk's bounds would be culled wrongly";
            }
        }
    }
}

TEST(TerrainMeshTest, TheGridSitsWhereTheHeightmapSays) {
    const Heightmap map = Island();
    const TerrainMesh mesh = TerrainMesh::Build(map, Small());
    const engine::Mesh& g = mesh.Geometry();
    for (int j : {0, 13, 57}) {
        for (int i : {0, 29, 57}) {
            // The sample grid has to come first in the vertex array, row by row, with any skirt
            // vertices after it. For j = 13 and i = 29 the index is 783 and the point lies at x =
            // 68, z = 22.
            const glm::vec3 p = g.positions[static_cast<std::size_t>(j) * 58 + i];
            EXPECT_FLOAT_EQ(p.x, 10.0f + 2.0f * i);
            EXPECT_FLOAT_EQ(p.z, -4.0f + 2.0f * j);
            EXPECT_FLOAT_EQ(p.y, map.SampleAt(i, j));
            EXPECT_GT(g.normals[static_cast<std::size_t>(j) * 58 + i].y, 0.0f);
        }
    }
}

enum class Ground { Sand, Mud, Grass, Rock };

// Sorts a colour by kind, so shades may be tuned as long as they stay within these limits. The
// grey test must come first, because a nearly grey rock may still have slightly more green than
// red.
Ground Classify(const glm::vec4& c) {
    const float spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
    if (spread < 0.1f) return Ground::Rock;
    if (c.g > c.r) return Ground::Grass;
    return c.r > 0.7f ? Ground::Sand : Ground::Mud;
}

TEST(TerrainMeshTest, GroundColourFollowsHeightAndSlope) {
    struct Case {
        const char* name;
        float height, slope;
        Ground expected;
        bool anyVariation = true;  ///< false: a narrow band that the variation may shift away
    };
    // The cliff lies between the meadow and the hillside in height yet must be rock, so slope has
    // to win over height.
    const Case cases[] = {
        {"at the water line", 0.1f, 2.0f, Ground::Sand},
        {"just above the beach", 1.3f, 3.0f, Ground::Mud, false},
        {"a meadow", 4.0f, 5.0f, Ground::Grass},
        {"a hillside", 12.0f, 20.0f, Ground::Grass},
        {"a cliff", 6.0f, 55.0f, Ground::Rock},
        {"a steep summit", 30.0f, 50.0f, Ground::Rock},
        {"deep under water", -8.0f, 5.0f, Ground::Mud},
    };
    for (const Case& c : cases) {
        for (float variation : {-1.0f, 0.0f, 1.0f}) {
            if (!c.anyVariation && variation != 0.0f) continue;
            EXPECT_EQ(Classify(TerrainMesh::GroundColor(c.height, c.slope, 0.0f, variation)), c.expected)
                << c.name << ", variation " << variation;
        }
    }
    // The water level moves the beach with it.
    EXPECT_EQ(Classify(TerrainMesh::GroundColor(10.1f, 2.0f, 10.0f, 0.0f)), Ground::Sand);
}

TEST(TerrainMeshTest, LevelOfDetailByDistance) {
    const std::array<float, TerrainMesh::kLodCount - 1> distances{40.0f, 80.0f, 160.0f};
    // A distance equal to a limit already takes the coarser level: 39.9 gives 0 and 40 gives 1.
    // Three limits separate four levels, and whatever lies past the last limit stays at level 3.
    const std::pair<float, int> cases[] = {{0.0f, 0},  {39.9f, 0},  {40.0f, 1},  {79.0f, 1},
                                           {80.0f, 2}, {159.0f, 2}, {160.0f, 3}, {5000.0f, 3}};
    for (const auto& [distance, lod] : cases)
        EXPECT_EQ(TerrainMesh::SelectLod(distance, distances), lod) << distance;
}

}  // namespace
