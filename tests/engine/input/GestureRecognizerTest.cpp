/*
 * Plays touches, mouse drags and wheel turns into an Input and compares the swipe and pinch events
 * that come out, written as text. Every step is one frame: the input begins it, the test injects
 * its events, and the dispatch lets the recognizer look at the result. The subscribers append to
 * one list, which each check empties, so an expectation covers just the frames since the previous
 * one. The cases cover one finger, two, three, touches claimed by other controls, and a recognizer
 * that is switched off.
 */
#include "engine/input/GestureRecognizer.h"

#include "engine/input/Input.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::GestureRecognizer;
using engine::Input;
using engine::TouchPhase;

using Events = std::vector<std::string>;

class GestureRecognizerTest : public ::testing::Test {
  protected:
    GestureRecognizerTest() {
        gestures.Swipe.Subscribe(
            [this](glm::vec2 d) { events.push_back(fmt::format("Swipe({},{})", d.x, d.y)); });
        gestures.SwipeEnd.Subscribe([this] { events.push_back("SwipeEnd"); });
        gestures.Pinch.Subscribe([this](float d) { events.push_back(fmt::format("Pinch({})", d)); });
    }
    // Called without an argument it still runs a whole frame, which is how resting fingers and the
    // silence after a gesture are tested.
    void Frame(const std::function<void()>& inject = {}) {
        input.BeginFrame();
        if (inject) inject();
        input.DispatchControls();
    }
    Events Take() { return std::exchange(events, {}); }

    // The recognizer is built on the input, so the input must be declared before it.
    Input input;
    GestureRecognizer gestures{input};
    Events events;
};

TEST_F(GestureRecognizerTest, OneTouchSwipesItsMovementOfEachFrameUntilItLifts) {
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {100, 100}); });
    Frame([&] { input.InjectTouch(1, TouchPhase::Moved, {103, 100}); });  // under the threshold: a tap so far
    EXPECT_EQ(Take(), Events{});
    EXPECT_FALSE(gestures.IsSwiping());
    // The first swipe carries this frame's step alone, (106 - 103, 104 - 100) = (3,4). The 3
    // pixels spent under the threshold are dropped, not made up later.
    Frame([&] { input.InjectTouch(1, TouchPhase::Moved, {106, 104}); });
    EXPECT_EQ(Take(), (Events{"Swipe(3,4)"}));
    EXPECT_TRUE(gestures.IsSwiping());
    Frame();  // resting: zero, so a turn driven by the swipe stops
    EXPECT_EQ(Take(), (Events{"Swipe(0,0)"}));
    Frame([&] { input.InjectTouch(1, TouchPhase::Moved, {96, 124}); });
    EXPECT_EQ(Take(), (Events{"Swipe(-10,20)"}));
    // Lifting where the finger already was gives the end alone, without a last zero swipe.
    Frame([&] { input.InjectTouch(1, TouchPhase::Ended, {96, 124}); });
    EXPECT_EQ(Take(), (Events{"SwipeEnd"}));
    Frame();
    EXPECT_EQ(Take(), Events{});
}

TEST_F(GestureRecognizerTest, AMouseDragSwipesAndTheWheelPinches) {
    Frame([&] { input.InjectMouseButton(true, {10, 10}); });
    Frame([&] { input.InjectMouseMove({30, 10}); });
    Frame([&] { input.InjectMouseButton(false, {30, 10}); });
    EXPECT_EQ(Take(), (Events{"Swipe(20,0)", "SwipeEnd"}));

    // A notch counts as wheelPinchPixels of finger travel and is then multiplied by pinchScale. By
    // default one notch gives 20 and two notches back give -40; with the settings below it gives 1
    // * 4 * 0.5 = 2.
    Frame([&] { input.InjectWheel(1.0f); });
    Frame([&] { input.InjectWheel(-2.0f); });
    EXPECT_EQ(Take(), (Events{"Pinch(20)", "Pinch(-40)"}));
    gestures.pinchScale = 0.5f;
    gestures.wheelPinchPixels = 4.0f;
    Frame([&] { input.InjectWheel(1.0f); });
    EXPECT_EQ(Take(), (Events{"Pinch(2)"}));
}

TEST_F(GestureRecognizerTest, TwoTouchesPinchByTheChangeOfTheirDistance) {
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {100, 100}); });
    Frame([&] { input.InjectTouch(1, TouchPhase::Moved, {120, 100}); });
    // Drops the swipe that the setup caused, so that the next check sees only what the second
    // finger does.
    Take();
    Frame([&] { input.InjectTouch(2, TouchPhase::Began, {220, 100}); });  // the second finger ends the swipe
    EXPECT_EQ(Take(), (Events{"SwipeEnd"}));
    EXPECT_TRUE(gestures.IsPinching());
    // The fingers were 100 apart when the second came down. Now they are 130 apart, which gives
    // 30; moving both in the next frame makes it 110 and gives a single -20. The last move makes
    // it 100, and -10 * 0.1 = -1.
    Frame([&] { input.InjectTouch(2, TouchPhase::Moved, {250, 100}); });
    Frame([&] {
        input.InjectTouch(1, TouchPhase::Moved, {130, 100});
        input.InjectTouch(2, TouchPhase::Moved, {240, 100});
    });
    Frame();  // no change, no event
    gestures.pinchScale = 0.1f;
    Frame([&] { input.InjectTouch(2, TouchPhase::Moved, {230, 100}); });
    EXPECT_EQ(Take(), (Events{"Pinch(30)", "Pinch(-20)", "Pinch(-1)"}));

    // Lifting one finger ends the pinch; the other must travel again before it swipes.
    Frame([&] { input.InjectTouch(2, TouchPhase::Ended, {230, 100}); });
    // Two pixels are not enough to swipe. The 30 pixels this finger travelled before and during
    // the pinch no longer count.
    Frame([&] { input.InjectTouch(1, TouchPhase::Moved, {132, 100}); });
    EXPECT_FALSE(gestures.IsPinching());
    EXPECT_EQ(Take(), Events{});
    Frame([&] { input.InjectTouch(1, TouchPhase::Moved, {140, 100}); });
    EXPECT_EQ(Take(), (Events{"Swipe(8,0)"}));
}

TEST_F(GestureRecognizerTest, AThirdFingerStopsThePinch) {
    Frame([&] {
        input.InjectTouch(1, TouchPhase::Began, {0, 0});
        input.InjectTouch(2, TouchPhase::Began, {100, 0});
    });
    Frame([&] { input.InjectTouch(3, TouchPhase::Began, {50, 50}); });
    // With two fingers this move would pinch by 100.
    Frame([&] { input.InjectTouch(2, TouchPhase::Moved, {200, 0}); });
    EXPECT_EQ(Take(), Events{});
    EXPECT_FALSE(gestures.IsPinching());
}

TEST_F(GestureRecognizerTest, ClaimedTouchesAreIgnored) {
    // The joystick runs first and takes its touch; the other finger still swipes the camera.
    engine::GameObject stickObject{"Joystick", nullptr};
    // The stick registers after the recognizer, so it is its control order, not its age, that lets
    // it take the touch first. Two fingers are down, yet the result is a swipe and not a pinch,
    // because the claimed one is not counted.
    auto* stick = stickObject.AddComponent<engine::VirtualJoystick>(input);
    stick->SetArea({100, 100}, 80);
    Frame([&] {
        input.InjectTouch(1, TouchPhase::Began, {100, 100});
        input.InjectTouch(2, TouchPhase::Began, {600, 300});
    });
    Frame([&] {
        input.InjectTouch(1, TouchPhase::Moved, {160, 100});
        input.InjectTouch(2, TouchPhase::Moved, {630, 300});
    });
    EXPECT_EQ(Take(), (Events{"Swipe(30,0)"}));
    EXPECT_TRUE(stick->IsMoving());

    // A touch the UI claims mid-swipe ends the swipe.
    EXPECT_TRUE(gestures.ClaimTouch(2));
    // The claim was made between frames. The next dispatch notices it and reports the end, but not
    // the 30 pixels moved in that frame.
    Frame([&] { input.InjectTouch(2, TouchPhase::Moved, {660, 300}); });
    EXPECT_EQ(Take(), (Events{"SwipeEnd"}));

    // Claimed before the gestures run: never a swipe.
    Frame([&] {
        // The claim has to follow the start of the touch, since an unknown touch cannot be
        // claimed, and it must precede the dispatch.
        input.InjectTouch(3, TouchPhase::Began, {600, 300});
        input.ClaimTouch(3);
    });
    Frame([&] { input.InjectTouch(3, TouchPhase::Moved, {700, 300}); });
    EXPECT_EQ(Take(), Events{});
}

TEST_F(GestureRecognizerTest, DisabledItRecognisesNothing) {
    gestures.enabled = false;
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {0, 0}); });
    Frame([&] {
        input.InjectTouch(1, TouchPhase::Moved, {50, 0});
        input.InjectWheel(1.0f);
    });
    EXPECT_EQ(Take(), Events{});
}

}  // namespace
