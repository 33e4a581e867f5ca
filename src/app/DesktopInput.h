// DesktopInput: the window's keyboard and mouse as the game's controls. Keys steer the joystick
// (W A S D or the arrows) and press the action buttons; the mouse is touch 0 (a drag on free
// screen swipes the camera) and the wheel pinches. Escape pauses and resumes, F11 toggles full
// screen, focus loss pauses (the app's save point) and closing the window asks to quit.
// The key table is in docs/CONTROLS.md.
#pragma once

#include "engine/input/Key.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string_view>

namespace engine {
class Input;
class Window;
}  // namespace engine

namespace game {
class GameSession;
}

namespace app {

/// What a key does in the game, beside the joystick keys.
enum class KeyAction { None, Attack, Run, Yell, Skill1, Skill2, Eat, Drink, Recruit, Back, ToggleFullscreen };

/// The action bound to a key.
KeyAction ActionForKey(engine::Key key);
/// The joystick axis (each of x and y in -1..1, length at most 1) of the held direction keys.
glm::vec2 JoystickFromKeys(bool left, bool right, bool down, bool up);

class DesktopInput {
  public:
    DesktopInput(game::GameSession& session, engine::Window& window);

    /// Feeds this frame's window events into input, then steers and acts; called in the frame's
    /// input phase.
    void Poll(engine::Input& input);

    bool QuitRequested() const { return quitRequested; }

  private:
    void OnKey(engine::Input& input, engine::Key key, bool down);
    void DoAction(KeyAction action);
    void SetFocus(engine::Input& input, bool focused);
    void Steer(const engine::Input& input);

    game::GameSession& session;
    engine::Window& window;
    bool quitRequested = false;
    bool steering = false;
    /// Paused by losing focus (resumed when it comes back) rather than by the player.
    bool pausedByFocus = false;
};

}  // namespace app
