// DesktopPlayFixture: a running game whose input is a DesktopInput fed with queued window events
// instead of a window's, one frame at a time, and the events the tests feed it.
#pragma once

#include "app/DesktopInput.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "game/core/GameCoreFixture.h"

#include <memory>
#include <utility>
#include <vector>

namespace desktop_test {

inline engine::WindowEvent KeyEvent(engine::Key key, bool down) {
    engine::WindowEvent e;
    e.type = down ? engine::WindowEventType::KeyDown : engine::WindowEventType::KeyUp;
    e.key = key;
    return e;
}

inline engine::WindowEvent Button(int pad, engine::ControllerButton button, bool down) {
    engine::WindowEvent e;
    e.type =
        down ? engine::WindowEventType::ControllerButtonDown : engine::WindowEventType::ControllerButtonUp;
    e.controller = pad;
    e.controllerButton = button;
    return e;
}

class DesktopPlayFixture : public gamecore_test::GameCoreFixture {
  protected:
    /// Starts the game scene and makes the desktop input its input source.
    void StartDesktop() {
        StartGame();
        desktop = std::make_unique<app::DesktopInput>(*session);
        session->SetInputSource([this](engine::Input& input) {
            for (const engine::WindowEvent& e : pending)
                desktop->HandleEvent(input, e);
            pending.clear();
            desktop->Steer(input);
        });
    }
    void TearDown() override {
        if (session) session->SetInputSource({});
        desktop.reset();
        GameCoreFixture::TearDown();
    }
    /// One frame with these events.
    void Frame(std::vector<engine::WindowEvent> events) {
        pending = std::move(events);
        session->RunFrames(1);
    }

    std::unique_ptr<app::DesktopInput> desktop;
    std::vector<engine::WindowEvent> pending;
};

}  // namespace desktop_test
