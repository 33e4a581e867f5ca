#include "engine/geometry/MeshBuilder.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

void AddQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

std::uint32_t AddVertex(Mesh& m, const glm::vec3& p, const Color32& color) {
    m.positions.push_back(p);
    m.normals.push_back(glm::vec3(0.0f, 1.0f, 0.0f));
    m.colors.push_back(color);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

/// A surface of revolution about Y through the profile points (radius, y), bottom to top, with
/// the bottom and top closed when their radius is not zero.
Mesh Lathe(const std::vector<glm::vec2>& profile, int segments, const glm::vec4& rgba) {
    Mesh m;
    const Color32 color = ToColor32(rgba);
    segments = std::max(segments, 3);
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            AddVertex(m, {profile[r].x * std::sin(a), profile[r].y, profile[r].x * std::cos(a)}, color);
        }
    }
    auto at = [segments](int r, int s) { return static_cast<std::uint32_t>(r * segments + (s % segments)); };
    for (int r = 0; r + 1 < rows; ++r) {
        for (int s = 0; s < segments; ++s)
            AddQuad(m, at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
    }
    if (profile.front().x > 0.0f) {
        const std::uint32_t c = AddVertex(m, {0.0f, profile.front().y, 0.0f}, color);
        for (int s = 0; s < segments; ++s)
            m.indices.insert(m.indices.end(), {c, at(0, s + 1), at(0, s)});
    }
    if (profile.back().x > 0.0f) {
        const std::uint32_t c = AddVertex(m, {0.0f, profile.back().y, 0.0f}, color);
        for (int s = 0; s < segments; ++s)
            m.indices.insert(m.indices.end(), {c, at(rows - 1, s), at(rows - 1, s + 1)});
    }
    // Degenerate triangles at the poles (zero radius rows) are dropped by the flat shading's
    // zero-length normals only in look, not in count; they are harmless to draw.
    m.MakeFlatShaded();
    return m;
}

}  // namespace

Mesh MeshBuilder::Box(const glm::vec3& size, const glm::vec4& rgba) {
    Mesh m;
    const Color32 color = ToColor32(rgba);
    const glm::vec3 h = size * 0.5f;
    // Eight corners; faces wound counter-clockwise seen from outside.
    for (int i = 0; i < 8; ++i)
        AddVertex(m, {(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z}, color);
    AddQuad(m, 0, 2, 3, 1);  // -z
    AddQuad(m, 4, 5, 7, 6);  // +z
    AddQuad(m, 0, 4, 6, 2);  // -x
    AddQuad(m, 1, 3, 7, 5);  // +x
    AddQuad(m, 0, 1, 5, 4);  // -y
    AddQuad(m, 2, 6, 7, 3);  // +y
    m.MakeFlatShaded();
    return m;
}

Mesh MeshBuilder::Ellipsoid(const glm::vec3& radii, int segments, int rings, const glm::vec4& rgba) {
    rings = std::max(rings, 2);
    std::vector<glm::vec2> profile;
    for (int r = 0; r <= rings; ++r) {
        const float a = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({std::sin(a), -std::cos(a)});
    }
    Mesh m = Lathe(profile, segments, rgba);
    for (glm::vec3& p : m.positions)
        p *= radii;
    // Scaling changes the face directions: shade again from the stretched positions.
    m.MakeFlatShaded();
    return m;
}

Mesh MeshBuilder::Cylinder(float bottomRadius, float topRadius, float height, int segments,
                           const glm::vec4& rgba) {
    return Lathe({{bottomRadius, 0.0f}, {topRadius, height}}, segments, rgba);
}

Mesh MeshBuilder::Capsule(float radius, float height, int segments, const glm::vec4& rgba) {
    const float half = std::max(height * 0.5f - radius, 0.0f);
    constexpr int kCapRings = 3;
    std::vector<glm::vec2> profile;
    for (int r = 0; r <= kCapRings; ++r) {
        const float a = glm::half_pi<float>() * static_cast<float>(r) / kCapRings;
        profile.push_back({radius * std::sin(a), -half - radius * std::cos(a)});
    }
    for (int r = 0; r <= kCapRings; ++r) {
        const float a = glm::half_pi<float>() * static_cast<float>(r) / kCapRings;
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
    }
    return Lathe(profile, segments, rgba);
}

}  // namespace engine
