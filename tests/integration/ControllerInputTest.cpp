// A game controller as the desktop's input: the mapping of buttons, sticks and triggers, and
// controller events fed to DesktopInput steering and pausing a running game.
#include "DesktopPlayFixture.h"

#include "app/DesktopInput.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "game/core/GameCoreFixture.h"
#include "game/core/GameData.h"
#include "game/player/CameraFollow.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/run/GameMgr.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using app::KeyAction;
using desktop_test::Button;
using desktop_test::KeyEvent;
using engine::ControllerAxis;
using engine::ControllerButton;

// The first table pins each listed button to one action, including those that must do nothing. The
// second loop then asks the reverse question, whether a given action can be reached from the
// controller at all, so moving an action to another input passes there but fails in the table.
TEST(ControllerMapping, ButtonsAndTriggersActAsTheKeys) {
    struct Case {
        ControllerButton button;
        KeyAction action;
    };
    const Case cases[] = {
        {ControllerButton::A, KeyAction::Attack},
        {ControllerButton::B, KeyAction::Eat},
        {ControllerButton::X, KeyAction::Yell},
        {ControllerButton::Y, KeyAction::Recruit},
        {ControllerButton::LeftShoulder, KeyAction::Skill1},
        {ControllerButton::RightShoulder, KeyAction::Skill2},
        {ControllerButton::LeftStick, KeyAction::Run},
        {ControllerButton::Start, KeyAction::Start},
        {ControllerButton::Back, KeyAction::Back},
        {ControllerButton::Guide, KeyAction::None},
        {ControllerButton::RightStick, KeyAction::None},
        {ControllerButton::DPadUp, KeyAction::None},
        {ControllerButton::DPadLeft, KeyAction::None},
        {ControllerButton::None, KeyAction::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::ActionForButton(c.button), c.action) << engine::ControllerButtonName(c.button);
    // Every action the keys have, but full screen, is on the controller too.
    for (KeyAction action :
         {KeyAction::Attack, KeyAction::Run, KeyAction::Yell, KeyAction::Skill1, KeyAction::Skill2,
          KeyAction::Eat, KeyAction::Drink, KeyAction::Recruit, KeyAction::Back}) {
        // Both triggers are tried first because Drink is on no button in the table above; a search
        // of the buttons alone would report it as missing.
        bool found = app::ActionForTrigger(ControllerAxis::LeftTrigger) == action ||
                     app::ActionForTrigger(ControllerAxis::RightTrigger) == action;
        // Count serves as the end of the enumeration, so a button added before it joins the search
        // without a change here.
        for (int b = 0; b < static_cast<int>(ControllerButton::Count); ++b)
            found = found || app::ActionForButton(static_cast<ControllerButton>(b)) == action;
        EXPECT_TRUE(found) << static_cast<int>(action);
    }
    // The search accepts an action on either trigger, so these lines fix which one has it. Run is
    // reachable twice, by the right trigger and by pressing the left stick.
    EXPECT_EQ(app::ActionForTrigger(ControllerAxis::RightTrigger), KeyAction::Run);
    EXPECT_EQ(app::ActionForTrigger(ControllerAxis::LeftTrigger), KeyAction::Drink);
    // A stick axis passed to the trigger mapping must give None, or steering would also fire an
    // action.
    EXPECT_EQ(app::ActionForTrigger(ControllerAxis::LeftX), KeyAction::None);
}

// The expected values follow from a default dead zone of 0.2 and a rescale of what lies beyond it:
// (length - 0.2) / 0.8, along the stick's own direction. For (0.19, 0.19) the length is 0.2687,
// which gives 0.0859, or 0.0607 on each axis. For -0.6 it is 0.4 / 0.8 = 0.5, with the sign kept.
TEST(ControllerMapping, StickHasARadialDeadZoneAndStartsFromZeroPastIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        glm::vec2 stick;
        glm::vec2 expected;
    };
    // Each component of a unit vector at 45 degrees, about 0.7071, so (d, -d) has length 1 and
    // must come back unchanged.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {"centred", {0.0f, 0.0f}, {0.0f, 0.0f}},
        {"drift inside", {0.15f, -0.1f}, {0.0f, 0.0f}},
        // Radial, not per axis: 0.19 on both axes is past the zone (length 0.27).
        {"diagonal past the zone", {0.19f, 0.19f}, {0.0607f, 0.0607f}},
        {"on the edge", {0.2f, 0.0f}, {0.0f, 0.0f}},
        {"just past", {0.0f, 0.21f}, {0.0f, 0.0125f}},
        {"halfway", {-0.6f, 0.0f}, {-0.5f, 0.0f}},
        {"full forward", {0.0f, 1.0f}, {0.0f, 1.0f}},
        {"full diagonal keeps its direction", {d, -d}, {d, -d}},
        // A square stick reports (1, 1) at a corner: no further than a straight push.
        {"corner clamped", {1.0f, 1.0f}, {d, d}},
        {"not a number", {nan, 0.5f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const glm::vec2 out = app::JoystickFromStick(c.stick);
        // A NaN result would fail these comparisons, so the "not a number" case also proves that
        // one bad axis zeroes both instead of spreading.
        EXPECT_NEAR(out.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(out.y, c.expected.y, 1e-3f) << c.name;
        // The slack covers float rounding in the square root; without it a full diagonal could
        // miss the limit by a last digit.
        EXPECT_LE(glm::length(out), 1.0f + 1e-5f) << c.name;
    }
    // A dead zone of the whole range, or below zero, neither divides by zero nor grows the stick.
    EXPECT_EQ(app::JoystickFromStick({1.0f, 0.0f}, 1.0f), glm::vec2(0.0f));
    // A negative zone has to count as 0. Used as it stands, -0.5 would turn a push of 0.5 into
    // (0.5 + 0.5) / 1.5 = 0.67, not the 0.5 expected below, and a centred stick would get past the
    // zone with no direction to scale.
    EXPECT_EQ(app::JoystickFromStick({0.0f, 0.0f}, -0.5f), glm::vec2(0.0f));
    EXPECT_NEAR(app::JoystickFromStick({0.5f, 0.0f}, -0.5f).x, 0.5f, 1e-5f);
}

// One input wins whole; the two are never added, so a key and the stick held together cannot go
// past full speed or blend their directions. The last case settles a tie of equal lengths in the
// stick's favour.
TEST(ControllerMapping, KeysAndStickTogetherGiveTheLonger) {
    struct Case {
        const char* name;
        glm::vec2 keys, stick, expected;
    };
    const Case cases[] = {
        {"stick alone", {0, 0}, {0.3f, 0.4f}, {0.3f, 0.4f}},
        {"keys alone", {1, 0}, {0, 0}, {1, 0}},
        {"keys beat a half push", {0, 1}, {0.5f, 0}, {0, 1}},
        {"a full push beats nothing held", {0, 0}, {0, -1}, {0, -1}},
        {"equal: the stick", {1, 0}, {0, 1}, {0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::CombineJoystick(c.keys, c.stick), c.expected) << c.name;
}

// Pressing needs 0.5 while holding needs just 0.3, so a finger resting near one threshold does not
// make the action flicker. The same pull can thus mean either: 0.45 is not held on the way up, yet
// 0.35 is still held on the way down.
TEST(ControllerMapping, TriggerPressesOnceAndReleasesLower) {
    // A pull rising to 0.4 and back, then to full, then easing off to 0.35 and to 0.
    const float pull[] = {0.0f, 0.4f, 0.49f, 0.5f, 0.8f, 0.35f, 0.3f, 0.29f, 0.45f, 0.6f, 0.0f};
    // The edges are the steps to watch: 0.5 already presses, 0.3 still holds and 0.29 lets go.
    const bool held[] = {false, false, false, true, true, true, true, false, false, true, false};
    bool was = false;
    for (std::size_t i = 0; i < std::size(pull); ++i) {
        // The function keeps no state of its own; the caller passes in the last answer, so the
        // steps must run in order.
        was = app::TriggerHeld(pull[i], was);
        EXPECT_EQ(was, held[i]) << "step " << i << " at " << pull[i];
    }
}

// The id given here is what later events must carry to be taken as this controller's.
engine::WindowEvent Added(int pad) {
    engine::WindowEvent e;
    e.type = engine::WindowEventType::ControllerAdded;
    e.controller = pad;
    return e;
}

// Starts from an added event to take over the controller id, then changes the type.
engine::WindowEvent Removed(int pad) {
    engine::WindowEvent e = Added(pad);
    e.type = engine::WindowEventType::ControllerRemoved;
    return e;
}

// An axis event carries one axis, and DesktopInput remembers the last value of each. A test that
// moves to another axis therefore has to send 0 for the old one as well.
engine::WindowEvent Axis(int pad, ControllerAxis axis, float value) {
    engine::WindowEvent e;
    e.type = engine::WindowEventType::ControllerAxisMotion;
    e.controller = pad;
    e.axis = axis;
    e.axisValue = value;
    return e;
}

/// A running game whose input is DesktopInput fed with queued events instead of a window's.
class ControllerPlayTest : public desktop_test::DesktopPlayFixture {
  protected:
    // The order matters: the desktop has to be started before the game manager exists, and the run
    // has to be going before the frame that plugs in controller 7. A failed ASSERT here keeps the
    // test body from running, so tests may dereference the managers without checking them again.
    void SetUp() override {
        DesktopPlayFixture::SetUp();
        engine::Log::SetConsoleEnabled(false);
        StartDesktop();
        ASSERT_NE(game::GameMgr::Instance(), nullptr);
        game::GameMgr::Instance()->GameStart();
        Frame({Added(7)});
        ASSERT_NE(game::MoveMgr::Instance(), nullptr);
    }
    // Asks the manager afresh at each call, so a test sees the state left by the frame just run.
    game::GameState State() const { return game::GameMgr::Instance()->gameState; }
};

TEST_F(ControllerPlayTest, LeftStickDrivesTheJoystickUntilReleasedOrPulledOut) {
    game::MoveMgr& move = *game::MoveMgr::Instance();
    // 0.1 lies inside the 0.2 dead zone, so it must not count as a step.
    Frame({Axis(7, ControllerAxis::LeftY, 0.1f)});
    EXPECT_FALSE(move.IsMoving()) << "a resting stick's drift";

    // The drift on LeftY is cleared first so that the length comes from LeftX alone: (0.6 - 0.2) /
    // 0.8 = 0.5.
    Frame({Axis(7, ControllerAxis::LeftY, 0.0f), Axis(7, ControllerAxis::LeftX, 0.6f)});
    ASSERT_TRUE(move.IsMoving());
    EXPECT_NEAR(move.InputVec().x, 0.5f, 0.02f);
    EXPECT_NEAR(move.InputVec().y, 0.0f, 0.02f);

    // With LeftX left at 0.6 the push would be clamped to a slanted unit vector, and y would come
    // to about 0.86 instead of 1.
    Frame({Axis(7, ControllerAxis::LeftX, 0.0f), Axis(7, ControllerAxis::LeftY, 1.0f)});
    EXPECT_NEAR(move.InputVec().y, 1.0f, 1e-4f);
    Frame({Axis(7, ControllerAxis::LeftY, 0.0f)});
    EXPECT_FALSE(move.IsMoving());

    // The D-pad steers as the arrow keys.
    Frame({Button(7, ControllerButton::DPadUp, true), Button(7, ControllerButton::DPadRight, true)});
    // Two directions held together are scaled to length 1, so each component is 0.7071 and walking
    // diagonally is no faster.
    ASSERT_TRUE(move.IsMoving());
    EXPECT_NEAR(move.InputVec().x, std::sqrt(0.5f), 1e-4f);
    Frame({Button(7, ControllerButton::DPadUp, false), Button(7, ControllerButton::DPadRight, false)});
    EXPECT_FALSE(move.IsMoving());

    // Pulled out mid-push: no axis event ever comes back to 0, so the walk must stop by itself.
    Frame({Axis(7, ControllerAxis::LeftY, -1.0f)});
    ASSERT_TRUE(move.IsMoving());
    Frame({Removed(7)});
    EXPECT_FALSE(move.IsMoving());
    EXPECT_EQ(desktop->ControllerCount(), 0);
    EXPECT_EQ(State(), game::GameState::Pause) << "pulling out a controller in use pauses";
}

// Start and Back both toggle the pause. The trigger is tried once paused and once live, because
// the same pull must be dropped in one state and obeyed in the other.
TEST_F(ControllerPlayTest, StartPausesAndResumesAndButtonsActOnlyWhileLive) {
    Frame({Button(7, ControllerButton::Start, true)});
    EXPECT_EQ(State(), game::GameState::Pause);
    // Release, then Back does the same as Start.
    Frame({Button(7, ControllerButton::Start, false), Button(7, ControllerButton::Back, true)});
    // Events of one frame are taken in order, so the release and the other button's press can
    // share a frame.
    EXPECT_EQ(State(), game::GameState::Live);

    game::CharacterMgr& character = *game::CharacterMgr::Instance();
    ASSERT_FALSE(character.IsRunning());
    Frame({Button(7, ControllerButton::Back, true)});
    ASSERT_EQ(State(), game::GameState::Pause);
    Frame({Axis(7, ControllerAxis::RightTrigger, 1.0f)});
    EXPECT_FALSE(character.IsRunning()) << "paused: the trigger does nothing";
    // The trigger is let go before the game resumes, so that the pull below is a fresh press
    // crossing 0.5 and not one carried over from the pause.
    Frame({Axis(7, ControllerAxis::RightTrigger, 0.0f), Button(7, ControllerButton::Start, true)});
    ASSERT_EQ(State(), game::GameState::Live);
    Frame({Axis(7, ControllerAxis::RightTrigger, 0.7f)});
    EXPECT_TRUE(character.IsRunning()) << "the right trigger runs";
}

TEST_F(ControllerPlayTest, NeitherEnterNorStartBringsADeadPlayerBackAndWhileAliveEnterDoesNothing) {
    // The game-over screens take a dead player on; the keys do not restart the run behind them.
    struct Case {
        const char* name;
        engine::WindowEvent press;
        engine::WindowEvent release;
    };
    const std::vector<Case> cases = {
        {"Escape", KeyEvent(engine::Key::Escape, true), KeyEvent(engine::Key::Escape, false)},
        {"Enter", KeyEvent(engine::Key::Enter, true), KeyEvent(engine::Key::Enter, false)},
        {"Start", Button(7, ControllerButton::Start, true), Button(7, ControllerButton::Start, false)},
    };
    // A non-zero count works as a marker: it would show if a key had started a new run and cleared
    // the statistics.
    game::GameData::Instance().killCount = 3;
    game::CharacterMgr::Instance()->Dead();
    ASSERT_EQ(State(), game::GameState::End);
    // The cases share one dead player; each must leave the state at End for the next one to mean
    // anything.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame({c.press, c.release});
        EXPECT_EQ(State(), game::GameState::End);
        EXPECT_EQ(game::GameData::Instance().killCount, 3) << "the run's statistics stay for its summary";
    }
    // Restarting through the manager brings the player back, which the second half needs: Enter
    // must not pause a live run either.
    game::GameMgr::Instance()->Restart();
    ASSERT_EQ(State(), game::GameState::Live);
    Frame({KeyEvent(engine::Key::Enter, true), KeyEvent(engine::Key::Enter, false)});
    EXPECT_EQ(State(), game::GameState::Live);
}

// Pausing on removal depends on the controller having been used. A value of 0.05 stays in the dead
// zone and does not count as use, and controller 7 is still connected, hence the count of 1.
TEST_F(ControllerPlayTest, AnUntouchedControllerPulledOutDoesNotPause) {
    Frame({Added(8), Axis(8, ControllerAxis::LeftX, 0.05f)});
    Frame({Removed(8)});
    EXPECT_EQ(State(), game::GameState::Live);
    EXPECT_EQ(desktop->ControllerCount(), 1);
}

TEST_F(ControllerPlayTest, FocusLossForgetsTheHeldStick) {
    game::MoveMgr& move = *game::MoveMgr::Instance();
    Frame({Axis(7, ControllerAxis::LeftY, 1.0f)});
    ASSERT_TRUE(move.IsMoving());
    engine::WindowEvent lost, gained;
    lost.type = engine::WindowEventType::FocusLost;
    gained.type = engine::WindowEventType::FocusGained;
    // No axis event follows the loss of focus, so the remembered 1.0 would keep the player walking
    // unless DesktopInput drops it.
    Frame({lost});
    // The stick was let go while the window was away; its events went elsewhere.
    Frame({gained});
    // Checked first because a paused game could also explain a player who stands still.
    EXPECT_EQ(State(), game::GameState::Live);
    EXPECT_FALSE(move.IsMoving());
}

TEST_F(ControllerPlayTest, RightStickSwingsTheCameraAsADrag) {
    game::CameraFollow* camera = game::CameraFollow::Instance();
    ASSERT_NE(camera, nullptr);
    // The starting height is the reference for the vertical push; the sideways push before it is
    // judged by DragX alone.
    const float height = camera->CurDistance().y;
    Frame({Axis(7, ControllerAxis::RightX, 1.0f)});
    // Sideways turns the way the joystick's right does.
    EXPECT_GT(camera->DragX(), 0.0f);
    Frame({Axis(7, ControllerAxis::RightX, 0.0f), Axis(7, ControllerAxis::RightY, -1.0f)});
    // An exact 0 is expected: once LeftX's counterpart on the right stick is back at rest, no
    // remainder of the drag may be left to turn the camera.
    EXPECT_EQ(camera->DragX(), 0.0f);
    // Down raises the camera, as dragging down does.
    EXPECT_GT(camera->CurDistance().y, height);
    Frame({Axis(7, ControllerAxis::RightY, 0.0f)});
    // Taken after the frame that centres the stick. The empty frame that follows must not move the
    // height at all, which shows that the drag ended with the stick and does not coast.
    const float settled = camera->CurDistance().y;
    Frame({});
    EXPECT_EQ(camera->CurDistance().y, settled);
}

}  // namespace
