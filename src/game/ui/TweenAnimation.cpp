/*
 * Runs one configured tween on the object's transform. Play kills its earlier tween, draws a
 * random duration and delay, puts the transform at begin and starts a new tween under the
 * component's own id. Killing by that id, as Play and OnDisable do, spares tweens that others
 * started on the same object; Stop kills by transform and does not.
 */
#include "game/ui/TweenAnimation.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/world/World.h"

#include <atomic>

namespace game {
namespace {

// Shared by all instances and atomic, so that no two constructions draw the same number; the first
// id is "TweenAnimation1".
std::atomic<int> nextInstance{1};

}  // namespace

TweenAnimation::TweenAnimation() : tweenId("TweenAnimation" + std::to_string(nextInstance++)) {}

void TweenAnimation::ReadPrefabFields(engine::PrefabFields& fields) {
    autoPlay = fields.Bool("autoPlay", autoPlay);
    tweenType =
        fields.Enum("tweenType", tweenType,
                    {{"Move", TweenType::Move}, {"Rotate", TweenType::Rotate}, {"Scale", TweenType::Scale}});
    begin = fields.Vec3("begin", begin);
    end = fields.Vec3("end", end);
    useTime = fields.Float("useTime", useTime);
    useTimeRandomRange = fields.Float("useTimeRandomRange", useTimeRandomRange);
    delayTime = fields.Float("delayTime", delayTime);
    dalayRandomRange = fields.Float("dalayRandomRange", dalayRandomRange);
    looptype = fields.Enum("looptype", looptype,
                           {{"Restart", engine::LoopType::Restart},
                            {"Yoyo", engine::LoopType::Yoyo},
                            {"Incremental", engine::LoopType::Incremental}});
    loopTimes = fields.Int("loopTimes", loopTimes);
    const std::string ease = fields.String("easeType", engine::EaseName(easeType));
    if (std::optional<engine::Ease> found = engine::FindEase(ease)) {
        easeType = *found;
    } else {
        fields.Warn("easeType", "is not an ease name; using Linear");
    }
}

void TweenAnimation::OnEnable() {
    if (autoPlay) Play();
}

void TweenAnimation::OnDisable() {
    engine::World::Get().Tweens().Kill(tweenId);
}

void TweenAnimation::Play() {
    engine::World& world = engine::World::Get();
    engine::TweenManager& tweens = world.Tweens();
    // Without this a second Play would leave two tweens driving the same property.
    tweens.Kill(tweenId);
    engine::Random& random = world.GetRandom();
    // The spread goes both ways: useTime 1 with a range of 0.2 gives 0.8 to 1.2 s. Keep the range
    // below useTime, or the duration can fall to zero or less.
    lastDuration = useTime + random.Range(-useTimeRandomRange, useTimeRandomRange);
    lastDelay = delayTime + random.Range(-dalayRandomRange, dalayRandomRange);
    engine::Transform& t = GetTransform();
    engine::Tween tween;
    switch (tweenType) {
        case TweenType::Scale:
            // Each case applies begin at once, before the delay runs, so the element waits at its
            // starting value.
            t.SetLocalScale(begin);
            tween = tweens.Scale(t, end, lastDuration);
            break;
        case TweenType::Rotate:
            t.SetLocalEulerAngles(begin);
            // Relative, unlike the other two cases: end is added to begin. A begin of 90 degrees
            // and an end of 180 finish at 270, not at 180.
            tween = tweens.LocalRotate(t, end, lastDuration).SetRelative();
            break;
        case TweenType::Move:
            t.SetLocalPosition(begin);
            tween = tweens.LocalMove(t, end, lastDuration);
            break;
        default:
            return;
    }
    // The id is what lets the next Play or OnDisable find this tween.
    tween.SetDelay(lastDelay).SetLoops(loopTimes, looptype).SetEase(easeType).SetId(tweenId);
}

void TweenAnimation::Stop() {
    engine::World::Get().Tweens().Kill(&GetTransform());
}

}  // namespace game
