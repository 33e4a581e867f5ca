// OffscreenGl: opens a small window on the offscreen video driver with the GL renderer sized to it,
// for the render tests' fixtures.
#pragma once

#include "SkipOrFail.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace render_testing {

/// For a fixture's SetUp: a width x height window and its renderer, into window and renderer.
/// Skips the test when no OpenGL ES context can be made on this machine, and fails it when the
/// renderer cannot start; the caller returns when either happened (IsSkipped() or
/// HasFatalFailure()), and the test body does not run.
inline void OpenOffscreenGl(int width, int height, const engine::GlRendererSettings& settings,
                            std::unique_ptr<engine::Window>& window,
                            std::unique_ptr<engine::GlRenderer>& renderer) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::WindowConfig config;
    config.width = width;
    config.height = height;
    config.resizable = false;
    config.vsync = false;
    std::string error;
    window = engine::Window::Create(config, &error);
    if (!window) DINO_SKIP_OR_FAIL("no OpenGL ES context on this machine: " << error);
    renderer = engine::GlRenderer::Create(settings, &error);
    ASSERT_TRUE(renderer) << error;
    renderer->SetViewport(window->Width(), window->Height());
}

}  // namespace render_testing
