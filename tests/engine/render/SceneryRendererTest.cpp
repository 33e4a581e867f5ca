#include "engine/geometry/MeshBuilder.h"
#include "engine/render/SceneryRenderer.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <set>
#include <utility>

namespace {

using engine::SceneryRenderer;

// An eye at the origin looking down -Z (glm's view convention), 60 degrees, far clip 100.
engine::Frustum ViewAlongMinusZ() {
    const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 100.0f);
    return engine::Frustum(proj * glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)));
}

struct Fixture {
    std::shared_ptr<const engine::Mesh> tree =
        std::make_shared<const engine::Mesh>(engine::MeshBuilder::Box({1, 4, 1}, glm::vec4(1.0f)));
    std::shared_ptr<const engine::Mesh> bush =
        std::make_shared<const engine::Mesh>(engine::MeshBuilder::Box({1, 1, 1}, glm::vec4(1.0f)));
    SceneryRenderer scenery{{tree, bush}, 50.0f};

    Fixture() {
        scenery.SetMeshOptions(1, {15.0f, false});  // bushes: near only, no shadows
        for (float z : {-5.0f, -30.0f, -90.0f, 20.0f}) {
            scenery.Add(0, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, z}));
            scenery.Add(1, glm::translate(glm::mat4(1.0f), {1.0f, 0.0f, z}));
        }
    }

    /// (mesh index, z) of each copy visited.
    std::set<std::pair<int, int>> Visit(bool shadowCasters) const {
        std::set<std::pair<int, int>> seen;
        scenery.ForEachVisible(
            ViewAlongMinusZ(), glm::vec3(0.0f), shadowCasters,
            [&](const engine::Mesh& mesh, const engine::SceneryInstance& copy, const glm::vec4& sphere) {
                seen.insert({&mesh == tree.get() ? 0 : 1, static_cast<int>(copy.model[3].z)});
                // The copy's own sphere: round its middle (the boxes are centred), reaching its corners.
                EXPECT_NEAR(glm::distance(glm::vec3(sphere), glm::vec3(copy.model[3])), 0.0f, 1e-4f);
                EXPECT_GE(sphere.w,
                          glm::length(glm::vec3(0.5f, &mesh == tree.get() ? 2.0f : 0.5f, 0.5f)) - 1e-4f);
            });
        return seen;
    }
};

// Copies are culled one by one: behind the eye never, beyond their kind's draw distance not in
// view, and kinds that cast no shadow are left out of the shadow casters.
TEST(SceneryRendererTest, CopiesCulledByViewDrawDistanceAndShadowOption) {
    Fixture f;
    const std::set<std::pair<int, int>> view{{0, -5}, {0, -30}, {0, -90}, {1, -5}};
    EXPECT_EQ(f.Visit(false), view);
    const std::set<std::pair<int, int>> casters{{0, -5}, {0, -30}, {0, -90}};
    EXPECT_EQ(f.Visit(true), casters);
}

// The draw distance counts to the copy's edge, so a large copy near the limit is still drawn.
TEST(SceneryRendererTest, DrawDistanceReachesTheCopysEdge) {
    Fixture f;
    f.scenery.Add(1, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -17.0f}) *
                         glm::scale(glm::mat4(1.0f), glm::vec3(6.0f)));
    EXPECT_TRUE(f.Visit(false).contains({1, -17}));
}

// Beyond the far distance (scaled as the quality level asks) a copy is drawn with the coarse mesh;
// shadows are always cast by it.
TEST(SceneryRendererTest, FarCopiesAndShadowsUseTheCoarseMesh) {
    auto near = std::make_shared<const engine::Mesh>(engine::MeshBuilder::Box({1, 4, 1}, glm::vec4(1.0f)));
    auto far = std::make_shared<const engine::Mesh>(engine::MeshBuilder::Box({1, 4, 1}, glm::vec4(0.5f)));
    SceneryRenderer scenery{{near}, 50.0f};
    scenery.SetMeshOptions(0, {0.0f, true, far, 20.0f});
    for (float z : {-10.0f, -30.0f, -60.0f})
        scenery.Add(0, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, z}));
    const auto drawnFar = [&](bool shadows, float scale) {
        std::set<int> zs;
        scenery.ForEachVisible(
            ViewAlongMinusZ(), glm::vec3(0.0f), shadows,
            [&](const engine::Mesh& mesh, const engine::SceneryInstance& copy, const glm::vec4&) {
                if (&mesh == far.get()) zs.insert(static_cast<int>(copy.model[3].z));
            },
            scale);
        return zs;
    };
    EXPECT_EQ(drawnFar(false, 1.0f), (std::set<int>{-30, -60}));
    EXPECT_EQ(drawnFar(false, 2.0f), (std::set<int>{-60}));
    EXPECT_EQ(drawnFar(false, 0.4f), (std::set<int>{-10, -30, -60}));
    EXPECT_EQ(drawnFar(true, 1.0f), (std::set<int>{-10, -30, -60}));
}

}  // namespace
