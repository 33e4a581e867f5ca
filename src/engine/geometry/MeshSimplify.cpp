/*
 * Reduces a flat-shaded mesh by merging all vertices that fall in the same grid cell into their
 * average position. Vertices are first assigned to clusters, then the averages are computed, and
 * last the triangles are rebuilt on them, dropping those that collapsed, repeat or turned too far.
 * SimplifyForDistance picks the cell size from the mesh's own proportions and hands over to
 * SimplifyByClustering. Output vertices are again unshared, three per triangle.
 */
#include "engine/geometry/MeshSimplify.h"

#include "engine/core/GridCellHash.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {

struct Cell {
    std::int32_t x, y, z;
    bool operator==(const Cell&) const = default;
};

struct CellHash {
    std::size_t operator()(const Cell& c) const { return GridCellHash(c.x, c.y, c.z); }
};

struct Cluster {
    glm::vec3 sum{0.0f};
    int count = 0;
    std::uint32_t index = 0;
};

}  // namespace

Mesh SimplifyByClustering(const Mesh& flat, float cellSize) {
    // Written as a negated comparison so that a NaN cell size also returns the mesh unchanged.
    if (!(cellSize > 0.0f) || !flat.IsValid()) return flat;
    const auto cellOf = [cellSize](const glm::vec3& p) {
        // Floor, not a plain cast, keeps cells equally wide across zero: with size 1, -0.5 goes to
        // cell -1 and 0.5 to cell 0.
        return Cell{static_cast<std::int32_t>(std::floor(p.x / cellSize)),
                    static_cast<std::int32_t>(std::floor(p.y / cellSize)),
                    static_cast<std::int32_t>(std::floor(p.z / cellSize))};
    };
    std::unordered_map<Cell, Cluster, CellHash> clusters;
    std::vector<std::uint32_t> clusterOf(flat.positions.size());
    std::vector<glm::vec3> centres;
    for (std::size_t v = 0; v < flat.positions.size(); ++v) {
        auto [it, fresh] = clusters.try_emplace(cellOf(flat.positions[v]));
        if (fresh) {
            // Clusters are numbered in order of first appearance, so the numbering does not depend
            // on the map's iteration order.
            it->second.index = static_cast<std::uint32_t>(centres.size());
            centres.emplace_back(0.0f);
        }
        it->second.sum += flat.positions[v];
        ++it->second.count;
        clusterOf[v] = it->second.index;
    }
    for (const auto& [cell, c] : clusters)
        centres[c.index] = c.sum / static_cast<float>(c.count);

    Mesh out;
    // One triangle per set of three clusters: two faces folded onto each other would fight.
    std::unordered_set<std::uint64_t> kept;
    for (std::size_t t = 0; t < flat.TriangleCount(); ++t) {
        const std::uint32_t* corner = &flat.indices[t * 3];
        std::array<std::uint32_t, 3> c{clusterOf[corner[0]], clusterOf[corner[1]], clusterOf[corner[2]]};
        // Two corners in one cluster leave only a line or a point.
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
        const glm::vec3 a = centres[c[0]], b = centres[c[1]], d = centres[c[2]];
        const glm::vec3 n = glm::cross(b - a, d - a);
        const float area = glm::length(n);
        if (!(area > 1e-12f)) continue;
        std::array<std::uint32_t, 3> key = c;
        // Sorting makes the key ignore corner order, so a face and its reverse count as the same;
        // c keeps the winding.
        std::sort(key.begin(), key.end());
        const std::uint64_t packed =
            (static_cast<std::uint64_t>(key[0]) << 42) ^ (static_cast<std::uint64_t>(key[1]) << 21) ^ key[2];
        if (!kept.insert(packed).second) continue;
        // The cross product's length is twice the area, and dividing by it gives the unit normal.
        // The 0.5 limit below allows a turn of up to 60 degrees.
        const glm::vec3 normal = n / area;
        // Merging can fold a face over or stretch it across the inside; a face turned far from
        // where its source faced is one of those.
        if (glm::dot(normal, flat.normals[corner[2]]) < 0.5f) continue;
        const Color32 color = flat.colors[corner[2]];
        for (const glm::vec3& p : {a, b, d}) {
            out.indices.push_back(static_cast<std::uint32_t>(out.positions.size()));
            out.positions.push_back(p);
            out.normals.push_back(normal);
            out.colors.push_back(color);
        }
    }
    return out;
}

Mesh SimplifyForDistance(const Mesh& flat, float detail) {
    const Bounds b = flat.ComputeBounds();
    if (b.IsEmpty()) return flat;
    glm::vec3 size = b.max - b.min;
    std::array<float, 3> sorted{size.x, size.y, size.z};
    std::sort(sorted.begin(), sorted.end());
    // The middle extent sets the scale, so one long or one thin axis does not: sizes 10, 2, 1 with
    // detail 0.1 give cells of 0.2. If it is zero, the mesh comes back unchanged.
    return SimplifyByClustering(flat, sorted[1] * detail);
}

}  // namespace engine
