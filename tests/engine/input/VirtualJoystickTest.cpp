/*
 * Feeds touches, keys and held axes to a VirtualJoystick and compares the events it raises,
 * written as text, with the expected sequence. Frame opens an input frame, injects and dispatches;
 * the handlers subscribed in the constructor append to events, and Take hands over what has
 * gathered since the last call. The tests therefore depend on where Take is called: events left
 * untaken show up in the next comparison.
 */
#include "engine/input/VirtualJoystick.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using engine::VirtualJoystick;

using Events = std::vector<std::string>;

// One over the square root of two: each component of a diagonal of length 1.
constexpr float kDiagonal = 0.70710678f;

/// A joystick centred at (200, 200) with radius 100 and dead zone 0.2, recording its events.
class VirtualJoystickTest : public ::testing::Test {
  protected:
    // The recording handlers are subscribed here, ahead of those a test adds. Axes are written
    // with three decimals, so float noise does not upset the string comparison.
    VirtualJoystickTest() {
        stick = object.AddComponent<VirtualJoystick>(input);
        stick->SetArea({200, 200}, 100);
        stick->deadZone = 0.2f;
        stick->MoveStart.Subscribe([this] { events.push_back("Start"); });
        stick->Move.Subscribe(
            [this](glm::vec2 axis) { events.push_back(fmt::format("Move({:.3f},{:.3f})", axis.x, axis.y)); });
        stick->MoveEnd.Subscribe([this] { events.push_back("End"); });
    }

    /// One frame: inject, then let the controls read it.
    void Frame(const std::function<void()>& inject = {}) {
        input.BeginFrame();
        if (inject) inject();
        input.DispatchControls();
    }
    // The exchange leaves events empty, so each check sees only what was raised since the previous
    // Take.
    Events Take() { return std::exchange(events, {}); }

    Input input;
    engine::GameObject object{"Joystick", nullptr};
    VirtualJoystick* stick = nullptr;
    Events events;
};

TEST_F(VirtualJoystickTest, ATouchInTheCircleStartsMovesEveryFrameAndEnds) {
    // The offset is 60 of 100, or 0.6; with the dead zone cut out this becomes (0.6 - 0.2) / 0.8 =
    // 0.5. Start and the first Move arrive in the same frame.
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {260, 200}); });
    EXPECT_EQ(Take(), (Events{"Start", "Move(0.500,0.000)"}));
    EXPECT_TRUE(stick->IsMoving());
    EXPECT_TRUE(input.IsTouchClaimed(1));  // the gestures leave it alone

    Frame([&] { input.InjectTouch(1, TouchPhase::Moved, {200, 300}); });
    EXPECT_EQ(Take(), (Events{"Move(0.000,1.000)"}));
    Frame();  // the finger rests: the stick still reports where it is
    EXPECT_EQ(Take(), (Events{"Move(0.000,1.000)"}));
    EXPECT_EQ(stick->Axis(), glm::vec2(0, 1));

    Frame([&] { input.InjectTouch(1, TouchPhase::Ended, {200, 300}); });
    EXPECT_EQ(Take(), (Events{"End"}));
    EXPECT_FALSE(stick->IsMoving());
    EXPECT_EQ(stick->Axis(), glm::vec2(0, 0));
    // End is raised once; later idle frames stay silent.
    Frame();
    EXPECT_EQ(Take(), Events{});
}

TEST_F(VirtualJoystickTest, TheAxisLiesInTheUnitCircleWithTheDeadZoneCutOut) {
    struct Case {
        glm::vec2 offset;  ///< from the centre, in pixels
        const char* events;
    };
    // The events are joined by spaces, and an empty string means that none were raised. An offset
    // of exactly 20 still counts as rest. (300, 300) is about 424 long, so it is cut to length 1
    // with its direction kept, giving 0.707 on both axes.
    const Case cases[] = {
        {{10, 0}, ""},                         // inside the dead zone
        {{20, 0}, ""},                         // on its edge
        {{60, 0}, "Start Move(0.500,0.000)"},  // rescaled: (0.6 - 0.2) / 0.8
        {{0, -100}, "Start Move(0.000,-1.000)"},
        {{-250, 0}, "Start Move(-1.000,0.000)"},  // beyond the rim: clamped (a drag may leave the circle)
        {{300, 300}, "Start Move(0.707,0.707)"},
    };
    for (const Case& c : cases) {
        // A touch starting beyond the rim is outside the joystick: start at the centre, then drag.
        Frame([&] { input.InjectTouch(1, TouchPhase::Began, glm::vec2(200, 200)); });
        // Drops whatever the start raised, so that only the drag is compared.
        Take();
        Frame([&] { input.InjectTouch(1, TouchPhase::Moved, glm::vec2(200, 200) + c.offset); });
        std::string got;
        for (const std::string& e : Take())
            got += (got.empty() ? "" : " ") + e;
        EXPECT_EQ(got, c.events) << c.offset.x << "," << c.offset.y;
        // Ends the touch so that the next case can begin id 1 again; the Take after it discards
        // the End this may raise.
        Frame([&] { input.InjectTouch(1, TouchPhase::Ended, glm::vec2(200, 200) + c.offset); });
        Take();
    }
}

TEST_F(VirtualJoystickTest, BackIntoTheDeadZoneEndsTheMoveAndOutAgainStartsOne) {
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {300, 200}); });
    // An offset of 5 is 0.05, inside the dead zone, so the move ends. The joystick keeps the touch
    // all the same: the next drag starts a new move without another Began.
    Frame([&] { input.InjectTouch(1, TouchPhase::Moved, {205, 200}); });
    Frame([&] { input.InjectTouch(1, TouchPhase::Moved, {200, 100}); });
    EXPECT_EQ(Take(), (Events{"Start", "Move(1.000,0.000)", "End", "Start", "Move(0.000,-1.000)"}));
}

TEST_F(VirtualJoystickTest, TouchesItDoesNotOwnAreLeftAlone) {
    // Begins outside the circle, then slides in.
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {400, 200}); });
    // Ownership is settled where a touch begins, so sliding in later neither steers nor claims it.
    Frame([&] { input.InjectTouch(1, TouchPhase::Moved, {250, 200}); });
    // Taken by the UI before the joystick saw it.
    Frame([&] {
        // The claim is made inside the injection, before DispatchControls runs, so the joystick
        // finds the touch already taken.
        input.InjectTouch(2, TouchPhase::Began, {250, 200});
        input.ClaimTouch(2);
    });
    EXPECT_EQ(Take(), Events{});
    EXPECT_FALSE(input.IsTouchClaimed(1));

    // A second finger in the circle while one steers does not take over.
    Frame([&] { input.InjectTouch(3, TouchPhase::Began, {280, 200}); });
    Frame([&] { input.InjectTouch(4, TouchPhase::Began, {120, 200}); });
    // Touch 3 gives (0.8 - 0.2) / 0.8 = 0.75 in both frames. Had touch 4 taken over, the second
    // Move would point to -0.75.
    EXPECT_EQ(Take(), (Events{"Start", "Move(0.750,0.000)", "Move(0.750,0.000)"}));
    EXPECT_FALSE(input.IsTouchClaimed(4));
}

TEST_F(VirtualJoystickTest, KeysSteerWithDiagonalsAsLongAsStraightPushes) {
    struct Case {
        std::vector<Key> keys;
        bool moves;
        glm::vec2 axis;
    };
    const Case cases[] = {
        {{Key::W}, true, {0, 1}},
        {{Key::S}, true, {0, -1}},
        {{Key::D}, true, {1, 0}},
        {{Key::Left}, true, {-1, 0}},
        {{Key::W, Key::D}, true, {kDiagonal, kDiagonal}},
        {{Key::Down, Key::A}, true, {-kDiagonal, -kDiagonal}},
        {{Key::W, Key::Up, Key::Right}, true, {kDiagonal, kDiagonal}},  // W and Up are one direction
        {{Key::A, Key::D}, false, {0, 0}},                              // opposite keys cancel
        {{Key::Space}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        // All keys of a case go down in one frame, so the stick reads the combination and not a
        // series of single keys.
        Frame([&] {
            for (Key k : c.keys)
                input.InjectKey(k, true);
        });
        EXPECT_EQ(stick->IsMoving(), c.moves) << engine::KeyName(c.keys[0]);
        EXPECT_NEAR(stick->Axis().x, c.axis.x, 1e-5f) << engine::KeyName(c.keys[0]);
        EXPECT_NEAR(stick->Axis().y, c.axis.y, 1e-5f) << engine::KeyName(c.keys[0]);
        // The keys must come up again, or they would still steer in the next case.
        Frame([&] {
            for (Key k : c.keys)
                input.InjectKey(k, false);
        });
        EXPECT_FALSE(stick->IsMoving());
    }
    // The loop never took its events; without this the check below would find them.
    Take();
    stick->useKeys = false;
    Frame([&] { input.InjectKey(Key::W, true); });
    EXPECT_EQ(Take(), Events{});
}

TEST_F(VirtualJoystickTest, HoldWinsOverTouchAndKeysUntilReleased) {
    // The held axis is cut to length 1, so (3, 0) reports (1, 0), and it outranks the W key
    // pressed in the same frame.
    stick->Hold({3, 0});
    Frame([&] { input.InjectKey(Key::W, true); });
    EXPECT_EQ(Take(), (Events{"Start", "Move(1.000,0.000)"}));
    // The touch is picked up even while the hold wins: after Release it steers without a new
    // Began. Its offset of -80 gives -0.75.
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {200, 120}); });
    EXPECT_EQ(Take(), (Events{"Move(1.000,0.000)"}));
    stick->Release();
    Frame();  // the touch steers again, no new start
    EXPECT_EQ(Take(), (Events{"Move(0.000,-0.750)"}));
    // Control passes from touch to key within one running move, so there is neither an End nor a
    // second Start.
    Frame([&] { input.InjectTouch(1, TouchPhase::Ended, {200, 120}); });
    EXPECT_EQ(Take(), (Events{"Move(0.000,1.000)"}));  // then the key still held
    Frame([&] { input.InjectKey(Key::W, false); });
    EXPECT_EQ(Take(), (Events{"End"}));

    stick->Hold({0, 0});  // a held rest is no movement
    Frame();
    EXPECT_EQ(Take(), Events{});
}

TEST_F(VirtualJoystickTest, AnInactiveOrHiddenStickEndsItsMoveAndIgnoresInput) {
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {300, 200}); });
    Take();
    stick->isActive = false;
    Frame();
    EXPECT_EQ(Take(), (Events{"End"}));
    // W stays down from here on, which is why the stick starts moving again as soon as it is
    // reactivated and, later, shown. Touch 1 is also still down at the right rim but does not
    // resume: the axis comes from the key alone.
    Frame([&] { input.InjectKey(Key::W, true); });
    EXPECT_EQ(Take(), Events{});
    stick->isActive = true;
    Frame();
    EXPECT_EQ(Take(), (Events{"Start", "Move(0.000,1.000)"}));

    object.SetActive(false);  // ends at once: the hidden HUD must not leave the player walking
    EXPECT_EQ(Take(), (Events{"End"}));
    Frame();
    EXPECT_EQ(Take(), Events{});
    object.SetActive(true);
    Frame();
    EXPECT_EQ(Take(), (Events{"Start", "Move(0.000,1.000)"}));
}

TEST_F(VirtualJoystickTest, CancelEndsTheMoveAndIgnoresTheTouchUntilItLifts) {
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {300, 200}); });
    Take();
    // Cancel raises End within the call, with no Frame in between.
    stick->Cancel();
    EXPECT_EQ(Take(), (Events{"End"}));
    Frame([&] { input.InjectTouch(1, TouchPhase::Moved, {290, 200}); });
    EXPECT_EQ(Take(), Events{});
    // Lifting the finger clears the ignored state, so the same id can steer again from its next
    // Began.
    Frame([&] { input.InjectTouch(1, TouchPhase::Ended, {290, 200}); });
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {300, 200}); });
    EXPECT_EQ(Take(), (Events{"Start", "Move(1.000,0.000)"}));
}

TEST_F(VirtualJoystickTest, AHandlerThatCancelsOnStartGetsNoMove) {
    // Runs after the fixture's recording handler, so Start is logged before Cancel raises End. The
    // joystick has to notice that the move ended inside its own MoveStart and skip the Move that
    // would normally follow in this frame.
    stick->MoveStart.Subscribe([this] { stick->Cancel(); });
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {300, 200}); });
    EXPECT_EQ(Take(), (Events{"Start", "End"}));
    EXPECT_FALSE(stick->IsMoving());
}

}  // namespace
