/*
 * Files each placed copy under the square ground cell that holds its origin, creating cells as
 * they are first needed. Add keeps each chunk's box and per-copy spheres up to date, and
 * ForEachVisible culls by them without touching vertices.
 */
#include "engine/render/SceneryRenderer.h"

#include "engine/core/Assert.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

// The edge is at least 1, so Add never divides by zero. Each mesh's box is computed once here and
// only transformed per copy.
SceneryRenderer::SceneryRenderer(std::vector<std::shared_ptr<const Mesh>> meshesIn, float chunkSizeIn)
    : meshes(std::move(meshesIn)), chunkSize(std::max(chunkSizeIn, 1.0f)) {
    for (const auto& m : meshes) {
        DINO_ASSERT(m != nullptr);
        meshBounds.push_back(m->ComputeBounds());
    }
    options.resize(meshes.size());
}

void SceneryRenderer::SetMeshOptions(std::size_t meshIndex, const MeshOptions& meshOptions) {
    DINO_ASSERT(meshIndex < meshes.size());
    if (meshIndex < options.size()) options[meshIndex] = meshOptions;
}

void SceneryRenderer::Add(std::size_t meshIndex, const glm::mat4& model, const glm::vec4& tint) {
    DINO_ASSERT(meshIndex < meshes.size());
    if (meshIndex >= meshes.size()) return;
    const glm::vec3 at(model[3]);
    // Rounding down keeps negative cells apart: with an edge of 50, x = -10 gives cell -1 and x =
    // 10 gives cell 0.
    const long long cx = static_cast<long long>(std::floor(at.x / chunkSize));
    const long long cz = static_cast<long long>(std::floor(at.z / chunkSize));
    // The mask stops a negative cz from spreading its sign bits over the half that holds cx.
    const long long key = (cx << 32) ^ (cz & 0xffffffffLL);
    auto it =
        std::find_if(chunkKeys.begin(), chunkKeys.end(), [key](const auto& k) { return k.first == key; });
    std::size_t index;
    if (it == chunkKeys.end()) {
        index = chunks.size();
        chunkKeys.push_back({key, index});
        chunks.emplace_back();
        // Each chunk gets a list for every mesh, even unused ones, because ForEachVisible indexes
        // them by mesh number.
        chunks.back().byMesh.resize(meshes.size());
        chunks.back().spheres.resize(meshes.size());
    } else {
        index = it->second;
    }
    Chunk& chunk = chunks[index];
    chunk.byMesh[meshIndex].push_back({model, tint});
    // The chunk's box holds every copy's whole mesh, so a tree leaning out of it is not cut.
    const Bounds box = meshBounds[meshIndex].Transformed(model);
    chunk.bounds.Encapsulate(box);
    // Must grow in step with byMesh: copy i and sphere i are read as a pair.
    chunk.spheres[meshIndex].push_back(glm::vec4(box.Center(), glm::length(box.Extents())));
    ++count;
}

}  // namespace engine
