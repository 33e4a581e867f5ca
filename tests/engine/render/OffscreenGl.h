// OffscreenGl: a small window on the offscreen video driver with the GL renderer sized to it, for
// the render tests. Open answers false (with the reason) only when no OpenGL ES context can be made,
// which the caller turns into a skip; a renderer that cannot start is the caller's failure.
#pragma once

#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace render_testing {

struct OffscreenGl {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::string error;

    bool Open(int width, int height, const engine::GlRendererSettings& settings) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::WindowConfig config;
        config.width = width;
        config.height = height;
        config.resizable = false;
        config.vsync = false;
        window = engine::Window::Create(config, &error);
        if (!window) return false;
        renderer = engine::GlRenderer::Create(settings, &error);
        if (renderer) renderer->SetViewport(window->Width(), window->Height());
        return true;
    }
};

}  // namespace render_testing
