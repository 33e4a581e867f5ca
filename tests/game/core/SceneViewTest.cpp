// The game scene's wiring for the screen: what SceneView adds, and the placeholder bodies' shapes.
#include "GameCoreFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TerrainRenderer.h"
#include "engine/render/WaterSurface.h"
#include "engine/scene/SceneManager.h"
#include "game/core/SceneView.h"
#include "game/player/CharacterMgr.h"

#include <gtest/gtest.h>

namespace {

using game::SceneView;

class SceneViewTest : public gamecore_test::GameCoreFixture {};

TEST_F(SceneViewTest, WiresTheGameSceneForTheRendererOnce) {
    StartGame();
    engine::SceneManager& scenes = world->Scenes();
    // Taken before the view exists, so the render components found further down can only have come
    // from its Update.
    EXPECT_TRUE(scenes.FindComponents<engine::RenderComponent>().empty()) << "headless scenes draw nothing";

    SceneView view;
    // A single Update has to do the whole attachment; the checks below run without another one.
    view.Update(*world);
    ASSERT_TRUE(view.IsAttached());
    EXPECT_NE(scenes.Find("MainCamera")->GetComponent<engine::Camera>(), nullptr);
    EXPECT_NE(scenes.Find("Directional Light")->GetComponent<engine::DirectionalLight>(), nullptr);
    auto* terrain = scenes.Find("Terrain1")->GetComponent<engine::TerrainRenderer>();
    ASSERT_NE(terrain, nullptr);
    EXPECT_FALSE(terrain->GetMesh().Chunks().empty());
    auto* water = scenes.Find("Water")->GetComponent<engine::WaterSurface>();
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->ground, terrain->GetHeightmap()) << "the sea takes its depths from the same island";

    // The player's body wears the tyrannosaur, standing where the body stands.
    ASSERT_NE(game::CharacterMgr::Instance, nullptr);
    engine::Transform* body = game::CharacterMgr::Instance->SelfAnimalTrans();
    ASSERT_NE(body, nullptr);
    engine::GameObject* shape = body->Owner().FindChild(SceneView::kPlaceholderName);
    ASSERT_NE(shape, nullptr);
    auto* renderer = shape->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // Compares mesh pointers, so the body must use the shared mesh for kind 14 and not an equal
    // copy.
    EXPECT_EQ(renderer->GetMesh(), SceneView::PlaceholderBody(14));
    EXPECT_NEAR(shape->GetTransform().LossyScale().x, 1.0f, 1e-4f) << "the model's scale is undone";

    // Later looks add nothing twice.
    const std::size_t renderers = scenes.FindComponents<engine::MeshRenderer>().size();
    // Twelve game frames followed by twelve more updates give the view many chances to attach
    // again; the renderer count must stay as it was and the camera single.
    session->RunFrames(12);
    for (int i = 0; i < 12; ++i)
        view.Update(*world);
    EXPECT_EQ(scenes.FindComponents<engine::MeshRenderer>().size(), renderers);
    EXPECT_EQ(scenes.FindComponents<engine::Camera>().size(), 1u);
}

TEST(SceneViewBodiesTest, EachKindHasItsOwnShapeAndSize) {
    // The highest point serves as the height because the shapes stand at y = 0, which the loop
    // below checks to within 0.05.
    auto height = [](int kind) { return SceneView::PlaceholderBody(kind)->ComputeBounds().max.y; };
    for (int kind = 1; kind <= 14; ++kind) {
        const auto mesh = SceneView::PlaceholderBody(kind);
        ASSERT_TRUE(mesh->IsValid()) << kind;
        EXPECT_NEAR(mesh->ComputeBounds().min.y, 0.0f, 0.05f) << kind << " stands on the ground";
        EXPECT_EQ(mesh, SceneView::PlaceholderBody(kind)) << "built once per kind";
        // Comparing only with lower kinds covers each pair once and never a shape with itself: 14
        // kinds make 91 pairs.
        for (int other = 1; other < kind; ++other) {
            EXPECT_NE(mesh->colors, SceneView::PlaceholderBody(other)->colors)
                << kind << " looks like " << other;
        }
    }
    // The sauropod towers over everyone, the tyrannosaur over the raptor, turtles and the tiny
    // hunter stay knee-high.
    for (int kind = 1; kind <= 13; ++kind) {
        // Kind 12 is the one being measured against, so it is left out. The loop ends at 13, which
        // means kind 14 is not held to the factor of two.
        if (kind == 12) continue;
        EXPECT_GT(height(12), 2.0f * height(kind)) << kind;
    }
    EXPECT_GT(height(14), height(8));
    for (int small : {1, 2, 5})
        EXPECT_LT(height(small), 1.0f) << small;
    // 99 and 0 both lie outside 1..14, and equal pointers show that they get one shared mesh.
    EXPECT_EQ(SceneView::PlaceholderBody(99), SceneView::PlaceholderBody(0))
        << "unknown kinds share a plain shape";
}

}  // namespace
