// The scenery layout and its view: rows read with bad ones logged and skipped, a missing file
// leaving the island bare, every piece placed as a copy of its kind's mesh, and only the chunks
// a camera sees handed to the renderer.
#include "WorldFixture.h"

#include "engine/core/Log.h"
#include "engine/geometry/Frustum.h"
#include "engine/render/SceneryRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/view/SceneryLayout.h"
#include "game/view/SceneryView.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <set>
#include <string>
#include <vector>

namespace gamecore_test {
namespace {

using game::SceneryKind;
using game::SceneryLayout;

// Follows scenery from text to the renderer: Parse and Load produce a layout, Attach turns its
// pieces into instances grouped in chunks, and ForEachVisible hands out the copies a frustum can
// see. Failures have different weights here: a bad row costs that row and a warning, a document
// without an item list gives no layout and an error, and a missing file gives no layout and a
// warning.
TEST(SceneryLayoutTest, ReadsRowsAndSkipsBadOnesNamingTheFileAndItem) {
    engine::LogCapture log;
    // Rows count from 0. Rows 1 to 4 each break a different rule, so rows 0 and 5 survive and
    // close up to pieces 0 and 1, while the warnings keep the row's place in the document. Row 4
    // has scale 0, which shows that the limit itself is refused.
    const auto layout = SceneryLayout::Parse(R"({"format": 1, "items": [
        ["palm", 10, 1.5, 20, 90, 1.1],
        ["cactus", 1, 1, 1, 0, 1],
        ["rock", 1, 1],
        ["bush", 3, "high", 4, 0, 1],
        ["conifer", 30, 12.25, 40, 45, 0],
        ["rock", 5, 2, 6, 0, 0.7]
    ]})",
                                             "Terrain/Scenery.json");
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->pieces.size(), 2u);
    EXPECT_EQ(layout->pieces[0].kind, SceneryKind::Palm);
    EXPECT_EQ(layout->pieces[0].pos, glm::vec3(10.0f, 1.5f, 20.0f));
    EXPECT_FLOAT_EQ(layout->pieces[0].yaw, 90.0f);
    EXPECT_FLOAT_EQ(layout->pieces[0].scale, 1.1f);
    EXPECT_EQ(layout->pieces[1].kind, SceneryKind::Rock);
    const struct {
        const char* line;
    } expected[] = {
        {"SCENERY: [Terrain/Scenery.json] item 1: unknown kind \"cactus\"; skipped"},
        {"SCENERY: [Terrain/Scenery.json] item 2: expected [kind, x, y, z, yaw, scale]; skipped"},
        {"SCENERY: [Terrain/Scenery.json] item 3: position, yaw and scale must be numbers; skipped"},
        {"SCENERY: [Terrain/Scenery.json] item 4: scale must be above 0; skipped"},
    };
    for (const auto& e : expected)
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, e.line)) << e.line;
}

TEST(SceneryLayoutTest, ADocumentWithoutItemsIsRefused) {
    // Empty text, a list at the top level, items of the wrong type and broken JSON must end the
    // same way.
    for (const char* text : {"", "[1, 2]", R"({"items": 3})", "{not json"}) {
        engine::LogCapture log;
        EXPECT_FALSE(SceneryLayout::Parse(text, "x.json")) << text;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SCENERY: [x.json]")) << text;
    }
}

class SceneryViewTest : public testing_support::WorldFixture {};

TEST_F(SceneryViewTest, AMissingFileLeavesTheIslandBare) {
    testing_support::TempDir empty;
    // The world's content folder is an empty directory, so there is no layout to find.
    MakeWorld(empty.Path());
    engine::LogCapture log;
    EXPECT_FALSE(SceneryLayout::Load(world->GetResources()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "SCENERY: [Terrain/Scenery]"));
}

TEST_F(SceneryViewTest, EveryPieceBecomesACopyOfItsKindAndOnlyChunksInViewAreVisited) {
    SceneryLayout layout;
    // Two groves far apart: one at the origin, one 400 units north.
    for (int k = 0; k < 5; ++k) {
        // The cast relies on the five kinds being numbered 0 to 4. Each grove gets one piece of
        // each kind, at x = 0, 3, 6, 9 and 12.
        layout.pieces.push_back({static_cast<SceneryKind>(k), {float(k) * 3.0f, 0.0f, 0.0f}, 0.0f, 1.0f});
        layout.pieces.push_back({static_cast<SceneryKind>(k), {float(k) * 3.0f, 0.0f, 400.0f}, 30.0f, 2.0f});
    }
    engine::Scene& scene = world->Scenes().CreateEmptyScene("Game");
    engine::SceneryRenderer* r = game::SceneryView::Attach(scene, layout);
    ASSERT_NE(r, nullptr);
    // A second attach must hand back the first renderer; adding the pieces again would make the
    // count below 20 instead of 10.
    EXPECT_EQ(game::SceneryView::Attach(scene, layout), r) << "attached once";
    EXPECT_EQ(r->InstanceCount(), layout.pieces.size());
    EXPECT_EQ(r->Chunks().size(), 2u);
    for (const auto& mesh : r->Meshes()) {
        ASSERT_TRUE(mesh->IsValid());
        const engine::Bounds b = mesh->ComputeBounds();
        EXPECT_LT(b.min.y, 0.0f) << "roots reach below the ground";
        EXPECT_GT(b.max.y, 0.5f);
    }

    // A camera north of the first grove, looking south at it, sees that grove only.
    const glm::mat4 view = glm::lookAt(glm::vec3(6, 5, 30), glm::vec3(6, 0, 0), glm::vec3(0, 1, 0));
    // The eye is at z = 30 looking towards z = 0, so the grove at z = 400 lies behind it, and the
    // near one is well inside the far clip of 130.
    const engine::Frustum frustum(glm::perspective(glm::radians(60.0f), 1.5f, 0.3f, 130.0f) * view);
    std::set<const engine::Mesh*> seen;
    std::size_t copies = 0;
    r->ForEachVisible(frustum, glm::vec3(6, 5, 30), false,
                      [&](const engine::Mesh& mesh, const engine::SceneryInstance& copy, const glm::vec4&) {
                          seen.insert(&mesh);
                          ++copies;
                          // Column 3 of the model matrix holds the translation; z is 0 for the
                          // near grove and 400 for the far one.
                          EXPECT_LT(copy.model[3].z, 100.0f) << "a copy from the far grove";
                      });
    // The set counts distinct meshes and the counter counts visits, so five of both means each
    // kind came exactly once.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(copies, 5u);
}

}  // namespace
}  // namespace gamecore_test
