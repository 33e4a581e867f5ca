// DesktopInput: the window's keyboard, mouse and game controllers as the game's controls. Keys steer
// the joystick (W A S D or the arrows) and press the action buttons; the mouse is touch 0 (a drag on
// free screen swipes the camera) and the wheel pinches. A controller's left stick or D-pad steers the
// same joystick, its buttons and triggers act, its right stick swings the camera as a drag does.
// Escape (or Start / Back) pauses and resumes, F11 toggles full screen, F12 takes a picture, focus loss
// pauses (the app's save point), pulling out a controller in use pauses, and closing the window asks to quit.
// The key and button tables are in docs/CONTROLS.md.
#pragma once

#include "engine/platform/Controller.h"
#include "engine/platform/Key.h"
#include "game/data/GameEnums.h"

#include <glm/vec2.hpp>

#include <map>
#include <optional>
#include <string_view>

namespace engine {
class Input;
class Window;
struct WindowEvent;
}  // namespace engine

namespace game {
class GameSession;
}

namespace app {

/// What a key does in the game, beside the joystick keys. Confirm (Enter) presses the focused
/// control of a menu (the interface's own submit); Start pauses and resumes as Back does.
enum class KeyAction {
    None,
    Attack,
    Run,
    Yell,
    Skill1,
    Skill2,
    Eat,
    Drink,
    Recruit,
    Back,
    Confirm,
    Start,
    ToggleFullscreen,
    Screenshot
};

/// The action bound to a key.
KeyAction ActionForKey(engine::Key key);

/// Where the keys and the controller go:
/// - Hud: the HUD is the front panel; the actions press its on-screen buttons (their pressed look
///   shows, cool-downs and activation flags hold) and the joystick keys move its knob.
/// - Menu: another panel is in front (menus, dialogs, game over); the arrows and the D-pad move the
///   interface's focus, Enter and A press, Escape and B go back. The dinosaur is left alone.
/// - Direct: no panel is in front (the panels still load, or a run a script started without the
///   start screen); the actions reach the character directly.
enum class KeyRoute { Direct, Hud, Menu };
/// front: the panel manager's front panel (None before any); frontShown: it is active; hudShown:
/// the HUD's panel is active; live: the run is being played.
KeyRoute RouteKeys(game::PanelType front, bool frontShown, bool hudShown, bool live);
/// The joystick axis (each of x and y in -1..1, length at most 1) of the held direction keys.
glm::vec2 JoystickFromKeys(bool left, bool right, bool down, bool up);

/// The action of a controller button; the D-pad steers as the arrow keys do and has none.
KeyAction ActionForButton(engine::ControllerButton button);
/// The action of pulling a trigger: run (right) or drink (left).
KeyAction ActionForTrigger(engine::ControllerAxis axis);

/// Radius of the sticks' dead zone: a resting stick seldom sits exactly at 0.
inline constexpr float kStickDeadZone = 0.2f;
/// A trigger counts as pressed from kTriggerPress and stays so until below kTriggerRelease, so a
/// trigger held near one value does not fire again and again.
inline constexpr float kTriggerPress = 0.5f;
inline constexpr float kTriggerRelease = 0.3f;

/// A stick as the joystick: zero within the radial dead zone, then rescaled to start at 0 just past
/// it and reach 1 at the rim, its length clamped to 1 (a square-ish stick overshoots at diagonals).
glm::vec2 JoystickFromStick(glm::vec2 stick, float deadZone = kStickDeadZone);
/// Keys (with the D-pad) and stick held together: the longer of the two, the stick when equal.
glm::vec2 CombineJoystick(glm::vec2 keys, glm::vec2 stick);
/// Whether a trigger at value is pressed, given whether it was.
bool TriggerHeld(float value, bool wasHeld);

class DesktopInput {
  public:
    DesktopInput(game::GameSession& session, engine::Window& window);
    /// Without a window: events come only through HandleEvent (full screen does nothing).
    explicit DesktopInput(game::GameSession& session);

    /// Feeds this frame's window events into input, then steers and acts; called in the frame's
    /// input phase. Needs the window.
    void Poll(engine::Input& input);
    /// One window event: what Poll does for each pending one.
    void HandleEvent(engine::Input& input, const engine::WindowEvent& e);
    /// Moves the joystick and swings the camera from what is held now: the end of Poll.
    void Steer(const engine::Input& input);

    bool QuitRequested() const { return quitRequested; }
    /// Whether F12 asked for a picture since the last call (the window takes it when it draws).
    bool TakeScreenshotRequest() {
        const bool asked = screenshotRequested;
        screenshotRequested = false;
        return asked;
    }
    /// Controllers plugged in (as far as the events told).
    int ControllerCount() const { return static_cast<int>(pads.size()); }

    /// Right stick fully sideways: swipe pixels per frame. Held, a swipe turns by a rate, so this
    /// turns about as fast as the joystick keys do.
    static constexpr float kLookTurnPixels = 20.0f;
    /// Right stick fully up or down: swipe pixels per second, which raise or lower the camera.
    static constexpr float kLookRaisePixelsPerSecond = 25.0f;

  private:
    /// What one controller holds.
    struct Pad {
        glm::vec2 leftStick{0.0f};
        glm::vec2 rightStick{0.0f};
        bool leftTrigger = false;
        bool rightTrigger = false;
        bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
        /// Touched since it was plugged in: pulling it out then pauses.
        bool used = false;
    };

    void OnKey(engine::Input& input, engine::Key key, bool down);
    void OnControllerButton(int controller, engine::ControllerButton button, bool down);
    void OnControllerAxis(int controller, engine::ControllerAxis axis, float value);
    void OnControllerRemoved(int controller);
    void DoAction(KeyAction action);
    /// The back action of a menu: its close button, else the interface's cancel.
    void MenuBack();
    /// The route of this moment, from the panel manager and the game state.
    KeyRoute Route() const;
    void SetFocus(engine::Input& input, bool focused);
    void Look(bool live);

    game::GameSession& session;
    engine::Window* window = nullptr;
    std::map<int, Pad> pads;
    bool quitRequested = false;
    bool screenshotRequested = false;
    bool steering = false;
    /// The HUD's joystick is held by the keys or a stick.
    bool steeringHud = false;
    bool looking = false;
    /// Paused by losing focus (resumed when it comes back) rather than by the player.
    bool pausedByFocus = false;
};

}  // namespace app
