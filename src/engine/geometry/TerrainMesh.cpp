/*
 * Builds one vertex and index buffer for a whole heightmap, with per-chunk index ranges for each
 * level of detail. Build first lays down the grid vertices, coloured through GroundColor, then for
 * each chunk appends skirt vertices and the indices of every level. Grid vertices must come first
 * and row by row, since the sample lambda computes their indices from that layout. SelectLod picks
 * which of a chunk's ranges suits a distance.
 */
#include "engine/geometry/TerrainMesh.h"

#include "engine/core/Assert.h"
#include "engine/geometry/Heightmap.h"

#include <stb_perlin.h>

#include <glm/common.hpp>

#include <algorithm>

namespace engine {
namespace {

glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) {
    return glm::mix(a, b, glm::clamp(t, 0.0f, 1.0f));
}

/// 0 below edge0, 1 above edge1, smooth between.
float Step(float edge0, float edge1, float x) {
    return glm::smoothstep(edge0, edge1, x);
}

/// The sample positions of one axis of a chunk at a level: every step-th, and always the last.
void AxisSamples(int from, int to, int step, std::vector<int>& out) {
    out.clear();
    // From 0 to 12 in steps of 5 gives 0, 5, 10, 12: the last strip is narrower, so every level
    // still reaches the chunk's edge.
    for (int i = from; i < to; i += step)
        out.push_back(i);
    out.push_back(to);
}

}  // namespace

glm::vec4 TerrainMesh::GroundColor(float height, float slope, float waterLevel, float variation) {
    // The bands below are measured from the water line, not from world zero.
    const float h = height - waterLevel;
    const float v = glm::clamp(variation, -1.0f, 1.0f);
    const glm::vec4 seabed{0.46f, 0.44f, 0.34f, 1.0f};
    const glm::vec4 mud{0.47f, 0.37f, 0.24f, 1.0f};
    const glm::vec4 sand{0.88f, 0.80f, 0.58f, 1.0f};
    const glm::vec4 lushGrass{0.42f, 0.62f, 0.25f, 1.0f};
    const glm::vec4 darkGrass{0.24f, 0.44f, 0.19f, 1.0f};
    const glm::vec4 dryGrass{0.64f, 0.64f, 0.34f, 1.0f};
    const glm::vec4 rock{0.50f, 0.47f, 0.43f, 1.0f};
    const glm::vec4 paleRock{0.66f, 0.63f, 0.58f, 1.0f};

    // Inland: grass, darker in patches and higher up, drier on the tops.
    glm::vec4 c = Mix(lushGrass, darkGrass, 0.5f + 0.5f * v + h * 0.02f);
    // The layers are applied in order and later ones cover earlier ones, so moving a line changes
    // which ground wins.
    c = Mix(c, dryGrass, Step(14.0f, 24.0f, h + v * 3.0f));
    // The shore: mud just above the water where the ground is wet, sand at the line itself.
    c = Mix(mud, c, Step(1.0f, 1.8f, h + v * 0.4f));
    // With no variation, a height of 0.35 is pure sand, 1.0 pure mud, and from 1.8 on neither is
    // left.
    c = Mix(sand, c, Step(0.35f, 1.0f, h + v * 0.25f));
    // Under water: sand, then mud and a darker bed further down.
    if (h < 0.0f) c = Mix(sand, Mix(mud, seabed, Step(2.0f, 6.0f, -h)), Step(0.2f, 1.2f, -h));
    // Steep ground is bare rock, paler on the heights.
    const glm::vec4 stone = Mix(rock, paleRock, Step(10.0f, 25.0f, h) + v * 0.2f);
    // Comes last, so steep ground turns to rock under water too. With no variation it starts at 30
    // degrees, is half mixed at 35 and complete at 40.
    c = Mix(c, stone, Step(30.0f, 40.0f, slope + v * 4.0f));
    c.a = 1.0f;
    return c;
}

// Expects ascending distances. With 100, 200 and 400, a distance of 100 gives level 1 and 400 or
// more gives level 3.
int TerrainMesh::SelectLod(float distance, const std::array<float, kLodCount - 1>& lodDistances) {
    for (int i = 0; i < kLodCount - 1; ++i) {
        if (distance < lodDistances[i]) return i;
    }
    return kLodCount - 1;
}

TerrainMesh TerrainMesh::Build(const Heightmap& map, const Settings& settings) {
    // chunkCells is a divisor below.
    DINO_ASSERT(settings.chunkCells > 0);
    TerrainMesh out;
    Mesh& g = out.geometry;
    const int nx = map.SampleCountX();
    const int nz = map.SampleCountZ();
    const float cell = map.CellSize();
    const glm::vec3 origin = map.Origin();
    const float water = map.WaterLevel();
    const std::size_t sampleCount = static_cast<std::size_t>(nx) * nz;
    g.positions.reserve(sampleCount);
    g.normals.reserve(sampleCount);
    g.colors.reserve(sampleCount);
    for (int j = 0; j < nz; ++j) {
        for (int i = 0; i < nx; ++i) {
            const float x = origin.x + i * cell;
            const float z = origin.z + j * cell;
            const float h = map.SampleAt(i, j);
            // Broad patches plus a little per-vertex grain.
            const float patches = stb_perlin_noise3(x * 0.035f, 0.5f, z * 0.035f, 0, 0, 0);
            const float grain = stb_perlin_noise3(x * 0.31f, 7.5f, z * 0.31f, 0, 0, 0);
            // The weights add up to 1.15, so the sum may pass 1; GroundColor clamps it.
            const float variation = patches * 0.8f + grain * 0.35f;
            g.positions.push_back({x, h, z});
            g.normals.push_back(map.NormalAt(x, z));
            g.colors.push_back(ToColor32(GroundColor(h, map.SlopeDegreesAt(x, z), water, variation)));
        }
    }
    // With 101 samples per row, sample (3, 2) is vertex 205.
    auto sample = [nx](int i, int j) { return static_cast<std::uint32_t>(j * nx + i); };

    // A map with fewer than two samples along an axis has no cells there, and so yields no chunks.
    const int cellsX = std::max(nx - 1, 0);
    const int cellsZ = std::max(nz - 1, 0);
    // Rounds up: 120 cells in chunks of 50 give 169 / 50 = 3, the last one covering cells 100 to
    // 120.
    out.chunksX = (cellsX + settings.chunkCells - 1) / settings.chunkCells;
    out.chunksZ = (cellsZ + settings.chunkCells - 1) / settings.chunkCells;
    std::vector<int> xs, zs;
    for (int cz = 0; cz < out.chunksZ; ++cz) {
        for (int cx = 0; cx < out.chunksX; ++cx) {
            const int x0 = cx * settings.chunkCells, x1 = std::min(x0 + settings.chunkCells, cellsX);
            const int z0 = cz * settings.chunkCells, z1 = std::min(z0 + settings.chunkCells, cellsZ);
            Chunk chunk;
            // Both ends are included, since neighbouring chunks share the samples on their common
            // edge.
            for (int j = z0; j <= z1; ++j) {
                for (int i = x0; i <= x1; ++i)
                    chunk.bounds.Encapsulate(g.positions[sample(i, j)]);
            }
            // Makes the box enclose the skirts as well.
            chunk.bounds.min.y -= settings.skirtDepth;

            // Skirt vertices under the four edges, at full resolution: edge e, step k.
            struct Edge {
                int i0, j0, di, dj, length;
                std::uint32_t base;
            };
            // Start sample, direction and length in cells; base is filled in when the edge's
            // vertices are added.
            std::array<Edge, 4> edges{{{x0, z0, 1, 0, x1 - x0, 0},
                                       {x0, z1, 1, 0, x1 - x0, 0},
                                       {x0, z0, 0, 1, z1 - z0, 0},
                                       {x1, z0, 0, 1, z1 - z0, 0}}};
            for (Edge& e : edges) {
                e.base = static_cast<std::uint32_t>(g.positions.size());
                // Vertex base + k hangs under step k of the edge. Having one for every sample lets
                // all levels share the same skirt vertices.
                for (int k = 0; k <= e.length; ++k) {
                    const std::uint32_t top = sample(e.i0 + k * e.di, e.j0 + k * e.dj);
                    g.positions.push_back(g.positions[top] - glm::vec3(0.0f, settings.skirtDepth, 0.0f));
                    g.normals.push_back(g.normals[top]);
                    g.colors.push_back(g.colors[top]);
                }
            }

            for (int lod = 0; lod < kLodCount; ++lod) {
                // A step below 1 would keep the loop in AxisSamples from ever ending.
                const int step = std::max(settings.lodSteps[lod], 1);
                IndexRange& range = chunk.lods[lod];
                // Each level's indices are appended in one run, so a start and a count describe
                // it.
                range.first = static_cast<std::uint32_t>(g.indices.size());
                AxisSamples(x0, x1, step, xs);
                AxisSamples(z0, z1, step, zs);
                for (std::size_t b = 0; b + 1 < zs.size(); ++b) {
                    for (std::size_t a = 0; a + 1 < xs.size(); ++a) {
                        const std::uint32_t p00 = sample(xs[a], zs[b]), p10 = sample(xs[a + 1], zs[b]);
                        const std::uint32_t p11 = sample(xs[a + 1], zs[b + 1]),
                                            p01 = sample(xs[a], zs[b + 1]);
                        // Counter-clockwise seen from above.
                        g.indices.insert(g.indices.end(), {p00, p01, p11, p00, p11, p10});
                    }
                }
                for (const Edge& e : edges) {
                    // Uses the same samples as this level's surface, so the skirt's top matches
                    // the surface edge exactly.
                    const std::vector<int>& along = e.di != 0 ? xs : zs;
                    const int start = e.di != 0 ? e.i0 : e.j0;
                    for (std::size_t k = 0; k + 1 < along.size(); ++k) {
                        // Turns a map-wide sample number into a step along the edge: sample 60 on
                        // an edge starting at 50 is step 10.
                        const int ka = along[k] - start, kb = along[k + 1] - start;
                        const std::uint32_t ta = sample(e.i0 + ka * e.di, e.j0 + ka * e.dj);
                        const std::uint32_t tb = sample(e.i0 + kb * e.di, e.j0 + kb * e.dj);
                        const std::uint32_t ba = e.base + ka, bb = e.base + kb;
                        // Both windings: a skirt is seen from whichever side the eye is on.
                        g.indices.insert(g.indices.end(), {ta, ba, bb, ta, bb, tb, ta, bb, ba, ta, tb, bb});
                    }
                }
                // Taken after the skirts, so drawing the range draws them too.
                range.count = static_cast<std::uint32_t>(g.indices.size()) - range.first;
            }
            out.chunks.push_back(chunk);
        }
    }
    return out;
}

}  // namespace engine
