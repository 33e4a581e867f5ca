// The advert bridge and the advert placements: what is sent to the host, how the host's answer
// "name|code" reaches the placement's callback, what a failing or absent host answers, and the
// scripted host that scripts and tests answer adverts with.
#include "WorldFixture.h"

#include "engine/core/Log.h"
#include "engine/platform/HostActivity.h"
#include "engine/world/World.h"
#include "game/platform/AdManager.h"
#include "game/platform/ScriptedAdHost.h"
#include "game/platform/TamoSdkUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using game::AdManager;
using game::AdType;
using game::TamoSdkUtil;

/// Records what each callback made by Callback(tag) was called with, as "tag:true".
struct AnswerLog {
    std::vector<std::string> answers;
    // The returned function keeps a pointer to this log, so the log must stay in place for as long
    // as the bridge may call it. The tag is copied, which lets callbacks of several placements
    // share one list and still be told apart.
    TamoSdkUtil::AdCallback Callback(std::string tag) {
        return [this, tag](bool watched) { answers.push_back(tag + (watched ? ":true" : ":false")); };
    }
};

class AdBridgeTest : public testing_support::WorldFixture {
  protected:
    // The instance is asked for on each use, so a test that replaces its world midway does not go
    // on using a reference taken earlier.
    TamoSdkUtil& Bridge() { return TamoSdkUtil::GetInstance(); }
    AnswerLog log;
};

// The result is split at the bars. The first piece must match the requested name exactly, blanks
// included, and the second is compared as text, so "00" is not zero. A missing code and an empty
// one differ: "Reborn" counts as watched, "Reborn|" does not.
TEST_F(AdBridgeTest, TheResultReachesThePlacementsCallbackWithWatchedForCodeZeroOnly) {
    struct Case {
        const char* result;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Reborn|0", {"revive:true"}},
        {"Reborn|1", {"revive:false"}},
        {"Reborn", {"revive:true"}},  // no code: counts as "0"
        {"Reborn|", {"revive:false"}},
        {"Reborn|00", {"revive:false"}},
        {"Reborn|0|later", {"revive:true"}},  // the second piece is the code
        {"Reborn |0", {}},                    // another name
        {"BloodBottle|0", {}},                // never requested
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // A callback stays registered after its result, so each row needs a new world; otherwise
        // one left by an earlier row could answer.
        MakeWorld(testing_support::ShippedResources());
        log.answers.clear();
        Bridge().CreateAd("Reborn", log.Callback("revive"));
        EXPECT_TRUE(log.answers.empty()) << "the host took the request: nothing is answered yet";
        Bridge().OnAdCallback(c.result);
        EXPECT_EQ(log.answers, c.expected);
    }
}

// Callbacks are kept by placement name. A second request replaces the first callback, and a result
// does not use it up: the later code 1 reaches "second" again. The GameEnd result in between must
// not reach the callback of BloodBottle.
TEST_F(AdBridgeTest, TheLastRequestOfAPlacementKeepsItsCallbackForEveryResult) {
    AdManager& ads = AdManager::Instance();
    ads.PlayerAD(AdType::BloodBottle, log.Callback("first"));
    ads.PlayerAD(AdType::BloodBottle, log.Callback("second"));
    ads.PlayerAD(AdType::GameEnd);  // no callback: its result does nothing
    Bridge().OnAdCallback("BloodBottle|0");
    EXPECT_EQ(log.answers, (std::vector<std::string>{"second:true"}));
    Bridge().OnAdCallback("GameEnd|0");
    Bridge().OnAdCallback("BloodBottle|1");
    EXPECT_EQ(log.answers, (std::vector<std::string>{"second:true", "second:false"}));
}

// The host receives three strings: the placement, then the object and the method that its answer
// is addressed to. The last two must agree with the bridge's object name and with the message it
// accepts. The spelling ClicktMap is part of what is sent, so changing it changes the name the
// host sees.
TEST_F(AdBridgeTest, APlacementIsSentUnderItsOwnNameWithTheObjectAndMethodToAnswer) {
    engine::LogCapture logged;
    AdManager::Instance().PlayerAD(AdType::ClicktMap);
    AdManager::Instance().PlayerAD(AdType::GameEnd_Hide);
    // Both calls must exist before Calls() is indexed below.
    ASSERT_EQ(host->CountCalls("queltShowAd"), 2u);
    const std::vector<engine::HostValue> expected = {std::string("ClicktMap"), std::string("TamoSdkUtil"),
                                                     std::string("OnAdCallback")};
    EXPECT_EQ(host->Calls()[0].args, expected);
    EXPECT_EQ(std::get<std::string>(host->Calls()[1].args[0]), "GameEnd_Hide");
    EXPECT_TRUE(logged.Contains(engine::LogLevel::Info, "CreateAd:ClicktMap"));
}

// In both cases CreateAd itself calls the callback with false before it returns. Without that, a
// placement would wait for a result that no host is going to send.
TEST_F(AdBridgeTest, AShowRequestTheHostCannotTakeIsAnsweredNotWatchedAtOnce) {
    struct Case {
        const char* name;
        bool withHost;  // false: no host app at all
    };
    for (const Case& c : {Case{"the host call fails", true}, Case{"no host", false}}) {
        SCOPED_TRACE(c.name);
        MakeWorld(testing_support::ShippedResources());
        if (c.withHost) {
            host->SetFailure("queltShowAd", "no current activity");
        } else {
            engine::WorldConfig config;
            config.resourceRoot = testing_support::ShippedResources();
            config.dataDir = DataDir();
            // The old world is destroyed first, because assigning the new one directly would keep
            // both alive while the second is being built. The config names no host, which is what
            // this case needs.
            world.reset();
            world = std::make_unique<engine::World>(std::move(config));
        }
        log.answers.clear();
        engine::LogCapture logged;
        Bridge().CreateAd("Reborn", log.Callback("revive"));
        EXPECT_EQ(log.answers, (std::vector<std::string>{"revive:false"}));
        EXPECT_TRUE(logged.Contains(engine::LogLevel::Error, "Quelt-ShowAD:"));
        // A result from the host leaves the callback in place, but a failed request removes it, so
        // the late "Reborn|0" below finds nothing to call.
        EXPECT_FALSE(Bridge().HasCallback("Reborn")) << "the request is over";
        // A result that comes anyway grants nothing.
        Bridge().OnAdCallback("Reborn|0");
        EXPECT_EQ(log.answers, (std::vector<std::string>{"revive:false"}));
    }
}

// Only a boolean true from the host enables adverts. A failed call, a missing value and the number
// 1 all read as false and log an error, whereas a plain false is a proper answer and logs none.
TEST_F(AdBridgeTest, TheEnabledCheckIsTheHostsBooleanAndFalseWhenItCannotBeAsked) {
    struct Case {
        const char* name;
        std::function<void(engine::ScriptedHost&)> setUp;
        bool expected;
        const char* error;  // logged, or null
    };
    const Case cases[] = {
        {"enabled", [](engine::ScriptedHost& h) { h.SetAnswer("queltIsEnabledAd", true); }, true, nullptr},
        {"disabled", [](engine::ScriptedHost& h) { h.SetAnswer("queltIsEnabledAd", false); }, false, nullptr},
        {"the call fails", [](engine::ScriptedHost& h) { h.SetFailure("queltIsEnabledAd", "no activity"); },
         false, "Quelt-IsEnabledAd:no activity"},
        {"no value", [](engine::ScriptedHost&) {}, false, "Quelt-IsEnabledAd:"},
        {"a number", [](engine::ScriptedHost& h) { h.SetAnswer("queltIsEnabledAd", std::int32_t{1}); }, false,
         "Quelt-IsEnabledAd:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeWorld(testing_support::ShippedResources());
        // The host must be given its answer before IsEanble asks, and the new world gives it an
        // empty call list, so the count below covers this row alone.
        c.setUp(*host);
        engine::LogCapture logged;
        EXPECT_EQ(AdManager::Instance().IsEanble(AdType::Reborn), c.expected);
        // One call is expected in the failing rows too, so a failure is not tried again.
        ASSERT_EQ(host->CountCalls("queltIsEnabledAd"), 1u);
        EXPECT_EQ(host->Calls()[0].args, (std::vector<engine::HostValue>{std::string("Reborn")}));
        if (c.error != nullptr) {
            EXPECT_TRUE(logged.Contains(engine::LogLevel::Error, c.error));
        } else {
            EXPECT_EQ(logged.Count(engine::LogLevel::Error), 0u);
        }
    }
}

// An event with several values takes more than one host call: queltLogEventMap returns a number
// for a new map, one "put" for each pair fills it, and queltLogEvent then sends the event name
// with that number. The map must be filled before it is sent.
TEST_F(AdBridgeTest, AnalyticsEventsGoToTheHostAndAFailureIsLogged) {
    Bridge().LogEvent("level_up", "7");
    Bridge().LogEvent("start");
    // The number 41 turns up again in the put and send calls, which shows that the bridge passes
    // on the host's own answer.
    host->SetAnswer("queltLogEventMap", std::int32_t{41});
    Bridge().LogEvent("shop", {{"item", "skin_3"}, {"cost", "900"}});
    std::vector<std::string> calls;
    // Each call is flattened to one line with a blank before every argument. The line
    // "queltLogEvent start " therefore ends in a blank: an event without a value still sends an
    // empty second argument.
    for (const auto& call : host->Calls()) {
        std::string line = call.method;
        for (const engine::HostValue& arg : call.args)
            line += " " + engine::HostValueText(arg);
        calls.push_back(line);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"queltLogEvent level_up 7", "queltLogEvent start ",
                                               "queltLogEventMap", "put 41 item skin_3", "put 41 cost 900",
                                               "queltLogEvent shop 41"}));
    // A lost event is only logged; LogEvent returns as usual, so the caller need not handle it.
    host->SetFailure("queltLogEvent", "no activity");
    engine::LogCapture logged;
    Bridge().LogEvent("level_up", "8");
    EXPECT_TRUE(logged.Contains(engine::LogLevel::Error, "Quelt-LogEvent:no activity"));
}

// The host addresses its answers by object name, so the name checked here has to equal the one
// sent with each show request.
TEST_F(AdBridgeTest, TheBridgeIsOneKeptObjectNamedForTheHost) {
    TamoSdkUtil& bridge = Bridge();
    EXPECT_EQ(&Bridge(), &bridge);
    EXPECT_EQ(TamoSdkUtil::instance(), &bridge);
    EXPECT_EQ(bridge.Owner().Name(), "TamoSdkUtil");
    // A message to the object by name reaches the bridge's answer.
    bridge.CreateAd("Reborn", log.Callback("revive"));
    // Both messages carry the same text, so the single answer logged at the end shows that the
    // method name decides what is passed on.
    bridge.OnHostMessage("OnAdCallback", "Reborn|0");
    bridge.OnHostMessage("CallBack", "Reborn|0");  // not an advert answer: dropped
    EXPECT_EQ(log.answers, (std::vector<std::string>{"revive:true"}));
}

// Whether the call succeeds and what is queued are separate matters. NotWatched is a successful
// call followed by code 1, Pending is a successful call with nothing queued yet, and Unavailable
// fails the call and queues nothing.
TEST(ScriptedAdHost, AnswersShowRequestsAsItIsTold) {
    using Answer = game::ScriptedAdHost::AdAnswer;
    struct Case {
        Answer answer;
        bool callOk;
        std::vector<std::string> messages;  // "object.method text"
    };
    const Case cases[] = {
        {Answer::Unavailable, false, {}},
        {Answer::Watched, true, {"TamoSdkUtil.OnAdCallback Reborn|0"}},
        {Answer::NotWatched, true, {"TamoSdkUtil.OnAdCallback Reborn|1"}},
        {Answer::Pending, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(game::ScriptedAdHost::AnswerName(c.answer)));
        game::ScriptedAdHost host;
        host.answer = c.answer;
        // Adverts are enabled in every row, so only the Unavailable answer can make the enabled
        // check come out false.
        host.enabled = true;
        const auto shown = host.Call(
            "queltShowAd", {std::string("Reborn"), std::string("TamoSdkUtil"), std::string("OnAdCallback")});
        EXPECT_EQ(shown.ok, c.callOk);
        const auto enabled = host.Call("queltIsEnabledAd", {std::string("Reborn")});
        bool isEnabled = false;
        // This needs both a boolean in the answer and the value true, so a failed call and an
        // answer of false look alike here.
        EXPECT_EQ(enabled.AsBool(&isEnabled) && isEnabled, c.answer != Answer::Unavailable);
        std::vector<std::string> messages;
        engine::HostMessage m;
        // Each poll takes one message out and the loop runs until none is left, so a surplus
        // message would fail the comparison too.
        while (host.PollMessage(&m))
            messages.push_back(m.objectName + "." + m.operation + " " + m.text);
        EXPECT_EQ(messages, c.messages);
        // The request and the enabled check are recorded even in the Unavailable row, where the
        // host does not serve them.
        EXPECT_EQ(host.Requests(), (std::vector<std::string>{"Reborn"}));
        EXPECT_EQ(host.EnabledChecks(), (std::vector<std::string>{"Reborn"}));
        EXPECT_FALSE(host.Call("OnExitGame", {}).ok) << "other calls fail as with no host";
    }
}

// One call to AnswerPending gives every held request the same outcome, queues the messages in the
// order of the requests and returns how many it answered.
TEST(ScriptedAdHost, HeldRequestsAreAnsweredOldestFirstWhenAskedFor) {
    game::ScriptedAdHost host;
    host.answer = game::ScriptedAdHost::AdAnswer::Pending;
    for (const char* name : {"Reborn", "GameEnd"})
        host.Call("queltShowAd",
                  {std::string(name), std::string("TamoSdkUtil"), std::string("OnAdCallback")});
    EXPECT_EQ(host.PendingRequests(), (std::vector<std::string>{"Reborn", "GameEnd"}));
    EXPECT_EQ(host.AnswerPending(true), 2u);
    EXPECT_TRUE(host.PendingRequests().empty());
    engine::HostMessage m;
    ASSERT_TRUE(host.PollMessage(&m));
    EXPECT_EQ(m.text, "Reborn|0");
    ASSERT_TRUE(host.PollMessage(&m));
    EXPECT_EQ(m.text, "GameEnd|0");
    // The held list is already empty, so a second call with the opposite outcome answers nothing.
    EXPECT_EQ(host.AnswerPending(false), 0u);
}

}  // namespace
