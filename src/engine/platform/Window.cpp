/*
 * Opens an SDL window with an OpenGL ES context and translates SDL's events and controller input
 * into engine types. Create sets up video, window, context and controllers in that order, and Impl
 * owns the handles and releases them. PollEvent is also where controllers are opened and closed,
 * so the controller list changes only while events are polled. Software controllers are attached
 * to SDL as joysticks, and their input comes back through the same event path as a real device's.
 */
#include "engine/platform/Window.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace engine {
namespace {

// Works from SDL keycodes, which follow the keyboard layout, not the physical position of a key.
Key KeyFromSdl(SDL_Keycode code) {
    // Letters, digits and F1 to F12 are consecutive in both enumerations, so an offset is enough:
    // SDLK_c is 2 past SDLK_a, and Key::A + 2 is Key::C. Reordering those runs in Key would break
    // this.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
            return Key::Enter;
        case SDLK_TAB:
            return Key::Tab;
        // PollEvent still reports such a key press, with Key::None as its key.
        default:
            return Key::None;
    }
}

// The engine's buttons, in SDL's order after None (A .. DPadRight).
ControllerButton ButtonFromSdl(Uint8 button) {
    // SDL numbers further buttons after the D-pad, such as paddles and the touchpad. They become
    // None, and PollEvent drops their events.
    if (button > SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return ControllerButton::None;
    return static_cast<ControllerButton>(button + 1);
}

ControllerAxis AxisFromSdl(Uint8 axis) {
    if (axis > SDL_CONTROLLER_AXIS_TRIGGERRIGHT) return ControllerAxis::None;
    // The shift by one leaves 0 for None. SetVirtualControllerAxis takes the same one off again,
    // so both rely on the engine's axes keeping SDL's order.
    return static_cast<ControllerAxis>(axis + 1);
}

bool IsStickY(ControllerAxis axis) {
    return axis == ControllerAxis::LeftY || axis == ControllerAxis::RightY;
}

bool IsTrigger(ControllerAxis axis) {
    return axis == ControllerAxis::LeftTrigger || axis == ControllerAxis::RightTrigger;
}

/// SDL's -32768..32767 (sticks with y down, triggers 0..32767) to -1..1 with y up, triggers 0..1.
float AxisValueFromSdl(ControllerAxis axis, Sint16 raw) {
    // The negative side has one step more: -32768 / 32767 is slightly below -1, which the clamp
    // brings back to -1.
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    if (IsTrigger(axis)) return std::max(v, 0.0f);
    return IsStickY(axis) ? -v : v;
}

/// A value for a software controller's joystick axis. Its triggers are joystick axes over the whole
/// range (-32768 released), which SDL's controller mapping turns into 0..32767.
Sint16 AxisValueToSdl(ControllerAxis axis, float value) {
    // Spreads 0..1 over the full range: 0 gives -32768, 1 gives 32767, and 0.5 gives -0.5, which
    // the cast cuts to 0, the middle.
    if (IsTrigger(axis)) return static_cast<Sint16>(std::clamp(value, 0.0f, 1.0f) * 65535.0f - 32768.0f);
    float v = std::clamp(value, -1.0f, 1.0f);
    // Undoes the flip in AxisValueFromSdl: a stick pushed fully up is 1 here, goes out as -32767
    // and comes back from the event as 1.
    if (IsStickY(axis)) v = -v;
    return static_cast<Sint16>(v * 32767.0f);
}

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

}  // namespace

// Owns the SDL handles of one window. The handles start out null, so the destructor also cleans up
// when Create gives up halfway.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
    // Set only if the subsystem started, so that the destructor balances exactly the start that
    // succeeded.
    bool controllersReady = false;
    /// Offscreen: glFinish, called before each swap (see SwapBuffers).
    void (*finishBeforeSwap)() = nullptr;
    // Keyed by instance id, which stays the same while a device is plugged in, unlike its device
    // index. A software controller appears here too once its added event has been polled, with a
    // handle separate from the one in virtualPads.
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    /// Software controllers made here, by id: the joystick handle their values are set through.
    std::map<SDL_JoystickID, SDL_Joystick*> virtualPads;

    // Order matters: controller and joystick handles are given back while their subsystem still
    // runs, and the context goes before the window it was made for.
    ~Impl() {
        for (const auto& [id, controller] : controllers)
            SDL_GameControllerClose(controller);
        for (const auto& [id, joystick] : virtualPads)
            DetachVirtual(joystick);
        if (controllersReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (context != nullptr) SDL_GL_DeleteContext(context);
        if (window != nullptr) SDL_DestroyWindow(window);
        // The video subsystem and the GL library stay up until the process ends: unloading them
        // unloads Mesa's driver, which keeps allocations it never frees, and a later window would
        // load it again.
    }

    /// Window coordinates (top-left origin) to drawable pixels (bottom-left origin).
    glm::vec2 ToDrawable(int x, int y) const {
        // The sizes start at 1 and zeros are replaced below, so the scale never divides by zero.
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        const float sx = static_cast<float>(dw) / static_cast<float>(ww > 0 ? ww : 1);
        const float sy = static_cast<float>(dh) / static_cast<float>(wh > 0 ? wh : 1);
        // With a 1280x720 window on a 2560x1440 drawable both scales are 2, so the point (100, 50)
        // becomes (200, 1440 - 100) = (200, 1340).
        return {static_cast<float>(x) * sx, static_cast<float>(dh) - static_cast<float>(y) * sy};
    }

    void StartControllers() {
        // Offscreen there is no focus to have, and SDL drops controller input of unfocused windows.
        const char* video = SDL_GetCurrentVideoDriver();
        if (video != nullptr && std::string(video) == "offscreen")
            SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // Without controllers the keyboard and mouse still play.
        controllersReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!controllersReady) Log::WarningF("INPUT: no game controllers: {}", SDL_GetError());
    }

    /// Opens the controller at a device index (a device-added event); its id, or -1.
    int Open(int deviceIndex) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        // SDL may announce a controller again (present at the start and hot-plugged): open it once.
        if (id < 0 || controllers.count(id) != 0) return -1;
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (controller == nullptr) {
            Log::WarningF("INPUT: controller {} cannot be opened: {}", deviceIndex, SDL_GetError());
            return -1;
        }
        controllers[id] = controller;
        const char* name = SDL_GameControllerName(controller);
        Log::InfoF("INPUT: controller {} connected ({})", id, name != nullptr ? name : "unnamed");
        return id;
    }

    // False for an id that was never opened here, which lets PollEvent drop the removal of a
    // controller whose arrival was not reported either.
    bool Close(SDL_JoystickID id) {
        auto it = controllers.find(id);
        if (it == controllers.end()) return false;
        SDL_GameControllerClose(it->second);
        controllers.erase(it);
        Log::InfoF("INPUT: controller {} disconnected", id);
        return true;
    }

    static void DetachVirtual(SDL_Joystick* joystick) {
        // The id is read before closing, because the handle must not be used afterwards and the
        // search below needs the id.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        // Detaching takes the device index, which moves as devices come and go.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                return;
            }
        }
    }
};

Window::Window(std::unique_ptr<Impl> implIn) : impl(std::move(implIn)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::Create(const WindowConfig& config, std::string* error) {
    // No display to open: draw offscreen (Mesa's EGL) rather than fail.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Must come before the video subsystem starts, since that is when SDL picks its driver. A
    // driver named in SDL_VIDEODRIVER is left in charge.
    if ((driver == nullptr || driver[0] == '\0') && !HasDisplay())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Static, so the library is loaded by the first call that gets here and the result, success or
    // failure, holds for later windows in the process.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!glLoaded) {
        if (error) *error = std::string("OpenGL ES library: ") + SDL_GetError();
        return nullptr;
    }
    // From here on an early return destroys impl, which releases what was made so far. The error
    // text is copied before that happens.
    auto impl = std::make_unique<Impl>();
    // With high DPI allowed the drawable can have more pixels than the window has units, which is
    // why sizes and mouse positions go through the drawable size.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    config.width, config.height, flags);
    if (impl->window == nullptr) {
        if (error) *error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (impl->context == nullptr) {
        if (error) *error = std::string("OpenGL ES 3 context: ") + SDL_GetError();
        return nullptr;
    }
    // The swap interval applies to the current context, so the context is made current first.
    SDL_GL_MakeCurrent(impl->window, impl->context);
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    if (const char* video = SDL_GetCurrentVideoDriver();
        video != nullptr && std::string(video) == "offscreen")
        impl->finishBeforeSwap = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    impl->fullscreen = config.fullscreen;
    impl->StartControllers();
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// Skips SDL events the engine has no use for until one translates or the queue is empty. Read out
// only after a true result: on false it may have been reset, and its default type is Quit.
bool Window::PollEvent(WindowEvent& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        // Reset for each SDL event, so fields filled in for a skipped one do not leak into the
        // next.
        out = WindowEvent{};
        switch (e.type) {
            case SDL_QUIT:
                out.type = WindowEventType::Quit;
                return true;
            case SDL_WINDOWEVENT:
                // SDL sends this for changes made by the program as well as by the user, so a size
                // change from SetFullscreen is reported too.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    out.type = WindowEventType::Resized;
                    // Asked from the drawable, because the event itself carries window units, not
                    // pixels.
                    out.width = Width();
                    out.height = Height();
                    return true;
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    out.type = WindowEventType::FocusLost;
                    return true;
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    out.type = WindowEventType::FocusGained;
                    return true;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                out.type = e.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
                out.key = KeyFromSdl(e.key.keysym.sym);
                out.repeat = e.key.repeat != 0;
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                out.type =
                    e.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::MouseDown : WindowEventType::MouseUp;
                out.button = e.button.button;
                out.position = impl->ToDrawable(e.button.x, e.button.y);
                return true;
            case SDL_MOUSEMOTION:
                out.type = WindowEventType::MouseMove;
                out.position = impl->ToDrawable(e.motion.x, e.motion.y);
                return true;
            case SDL_MOUSEWHEEL:
                out.type = WindowEventType::Wheel;
                // A flipped wheel reports the opposite sign, so 1 becomes -1 and the direction
                // means the same on either setting. preciseY keeps fractions of a notch.
                out.wheel = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
                return true;
            case SDL_CONTROLLERDEVICEADDED:
                // For an added device SDL passes a device index, which Open turns into the
                // instance id. The removal and input events below already carry the instance id.
                out.controller = impl->Open(e.cdevice.which);
                // This break leaves only the switch; the loop goes on with the next SDL event.
                if (out.controller < 0) break;
                out.type = WindowEventType::ControllerAdded;
                return true;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (!impl->Close(e.cdevice.which)) break;
                out.type = WindowEventType::ControllerRemoved;
                out.controller = e.cdevice.which;
                return true;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                out.controllerButton = ButtonFromSdl(e.cbutton.button);
                if (out.controllerButton == ControllerButton::None) break;
                out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? WindowEventType::ControllerButtonDown
                                                              : WindowEventType::ControllerButtonUp;
                out.controller = e.cbutton.which;
                return true;
            case SDL_CONTROLLERAXISMOTION:
                out.axis = AxisFromSdl(e.caxis.axis);
                if (out.axis == ControllerAxis::None) break;
                out.type = WindowEventType::ControllerAxisMotion;
                out.controller = e.caxis.which;
                out.axisValue = AxisValueFromSdl(out.axis, e.caxis.value);
                return true;
            default:
                break;
        }
    }
    return false;
}

// Call this with the frame fully drawn; the context made current in Create is the one being
// presented.
void Window::SwapBuffers() {
    // An offscreen surface's swap does not wait for the frame it shows: frames the software
    // rasteriser has not finished pile up in its memory (hundreds of megabytes over a long run).
    // Waiting here, as a window's swap does, keeps one frame in flight.
    if (impl->finishBeforeSwap != nullptr) impl->finishBeforeSwap();
    SDL_GL_SwapWindow(impl->window);
}

int Window::Width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl->window, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl->window, &w, &h);
    return h;
}

void Window::SetFullscreen(bool on) {
    if (on == impl->fullscreen) return;
    // The flag follows only a switch that SDL accepted, so after a failure IsFullscreen keeps the
    // old state and the same request can be tried again.
    if (SDL_SetWindowFullscreen(impl->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        impl->fullscreen = on;
}

bool Window::IsFullscreen() const {
    return impl->fullscreen;
}

std::string Window::DriverName() const {
    const char* name = SDL_GetCurrentVideoDriver();
    // SDL returns null when no video driver is running, and a string cannot be built from null.
    return name ? name : "";
}

// Software controllers count only once PollEvent has handled their added event, and until it has
// handled their removal.
int Window::ControllerCount() const {
    return static_cast<int>(impl->controllers.size());
}

// The id is returned at once, but the controller is opened, and ControllerAdded reported with the
// same id, only when PollEvent reaches SDL's added event.
int Window::AddVirtualController() {
    if (!impl->controllersReady) return -1;
    SDL_VirtualJoystickDesc desc;
    // Clears the optional callbacks and other fields that are not set below, which would otherwise
    // hold stray values.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    // Every axis and button the engine knows, in SDL's order: joystick index i is controller input i.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
    // One bit for each input: 6 axes give 0x3F and 15 buttons give 0x7FFF.
    desc.button_mask = (1u << desc.nbuttons) - 1u;
    desc.name = "Virtual controller";
    const int deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex < 0) return -1;
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) {
        // Without a handle the device could not be driven or found again, so the attachment is
        // undone.
        SDL_JoystickDetachVirtual(deviceIndex);
        return -1;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    impl->virtualPads[id] = joystick;
    return id;
}

void Window::SetVirtualControllerButton(int id, ControllerButton button, bool down) {
    auto it = impl->virtualPads.find(id);
    if (it == impl->virtualPads.end() || button == ControllerButton::None ||
        button == ControllerButton::Count)
        return;
    // Takes off the one that ButtonFromSdl adds. The change reaches the engine as an event from
    // PollEvent; an unknown id, None or Count is ignored.
    SDL_JoystickSetVirtualButton(it->second, static_cast<int>(button) - 1, down ? 1 : 0);
}

void Window::SetVirtualControllerAxis(int id, ControllerAxis axis, float value) {
    auto it = impl->virtualPads.find(id);
    if (it == impl->virtualPads.end() || axis == ControllerAxis::None || axis == ControllerAxis::Count)
        return;
    SDL_JoystickSetVirtualAxis(it->second, static_cast<int>(axis) - 1, AxisValueToSdl(axis, value));
}

// The controller handle opened by PollEvent stays until the removal event is polled. A second call
// with the same id returns false, as the entry is gone.
bool Window::RemoveVirtualController(int id) {
    auto it = impl->virtualPads.find(id);
    if (it == impl->virtualPads.end()) return false;
    Impl::DetachVirtual(it->second);
    impl->virtualPads.erase(it);
    return true;
}

}  // namespace engine
