/*
 * Drives an engine::Animator through hand-picked time steps and checks the state it lands in, its
 * normalized time, the clip samples it reports and the clip events it sends. A Body supplies the
 * animator, its receiver and an event log. A typical test registers handlers, sets parameters,
 * calls Update and then compares, so handlers must be in place before the step whose events they
 * should catch. The step lengths have exact binary values, which lets steps end precisely on event
 * times, exit times and fade ends. Warnings are checked through a LogCapture that is created
 * before the object expected to log.
 */
#include "AnimTestSupport.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using anim_test::Body;
using anim_test::kAttackEvents;
using anim_test::MakeClips;
using anim_test::MakeLayout;
using anim_test::RecordInto;
using engine::AnimationClipSet;
using engine::AnimatorConditionMode;
using engine::AnimatorController;
using engine::AnimatorParameterType;
using engine::LogCapture;
using engine::LogLevel;
using Names = std::vector<std::string>;

// One looping state on a one-second clip with events at 0, 0.25 and 0.75.
AnimatorController CycleLayout() {
    AnimatorController c("cycle");
    // The clip name is the link to CycleClips. With no transitions in the layout, the state plays
    // on for as long as a test steps it.
    c.AddState({.name = "Cycle", .clip = "Cycle"});
    return c;
}

// The events are added out of time order on purpose: a test that sees E0, E25, E75 then proves
// that playback follows event times and not the order of insertion.
std::shared_ptr<AnimationClipSet> CycleClips() {
    auto clips = std::make_shared<AnimationClipSet>();
    clips->AddClip("Cycle", 1.0f, true);
    clips->AddEvent("Cycle", {"E75", 0.75f});
    clips->AddEvent("Cycle", {"E0", 0.0f});
    clips->AddEvent("Cycle", {"E25", 0.25f});
    return clips;
}

// ---- parameters and transitions ------------------------------------------------------------

TEST(AnimatorTest, TriggerStartsItsTransitionOnceUnlessTheTransitionKeepsIt) {
    struct Case {
        const char* label;
        bool consume;
        const char* stateAfterOneShot;
    };
    for (const Case& c : {Case{"consumed", true, "Idle"}, Case{"kept", false, "Attack"}}) {
        SCOPED_TRACE(c.label);
        Body body(MakeLayout(c.consume));
        RecordInto(*body.receiver, body.events, kAttackEvents);
        body.animator->SetTrigger("Attack");
        body.animator->Update(0.25f);
        EXPECT_EQ(body.animator->CurrentStateName(), "Attack");
        // GetBool also reads triggers, and here shows whether taking the transition cleared it.
        EXPECT_EQ(body.animator->GetBool("Attack"), !c.consume);
        // The one-shot leaves at 15/16 inside this step; a kept trigger sends it straight back.
        body.animator->Update(0.75f);
        EXPECT_EQ(body.animator->CurrentStateName(), c.stateAfterOneShot);
        // Both cases record the same three events. The kept trigger does re-enter Attack, but only
        // 0.0625 s of the step is left by then, which is too short to reach AttackStart a second
        // time.
        EXPECT_EQ(body.events, (Names{"AttackStart", "Attack", "AttackEnd"}));
    }
}

TEST(AnimatorTest, ExitTimeLeavesAtItsMomentAndTheRestOfTheStepPlaysInTheNextState) {
    Body body(MakeLayout());
    body.animator->SetTrigger("Attack");
    body.animator->Update(0.5f);
    body.animator->Update(0.5f);  // exit at 0.9375: 0.0625 s left for Idle (2 s long)
    EXPECT_EQ(body.animator->CurrentStateName(), "Idle");
    // The second step spends 0.4375 s reaching the exit and hands the remaining 0.0625 s to Idle,
    // giving 0.03125 of a pass. If that remainder were dropped, Idle would report 0 and playback
    // would lag a little at each exit.
    EXPECT_FLOAT_EQ(body.animator->GetCurrentNormalizedTime(), 0.0625f / 2.0f);
}

TEST(AnimatorTest, UnusedTriggerStaysSetUntilATransitionTakesItOrItIsReset) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "kept");
        Body body(MakeLayout());
        body.animator->SetBool("IsDie", true);
        body.animator->Update(0.25f);
        body.animator->SetTrigger("Attack");  // refused while dead
        body.animator->Update(0.25f);
        EXPECT_EQ(body.animator->CurrentStateName(), "Die");
        // Being refused does not use the trigger up; it stays pending across steps.
        EXPECT_TRUE(body.animator->GetBool("Attack"));
        if (reset) body.animator->ResetTrigger("Attack");
        // Once IsDie is cleared the old request becomes effective, so an attack asked for while
        // dead starts on revival. Callers that don't want this must call ResetTrigger first, as
        // the reset case does.
        body.animator->SetBool("IsDie", false);
        body.animator->Update(0.25f);
        EXPECT_EQ(body.animator->CurrentStateName(), reset ? "Idle" : "Attack");
    }
}

TEST(AnimatorTest, BoolsMoveBetweenStates) {
    Body body(MakeLayout());
    EXPECT_EQ(body.animator->CurrentStateName(), "Idle");
    // IsIdle defaults to true in this layout, so clearing it is what makes the move to Move due.
    body.animator->SetBool("IsIdle", false);
    body.animator->Update(0.125f);
    EXPECT_EQ(body.animator->CurrentStateName(), "Move");
    // Unlike a consumed trigger, a bool keeps its value when a transition uses it.
    EXPECT_FALSE(body.animator->GetBool("IsIdle"));
    body.animator->SetBool("IsIdle", true);
    body.animator->Update(0.125f);
    EXPECT_EQ(body.animator->CurrentStateName(), "Idle");
}

TEST(AnimatorTest, BlendWeighsTheTwoClipsAroundTheParameter) {
    struct Sample {
        const char* clip;
        float weight;
    };
    struct Case {
        float moveBlend;
        std::vector<Sample> expected;
    };
    // The expected weights fit WalkBack at -1, Walk at 0 and Run at 1, with linear weights in
    // between: 0.25 gives Run 0.25 and Walk 0.75. Values beyond the ends act like the end itself,
    // so -7 equals -1. A clip with no weight is left out of the samples, which is why the end
    // cases expect one entry and not two.
    const Case cases[] = {
        {-1.0f, {{"WalkBack", 1.0f}}},
        {-7.0f, {{"WalkBack", 1.0f}}},
        {-0.5f, {{"WalkBack", 0.5f}, {"Walk", 0.5f}}},
        {0.25f, {{"Walk", 0.75f}, {"Run", 0.25f}}},
        {1.0f, {{"Run", 1.0f}}},
        {3.0f, {{"Run", 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveBlend);
        Body body(MakeLayout());
        body.animator->SetBool("IsIdle", false);
        body.animator->SetFloat("MoveBlend", c.moveBlend);
        body.animator->Update(0.125f);
        std::array<engine::AnimatorClipSample, engine::Animator::kMaxClipSamples> samples;
        // SampleClips fills the caller's array and returns how many entries it used; only the
        // first n may be read.
        const std::size_t n = body.animator->SampleClips(samples);
        // Must be an ASSERT: the loop below indexes c.expected by n and would run past its end if
        // the counts differed.
        ASSERT_EQ(n, c.expected.size());
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(samples[i].clip->Name(), c.expected[i].clip);
            EXPECT_FLOAT_EQ(samples[i].weight, c.expected[i].weight);
        }
    }
}

TEST(AnimatorTest, BlendRunsAtTheWeightedLengthOfItsClips) {
    Body body(MakeLayout());
    body.animator->SetBool("IsIdle", false);
    body.animator->SetFloat("MoveBlend", 0.5f);  // half Walk (1 s), half Run (0.5 s): 0.75 s a pass
    body.animator->Update(0.375f);
    // 0.375 s of a 0.75 s pass is half a pass. Both clips share that normalized time, so each is
    // sampled at half its own length below: 0.5 s into Walk and 0.25 s into Run.
    EXPECT_FLOAT_EQ(body.animator->GetCurrentNormalizedTime(), 0.5f);
    std::array<engine::AnimatorClipSample, engine::Animator::kMaxClipSamples> samples;
    ASSERT_EQ(body.animator->SampleClips(samples), 2u);
    EXPECT_FLOAT_EQ(samples[0].time, 0.5f);   // Walk, seconds
    EXPECT_FLOAT_EQ(samples[1].time, 0.25f);  // Run, seconds
}

TEST(AnimatorTest, AnyStateTransitionCutsInFirstAndDoesNotRestartItsOwnState) {
    Body body(MakeLayout());
    RecordInto(*body.receiver, body.events, kAttackEvents);
    // Both an any-state transition and Idle's own are due: the any-state one wins.
    body.animator->SetBool("IsIdle", false);
    body.animator->SetTrigger("Attack");
    body.animator->Update(0.25f);
    EXPECT_EQ(body.animator->CurrentStateName(), "Attack");
    // Death first in the list beats a fresh attack; the attack's later events never fire.
    body.animator->SetBool("IsDie", true);
    body.animator->SetTrigger("Attack");
    body.animator->Update(0.5f);
    EXPECT_EQ(body.animator->CurrentStateName(), "Die");
    body.animator->Update(0.25f);
    // IsDie is still true, so the any-state transition to Die is due again in this step. Had it
    // restarted Die, the time would be 0.25; instead the two steps add up to 0.5 + 0.25.
    EXPECT_FLOAT_EQ(body.animator->GetCurrentNormalizedTime(), 0.75f);
    EXPECT_EQ(body.events, (Names{"AttackStart"}));
}

TEST(AnimatorTest, AnyStateTransitionToSelfRestartsTheStateWhenAllowed) {
    AnimatorController c("self");
    c.AddParameter({"Go", AnimatorParameterType::Trigger});
    c.AddState({.name = "Idle", .clip = "Idle"});
    c.AddState({.name = "Attack", .clip = "Attack"});
    // Attack is both a possible source and the target of this any-state transition, so
    // canTransitionToSelf decides whether a second "Go" during the attack has an effect.
    c.AddTransition({.from = "*",
                     .to = "Attack",
                     .conditions = {{"Go", AnimatorConditionMode::If}},
                     .canTransitionToSelf = true});
    Body body(c);
    RecordInto(*body.receiver, body.events, kAttackEvents);
    body.animator->SetTrigger("Go");
    body.animator->Update(0.625f);
    body.animator->SetTrigger("Go");
    body.animator->Update(0.25f);
    EXPECT_EQ(body.animator->CurrentStateName(), "Attack");
    // Without the restart the time would be 0.625 + 0.25 = 0.875. The new pass also sends
    // AttackStart again, as the event list shows.
    EXPECT_FLOAT_EQ(body.animator->GetCurrentNormalizedTime(), 0.25f);
    EXPECT_EQ(body.events, (Names{"AttackStart", "Attack", "AttackStart"}));
}

TEST(AnimatorTest, SpeedZeroPausesTimeTransitionsAndEvents) {
    Body body(MakeLayout());
    RecordInto(*body.receiver, body.events, kAttackEvents);
    body.animator->SetTrigger("Attack");
    body.animator->Update(0.25f);
    body.animator->SetSpeed(0.0f);
    // Makes a transition due during the pause. If transitions were still checked at speed zero,
    // the ten steps below would end in Die.
    body.animator->SetBool("IsDie", true);
    for (int i = 0; i < 10; ++i)
        body.animator->Update(0.5f);
    EXPECT_EQ(body.animator->CurrentStateName(), "Attack");
    EXPECT_FLOAT_EQ(body.animator->GetCurrentNormalizedTime(), 0.25f);
    EXPECT_EQ(body.events, (Names{"AttackStart"}));
    // Withdrawn before time resumes, so that the attack continues from 0.25 to 0.75 and passes its
    // "Attack" event.
    body.animator->SetBool("IsDie", false);
    body.animator->SetSpeed(1.0f);
    body.animator->Update(0.5f);
    EXPECT_EQ(body.events, (Names{"AttackStart", "Attack"}));
}

TEST(AnimatorTest, SpeedScalesStateTime) {
    Body body(MakeLayout());
    body.animator->SetSpeed(2.0f);
    body.animator->SetTrigger("Attack");
    body.animator->Update(0.25f);
    // 0.25 s at double speed moves the one-second clip by 0.5.
    EXPECT_FLOAT_EQ(body.animator->GetCurrentNormalizedTime(), 0.5f);
}

// ---- clip events -----------------------------------------------------------------------------

TEST(AnimatorTest, LoopEventsFireOncePerPassInTimeOrderWhateverTheSteps) {
    struct Case {
        const char* label;
        // Sixteen steps of 0.125 s and one step of 2 s cover the same time, so the first two cases
        // must record identical events.
        std::vector<float> steps;
        Names expected;
    };
    // The E0 at 2.0 s opens a third pass and is not part of the list.
    const Names twoPasses = {"E0", "E25", "E75", "E0", "E25", "E75"};
    // A step covers its start but not its end. With steps 0.5 and 0.625, the first covers 0 to 0.5
    // and sends E0 and E25; the second runs to 1.125 and sends E75, then E0 at 1.0. With two steps
    // of 0.25, E25 lies exactly on the first end and belongs to the second step. This keeps an
    // event on a boundary from firing twice or being lost.
    const Case cases[] = {
        {"small steps over two passes", std::vector<float>(16, 0.125f), twoPasses},
        {"one step over two passes", {2.0f}, twoPasses},
        {"a step across the loop boundary", {0.5f, 0.625f}, {"E0", "E25", "E75", "E0"}},
        {"an event at the end of a step waits for the next", {0.25f, 0.25f}, {"E0", "E25"}},
        {"several events in one large step", {0.875f}, {"E0", "E25", "E75"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Body body(CycleLayout(), CycleClips());
        RecordInto(*body.receiver, body.events, {"E0", "E25", "E75"});
        for (float dt : c.steps)
            body.animator->Update(dt);
        EXPECT_EQ(body.events, c.expected);
    }
}

TEST(AnimatorTest, OneShotEventsFireOnceWhileTheClipHoldsItsLastFrame) {
    AnimatorController c("hold");
    c.AddState({.name = "Die", .clip = "Attack"});
    Body body(c);
    RecordInto(*body.receiver, body.events, kAttackEvents);
    // Forty steps of 0.125 s make 5 s, far past the end of the one-second clip, and no transition
    // leads out of the state.
    for (int i = 0; i < 40; ++i)
        body.animator->Update(0.125f);
    EXPECT_EQ(body.events, (Names{"AttackStart", "Attack", "AttackEnd"}));
    // The state's time keeps counting passes after a one-shot has ended, while the sample handed
    // out for posing stops at 1.0, checked below. Code that needs the pose position must use the
    // sample, not this value.
    EXPECT_FLOAT_EQ(body.animator->GetCurrentNormalizedTime(), 5.0f);
    std::array<engine::AnimatorClipSample, engine::Animator::kMaxClipSamples> samples;
    ASSERT_EQ(body.animator->SampleClips(samples), 1u);
    EXPECT_FLOAT_EQ(samples[0].normalizedTime, 1.0f);
}

// Two looping one-second states joined by a single 0.5 s cross-fade from A to B on the trigger
// "Go". Each test gets a fresh body, with "a" and "b" recorded from the start. Layout and Clips
// are static because they run in the initializer list, before the body member exists.
class CrossFadeTest : public ::testing::Test {
  protected:
    CrossFadeTest() : body(Layout(), Clips()) { RecordInto(*body.receiver, body.events, {"a", "b"}); }

    static AnimatorController Layout() {
        AnimatorController c("fade");
        c.AddParameter({"Go", AnimatorParameterType::Trigger});
        c.AddState({.name = "A", .clip = "A"});
        c.AddState({.name = "B", .clip = "B"});
        c.AddTransition({.from = "A", .to = "B", .conditions = {{"Go"}}, .duration = 0.5f});
        return c;
    }
    static std::shared_ptr<AnimationClipSet> Clips() {
        auto clips = std::make_shared<AnimationClipSet>();
        clips->AddClip("A", 1.0f, true);
        clips->AddClip("B", 1.0f, true);
        clips->AddEvent("A", {"a", 0.5f});
        clips->AddEvent("B", {"b", 0.125f});
        return clips;
    }

    Body body;
};

TEST_F(CrossFadeTest, EventsOfBothStatesFireInTimeOrderDuringTheFade) {
    // Moves A to 0.25 before the fade, so its event at 0.5 falls inside the fade and after B's
    // event at 0.125.
    body.animator->Update(0.25f);
    body.animator->SetTrigger("Go");
    // Fade from A at 0.25: "b" comes 0.125 s in, "a" 0.25 s in; A is left when the fade ends at
    // 0.5 s, before its next "a".
    body.animator->Update(1.0f);
    // B plays for the whole 1.0 s step, and its next "b" would come at 1.125, so it appears once.
    EXPECT_EQ(body.events, (Names{"b", "a"}));
    EXPECT_EQ(body.animator->CurrentStateName(), "B");
    EXPECT_FALSE(body.animator->IsInTransition());
}

TEST_F(CrossFadeTest, TheStateBeingLeftStaysCurrentUntilTheFadeEnds) {
    body.animator->SetTrigger("Go");
    body.animator->Update(0.25f);
    EXPECT_TRUE(body.animator->IsInTransition());
    EXPECT_EQ(body.animator->CurrentStateName(), "A");
    EXPECT_EQ(body.animator->NextStateName(), "B");
    // 0.25 s of a 0.5 s fade. The incoming state's weight below equals this progress and the
    // outgoing state's weight is the rest, so the two add up to 1.
    EXPECT_FLOAT_EQ(body.animator->TransitionProgress(), 0.5f);
    EXPECT_FLOAT_EQ(body.animator->GetNextNormalizedTime(), 0.25f);
    std::array<engine::AnimatorClipSample, engine::Animator::kMaxClipSamples> samples;
    ASSERT_EQ(body.animator->SampleClips(samples), 2u);
    EXPECT_EQ(samples[0].clip->Name(), "A");
    EXPECT_FLOAT_EQ(samples[0].weight, 0.5f);
    EXPECT_EQ(samples[1].clip->Name(), "B");
    EXPECT_FLOAT_EQ(samples[1].weight, 0.5f);
    // Brings the fade to exactly 0.5 s. Reaching the duration is enough to finish it: B becomes
    // current and the next state's name becomes empty.
    body.animator->Update(0.25f);
    EXPECT_FALSE(body.animator->IsInTransition());
    EXPECT_EQ(body.animator->CurrentStateName(), "B");
    EXPECT_TRUE(body.animator->NextStateName().empty());
}

TEST_F(CrossFadeTest, SpeedScalesTheFadeToo) {
    body.animator->SetSpeed(2.0f);
    body.animator->SetTrigger("Go");
    body.animator->Update(0.125f);
    // 0.125 s at double speed is 0.25 s of the 0.5 s fade.
    EXPECT_FLOAT_EQ(body.animator->TransitionProgress(), 0.5f);
}

TEST(AnimatorTest, HugeStepDispatchesABoundedNumberOfEvents) {
    LogCapture log;
    Body body(CycleLayout(), CycleClips());
    int count = 0;
    for (const char* name : {"E0", "E25", "E75"})
        body.receiver->RegisterHandler(name, [&count](const engine::AnimationEvent&) { ++count; });
    // A million passes with three events each would mean three million handler calls; the cap cuts
    // this off and logs a warning.
    body.animator->Update(1.0e6f);
    EXPECT_EQ(count, static_cast<int>(engine::Animator::kMaxEventsPerUpdate));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "clip events in one step"));
    body.animator->Update(0.25f);  // the next step starts a fresh count
    EXPECT_GT(count, static_cast<int>(engine::Animator::kMaxEventsPerUpdate));
}

TEST(AnimatorTest, EventWithoutHandlerIsLoggedOnce) {
    LogCapture log;
    Body body(CycleLayout(), CycleClips());
    RecordInto(*body.receiver, body.events, {"E0", "E25"});
    // Twelve steps of 0.25 s make three passes. E75 comes up three times without a handler but is
    // logged once, while E0 and E25 are still delivered, giving the six recorded events.
    for (int i = 0; i < 12; ++i)
        body.animator->Update(0.25f);
    EXPECT_EQ(log.CountContaining("no handler for clip event \"E75\""), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ANIM: [Body]"));
    EXPECT_EQ(body.events.size(), 6u);
}

TEST(AnimatorTest, EveryEnabledReceiverOnTheBodyGetsTheEventInComponentOrder) {
    Body body(CycleLayout(), CycleClips());
    RecordInto(*body.receiver, body.events, {"E0"}, "first:");
    auto* second = body.object->AddComponent<engine::AnimationEventReceiver>();
    // All receivers write to the same list with different prefixes, so the list shows both who was
    // called and in which order.
    RecordInto(*second, body.events, {"E0"}, "second:");
    auto* disabled = body.object->AddComponent<engine::AnimationEventReceiver>();
    RecordInto(*disabled, body.events, {"E0"}, "disabled:");
    // The handler is registered, so it is the disabled state alone that keeps this receiver
    // silent.
    disabled->SetEnabled(false);
    // A receiver on a child is not the body's.
    auto* child = body.object->GetScene()->CreateGameObject("Child", body.object);
    RecordInto(*child->AddComponent<engine::AnimationEventReceiver>(), body.events, {"E0"}, "child:");
    body.animator->Update(0.125f);
    EXPECT_EQ(body.events, (Names{"first:E0", "second:E0"}));
}

TEST(AnimatorTest, RegisteringAgainReplacesTheHandler) {
    Body body(CycleLayout(), CycleClips());
    RecordInto(*body.receiver, body.events, {"E0"}, "base:");
    // Registering under a name already in use succeeds and returns true. The earlier handler is
    // dropped, not chained, so "base:E0" must not appear.
    EXPECT_TRUE(body.receiver->RegisterHandler(
        "E0", [&](const engine::AnimationEvent& e) { body.events.push_back("derived:" + e.functionName); }));
    body.animator->Update(0.125f);
    EXPECT_EQ(body.events, (Names{"derived:E0"}));
}

TEST(AnimatorTest, HandlerSeesTheEventArguments) {
    auto clips = MakeClips();
    // The values after the name are the time, then the float, int and string arguments. At time 0
    // the event fires in the very first step.
    clips->AddEvent("Idle", {"Shout", 0.0f, 2.5f, 7, "loud"});
    AnimatorController c("args");
    c.AddState({.name = "Idle", .clip = "Idle"});
    Body body(c, clips);
    engine::AnimationEvent seen;
    // Copies the event, so the checks after Update do not depend on how long the handler's
    // reference stays valid.
    body.receiver->RegisterHandler("Shout", [&](const engine::AnimationEvent& e) { seen = e; });
    body.animator->Update(0.125f);
    EXPECT_EQ(seen.functionName, "Shout");
    EXPECT_FLOAT_EQ(seen.floatParameter, 2.5f);
    EXPECT_EQ(seen.intParameter, 7);
    EXPECT_EQ(seen.stringParameter, "loud");
}

TEST(AnimatorTest, PlayFromAHandlerEndsTheStepAndDropsTheLeftStatesLaterEvents) {
    Body body(MakeLayout());
    RecordInto(*body.receiver, body.events, {"Attack", "AttackEnd"});
    body.receiver->RegisterHandler("AttackStart", [&](const engine::AnimationEvent&) {
        body.events.push_back("AttackStart");
        // Play is called here from inside Update, while the animator is still working through the
        // Attack step.
        body.animator->Play("Idle");
    });
    body.animator->SetTrigger("Attack");
    body.animator->Update(1.0f);
    EXPECT_EQ(body.events, (Names{"AttackStart"}));
    EXPECT_EQ(body.animator->CurrentStateName(), "Idle");
    // The rest of the 1 s step is discarded and not played in Idle, in contrast to an exit-time
    // transition, which passes its remainder on.
    EXPECT_FLOAT_EQ(body.animator->GetCurrentNormalizedTime(), 0.0f);
}

TEST(AnimatorTest, HandlerChangeIsSeenAtTheNextTransitionCheck) {
    // Transitions are checked between steps and where a step reaches an exit time; events of the
    // step being played still fire.
    struct Case {
        const char* label;
        std::vector<float> steps;
        Names expected;
    };
    // In the first case the 0.75 s step ends after "Attack", and the check opening the next step
    // moves to Die before AttackEnd. In the second, the step plays on to the exit at 0.9375, so
    // AttackEnd fires before the check there sees IsDie.
    const Case cases[] = {
        {"next step", {0.75f, 0.125f}, {"AttackStart", "Attack"}},
        {"same step", {1.0f}, {"AttackStart", "Attack", "AttackEnd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Body body(MakeLayout());
        RecordInto(*body.receiver, body.events, {"AttackStart", "AttackEnd"});
        body.receiver->RegisterHandler("Attack", [&](const engine::AnimationEvent&) {
            body.events.push_back("Attack");
            body.animator->SetBool("IsDie", true);
        });
        body.animator->SetTrigger("Attack");
        for (float dt : c.steps)
            body.animator->Update(dt);
        EXPECT_EQ(body.animator->CurrentStateName(), "Die");
        EXPECT_EQ(body.events, c.expected);
    }
}

// ---- robustness ------------------------------------------------------------------------------

TEST(AnimatorTest, WorksWithoutABodyAndWarnsOnceAboutItsEvents) {
    LogCapture log;
    engine::Animator animator(std::make_shared<const AnimatorController>(MakeLayout()), MakeClips());
    animator.SetTrigger("Attack");
    animator.Update(0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "Attack");
    // Makes the attack run a second time, so AttackStart comes up twice without a receiver and the
    // count of one below is a real test of the once-only warning.
    animator.SetTrigger("Attack");
    animator.Update(0.5f);
    animator.Update(0.5f);
    EXPECT_EQ(log.CountContaining("no handler for clip event \"AttackStart\""), 1u);
    // The tag is [layout] here, where the tests that use a Body see [Body].
    EXPECT_TRUE(log.Contains("ANIM: [layout]"));
}

TEST(AnimatorTest, UnknownOrMismatchedParametersWarnOnceAndChangeNothing) {
    LogCapture log;
    Body body(MakeLayout());
    body.animator->SetBool("IsJumping", true);
    body.animator->SetBool("IsJumping", true);
    body.animator->SetFloat("IsIdle", 3.0f);
    // IsDie is a Bool. If this call set it anyway, the Update below would end in Die and not in
    // Idle.
    body.animator->SetTrigger("IsDie");
    // Reading with the wrong type yields 0 and not a converted value; IsIdle itself is still true,
    // as checked below.
    EXPECT_EQ(body.animator->GetFloat("IsIdle"), 0.0f);
    body.animator->Update(0.125f);
    EXPECT_EQ(body.animator->CurrentStateName(), "Idle");
    EXPECT_TRUE(body.animator->GetBool("IsIdle"));
    EXPECT_EQ(log.CountContaining("no parameter \"IsJumping\""), 1u);
    EXPECT_TRUE(log.Contains("parameter \"IsIdle\" is Bool, not Float"));
    EXPECT_TRUE(log.Contains("parameter \"IsDie\" is Bool, not Trigger"));
}

TEST(AnimatorTest, ResetReturnsToTheDefaultStateAndParameterDefaults) {
    Body body(MakeLayout());
    body.animator->SetBool("IsIdle", false);
    body.animator->SetFloat("MoveBlend", 1.0f);
    body.animator->SetBool("IsDie", true);
    body.animator->SetTrigger("Attack");
    // IsDie wins this step, so the Attack trigger is still pending when Reset is called. The
    // checks below thus show that Reset clears unused triggers as well as restoring values and
    // state.
    body.animator->Update(0.5f);
    body.animator->Reset();
    EXPECT_EQ(body.animator->CurrentStateName(), "Idle");
    EXPECT_EQ(body.animator->GetCurrentNormalizedTime(), 0.0f);
    EXPECT_TRUE(body.animator->GetBool("IsIdle"));
    EXPECT_FALSE(body.animator->GetBool("IsDie"));
    EXPECT_FALSE(body.animator->GetBool("Attack"));
    EXPECT_EQ(body.animator->GetFloat("MoveBlend"), 0.0f);
}

TEST(AnimatorTest, ACycleOfInstantTransitionsIsCutEachStep) {
    LogCapture log;
    AnimatorController c("cycle");
    c.AddState({.name = "A", .clip = "Idle"});
    c.AddState({.name = "B", .clip = "Idle"});
    // The warning about a transition without conditions or exit time is logged by AddTransition
    // itself, before an animator exists.
    c.AddTransition({.from = "A", .to = "B"});
    c.AddTransition({.from = "B", .to = "A"});
    EXPECT_TRUE(log.Contains("neither conditions nor exit time"));
    Body body(c);
    // Each switch takes no time and makes the other one due, so without a limit this call would
    // not return.
    body.animator->Update(0.125f);
    EXPECT_TRUE(log.Contains("transitions in one step"));
    // Eight switches from A end in A, which then plays the whole step.
    EXPECT_EQ(body.animator->CurrentStateName(), "A");
    // The Idle clip is 2 s long, and the switches used up none of the 0.125 s step.
    EXPECT_FLOAT_EQ(body.animator->GetCurrentNormalizedTime(), 0.125f / 2.0f);
}

TEST(AnimatorTest, MissingClipPlaysAsAnEmptyOneSecondClip) {
    LogCapture log;
    AnimatorController c("ghost");
    c.AddState({.name = "Ghost", .clip = "NoSuchClip"});
    Body body(c);
    // The missing clip is noticed while the body is being built, so the capture has to exist
    // before it.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no clip \"NoSuchClip\""));
    body.animator->Update(0.5f);
    EXPECT_FLOAT_EQ(body.animator->GetCurrentNormalizedTime(), 0.5f);
    std::array<engine::AnimatorClipSample, engine::Animator::kMaxClipSamples> samples;
    EXPECT_EQ(body.animator->SampleClips(samples), 0u);
}

TEST(AnimatorTest, BadStepsAndSpeedsChangeNothing) {
    Body body(MakeLayout());
    body.animator->SetTrigger("Attack");
    // The trigger is pending, so a single accepted step would switch to Attack. Staying in Idle
    // shows that these steps are refused before transitions are checked.
    for (float dt :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        body.animator->Update(dt);
    EXPECT_EQ(body.animator->CurrentStateName(), "Idle");
    body.animator->SetSpeed(-2.0f);
    // A negative speed is stored as 0, which means paused, and not played backwards.
    EXPECT_EQ(body.animator->Speed(), 0.0f);
}

}  // namespace
