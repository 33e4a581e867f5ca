#include "app/DesktopInput.h"

#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "game/core/GameMgr.h"
#include "game/core/GameSession.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"

#include <glm/geometric.hpp>

namespace app {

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
        case Key::F11:
            return KeyAction::ToggleFullscreen;
        default:
            return KeyAction::None;
    }
}

glm::vec2 JoystickFromKeys(bool left, bool right, bool down, bool up) {
    glm::vec2 axis{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
    // A diagonal pushes as far as a straight key, not further.
    const float length = glm::length(axis);
    return length > 1.0f ? axis / length : axis;
}

DesktopInput::DesktopInput(game::GameSession& session, engine::Window& window)
    : session(session), window(window) {}

void DesktopInput::Poll(engine::Input& input) {
    input.SetScreenSize(window.Width(), window.Height());
    engine::WindowEvent e;
    while (window.PollEvent(e)) {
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
        }
    }
    Steer(input);
}

void DesktopInput::OnKey(engine::Input& input, engine::Key key, bool down) {
    if (key == engine::Key::None) return;
    input.InjectKey(key, down);
    if (down) DoAction(ActionForKey(key));
}

void DesktopInput::DoAction(KeyAction action) {
    game::CharacterMgr* character = game::CharacterMgr::Instance;
    game::GameMgr* mgr = game::GameMgr::Instance;
    const bool live = mgr != nullptr && mgr->gameState == game::GameState::Live;
    switch (action) {
        case KeyAction::None:
            return;
        case KeyAction::ToggleFullscreen:
            window.SetFullscreen(!window.IsFullscreen());
            return;
        case KeyAction::Back:
            // No panels yet: back pauses the run and resumes it.
            if (mgr == nullptr) return;
            if (live) {
                mgr->GamePause();
            } else if (mgr->gameState == game::GameState::Pause) {
                mgr->GameResume();
            }
            pausedByFocus = false;
            return;
        default:
            break;
    }
    if (character == nullptr || !live) return;
    switch (action) {
        case KeyAction::Attack:
            character->Attack();
            break;
        case KeyAction::Run:
            character->Run();
            break;
        case KeyAction::Yell:
            character->Yell();
            break;
        case KeyAction::Skill1:
            character->Skill1();
            break;
        case KeyAction::Skill2:
            character->Skill2();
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

void DesktopInput::SetFocus(engine::Input& input, bool focused) {
    game::GameMgr* mgr = game::GameMgr::Instance;
    if (!focused) {
        input.ReleaseAll();
        session.Pause(true);
        if (mgr != nullptr && mgr->gameState == game::GameState::Live) {
            mgr->GamePause();
            pausedByFocus = true;
        }
        return;
    }
    session.Pause(false);
    if (pausedByFocus && mgr != nullptr && mgr->gameState == game::GameState::Pause) mgr->GameResume();
    pausedByFocus = false;
}

void DesktopInput::Steer(const engine::Input& input) {
    game::MoveMgr* move = game::MoveMgr::Instance;
    game::GameMgr* mgr = game::GameMgr::Instance;
    if (move == nullptr) return;
    using engine::Key;
    const glm::vec2 axis = JoystickFromKeys(
        input.GetKey(Key::A) || input.GetKey(Key::Left), input.GetKey(Key::D) || input.GetKey(Key::Right),
        input.GetKey(Key::S) || input.GetKey(Key::Down), input.GetKey(Key::W) || input.GetKey(Key::Up));
    const bool live = mgr != nullptr && mgr->gameState == game::GameState::Live;
    if (axis != glm::vec2(0.0f) && live) {
        // As the on-screen stick: start once, then the axis every frame it is held.
        if (!steering) move->OnMoveStart();
        steering = true;
        move->OnMove(axis);
    } else if (steering) {
        steering = false;
        move->OnMoveEnd();
    }
}

}  // namespace app
