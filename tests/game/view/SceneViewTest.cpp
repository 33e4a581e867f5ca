// The game scene's wiring for the screen: what SceneView adds, the generated bodies it dresses the
// player and the creatures in, and the plain capsule a body without its model stands as.
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenGl.h"
#include "engine/render/TerrainRenderer.h"
#include "engine/render/WaterSurface.h"
#include "engine/resources/ImageFile.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameCoreFixture.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/data/CreatureRoster.h"
#include "game/player/BodyModel.h"
#include "game/player/CameraFollow.h"
#include "game/player/CharacterMgr.h"
#include "game/view/GameOnScreenFixture.h"
#include "game/view/SceneView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using game::SceneView;

class SceneViewTest : public gamecore_test::GameCoreFixture {};

TEST_F(SceneViewTest, WiresTheGameSceneForTheRendererOnce) {
    StartGame();
    engine::SceneManager& scenes = world->Scenes();
    // The panels' interface is part of the game (scripts read and press it); the world is not.
    for (engine::RenderComponent* r : scenes.FindComponents<engine::RenderComponent>()) {
        EXPECT_TRUE(r->Kind() == engine::RenderKind::UiCanvas || r->Kind() == engine::RenderKind::UiElement)
            << "headless scenes draw no world: " << r->Owner().Name();
    }

    SceneView view;
    view.Update(*world);
    ASSERT_TRUE(view.IsAttached());
    auto* lens = scenes.Find("MainCamera")->GetComponent<engine::Camera>();
    ASSERT_NE(lens, nullptr);
    // The follow camera keeps the player in sight: what stands between them goes see-through.
    ASSERT_NE(game::CameraFollow::Instance(), nullptr);
    ASSERT_NE(game::CameraFollow::Instance()->Target(), nullptr);
    EXPECT_EQ(lens->focus.Get(), &game::CameraFollow::Instance()->Target()->Owner());
    EXPECT_NE(scenes.Find("Directional Light")->GetComponent<engine::DirectionalLight>(), nullptr);
    auto* terrain = scenes.Find("Terrain1")->GetComponent<engine::TerrainRenderer>();
    ASSERT_NE(terrain, nullptr);
    EXPECT_FALSE(terrain->GetMesh().Chunks().empty());
    auto* water = scenes.Find("Water")->GetComponent<engine::WaterSurface>();
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->ground, terrain->GetHeightmap()) << "the sea takes its depths from the same island";

    // The player's body wears the generated tyrannosaur on its model object, posed each update.
    ASSERT_NE(game::CharacterMgr::Instance(), nullptr);
    engine::Transform* body = game::CharacterMgr::Instance()->SelfAnimalTrans();
    ASSERT_NE(body, nullptr);
    auto* model = body->Owner().GetComponentInChildren<game::BodyModel>(true);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->ModelName(), "bawanglong");
    ASSERT_TRUE(model->IsBuilt());
    EXPECT_NE(model->PartMesh("head"), nullptr);
    EXPECT_EQ(body->Owner().FindInSubtree(SceneView::kPlaceholderName), nullptr)
        << "the placeholder is only for a missing model";
    // Every creature is dressed with its own kind's model.
    for (game::EnemyAnimal* ea : scenes.FindComponents<game::EnemyAnimal>()) {
        auto* creature = ea->Owner().GetComponentInChildren<game::BodyModel>(true);
        if (ea->Owner().GetComponentInChildren<engine::Animator>(true) == nullptr) continue;
        ASSERT_NE(creature, nullptr) << ea->Owner().Name();
        EXPECT_EQ(creature->ModelName(), SceneView::ModelNameOf(SceneView::KindOf(ea->Owner())));
    }

    // Later looks add nothing twice.
    const std::size_t renderers = scenes.FindComponents<engine::MeshRenderer>().size();
    session->RunFrames(12);
    for (int i = 0; i < 12; ++i)
        view.Update(*world);
    EXPECT_EQ(scenes.FindComponents<engine::MeshRenderer>().size(), renderers);
    EXPECT_EQ(scenes.FindComponents<engine::Camera>().size(), 1u);
}

// The build's generated content without the player's model: what a broken build leaves.
class SceneViewMissingModelTest : public gamecore_test::GameCoreFixture {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path generated = DINO_TEST_GENERATED_DIR;
        for (const fs::directory_entry& entry : fs::directory_iterator(generated)) {
            if (entry.path().filename() != "Models")
                fs::create_directory_symlink(entry.path(), content.Path() / entry.path().filename());
        }
        fs::create_directories(content.Path() / "Models");
        for (const fs::directory_entry& entry : fs::directory_iterator(generated / "Models")) {
            if (entry.path().filename() != std::string(game::kPlayerModelName) + ".json")
                fs::create_symlink(entry.path(), content.Path() / "Models" / entry.path().filename());
        }
        MakeGameWorld(content.Path());
    }
    testing_support::TempDir content;
};

TEST_F(SceneViewMissingModelTest, AKindWithoutItsModelStandsAsAPlainCapsuleAndTheOthersKeepTheirBodies) {
    engine::LogCapture log;
    StartGame();
    SceneView view;
    view.Update(*world);
    ASSERT_TRUE(view.IsAttached());

    ASSERT_NE(game::CharacterMgr::Instance(), nullptr);
    engine::GameObject& player = game::CharacterMgr::Instance()->SelfAnimalTrans()->Owner();
    EXPECT_EQ(player.GetComponentInChildren<game::BodyModel>(true), nullptr);
    engine::GameObject* shape = player.FindInSubtree(SceneView::kPlaceholderName);
    ASSERT_NE(shape, nullptr) << "the player stands as a capsule";
    auto* renderer = shape->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMesh(), SceneView::PlaceholderBody()) << "one capsule, shared";
    const engine::Bounds bounds = SceneView::PlaceholderBody()->ComputeBounds();
    EXPECT_NEAR(bounds.min.y, 0.0f, 1e-4f) << "it stands on the ground";
    EXPECT_NEAR(bounds.max.y, 1.2f, 1e-4f);
    EXPECT_EQ(log.CountContaining(game::kPlayerModelName), 1u) << "one warning names the missing model";

    // The creatures whose models are there wear them.
    int dressed = 0;
    for (game::EnemyAnimal* ea : world->Scenes().FindComponents<game::EnemyAnimal>()) {
        if (ea->Owner().GetComponentInChildren<engine::Animator>(true) == nullptr) continue;
        if (SceneView::KindOf(ea->Owner()) == game::kPlayerKind) continue;
        EXPECT_NE(ea->Owner().GetComponentInChildren<game::BodyModel>(true), nullptr) << ea->Owner().Name();
        EXPECT_EQ(ea->Owner().FindInSubtree(SceneView::kPlaceholderName), nullptr) << ea->Owner().Name();
        ++dressed;
    }
    EXPECT_GT(dressed, 0);
}

}  // namespace

namespace {

// A generated body on a real (offscreen) GL context: what reaches the pixels. Skipped only when
// no context can be made on this machine.
class BodyOnScreenTest : public gamecore_test::GameOnScreenFixture<96, 64> {
  protected:
};

/// A colour's shares of red, green and blue: the same under brighter or dimmer light.
glm::vec3 Chroma(glm::vec3 c) {
    return c / std::max(c.r + c.g + c.b, 1e-3f);
}

TEST_F(BodyOnScreenTest, ABodyInFrontOfTheCameraCoversPixelsOfItsKindsColour) {
    // Kinds whose looks differ clearly, and the part that fills a side view of each (a turtle
    // shows its shell); each is drawn alone and must show that part's colour.
    struct Case {
        std::string model, part;
    };
    const std::vector<Case> cases = {
        {"jianlong", "torso"}, {"sanjiaolong", "torso"}, {"niulong", "torso"}, {"wugui_yellow", "shell"}};
    std::vector<std::string> kinds;
    std::vector<glm::vec3> hides;
    for (const Case& c : cases) {
        const std::string& name = c.model;
        kinds.push_back(name);
        auto model = game::BodyModelLibrary::Instance().Model(name);
        ASSERT_NE(model, nullptr) << name;
        const int torso = model->FindPart(c.part);
        ASSERT_GE(torso, 0) << name;
        const engine::Mesh& mesh = model->parts[static_cast<std::size_t>(torso)].mesh;
        ASSERT_FALSE(mesh.colors.empty()) << name;
        // The part's most common colour is its hide.
        std::map<std::uint32_t, int> counts;
        for (const engine::Color32& c : mesh.colors)
            ++counts[(c.r << 16) | (c.g << 8) | c.b];
        const auto top = std::max_element(counts.begin(), counts.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
        hides.push_back(
            Chroma(glm::vec3((top->first >> 16) & 255, (top->first >> 8) & 255, top->first & 255)));
    }
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(kinds[k]);
        engine::Scene& scene = world->Scenes().CreateEmptyScene("Body" + kinds[k]);
        engine::GameObject* light = scene.CreateGameObject("Light");
        light->GetTransform().SetEulerAngles({50.0f, 20.0f, 0.0f});
        light->AddComponent<engine::DirectionalLight>();
        light->AddComponent<engine::Environment>()->shadows = engine::ShadowMode::None;
        auto model = game::BodyModelLibrary::Instance().Model(kinds[k]);
        const engine::Bounds bounds = model->ComputeBounds();
        engine::GameObject* body = scene.CreateGameObject("Body");
        body->AddComponent<game::BodyModel>(kinds[k]);
        // From the side, far enough back that the torso fills the middle of the picture.
        const glm::vec3 centre = (bounds.min + bounds.max) * 0.5f;
        const float reach = glm::length(bounds.max - bounds.min) * 0.9f;
        engine::GameObject* eye = scene.CreateGameObject("Camera");
        eye->AddComponent<engine::Camera>()->useEnvironmentFarClip = false;
        eye->GetTransform().SetPosition(centre + glm::vec3(reach, 0.0f, 0.0f));
        eye->GetTransform().LookAt(centre);
        game::BodyModel::UpdateAll(0.0f);
        renderer->Render(world->Scenes(), 0.0);
        engine::Image image;
        ASSERT_TRUE(renderer->ReadPixels(image));
        for (engine::GameObject* o : {light, body, eye})
            scene.Destroy(o);
        world->Scenes().FlushDestroyed();

        // Pixels near the middle: most are this kind's hide, closer to it than to any other's.
        int own = 0, total = 0;
        for (int y = kHeight / 3; y < 2 * kHeight / 3; ++y) {
            for (int x = kWidth / 3; x < 2 * kWidth / 3; ++x) {
                const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
                const glm::vec3 c = Chroma(glm::vec3(p[0], p[1], p[2]));
                std::size_t nearest = 0;
                for (std::size_t h = 1; h < hides.size(); ++h) {
                    if (glm::length(c - hides[h]) < glm::length(c - hides[nearest])) nearest = h;
                }
                ++total;
                if (nearest == k && glm::length(c - hides[k]) < 0.08f) ++own;
            }
        }
        EXPECT_GT(own, total / 3) << own << " of " << total << " pixels show the hide";
    }
}

}  // namespace
