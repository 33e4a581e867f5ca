// UiGlFixture: a tiny offscreen window with the GL renderer and an empty scene, for the tests of
// what the interface puts on screen. Skips only when no OpenGL ES context can be made.
#pragma once

#include "OffscreenGl.h"

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiCanvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace ui_testing {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class UiGlFixture : public ::testing::Test {
  protected:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 64;

    void SetUp() override {
        engine::GlRendererSettings settings;
        settings.shadowMapSize = 256;
        render_testing::OpenOffscreenGl(kWidth, kHeight, settings, window, renderer);
        if (IsSkipped() || HasFatalFailure()) return;
        scene = &scenes.CreateEmptyScene("Ui");
    }
    void TearDown() override {
        scenes.UnloadAll();
        renderer.reset();
        window.reset();
    }

    /// A screen canvas (one unit per pixel) at the scene's root.
    engine::GameObject* ScreenCanvas() {
        engine::GameObject* o = scene->CreateGameObject("Canvas");
        o->AddComponent<engine::UiCanvas>()->space = engine::UiSpace::Screen;
        return o;
    }

    engine::Image Draw() {
        renderer->Render(scenes, 0.0);
        engine::Image image;
        EXPECT_TRUE(renderer->ReadPixels(image));
        return image;
    }

    /// The pixel at (x, y) counted from the bottom-left, as the interface places things.
    static Rgb At(const engine::Image& img, int x, int y) {
        const int row = img.height - 1 - y;
        const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(row) * img.width + x) * 4];
        return {p[0], p[1], p[2]};
    }

    /// Pixels (bottom-left origin) that pass the test, within [x0, x1) x [y0, y1).
    static int Count(const engine::Image& img, const std::function<bool(Rgb)>& test, int x0 = 0, int y0 = 0,
                     int x1 = kWidth, int y1 = kHeight) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                n += test(At(img, x, y)) ? 1 : 0;
        }
        return n;
    }

    static bool Reddish(Rgb p) { return p.r > 120 && p.g < 60 && p.b < 60; }
    static bool Greenish(Rgb p) { return p.g > 120 && p.r < 60 && p.b < 60; }
    static bool Bluish(Rgb p) { return p.b > 120 && p.r < 60 && p.g < 60; }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    engine::SceneManager scenes;
    engine::Scene* scene = nullptr;
};

}  // namespace ui_testing
