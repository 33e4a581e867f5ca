/*
 * Checks when delayed calls run, in what order, and how they are dropped. A call is stored under
 * an owner pointer and a name; Advance moves the time, RunDue runs what has become due, and Tick
 * stands for a whole frame of both. Most expectations hang on that split, because a call made
 * between the two, or from within another call, must not use time that was already spent. The
 * callbacks append to an event list, so its content shows both which calls ran and their order.
 */
#include "engine/time/DelayedCalls.h"

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::DelayedCalls;
using Events = std::vector<std::string>;

class DelayedCallsTest : public ::testing::Test {
  protected:
    // The name is captured by value, so the callback does not depend on the argument still
    // existing when it runs.
    DelayedCalls::Callback Record(std::string name) {
        return [this, name] { events.push_back(name); };
    }

    DelayedCalls calls;
    Events events;
    // The owners are plain ints because their addresses alone matter, as keys; the values are
    // never read.
    int ownerA = 0;
    int ownerB = 0;
};

TEST_F(DelayedCallsTest, CallsDueInTheSameFrameRunInScheduleOrder) {
    struct Case {
        const char* name;
        std::vector<float> ticks;
        std::vector<Events> runs;  // what ran in each tick
    };
    // In the first row the time reaches 0.25 and then 0.5: "short" (0.2) is due in the first tick,
    // the two calls of 0.5 in the second, and the third tick finds nothing left.
    const std::vector<Case> cases = {
        {"one by one", {0.25f, 0.25f, 0.25f}, {{"short"}, {"long", "later"}, {}}},
        {"all at once keep schedule order, not due order", {1.0f}, {{"long", "short", "later"}}},
        {"nothing before the delay", {0.1f, 0.0f}, {{}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DelayedCalls local;
        Events ran;
        local.Invoke(&ownerA, "long", 0.5f, [&] { ran.push_back("long"); });
        local.Invoke(&ownerA, "short", 0.2f, [&] { ran.push_back("short"); });
        local.Invoke(&ownerB, "later", 0.5f, [&] { ran.push_back("later"); });
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            ran.clear();
            local.Tick(c.ticks[i]);
            EXPECT_EQ(ran, c.runs[i]) << "tick " << i;
        }
    }
}

TEST_F(DelayedCallsTest, ACallRunsWhenTheSummedFrameTimeReachesItsDelay) {
    struct Case {
        const char* name;
        float delay;
        float dt;
        int tick;  // the tick it runs in
    };
    // Thirty float additions of 1/30 need not sum to exactly 1, yet rounding must not push the
    // call into tick 31. In the last row two ticks give 0.2, just short of 0.2001, so it runs in
    // the third.
    const std::vector<Case> cases = {
        {"one second at 30 fps", 1.0f, 1.0f / 30.0f, 30},
        {"ten tenths make a second", 1.0f, 0.1f, 10},
        {"zero delay runs in the next frame", 0.0f, 0.02f, 1},
        {"a negative delay counts as zero", -3.0f, 0.02f, 1},
        {"just past a frame boundary waits a frame", 0.2001f, 0.1f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DelayedCalls local;
        int ranAt = 0;
        int tick = 0;
        local.Invoke(&ownerA, "Go", c.delay, [&] { ranAt = tick; });
        // The tick number goes up before Tick, so 0 can mean "has not run". The limit of 1000
        // turns a call that never comes into a failure instead of an endless loop.
        while (ranAt == 0 && tick < 1000) {
            ++tick;
            local.Tick(c.dt);
        }
        EXPECT_EQ(ranAt, c.tick);
    }
}

TEST_F(DelayedCallsTest, ACallScheduledDuringAFrameCountsFromTheNextFrame) {
    calls.Advance(0.5f);  // frame 1 begins
    calls.Invoke(&ownerA, "ShowGameEnd", 0.5f, Record("ShowGameEnd"));
    calls.RunDue();
    EXPECT_TRUE(events.empty()) << "frame 1's own time was spent before the call existed";
    calls.Advance(0.5f);
    calls.RunDue();
    EXPECT_EQ(events, (Events{"ShowGameEnd"}));
}

TEST_F(DelayedCallsTest, CancelByNameOrByOwner) {
    calls.Invoke(&ownerA, "x", 1.0f, Record("A.x"));
    calls.Invoke(&ownerA, "y", 1.0f, Record("A.y"));
    calls.Invoke(&ownerB, "x", 1.0f, Record("B.x"));
    calls.Invoke(&ownerB, "z", 1.0f, Record("B.z"));
    EXPECT_TRUE(calls.IsInvoking(&ownerA, "x"));
    EXPECT_FALSE(calls.IsInvoking(&ownerA, "z"));

    calls.CancelInvoke(&ownerA, "x");
    EXPECT_FALSE(calls.IsInvoking(&ownerA, "x"));
    EXPECT_TRUE(calls.IsInvoking(&ownerB, "x")) << "the same name of another owner stays";
    EXPECT_TRUE(calls.IsInvoking(&ownerA));

    calls.CancelInvoke(&ownerB);
    EXPECT_FALSE(calls.IsInvoking(&ownerB));
    // Of the four calls "A.y" is left: one was cancelled by name, and two went with ownerB.
    EXPECT_EQ(calls.PendingCount(), 1u);

    calls.Tick(1.0f);
    EXPECT_EQ(events, (Events{"A.y"}));
    EXPECT_FALSE(calls.IsInvoking(&ownerA)) << "a call that ran is no longer pending";
}

TEST_F(DelayedCallsTest, RescheduleAfterCancelRunsOnceFromTheLastCall) {
    // Two deaths within a second: the end screen shows once, a second after the later one.
    calls.Invoke(&ownerA, "ShowGameEnd", 1.0f, Record("end"));
    calls.Tick(0.5f);
    calls.CancelInvoke(&ownerA, "ShowGameEnd");
    // The time is now 0.5, so the new call is due at 1.5. The tick to 1.0 passes the point where
    // the cancelled call would have run, and must stay silent.
    calls.Invoke(&ownerA, "ShowGameEnd", 1.0f, Record("end"));
    calls.Tick(0.5f);
    EXPECT_TRUE(events.empty());
    calls.Tick(0.5f);
    EXPECT_EQ(events, (Events{"end"}));
}

TEST_F(DelayedCallsTest, ACallScheduledOrCancelledByACallTakesEffectAtOnce) {
    // The callback changes the set of calls while that set is being run, both by adding to it and
    // by removing from it.
    calls.Invoke(&ownerA, "first", 0.0f, [this] {
        events.push_back("first");
        calls.Invoke(&ownerA, "chained", 0.0f, Record("chained"));
        calls.CancelInvoke(&ownerB, "victim");
    });
    // Scheduled after "first" and due in the same tick, so its turn would come right after the
    // callback that cancels it.
    calls.Invoke(&ownerB, "victim", 0.0f, Record("victim"));
    calls.Tick(0.02f);
    EXPECT_EQ(events, (Events{"first"}))
        << "the chained call waits for the next frame; the victim never runs";
    EXPECT_TRUE(calls.IsInvoking(&ownerA, "chained"));
    // A tick without any time is enough, since the chained call has no delay and was just waiting
    // for another frame.
    calls.Tick(0.0f);
    EXPECT_EQ(events, (Events{"first", "chained"}));
}

class Holder : public engine::Component {};

TEST_F(DelayedCallsTest, CallsOfADestroyedObjectNeverRun) {
    engine::SceneManager scenes;
    engine::GameObject* object = scenes.ActiveScene().CreateGameObject("Creature");
    const Holder* holder = object->AddComponent<Holder>();
    // Given a component or an object as owner, the call ends with that object's life without a
    // token being passed.
    calls.Invoke(holder, "ByComponent", 0.5f, Record("component"));
    calls.Invoke(object, "ByObject", 0.5f, Record("object"));
    int brain = 0;  // any owner can be tied to an object's life with its token
    calls.Invoke(&brain, "ByToken", 0.5f, Record("token"), object->AliveToken());
    calls.Invoke(&ownerA, "Unrelated", 0.5f, Record("unrelated"));
    EXPECT_TRUE(calls.IsInvoking(holder, "ByComponent"));

    scenes.ActiveScene().Destroy(object);
    EXPECT_TRUE(calls.IsInvoking(holder)) << "destruction waits for the end of the frame";
    scenes.FlushDestroyed();
    // No tick has run since the flush: the queries and the count already leave out calls whose
    // object is gone.
    EXPECT_FALSE(calls.IsInvoking(holder));
    EXPECT_FALSE(calls.IsInvoking(object));
    EXPECT_FALSE(calls.IsInvoking(&brain));
    EXPECT_EQ(calls.PendingCount(), 1u);

    calls.Tick(1.0f);
    EXPECT_EQ(events, (Events{"unrelated"}));
}

}  // namespace
