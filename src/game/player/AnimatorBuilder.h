// Builds the animation controllers and clip sets of the bodies from the clip tables
// (AnimatorData, AnimatorEventData). A body with action clips (the tyrannosaur) gets the full
// layout with walk-back, turn blends and the action blend; every other body the creature layout.
// Both layouts define the same nine parameters, so one AnimatorMgr drives any body.
#pragma once

#include "engine/anim/AnimationClipSet.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/TypeName.h"
#include "game/data/SingletonBase.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

/// The clips of one model from the clip tables; empty when the model has no rows.
std::shared_ptr<engine::AnimationClipSet> BuildAnimationClips(std::string_view modelName);
/// The controller layout for a model (player layout when its clips include "Eat").
std::shared_ptr<const engine::AnimatorController> BuildAnimatorController(std::string_view modelName);

/// Controllers and clip sets shared by every body of a model, built on first use.
class AnimatorLibrary : public SingletonBase<AnimatorLibrary> {
  public:
    DINO_TYPE_NAME(AnimatorLibrary)
    AnimatorLibrary() = default;

    std::shared_ptr<const engine::AnimatorController> Controller(std::string_view modelName);
    std::shared_ptr<const engine::AnimationClipSet> Clips(std::string_view modelName);
    /// Adds an Animator for the model to a body.
    engine::Animator* AddAnimator(engine::GameObject& body, std::string_view modelName);

  private:
    std::map<std::string, std::shared_ptr<const engine::AnimatorController>, std::less<>> controllers;
    std::map<std::string, std::shared_ptr<const engine::AnimationClipSet>, std::less<>> clips;
};

}  // namespace game
