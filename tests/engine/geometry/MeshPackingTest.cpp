#include "engine/geometry/MeshBuilder.h"
#include "engine/geometry/MeshPacking.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <string>

namespace {

using engine::Mesh;
using engine::MeshBuilder;

struct Shape {
    std::string name;
    Mesh mesh;
};

/// Shapes as the bodies and scenery build them: closed solids, one with two colours, and two
/// solids appended side by side (corners at the same place in different parts).
std::vector<Shape> Shapes() {
    Mesh twoParts = MeshBuilder::Ellipsoid({1.0f, 0.7f, 0.8f}, 7, 4, {0.5f, 0.5f, 0.4f, 1.0f});
    twoParts.Append(MeshBuilder::Box({1.0f, 1.0f, 1.0f}, {0.9f, 0.2f, 0.1f, 1.0f}),
                    glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0.0f, 0.0f)));
    return {{"box", MeshBuilder::Box({1.0f, 2.0f, 0.5f}, {0.2f, 0.6f, 0.3f, 1.0f})},
            {"ellipsoid", MeshBuilder::Ellipsoid({1.9f, 1.5f, 1.8f}, 7, 4, {0.3f, 0.5f, 0.2f, 1.0f})},
            {"cone", MeshBuilder::Cone(1.7f, 2.0f, 7, {0.1f, 0.4f, 0.2f, 1.0f})},
            {"two parts", twoParts}};
}

// Every triangle keeps its corners in the same turn (winding) and its last corner carries the
// face's own normal and colour, which is all flat shading from the last corner reads.
TEST(MeshPackingTest, SameTrianglesWithTheFaceOnTheLastCorner) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        const Mesh& flat = shape.mesh;
        const Mesh packed = engine::PackForFlatShading(flat);
        ASSERT_TRUE(packed.IsValid());
        ASSERT_EQ(packed.TriangleCount(), flat.TriangleCount());
        for (std::size_t t = 0; t < flat.TriangleCount(); ++t) {
            const std::uint32_t* a = &flat.indices[t * 3];
            const std::uint32_t* b = &packed.indices[t * 3];
            int turn = -1;
            for (int k = 0; k < 3; ++k) {
                if (packed.positions[b[0]] == flat.positions[a[k]] &&
                    packed.positions[b[1]] == flat.positions[a[(k + 1) % 3]] &&
                    packed.positions[b[2]] == flat.positions[a[(k + 2) % 3]])
                    turn = k;
            }
            ASSERT_NE(turn, -1) << "triangle " << t << " lost its corners or its winding";
            EXPECT_EQ(packed.normals[b[2]], flat.normals[a[2]]) << "triangle " << t;
            EXPECT_EQ(packed.colors[b[2]], flat.colors[a[2]]) << "triangle " << t;
        }
        // A triangle's last corner is its own: no two triangles provoke from one vertex.
        std::vector<int> provokes(packed.VertexCount(), 0);
        for (std::size_t t = 0; t < packed.TriangleCount(); ++t)
            EXPECT_EQ(++provokes[packed.indices[t * 3 + 2]], 1) << "triangle " << t;
    }
}

// The point of it: far fewer vertices than the three per triangle of a flat-shaded mesh.
TEST(MeshPackingTest, ClosedSolidsNeedAboutOneVertexPerTriangle) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        const Mesh packed = engine::PackForFlatShading(shape.mesh);
        EXPECT_LE(packed.VertexCount(), shape.mesh.TriangleCount() * 3 / 2);
        EXPECT_LT(packed.VertexCount(), shape.mesh.VertexCount() / 2);
    }
}

TEST(MeshPackingTest, EmptyAndBrokenMeshesPassThrough) {
    EXPECT_EQ(engine::PackForFlatShading(Mesh{}).VertexCount(), 0u);
    Mesh broken = MeshBuilder::Box({1.0f, 1.0f, 1.0f}, glm::vec4(1.0f));
    broken.indices.push_back(9999);
    broken.indices.push_back(0);
    broken.indices.push_back(1);
    const Mesh same = engine::PackForFlatShading(broken);
    EXPECT_EQ(same.indices, broken.indices);
}

}  // namespace
