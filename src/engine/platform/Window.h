// Window: the desktop window with its OpenGL ES 3 context, and its events turned into the
// engine's own terms (keys as engine::Key, positions in drawable pixels from the bottom-left).
// With no display (no DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER=offscreen) it draws
// offscreen through Mesa's EGL, so screenshots and render tests run on a headless machine.
#pragma once

#include "engine/input/Key.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace engine {

struct WindowConfig {
    std::string title = "Dino Isle";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    /// Wait for the display's refresh when presenting.
    bool vsync = true;
};

enum class WindowEventType {
    Quit,
    Resized,
    FocusLost,
    FocusGained,
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    MouseMove,
    Wheel,
};

struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    Key key = Key::None;       ///< KeyDown, KeyUp (Key::None for keys the engine does not know)
    bool repeat = false;       ///< KeyDown sent again by a held key
    int button = 0;            ///< MouseDown, MouseUp: 1 left, 2 middle, 3 right
    glm::vec2 position{0.0f};  ///< mouse events: drawable pixels, origin bottom-left, y up
    float wheel = 0.0f;        ///< Wheel: notches, positive away from the user
    int width = 0;             ///< Resized: the new drawable size
    int height = 0;
};

class Window {
  public:
    /// Opens the window and makes its context current; null and a reason when that fails.
    static std::unique_ptr<Window> Create(const WindowConfig& config, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The next pending event; false when there is none.
    bool PollEvent(WindowEvent& out);
    /// Shows what was drawn.
    void SwapBuffers();

    /// Drawable size in pixels.
    int Width() const;
    int Height() const;
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    /// The SDL video driver in use ("x11", "wayland", "offscreen", ...).
    std::string DriverName() const;

  private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
