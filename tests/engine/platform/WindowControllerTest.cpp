// Game controllers through the window, with a software controller SDL treats as plugged in: opened
// when it arrives, its buttons and axes turned into window events in the engine's terms (sticks'
// y up, triggers 0..1), closed when it goes.
#include "SkipOrFail.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::ControllerAxis;
using engine::ControllerButton;
using engine::WindowEvent;
using engine::WindowEventType;

// Every test starts with a window and one software controller whose arrival event is still queued;
// a test must either check that event or drain it before counting others.
class WindowControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the window is created, because SDL reads the variable when its video part
        // starts. The final 1 overrides a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::WindowConfig config;
        config.width = 32;
        config.height = 32;
        config.resizable = false;
        config.vsync = false;
        std::string error;
        window = engine::Window::Create(config, &error);
        if (!window) DINO_SKIP_OR_FAIL("no window: " << error);
        // Clears what creating the window queued, so the controller added next accounts for the
        // first event a test sees.
        Drain();
        pad = window->AddVirtualController();
        if (pad < 0) DINO_SKIP_OR_FAIL("SDL cannot make a software controller here");
    }

    /// Every controller event pending now.
    std::vector<WindowEvent> Drain() {
        std::vector<WindowEvent> out;
        WindowEvent e;
        while (window->PollEvent(e)) {
            // Events with a negative controller are not about a controller. They are taken off the
            // queue and dropped, so a later call cannot find them.
            if (e.controller >= 0) out.push_back(e);
        }
        return out;
    }

    std::unique_ptr<engine::Window> window;
    // The id returned when the controller was added; events carry the same number. Negative means
    // there is none.
    int pad = -1;
};

TEST_F(WindowControllerTest, PluggedInOpensAndPulledOutCloses) {
    const std::vector<WindowEvent> added = Drain();
    // Fatal, since the checks after it index the first event; the same guard precedes each such
    // access in these tests.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].type, WindowEventType::ControllerAdded);
    EXPECT_EQ(added[0].controller, pad);
    EXPECT_EQ(window->ControllerCount(), 1);

    ASSERT_TRUE(window->RemoveVirtualController(pad));
    const std::vector<WindowEvent> removed = Drain();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].type, WindowEventType::ControllerRemoved);
    EXPECT_EQ(removed[0].controller, pad);
    EXPECT_EQ(window->ControllerCount(), 0);
    // The id is used up by the first removal, so a second one has to report failure.
    EXPECT_FALSE(window->RemoveVirtualController(pad));

    // And one plugged in again is opened again, under a new id.
    const int again = window->AddVirtualController();
    const std::vector<WindowEvent> readded = Drain();
    ASSERT_EQ(readded.size(), 1u);
    EXPECT_EQ(readded[0].controller, again);
    // A different id keeps code that still holds the old one from addressing the new controller by
    // mistake.
    EXPECT_NE(again, pad);
}

TEST_F(WindowControllerTest, ButtonsAndAxesArriveInTheEnginesTerms) {
    // Removes the arrival event left by SetUp; otherwise the first count below would be two.
    Drain();
    for (ControllerButton button : {ControllerButton::A, ControllerButton::Y, ControllerButton::Start,
                                    ControllerButton::RightShoulder, ControllerButton::DPadRight}) {
        window->SetVirtualControllerButton(pad, button, true);
        std::vector<WindowEvent> got = Drain();
        ASSERT_EQ(got.size(), 1u) << engine::ControllerButtonName(button);
        EXPECT_EQ(got[0].type, WindowEventType::ControllerButtonDown);
        EXPECT_EQ(got[0].controllerButton, button) << engine::ControllerButtonName(got[0].controllerButton);
        EXPECT_EQ(got[0].controller, pad);
        // Released before the next button is tried, so each change yields a single event and no
        // two buttons are held together.
        window->SetVirtualControllerButton(pad, button, false);
        got = Drain();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].type, WindowEventType::ControllerButtonUp);
        EXPECT_EQ(got[0].controllerButton, button);
    }

    struct AxisCase {
        ControllerAxis axis;
        float value;
    };
    const AxisCase axes[] = {
        {ControllerAxis::LeftX, 1.0f},        {ControllerAxis::LeftY, 1.0f},  // up stays up
        {ControllerAxis::RightY, -0.5f},      {ControllerAxis::RightX, -1.0f},
        {ControllerAxis::RightTrigger, 1.0f}, {ControllerAxis::LeftTrigger, 0.25f},
    };
    for (const AxisCase& c : axes) {
        // Each row moves another axis away from rest, so a new event is due every time even though
        // earlier axes stay deflected.
        window->SetVirtualControllerAxis(pad, c.axis, c.value);
        const std::vector<WindowEvent> got = Drain();
        ASSERT_EQ(got.size(), 1u) << engine::ControllerAxisName(c.axis);
        EXPECT_EQ(got[0].type, WindowEventType::ControllerAxisMotion);
        EXPECT_EQ(got[0].axis, c.axis) << engine::ControllerAxisName(got[0].axis);
        // SDL holds an axis as a 16-bit integer, so fractions are rounded: 0.25 * 32767 is
        // 8191.75, and 8191 comes back as about 0.24998.
        EXPECT_NEAR(got[0].axisValue, c.value, 1e-3f) << engine::ControllerAxisName(c.axis);
    }
}

}  // namespace
