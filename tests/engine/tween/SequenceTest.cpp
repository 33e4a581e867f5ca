/*
 * Drives sequences of tweens with hand-fed ticks and compares the sampled transform and a log of
 * callback names with a worked timeline. The fixture owns one manager and one scene object;
 * callbacks made by Record append to the shared events list, so its order is the order in which
 * they fired. Most moves are linear and step in halves or quarters of a second, which binary
 * floats hold exactly, so samples can be compared with plain equality. A sequence is built
 * completely before the first tick, because ticking starts it and closes it to changes.
 */
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using Events = std::vector<std::string>;

class SequenceTest : public ::testing::Test {
  protected:
    // Members are initialised in declaration order, not in the order written here: scenes must
    // stay declared before item, and item before t, or the object would be made from a scene
    // manager that does not exist yet.
    SequenceTest() : item(scenes.ActiveScene().CreateGameObject("Item")), t(item->GetTransform()) {}

    Tween MoveX(float x, float duration) { return tweens.LocalMoveX(t, x, duration).SetEase(Ease::Linear); }
    // The lambda holds its own copy of the name, so it can fire long after Record has returned.
    Tween::Callback Record(std::string name) {
        return [this, name] { events.push_back(name); };
    }
    /// Ticks in steps of dt and samples local x after each.
    std::vector<float> SampleX(int count, float dt) {
        std::vector<float> xs;
        for (int i = 0; i < count; ++i) {
            tweens.Tick(dt);
            xs.push_back(t.LocalPosition().x);
        }
        return xs;
    }

    engine::TweenManager tweens;
    engine::SceneManager scenes;
    engine::GameObject* item;
    engine::Transform& t;
    Events events;
};

TEST_F(SequenceTest, AppendedTweensIntervalsAndCallbacksPlayInTurn) {
    Sequence seq = tweens.CreateSequence();
    seq.Append(MoveX(10.0f, 1.0f))
        .AppendInterval(0.5f)
        .AppendCallback(Record("mid"))
        .Append(MoveX(0.0f, 1.0f))
        .AppendCallback(Record("end"));
    seq.OnComplete(Record("complete"));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);

    // Move until 1.0 s, then hold at 10 until 1.5 s, where "mid" fires. The second move runs from
    // 1.5 s to 2.5 s, and the sixth sample, at 3.0 s, shows that the finished sequence leaves x
    // alone.
    EXPECT_EQ(SampleX(3, 0.5f), (std::vector<float>{5.0f, 10.0f, 10.0f}));
    EXPECT_EQ(events, (Events{"mid"}));
    EXPECT_EQ(SampleX(3, 0.5f), (std::vector<float>{5.0f, 0.0f, 0.0f}))
        << "the second move starts from where the first ended";
    EXPECT_EQ(events, (Events{"mid", "end", "complete"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, JoinAndInsertPlaceTweensSideBySide) {
    Sequence seq = tweens.CreateSequence();
    seq.Append(MoveX(10.0f, 1.0f))
        .Join(tweens.Scale(t, 3.0f, 1.0f).SetEase(Ease::Linear))
        .Insert(0.5f, tweens.LocalMoveY(t, 4.0f, 1.0f).SetEase(Ease::Linear))
        .InsertCallback(0.25f, Record("quarter"));
    // The joined scale starts with the move at 0, while the inserted one runs from 0.5 s to 1.5 s
    // and so stretches the total beyond the appended 1 s.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
    tweens.Tick(0.5f);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(t.LocalScale(), glm::vec3(2.0f));
    // The callback's time, 0.25 s, lies inside the first tick of 0.5 s; a time stepped over still
    // fires.
    EXPECT_EQ(events, (Events{"quarter"}));
    tweens.Tick(0.5f);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(10.0f, 2.0f, 0.0f));
    tweens.Tick(0.5f);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(10.0f, 4.0f, 0.0f));
    EXPECT_EQ(t.LocalScale(), glm::vec3(3.0f));
}

TEST_F(SequenceTest, SequenceLoopsRestartOrRunBack) {
    struct Case {
        LoopType type;
        std::vector<float> xs;  // every 0.5 s of two loops of "to 10 in 1 s, then to 20 in 1 s"
        int callbacks;          // a callback at 1 s
    };
    // The fifth sample tells the types apart: at 2.5 s Restart is back on the first move at 5,
    // while Yoyo is running the second move backwards at 15. The callback at 1 s fires once in
    // each pass, also when passed in reverse.
    const std::vector<Case> cases = {
        {LoopType::Restart, {5, 10, 15, 20, 5, 10, 15, 20, 20}, 2},
        {LoopType::Yoyo, {5, 10, 15, 20, 15, 10, 5, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The Restart case leaves x at 20, and the first move takes its start from the current
        // position, so x must go back to 0.
        t.SetLocalPosition(glm::vec3(0.0f));
        events.clear();
        int steps = 0;
        Sequence seq = tweens.CreateSequence();
        seq.Append(MoveX(10.0f, 1.0f)).AppendCallback(Record("at one")).Append(MoveX(20.0f, 1.0f));
        seq.SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
        EXPECT_EQ(SampleX(9, 0.5f), c.xs);
        EXPECT_EQ(static_cast<int>(events.size()), c.callbacks);
        EXPECT_EQ(steps, 2);
        EXPECT_FALSE(seq.IsActive());
    }
}

TEST_F(SequenceTest, TheLowHealthShakeLoopsUntilKilledWithCompletion) {
    engine::Transform& icon = scenes.ActiveScene().CreateGameObject("hpRecoverIcon")->GetTransform();
    const int panelId = 42;
    auto start = [&] {
        // Completing the old shake comes first, so that nothing it writes can land on top of the
        // pose set below. On the first call there is nothing to kill.
        tweens.Kill(panelId, true);
        icon.SetLocalPosition(glm::vec3(0.0f));
        icon.SetLocalEulerAngles(glm::vec3(0.0f));
        Sequence shake = tweens.CreateSequence();
        shake.Append(tweens.PunchRotation(icon, {0.0f, 0.0f, 30.0f}, 0.5f, 10, 1.0f)).AppendInterval(1.0f);
        shake.SetLoops(-1, LoopType::Yoyo).SetId(panelId);
    };
    start();
    float maxTurn = 0.0f;
    for (int i = 0; i < 200; ++i) {
        tweens.Tick(1.0f / 30.0f);
        maxTurn = std::max(maxTurn, glm::degrees(glm::angle(icon.LocalRotation())));
    }
    EXPECT_GT(maxTurn, 20.0f);
    EXPECT_TRUE(tweens.IsTweening(panelId));
    start();  // a second health change restarts it: still one shake
    // The punch inside is not counted apart from the sequence that drives it.
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    // Seven ticks are about 0.23 s, well inside the 0.5 s punch and before the 1 s rest.
    for (int i = 0; i < 7; ++i)
        tweens.Tick(1.0f / 30.0f);
    EXPECT_NE(icon.LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << "mid-shake";

    EXPECT_EQ(tweens.Kill(panelId, true), 1);
    EXPECT_EQ(icon.LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << "a punch ends where it began";
    EXPECT_FALSE(tweens.IsTweening(panelId));
}

TEST_F(SequenceTest, TweensInsideASequenceKeepTheirCallbacksButNotTheirControls) {
    Tween first = MoveX(10.0f, 1.0f).OnStart(Record("first start")).OnComplete(Record("first complete"));
    Sequence seq = tweens.CreateSequence();
    seq.Append(first).Append(MoveX(0.0f, 1.0f).OnStart(Record("second start")));
    seq.OnKill(Record("sequence killed"));

    engine::LogCapture log;
    first.Kill();
    first.Pause();
    // Both refused calls log the same warning, hence two; the tween stays active and still plays
    // below.
    EXPECT_EQ(log.CountContaining("TWEEN: a tween inside a sequence is driven by its sequence"), 2u);
    EXPECT_TRUE(first.IsActive());

    tweens.Tick(1.0f);
    tweens.Tick(0.5f);
    EXPECT_EQ(events, (Events{"first start", "first complete", "second start"}));
    EXPECT_TRUE(tweens.IsTweening(&t)) << "the sequence answers to its tweens' targets";
    // Two tweens move this object, yet the count is 1, because the sequence is killed as a single
    // unit and takes them along.
    EXPECT_EQ(tweens.Kill(item), 1);
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(events.back(), "sequence killed");
}

TEST_F(SequenceTest, ASequenceIsBuiltBeforeItStarts) {
    engine::LogCapture log;
    Tween running = MoveX(5.0f, 1.0f);
    tweens.Tick(0.1f);
    Sequence seq = tweens.CreateSequence();
    // The tick above has already started this tween, so it is refused and adds nothing to the
    // duration.
    seq.Append(running);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "can join a sequence"));
    EXPECT_FLOAT_EQ(seq.Duration(), 0.0f);

    // Still accepted, since the sequence itself has not been ticked yet; the next tick starts it
    // and the append after that is refused.
    seq.AppendInterval(0.5f);
    tweens.Tick(0.1f);
    seq.Append(MoveX(1.0f, 1.0f));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "TWEEN: a sequence cannot change once it has started"));
    EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);

    Tween forever = MoveX(1.0f, 1.0f).SetLoops(-1);
    Sequence other = tweens.CreateSequence();
    // An endless loop would give the sequence no end, so it counts as one pass of 1 s.
    other.Append(forever);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "plays its loop once"));
    EXPECT_FLOAT_EQ(other.Duration(), 1.0f);
}

TEST_F(SequenceTest, ADestroyedTargetKillsTheWholeSequenceQuietly) {
    engine::GameObject* other = scenes.ActiveScene().CreateGameObject("Other");
    float v = 0.0f;
    Sequence seq = tweens.CreateSequence();
    seq.Append(tweens.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f))
        .Append(tweens.LocalMove(other->GetTransform(), {1.0f, 1.0f, 1.0f}, 1.0f));
    seq.OnKill(Record("killed")).OnComplete(Record("completed"));
    tweens.Tick(0.5f);
    // At 0.5 s the tween on this object has not had its turn, which begins at 1 s. Losing its
    // target still ends the sequence, and neither OnKill nor OnComplete is called.
    scenes.ActiveScene().Destroy(other);
    scenes.FlushDestroyed();
    tweens.Tick(0.5f);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_TRUE(events.empty());
}

TEST_F(SequenceTest, ASequenceDelayAndANestedSequence) {
    Sequence inner = tweens.CreateSequence();
    inner.Append(MoveX(10.0f, 1.0f)).Append(MoveX(0.0f, 1.0f));
    Sequence outer = tweens.CreateSequence();
    outer.Append(inner).Append(tweens.LocalMoveY(t, 6.0f, 1.0f).SetEase(Ease::Linear));
    outer.SetDelay(0.5f);
    // The inner 2 s plus 1 s; the delay of 0.5 s is not part of the duration.
    EXPECT_FLOAT_EQ(outer.Duration(), 3.0f);
    tweens.Tick(0.5f);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0.0f)) << "still waiting";
    std::vector<glm::vec3> at;
    for (int i = 0; i < 6; ++i) {
        tweens.Tick(0.5f);
        at.push_back(t.LocalPosition());
    }
    EXPECT_EQ(at,
              (std::vector<glm::vec3>{{5, 0, 0}, {10, 0, 0}, {5, 0, 0}, {0, 0, 0}, {0, 3, 0}, {0, 6, 0}}));
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

}  // namespace
