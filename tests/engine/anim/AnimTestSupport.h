// Shared pieces of the animator tests: a body in a scene without a World, a receiver that records
// the clip events it gets, and a small controller layout like a creature's.
#pragma once

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace anim_test {

/// Registers a handler for each name that appends "prefix+name" to a shared list.
inline void RecordInto(engine::AnimationEventReceiver& receiver, std::vector<std::string>& out,
                       std::initializer_list<std::string_view> names, std::string prefix = {}) {
    for (std::string_view name : names) {
        std::string entry = prefix + std::string(name);
        receiver.RegisterHandler(std::string(name),
                                 [&out, entry](const engine::AnimationEvent&) { out.push_back(entry); });
    }
}

/// Clip lengths and event times are exact binary fractions so step boundaries land exactly.
inline std::shared_ptr<engine::AnimationClipSet> MakeClips() {
    auto clips = std::make_shared<engine::AnimationClipSet>();
    clips->SetLabel("testbody");
    clips->AddClip("Idle", 2.0f, true);
    clips->AddClip("Walk", 1.0f, true);
    clips->AddClip("Run", 0.5f, true);
    clips->AddClip("WalkBack", 1.0f, true);
    clips->AddClip("Attack", 1.0f, false);
    clips->AddClip("Die", 1.0f, false);
    clips->AddEvent("Attack", {"AttackStart", 0.125f});
    clips->AddEvent("Attack", {"Attack", 0.5f});
    clips->AddEvent("Attack", {"AttackEnd", 0.875f});
    return clips;
}

inline const std::initializer_list<std::string_view> kAttackEvents = {"AttackStart", "Attack", "AttackEnd"};

/// Idle, Move (blend of WalkBack, Walk, Run by MoveBlend), Attack (one-shot back to Idle at
/// 15/16), Die (from any state while IsDie).
inline engine::AnimatorController MakeLayout(bool consumeAttack = true) {
    using engine::AnimatorConditionMode;
    using engine::AnimatorParameterType;
    engine::AnimatorController c("layout");
    c.AddParameter({"IsIdle", AnimatorParameterType::Bool, true});
    c.AddParameter({"IsDie", AnimatorParameterType::Bool});
    c.AddParameter({"MoveBlend", AnimatorParameterType::Float});
    c.AddParameter({"Attack", AnimatorParameterType::Trigger});
    c.AddState({.name = "Idle", .clip = "Idle"});
    c.AddState({.name = "Move",
                .blendParameter = "MoveBlend",
                .blendChildren = {{"Walk", 0.0f}, {"WalkBack", -1.0f}, {"Run", 1.0f}}});
    c.AddState({.name = "Attack", .clip = "Attack"});
    c.AddState({.name = "Die", .clip = "Die"});
    c.AddTransition({.from = "*", .to = "Die", .conditions = {{"IsDie", AnimatorConditionMode::If}}});
    c.AddTransition(
        {.from = "*",
         .to = "Attack",
         .conditions = {{"Attack", AnimatorConditionMode::If}, {"IsDie", AnimatorConditionMode::IfNot}},
         .consumeTriggers = consumeAttack});
    c.AddTransition({.from = "Die", .to = "Idle", .conditions = {{"IsDie", AnimatorConditionMode::IfNot}}});
    c.AddTransition({.from = "Idle", .to = "Move", .conditions = {{"IsIdle", AnimatorConditionMode::IfNot}}});
    c.AddTransition({.from = "Move", .to = "Idle", .conditions = {{"IsIdle", AnimatorConditionMode::If}}});
    c.AddTransition({.from = "Attack", .to = "Idle", .hasExitTime = true, .exitTime = 0.9375f});
    return c;
}

/// A body in a scene of its own (no World), with an animator and an event recorder.
class Body {
  public:
    explicit Body(engine::AnimatorController controller,
                  std::shared_ptr<engine::AnimationClipSet> clips = MakeClips()) {
        object = scenes.CreateEmptyScene("AnimTest").CreateGameObject("Body");
        animator = object->AddComponent<engine::Animator>(
            std::make_shared<const engine::AnimatorController>(std::move(controller)), std::move(clips));
        receiver = object->AddComponent<engine::AnimationEventReceiver>();
    }

    engine::SceneManager scenes;
    engine::GameObject* object = nullptr;
    engine::Animator* animator = nullptr;
    engine::AnimationEventReceiver* receiver = nullptr;
    std::vector<std::string> events;
};

}  // namespace anim_test
