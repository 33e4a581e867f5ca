// Mesh: triangles on the CPU side — positions, normals, vertex colours and indices — that the
// renderer uploads once and draws many times. Builders (MeshBuilder) make the placeholder bodies;
// the terrain has its own mesher (TerrainMesh).
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {

/// Axis-aligned box; an empty one has min > max.
struct Bounds {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};

    bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Extents() const { return (max - min) * 0.5f; }
    void Encapsulate(const glm::vec3& p);
    void Encapsulate(const Bounds& other);
    /// The box around this one after transform (its eight corners).
    Bounds Transformed(const glm::mat4& transform) const;
};

/// Colour as the GPU takes it: 8 bits per channel, alpha last.
using Color32 = glm::vec<4, std::uint8_t>;
Color32 ToColor32(const glm::vec4& rgba);

class Mesh {
  public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&&) noexcept = default;
    Mesh& operator=(Mesh&&) noexcept = default;

    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<Color32> colors;
    std::vector<std::uint32_t> indices;

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    /// Equal attribute counts, whole triangles, every index in range.
    bool IsValid() const;
    Bounds ComputeBounds() const;

    /// Adds other's triangles, moved by transform (normals by its inverse transpose).
    void Append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f));
    /// Every vertex takes this colour.
    void SetColor(const glm::vec4& rgba);
    /// Splits shared vertices so each triangle has its own face normal (the low-poly look).
    void MakeFlatShaded();

    /// Identity for the renderer's GPU cache; a copy gets a new one.
    std::uint64_t Id() const { return id; }
    /// Bumped by MarkChanged: the renderer uploads the mesh again.
    std::uint32_t Version() const { return version; }
    void MarkChanged() { ++version; }

  private:
    std::uint64_t id;
    std::uint32_t version = 0;
};

}  // namespace engine
