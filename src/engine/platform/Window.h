// Window: the desktop window with its OpenGL ES 3 context, and its events turned into the
// engine's own terms (keys as engine::Key, positions in drawable pixels from the bottom-left).
// With no display (no DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER=offscreen) it draws
// offscreen through Mesa's EGL, so screenshots and render tests run on a headless machine.
// Game controllers are opened as they are plugged in (those present at the start included) and
// closed when they are pulled out; their buttons and axes arrive as events like the keys.
#pragma once

#include "engine/platform/Controller.h"
#include "engine/platform/Key.h"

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
    ControllerAdded,    ///< a controller was plugged in and opened
    ControllerRemoved,  ///< an open controller was pulled out and closed
    ControllerButtonDown,
    ControllerButtonUp,
    ControllerAxisMotion,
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
    int controller = -1;  ///< controller events: the controller's id while it stays plugged in
    ControllerButton controllerButton = ControllerButton::None;  ///< ControllerButtonDown, ControllerButtonUp
    ControllerAxis axis = ControllerAxis::None;                  ///< ControllerAxisMotion
    float axisValue = 0.0f;  ///< ControllerAxisMotion: sticks -1..1 (y up), triggers 0..1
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

    /// Open controllers.
    int ControllerCount() const;

    // A software controller that SDL reports like a plugged-in one (added, buttons, axes,
    // removed), so the controller path runs without a device: tests and scripted runs.
    /// Plugs one in; its id, or -1 when SDL cannot make one.
    int AddVirtualController();
    void SetVirtualControllerButton(int id, ControllerButton button, bool down);
    /// value as in WindowEvent::axisValue.
    void SetVirtualControllerAxis(int id, ControllerAxis axis, float value);
    /// Pulls it out; false for an id that is not a virtual controller.
    bool RemoveVirtualController(int id);

  private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
