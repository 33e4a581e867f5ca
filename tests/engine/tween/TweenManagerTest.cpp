/*
 * Exercises the tween manager from creation to removal: tweens are made on a float, a vector or a
 * transform, time is fed in by hand through Tick, and the tests read back the written value, the
 * callbacks and the counts. FloatTo ties a tween to the fixture's value, so a test sets value
 * first and then watches it move. A tween reads its start when it starts running, not when it is
 * created, and many tests rely on that. Later tests cover lookup by id and target, destroyed
 * objects, the reuse of pooled records, and callbacks that change the manager while it is ticking.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::TweenManager;
using Events = std::vector<std::string>;

class TweenManagerTest : public ::testing::Test {
  protected:
    // Both lambdas reach the same member, so two live tweens from here write over each other;
    // tests that make several at once pause, kill or delay around that.
    Tween FloatTo(float end, float duration) {
        return tweens.To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
    void TickFor(float seconds, float dt) {
        // The small slack avoids an extra tick when the summed steps round to a hair under the
        // span. If dt does not divide the span, the last tick runs past it.
        for (float t = 0.0f; t + 1e-6f < seconds; t += dt)
            tweens.Tick(dt);
    }
    engine::GameObject* NewObject(const char* name) { return scenes.ActiveScene().CreateGameObject(name); }
    /// The angle between two rotations, whatever the signs of the quaternions.
    static float Degrees(const glm::quat& a, const glm::quat& b) {
        // The turn that leads from a to b; its w is the cosine of half the angle.
        const glm::quat d = glm::inverse(a) * b;
        // A quaternion and its negative are the same rotation, so the sign of w is dropped.
        // Rounding can push w just over 1, where acos gives NaN, hence the min. The result lies in
        // 0..180: a turn of 270 degrees reads as 90.
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(d.w))));
    }
    /// Compass heading of a rotation's forward axis, 0..360.
    static float Heading(const glm::quat& q) {
        const glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
        const float h = glm::degrees(std::atan2(f.x, f.z));
        // atan2 gives -180..180, so a heading of 270 arrives as -90 and is lifted by 360. The
        // small threshold keeps a rounding error just below zero near 0 instead of turning it into
        // almost 360.
        return h < -1e-3f ? h + 360.0f : h;
    }

    TweenManager tweens;
    engine::SceneManager scenes;
    float value = 0.0f;
    Events events;
};

TEST_F(TweenManagerTest, TheDefaultEaseIsOutQuad) {
    EXPECT_EQ(tweens.DefaultEase(), Ease::OutQuad);
    FloatTo(10.0f, 1.0f);
    tweens.Tick(0.5f);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so 7.5 of 10.
    EXPECT_FLOAT_EQ(value, 7.5f);
    tweens.Tick(0.5f);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenManagerTest, EasesShapeTheValueBetweenTheEnds) {
    struct Case {
        Ease ease;
        float atHalf;
    };
    const std::vector<Case> cases = {
        {Ease::Linear, 0.5f}, {Ease::InQuad, 0.25f}, {Ease::InBounce, 0.234375f}, {Ease::OutCubic, 0.875f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EaseName(c.ease));
        value = 2.0f;
        FloatTo(4.0f, 2.0f).SetEase(c.ease);
        tweens.Tick(1.0f);
        // The range is 2 wide and starts at 2: InQuad at half gives 2 + 2 * 0.25 = 2.5. Starting
        // away from zero shows that the eased fraction is applied to the range and not to the end
        // value.
        EXPECT_NEAR(value, 2.0f + 2.0f * c.atHalf, 1e-5f);
        tweens.Tick(1.0f);
        EXPECT_EQ(value, 4.0f);
    }
}

TEST_F(TweenManagerTest, EveryKindOfTweenEndsExactlyOnItsValue) {
    // Awkward values and a frame rate that does not divide the duration.
    engine::GameObject* parent = NewObject("Parent");
    // The offset makes world and local positions differ, which the world move at the end of the
    // test depends on.
    parent->GetTransform().SetLocalPosition({3.0f, 0.0f, 0.0f});
    engine::GameObject* object = scenes.ActiveScene().CreateGameObject("Item", parent);
    engine::Transform& t = object->GetTransform();
    glm::vec2 anchored{0.1f, 0.2f};
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    value = 0.1f;

    const glm::quat turn = glm::angleAxis(glm::radians(70.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // These six tweens run side by side on separate properties. The longest lasts 0.41 s, so all
    // are over within the second ticked below.
    FloatTo(0.7f, 1.0f / 3.0f).SetEase(Ease::InOutElastic);
    tweens.To([&] { return anchored; }, [&](const glm::vec2& v) { anchored = v; }, glm::vec2(-0.3f, 7.1f),
              0.37f);
    tweens.To([&] { return colour; }, [&](const glm::vec4& v) { colour = v; },
              glm::vec4(0.2f, 0.4f, 0.6f, 0.0f), 0.29f);
    tweens.LocalMove(t, {0.1f, 0.2f, 0.3f}, 0.31f).SetEase(Ease::OutBounce);
    tweens.Scale(t, 1.7f, 0.23f).SetEase(Ease::InBack);
    tweens.LocalRotateQuaternion(t, turn, 0.41f);
    TickFor(1.0f, 1.0f / 30.0f);

    // Exact equality is meant: start plus the whole difference can round to a neighbour of the end
    // value, and these checks would catch that.
    EXPECT_EQ(value, 0.7f);
    EXPECT_EQ(anchored, glm::vec2(-0.3f, 7.1f));
    EXPECT_EQ(colour, glm::vec4(0.2f, 0.4f, 0.6f, 0.0f));
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(t.LocalScale(), glm::vec3(1.7f));
    EXPECT_EQ(t.LocalRotation(), turn);

    tweens.Move(t, {10.0f, 1.0f, 0.0f}, 0.5f);
    TickFor(0.6f, 0.1f);
    // A tolerance is allowed here because the world target has to be converted through the parent:
    // 10 - 3 = 7 in local x.
    EXPECT_NEAR(t.Position().x, 10.0f, 1e-5f) << "world position, through the parent";
    EXPECT_NEAR(t.LocalPosition().x, 7.0f, 1e-5f);
}

TEST_F(TweenManagerTest, DelayHoldsTheTweenThenItStartsFromTheValueOfThatMoment) {
    FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([this] {
        events.push_back("start at " + std::to_string(static_cast<int>(value)));
    });
    tweens.Tick(0.25f);
    value = 6.0f;  // changed while waiting: the tween starts from here
    // This tick uses up the rest of the delay exactly. The tween starts and reads 6, but has no
    // time left to move.
    tweens.Tick(0.25f);
    EXPECT_EQ(events, (Events{"start at 6"}));
    EXPECT_EQ(value, 6.0f) << "no time left over for moving";
    tweens.Tick(0.5f);
    // Half of the way from 6 to 10. Had the start been read at creation, it would be 5.
    EXPECT_FLOAT_EQ(value, 8.0f);
    // The part of a tick beyond the delay moves the tween at once.
    tweens.KillAll();
    value = 0.0f;
    FloatTo(1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
    // 0.25 s of this tick goes to the delay and the other 0.5 s to the tween.
    tweens.Tick(0.75f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenManagerTest, LoopsOfEachType) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> samples;  // every 0.5 s of a 1 s linear tween from 0 to 1
        int stepCompletes;
    };
    // Each list has one sample more than the loops need, to show that a finished tween holds its
    // value. At a loop's end the sample is the end value, not the start of the next loop.
    // Incremental starts each loop where the last one ended, so three loops reach 3.
    const std::vector<Case> cases = {
        {LoopType::Restart, 2, {0.5f, 1.0f, 0.5f, 1.0f, 1.0f}, 2},
        {LoopType::Yoyo, 2, {0.5f, 1.0f, 0.5f, 0.0f, 0.0f}, 2},
        {LoopType::Yoyo, 3, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f}, 3},
        {LoopType::Incremental, 3, {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.0f}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " x" << c.loops);
        value = 0.0f;
        int steps = 0;
        int completes = 0;
        // The callbacks refer to counters local to this pass, which works because the tween is
        // finished before the pass ends.
        Tween tween = FloatTo(1.0f, 1.0f)
                          .SetEase(Ease::Linear)
                          .SetLoops(c.loops, c.type)
                          .OnStepComplete([&] { ++steps; })
                          .OnComplete([&] { ++completes; });
        std::vector<float> got;
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            tweens.Tick(0.5f);
            got.push_back(value);
        }
        EXPECT_EQ(got, c.samples);
        EXPECT_EQ(steps, c.stepCompletes);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(TweenManagerTest, EndlessLoopsNeverCompleteAndCompleteAtTheEndOfTheirLoop) {
    int completes = 0;
    Tween tween = FloatTo(1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        ++completes;
    });
    TickFor(100.0f, 0.25f);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(completes, 0);
    // After 100 whole loops the next one runs forward, so this single tick crosses a loop boundary
    // and lands a quarter into a backward one: 1 - 0.25 = 0.75.
    tweens.Tick(1.25f);  // 101.25 s: a loop running back, a quarter in
    EXPECT_FLOAT_EQ(value, 0.75f);
    // With no last loop to jump to, completing ends the loop in progress.
    tween.Complete();
    EXPECT_EQ(value, 0.0f) << "a loop running back ends at the start";
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenManagerTest, RelativeEndsAreOffsetsFromTheStartValue) {
    engine::Transform& t = NewObject("Corpse")->GetTransform();
    t.SetLocalPosition({5.0f, 3.0f, -2.0f});
    tweens.LocalMove(t, {0.0f, -2.0f, 0.0f}, 8.0f).SetRelative();  // sink by 2 units
    value = 2.0f;
    // Relative and incremental add up: 2 + 3 = 5 after the first loop and 5 + 3 = 8 after the
    // second. It is over after 2 s and then keeps its value.
    FloatTo(3.0f, 1.0f).SetRelative().SetLoops(2, LoopType::Incremental);
    TickFor(8.0f, 0.5f);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(5.0f, 1.0f, -2.0f));
    EXPECT_FLOAT_EQ(value, 8.0f);
}

TEST_F(TweenManagerTest, AxisTweensLeaveTheOtherAxesToOthers) {
    engine::Transform& banner = NewObject("Banner")->GetTransform();
    banner.SetLocalPosition({3000.0f, 0.0f, 0.0f});
    tweens.LocalMoveX(banner, 0.0f, 1.0f).SetEase(Ease::InBounce);
    tweens.Tick(0.5f);
    // Plays the part of other code moving the object in y and z halfway through. A tween that
    // wrote back a whole stored position would undo this at the next tick.
    banner.SetLocalPosition({banner.LocalPosition().x, 40.0f, 2.0f});
    tweens.Tick(0.5f);
    EXPECT_EQ(banner.LocalPosition(), glm::vec3(0.0f, 40.0f, 2.0f));
}

TEST_F(TweenManagerTest, RotationsGoTheShortWayUnlessRelative) {
    engine::Transform& t = NewObject("Icon")->GetTransform();
    t.SetLocalEulerAngles({0.0f, 350.0f, 0.0f});
    tweens.LocalRotate(t, {0.0f, 10.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    tweens.Tick(0.5f);
    // Compared as rotations, because the same turn can be written as 0 or 360 degrees.
    EXPECT_NEAR(Degrees(t.LocalRotation(), engine::Transform::EulerToQuaternion({0, 0, 0})), 0.0f, 1e-2f)
        << "halfway from 350 to 10 degrees is 0, not 180";
    tweens.Tick(0.5f);
    EXPECT_NEAR(Degrees(t.LocalRotation(), engine::Transform::EulerToQuaternion({0, 10, 0})), 0.0f, 1e-2f);

    t.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    std::vector<float> headings;
    // As a rotation, 360 degrees equals the start, so the short way would be no movement at all. A
    // relative turn has to keep the angle itself to go all the way round.
    tweens.LocalRotate(t, {0.0f, 360.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).SetRelative().OnUpdate([&] {
        headings.push_back(Heading(t.LocalRotation()));
    });
    for (int i = 0; i < 4; ++i)
        tweens.Tick(0.25f);
    // Stops the test here if updates are missing, since the lines below index the list.
    ASSERT_EQ(headings.size(), 4u);
    // Heading is used for these because Degrees folds anything past 180 back down and could not
    // tell 270 from 90.
    EXPECT_NEAR(headings[0], 90.0f, 1e-2f);
    EXPECT_NEAR(headings[1], 180.0f, 1e-2f);
    EXPECT_NEAR(headings[2], 270.0f, 1e-2f);
    EXPECT_NEAR(Degrees(t.LocalRotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-2f) << "a whole turn";
}

TEST_F(TweenManagerTest, PunchesShakeAroundTheStartAndReturnToIt) {
    struct Case {
        const char* name;
        float elasticity;
        float lowest;  // of the offset along the punch, as a fraction of the punch
    };
    // With elasticity 1 the swing must pass below -0.7 of the punch on the far side of the start;
    // with 0 it must not go below the start at all.
    const std::vector<Case> cases = {{"elastic", 1.0f, -0.7f}, {"stiff", 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Transform& t = NewObject("Shaken")->GetTransform();
        const glm::vec3 start{1.0f, 2.0f, 3.0f};
        t.SetLocalPosition(start);
        float highest = 0.0f;
        float lowest = 0.0f;
        tweens.PunchPosition(t, {0.0f, 2.0f, 0.0f}, 0.5f, 10, c.elasticity)
            .SetEase(Ease::Linear)
            .OnUpdate([&] {
                // Dividing by the punch's length of 2 turns the offset into a fraction of the
                // punch.
                const float offset = (t.LocalPosition().y - start.y) / 2.0f;
                highest = std::max(highest, offset);
                lowest = std::min(lowest, offset);
                EXPECT_FLOAT_EQ(t.LocalPosition().x, start.x);
            });
        // Steps this fine, 100 over the punch, sample close enough to the peak for the check above
        // 0.95 to hold.
        TickFor(0.5f, 0.005f);
        EXPECT_EQ(t.LocalPosition(), start);
        EXPECT_GT(highest, 0.95f);
        EXPECT_LE(highest, 1.0f + 1e-5f);
        if (c.elasticity > 0.0f)
            EXPECT_LT(lowest, c.lowest);
        else
            EXPECT_GE(lowest, c.lowest - 1e-6f);
    }

    engine::Transform& icon = NewObject("HpIcon")->GetTransform();
    // Starting from a turned and scaled pose shows that a punch returns to where it began and not
    // to the identity.
    icon.SetLocalEulerAngles({0.0f, 0.0f, 15.0f});
    const glm::quat rest = icon.LocalRotation();
    const glm::vec3 size{2.0f, 2.0f, 2.0f};
    icon.SetLocalScale(size);
    float maxTurn = 0.0f;
    tweens.PunchRotation(icon, {0.0f, 0.0f, 30.0f}, 0.5f, 10, 1.0f).OnUpdate([&] {
        maxTurn = std::max(maxTurn, Degrees(rest, icon.LocalRotation()));
    });
    tweens.PunchScale(icon, {0.5f, 0.5f, 0.5f}, 0.5f);
    TickFor(0.5f, 1.0f / 30.0f);
    EXPECT_EQ(icon.LocalRotation(), rest);
    EXPECT_EQ(icon.LocalScale(), size);
    // Only 15 ticks cover ten vibrations' worth of settings, so the peak of 30 may fall between
    // two samples and the lower limit is loose.
    EXPECT_GT(maxTurn, 20.0f);
    EXPECT_LE(maxTurn, 30.01f);
}

TEST_F(TweenManagerTest, CallbacksComeInOrder) {
    FloatTo(1.0f, 0.5f)
        .SetDelay(0.25f)
        .SetLoops(2)
        .OnStart([this] { events.push_back("start"); })
        .OnUpdate([this] { events.push_back("update"); })
        .OnStepComplete([this] { events.push_back("step"); })
        .OnComplete([this] { events.push_back("complete"); })
        .OnKill([this] { events.push_back("kill"); });
    // The first tick ends the delay, giving "start" and an "update" without movement. Loops end on
    // the third and fifth ticks, and on the fifth "step" comes before "complete" and "kill". The
    // sixth tick adds nothing.
    for (int i = 0; i < 6; ++i)
        tweens.Tick(0.25f);
    EXPECT_EQ(events, (Events{"start", "update", "update", "update", "step", "update", "update", "step",
                              "complete", "kill"}));
}

TEST_F(TweenManagerTest, KillWithOrWithoutCompletingTheTween) {
    struct Case {
        bool complete;
        float value;
        Events events;
    };
    // Halfway through, a plain kill leaves 5 and reports just "kill"; a completing one first jumps
    // to 10 and reports "complete" before "kill".
    const std::vector<Case> cases = {{false, 5.0f, {"kill"}}, {true, 10.0f, {"complete", "kill"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete);
        value = 0.0f;
        events.clear();
        FloatTo(10.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetId(7)
            .OnComplete([this] { events.push_back("complete"); })
            .OnKill([this] { events.push_back("kill"); });
        tweens.Tick(0.5f);
        EXPECT_EQ(tweens.Kill(7, c.complete), 1);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(events, c.events);
        tweens.Tick(0.5f);
        EXPECT_EQ(value, c.value) << "a killed tween stays still";
        EXPECT_FALSE(tweens.IsTweening(7));
    }
}

TEST_F(TweenManagerTest, KillCompleteOnATweenStillWaitingStartsItAndJumpsToTheEnd) {
    FloatTo(3.0f, 1.0f).SetDelay(5.0f).SetId("Late").OnStart([this] { events.push_back("start"); });
    tweens.Tick(1.0f);
    // Four seconds of delay remain. Completing skips them, but OnStart still fires.
    EXPECT_EQ(tweens.Complete("Late"), 1);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(events, (Events{"start"}));
}

TEST_F(TweenManagerTest, IdsAndTargetsFindTheirTweens) {
    engine::GameObject* tip = NewObject("PopUpTip");
    engine::Transform& t = tip->GetTransform();
    int owner = 0;
    tweens.LocalMove(t, {0.0f, 100.0f, 0.0f}, 2.0f);
    tweens.Scale(t, 0.7f, 2.0f);
    // Built at run time, so the lookup below with a literal must match by text and not by pointer.
    const std::string animationId = "TweenAnimation" + std::to_string(12);
    FloatTo(1.0f, 1.0f).SetId(animationId);
    // Just the address of owner serves as the key; its value is never read.
    FloatTo(1.0f, 1.0f).SetId(12).SetTarget(&owner);

    EXPECT_TRUE(tweens.IsTweening(&t));
    EXPECT_TRUE(tweens.IsTweening(tip)) << "a transform tween answers to its object too";
    EXPECT_TRUE(tweens.IsTweening("TweenAnimation12"));
    EXPECT_TRUE(tweens.IsTweening(12));
    EXPECT_TRUE(tweens.IsTweening(&owner));
    // A leading part of an id is not a match.
    EXPECT_FALSE(tweens.IsTweening("TweenAnimation1"));
    EXPECT_FALSE(tweens.IsTweening(13));

    EXPECT_EQ(tweens.Pause(&owner), 1);
    tweens.Tick(0.5f);
    EXPECT_EQ(value, 0.75f) << "only the text-id tween moved the value";
    EXPECT_EQ(tweens.Play(12), 1);

    // The move and the scale share this object. With the text-id tween killed next, KillAll has
    // one left, the int-id tween.
    EXPECT_EQ(tweens.Kill(tip), 2);
    EXPECT_FALSE(tweens.IsTweening(&t));
    EXPECT_EQ(tweens.Kill(animationId), 1);
    EXPECT_EQ(tweens.KillAll(), 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenManagerTest, PausedTweensHoldAndPlayOnFromWhereTheyWere) {
    Tween tween = FloatTo(1.0f, 1.0f).SetEase(Ease::Linear);
    tweens.Tick(0.25f);
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_TRUE(tween.IsActive());
    // Time that passes during a pause is dropped, not saved up: after Play, 0.25 s more brings the
    // value to 0.5.
    tweens.Tick(10.0f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    tween.Play();
    tweens.Tick(0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenManagerTest, ATweenOfADestroyedObjectIsKilledQuietly) {
    engine::GameObject* creature = NewObject("Creature");
    engine::Transform& t = creature->GetTransform();
    // The move depends on the creature through its transform. The float tween after it has no
    // scene object of its own, so SetLink is what makes it end with the creature.
    tweens.LocalMove(t, {0.0f, -2.0f, 0.0f}, 8.0f)
        .OnComplete([this] { events.push_back("complete"); })
        .OnKill([this] { events.push_back("kill"); });
    // A getter-setter tween linked to the object's life.
    FloatTo(5.0f, 8.0f).SetLink(*creature).OnKill([this] { events.push_back("kill"); });
    tweens.Tick(1.0f);
    // Kept as a plain address to serve as a lookup key after the transform is gone; the test does
    // not read through it.
    const void* transformKey = &t;
    scenes.ActiveScene().Destroy(creature);
    scenes.FlushDestroyed();

    engine::LogCapture log;
    EXPECT_FALSE(tweens.IsTweening(creature)) << "gone with its object, even before the next tick";
    // The record stays until the next tick, so Complete still finds and counts it, though it
    // neither moves anything nor fires OnComplete.
    EXPECT_EQ(tweens.Complete(transformKey), 1) << "completing must not write into the destroyed transform";
    tweens.Tick(1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_TRUE(events.empty()) << "no callback into a destroyed object";
    EXPECT_TRUE(log.records.empty());
}

TEST_F(TweenManagerTest, AHandleKeptAfterTheEndIsHarmless) {
    Tween old = FloatTo(1.0f, 0.5f);
    tweens.Tick(0.5f);
    EXPECT_FALSE(old.IsActive());

    // The next tween takes the same pooled record.
    Tween fresh =
        FloatTo(2.0f, 1.0f).SetEase(Ease::Linear).OnKill([this] { events.push_back("fresh killed"); });
    // One record in the pool proves that the new tween took over the old one's place, so the old
    // handle now points at a record in use by another tween.
    EXPECT_EQ(tweens.PoolSize(), 1u);
    // A stale handle must ignore setters as well as controls. If any of these reached the new
    // tween, the linear 1.5 below would come out differently or its callbacks would change.
    old.SetEase(Ease::InBounce).SetDelay(3.0f).OnComplete([this] { events.push_back("old"); });
    old.Kill();
    old.Pause();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    tweens.Tick(0.5f);
    EXPECT_FLOAT_EQ(value, 1.5f);
    tweens.Tick(0.5f);
    // OnKill also fires when a tween ends by itself, so this entry comes from the normal finish.
    EXPECT_EQ(events, (Events{"fresh killed"}));

    // A handle never tied to a tween answers as inactive, and killing it does nothing.
    Tween empty;
    EXPECT_FALSE(empty.IsActive());
    empty.Kill(true);
}

TEST_F(TweenManagerTest, RecordsArePooledAcrossManyTweens) {
    // A stream of pop-up tips: three tweens each, a few alive at a time.
    engine::Transform& t = NewObject("Tip")->GetTransform();
    for (int tip = 0; tip < 200; ++tip) {
        // The round before left the scale at 0.7, so it goes back to 0 for the next tip to grow
        // again.
        t.SetLocalScale(glm::vec3(0.0f));
        tweens.LocalMove(t, {0.0f, 100.0f, 0.0f}, 0.5f);
        tweens.Scale(t, 0.7f, 0.5f).OnComplete([this, &t] {
            tweens.LocalMove(t, {0.0f, 300.0f, 0.0f}, 0.5f).OnComplete([this] {
                events.push_back("recycled");
            });
        });
        TickFor(1.0f, 0.1f);
    }
    EXPECT_EQ(events.size(), 200u);
    // Two tweens start a round and the scale's callback adds a third while the records of that
    // pair may still be in use, so three is the most a round needs. Without reuse the pool would
    // grow to 600.
    EXPECT_LE(tweens.PoolSize(), 3u);
}

TEST_F(TweenManagerTest, ATweenMadeInACallbackMovesFromTheNextTick) {
    engine::Transform& t = NewObject("Tip")->GetTransform();
    tweens.Scale(t, 1.0f, 0.5f).OnComplete([this, &t] {
        tweens.LocalMove(t, {0.0f, 300.0f, 0.0f}, 0.5f).SetEase(Ease::Linear);
    });
    tweens.Tick(0.5f);
    // The follow-up was created during this tick and must not be moved by it. The count below is 1
    // because the finished scale is gone and the new tween is already in.
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    tweens.Tick(0.25f);
    // 0.25 s of 0.5 s is half of 300.
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 150.0f);
}

TEST_F(TweenManagerTest, CallbacksMayKillTheirOwnTweenOrOthers) {
    Tween other = FloatTo(1.0f, 1.0f);
    float second = 0.0f;
    tweens.To([&] { return second; }, [&](float v) { second = v; }, 1.0f, 1.0f).OnUpdate([&] {
        events.push_back("update");
        tweens.Kill(&second);  // not a target of anything: nothing happens
        // Ends a tween made earlier while the manager is still in the middle of a tick.
        other.Kill();
    });
    Tween self = FloatTo(5.0f, 1.0f);
    // Set in a second statement because the lambda copies the handle, which has to exist first.
    // The copy controls the same tween, and mutable lets the lambda change its copy.
    self.OnUpdate([this, self]() mutable {
        events.push_back("self");
        self.Kill();
    });
    tweens.Tick(0.25f);
    tweens.Tick(0.25f);
    EXPECT_FALSE(other.IsActive());
    EXPECT_FALSE(self.IsActive());
    // The callbacks follow the order of creation. On the second tick just the tween on second is
    // left, which gives the last "update".
    EXPECT_EQ(events, (Events{"update", "self", "update"}));
}

TEST_F(TweenManagerTest, ATweenWithoutAGetterOrSetterIsRefused) {
    engine::LogCapture log;
    // Calling an empty std::function throws, so the missing getter is caught at creation: the
    // handle comes back inactive and nothing is added to the manager.
    Tween t = tweens.To(
        std::function<float()>{}, [](float) {}, 1.0f, 1.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TWEEN: a tween needs a getter and a setter"));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
