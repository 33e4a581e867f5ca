/*
 * Runs the frame loop on clocks under the test's control and checks its time keeping, fixed steps,
 * pacing and order of phases. With the manual clock a frame's delta is how far the clock moved
 * since the previous frame; with the virtual one it is a constant thirtieth of a second. The delta
 * is capped at 0.25 s, multiplied by the time scale, and joins a remainder from which whole steps
 * of 0.02 s are taken. Hooks let a test look inside a frame: they count steps, move the clock to
 * stand for work, or record a phase. The first frame has no predecessor to measure from, so
 * several tests spend one before they begin.
 */
#include "engine/time/FrameLoop.h"

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::FrameLoop;
using Events = std::vector<std::string>;

/// A real-time clock that the test moves by hand; it records what the loop asked to wait for.
class ManualClock : public engine::Clock {
  public:
    double Now() const override { return now; }
    // Records the deadline without moving the time, so pacing never adds to the delta of the next
    // frame; a test moves the time itself.
    void WaitUntil(double until) override { waits.push_back(until); }
    bool IsVirtual() const override { return false; }

    // Starts away from zero, so a loop that took the clock's reading for elapsed time would show
    // up at once.
    double now = 100.0;
    std::vector<double> waits;
};

class FrameLoopTest : public ::testing::Test {
  protected:
    FrameLoopTest() {
        // 50 fps makes the first frame (which counts as one frame time) exactly one fixed step.
        loop.SetTargetFrameRate(50);
        // The hook captures the fixture and writes to its members, so steps covers the current
        // frame after the reset in FrameAfter, while fixedDeltas keeps growing.
        loop.Hooks().fixedStep = [this](float dt) {
            ++steps;
            fixedDeltas.push_back(dt);
        };
    }

    /// Lets `seconds` pass on the clock, then runs a frame; returns its fixed steps.
    int FrameAfter(double seconds) {
        clock.now += seconds;
        steps = 0;
        loop.RunFrame();
        return steps;
    }

    // The clock is declared before the loop because members are built in that order and the loop
    // is constructed from it.
    ManualClock clock;
    FrameLoop loop{clock};
    int steps = 0;
    std::vector<float> fixedDeltas;
};

TEST_F(FrameLoopTest, FixedStepsPerFrameFollowTheFrameDeltaUpToTheCap) {
    struct Case {
        const char* name;
        std::vector<double> deltas;
        std::vector<int> steps;
    };
    const double f30 = 1.0 / 30.0;
    // The remainder explains the rows. At 30 fps, 0.0333 gives one step and leaves 0.0133; 0.0467
    // gives two and leaves 0.0067; 0.04 gives two and leaves nothing, so the pattern repeats. A
    // stall of 0.25 s holds twelve steps and leaves 0.01, which makes the next 0.25 s worth
    // thirteen.
    const std::vector<Case> cases = {
        {"50 fps: one step a frame", {0.02, 0.02, 0.02}, {1, 1, 1}},
        {"30 fps: one, two, two", {f30, f30, f30, f30, f30, f30}, {1, 2, 2, 1, 2, 2}},
        {"100 fps: every other frame", {0.01, 0.01, 0.01, 0.01}, {0, 1, 0, 1}},
        {"exact multiples", {0.04, 0.06}, {2, 3}},
        {"no time passes", {0.0, 0.0}, {0, 0}},
        {"a stall counts as 0.25 s", {3.0, 0.02}, {12, 1}},
        {"the remainder carries over", {0.25, 0.25}, {12, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock caseClock;
        FrameLoop caseLoop(caseClock);
        caseLoop.SetTargetFrameRate(50);
        int count = 0;
        caseLoop.Hooks().fixedStep = [&](float dt) {
            ++count;
            EXPECT_EQ(dt, 0.02f);
        };
        // Uses up the first frame: at 50 fps it is worth exactly one step and leaves no remainder
        // to disturb the rows.
        caseLoop.RunFrame();
        ASSERT_EQ(count, 1) << "the first frame counts as one frame time";
        std::vector<int> got;
        for (double d : c.deltas) {
            caseClock.now += d;
            count = 0;
            caseLoop.RunFrame();
            got.push_back(count);
            EXPECT_EQ(caseLoop.FixedStepsThisFrame(), count);
        }
        EXPECT_EQ(got, c.steps);
    }
}

TEST_F(FrameLoopTest, AStallIsCappedInTheDeltaButNotInTheUnscaledDelta) {
    FrameAfter(0.0);
    EXPECT_EQ(FrameAfter(2.0), 12);
    EXPECT_FLOAT_EQ(loop.DeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(loop.UnscaledDeltaTime(), 2.0f);
    // The 0.02 is the first frame, which counts in both totals; just the second frame differs,
    // 0.25 against 2.0.
    EXPECT_NEAR(loop.Time(), 0.02 + 0.25, 1e-6);
    EXPECT_NEAR(loop.UnscaledTime(), 0.02 + 2.0, 1e-6);
}

TEST_F(FrameLoopTest, TimeScaleSlowsTheFrameAndTheStepsButNotTheUnscaledDelta) {
    FrameAfter(0.0);
    loop.SetTimeScale(0.5f);
    // 0.04 s at half speed is 0.02 s of game time, which is one step.
    EXPECT_EQ(FrameAfter(0.04), 1);
    EXPECT_FLOAT_EQ(loop.DeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(loop.UnscaledDeltaTime(), 0.04f);

    // Scale 0 freezes game time and the delayed calls that run on it.
    bool ran = false;
    // With no delay the call is due at the current game time, so it can run although that time
    // stops moving on the next line.
    loop.Delayed().Invoke(this, "Late", 0.0f, [&] { ran = true; });
    loop.SetTimeScale(0.0f);
    const double frozen = loop.Time();
    EXPECT_EQ(FrameAfter(0.5), 0);
    EXPECT_EQ(loop.DeltaTime(), 0.0f);
    EXPECT_EQ(loop.Time(), frozen);
    EXPECT_TRUE(ran) << "a call already due still runs";
    EXPECT_EQ(loop.FixedDeltaTime(), 0.02f) << "the step length never scales";
}

TEST_F(FrameLoopTest, PacingWaitsOutTheRestOfTheFrameAtTheTargetRate) {
    struct Case {
        const char* name;
        int target;
        double work;
        bool waits;
    };
    // A frame at 30 fps has about 0.033 s. Work of 0.01 leaves a rest to wait for, work of 0.05
    // has overrun it, and a target of 0 sets no frame length at all.
    const std::vector<Case> cases = {
        {"a quick frame waits for its end", 30, 0.01, true},
        {"a slow frame does not wait", 30, 0.05, false},
        {"no target never waits", 0, 0.01, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock caseClock;
        FrameLoop caseLoop(caseClock);
        caseLoop.SetTargetFrameRate(c.target);
        // Moving the clock inside the frame stands for the time the work takes.
        caseLoop.Hooks().frame = [&](float) { caseClock.now += c.work; };
        const double start = caseClock.now;
        caseLoop.RunFrame();
        if (c.waits) {
            ASSERT_EQ(caseClock.waits.size(), 1u);
            // The deadline counts from the start of the frame, not from the end of the work. The
            // division is done in float like the frame time itself; 1.0 / 30.0 in double would
            // differ by more than EXPECT_DOUBLE_EQ allows.
            EXPECT_DOUBLE_EQ(caseClock.waits[0], start + 1.0f / 30.0f);
        } else {
            EXPECT_TRUE(caseClock.waits.empty());
        }
    }
}

TEST(FrameLoopVirtualTest, EveryVirtualFrameLastsExactlyOneThirtiethOfASecond) {
    engine::VirtualClock clock;
    FrameLoop loop(clock);
    std::vector<float> deltas;
    int stepCount = 0;
    loop.Hooks().fixedStep = [&](float) { ++stepCount; };
    loop.Hooks().frame = [&](float dt) {
        deltas.push_back(dt);
        // Work that "takes long" moves a virtual clock, never the frame length.
        if (loop.FrameCount() == 10) clock.Advance(5.0);
    };
    loop.RunFrames(90);
    ASSERT_EQ(deltas.size(), 90u);
    for (float dt : deltas)
        ASSERT_EQ(dt, 1.0f / 30.0f);
    EXPECT_EQ(loop.FrameCount(), 90);
    EXPECT_NEAR(loop.Time(), 3.0, 1e-5);
    // Five steps for every three frames, as in the 30 fps pattern, make 150 over 90 frames. A step
    // lost to rounding would show here.
    EXPECT_EQ(stepCount, 150) << "3 s of 0.02 s steps";
    EXPECT_TRUE(loop.IsVirtual());
}

TEST(FrameLoopVirtualTest, VirtualRunsRepeatBitForBit) {
    // Clock, loop and trace are created anew in each run, so nothing carries over and the two
    // traces can be compared for exact equality.
    auto run = [] {
        engine::VirtualClock clock;
        FrameLoop loop(clock);
        std::vector<double> trace;
        // Steps are written as negative times and frames as positive ones, so a change in how they
        // interleave also changes the trace.
        loop.Hooks().fixedStep = [&](float) { trace.push_back(-loop.Time()); };
        loop.Hooks().frame = [&](float dt) {
            trace.push_back(loop.Time() + dt);
            if (loop.FrameCount() % 7 == 0)
                loop.Delayed().Invoke(&loop, "Mark", 0.3f, [&] { trace.push_back(loop.Time() * 1000.0); });
        };
        loop.RunFrames(200);
        trace.push_back(clock.Now());
        return trace;
    };
    const std::vector<double> first = run();
    EXPECT_EQ(first, run());
    // Two empty traces would be equal too. The 200 frames give one entry each, and their 6.67 s
    // hold about 333 steps.
    EXPECT_GT(first.size(), 400u);
}

class Marker : public engine::Component {
  public:
    explicit Marker(Events* events) : events(events) {}

  protected:
    void Start() override { events->push_back("start"); }
    void OnDestroy() override { events->push_back("destroy"); }

  private:
    Events* events;
};

// Never finishes by itself. It writes after the wait, so starting it leaves no entry, and the
// first "routine" comes from the frame that resumes it.
engine::Routine EveryFrame(Events* events) {
    for (;;) {
        co_await engine::WaitFrames(1);
        events->push_back("routine");
    }
}

TEST(FrameLoopOrderTest, PhasesRunInTheFixedOrder) {
    engine::VirtualClock clock;
    engine::SceneManager scenes;
    engine::TweenManager tweens;
    FrameLoop loop(clock, &scenes);
    loop.AttachTweens(&tweens);
    Events events;

    engine::GameObject* object = scenes.ActiveScene().CreateGameObject("Doomed");
    object->AddComponent<Marker>(&events);
    float value = 0.0f;
    tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 10.0f).OnUpdate([&] {
        events.push_back("tween");
    });
    loop.Routines().Start(&loop, EveryFrame(&events));

    std::int64_t frameSeen = 0;
    auto& hooks = loop.Hooks();
    hooks.hostMessages = [&] { events.push_back("host"); };
    hooks.input = [&] { events.push_back("input"); };
    hooks.fixedStep = [&](float) { events.push_back("fixed"); };
    hooks.frame = [&](float) {
        events.push_back("frame");
        frameSeen = loop.FrameCount();
        // The delayed phase comes after the frame hook, so a call without delay made here still
        // runs in the same frame.
        loop.Delayed().Invoke(&loop, "Call", 0.0f, [&] { events.push_back("delayed"); });
        // The object lives on through the phases that follow; "destroy" is recorded after the
        // tweens and before rendering.
        scenes.ActiveScene().Destroy(object);
    };
    hooks.afterFrame = [&](float) { events.push_back("after"); };
    hooks.render = [&] { events.push_back("render"); };

    loop.RunFrame();
    // The order is a contract for game code: Starts come before the frame hook, for example, and
    // rendering no longer sees objects destroyed in this frame.
    EXPECT_EQ(events, (Events{"start", "host", "input", "fixed", "frame", "after", "delayed", "routine",
                              "tween", "destroy", "render"}));
    EXPECT_EQ(frameSeen, 1) << "the first frame is frame 1";
}

}  // namespace
