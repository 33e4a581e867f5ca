// The game's own scene on a real (offscreen) GL context, for tests of what reaches the pixels.
// Skipped only when no context can be made on this machine.
#pragma once

#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/OffscreenGl.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameCoreFixture.h"

#include <gtest/gtest.h>

#include <memory>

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

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
};

}  // namespace gamecore_test
