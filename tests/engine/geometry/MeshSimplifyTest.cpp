#include "engine/geometry/MeshBuilder.h"
#include "engine/geometry/MeshSimplify.h"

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

// A merge that pulls a corner across the opposite side turns the face over: the thin triangle's
// top corner shares its cell with three low corners, whose mean lies below the triangle's base.
// Such a face must go rather than show its back.
TEST(MeshSimplifyTest, AFaceTurnedOverByTheMergeIsDropped) {
    Mesh m;
    const auto add = [&m](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        for (glm::vec2 p : {a, b, c}) {
            m.indices.push_back(static_cast<std::uint32_t>(m.positions.size()));
            m.positions.emplace_back(p, 0.0f);
            m.normals.emplace_back(0.0f, 0.0f, 1.0f);
            m.colors.push_back(engine::Color32(200, 200, 200, 255));
        }
    };
    add({0.5f, 0.5f}, {2.5f, 0.5f}, {1.5f, 0.9f});      // counter-clockwise, facing +z
    add({1.5f, 0.05f}, {1.6f, 0.05f}, {1.55f, 0.06f});  // low corners in the top corner's cell
    const Mesh far = engine::SimplifyByClustering(m, 1.0f);
    for (std::size_t t = 0; t < far.TriangleCount(); ++t)
        EXPECT_GT(far.normals[far.indices[t * 3]].z, 0.0f) << "triangle " << t << " shows its back";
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
