/*
 * Turns window, keyboard, mouse and controller events into game actions, steering and camera
 * movement. Events first update the engine's Input and a record per controller, and presses fire
 * one-shot actions at once; Steer then reads what is still held and moves the dinosaur. Both paths
 * ask Route who has the controls: the on-screen HUD, the character directly, or a menu. The flags
 * steering, steeringHud, looking and pausedByFocus remember what was begun here, so that each
 * start gets its matching end and a pause made by someone else is left alone.
 */
#include "app/DesktopInput.h"

#include "engine/core/Assert.h"
#include "engine/input/GestureRecognizer.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiButton.h"
#include "engine/world/World.h"
#include "game/player/ActionPress.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/run/GameMgr.h"
#include "game/run/GameSession.h"
#include "game/screens/GameUIPanel.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIManager.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace app {

// The movement keys and arrows are absent because Steer reads them as held keys; here a key stands
// for one action per press.
KeyAction ActionForKey(engine::Key key) {
    using engine::Key;
    switch (key) {
        case Key::J:
        case Key::Space:
            return KeyAction::Attack;
        case Key::LeftShift:
        case Key::RightShift:
            return KeyAction::Run;
        case Key::R:
            return KeyAction::Yell;
        case Key::Digit1:
            return KeyAction::Skill1;
        case Key::Digit2:
            return KeyAction::Skill2;
        case Key::E:
            return KeyAction::Eat;
        case Key::Q:
            return KeyAction::Drink;
        case Key::F:
            return KeyAction::Recruit;
        case Key::Escape:
            return KeyAction::Back;
        case Key::Enter:
            return KeyAction::Confirm;
        case Key::F11:
            return KeyAction::ToggleFullscreen;
        case Key::F12:
            return KeyAction::Screenshot;
        default:
            return KeyAction::None;
    }
}

// Opposite keys cancel out, and up is positive y. Right and up together give (1, 1) with length
// 1.414, which is scaled to about (0.707, 0.707); a single key keeps its length of 1.
glm::vec2 JoystickFromKeys(bool left, bool right, bool down, bool up) {
    glm::vec2 axis{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
    // A diagonal pushes as far as a straight key, not further.
    const float length = glm::length(axis);
    return length > 1.0f ? axis / length : axis;
}

// The order of the tests matters: the HUD counts as a panel on the stack, so it must be recognised
// before the last line treats a shown front panel as a menu. With MainUIPanel shown in front, a
// live run gives Direct and anything else gives Menu.
KeyRoute RouteKeys(game::PanelType front, bool frontShown, bool hudShown, bool live) {
    if (front == game::PanelType::GameUIPanel && hudShown) return KeyRoute::Hud;
    if (front == game::PanelType::None || !frontShown) return KeyRoute::Direct;
    // A run started without the start screen (a script's "state start") plays under it.
    if (front == game::PanelType::MainUIPanel && live) return KeyRoute::Direct;
    return KeyRoute::Menu;
}

namespace {

/// The HUD control an action presses; false for the actions that have none.
bool HudControlFor(KeyAction action, game::HudControl* out) {
    using game::HudControl;
    // On false, out is left unwritten, so a caller may read it only after a true result.
    switch (action) {
        case KeyAction::Attack:
            *out = HudControl::Attack;
            return true;
        case KeyAction::Run:
            *out = HudControl::SpeedUp;
            return true;
        case KeyAction::Yell:
            *out = HudControl::Yell;
            return true;
        case KeyAction::Skill1:
            *out = HudControl::ThrowTail;
            return true;
        case KeyAction::Skill2:
            *out = HudControl::Tread;
            return true;
        case KeyAction::Eat:
            *out = HudControl::Eat;
            return true;
        case KeyAction::Drink:
            *out = HudControl::Drink;
            return true;
        case KeyAction::Recruit:
            *out = HudControl::MakeFriend;
            return true;
        default:
            return false;
    }
}

}  // namespace

// The D-pad has no action since it steers. B means Eat only outside menus; OnControllerButton
// catches it earlier when a menu is in front.
KeyAction ActionForButton(engine::ControllerButton button) {
    using engine::ControllerButton;
    switch (button) {
        case ControllerButton::A:
            return KeyAction::Attack;
        case ControllerButton::B:
            return KeyAction::Eat;
        case ControllerButton::X:
            return KeyAction::Yell;
        case ControllerButton::Y:
            return KeyAction::Recruit;
        case ControllerButton::LeftShoulder:
            return KeyAction::Skill1;
        case ControllerButton::RightShoulder:
            return KeyAction::Skill2;
        case ControllerButton::LeftStick:
            return KeyAction::Run;
        case ControllerButton::Start:
            return KeyAction::Start;
        case ControllerButton::Back:
            return KeyAction::Back;
        default:
            return KeyAction::None;
    }
}

KeyAction ActionForTrigger(engine::ControllerAxis axis) {
    switch (axis) {
        case engine::ControllerAxis::RightTrigger:
            return KeyAction::Run;
        case engine::ControllerAxis::LeftTrigger:
            return KeyAction::Drink;
        default:
            return KeyAction::None;
    }
}

// Rescales what lies beyond the dead zone, so the output grows from 0 at its edge instead of
// jumping. With a dead zone of 0.2, a stick at (0.6, 0) gives (0.6 - 0.2) / 0.8 = 0.5, hence (0.5,
// 0). The direction is kept.
glm::vec2 JoystickFromStick(glm::vec2 stick, float deadZone) {
    const float dead = std::max(deadZone, 0.0f);
    const float length = glm::length(stick);
    // Written so that NaN, a centred stick and a dead zone of 1 or more give 0, never a division by 0.
    if (!(length > dead) || !(dead < 1.0f)) return glm::vec2(0.0f);
    // The cap matters in the corners: (1, 1) has length 1.414 and would otherwise come out longer
    // than a full push.
    const float scaled = std::min((length - dead) / (1.0f - dead), 1.0f);
    return stick * (scaled / length);
}

// The longer vector wins outright and the two are not added, so keys and stick together can't
// exceed a full push. On a tie the second argument wins.
glm::vec2 CombineJoystick(glm::vec2 keys, glm::vec2 stick) {
    return glm::length(stick) >= glm::length(keys) ? stick : keys;
}

// Uses a different threshold for letting go than for pressing, so that with the release value set
// lower, a trigger hovering around the press value does not fire again and again.
bool TriggerHeld(float value, bool wasHeld) {
    return value >= (wasHeld ? kTriggerRelease : kTriggerPress);
}

DesktopInput::DesktopInput(game::GameSession& session, engine::Window& window)
    : session(session), window(&window) {}

DesktopInput::DesktopInput(game::GameSession& session) : session(session) {}

// Needs the constructor that takes a window. Steering comes after the queue is drained, so it runs
// once per poll on the final held state, not once per event.
void DesktopInput::Poll(engine::Input& input) {
    DINO_ASSERT(window != nullptr && "Poll reads the window's events");
    input.SetScreenSize(window->Width(), window->Height());
    engine::WindowEvent e;
    while (window->PollEvent(e))
        HandleEvent(input, e);
    Steer(input);
}

void DesktopInput::HandleEvent(engine::Input& input, const engine::WindowEvent& e) {
    switch (e.type) {
        case engine::WindowEventType::Quit:
            quitRequested = true;
            break;
        case engine::WindowEventType::Resized:
            input.SetScreenSize(e.width, e.height);
            break;
        case engine::WindowEventType::FocusLost:
            SetFocus(input, false);
            break;
        case engine::WindowEventType::FocusGained:
            SetFocus(input, true);
            break;
        case engine::WindowEventType::KeyDown:
            // Key repeats are dropped because actions fire on key down: a held Escape would
            // otherwise pause and resume the run over and over.
            if (!e.repeat) OnKey(input, e.key, true);
            break;
        case engine::WindowEventType::KeyUp:
            OnKey(input, e.key, false);
            break;
        case engine::WindowEventType::MouseDown:
        case engine::WindowEventType::MouseUp:
            if (e.button == 1)
                input.InjectMouseButton(e.type == engine::WindowEventType::MouseDown, e.position);
            break;
        case engine::WindowEventType::MouseMove:
            input.InjectMouseMove(e.position);
            break;
        case engine::WindowEventType::Wheel:
            input.InjectWheel(e.wheel);
            break;
        case engine::WindowEventType::ControllerAdded:
            // An entry that already exists keeps its state. The handlers below index the map with
            // [], so an event from a controller not yet announced creates its entry as well.
            pads.try_emplace(e.controller);
            break;
        case engine::WindowEventType::ControllerRemoved:
            OnControllerRemoved(e.controller);
            break;
        case engine::WindowEventType::ControllerButtonDown:
        case engine::WindowEventType::ControllerButtonUp:
            // The interface's focus reads the buttons from Input (D-pad, A, B).
            input.InjectControllerButton(e.controllerButton,
                                         e.type == engine::WindowEventType::ControllerButtonDown);
            // The same press also goes to the action mapping, which Input knows nothing about.
            OnControllerButton(e.controller, e.controllerButton,
                               e.type == engine::WindowEventType::ControllerButtonDown);
            break;
        case engine::WindowEventType::ControllerAxisMotion:
            OnControllerAxis(e.controller, e.axis, e.axisValue);
            break;
    }
}

// Both edges reach Input, where Steer finds the held movement keys; the release has no action of
// its own.
void DesktopInput::OnKey(engine::Input& input, engine::Key key, bool down) {
    if (key == engine::Key::None) return;
    input.InjectKey(key, down);
    if (down) DoAction(ActionForKey(key));
}

void DesktopInput::OnControllerButton(int controller, engine::ControllerButton button, bool down) {
    Pad& pad = pads[controller];
    // Any button counts as use, even a release. The mark stays until the controller is removed,
    // and decides whether its removal pauses the run.
    pad.used = true;
    using engine::ControllerButton;
    switch (button) {
        case ControllerButton::DPadUp:
            // The D-pad is only recorded here. Steer turns the held directions into an axis in the
            // same way as the movement keys.
            pad.dpadUp = down;
            return;
        case ControllerButton::DPadDown:
            pad.dpadDown = down;
            return;
        case ControllerButton::DPadLeft:
            pad.dpadLeft = down;
            return;
        case ControllerButton::DPadRight:
            pad.dpadRight = down;
            return;
        default:
            break;
    }
    // As with the keys, an action fires when its button goes down; in a menu B is back.
    if (down && button == ControllerButton::B && Route() == KeyRoute::Menu) {
        MenuBack();
        return;
    }
    if (down) DoAction(ActionForButton(button));
}

// Each event carries one axis, so a stick's x and y are stored separately and the vector is judged
// by whatever the other half last was.
void DesktopInput::OnControllerAxis(int controller, engine::ControllerAxis axis, float value) {
    Pad& pad = pads[controller];
    using engine::ControllerAxis;
    switch (axis) {
        case ControllerAxis::LeftX:
            pad.leftStick.x = value;
            break;
        case ControllerAxis::LeftY:
            pad.leftStick.y = value;
            break;
        case ControllerAxis::RightX:
            pad.rightStick.x = value;
            break;
        case ControllerAxis::RightY:
            pad.rightStick.y = value;
            break;
        case ControllerAxis::LeftTrigger:
        case ControllerAxis::RightTrigger: {
            bool& held = axis == ControllerAxis::LeftTrigger ? pad.leftTrigger : pad.rightTrigger;
            // Taken before held is overwritten through the reference: both the choice of threshold
            // and the test for a fresh pull need the earlier state.
            const bool was = held;
            held = TriggerHeld(value, was);
            if (held) pad.used = true;
            // Run is a burst, started by a press as Shift's: one per pull.
            if (held && !was) DoAction(ActionForTrigger(axis));
            return;
        }
        default:
            return;
    }
    // A resting stick drifts a little; that is not using the controller.
    if (JoystickFromStick(pad.leftStick) != glm::vec2(0.0f) ||
        JoystickFromStick(pad.rightStick) != glm::vec2(0.0f))
        pad.used = true;
}

void DesktopInput::OnControllerRemoved(int controller) {
    auto it = pads.find(controller);
    if (it == pads.end()) return;
    // Copied out first, because erasing the entry invalidates the iterator.
    const bool used = it->second.used;
    pads.erase(it);
    // The player lost the controller mid-run: stop there rather than play on without them.
    game::GameMgr* mgr = game::GameMgr::Instance();
    if (used && mgr != nullptr && mgr->gameState == game::GameState::Live) {
        mgr->GamePause();
        // This pause does not belong to the focus handling, so regaining focus must not lift it;
        // the player resumes the run.
        pausedByFocus = false;
    }
}

// Decides afresh on every call from the panel stack and the game state, so a dialog opened by one
// event already changes where the next one goes. With no interface, an unloaded one or an empty
// stack, input goes straight to the character.
KeyRoute DesktopInput::Route() const {
    if (!game::UIManager::HasInstance()) return KeyRoute::Direct;
    game::UIManager& ui = game::UIManager::Instance();
    if (!ui.IsLoaded() || ui.panelStack.empty()) return KeyRoute::Direct;
    // The top of the stack is the front: a play-time dialog over the HUD is pushed over it.
    const game::BasePanel* top = ui.panelStack.back();
    game::GameUIPanel* hud = game::GameUIPanel::Instance();
    // The HUD object can exist while it or one of its parents is inactive, so existence alone is
    // not enough. The Hud route therefore implies a non-null GameUIPanel instance, which DoAction
    // relies on.
    const bool hudShown = hud != nullptr && hud->Owner().ActiveInHierarchy();
    game::GameMgr* mgr = game::GameMgr::Instance();
    const bool live = mgr != nullptr && mgr->gameState == game::GameState::Live;
    return RouteKeys(top->selfPanelType, top->Owner().ActiveInHierarchy(), hudShown, live);
}

void DesktopInput::MenuBack() {
    engine::World* world = engine::World::Current();
    if (world == nullptr || !game::UIManager::HasInstance()) return;
    game::UIManager& ui = game::UIManager::Instance();
    if (ui.panelStack.empty()) return;
    engine::EventSystem& events = world->Events();
    // Layout is brought up to date before any button is tested, so IsPressable does not judge by
    // stale positions.
    events.UpdateLayout();
    // The first back the player could tap: the front panel's close button, a dialog's cancel, a
    // notice's only button, else the top bar's back arrow over the panel. The interface raises
    // its cancel event for Escape and B itself.
    auto press = [&](engine::GameObject* object) {
        // A missing object, an object without a UiButton and a button that can't be pressed all
        // give false, which lets the search go on to the next candidate. The reason text is
        // required by the call but not used.
        auto* button = object != nullptr ? object->GetComponent<engine::UiButton>() : nullptr;
        std::string why;
        if (button == nullptr || !events.IsPressable(*object, &why)) return false;
        button->Press();
        return true;
    };
    engine::GameObject& front = ui.panelStack.back()->Owner();
    // The order is the priority, and the first successful press ends the search, so one back
    // presses at most one button. With CloseBtn absent and CancelBtn pressable, SureBtn is never
    // tried.
    for (const char* name : {"CloseBtn", "CancelBtn", "SureBtn"})
        if (press(front.FindInSubtree(name))) return;
    if (ui.infoPanel != nullptr && ui.infoPanel->Owner().ActiveInHierarchy())
        press(ui.infoPanel->Owner().FindInSubtree("BackBtn"));
}

// Works in two stages. The first switch handles actions that don't need a live run, such as
// fullscreen, screenshot and pause; whatever is left is a character action and has to pass the
// checks after it.
void DesktopInput::DoAction(KeyAction action) {
    game::CharacterMgr* character = game::CharacterMgr::Instance();
    game::GameMgr* mgr = game::GameMgr::Instance();
    const bool live = mgr != nullptr && mgr->gameState == game::GameState::Live;
    const KeyRoute route = Route();
    switch (action) {
        case KeyAction::None:
        case KeyAction::Confirm:  // a menu's submit is the interface's own (Enter, A)
            return;
        case KeyAction::ToggleFullscreen:
            // There may be no window, since one constructor takes none; the action then does
            // nothing.
            if (window != nullptr) window->SetFullscreen(!window->IsFullscreen());
            return;
        case KeyAction::Screenshot:
            screenshotRequested = true;
            return;
        case KeyAction::Start:
        case KeyAction::Back:
            // In a menu, back goes to the panel's own buttons and Start does nothing, so neither
            // toggles the pause behind it.
            if (route == KeyRoute::Menu) {
                if (action == KeyAction::Back) MenuBack();
                return;
            }
            // During play back pauses the run and resumes it.
            if (mgr == nullptr) return;
            if (live) {
                mgr->GamePause();
            } else if (mgr->gameState == game::GameState::Pause) {
                mgr->GameResume();
            }
            // The player has now chosen the state by hand, so a later focus gain must not undo it.
            // In states other than Live and Pause, nothing is toggled.
            pausedByFocus = false;
            return;
        default:
            break;
    }
    // A menu or dialog can be in front while the run is still live, so the route is checked as
    // well as the state.
    if (character == nullptr || !live || route == KeyRoute::Menu) return;
    if (route == KeyRoute::Hud) {
        // As a tap on the on-screen button: a cooling or hidden one does nothing.
        game::HudControl control;
        // The control is read only when the lookup succeeded, as it has no value before that.
        if (HudControlFor(action, &control)) game::GameUIPanel::Instance()->PressControl(control);
        return;
    }
    // With no HUD in front the same eight actions act on the character itself.
    switch (action) {
        case KeyAction::Attack:
            character->Attack();
            break;
        case KeyAction::Run:
            character->Run();
            break;
        case KeyAction::Yell:
            game::PressYell(*character);
            break;
        case KeyAction::Skill1:
            game::PressThrowTail(*character);
            break;
        case KeyAction::Skill2:
            game::PressTread(*character);
            break;
        case KeyAction::Eat:
            character->Eat();
            break;
        case KeyAction::Drink:
            character->Drink();
            break;
        case KeyAction::Recruit:
            character->MakeFriend();
            break;
        default:
            break;
    }
}

// Two pauses are kept apart: the session is paused and unpaused with every focus change, while the
// run is resumed only if losing focus was what paused it. A player who pressed Escape before
// switching windows comes back to a run that is still paused.
void DesktopInput::SetFocus(engine::Input& input, bool focused) {
    game::GameMgr* mgr = game::GameMgr::Instance();
    if (!focused) {
        // A key let go while another window has focus may send no release here, and would
        // otherwise keep steering after the return.
        input.ReleaseAll();
        // A stick let go while the window was away sends nothing here: start again from rest.
        for (auto& [id, pad] : pads)
            pad = Pad{.used = pad.used};
        session.Pause(true);
        if (mgr != nullptr && mgr->gameState == game::GameState::Live) {
            mgr->GamePause();
            // Set only when a live run was actually stopped here. A second loss of focus finds the
            // run in Pause and leaves the flag as it is.
            pausedByFocus = true;
        }
        return;
    }
    session.Pause(false);
    // The state is checked again because the run may have left Pause in the meantime; the flag is
    // cleared either way, so it serves one return.
    if (pausedByFocus && mgr != nullptr && mgr->gameState == game::GameState::Pause) mgr->GameResume();
    pausedByFocus = false;
}

// Runs every poll, even with nothing held, because the ends of movement are found by comparing the
// current axis with the steering flags.
void DesktopInput::Steer(const engine::Input& input) {
    game::MoveMgr* move = game::MoveMgr::Instance();
    game::GameMgr* mgr = game::GameMgr::Instance();
    if (move == nullptr) return;
    using engine::Key;
    bool left = input.GetKey(Key::A) || input.GetKey(Key::Left);
    bool right = input.GetKey(Key::D) || input.GetKey(Key::Right);
    bool down = input.GetKey(Key::S) || input.GetKey(Key::Down);
    bool up = input.GetKey(Key::W) || input.GetKey(Key::Up);
    glm::vec2 stick{0.0f};
    for (const auto& [id, pad] : pads) {
        left = left || pad.dpadLeft;
        right = right || pad.dpadRight;
        down = down || pad.dpadDown;
        up = up || pad.dpadUp;
        // With two controllers, the one pushed further steers.
        stick = CombineJoystick(stick, JoystickFromStick(pad.leftStick));
    }
    // Keys held on the keyboard and the D-pad form one axis, which then competes with the
    // strongest stick. With W held, (0, 1) beats a stick at (0.5, 0), and the result is (0, 1),
    // not a mix.
    const glm::vec2 axis = CombineJoystick(JoystickFromKeys(left, right, down, up), stick);
    const bool live = mgr != nullptr && mgr->gameState == game::GameState::Live;
    const KeyRoute route = Route();
    // The arrows move a menu's focus; during play they steer.
    if (engine::World* world = engine::World::Current())
        world->Events().keyNavigation = route == KeyRoute::Menu;
    // Called before the HUD branch can return early, so the camera follows the right stick on
    // either route.
    Look(live);
    game::GameUIPanel* hud = game::GameUIPanel::Instance();
    const bool onHud = route == KeyRoute::Hud && live && hud != nullptr;
    // Lets the on-screen knob go once, when the axis comes to rest, the run stops or the route
    // changes. The flag keeps idle polls from resetting a knob that was not moved from here.
    if (steeringHud && (!onHud || axis == glm::vec2(0.0f))) {
        steeringHud = false;
        if (hud != nullptr) hud->HoldJoystick(glm::vec2(0.0f));
    }
    if (onHud && axis != glm::vec2(0.0f)) {
        // The on-screen knob moves; the stick's own events steer the dinosaur.
        if (steering) {
            // The route can change from Direct to Hud in the middle of a push. The direct movement
            // is closed first, so the character is not steered from both sides.
            steering = false;
            move->OnMoveEnd();
        }
        steeringHud = true;
        hud->HoldJoystick(axis);
        return;
    }
    if (axis != glm::vec2(0.0f) && live && route == KeyRoute::Direct) {
        // As the on-screen stick: start once, then the axis every frame it is held.
        if (!steering) move->OnMoveStart();
        steering = true;
        move->OnMove(axis);
    } else if (steering) {
        // Reached when the axis is at rest, the run is no longer live or the route is not Direct;
        // clearing the flag makes the end go out once per start.
        steering = false;
        move->OnMoveEnd();
    }
}

// Feeds the right stick into the same gesture events as a swipe. While the stick rests no swipe is
// sent, which leaves the gestures to other input; with several controllers the one pushed furthest
// turns the camera.
void DesktopInput::Look(bool live) {
    glm::vec2 look{0.0f};
    for (const auto& [id, pad] : pads)
        look = CombineJoystick(look, JoystickFromStick(pad.rightStick));
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    engine::GestureRecognizer& gestures = world->Gestures();
    if (look != glm::vec2(0.0f) && live) {
        // As a mouse drag: sideways is a turning rate, up and down move the camera by distance,
        // hence per second.
        looking = true;
        // Only y is scaled by the frame time: a full push up in a frame of 0.02 seconds sends a
        // fiftieth of kLookRaisePixelsPerSecond, so the camera's rise does not depend on the frame
        // rate.
        gestures.Swipe.Invoke(
            {look.x * kLookTurnPixels, look.y * kLookRaisePixelsPerSecond * world->Loop().DeltaTime()});
    } else if (looking) {
        // Ends the swipe once, also when the run stops being live while the stick is still pushed.
        looking = false;
        gestures.SwipeEnd.Invoke();
    }
}

}  // namespace app
