/*
 * Checks how coroutines are started, resumed, stopped and cleaned up by the runner. Start runs a
 * routine up to its first wait, and each Tick then advances the frame and resumes the routines
 * whose wait is over. A routine ends by returning, by throwing, by being stopped through its id or
 * owner, or when the object that owns it is destroyed; the tests check for each that it no longer
 * counts as running. Event lists show when the steps ran, and a guard inside the coroutine shows
 * when its frame was really freed.
 */
#include "engine/time/RoutineRunner.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Routine;
using engine::RoutineId;
using engine::RoutineRunner;
using engine::WaitFrames;
using engine::WaitSeconds;
using engine::WaitUntil;
using Events = std::vector<std::string>;

/// Writes "<label>:<frame>" at each step, waiting `frames` frames between steps.
Routine Steps(const RoutineRunner* runner, Events* events, std::string label, int steps, int frames) {
    for (int i = 0; i < steps; ++i) {
        // With two steps and a wait of two frames this writes "r:0" inside Start, "r:2" in frame
        // 2, and the end entry in frame 4.
        events->push_back(label + ":" + std::to_string(runner->Frame()));
        co_await WaitFrames(frames);
    }
    events->push_back(label + ":end" + std::to_string(runner->Frame()));
}

/// Notes in `flag` when its frame is destroyed.
struct FrameGuard {
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

// The guard is a local, so it lives in the coroutine frame. The loop never ends, which means the
// flag can be set only by destroying the suspended coroutine from outside.
Routine Forever(bool* destroyed, int* resumes) {
    FrameGuard guard{destroyed};
    for (;;) {
        co_await WaitFrames(1);
        ++*resumes;
    }
}

class RoutineRunnerTest : public ::testing::Test {
  protected:
    RoutineRunner runner;
    Events events;
    int owner = 0;
};

TEST_F(RoutineRunnerTest, StartRunsUpToTheFirstWaitAndWaitFramesCountsFrames) {
    struct Case {
        int frames;
        Events expected;
    };
    const std::vector<Case> cases = {
        {1, {"r:0", "r:1", "r:end2"}},
        {2, {"r:0", "r:2", "r:end4"}},
        {0, {"r:0", "r:1", "r:end2"}},  // less than one frame still waits a frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        RoutineRunner local;
        Events got;
        const RoutineId id = local.Start(&owner, Steps(&local, &got, "r", 2, c.frames));
        EXPECT_EQ(got, (Events{"r:0"})) << "the first step runs inside Start";
        EXPECT_TRUE(local.IsRunning(id));
        // Six ticks are more than the longest row needs, which is four, so a step too many would
        // also be seen.
        for (int i = 0; i < 6; ++i)
            local.Tick(0.02f);
        EXPECT_EQ(got, c.expected);
        EXPECT_FALSE(local.IsRunning(id));
        EXPECT_EQ(local.Count(), 0u);
    }
}

TEST_F(RoutineRunnerTest, WaitSecondsResumesInTheFirstFrameAtOrPastTheTime) {
    struct Case {
        const char* name;
        float seconds;
        float dt;
        int frame;
    };
    // A wait ends in the first frame whose summed time reaches it: 0.3 is not met by 0.25 but is
    // by 0.5, so frame 2. In the 30 fps row float rounding must not add a frame.
    const std::vector<Case> cases = {
        {"half a second in quarters", 0.5f, 0.25f, 2},
        {"one second at 30 fps", 1.0f, 1.0f / 30.0f, 30},
        {"zero waits for the next frame", 0.0f, 0.25f, 1},
        {"between frames rounds up", 0.3f, 0.25f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineRunner local;
        std::int64_t resumedAt = -1;
        // The lambda captures nothing and takes pointers as parameters: parameters are copied into
        // the coroutine frame, while captures stay in the lambda object, which must then outlive
        // each resumption.
        auto body = [](RoutineRunner* r, float s, std::int64_t* at) -> Routine {
            co_await WaitSeconds(s);
            *at = r->Frame();
        };
        local.Start(&owner, body(&local, c.seconds, &resumedAt));
        for (int i = 0; i < 100 && resumedAt < 0; ++i)
            local.Tick(c.dt);
        EXPECT_EQ(resumedAt, c.frame);
    }
}

TEST_F(RoutineRunnerTest, WaitUntilIsCheckedFromTheNextFrameOn) {
    bool open = true;
    int checks = 0;
    // Passes its state as parameters for the same reason; the inner conditions capture copies of
    // those pointers.
    auto body = [](Events* out, bool* gate, int* count) -> Routine {
        co_await WaitUntil([gate, count] {
            ++*count;
            return *gate;
        });
        out->push_back("through");
        *gate = false;
        co_await WaitUntil([gate, count] {
            ++*count;
            return *gate;
        });
        out->push_back("again");
    };
    runner.Start(&owner, body(&events, &open, &checks));
    EXPECT_EQ(checks, 0) << "an open gate is not taken in the frame the wait began";
    runner.Tick(0.02f);
    EXPECT_EQ(events, (Events{"through"}));
    // The routine closed the gate itself when it came through, so this tick and the next check the
    // second wait and find it shut.
    runner.Tick(0.02f);
    runner.Tick(0.02f);
    EXPECT_EQ(events, (Events{"through"}));
    open = true;
    runner.Tick(0.02f);
    EXPECT_EQ(events, (Events{"through", "again"}));
    // One check let the first wait through, two found the gate shut and one found it open again.
    // The frame in which the second wait began adds none.
    EXPECT_EQ(checks, 4);
}

TEST_F(RoutineRunnerTest, StopByIdOrOwnerDestroysTheRoutine) {
    bool aDestroyed = false;
    bool bDestroyed = false;
    bool cDestroyed = false;
    int aResumes = 0;
    int bResumes = 0;
    int cResumes = 0;
    int other = 0;
    const RoutineId a = runner.Start(&owner, Forever(&aDestroyed, &aResumes));
    runner.Start(&owner, Forever(&bDestroyed, &bResumes));
    const RoutineId c = runner.Start(&other, Forever(&cDestroyed, &cResumes));
    runner.Tick(0.02f);

    // The coroutine is destroyed inside Stop, without waiting for a tick, as the flag checked next
    // shows.
    runner.Stop(a);
    EXPECT_TRUE(aDestroyed);
    EXPECT_FALSE(runner.IsRunning(a));
    runner.Tick(0.02f);
    // Routine a stays at the one resume from before it was stopped, while b has had both ticks.
    EXPECT_EQ(aResumes, 1);
    EXPECT_EQ(bResumes, 2);

    // Passing an owner's address stops what is left under that owner; c belongs to another owner
    // and stays.
    runner.Stop(&owner);
    EXPECT_TRUE(bDestroyed);
    EXPECT_FALSE(cDestroyed);
    EXPECT_TRUE(runner.IsRunning(c));
    runner.StopAll();
    EXPECT_TRUE(cDestroyed);
    EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(RoutineRunnerTest, ARoutineCanRestartItselfFromInside) {
    // The shake pattern: a new shake stops the running routine and starts it anew.
    RoutineId current;
    // A std::function declared beforehand lets the lambda call itself by name. The lambda captures
    // by reference, so shake and current must live as long as the routines do.
    std::function<Routine(int)> shake;
    shake = [&](int generation) -> Routine {
        events.push_back("shake" + std::to_string(generation));
        co_await WaitFrames(1);
        if (generation == 0) {
            // The routine being stopped is the one executing this line, so its frame cannot be
            // freed yet. It is dropped at its next wait, which is why "done0" never appears.
            runner.Stop(current);
            // The new routine runs up to its first wait inside Start, so "shake1" is recorded
            // before "after stop".
            current = runner.Start(&owner, shake(1));
            events.push_back("after stop");  // runs on until this routine's next wait
        }
        co_await WaitFrames(1);
        events.push_back("done" + std::to_string(generation));
    };
    current = runner.Start(&owner, shake(0));
    for (int i = 0; i < 4; ++i)
        runner.Tick(0.02f);
    EXPECT_EQ(events, (Events{"shake0", "shake1", "after stop", "done1"}));
    EXPECT_EQ(runner.Count(), 0u);
}

class Holder : public engine::Component {};

TEST_F(RoutineRunnerTest, ARoutineOfADestroyedObjectIsDropped) {
    engine::SceneManager scenes;
    engine::GameObject* object = scenes.ActiveScene().CreateGameObject("Camera");
    const Holder* holder = object->AddComponent<Holder>();
    bool destroyed = false;
    int resumes = 0;
    const RoutineId id = runner.Start(holder, Forever(&destroyed, &resumes));
    runner.Tick(0.02f);
    EXPECT_EQ(resumes, 1);

    scenes.ActiveScene().Destroy(object);
    scenes.FlushDestroyed();
    // The id stops counting as running once the owner is gone, before any tick. The coroutine
    // frame is checked after the next tick, which must clear it away without resuming it.
    EXPECT_FALSE(runner.IsRunning(id));
    runner.Tick(0.02f);
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(RoutineRunnerTest, ARoutineThatEndsAtOnceOrThrowsLeavesNothingBehind) {
    auto instant = []() -> Routine { co_return; };
    EXPECT_FALSE(runner.Start(&owner, instant())) << "ended inside Start: no id";

    engine::LogCapture log;
    auto failing = []() -> Routine {
        co_await WaitFrames(1);
        throw std::runtime_error("broken step");
    };
    const RoutineId id = runner.Start(&owner, failing());
    EXPECT_TRUE(runner.IsRunning(id));
    // The exception is thrown while the runner resumes the routine. It must not leave Tick, and
    // ends up as a log entry with its message.
    runner.Tick(0.02f);
    EXPECT_FALSE(runner.IsRunning(id));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TIME: a routine failed and was dropped: broken step"));
    EXPECT_EQ(runner.Count(), 0u);
}

}  // namespace
