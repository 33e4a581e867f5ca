#include "engine/platform/HostActivity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::HostCallResult;
using engine::HostMessage;
using engine::HostValue;
using engine::NullHost;
using engine::ScriptedHost;

TEST(HostActivityTest, NullHostFailsEveryCallAndSendsNothing) {
    NullHost host;
    const HostCallResult result = host.Call("showRewardAd", {std::string("Reborn")});
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("showRewardAd"), std::string::npos) << result.error;
    // Starts at a value other than zero, so a failed read that cleared it would be noticed.
    std::int32_t n = 7;
    EXPECT_FALSE(result.AsInt(&n));
    EXPECT_EQ(n, 7) << "a failed read leaves the caller's default";
    HostMessage message;
    EXPECT_FALSE(host.PollMessage(&message));
}

TEST(HostActivityTest, ScriptedHostAnswersFromItsTableAndRecordsCalls) {
    ScriptedHost host;
    host.SetAnswer("getDailyGiftCount", std::int32_t{20});
    // A scripted failure keeps its text exactly, and the caller gets it back in the error of the
    // result.
    host.SetFailure("pay", "payment service unavailable");

    std::int32_t count = 0;
    EXPECT_TRUE(host.Call("getDailyGiftCount", {}).AsInt(&count));
    EXPECT_EQ(count, 20);

    const HostCallResult pay = host.Call("pay", {std::int32_t{2}, std::string("gift")});
    EXPECT_FALSE(pay.ok);
    EXPECT_EQ(pay.error, "payment service unavailable");

    // Unknown methods succeed with no value unless told otherwise.
    const HostCallResult unknown = host.Call("logEvent", {std::string("level_up"), 3.5f, true});
    EXPECT_TRUE(unknown.ok);
    // Success without a value is its own state, so callers that need a value must still check the
    // typed read.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(unknown.value));
    host.answerUnknownWithSuccess = false;
    const HostCallResult refused = host.Call("exitGame", {});
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("exitGame"), std::string::npos);

    // All four calls are recorded, including the scripted failure and the refused unknown one.
    // Recording does not depend on the outcome.
    ASSERT_EQ(host.Calls().size(), 4u);
    EXPECT_EQ(host.Calls()[1].method, "pay");
    // Comparing the variants checks the kind as well as the value, so an integer 2 passed on as a
    // float would not match.
    EXPECT_EQ(host.Calls()[1].args, (std::vector<HostValue>{std::int32_t{2}, std::string("gift")}));
    EXPECT_EQ(host.Calls()[2].args, (std::vector<HostValue>{std::string("level_up"), 3.5f, true}));
    EXPECT_EQ(host.CountCalls("pay"), 1u);
    EXPECT_EQ(host.CountCalls("never"), 0u);
    host.ClearCalls();
    EXPECT_TRUE(host.Calls().empty());

    // A later script line replaces the earlier one.
    host.SetAnswer("pay", true);
    EXPECT_TRUE(host.Call("pay", {}).ok);
    host.SetFailure("getDailyGiftCount", "offline");
    EXPECT_FALSE(host.Call("getDailyGiftCount", {}).ok);
}

TEST(HostActivityTest, InjectedMessagesComeOutInOrderOnce) {
    ScriptedHost host;
    host.InjectMessage("PlatformSetting", "SetLanguage", "EN");
    host.InjectMessage("TamoSdkUtil", "OnAdCallback", "1");
    HostMessage m;
    ASSERT_TRUE(host.PollMessage(&m));
    EXPECT_EQ(m.objectName, "PlatformSetting");
    EXPECT_EQ(m.operation, "SetLanguage");
    EXPECT_EQ(m.text, "EN");
    ASSERT_TRUE(host.PollMessage(&m));
    EXPECT_EQ(m.objectName, "TamoSdkUtil");
    // Two messages were injected and both have been taken, so the queue is empty; polling removes
    // what it returns.
    EXPECT_FALSE(host.PollMessage(&m));
}

TEST(HostActivityTest, ResultReadsOnlyTheMatchingKind) {
    struct Case {
        HostCallResult result;
        bool asInt, asBool, asFloat, asString;
    };
    // An integer also reads as a float, but 2.5 does not read as an integer, and a bool does not
    // pass for a number. In the last row the value is an integer, yet the failed flag blocks every
    // reader.
    const Case cases[] = {
        {HostCallResult::Success(std::int32_t{3}), true, false, true,
         false},  // a whole number reads as float
        {HostCallResult::Success(2.5f), false, false, true, false},
        {HostCallResult::Success(true), false, true, false, false},
        {HostCallResult::Success(std::string("xiaomi")), false, false, false, true},
        {HostCallResult::Success(), false, false, false, false},
        {HostCallResult{false, std::int32_t{3}, "failed"}, false, false, false, false},
    };
    for (const Case& c : cases) {
        std::int32_t i = 0;
        bool b = false;
        float f = 0.0f;
        std::string s;
        EXPECT_EQ(c.result.AsInt(&i), c.asInt) << engine::HostValueText(c.result.value);
        EXPECT_EQ(c.result.AsBool(&b), c.asBool) << engine::HostValueText(c.result.value);
        EXPECT_EQ(c.result.AsFloat(&f), c.asFloat) << engine::HostValueText(c.result.value);
        EXPECT_EQ(c.result.AsString(&s), c.asString) << engine::HostValueText(c.result.value);
    }
    float f = 0.0f;
    // The table checks only whether the read succeeds; this checks that 3 really arrives as 3.0.
    ASSERT_TRUE(HostCallResult::Success(std::int32_t{3}).AsFloat(&f));
    EXPECT_EQ(f, 3.0f);
}

TEST(HostActivityTest, ValueTexts) {
    struct Case {
        HostValue value;
        const char* text;
    };
    // The float texts are short: 0.1f gives "0.1" and not the longer digits of its nearest binary
    // value. A string comes out without quotes.
    const Case cases[] = {
        {std::monostate{}, "(none)"}, {true, "true"}, {false, "false"},
        {std::int32_t{-42}, "-42"},   {1.5f, "1.5"},  {0.1f, "0.1"},
        {std::string("EN"), "EN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::HostValueText(c.value), c.text);
}

}  // namespace
