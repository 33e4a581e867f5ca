/*
 * Computes boxes, colours and geometry edits for triangle meshes held as parallel vertex arrays
 * plus an index list. The editing methods work in place on those arrays and finish by bumping the
 * version, so a cache keyed on id and version sees the change. Code that writes the public arrays
 * directly has to call MarkChanged itself. Append and MakeFlatShaded index without checking, so
 * they need arrays that would pass IsValid.
 */
#include "engine/geometry/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

// Relaxed order is enough because callers need only distinct numbers, not ordering of other
// memory. Counting starts at 1.
std::uint64_t NextMeshId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void Bounds::Encapsulate(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void Bounds::Encapsulate(const Bounds& other) {
    // An empty box holds min 1e30 and max -1e30; taking those in as points would blow this box up
    // to that size.
    if (other.IsEmpty()) return;
    Encapsulate(other.min);
    Encapsulate(other.max);
}

Bounds Bounds::Transformed(const glm::mat4& transform) const {
    Bounds out;
    if (IsEmpty()) return out;
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i pick the corner: i = 5 gives max.x, min.y, max.z.
        const glm::vec3 corner{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
        out.Encapsulate(glm::vec3(transform * glm::vec4(corner, 1.0f)));
    }
    return out;
}

Color32 ToColor32(const glm::vec4& rgba) {
    // Adding 0.5 turns the truncating cast into rounding: 0.5 becomes 128, and 1.0 becomes 255.5,
    // which still fits as 255.
    const glm::vec4 c = glm::clamp(rgba, glm::vec4(0.0f), glm::vec4(1.0f)) * 255.0f + 0.5f;
    return Color32(static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                   static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.a));
}

Mesh::Mesh() : id(NextMeshId()) {}

Mesh::Mesh(const Mesh& other)
    : positions(other.positions),
      normals(other.normals),
      colors(other.colors),
      indices(other.indices),
      id(NextMeshId()) {}

// Keeps its own id, unlike the copy constructor, and signals the new content through the version
// instead.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        positions = other.positions;
        normals = other.normals;
        colors = other.colors;
        indices = other.indices;
        MarkChanged();
    }
    return *this;
}

bool Mesh::IsValid() const {
    if (normals.size() != positions.size() || colors.size() != positions.size()) return false;
    if (indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(),
                       [n = positions.size()](std::uint32_t i) { return i < n; });
}

Bounds Mesh::ComputeBounds() const {
    Bounds b;
    for (const glm::vec3& p : positions)
        b.Encapsulate(p);
    return b;
}

void Mesh::Append(const Mesh& other, const glm::mat4& transform) {
    // Taken before any vertex is added, since other's indices count from its own first vertex.
    const auto base = static_cast<std::uint32_t>(positions.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    positions.reserve(positions.size() + other.positions.size());
    for (const glm::vec3& p : other.positions)
        positions.push_back(glm::vec3(transform * glm::vec4(p, 1.0f)));
    for (const glm::vec3& n : other.normals) {
        const glm::vec3 t = normalMatrix * n;
        const float len = glm::length(t);
        // A normal that collapses to zero length becomes straight up rather than dividing by zero.
        normals.push_back(len > 0.0f ? t / len : glm::vec3(0.0f, 1.0f, 0.0f));
    }
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    // A mirroring transform turns the triangles inside out: keep them facing outwards.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
    MarkChanged();
}

void Mesh::SetColor(const glm::vec4& rgba) {
    std::fill(colors.begin(), colors.end(), ToColor32(rgba));
    MarkChanged();
}

// Builds the new arrays aside, because corners are still read through the old indices until the
// loop ends. A box of 8 vertices and 36 indices ends with 36 vertices. Zero-area triangles stay,
// with an upward normal.
void Mesh::MakeFlatShaded() {
    std::vector<glm::vec3> newPositions, newNormals;
    std::vector<Color32> newColors;
    newPositions.reserve(indices.size());
    newNormals.reserve(indices.size());
    newColors.reserve(indices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3 a = positions[indices[i]], b = positions[indices[i + 1]],
                        c = positions[indices[i + 2]];
        glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
        for (int k = 0; k < 3; ++k) {
            newPositions.push_back(positions[indices[i + k]]);
            newNormals.push_back(n);
            newColors.push_back(colors[indices[i + k]]);
        }
    }
    positions = std::move(newPositions);
    normals = std::move(newNormals);
    colors = std::move(newColors);
    indices.resize(positions.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint32_t>(i);
    MarkChanged();
}

}  // namespace engine
