/*
 * Builds each model's animation clips and state machine from the animator tables, and caches both
 * per model. BuildAnimationClips collects the table rows that carry the model's name, while
 * BuildAnimatorController looks for an "Eat" clip to choose between two layouts of the same
 * machine. AnimatorLibrary builds on first request and returns the same shared objects afterwards,
 * so bodies of one model share their clips and controller. State and parameter names are plain
 * strings that must match between the states, the transitions and the clip table.
 */
#include "game/player/AnimatorBuilder.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/data/tables/AnimatorData.h"
#include "game/data/tables/AnimatorEventData.h"

#include <charconv>
#include <vector>

namespace game {

namespace {

using engine::AnimatorConditionMode;
using engine::AnimatorParameterType;
using Cond = engine::AnimatorCondition;

void AddParameters(engine::AnimatorController& c) {
    // Starts true, so a new machine rests in Idle; with false, the Idle to Walk transition would
    // fire at once.
    c.AddParameter({"IsIdle", AnimatorParameterType::Bool, true});
    c.AddParameter({"IsRun", AnimatorParameterType::Bool});
    c.AddParameter({"IsDie", AnimatorParameterType::Bool});
    c.AddParameter({"TurnBlend", AnimatorParameterType::Float});
    c.AddParameter({"MoveBlend", AnimatorParameterType::Float});
    c.AddParameter({"ActionBlend", AnimatorParameterType::Float});
    c.AddParameter({"IsIdleImmediateTrigger", AnimatorParameterType::Trigger});
    c.AddParameter({"AttackTriggle", AnimatorParameterType::Trigger});
    c.AddParameter({"ActionTrigger", AnimatorParameterType::Trigger});
}

engine::AnimatorTransitionDesc Tr(std::string from, std::string to, std::vector<Cond> conditions,
                                  float duration) {
    engine::AnimatorTransitionDesc t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

// Adds an exit time to Tr, so the transition waits for that point of the clip as well as for its
// conditions.
engine::AnimatorTransitionDesc Exit(std::string from, std::string to, std::vector<Cond> conditions,
                                    float exitTime, float duration) {
    engine::AnimatorTransitionDesc t = Tr(std::move(from), std::move(to), std::move(conditions), duration);
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return t;
}

const Cond kIdle{"IsIdle", AnimatorConditionMode::If, 0.0f};
const Cond kNotIdle{"IsIdle", AnimatorConditionMode::IfNot, 0.0f};
const Cond kDie{"IsDie", AnimatorConditionMode::If, 0.0f};
const Cond kNotDie{"IsDie", AnimatorConditionMode::IfNot, 0.0f};
// Both comparisons exclude 0.5 itself, so a blend of exactly 0.5 leaves a walking animal walking
// and a running one running. The pair at -0.5 does the same for walking backwards.
const Cond kRunFast{"MoveBlend", AnimatorConditionMode::Greater, 0.5f};
const Cond kRunSlow{"MoveBlend", AnimatorConditionMode::Less, 0.5f};
const Cond kBack{"MoveBlend", AnimatorConditionMode::Less, -0.5f};
const Cond kForward{"MoveBlend", AnimatorConditionMode::Greater, -0.5f};

// Attack and actions return at 0.92, after their end events at 0.90.
constexpr float kOneShotExit = 0.92f;

void BuildLayout(engine::AnimatorController& c, bool full) {
    // Both layouts get the full parameter list, although the smaller one has no state that uses
    // TurnBlend or ActionBlend.
    AddParameters(c);
    c.AddState({"Idle", "Idle"});
    if (full) {
        engine::AnimatorStateDesc walk{"Walk"};
        walk.blendParameter = "TurnBlend";
        // TurnBlend runs from -1 to 1: 0 is the straight walk, and -0.5 lies midway between
        // TurnLeft and Walk.
        walk.blendChildren = {{"TurnLeft", -1.0f}, {"Walk", 0.0f}, {"TurnRight", 1.0f}};
        c.AddState(walk);
        c.AddState({"WalkBack", "WalkBack"});
    } else {
        c.AddState({"Walk", "Walk"});
    }
    c.AddState({"Run", "Run"});
    c.AddState({"Attack", "Attack"});
    if (full) {
        engine::AnimatorStateDesc action{"Action"};
        action.blendParameter = "ActionBlend";
        // ActionBlend serves as a selector here: whole numbers land on exactly one clip, so 3
        // plays Skill1, while a fraction would fall between two actions.
        action.blendChildren = {
            {"Eat", 0.0f}, {"Drink", 1.0f}, {"Yell", 2.0f}, {"Skill1", 3.0f}, {"Skill2", 4.0f}};
        c.AddState(action);
    }
    c.AddState({"Dizzy", "Dizzy"});
    c.AddState({"Die", "Die"});
    c.SetDefaultState("Idle");

    const std::string any(engine::AnimatorController::kAnyState);
    // The other transitions from any state all require IsDie to be off, so a trigger set on a
    // dying animal cannot pull it out of Die.
    c.AddTransition(Tr(any, "Die", {kDie}, 0.1f));
    auto dizzy = Tr(any, "Dizzy", {{"IsIdleImmediateTrigger"}, kNotDie}, 0.0f);
    // A new hit of the trigger restarts Dizzy even while it is already playing.
    dizzy.canTransitionToSelf = true;
    c.AddTransition(dizzy);
    c.AddTransition(Tr(any, "Attack", {{"AttackTriggle"}, kNotDie}, 0.05f));
    if (full) c.AddTransition(Tr(any, "Action", {{"ActionTrigger"}, kNotDie}, 0.05f));
    // Clearing IsDie is enough to bring a revived animal back to Idle; no trigger is needed.
    c.AddTransition(Tr("Die", "Idle", {kNotDie}, 0.2f));
    c.AddTransition(Tr("Idle", "Walk", {kNotIdle}, 0.15f));
    c.AddTransition(Tr("Walk", "Idle", {kIdle}, 0.15f));
    c.AddTransition(Tr("Walk", "Run", {kRunFast}, 0.15f));
    if (full) c.AddTransition(Tr("Walk", "WalkBack", {kBack}, 0.15f));
    c.AddTransition(Tr("Run", "Idle", {kIdle}, 0.15f));
    c.AddTransition(Tr("Run", "Walk", {kRunSlow}, 0.15f));
    if (full) {
        c.AddTransition(Tr("WalkBack", "Idle", {kIdle}, 0.15f));
        c.AddTransition(Tr("WalkBack", "Walk", {kForward}, 0.15f));
    }
    // The two exits test opposite values of IsIdle, so one of them always applies at the exit time
    // and the attack cannot get stuck.
    c.AddTransition(Exit("Attack", "Idle", {kIdle}, kOneShotExit, 0.1f));
    c.AddTransition(Exit("Attack", "Walk", {kNotIdle}, kOneShotExit, 0.1f));
    if (full) {
        c.AddTransition(Exit("Action", "Idle", {kIdle}, kOneShotExit, 0.1f));
        c.AddTransition(Exit("Action", "Walk", {kNotIdle}, kOneShotExit, 0.1f));
    }
    // Has no condition, so Dizzy ends by itself when its clip is over; the next transition has no
    // exit time and lets movement cut it short.
    c.AddTransition(Exit("Dizzy", "Idle", {}, 1.0f, 0.1f));
    c.AddTransition(Tr("Dizzy", "Walk", {kNotIdle}, 0.1f));
}

/// Row ids of a table in file order (ids are whole numbers).
std::vector<std::int32_t> RowIds(const CsvTable& table) {
    std::vector<std::int32_t> ids;
    for (const std::string& text : table.GetIDList()) {
        std::int32_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be a number: "12" is kept, while "12a", an empty id or one too large
        // for 32 bits is skipped.
        if (ec == std::errc() && end == text.data() + text.size()) ids.push_back(value);
    }
    return ids;
}

}  // namespace

std::shared_ptr<engine::AnimationClipSet> BuildAnimationClips(std::string_view modelName) {
    auto set = std::make_shared<engine::AnimationClipSet>();
    set->SetLabel(std::string(modelName));
    AnimatorData& clipTable = AnimatorData::Instance();
    for (const std::int32_t row : RowIds(clipTable)) {
        // Rows of all models share one table, so the model name filters them; a name that matches
        // no row gives a labelled set without clips.
        if (clipTable.GetModelName(row) != modelName) continue;
        set->AddClipFrames(clipTable.GetAnimationName(row), clipTable.GetFirstFrame(row),
                           clipTable.GetLastFrame(row), clipTable.GetLoop(row));
    }
    AnimatorEventData& eventTable = AnimatorEventData::Instance();
    for (const std::int32_t row : RowIds(eventTable)) {
        if (eventTable.GetModelName(row) != modelName) continue;
        engine::AnimationEvent event;
        event.functionName = eventTable.GetFunctionName(row);
        event.time = eventTable.GetTime(row);
        event.floatParameter = eventTable.GetFloatParameter(row);
        event.intParameter = eventTable.GetIntParameter(row);
        event.stringParameter = eventTable.GetStringParameter(row);
        // Events are tied to a clip by animation name, which is why the clips are added first.
        set->AddEvent(eventTable.GetAnimationName(row), std::move(event));
    }
    return set;
}

std::shared_ptr<const engine::AnimatorController> BuildAnimatorController(std::string_view modelName) {
    bool full = false;
    AnimatorData& clipTable = AnimatorData::Instance();
    for (const std::int32_t row : RowIds(clipTable)) {
        // One "Eat" row is enough to choose the full layout, with its turning walk, WalkBack and
        // Action states. A model that has the other action clips but no "Eat" still gets the
        // smaller layout.
        if (clipTable.GetModelName(row) == modelName && clipTable.GetAnimationName(row) == "Eat") {
            full = true;
            break;
        }
    }
    auto controller = std::make_shared<engine::AnimatorController>(
        std::string(full ? "PlayerController" : "CreatureController") + " (" + std::string(modelName) + ")");
    BuildLayout(*controller, full);
    return controller;
}

std::shared_ptr<const engine::AnimatorController> AnimatorLibrary::Controller(std::string_view modelName) {
    auto it = controllers.find(modelName);
    if (it != controllers.end()) return it->second;
    auto built = BuildAnimatorController(modelName);
    // The key is copied into a string because the caller's view may not outlive this call, while
    // the cache entry does.
    controllers.emplace(std::string(modelName), built);
    return built;
}

std::shared_ptr<const engine::AnimationClipSet> AnimatorLibrary::Clips(std::string_view modelName) {
    auto it = clips.find(modelName);
    if (it != clips.end()) return it->second;
    // Kept as a pointer to const: the set is shared between animators, so a change made for one
    // would show in the others.
    std::shared_ptr<const engine::AnimationClipSet> built = BuildAnimationClips(modelName);
    clips.emplace(std::string(modelName), built);
    return built;
}

engine::Animator* AnimatorLibrary::AddAnimator(engine::GameObject& body, std::string_view modelName) {
    // The first body of a model pays for reading the tables; later ones take both parts from the
    // caches.
    return body.AddComponent<engine::Animator>(Controller(modelName), Clips(modelName));
}

}  // namespace game
