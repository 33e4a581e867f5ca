// TweenAnimation: a one-shot or looping tween of a UI element's local position, Euler angles or
// scale, configured on its object; with autoPlay it restarts from `begin` whenever the object
// becomes active, and deactivation kills it.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/data/GameEnums.h"

#include <glm/vec3.hpp>

#include <string>

namespace game {

// clang-format off
#define DINO_TWEEN_TYPE_VALUES(X) X(Move, 0) X(Rotate, 1) X(Scale, 2)
DINO_ENUM(TweenType, DINO_TWEEN_TYPE_VALUES)
// clang-format on

class TweenAnimation : public engine::Component {
  public:
    DINO_TYPE_NAME(TweenAnimation)

    bool autoPlay = false;
    TweenType tweenType = TweenType::Move;
    glm::vec3 begin{0.0f};
    glm::vec3 end{0.0f};
    float useTime = 1.0f;
    float useTimeRandomRange = 0.0f;
    float delayTime = 0.0f;
    float dalayRandomRange = 0.0f;
    engine::LoopType looptype = engine::LoopType::Restart;
    /// -1 loops forever.
    int loopTimes = 1;
    engine::Ease easeType = engine::Ease::Linear;

    TweenAnimation();

    void Play();
    /// Kills every tween of the object's transform, without completing.
    void Stop();

    /// The id of this component's tween: "TweenAnimation" + its instance number.
    const std::string& TweenId() const { return tweenId; }
    /// The duration and delay of the last Play (randomised).
    float LastDuration() const { return lastDuration; }
    float LastDelay() const { return lastDelay; }

    /// Prefab keys: "autoPlay", "tweenType" (Move, Rotate, Scale), "begin", "end", "useTime",
    /// "useTimeRandomRange", "delayTime", "dalayRandomRange", "looptype" (Restart, Yoyo,
    /// Incremental), "loopTimes", "easeType" (an ease name, "Linear").
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::string tweenId;
    float lastDuration = 0.0f;
    float lastDelay = 0.0f;
};

}  // namespace game
