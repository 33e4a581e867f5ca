// Meshes, the placeholder solids and view culling: what must hold for the renderer to draw the
// right faces of the right things.
#include "engine/geometry/Frustum.h"
#include "engine/geometry/Mesh.h"
#include "engine/geometry/MeshBuilder.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <string>

namespace {

using engine::Bounds;
using engine::Mesh;
using engine::MeshBuilder;

const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.0f};

/// Every triangle of a convex solid faces away from a point inside it, and its normal agrees with
/// its winding: otherwise back-face culling would hide it or show the inside.
void ExpectFacesOutward(const Mesh& m, const glm::vec3& inside, const std::string& name) {
    // A failed ASSERT leaves only this helper, so the calling test carries on with its other
    // checks. It has to come first because the loop below reads positions and normals straight
    // through the indices.
    ASSERT_TRUE(m.IsValid()) << name;
    // Bad triangles are counted instead of reported one by one, so a solid wound the wrong way
    // gives one failure with a total and not a line for each triangle.
    int inward = 0, badNormals = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise. It is not
        // normalised, as only its sign in the dot products below and its length, twice the
        // triangle's area, are used.
        const glm::vec3 winding = glm::cross(b - a, c - a);
        // Without this skip a triangle with no area would count as inward, since its winding is a
        // zero vector and both dot products would come out as 0.
        if (glm::length(winding) < 1e-6f) continue;  // a pole's sliver
        const glm::vec3 centroid = (a + b + c) / 3.0f;
        if (glm::dot(winding, centroid - inside) <= 0.0f) ++inward;
        // The normal of the first corner stands for the triangle. A positive dot product is
        // enough, so smooth normals that lean away from the flat face still pass.
        if (glm::dot(winding, m.normals[m.indices[i]]) <= 0.0f) ++badNormals;
    }
    EXPECT_EQ(inward, 0) << name << ": triangles wound inwards";
    EXPECT_EQ(badNormals, 0) << name << ": normals against the winding";
}

// A solid to build and the two corners its bounds must have. The mesh is built by a function so
// that each case makes its own inside the loop.
struct SolidCase {
    std::string name;
    std::function<Mesh()> build;
    glm::vec3 min, max;
};

TEST(MeshBuilderTest, SolidsHaveTheirSizeAndFaceOutwards) {
    // The expected corners also pin down each solid's origin: the box, ellipsoid and capsule are
    // centred on it, while the cylinder and cone stand on y = 0. The box takes full sizes, so a
    // width of 2 spans -1 to 1, but the ellipsoid takes radii. The capsule's height of 3 includes
    // its round ends, giving -1.5 to 1.5.
    const SolidCase cases[] = {
        {"box",
         [] {
             return MeshBuilder::Box({2, 1, 3}, kGrey);
         },
         {-1, -0.5f, -1.5f},
         {1, 0.5f, 1.5f}},
        {"ellipsoid",
         [] {
             return MeshBuilder::Ellipsoid({1, 2, 0.5f}, 8, 6, kGrey);
         },
         {-1, -2, -0.5f},
         {1, 2, 0.5f}},
        {"cylinder",
         [] { return MeshBuilder::Cylinder(0.5f, 0.5f, 2.0f, 8, kGrey); },
         {-0.5f, 0, -0.5f},
         {0.5f, 2, 0.5f}},
        {"cone", [] { return MeshBuilder::Cone(1.0f, 3.0f, 8, kGrey); }, {-1, 0, -1}, {1, 3, 1}},
        {"capsule",
         [] { return MeshBuilder::Capsule(0.5f, 3.0f, 8, kGrey); },
         {-0.5f, -1.5f, -0.5f},
         {0.5f, 1.5f, 0.5f}},
    };
    for (const SolidCase& c : cases) {
        const Mesh m = c.build();
        const Bounds b = m.ComputeBounds();
        // Polygons with an even number of sides reach the full radius on the axes.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.min[k], c.min[k], 1e-4f) << c.name << " axis " << k;
            EXPECT_NEAR(b.max[k], c.max[k], 1e-4f) << c.name << " axis " << k;
        }
        ExpectFacesOutward(m, b.Center(), c.name);
        for (const glm::vec3& n : m.normals)
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << c.name;
    }
}

TEST(MeshTest, AppendMovesTheOtherMeshAndKeepsMirroredFacesOutward) {
    const Mesh box = MeshBuilder::Box({1, 1, 1}, kGrey);
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), {5, 0, 0});
    // glm::scale multiplies on the right, so the box is mirrored about its own centre first and
    // moved afterwards; the centre stays at x = 5. The negative scale reverses the winding, which
    // Append has to turn back for the faces to point outwards.
    const glm::mat4 mirrored = glm::scale(moved, {-1, 1, 1});
    for (const glm::mat4& transform : {moved, mirrored}) {
        Mesh m;
        m.Append(box, transform);
        EXPECT_EQ(m.TriangleCount(), box.TriangleCount());
        EXPECT_NEAR(m.ComputeBounds().Center().x, 5.0f, 1e-5f);
        ExpectFacesOutward(m, {5, 0, 0}, transform == moved ? "moved" : "mirrored");
    }
}

TEST(MeshTest, CopiesAreNewMeshesAndChangesAreCounted) {
    Mesh a = MeshBuilder::Box({1, 1, 1}, kGrey);
    const Mesh b = a;
    EXPECT_NE(a.Id(), b.Id());
    // Only a difference is asked for after the change, not a step of one, so the counter is free
    // to advance by more.
    const std::uint32_t before = a.Version();
    a.SetColor({1, 0, 0, 1});
    EXPECT_NE(a.Version(), before);
    EXPECT_EQ(a.colors.front(), engine::Color32(255, 0, 0, 255));
}

TEST(MeshTest, BadIndicesMakeAMeshInvalid) {
    Mesh m = MeshBuilder::Box({1, 1, 1}, kGrey);
    // The box has whole triangles, so one more index leaves a remainder of 1. The index 0 itself
    // is in range, which makes the count the only fault.
    m.indices.push_back(0);
    EXPECT_FALSE(m.IsValid()) << "not whole triangles";
    // Two more indices complete the triangle again, so now only the range is wrong: VertexCount()
    // is one past the last vertex.
    m.indices.insert(m.indices.end(), {0, static_cast<std::uint32_t>(m.VertexCount())});
    EXPECT_FALSE(m.IsValid()) << "index out of range";
    Mesh n = MeshBuilder::Box({1, 1, 1}, kGrey);
    n.colors.pop_back();
    EXPECT_FALSE(n.IsValid()) << "a colour missing";
}

TEST(FrustumTest, KeepsWhatTheCameraCanSee) {
    // At the origin looking down +Z (GL's -Z after the look-at), 60 degrees, 1..100.
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    // With a square view of 60 degrees the half width at depth 20 is 20 * tan(30°), about 11.55.
    // The case at the edge is centred on 11.5 and reaches from 10.5 to 12.5, so it is partly
    // inside.
    const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 1.0f, 1.0f, 100.0f);
    const engine::Frustum frustum(proj * view);
    struct Case {
        const char* name;
        glm::vec3 centre;
        bool seen;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 10}, true},
        {"behind", {0, 0, -10}, false},
        {"beyond the far plane", {0, 0, 110}, false},
        {"far off to the left", {-60, 0, 20}, false},
        {"across the far plane", {0, 0, 100}, true},
        {"at the edge", {11.5f, 0, 20}, true},
    };
    for (const Case& c : cases) {
        // A default Bounds is empty, and taking in two opposite corners makes it a cube of side 2.
        // The sphere of radius 1 below fits exactly inside that cube, and each case is placed so
        // that both shapes must give the same answer.
        Bounds b;
        b.Encapsulate(c.centre - glm::vec3(1.0f));
        b.Encapsulate(c.centre + glm::vec3(1.0f));
        EXPECT_EQ(frustum.Intersects(b), c.seen) << c.name;
        EXPECT_EQ(frustum.IntersectsSphere(c.centre, 1.0f), c.seen) << c.name;
    }
    EXPECT_FALSE(frustum.Intersects(Bounds{})) << "an empty box";
}

}  // namespace
