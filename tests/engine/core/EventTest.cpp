/*
 * Checks how an event keeps and runs its list of handlers, mostly by letting handlers append to a
 * vector and comparing the recorded order. The first tests change the list between runs; the later
 * ones change it from inside a running handler by unsubscribing, subscribing, clearing, invoking
 * again or throwing. Together they fix the contract of a run: it calls the handlers that were
 * present when it began, in subscription order, minus those removed before their turn, while
 * additions wait for the next run.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Event;
using engine::EventHandle;

// Records which handlers ran, in order; handlers are numbered by the test.
struct Recorder {
    std::vector<int> calls;
    // The returned handler keeps a pointer to this recorder, so the recorder must stay in place
    // for as long as the event may still be invoked.
    auto Push(int id) {
        return [this, id] { calls.push_back(id); };
    }
};

TEST(EventTest, HandlersRunInSubscriptionOrderWithTheArguments) {
    Event<int, const std::string&> event;
    std::vector<std::string> calls;
    for (const char* name : {"a", "b", "c"}) {
        // The name is captured by value because the loop variable changes; by reference the three
        // handlers could not tell themselves apart later.
        event.Subscribe([&calls, name](int n, const std::string& s) {
            calls.push_back(std::string(name) + std::to_string(n) + s);
        });
    }
    event.Invoke(1, "x");
    // The call operator must behave as Invoke does, so the expected list holds one full round from
    // each.
    event(2, "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "c1x", "a2y", "b2y", "c2y"}));
}

TEST(EventTest, HandlesAreNeverReusedAndStayValidWhenOthersLeave) {
    Event<> event;
    Recorder rec;
    const EventHandle h1 = event.Subscribe(rec.Push(1));
    const EventHandle h2 = event.Subscribe(rec.Push(2));
    const EventHandle h3 = event.Subscribe(rec.Push(3));
    EXPECT_NE(h1, h2);
    EXPECT_NE(h2, h3);
    EXPECT_NE(h1, h3);

    EXPECT_TRUE(event.Unsubscribe(h1));
    EXPECT_FALSE(event.Unsubscribe(h1)) << "a handle unsubscribes once";
    // Zero and a number not handed out yet both remove nothing and answer false, which lets a
    // caller use zero for "not subscribed".
    EXPECT_FALSE(event.Unsubscribe(0));
    EXPECT_FALSE(event.Unsubscribe(h3 + 100));

    // Removing h1 must not shift h3 onto another entry.
    const EventHandle h4 = event.Subscribe(rec.Push(4));
    EXPECT_NE(h4, h1);
    EXPECT_TRUE(event.Unsubscribe(h3));
    event.Invoke();
    EXPECT_EQ(rec.calls, (std::vector<int>{2, 4}));
    EXPECT_EQ(event.Count(), 2u);

    event.Clear();
    EXPECT_TRUE(event.Empty());
    EXPECT_FALSE(event.Unsubscribe(h2));
    // Numbering goes on after Clear: if it restarted, a handle kept from before could remove a
    // handler that someone else subscribed since.
    const EventHandle h5 = event.Subscribe(rec.Push(5));
    for (EventHandle old : {h1, h2, h3, h4})
        EXPECT_NE(h5, old);
}

TEST(EventTest, HandlerThatUnsubscribesItselfFinishesItsRunAndIsNotCalledAgain) {
    Event<> event;
    std::vector<std::string> calls;
    // The handler reads this variable by reference, because its own handle is known only once
    // Subscribe has returned.
    EventHandle self = 0;
    event.Subscribe([&] { calls.push_back("first"); });
    // The capture outlives the heap buffer of a short string, so a handler destroyed while it
    // runs shows up as garbage (or as a sanitizer report).
    self = event.Subscribe([&, tag = std::string("self-removing handler with a long name")] {
        EXPECT_TRUE(event.Unsubscribe(self));
        // Reading the captured text after the unsubscribe is the point of the test: the closure
        // must stay alive until its own call returns.
        calls.push_back(tag);
    });
    event.Subscribe([&] { calls.push_back("last"); });

    event.Invoke();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self-removing handler with a long name", "last",
                                               "first", "last"}));
    EXPECT_EQ(event.Count(), 2u);
}

// One removal made in the middle of a run. Handler numbers start at 1 and follow the order of
// subscription.
struct UnsubscribeCase {
    const char* name;
    int remover;                ///< handler (1-3) that unsubscribes during the first run
    int removed;                ///< handler it removes
    std::vector<int> firstRun;  ///< handlers called by the first Invoke
    std::vector<int> secondRun;
};

class EventUnsubscribeDuringInvoke : public ::testing::TestWithParam<UnsubscribeCase> {};

TEST_P(EventUnsubscribeDuringInvoke, RemovedHandlerIsSkippedAndNoOtherIs) {
    const UnsubscribeCase& c = GetParam();
    Event<> event;
    std::vector<int> calls;
    // Slot 0 stays unused so that a handler's number is also its index.
    EventHandle handles[4] = {};
    bool removedOnce = false;
    for (int id = 1; id <= 3; ++id) {
        handles[id] = event.Subscribe([&, id] {
            calls.push_back(id);
            // The remover runs again in the second run; without the flag it would unsubscribe a
            // dead handle there, get false and fail the expectation.
            if (id == c.remover && !removedOnce) {
                removedOnce = true;
                EXPECT_TRUE(event.Unsubscribe(handles[c.removed]));
            }
        });
    }
    event.Invoke();
    EXPECT_EQ(calls, c.firstRun);
    calls.clear();
    event.Invoke();
    EXPECT_EQ(calls, c.secondRun);
}

// In "NextHandler" handler 1 removes 2, so the first run is 1, 3. A walk by index that erased
// entries at once would move 3 into the place of 2 and step over it. The same shift threatens
// "EarlierHandler", where 2 removes 1 and 3 must still be called.
INSTANTIATE_TEST_SUITE_P(Cases, EventUnsubscribeDuringInvoke,
                         ::testing::Values(UnsubscribeCase{"LaterHandler", 1, 3, {1, 2}, {1, 2}},
                                           UnsubscribeCase{"NextHandler", 1, 2, {1, 3}, {1, 3}},
                                           UnsubscribeCase{"EarlierHandler", 2, 1, {1, 2, 3}, {2, 3}},
                                           UnsubscribeCase{"LastRemovesFirst", 3, 1, {1, 2, 3}, {2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EventTest, HandlersSubscribedDuringInvokeWaitForTheNextRun) {
    Event<> event;
    std::vector<int> calls;
    bool added = false;
    event.Subscribe([&] {
        calls.push_back(1);
        if (added) return;
        added = true;
        // Enough new entries to make the list grow while it is being walked.
        for (int i = 0; i < 64; ++i)
            event.Subscribe([&calls, i] { calls.push_back(100 + i); });
    });
    event.Subscribe([&] { calls.push_back(2); });

    event.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // The two original handlers plus the 64 new ones: an addition counts at once, although it has
    // not been called yet.
    EXPECT_EQ(event.Count(), 66u);

    calls.clear();
    event.Invoke();
    ASSERT_EQ(calls.size(), 66u);
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 2);
    EXPECT_EQ(calls[2], 100);
    // Entries 2 to 65 are the added handlers in order, 100 up to 100 + 63.
    EXPECT_EQ(calls.back(), 163);
}

TEST(EventTest, ClearDuringInvokeStopsTheRestOfTheRun) {
    Event<> event;
    std::vector<int> calls;
    event.Subscribe([&] { calls.push_back(1); });
    event.Subscribe([&] {
        calls.push_back(2);
        // This handler clears itself too, yet goes on to use its captured references, so Clear
        // must not destroy a closure that is still running.
        event.Clear();
        // Subscribed after the clear: survives it, but waits for the next run.
        event.Subscribe([&] { calls.push_back(9); });
    });
    event.Subscribe([&] { calls.push_back(3); });

    event.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(event.Count(), 1u);
    calls.clear();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{9}));
}

TEST(EventTest, NestedInvokeRunsEveryHandlerOfTheInnerRunAndKeepsTheOuterRunGoing) {
    Event<> event;
    std::vector<int> calls;
    int depth = 0;
    EventHandle second = 0;
    event.Subscribe([&] {
        calls.push_back(1);
        // Only the first entry invokes again; without the depth check the handler would recurse
        // without end.
        if (depth++ == 0) event.Invoke();
    });
    second = event.Subscribe([&] {
        calls.push_back(2);
        event.Unsubscribe(second);  // in the inner run; the outer run must skip it now
    });
    event.Subscribe([&] { calls.push_back(3); });

    event.Invoke();
    // The outer run calls 1, which starts an inner run of 1, 2, 3. Handler 2 removed itself there,
    // so the outer run goes on with 3 alone.
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 2, 3, 3}));
    EXPECT_EQ(event.Count(), 2u);
}

}  // namespace

namespace {

TEST(EventTest, AThrowingHandlerLeavesTheListUsable) {
    engine::Event<> event;
    int calls = 0;
    engine::EventHandle removed = 0;
    // Removes itself just before the next handler throws, so the exception leaves Invoke while a
    // removal may still be waiting to be tidied up.
    removed = event.Subscribe([&] { event.Unsubscribe(removed); });
    event.Subscribe([] { throw std::runtime_error("boom"); });
    EXPECT_THROW(event.Invoke(), std::runtime_error);
    event.Subscribe([&] { ++calls; });
    // The self-removed handler is gone for good, and the list is compacted again.
    EXPECT_EQ(event.Count(), 2u);
    // If the event still believed a run was in progress after the exception, this run could treat
    // the handler added since then wrongly.
    EXPECT_THROW(event.Invoke(), std::runtime_error);
    EXPECT_EQ(calls, 0);  // the thrower runs first
}

}  // namespace
