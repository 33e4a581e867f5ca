// The game's own scene on a real (offscreen) GL context, for tests of what reaches the pixels.
// Skipped only when no context can be made on this machine.
#pragma once

#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/OffscreenGl.h"
#include "engine/resources/ImageFile.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameCoreFixture.h"
#include "game/screens/LoadingPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace gamecore_test {

template <int Width, int Height>
class GameOnScreenFixture : public GameCoreFixture {
  protected:
    static constexpr int kWidth = Width, kHeight = Height;

    void SetUp() override {
        GameCoreFixture::SetUp();
        render_testing::OpenOffscreenGl(kWidth, kHeight, {}, window, renderer);
    }
    void TearDown() override {
        // Scene objects first, then the GL objects, then the context.
        if (world) world->Scenes().UnloadAll();
        renderer.reset();
        window.reset();
        GameCoreFixture::TearDown();
    }

    /// StartGame, with the loading screen taken away at once: the pictures are of the island, and
    /// the start screen (which follows the loading screen) never comes up over it.
    void StartGameWithoutScreens() {
        StartGame();
        if (game::LoadingPanel* loading = game::LoadingPanel::Instance()) loading->Owner().SetActive(false);
    }

    /// Draws the scenes and reads the frame back. With DINO_TEST_SHOTS set to a folder, each
    /// picture is also written there as <shotName><n>.png, to look at.
    engine::Image DrawFrame(const std::string& shotName) {
        renderer->Render(world->Scenes(), 0.0);
        engine::Image image;
        EXPECT_TRUE(renderer->ReadPixels(image));
        if (const char* dir = std::getenv("DINO_TEST_SHOTS")) {
            static int shot = 0;
            engine::WritePng(image, std::string(dir) + "/" + shotName + std::to_string(shot++) + ".png");
        }
        return image;
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
};

}  // namespace gamecore_test
