// The quality setting reaches the picture: through the settings and the day and night manager, the
// game's environment draws far less at Low than at High. Rendered on an offscreen GL context
// (skipped only when none can be made).
#include "engine/geometry/MeshBuilder.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenGl.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameCoreFixture.h"
#include "game/data/SettingData.h"
#include "game/view/GameOnScreenFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using game::DevicesQualityLevel;

class QualityViewTest : public gamecore_test::GameOnScreenFixture<64, 48> {
  protected:
    /// Pixels redder than the sky at the left end of their row: the far box's colour, even
    /// through the fog that thickens towards the far clip.
    int RedPixels() {
        renderer->Render(world->Scenes(), 0.0);
        engine::Image image;
        EXPECT_TRUE(renderer->ReadPixels(image));
        auto redness = [&](int x, int y) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            return int(p[0]) - int(p[2]);
        };
        int red = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x)
                if (redness(x, y) > redness(0, y) + 12) ++red;
        }
        return red;
    }
};

TEST_F(QualityViewTest, AnObjectBetweenTheLowAndHighFarClipsShowsOnlyAtHigh) {
    // The whole game, headless: its scene has the environment the day and night manager writes,
    // and nothing else that draws (the view is not wired).
    StartGameWithoutScreens();
    const auto environments = world->Scenes().FindComponents<engine::Environment>();
    ASSERT_EQ(environments.size(), 1u);
    engine::Scene& scene = *environments[0]->Owner().GetScene();
    engine::GameObject* eye = scene.CreateGameObject("Camera");
    eye->AddComponent<engine::Camera>();  // far clip from the environment
    eye->GetTransform().SetPosition({0.0f, 500.0f, 0.0f});
    eye->GetTransform().LookAt({0.0f, 500.0f, 1.0f});
    // Farther than the Low far clip (80), well inside the High one (130).
    engine::GameObject* box = scene.CreateGameObject("Box");
    box->AddComponent<engine::MeshRenderer>(
        std::make_shared<const engine::Mesh>(engine::MeshBuilder::Box({12, 12, 12}, {0.9f, 0.1f, 0.1f, 1})));
    box->GetTransform().SetPosition({0.0f, 500.0f, 90.0f});

    const struct {
        DevicesQualityLevel level;
        bool seen;
    } cases[] = {{DevicesQualityLevel::High, true},
                 {DevicesQualityLevel::Low, false},
                 {DevicesQualityLevel::High, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(game::EnumName(c.level));
        game::SettingData::Instance().SetPlayerSettingQualityLevel(c.level);
        const int red = RedPixels();
        if (c.seen) {
            EXPECT_GT(red, 10);
        } else {
            EXPECT_EQ(red, 0);
        }
        EXPECT_EQ(renderer->Stats().meshInstances, c.seen ? 1 : 0);
    }
}

}  // namespace
