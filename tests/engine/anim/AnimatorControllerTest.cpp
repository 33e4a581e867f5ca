/*
 * Tests the animator controller in two ways. The fixture writes a full creature layout to a
 * temporary folder, loads it through Resources and plays it on a body with matching clips, so that
 * parameters set by a test lead to states and recorded events. The plain tests feed small or
 * broken JSON straight to the parser, or build a controller by hand, and check what is kept, what
 * is dropped and what is logged. The timings in the played tests depend on the clip lengths and
 * exit times given in the tables here.
 */
#include "AnimTestSupport.h"
#include "WorldFixture.h"
#include "engine/anim/AnimationClipSet.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using anim_test::RecordInto;
using engine::AnimatorController;
using engine::LogCapture;
using engine::LogLevel;
using Names = std::vector<std::string>;

// The tyrannosaur body's layout, as documented in docs/ENGINE_ANIMATION_AUDIO.md.
constexpr const char* kPlayerController = R"({
  "name": "PlayerController",
  "parameters": [
    {"name": "IsIdle", "type": "Bool", "default": true},
    {"name": "IsRun", "type": "Bool"},
    {"name": "IsDie", "type": "Bool"},
    {"name": "TurnBlend", "type": "Float"},
    {"name": "MoveBlend", "type": "Float"},
    {"name": "ActionBlend", "type": "Float"},
    {"name": "IsIdleImmediateTrigger", "type": "Trigger"},
    {"name": "AttackTriggle", "type": "Trigger"},
    {"name": "ActionTrigger", "type": "Trigger"}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": "Idle"},
    {"name": "Walk", "blend": {"parameter": "TurnBlend", "children": [
      {"clip": "TurnLeft", "threshold": -1}, {"clip": "Walk", "threshold": 0}, {"clip": "TurnRight", "threshold": 1}]}},
    {"name": "WalkBack", "clip": "WalkBack"},
    {"name": "Run", "clip": "Run"},
    {"name": "Attack", "clip": "Attack"},
    {"name": "Action", "blend": {"parameter": "ActionBlend", "children": [
      {"clip": "Eat", "threshold": 0}, {"clip": "Drink", "threshold": 1}, {"clip": "Yell", "threshold": 2},
      {"clip": "Skill1", "threshold": 3}, {"clip": "Skill2", "threshold": 4}]}},
    {"name": "Dizzy", "clip": "Dizzy"},
    {"name": "Die", "clip": "Die"}
  ],
  "transitions": [
    {"from": "*", "to": "Die", "conditions": [{"parameter": "IsDie"}], "duration": 0.1},
    {"from": "*", "to": "Dizzy", "conditions": [{"parameter": "IsIdleImmediateTrigger"},
      {"parameter": "IsDie", "mode": "IfNot"}], "canTransitionToSelf": true},
    {"from": "*", "to": "Attack", "conditions": [{"parameter": "AttackTriggle"},
      {"parameter": "IsDie", "mode": "IfNot"}], "duration": 0.05},
    {"from": "*", "to": "Action", "conditions": [{"parameter": "ActionTrigger"},
      {"parameter": "IsDie", "mode": "IfNot"}], "duration": 0.05},
    {"from": "Die", "to": "Idle", "conditions": [{"parameter": "IsDie", "mode": "IfNot"}], "duration": 0.2},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "IsIdle", "mode": "IfNot"}], "duration": 0.15},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "IsIdle"}], "duration": 0.15},
    {"from": "Walk", "to": "Run", "conditions": [{"parameter": "MoveBlend", "mode": "Greater", "threshold": 0.5}],
      "duration": 0.15},
    {"from": "Walk", "to": "WalkBack", "conditions": [{"parameter": "MoveBlend", "mode": "Less", "threshold": -0.5}],
      "duration": 0.15},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "IsIdle"}], "duration": 0.15},
    {"from": "Run", "to": "Walk", "conditions": [{"parameter": "MoveBlend", "mode": "Less", "threshold": 0.5}],
      "duration": 0.15},
    {"from": "WalkBack", "to": "Idle", "conditions": [{"parameter": "IsIdle"}], "duration": 0.15},
    {"from": "WalkBack", "to": "Walk", "conditions": [{"parameter": "MoveBlend", "mode": "Greater", "threshold": -0.5}],
      "duration": 0.15},
    {"from": "Attack", "to": "Idle", "exitTime": 0.92, "conditions": [{"parameter": "IsIdle"}], "duration": 0.1},
    {"from": "Attack", "to": "Walk", "exitTime": 0.92, "conditions": [{"parameter": "IsIdle", "mode": "IfNot"}],
      "duration": 0.1},
    {"from": "Action", "to": "Idle", "exitTime": 0.92, "conditions": [{"parameter": "IsIdle"}], "duration": 0.1},
    {"from": "Action", "to": "Walk", "exitTime": 0.92, "conditions": [{"parameter": "IsIdle", "mode": "IfNot"}],
      "duration": 0.1},
    {"from": "Dizzy", "to": "Idle", "exitTime": 1.0, "duration": 0.1},
    {"from": "Dizzy", "to": "Walk", "conditions": [{"parameter": "IsIdle", "mode": "IfNot"}], "duration": 0.1}
  ]
})";

// Every event name in the key table of PlayerClips, with the same spelling, including the capital
// K in SKill2. Registering all of them lets an event from the wrong clip show up in the recorded
// list and fail the comparison.
const std::vector<std::string> kPlayerEvents = {
    "AttackStart", "Attack",       "AttackEnd", "EatStart",    "Eat",          "EatEnd",
    "YellStart",   "Yell",         "YellEnd",   "DrinkStart",  "Drink",        "DrinkEnd",
    "Skill1Start", "Skill1Effect", "Skill1End", "SKill2Start", "SKill2Effect", "SKill2End"};

// The tyrannosaur's clips and events as the game builds them from its clip tables.
std::shared_ptr<engine::AnimationClipSet> PlayerClips() {
    auto clips = std::make_shared<engine::AnimationClipSet>();
    clips->SetLabel("bawanglong");
    struct Row {
        const char* name;
        int first;
        int last;
        bool loop;
    };
    // Lengths follow from the frame ranges at 30 frames a second: Attack lasts 1 s, Drink 2.5 s,
    // Dizzy 3 s and Die 2 s. The play times in the tests are chosen around these numbers, so
    // changing a range here can move a test past or short of a state change.
    const Row rows[] = {
        {"Idle", 0, 90, true},       {"Walk", 91, 124, true},      {"WalkBack", 125, 164, true},
        {"Run", 165, 183, true},     {"TurnLeft", 184, 217, true}, {"TurnRight", 218, 251, true},
        {"Attack", 252, 282, false}, {"Eat", 283, 343, false},     {"Drink", 344, 419, false},
        {"Yell", 420, 474, false},   {"Skill1", 475, 520, false},  {"Skill2", 521, 569, false},
        {"Dizzy", 570, 660, false},  {"Die", 661, 721, false}};
    for (const Row& r : rows)
        clips->AddClipFrames(r.name, r.first, r.last, r.loop);
    // One action's three events. Only the effect's time differs from clip to clip; the start and
    // end times are the same for all and are set in the loop below.
    struct Key {
        const char* clip;
        const char* start;
        const char* effect;
        float at;
        const char* end;
    };
    const Key keys[] = {{"Attack", "AttackStart", "Attack", 0.45f, "AttackEnd"},
                        {"Eat", "EatStart", "Eat", 0.40f, "EatEnd"},
                        {"Drink", "DrinkStart", "Drink", 0.60f, "DrinkEnd"},
                        {"Yell", "YellStart", "Yell", 0.30f, "YellEnd"},
                        {"Skill1", "Skill1Start", "Skill1Effect", 0.50f, "Skill1End"},
                        {"Skill2", "SKill2Start", "SKill2Effect", 0.55f, "SKill2End"}};
    // The clips must already be in the set, since AddEvent refuses an event for a clip it does not
    // know.
    for (const Key& k : keys) {
        clips->AddEvent(k.clip, {k.start, 0.03f});
        clips->AddEvent(k.clip, {k.effect, k.at});
        // The end event at 0.90 comes before the exit time of 0.92 in the layout. Were it later
        // than the exit, the state could be left before the event fired.
        clips->AddEvent(k.clip, {k.end, 0.90f});
    }
    return clips;
}

// Loads the layout for each test and gives it a body whose receiver writes the name of each event
// into body->events. The tests set parameters, advance time with Play and then compare that list
// and the current state.
class PlayerLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The file is written with its .json ending, while Load below takes the path without it.
        dir.Write("Anim/PlayerController.json", kPlayerController);
        engine::Resources resources(dir.Path());
        LogCapture log;
        auto controller = AnimatorController::Load(resources, "Anim/PlayerController");
        // A fatal failure here ends SetUp and makes gtest skip the test body, so the empty
        // optional and the missing body are not used.
        ASSERT_TRUE(controller.has_value());
        // Entries the loader does not accept are logged as warnings and may be dropped, so no
        // warnings together with the counts of 8 states and 19 transitions show that the whole
        // text was taken in.
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
        EXPECT_EQ(controller->Name(), "PlayerController");
        EXPECT_EQ(controller->States().size(), 8u);
        EXPECT_EQ(controller->Transitions().size(), 19u);
        body = std::make_unique<anim_test::Body>(std::move(*controller), PlayerClips());
        for (const std::string& name : kPlayerEvents) {
            body->receiver->RegisterHandler(
                name, [this](const engine::AnimationEvent& e) { body->events.push_back(e.functionName); });
        }
    }

    engine::Animator& Anim() { return *body->animator; }
    // The game's frame: 1/30 s.
    void Play(float seconds) {
        // Adding 0.5 before the cut to int rounds to the nearest frame, so a product that falls
        // just under a whole number, such as 0.3 * 30, still gives 9 steps.
        for (int frames = static_cast<int>(seconds * 30.0f + 0.5f); frames > 0; --frames)
            Anim().Update(1.0f / 30.0f);
    }

    testing_support::TempDir dir;
    std::unique_ptr<anim_test::Body> body;
};

TEST_F(PlayerLayoutTest, AttackWhileWalkingFiresItsThreeEventsAndWalksOn) {
    // With IsIdle false the layout goes from Idle to Walk, and MoveBlend stays at 0, so neither
    // Run nor WalkBack is chosen.
    Anim().SetBool("IsIdle", false);
    Play(0.5f);
    EXPECT_EQ(Anim().CurrentStateName(), "Walk");
    Anim().SetTrigger("AttackTriggle");
    // Enough for the 1 s clip, its exit at 0.92 and the 0.1 s blend. Attack has two exits at that
    // time, told apart by IsIdle, and here the one to Walk applies.
    Play(1.5f);
    EXPECT_EQ(body->events, (Names{"AttackStart", "Attack", "AttackEnd"}));
    EXPECT_EQ(Anim().CurrentStateName(), "Walk");
    EXPECT_FALSE(Anim().IsInTransition());
}

TEST_F(PlayerLayoutTest, AttackPressedAgainDuringTheClipBitesAgainOnlyOnASecondPass) {
    Anim().SetTrigger("AttackTriggle");
    Play(0.5f);
    // The transition into Attack does not allow a move to itself, so the trigger stays set until
    // the state has been left and then starts the second pass.
    Anim().SetTrigger("AttackTriggle");  // the clip does not restart itself
    // 0.8 s into the clip: past the hit at 0.45, but short of the end event at 0.90.
    Play(0.3f);
    EXPECT_EQ(body->events, (Names{"AttackStart", "Attack"}));
    // At 2.0 s in all, the first pass has been left at about 0.92 and the second one has reached
    // its own end event.
    Play(1.2f);
    EXPECT_EQ(body->events,
              (Names{"AttackStart", "Attack", "AttackEnd", "AttackStart", "Attack", "AttackEnd"}));
    // A further second shows that the second press was used up: no third attack follows.
    Play(1.0f);
    EXPECT_EQ(body->events.size(), 6u);
    EXPECT_EQ(Anim().CurrentStateName(), "Idle");
}

TEST_F(PlayerLayoutTest, DeathDuringAnAttackLeavesItsEndEventUnfired) {
    Anim().SetTrigger("AttackTriggle");
    // Stops between the hit at 0.45 and the end event at 0.90, so that death cuts off just the
    // last of the three.
    Play(0.5f);
    Anim().SetBool("IsDie", true);
    // Longer than the 2 s Die clip. The state still holds, because its only exit waits for IsDie
    // to become false.
    Play(3.0f);
    EXPECT_EQ(Anim().CurrentStateName(), "Die");
    EXPECT_EQ(body->events, (Names{"AttackStart", "Attack"}));
    Anim().SetBool("IsDie", false);
    Play(0.5f);
    EXPECT_EQ(Anim().CurrentStateName(), "Idle");
}

TEST_F(PlayerLayoutTest, ActionBlendChoosesWhichActionsEventsFire) {
    struct Case {
        float blend;
        Names expected;
    };
    // Each value lies exactly on the threshold of one child of the Action blend, so a single
    // action's events are expected.
    const Case cases[] = {{0.0f, {"EatStart", "Eat", "EatEnd"}},
                          {1.0f, {"DrinkStart", "Drink", "DrinkEnd"}},
                          {2.0f, {"YellStart", "Yell", "YellEnd"}},
                          {4.0f, {"SKill2Start", "SKill2Effect", "SKill2End"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        // The body is shared by the cases, so the recorded events are cleared and the animator
        // reset before each one.
        body->events.clear();
        Anim().Reset();
        // As the game's driver does it: the trigger first, then the blend, before the next step.
        Anim().SetTrigger("ActionTrigger");
        Anim().SetFloat("ActionBlend", c.blend);
        // Covers the longest of these clips, Drink: it exits at 0.92 of 2.5 s, which is 2.3 s, and
        // then blends for 0.1 s.
        Play(3.0f);
        EXPECT_EQ(body->events, c.expected);
        EXPECT_EQ(Anim().CurrentStateName(), "Idle");
    }
}

TEST_F(PlayerLayoutTest, StunPlaysDizzyToItsEndThenIdles) {
    // Needed for the clip to play out: Dizzy has an exit to Walk without an exit time, which would
    // be taken as soon as IsIdle was false.
    Anim().SetBool("IsIdle", true);
    Anim().SetTrigger("IsIdleImmediateTrigger");
    Anim().Update(1.0f / 30.0f);
    EXPECT_EQ(Anim().CurrentStateName(), "Dizzy");
    // About 2.53 s in, still short of the 3 s clip's end, where the exit time of 1.0 lies.
    Play(2.5f);
    EXPECT_EQ(Anim().CurrentStateName(), "Dizzy");
    // A second stun restarts the stagger.
    Anim().SetTrigger("IsIdleImmediateTrigger");
    // More than 5 s since the first stun. Without the restart, which canTransitionToSelf allows
    // for this transition, Dizzy would have ended at 3 s.
    Play(2.5f);
    EXPECT_EQ(Anim().CurrentStateName(), "Dizzy");
    // 3.5 s after the restart, past the end of the clip and the 0.1 s blend to Idle.
    Play(1.0f);
    EXPECT_EQ(Anim().CurrentStateName(), "Idle");
}

TEST_F(PlayerLayoutTest, RunAndWalkBackFollowMoveBlend) {
    Anim().SetBool("IsIdle", false);
    // No transition in this layout reads IsRun; the move to Run comes from MoveBlend being above
    // 0.5.
    Anim().SetBool("IsRun", true);
    Anim().SetFloat("MoveBlend", 1.0f);
    // There is no direct way from Idle to Run: the path goes through Walk, with two blends of 0.15
    // s that fit into this half second.
    Play(0.5f);
    EXPECT_EQ(Anim().CurrentStateName(), "Run");
    // Again by way of Walk: below 0.5 leaves Run, and below -0.5 then leads on to WalkBack.
    Anim().SetFloat("MoveBlend", -1.0f);
    Play(0.5f);
    EXPECT_EQ(Anim().CurrentStateName(), "WalkBack");
    Anim().SetBool("IsIdle", true);
    Play(0.5f);
    EXPECT_EQ(Anim().CurrentStateName(), "Idle");
}

TEST(AnimatorControllerTest, BadEntriesAreLoggedAndSkipped) {
    // The counts are what must remain after loading, which tells a dropped entry from one that is
    // kept with only the faulty part ignored.
    struct Case {
        const char* label;
        const char* json;
        const char* logged;
        std::size_t states;
        std::size_t transitions;
    };
    // An unknown key or a value of the wrong type leaves the state in place, while a blend on a
    // non-float parameter drops the whole state. Transitions naming a missing state or parameter,
    // or an unfit mode, are dropped; an exit time on a "*" transition is merely ignored, hence the
    // single 1 in the last column.
    const Case cases[] = {
        {"unknown key", R"({"states": [{"name": "A", "clip": "A", "clips": []}]})", "unknown key \"clips\"",
         1, 0},
        {"bad parameter type", R"({"parameters": [{"name": "P", "type": "Double"}]})", "type \"Double\"", 0,
         0},
        {"blend on a trigger",
         R"({"parameters": [{"name": "T", "type": "Trigger"}],
             "states": [{"name": "B", "blend": {"parameter": "T", "children": [{"clip": "A"}]}}]})",
         "is not a float parameter", 0, 0},
        {"duplicate state", R"({"states": [{"name": "A"}, {"name": "A"}]})", "defined twice", 1, 0},
        {"unknown state",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "no such state", 1, 0},
        {"unknown parameter",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
             "conditions": [{"parameter": "Nope"}]}]})",
         "no parameter \"Nope\"", 1, 0},
        {"mode that does not fit",
         R"({"parameters": [{"name": "B", "type": "Bool"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "B", "mode": "Greater"}]}]})",
         "Greater does not apply to Bool parameter \"B\"", 1, 0},
        {"unknown mode",
         R"({"parameters": [{"name": "B", "type": "Bool"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "B", "mode": "Maybe"}]}]})",
         "mode \"Maybe\"", 1, 0},
        {"exit time from any state",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "exitTime": 0.5}]})",
         "exit time ignored", 1, 1},
        {"wrong kind of value", R"({"states": [{"name": "A", "speed": "fast"}]})",
         "\"speed\" must be a number", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        auto controller = AnimatorController::FromJson(c.json, "Anim/Broken");
        // Faulty entries do not make the load fail as a whole; a controller comes back even when
        // nothing is left in it.
        ASSERT_TRUE(controller.has_value());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("ANIM: [Anim/Broken] ")))
            << log.records.size();
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_EQ(controller->States().size(), c.states);
        EXPECT_EQ(controller->Transitions().size(), c.transitions);
    }
}

TEST(AnimatorControllerTest, TextThatIsNotAJsonObjectIsRefused) {
    // Text cut off in the middle, valid JSON that is an array, and empty text. Unlike faulty
    // entries, these give no controller and are logged as errors rather than warnings.
    for (const char* text : {"{ \"states\": [", "[1, 2]", ""}) {
        SCOPED_TRACE(text);
        LogCapture log;
        EXPECT_FALSE(AnimatorController::FromJson(text, "Anim/Bad").has_value());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "ANIM: [Anim/Bad]"));
    }
}

TEST(AnimatorControllerTest, MissingOrUnsafeResourceGivesNothing) {
    testing_support::TempDir dir;
    engine::Resources resources(dir.Path());
    LogCapture log;
    EXPECT_FALSE(AnimatorController::Load(resources, "Anim/Nothing").has_value());
    // This path climbs out of the resource folder with "..", whereas the one before it merely
    // names a file that was not written. Both give an empty result.
    EXPECT_FALSE(AnimatorController::Load(resources, "../Anim/Outside").has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused"));
}

TEST(AnimatorControllerTest, DefaultStateIsTheFirstUnlessNamed) {
    AnimatorController c;
    c.AddState({.name = "A"});
    c.AddState({.name = "B"});
    // States are numbered in the order they are added, and without a named default the first,
    // index 0, is used.
    EXPECT_EQ(c.DefaultState(), 0);
    EXPECT_TRUE(c.SetDefaultState("B"));
    EXPECT_EQ(c.DefaultState(), 1);
    LogCapture log;
    // An unknown name returns false and leaves the earlier choice, index 1, in force.
    EXPECT_FALSE(c.SetDefaultState("C"));
    EXPECT_EQ(c.DefaultState(), 1);
}

}  // namespace
