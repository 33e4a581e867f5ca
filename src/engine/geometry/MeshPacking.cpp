#include "engine/geometry/MeshPacking.h"

#include "engine/core/GridCellHash.h"

#include <bit>
#include <cstdint>
#include <unordered_map>

namespace engine {
namespace {

struct PositionKey {
    std::uint32_t x, y, z;
    bool operator==(const PositionKey&) const = default;
};

struct PositionHash {
    std::size_t operator()(const PositionKey& k) const { return GridCellHash(k.x, k.y, k.z); }
};

PositionKey KeyOf(const glm::vec3& p) {
    // +0.0 for -0.0, so the two spellings of zero meet.
    return {std::bit_cast<std::uint32_t>(p.x + 0.0f), std::bit_cast<std::uint32_t>(p.y + 0.0f),
            std::bit_cast<std::uint32_t>(p.z + 0.0f)};
}

}  // namespace

Mesh PackForFlatShading(const Mesh& flat) {
    Mesh out;
    if (!flat.IsValid()) return flat;
    const std::size_t triangles = flat.TriangleCount();
    out.positions.reserve(triangles + triangles / 4);
    out.normals.reserve(triangles + triangles / 4);
    out.colors.reserve(triangles + triangles / 4);
    out.indices.reserve(flat.indices.size());
    // Any vertex already standing at a place serves as a non-provoking corner there.
    std::unordered_map<PositionKey, std::uint32_t, PositionHash> at;
    at.reserve(triangles);
    const auto emit = [&](std::uint32_t source, std::uint32_t face) {
        out.positions.push_back(flat.positions[source]);
        out.normals.push_back(flat.normals[face]);
        out.colors.push_back(flat.colors[face]);
        return static_cast<std::uint32_t>(out.positions.size() - 1);
    };
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t* corner = &flat.indices[t * 3];
        // The face's own values are those of its last corner, as flat shading of the source had.
        const std::uint32_t face = corner[2];
        // Provoke from a corner whose place has no vertex yet, so no extra vertex is needed there.
        int provoking = 2;
        for (int k = 0; k < 3; ++k) {
            if (at.find(KeyOf(flat.positions[corner[k]])) == at.end()) {
                provoking = k;
                break;
            }
        }
        std::uint32_t ids[3];
        for (int k = 0; k < 3; ++k) {
            if (k == provoking) {
                ids[k] = emit(corner[k], face);
                at.try_emplace(KeyOf(flat.positions[corner[k]]), ids[k]);
                continue;
            }
            const PositionKey key = KeyOf(flat.positions[corner[k]]);
            auto found = at.find(key);
            if (found == at.end()) found = at.emplace(key, emit(corner[k], face)).first;
            ids[k] = found->second;
        }
        // A turn of the corners keeps the winding: the chosen corner goes last.
        out.indices.push_back(ids[(provoking + 1) % 3]);
        out.indices.push_back(ids[(provoking + 2) % 3]);
        out.indices.push_back(ids[provoking]);
    }
    return out;
}

}  // namespace engine
