// The automation language: what is refused before a run, and what a run does, against a fake game.
#include "app/automation/AutomationScript.h"
#include "app/automation/ScriptRunner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>

namespace {

using app::ParseScript;

// Covers the automation language from text to exit code. ParseScript turns lines into commands or
// numbered errors, JsonAtPath and MeetsExpectation look up and judge snapshot values, and
// RunScript carries the commands out on an AutomationTarget. FakeGame plays that target with
// simple counters, so frame totals and messages can be checked exactly. A refused action is
// reported and the run goes on, while a refused state change or a failed assert ends it with exit
// code 1.
struct ParseCase {
    const char* name;
    const char* line;
    // A fragment to look for anywhere in the message, not the full message.
    const char* error;  // empty: accepted
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ScriptParseTest, AcceptsOrNamesTheProblem) {
    const ParseCase& c = GetParam();
    // The comment and the blank line yield no command but still count, which puts the tested line
    // at 3.
    const auto result = ParseScript(std::string("# header\n\n") + c.line + "\n", "walk.txt");
    if (std::string(c.error).empty()) {
        // The streamed message is evaluated only on failure, so front() is not called on an empty
        // list when the line is accepted.
        ASSERT_TRUE(result.Ok()) << result.errors.front();
        ASSERT_EQ(result.commands.size(), 1u);
        EXPECT_EQ(result.commands[0].line, 3);
    } else {
        ASSERT_EQ(result.errors.size(), 1u);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix check.
        EXPECT_EQ(result.errors[0].rfind("walk.txt:3: ", 0), 0u) << result.errors[0];
        EXPECT_NE(result.errors[0].find(c.error), std::string::npos) << result.errors[0];
    }
}

// The names become test names, so they must be unique within the list and made of letters and
// digits. The number rows probe type limits: 1e-310 is subnormal as a double, 1e-40 is a normal
// double but subnormal as a float, and 1e39 fits a double but exceeds the largest float, about
// 3.4e38. Accepted limits such as 1000000s and 2147483647 stand beside refused values beyond them.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParseTest,
    ::testing::Values(
        ParseCase{"WaitSeconds", "wait 2.5s", ""}, ParseCase{"WaitFrames", "wait 10f", ""},
        ParseCase{"WaitLong", "WAIT 3 seconds", ""}, ParseCase{"WaitNoUnit", "wait 3", "usage: wait"},
        ParseCase{"Joystick", "joystick 0 1", ""}, ParseCase{"Release", "joystick release", ""},
        ParseCase{"JoystickText", "joystick up 1", "usage: joystick"},
        ParseCase{"Action", "action drink # at the lake", ""},
        ParseCase{"UnknownAction", "action fly", "\"fly\" is not one of"},
        ParseCase{"State", "state pause", ""}, ParseCase{"SetValue", "set thirst 12.5", ""},
        ParseCase{"SetText", "set thirst lots", "\"lots\" is not a number"},
        ParseCase{"Dump", "dump \"out dir/snap.json\"", ""},
        ParseCase{"AssertRange", "assert player.vitals.thirst 50..100", ""},
        ParseCase{"AssertArity", "assert player.level", "usage: assert"},
        ParseCase{"Unknown", "teleport 1 2 3", "unknown command \"teleport\""},
        ParseCase{"OpenQuote", "dump \"x.json", "a quote is not closed"}, ParseCase{"KeyLetter", "key Q", ""},
        ParseCase{"KeyAnyCase", "key f12", ""},
        ParseCase{"UnknownKeyName", "key Hyper", "\"Hyper\" is not a key"},
        // Each of these aborted the run or wrapped before.
        ParseCase{"SubnormalValue", "set thirst 1e-310", "\"1e-310\" is not a number"},
        ParseCase{"SubnormalAxis", "joystick 4e-320 0", "usage: joystick"},
        ParseCase{"FloatSubnormal", "pinch 1e-40", "usage: pinch"},
        ParseCase{"PastAFloat", "put player 1e39 0 0", "\"1e39\" is not a number"},
        ParseCase{"PastADouble", "wait 1e400s", "usage: wait"},
        ParseCase{"WaitTooLong", "wait 1e12s", "a wait of more than 1000000 seconds"},
        ParseCase{"WaitTooManyFrames", "wait 1e12 frames", "a wait of more than 1000000000 frames"},
        ParseCase{"WaitLongest", "wait 1000000s", ""},
        ParseCase{"CoinsPastAnInt", "set coins 1e12", "outside the range of a 32-bit coins"},
        ParseCase{"ExperiencePastAnInt", "set experience -3e9", "outside the range"},
        ParseCase{"CoinsLargest", "set coins 2147483647", ""},
        ParseCase{"LevelZero", "set level 0", "level 0 is outside 1..31"},
        ParseCase{"LevelPastTheTable", "set level 32", "outside 1..31"},
        ParseCase{"KindPastAnInt", "spawn creature 1e12 0 0", "is not a creature kind"},
        ParseCase{"AdWatched", "ad watched", ""}, ParseCase{"AdNotWatched", "ad not-watched", ""},
        ParseCase{"AdPending", "ad pending", ""}, ParseCase{"AdAnswer", "ad answer watched", ""},
        ParseCase{"AdEnabled", "ad enabled false", ""}, ParseCase{"AdUnknownAnswer", "ad maybe", "usage: ad"},
        ParseCase{"AdAnswerWithoutWhich", "ad answer", "usage: ad"},
        ParseCase{"AdEnabledNotABoolean", "ad enabled yes", "usage: ad"},
        ParseCase{"AdModeWithAWord", "ad watched now", "usage: ad"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(ScriptParse, EveryBadLineIsReportedBeforeAnythingRuns) {
    const auto result = ParseScript("wait 1s\nfly\nwait 2s\naction dance\r\n", "s");
    EXPECT_EQ(result.commands.size(), 2u);
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(result.errors[0].rfind("s:2:", 0), 0u);
    EXPECT_EQ(result.errors[1].rfind("s:4:", 0), 0u);
}

// The language switch, in its own list beside the others.
INSTANTIATE_TEST_SUITE_P(
    LanguageLines, ScriptParseTest,
    ::testing::Values(ParseCase{"Language", "language EN", ""},
                      ParseCase{"UnknownLanguage", "language FR", "\"FR\" is not one of: language CN|EN"},
                      ParseCase{"LanguageArity", "language", "usage: language"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(JsonPath, FindsNestedValuesAndListItems) {
    const auto root =
        nlohmann::json::parse(R"({"player":{"vitals":{"thirst":40.5}},"friends":[null,{"level":3}]})");
    ASSERT_NE(app::JsonAtPath(root, "player.vitals.thirst"), nullptr);
    EXPECT_EQ(*app::JsonAtPath(root, "player.vitals.thirst"), 40.5);
    // List items are addressed by their index from 0, so this steps over the null at friends.0.
    EXPECT_EQ(*app::JsonAtPath(root, "friends.1.level"), 3);
    // The list has two items, so index 2 is one past its end. An empty path step and a step into a
    // plain number likewise give null, not an exception.
    EXPECT_EQ(app::JsonAtPath(root, "friends.2"), nullptr);
    EXPECT_EQ(app::JsonAtPath(root, "player..vitals"), nullptr);
    EXPECT_EQ(app::JsonAtPath(root, "player.vitals.thirst.more"), nullptr);
}

TEST(Expectations, NumbersRangesAndTexts) {
    struct Case {
        const char* expected;
        nlohmann::json actual;
        bool holds;
    };
    // Both ends of a range belong to it: 100 holds and 100.5 does not. The type of the actual
    // value counts too, so the text "75" is in no range and the number 1 is not true. The float
    // 0.1f widens to about 0.1000000015 and must still match 0.1, so numbers cannot be compared
    // bit for bit, yet 3.01 must stay different from 3.
    const Case cases[] = {
        {"50..100", 75.0, true},
        {"50..100", 100, true},
        {"50..100", 100.5, false},
        {"3", 3, true},
        {"0.1", 0.1f, true},
        {"3", 3.01, false},
        {"true", true, true},
        {"true", 1, false},
        {"Live", "Live", true},
        {"Live", "End", false},
        {"50..100", "75", false},
        {"null", nullptr, true},
        // A number shown as a text is compared as written.
        {"2", "2", true},
        {"+3", "+3", true},
        {"3", "3.0", false},
        {"87.5/", "87.5/", true},
        {"0", "0", true},
        {"250", "250", true},
        {"12", "12.0", false},
        {"2.5", "2.5", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::MeetsExpectation(c.actual, app::ParseExpectation(c.expected)), c.holds)
            << c.expected << " vs " << c.actual.dump();
    }
}

// A game that only counts frames and keeps a few values.
class FakeGame : public app::AutomationTarget {
  public:
    // The parameter hides the member of the same name, so this-> is needed to add to the total.
    void RunFrames(int frames) override { this->frames += frames; }
    // At this frame time a wait of one second comes to 30 frames.
    float FrameSeconds() const override { return 1.0f / 30.0f; }
    void HoldJoystick(glm::vec2 axis) override { joystick = axis; }
    void ReleaseJoystick() override { joystick = {0, 0}; }
    bool DoAction(std::string_view action, std::string* reason) override {
        // Recorded before the decision, so a refused action appears in the list as well.
        actions.emplace_back(action);
        if (action == "drink") {
            *reason = "no water here";
            return false;
        }
        return true;
    }
    void Swipe(glm::vec2) override {}
    void Pinch(float) override {}
    // Only "reborn" is refused, and it leaves the state as it was; any other word is stored
    // unchecked.
    bool SetState(std::string_view op, std::string* error) override {
        if (op == "reborn") {
            *error = "the player is alive";
            return false;
        }
        state = std::string(op);
        return true;
    }
    bool SetValue(std::string_view name, double value, std::string*) override {
        values[std::string(name)] = value;
        return true;
    }
    // Reading values["thirst"] inserts 0 when nothing was set, so player.thirst is present in each
    // snapshot. Other values that were set are stored but not shown.
    nlohmann::json Snapshot() override {
        return {{"frames", frames}, {"state", state}, {"player", {{"thirst", values["thirst"]}}}};
    }

    int frames = 0;
    glm::vec2 joystick{0, 0};
    std::vector<std::string> actions;
    std::string state = "UnStart";
    std::map<std::string, double> values;
};

// Both texts are overwritten on each call, while the game keeps its frames and values between
// calls. The parse check is an EXPECT because a fatal ASSERT cannot be used in a function that
// returns a value.
app::ScriptRunResult RunOn(FakeGame& game, const char* script, std::string* out, std::string* err) {
    const auto parsed = ParseScript(script, "t");
    EXPECT_TRUE(parsed.Ok());
    std::ostringstream o, e;
    auto result = app::RunScript(parsed.commands, game, "t", o, e);
    *out = o.str();
    *err = e.str();
    return result;
}

TEST(ScriptRun, WaitsAdvanceWholeFramesAndAssertsHold) {
    FakeGame game;
    std::string out, err;
    const auto r = RunOn(game,
                         "wait 1s\nwait 2f\nwait 0.01s\nset thirst 42\naction drink\naction attack\n"
                         "assert frames 33\nassert player.thirst 40..45\ndump\n",
                         &out, &err);
    EXPECT_EQ(r.exitCode, 0) << err;
    EXPECT_EQ(r.asserts, 2);
    // 1 s is 30 frames, 2f adds 2, and 0.01 s is 0.3 of a frame, rounded up to 1: 33 in total.
    EXPECT_EQ(game.frames, 33);
    // The refusal goes to the normal output and does not touch the exit code, which is why the
    // script reaches its asserts.
    EXPECT_NE(out.find("t:5: drink refused: no water here"), std::string::npos) << out;
    EXPECT_NE(out.find("\"frames\":33"), std::string::npos) << out;
}

TEST(ScriptRun, TheLongestWaitRunsItsFramesAtAnyFrameTime) {
    struct Case {
        const char* line;
        float frameSeconds;
        int frames;
    };
    // The second row works out to 1000000 / 0.000001 = 1e12 frames, far above INT32_MAX. A wait
    // given in frames ignores the frame time, and a negative wait gives 0 instead of running
    // backwards.
    const Case cases[] = {
        {"wait 100s", 1.0f / 30.0f, 3000},
        {"wait 1000000s", 1.0e-6f, INT32_MAX},  // saturates instead of wrapping
        {"wait 1000000000f", 1.0f / 30.0f, 1000000000},
        {"wait -2s", 1.0f / 30.0f, 0},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseScript(c.line, "t");
        ASSERT_TRUE(parsed.Ok()) << c.line;
        // WaitFrames is asked directly, so the huge counts are calculated without running a single
        // frame.
        EXPECT_EQ(app::WaitFrames(parsed.commands[0], c.frameSeconds), c.frames) << c.line;
    }
}

TEST(ScriptRun, AFailedAssertStopsTheRunWithItsLine) {
    FakeGame game;
    std::string out, err;
    const auto r = RunOn(game, "wait 10f\nassert frames 11\nwait 10f\n", &out, &err);
    EXPECT_EQ(r.exitCode, 1);
    // Still 10, not 20: the wait after the failed assert did not run.
    EXPECT_EQ(game.frames, 10);
    EXPECT_EQ(err, "t:2: assert frames: expected 11, got 10\n");
}

TEST(ScriptRun, AnExpectedTextThatIsNotUtf8FailsItsAssertWithoutACrash) {
    FakeGame game;
    std::string out, err;
    // The byte E9 opens a multi-byte UTF-8 sequence that is not completed here. The JSON library's
    // dump throws on such text by default, so the message must be built with replacement; EF BF BD
    // below is U+FFFD, the replacement character.
    const auto r = RunOn(game, "assert state caf\xe9\n", &out, &err);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(err, "t:1: assert state: expected \"caf\xEF\xBF\xBD\", got \"UnStart\"\n");
}

TEST(ScriptRun, ARefusedStateChangeAndAMissingValueFail) {
    FakeGame game;
    std::string out, err;
    EXPECT_EQ(RunOn(game, "state reborn\n", &out, &err).exitCode, 1);
    EXPECT_EQ(err, "t:1: the player is alive\n");
    // The fake's snapshot has no hunger under player, and a missing value must fail with its own
    // message, not as a mismatch.
    EXPECT_EQ(RunOn(game, "assert player.hunger 1\n", &out, &err).exitCode, 1);
    EXPECT_EQ(err, "t:1: assert player.hunger: the snapshot has no such value\n");
}

}  // namespace
