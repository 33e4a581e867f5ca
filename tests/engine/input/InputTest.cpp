/*
 * Injects raw events into an Input and checks what can be read back: touches, keys, the wheel, the
 * mouse, claims and the screen size. BeginFrame is the clock. Movement, wheel turns and the
 * pressed and released flags belong to the frame in which they were injected, so the tests inject
 * after it and read before the next one. The later tests register small controls that write their
 * names to a shared list, which shows who ran in a dispatch and in what order. The last one covers
 * key names.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/platform/Key.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Input;
using engine::Key;
using engine::Touch;
using engine::TouchPhase;

/// The phases of every touch this frame, "id:Phase" in list order.
std::string Phases(const Input& input) {
    // No touches give an empty string, which the tests use to show that a touch has left the list.
    std::string out;
    for (std::size_t i = 0; i < input.TouchCount(); ++i) {
        const Touch& t = input.GetTouch(i);
        if (!out.empty()) out += ' ';
        out += std::to_string(t.id) + ":" + engine::TouchPhaseName(t.phase);
    }
    return out;
}

TEST(InputTest, ATouchGoesThroughItsPhasesOneFrameAtATime) {
    Input input;
    struct Step {
        std::function<void(Input&)> inject;
        const char* phases;
        glm::vec2 position;
        glm::vec2 delta;
    };
    const Step steps[] = {
        {[](Input& in) {
             in.InjectTouch(3, TouchPhase::Began, {10, 10});
         },
         "3:Began",
         {10, 10},
         {0, 0}},
        {[](Input& in) {
             in.InjectTouch(3, TouchPhase::Moved, {14, 10});
             // Moves within one frame add up. The delta runs from where the touch was at the end
             // of the last frame, (16, 13) - (10, 10) = (6, 3), not from the move before.
             in.InjectTouch(3, TouchPhase::Moved, {16, 13});
         },
         "3:Moved",
         {16, 13},
         {6, 3}},
        {[](Input&) {}, "3:Stationary", {16, 13}, {0, 0}},
        {[](Input& in) {
             // A move to the same place is no movement, so the touch still counts as resting.
             in.InjectTouch(3, TouchPhase::Moved, {16, 13});
         },
         "3:Stationary",
         {16, 13},
         {0, 0}},
        {[](Input& in) {
             // The end may bring a last movement: the phase is Ended, but the delta still holds
             // the 2 pixels.
             in.InjectTouch(3, TouchPhase::Ended, {18, 13});
         },
         "3:Ended",
         {18, 13},
         {2, 0}},
        {[](Input&) {}, "", {}, {}},
    };
    int frame = 0;
    for (const Step& step : steps) {
        input.BeginFrame();
        step.inject(input);
        EXPECT_EQ(Phases(input), step.phases) << "frame " << frame;
        // The last step has no touch left, so its position and delta are never compared.
        if (input.TouchCount() == 1) {
            EXPECT_EQ(input.GetTouch(0).position, step.position) << "frame " << frame;
            EXPECT_EQ(input.GetTouch(0).deltaPosition, step.delta) << "frame " << frame;
            EXPECT_EQ(input.GetTouch(0).startPosition, glm::vec2(10, 10));
        }
        ++frame;
    }
}

TEST(InputTest, ATapWithinOneFrameIsSeenBeganThenEnded) {
    Input input;
    input.BeginFrame();
    input.InjectTouch(1, TouchPhase::Began, {5, 5});
    input.InjectTouch(1, TouchPhase::Moved, {7, 5});
    input.InjectTouch(1, TouchPhase::Ended, {7, 5});
    // A touch that began this frame keeps that phase whatever follows, or code that polls once a
    // frame would miss the start. The end waits for the next frame, and the touch leaves the list
    // one frame later.
    EXPECT_EQ(Phases(input), "1:Began");
    input.BeginFrame();
    EXPECT_EQ(Phases(input), "1:Ended");
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(7, 5));
    input.BeginFrame();
    EXPECT_EQ(Phases(input), "");
}

TEST(InputTest, TouchesAreListedInTheOrderTheyBegan) {
    Input input;
    input.BeginFrame();
    input.InjectTouch(7, TouchPhase::Began, {1, 1});
    input.BeginFrame();
    input.InjectTouch(2, TouchPhase::Began, {2, 2});
    input.InjectTouch(9, TouchPhase::Moved, {3, 3});  // a lost start: the touch starts here
    EXPECT_EQ(Phases(input), "7:Stationary 2:Began 9:Began");
    // This touch is older than the current frame, so its cancellation takes effect at once and the
    // next BeginFrame removes it. The rest keep their order, which follows the start of each touch
    // and not its id.
    input.InjectTouch(7, TouchPhase::Cancelled, {1, 1});
    input.InjectTouch(4, TouchPhase::Ended, {0, 0});  // unknown: nothing
    input.BeginFrame();
    EXPECT_EQ(Phases(input), "2:Stationary 9:Stationary");
    EXPECT_EQ(input.FindTouch(7), nullptr);
    ASSERT_NE(input.FindTouch(9), nullptr);
    EXPECT_EQ(input.FindTouch(9)->position, glm::vec2(3, 3));
}

TEST(InputTest, TheMouseIsTouchZeroWhileItsButtonIsDown) {
    Input input;
    input.BeginFrame();
    // Without the button, a move updates the mouse position but makes no touch.
    input.InjectMouseMove({50, 60});
    EXPECT_EQ(input.TouchCount(), 0u);
    EXPECT_EQ(input.MousePosition(), glm::vec2(50, 60));
    input.InjectMouseButton(true, {50, 60});
    EXPECT_EQ(Phases(input), "0:Began");
    EXPECT_TRUE(input.IsMouseButtonHeld());
    input.BeginFrame();
    input.InjectMouseMove({55, 60});
    EXPECT_EQ(Phases(input), "0:Moved");
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(5, 0));
    input.BeginFrame();
    input.InjectMouseButton(false, {55, 61});
    EXPECT_EQ(Phases(input), "0:Ended");
    input.BeginFrame();
    input.InjectMouseMove({80, 80});
    EXPECT_EQ(input.TouchCount(), 0u);
}

// Only a change of state sets a flag, so a repeated press gives no second "down". A press and
// release within one frame show as down and up together while held is already false; unlike a
// quick tap, they are not spread over two frames.
TEST(InputTest, KeyFlagsLastOneFrameAndHeldLastsUntilRelease) {
    Input input;
    struct Step {
        std::vector<std::pair<Key, bool>> events;
        bool down, held, up;
    };
    const Step steps[] = {
        {{{Key::W, true}}, true, true, false},
        {{{Key::W, true}}, false, true, false},  // a repeat of a held key
        {{}, false, true, false},
        {{{Key::W, false}}, false, false, true},
        {{}, false, false, false},
        {{{Key::W, true}, {Key::W, false}}, true, false, true},  // pressed and let go within a frame
        {{}, false, false, false},
    };
    int frame = 0;
    for (const Step& step : steps) {
        input.BeginFrame();
        for (auto [key, down] : step.events)
            input.InjectKey(key, down);
        EXPECT_EQ(input.GetKeyDown(Key::W), step.down) << "frame " << frame;
        EXPECT_EQ(input.GetKey(Key::W), step.held) << "frame " << frame;
        EXPECT_EQ(input.GetKeyUp(Key::W), step.up) << "frame " << frame;
        EXPECT_FALSE(input.GetKey(Key::S));
        ++frame;
    }
}

TEST(InputTest, TheWheelCountsNotchesOfOneFrame) {
    Input input;
    input.BeginFrame();
    input.InjectWheel(1.0f);
    input.InjectWheel(2.0f);
    EXPECT_FLOAT_EQ(input.WheelDelta(), 3.0f);
    input.BeginFrame();
    EXPECT_FLOAT_EQ(input.WheelDelta(), 0.0f);
}

// The first claim wins and holds across frames. It is bound to the touch and not to the id: when
// id 1 comes back after its touch has ended and gone, it starts unclaimed.
TEST(InputTest, AClaimLastsAsLongAsItsTouch) {
    Input input;
    input.BeginFrame();
    input.InjectTouch(1, TouchPhase::Began, {0, 0});
    EXPECT_TRUE(input.ClaimTouch(1));
    EXPECT_FALSE(input.ClaimTouch(1));  // already taken
    EXPECT_FALSE(input.ClaimTouch(5));  // no such touch
    input.BeginFrame();
    EXPECT_TRUE(input.IsTouchClaimed(1));
    input.InjectTouch(1, TouchPhase::Ended, {0, 0});
    input.BeginFrame();
    input.InjectTouch(1, TouchPhase::Began, {0, 0});
    EXPECT_FALSE(input.IsTouchClaimed(1));
}

TEST(InputTest, ReleaseAllCancelsTouchesAndLetsGoOfKeys) {
    Input input;
    input.BeginFrame();
    input.InjectTouch(1, TouchPhase::Began, {0, 0});
    input.InjectKey(Key::Space, true);
    input.BeginFrame();
    input.InjectTouch(2, TouchPhase::Began, {0, 0});
    // Touch 1 is from an earlier frame and is cancelled at once. Touch 2 began in this frame, so
    // its start stays visible and the cancellation follows in the next one. The key reports its
    // release as if it had been let go.
    input.ReleaseAll();
    EXPECT_EQ(Phases(input), "1:Cancelled 2:Began");
    EXPECT_FALSE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    input.BeginFrame();
    EXPECT_EQ(Phases(input), "2:Cancelled");
}

TEST(InputTest, TheScreenSizeRefusesNonsense) {
    engine::LogCapture log;
    Input input(1280, 720);
    EXPECT_EQ(input.ScreenSize(), glm::vec2(1280, 720));
    // This width differs from the one given to the constructor, so the check after the refusal
    // shows that the last accepted size is kept, not the first one.
    input.SetScreenSize(1081, 600);
    EXPECT_EQ(input.ScreenWidth(), 1081);
    input.SetScreenSize(0, 600);
    EXPECT_EQ(input.ScreenWidth(), 1081);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "INPUT: screen size 0 x 600 refused"));
}

// --- Controls ----------------------------------------------------------------------------------

class Recorder : public engine::InputControl {
  public:
    // The base class registers the control with the input. The list is held by reference, so it
    // must outlive the recorder.
    Recorder(Input& input, int order, std::string name, std::vector<std::string>& log)
        : InputControl(input, order), name(std::move(name)), log(log) {}
    // An optional hook that runs in the middle of a dispatch, after the name has been written
    // down.
    std::function<void()> during;

  protected:
    void ProcessInput(Input&) override {
        log.push_back(name);
        if (during) during();
    }

  private:
    std::string name;
    std::vector<std::string>& log;
};

TEST(InputTest, ControlsRunByOrderThenByRegistration) {
    Input input;
    std::vector<std::string> ran;
    // The lowest order runs last to first in this setup: the gestures register first but run last.
    // The stick and the button share an order, so the stick goes first for having registered
    // earlier.
    Recorder gestures(input, engine::InputControl::kOrderGestures, "gestures", ran);
    Recorder stick(input, engine::InputControl::kOrderWidgets, "stick", ran);
    Recorder ui(input, engine::InputControl::kOrderUi, "ui", ran);
    Recorder button(input, engine::InputControl::kOrderWidgets, "button", ran);
    input.DispatchControls();
    EXPECT_EQ(ran, (std::vector<std::string>{"ui", "stick", "button", "gestures"}));
}

TEST(InputTest, ControlsMayComeAndGoDuringADispatch) {
    Input input;
    std::vector<std::string> ran;
    auto doomed = std::make_unique<Recorder>(input, 100, "doomed", ran);
    std::unique_ptr<Recorder> late;
    Recorder first(input, 0, "first", ran);
    // The first control destroys one that is still due in this dispatch and adds another whose
    // order would also place it later. The destroyed one must not be called, and the new one has
    // to wait for the next dispatch.
    first.during = [&] {
        doomed.reset();
        // The hook runs again in the second dispatch. Without this check it would replace the late
        // control with a fresh one, which would again have to wait, and "late" would never be
        // recorded.
        if (!late) late = std::make_unique<Recorder>(input, 50, "late", ran);
    };
    input.DispatchControls();
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    ran.clear();
    input.DispatchControls();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "late"}));
}

TEST(InputTest, AControlOutlivingItsInputIsLetGo) {
    std::vector<std::string> ran;
    auto input = std::make_unique<Input>();
    Recorder orphan(*input, 0, "orphan", ran);
    EXPECT_EQ(orphan.GetInput(), input.get());
    // The input dies first here. It has to clear the control's pointer, or the control would be
    // left with a dangling one.
    input.reset();
    EXPECT_EQ(orphan.GetInput(), nullptr);
}

// --- Keys --------------------------------------------------------------------------------------

TEST(KeyTest, EveryKeyHasANameThatLeadsBack) {
    // Key values must run without gaps up to kKeyCount, and a key added without a name that leads
    // back to it fails here. Index 0 is left out.
    for (std::size_t i = 1; i < engine::kKeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        const std::string_view name = engine::KeyName(key);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(engine::KeyFromName(name), key) << name;
    }
    struct Case {
        const char* name;
        std::optional<Key> key;
    };
    // Lookup ignores case and takes several names for one key: "7" and "Digit7" both give Digit7,
    // and "Shift" means the left one. An unknown or empty name gives no value, and so does "None".
    const Case cases[] = {
        {"w", Key::W},           {"SPACE", Key::Space},     {"7", Key::Digit7},
        {"Digit7", Key::Digit7}, {"Shift", Key::LeftShift}, {"esc", Key::Escape},
        {"Return", Key::Enter},  {"F12", Key::F12},         {"F13", std::nullopt},
        {"", std::nullopt},      {"None", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::KeyFromName(c.name), c.key) << c.name;
    EXPECT_EQ(engine::KeyName(Key::Up), "Up");
}

}  // namespace
