#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshSimplify.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace {

using engine::Mesh;

struct Color32Check {
    engine::Color32 color;
};
using engine::MeshBuilder;

/// A head-like part: a large block with small teeth and an eye of another colour.
Mesh HeadWithDetails() {
    Mesh m = MeshBuilder::Ellipsoid({1.0f, 0.6f, 1.4f}, 8, 5, {0.4f, 0.5f, 0.2f, 1.0f});
    for (int t = 0; t < 6; ++t) {
        m.Append(MeshBuilder::Cone(0.04f, 0.1f, 5, glm::vec4(1.0f)),
                 glm::translate(glm::mat4(1.0f), {-0.3f + 0.12f * static_cast<float>(t), -0.55f, 1.1f}));
    }
    m.Append(MeshBuilder::Ellipsoid(glm::vec3(0.08f), 5, 3, {0.9f, 0.7f, 0.1f, 1.0f}),
             glm::translate(glm::mat4(1.0f), {0.5f, 0.3f, 1.0f}));
    return m;
}

TEST(MeshSimplifyTest, FewerTrianglesSameOutlineColoursKept) {
    const Mesh head = HeadWithDetails();
    const Mesh far = engine::SimplifyForDistance(head);
    ASSERT_TRUE(far.IsValid());
    EXPECT_GT(far.TriangleCount(), 8u);
    EXPECT_LT(far.TriangleCount(), head.TriangleCount() / 2);
    // The outline stays: the coarse box covers most of the fine one and stays inside it.
    const engine::Bounds a = head.ComputeBounds(), b = far.ComputeBounds();
    for (int k = 0; k < 3; ++k) {
        const float size = a.max[k] - a.min[k];
        EXPECT_GT(b.max[k] - b.min[k], size * 0.6f) << "axis " << k;
        EXPECT_GE(b.min[k], a.min[k] - 1e-4f);
        EXPECT_LE(b.max[k], a.max[k] + 1e-4f);
    }
    // Every triangle keeps a colour of the source.
    for (std::size_t t = 0; t < far.TriangleCount(); ++t) {
        const Color32Check c{far.colors[far.indices[t * 3]]};
        EXPECT_TRUE(std::find(head.colors.begin(), head.colors.end(), c.color) != head.colors.end());
    }
}

// Merged corners can fold a face over; a kept face must still face the way its source did (each
// source face has a colour of its own here, so the colour tells which face a kept one came from).
TEST(MeshSimplifyTest, NoFaceTurnsAgainstItsSource) {
    Mesh egg = MeshBuilder::Ellipsoid({1.0f, 0.6f, 1.4f}, 9, 6, glm::vec4(1.0f));
    for (std::size_t t = 0; t < egg.TriangleCount(); ++t) {
        const engine::Color32 id(static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(t >> 8), 7, 255);
        for (int k = 0; k < 3; ++k)
            egg.colors[egg.indices[t * 3 + k]] = id;
    }
    for (float detail : {0.2f, 0.34f, 0.5f, 0.8f}) {
        SCOPED_TRACE(detail);
        const Mesh far = engine::SimplifyForDistance(egg, detail);
        EXPECT_GT(far.TriangleCount(), 0u);
        for (std::size_t t = 0; t < far.TriangleCount(); ++t) {
            const engine::Color32 c = far.colors[far.indices[t * 3]];
            const std::size_t source = c.x | (static_cast<std::size_t>(c.y) << 8);
            ASSERT_LT(source, egg.TriangleCount());
            const glm::vec3 sourceNormal = egg.normals[egg.indices[source * 3 + 2]];
            EXPECT_GT(glm::dot(far.normals[far.indices[t * 3]], sourceNormal), 0.0f) << "triangle " << t;
        }
    }
}

TEST(MeshSimplifyTest, CellSizeOfZeroOrBrokenMeshLeavesItAlone) {
    const Mesh box = MeshBuilder::Box({1, 1, 1}, glm::vec4(1.0f));
    EXPECT_EQ(engine::SimplifyByClustering(box, 0.0f).indices, box.indices);
    EXPECT_EQ(engine::SimplifyByClustering(box, -1.0f).indices, box.indices);
    Mesh broken = box;
    broken.indices.back() = 999;
    EXPECT_EQ(engine::SimplifyByClustering(broken, 0.5f).indices, broken.indices);
    EXPECT_EQ(engine::SimplifyForDistance(Mesh{}).TriangleCount(), 0u);
}

// A cell larger than the whole mesh merges it away: the far copy is simply empty.
TEST(MeshSimplifyTest, CellLargerThanTheMeshLeavesNothing) {
    Mesh box;
    box.Append(MeshBuilder::Box({1, 1, 1}, glm::vec4(1.0f)),
               glm::translate(glm::mat4(1.0f), glm::vec3(50.0f)));
    EXPECT_EQ(engine::SimplifyByClustering(box, 100.0f).TriangleCount(), 0u);
}

}  // namespace
