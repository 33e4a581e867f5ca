/*
 * Builds an AnimatorController, either from a JSON document or through direct calls to its Add
 * methods, and checks each piece as it comes in. Load fetches a text and passes it to FromJson,
 * which runs the Read functions over the document; these fill one description per entry and hand
 * it to the matching Add method. The Add methods turn names into indices at once, so parameters
 * have to exist before the states and conditions that name them, and states before transitions.
 * Text that cannot be parsed or is not an object gives no controller, while a bad entry is logged
 * and left out and the rest still loads.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace engine {
namespace {

using Json = nlohmann::json;

// ParseEnum walks these tables, so a type or mode that is not listed here cannot be read from a
// file, even if its name function knows it.
constexpr std::array<AnimatorParameterType, 4> kParameterTypes = {
    AnimatorParameterType::Bool, AnimatorParameterType::Float, AnimatorParameterType::Int,
    AnimatorParameterType::Trigger};
constexpr std::array<AnimatorConditionMode, 6> kConditionModes = {
    AnimatorConditionMode::If,   AnimatorConditionMode::IfNot,  AnimatorConditionMode::Greater,
    AnimatorConditionMode::Less, AnimatorConditionMode::Equals, AnimatorConditionMode::NotEqual};

// Decides which tests make sense for a parameter type; AddTransition refuses the whole transition
// when one does not. A trigger can be asked only whether it is set (If), a bool also whether it is
// not, floats only take Greater and Less, and ints take the four comparisons.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::IfNot:
            return type == AnimatorParameterType::Bool;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual:
            return type == AnimatorParameterType::Int;
    }
    // Reached only by a value outside the enumerators, which then fits no type.
    return false;
}

// Swaps NaN and both infinities for the fallback. NaN in particular would pass through std::clamp
// unchanged and would break the ordering std::stable_sort relies on, so numbers go through here
// before either.
float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Reads one JSON object of the controller file, warning about keys it does not know and about
// values of the wrong kind; the caller's defaults stay where a value is missing or wrong.
class ObjectReader {
  public:
    // Keeps a reference to the object and a view of the source, copying neither, so a reader must
    // not outlive the document or the source text. The readers here are locals used while both are
    // alive.
    ObjectReader(const Json& object, std::string_view source, std::string place)
        : object(object), source(source), place(std::move(place)) {}

    // Only reports; an unknown key never causes its entry to be dropped. This is how a misspelt
    // optional key shows up, since its value would otherwise just stay at the default.
    void WarnUnknownKeys(std::initializer_list<std::string_view> known) const {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                Log::WarningF("ANIM: [{}] {}: unknown key \"{}\" ignored", source, place, it.key());
        }
    }
    bool Has(std::string_view key) const { return object.contains(key); }
    // Null means the key is absent. A key written with a JSON null gives a non-null pointer, so
    // the Read overloads report it as the wrong kind instead of treating it as missing.
    const Json* Get(std::string_view key) const {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }
    void Read(std::string_view key, std::string& out) const {
        if (const Json* v = Get(key)) {
            if (v->is_string())
                out = v->get<std::string>();
            else
                WrongKind(key, "a text");
        }
    }
    // Accepts whole numbers too, so a speed of 2 reads as 2.0.
    void Read(std::string_view key, float& out) const {
        if (const Json* v = Get(key)) {
            if (v->is_number())
                out = v->get<float>();
            else
                WrongKind(key, "a number");
        }
    }
    // Stricter than the float overload: 2.0 is a floating-point number to the JSON library, so it
    // is refused with a warning and out keeps its value.
    void Read(std::string_view key, int& out) const {
        if (const Json* v = Get(key)) {
            if (v->is_number_integer())
                out = v->get<int>();
            else
                WrongKind(key, "a whole number");
        }
    }
    void Read(std::string_view key, bool& out) const {
        if (const Json* v = Get(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                WrongKind(key, "true or false");
        }
    }
    // Gives null both for a missing list and for a value that is not a list, but warns only about
    // the latter. An empty list comes back non-null and the callers' loops simply run zero times.
    const Json* Array(std::string_view key) const {
        const Json* v = Get(key);
        if (v == nullptr) return nullptr;
        if (!v->is_array()) {
            WrongKind(key, "a list");
            return nullptr;
        }
        return v;
    }
    void WrongKind(std::string_view key, std::string_view expected) const {
        Log::WarningF("ANIM: [{}] {}: \"{}\" must be {}; ignored", source, place, key, expected);
    }
    const std::string& Place() const { return place; }

  private:
    const Json& object;
    std::string_view source;
    std::string place;
};

// Matches the text against the name function's output, so reading and logging share one spelling.
// The comparison is exact: "Bool" is accepted and "bool" is not. On failure out is left untouched.
template <typename Enum, std::size_t N>
bool ParseEnum(std::string_view text, const std::array<Enum, N>& values, const char* (*nameOf)(Enum),
               Enum& out) {
    for (Enum v : values) {
        if (text == nameOf(v)) {
            out = v;
            return true;
        }
    }
    return false;
}

// Parameters get their indices in file order, but a skipped or refused entry takes none. If
// parameters[1] is dropped, parameters[2] ends up at index 1, so the place in a warning is the
// position in the file and not the index in the controller.
void ReadParameters(AnimatorController& controller, const ObjectReader& root, std::string_view source) {
    const Json* list = root.Array("parameters");
    if (list == nullptr) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        std::string place = fmt::format("parameters[{}]", i);
        if (!entry.is_object()) {
            Log::WarningF("ANIM: [{}] {}: not an object; skipped", source, place);
            continue;
        }
        ObjectReader r(entry, source, place);
        r.WarnUnknownKeys({"name", "type", "default"});
        AnimatorParameter p;
        r.Read("name", p.name);
        std::string typeName;
        r.Read("type", typeName);
        // A missing type leaves typeName empty, which matches no name, so the type is in effect
        // required.
        if (!ParseEnum(typeName, kParameterTypes, AnimatorParameterTypeName, p.type)) {
            Log::WarningF("ANIM: [{}] {}: type \"{}\" is not Bool, Float, Int or Trigger; skipped", source,
                          place, typeName);
            continue;
        }
        // The type decides which field "default" goes into and which JSON kind it must have, hence
        // it is parsed first. An Int with a default of 1.5 is kept, but with a warning and the
        // built-in default.
        switch (p.type) {
            case AnimatorParameterType::Bool:
                r.Read("default", p.defaultBool);
                break;
            case AnimatorParameterType::Float:
                r.Read("default", p.defaultFloat);
                break;
            case AnimatorParameterType::Int:
                r.Read("default", p.defaultInt);
                break;
            case AnimatorParameterType::Trigger:
                if (r.Has("default"))
                    Log::WarningF("ANIM: [{}] {}: a trigger has no default; ignored", source, place);
                break;
        }
        // The result can be ignored because AddParameter logs its own refusals.
        controller.AddParameter(std::move(p));
    }
}

// Needs the parameters to be in the controller already, since AddState looks up the blend
// parameter by name.
void ReadStates(AnimatorController& controller, const ObjectReader& root, std::string_view source) {
    const Json* list = root.Array("states");
    if (list == nullptr) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        std::string place = fmt::format("states[{}]", i);
        if (!entry.is_object()) {
            Log::WarningF("ANIM: [{}] {}: not an object; skipped", source, place);
            continue;
        }
        ObjectReader r(entry, source, place);
        r.WarnUnknownKeys({"name", "clip", "blend", "speed"});
        AnimatorStateDesc desc;
        r.Read("name", desc.name);
        r.Read("clip", desc.clip);
        r.Read("speed", desc.speed);
        // A blend of the wrong kind is only warned about; the state then goes on to AddState with
        // whatever clip it names.
        if (const Json* blend = r.Get("blend")) {
            if (!blend->is_object()) {
                r.WrongKind("blend", "an object");
            } else {
                ObjectReader b(*blend, source, place + ".blend");
                b.WarnUnknownKeys({"parameter", "children"});
                b.Read("parameter", desc.blendParameter);
                if (const Json* children = b.Array("children")) {
                    for (std::size_t c = 0; c < children->size(); ++c) {
                        const Json& child = (*children)[c];
                        std::string childPlace = fmt::format("{}.blend.children[{}]", place, c);
                        if (!child.is_object()) {
                            Log::WarningF("ANIM: [{}] {}: not an object; skipped", source, childPlace);
                            // Leaves out this child only; the other children still make up the
                            // blend.
                            continue;
                        }
                        ObjectReader cr(child, source, childPlace);
                        cr.WarnUnknownKeys({"clip", "threshold"});
                        AnimatorBlendChild blendChild;
                        cr.Read("clip", blendChild.clip);
                        cr.Read("threshold", blendChild.threshold);
                        desc.blendChildren.push_back(std::move(blendChild));
                    }
                }
                // AddState tells a blend from a single clip by whether blendParameter is set.
                // Without this check a blend lacking its parameter would be taken for a plain
                // state there and its children would vanish without a word.
                if (desc.blendParameter.empty()) {
                    Log::WarningF("ANIM: [{}] {}.blend: no parameter; state skipped", source, place);
                    // Outside the loop over the children, so this moves on to the next state and
                    // drops the current one entirely.
                    continue;
                }
            }
        }
        controller.AddState(desc);
    }
}

// Runs after the states and parameters are in, because AddTransition refuses names it cannot find.
void ReadTransitions(AnimatorController& controller, const ObjectReader& root, std::string_view source) {
    const Json* list = root.Array("transitions");
    if (list == nullptr) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        std::string place = fmt::format("transitions[{}]", i);
        if (!entry.is_object()) {
            Log::WarningF("ANIM: [{}] {}: not an object; skipped", source, place);
            continue;
        }
        ObjectReader r(entry, source, place);
        r.WarnUnknownKeys({"from", "to", "conditions", "exitTime", "duration", "offset", "consumeTriggers",
                           "canTransitionToSelf"});
        AnimatorTransitionDesc desc;
        r.Read("from", desc.from);
        r.Read("to", desc.to);
        // The presence of the key switches the exit time on, whatever the number. An exitTime of 0
        // is therefore a real exit time and not the same as leaving the key out.
        if (r.Has("exitTime")) {
            desc.hasExitTime = true;
            r.Read("exitTime", desc.exitTime);
        }
        r.Read("duration", desc.duration);
        r.Read("offset", desc.offset);
        r.Read("consumeTriggers", desc.consumeTriggers);
        r.Read("canTransitionToSelf", desc.canTransitionToSelf);
        // A bad condition sets this flag but does not end the loop, so one load reports all the
        // bad conditions of a transition before it is skipped.
        bool conditionsOk = true;
        if (const Json* conditions = r.Array("conditions")) {
            for (std::size_t c = 0; c < conditions->size(); ++c) {
                const Json& cond = (*conditions)[c];
                std::string condPlace = fmt::format("{}.conditions[{}]", place, c);
                if (!cond.is_object()) {
                    Log::WarningF("ANIM: [{}] {}: not an object", source, condPlace);
                    conditionsOk = false;
                    continue;
                }
                ObjectReader cr(cond, source, condPlace);
                cr.WarnUnknownKeys({"parameter", "mode", "threshold"});
                AnimatorCondition condition;
                cr.Read("parameter", condition.parameter);
                // The mode may be left out: a condition giving just a parameter is an If, which
                // suits bools and triggers. On a Float or Int parameter that default makes
                // AddTransition refuse the transition.
                std::string modeName = "If";
                cr.Read("mode", modeName);
                if (!ParseEnum(modeName, kConditionModes, AnimatorConditionModeName, condition.mode)) {
                    Log::WarningF(
                        "ANIM: [{}] {}: mode \"{}\" is not If, IfNot, Greater, Less, Equals or NotEqual",
                        source, condPlace, modeName);
                    conditionsOk = false;
                    continue;
                }
                cr.Read("threshold", condition.threshold);
                desc.conditions.push_back(std::move(condition));
            }
        }
        // A transition missing one of its conditions would fire when it should not.
        if (!conditionsOk) {
            Log::WarningF("ANIM: [{}] {}: skipped for its bad conditions", source, place);
            continue;
        }
        controller.AddTransition(desc);
    }
}

}  // namespace

// These names are also the spellings accepted in controller files, through ParseEnum, so changing
// one changes the file format and not just the log.
const char* AnimatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool:
            return "Bool";
        case AnimatorParameterType::Float:
            return "Float";
        case AnimatorParameterType::Int:
            return "Int";
        case AnimatorParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}

// Used for parsing as well as for messages, so the strings here are part of the file format. The
// "?" at the end is only for values outside the enumerators.
const char* AnimatorConditionModeName(AnimatorConditionMode mode) {
    switch (mode) {
        case AnimatorConditionMode::If:
            return "If";
        case AnimatorConditionMode::IfNot:
            return "IfNot";
        case AnimatorConditionMode::Greater:
            return "Greater";
        case AnimatorConditionMode::Less:
            return "Less";
        case AnimatorConditionMode::Equals:
            return "Equals";
        case AnimatorConditionMode::NotEqual:
            return "NotEqual";
    }
    return "?";
}

// Returns nothing only when the text cannot be parsed or its top level is not an object. Otherwise
// the caller gets a controller holding whatever was accepted, possibly with no states at all, so a
// result is no proof that each entry loaded.
std::optional<AnimatorController> AnimatorController::FromJson(std::string_view text,
                                                               std::string_view source) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The parser's message names the byte position.
        Log::ErrorF("ANIM: [{}] {}", source, e.what());
        return std::nullopt;
    }
    if (!root.is_object()) {
        Log::ErrorF("ANIM: [{}] not a JSON object", source);
        return std::nullopt;
    }
    AnimatorController controller{std::string(source)};
    ObjectReader r(root, source, "controller");
    r.WarnUnknownKeys({"name", "parameters", "states", "defaultState", "transitions"});
    // Read before the lists because the warnings of the Add methods quote the controller's name.
    r.Read("name", controller.name);
    // The order from here on is required: states look up blend parameters, the default state and
    // the transitions look up states, and conditions look up parameters. The order of the keys in
    // the file does not matter.
    ReadParameters(controller, r, source);
    ReadStates(controller, r, source);
    std::string defaultState;
    r.Read("defaultState", defaultState);
    // Without a default state in the file, the first state accepted by AddState stays the default.
    if (!defaultState.empty()) controller.SetDefaultState(defaultState);
    ReadTransitions(controller, r, source);
    if (controller.states.empty()) Log::WarningF("ANIM: [{}] has no states", source);
    return controller;
}

// The path also serves as the source quoted in messages. Nothing is logged here when the text
// cannot be loaded.
std::optional<AnimatorController> AnimatorController::Load(const Resources& resources,
                                                           std::string_view path) {
    auto asset = resources.LoadText(path);
    if (!asset) return std::nullopt;
    return FromJson(asset->text, path);
}

// Appends the parameter, so its index is its position. Blend states and conditions store that
// index, which means that removing or reordering parameters later would make them point at the
// wrong ones.
bool AnimatorController::AddParameter(AnimatorParameter parameter) {
    if (parameter.name.empty()) {
        Log::WarningF("ANIM: [{}] parameter without a name refused", name);
        return false;
    }
    // FindParameter stops at the first match, so a second parameter of the same name could never
    // be reached by name.
    if (FindParameter(parameter.name) >= 0) {
        Log::WarningF("ANIM: [{}] parameter \"{}\" defined twice; the first one is kept", name,
                      parameter.name);
        return false;
    }
    if (!std::isfinite(parameter.defaultFloat)) parameter.defaultFloat = 0.0f;
    // Matters to callers that fill in the parameter themselves: a trigger cannot start out set.
    if (parameter.type == AnimatorParameterType::Trigger) parameter.defaultBool = false;
    parameters.push_back(std::move(parameter));
    return true;
}

// Returns the new state's index, or -1 when it is refused. All refusals come before motions or
// states is touched, so a refused state leaves nothing behind; keep new checks above the
// insertions.
int AnimatorController::AddState(const AnimatorStateDesc& desc) {
    if (desc.name.empty() || desc.name == kAnyState) {
        Log::WarningF("ANIM: [{}] state name \"{}\" refused", name, desc.name);
        return -1;
    }
    // State names must be unique because transitions and the default state are resolved by name.
    if (FindState(desc.name) >= 0) {
        Log::WarningF("ANIM: [{}] state \"{}\" defined twice; the first one is kept", name, desc.name);
        return -1;
    }
    State state;
    state.name = desc.name;
    // The finite check comes before the sign check: NaN becomes 1, while -2 is finite and becomes
    // 0 with a warning.
    state.speed = Finite(desc.speed, 1.0f);
    if (state.speed < 0.0f) {
        Log::WarningF("ANIM: [{}] state \"{}\": negative speed {} treated as 0", name, desc.name, desc.speed);
        state.speed = 0.0f;
    }
    // All states share one motions list, and each owns a contiguous run of it. With three motions
    // already stored, a blend of two gets firstMotion 3 and motionCount 2, covering entries 3 and
    // 4. A state with neither clip nor blend adds no motion.
    state.firstMotion = motions.size();
    if (!desc.blendParameter.empty()) {
        if (!desc.clip.empty()) {
            Log::WarningF("ANIM: [{}] state \"{}\": has both a clip and a blend; refused", name, desc.name);
            return -1;
        }
        int p = FindParameter(desc.blendParameter);
        if (p < 0 || parameters[p].type != AnimatorParameterType::Float) {
            Log::WarningF("ANIM: [{}] state \"{}\": blend parameter \"{}\" is not a float parameter; refused",
                          name, desc.name, desc.blendParameter);
            return -1;
        }
        if (desc.blendChildren.empty()) {
            Log::WarningF("ANIM: [{}] state \"{}\": blend without clips; refused", name, desc.name);
            return -1;
        }
        std::vector<Motion> children;
        for (const AnimatorBlendChild& child : desc.blendChildren)
            children.push_back(Motion{child.clip, Finite(child.threshold, 0.0f)});
        // Puts the children in ascending threshold order, whatever order they were given in:
        // thresholds 1, 0, 0.5 are stored as 0, 0.5, 1. Being stable, the sort keeps children with
        // equal thresholds in their given order.
        std::stable_sort(children.begin(), children.end(),
                         [](const Motion& a, const Motion& b) { return a.threshold < b.threshold; });
        state.blendParameter = p;
        state.motionCount = children.size();
        motions.insert(motions.end(), children.begin(), children.end());
    } else if (!desc.clip.empty()) {
        motions.push_back(Motion{desc.clip, 0.0f});
        state.motionCount = 1;
    }
    states.push_back(std::move(state));
    // The first state accepted becomes the default, and its index is 0 by then; SetDefaultState
    // can replace it afterwards.
    if (defaultState < 0) defaultState = 0;
    return static_cast<int>(states.size()) - 1;
}

// Resolves the names to indices and returns the position in transitions, or -1. The transition is
// built in a local and stored last, so a refusal halfway through the conditions leaves the
// controller unchanged.
int AnimatorController::AddTransition(const AnimatorTransitionDesc& desc) {
    const bool fromAny = desc.from == kAnyState;
    Transition t;
    // A from of -1 stands for any state here, and for a failed lookup too, which is why the check
    // below also asks fromAny. The any-state name does not work as a destination, since AddState
    // refuses it as a state name.
    t.from = fromAny ? -1 : FindState(desc.from);
    t.to = FindState(desc.to);
    if ((!fromAny && t.from < 0) || t.to < 0) {
        Log::WarningF("ANIM: [{}] transition \"{}\" -> \"{}\": no such state; refused", name, desc.from,
                      desc.to);
        return -1;
    }
    // One unusable condition refuses the whole transition; dropping just that condition would let
    // it fire more readily than intended.
    for (const AnimatorCondition& c : desc.conditions) {
        int p = FindParameter(c.parameter);
        if (p < 0) {
            Log::WarningF("ANIM: [{}] transition \"{}\" -> \"{}\": no parameter \"{}\"; refused", name,
                          desc.from, desc.to, c.parameter);
            return -1;
        }
        if (!ModeFits(c.mode, parameters[p].type)) {
            Log::WarningF(
                "ANIM: [{}] transition \"{}\" -> \"{}\": {} does not apply to {} parameter \"{}\"; refused",
                name, desc.from, desc.to, AnimatorConditionModeName(c.mode),
                AnimatorParameterTypeName(parameters[p].type), c.parameter);
            return -1;
        }
        t.conditions.push_back(Condition{p, c.mode, Finite(c.threshold, 0.0f)});
    }
    t.hasExitTime = desc.hasExitTime;
    // Negative values become 0, but only the offset has an upper limit: an exitTime of 2.5 stays
    // as it is, while an offset of 1.5 becomes 1.
    t.exitTime = std::max(0.0f, Finite(desc.exitTime, 1.0f));
    t.duration = std::max(0.0f, Finite(desc.duration, 0.0f));
    t.offset = std::clamp(Finite(desc.offset, 0.0f), 0.0f, 1.0f);
    t.consumeTriggers = desc.consumeTriggers;
    t.canTransitionToSelf = desc.canTransitionToSelf;
    if (fromAny && t.hasExitTime) {
        // Any-state transitions are tried while cross-fading too, where "the state's time" is unclear.
        Log::WarningF(
            "ANIM: [{}] transition \"*\" -> \"{}\": exit time ignored on a transition from any state", name,
            desc.to);
        t.hasExitTime = false;
    }
    // Has to follow the any-state check above, which may have just cleared the exit time: such a
    // transition without conditions gets both warnings. It is still added.
    if (t.conditions.empty() && !t.hasExitTime) {
        Log::WarningF(
            "ANIM: [{}] transition \"{}\" -> \"{}\": neither conditions nor exit time; it fires at once",
            name, desc.from, desc.to);
    }
    // Taken before the push_back, when the size equals the index the transition is about to get.
    // The transition itself is stored once; the state it leaves, or the any-state list, holds just
    // this index, in the order of adding.
    const int index = static_cast<int>(transitions.size());
    if (fromAny)
        anyStateTransitions.push_back(index);
    else
        states[t.from].transitions.push_back(index);
    transitions.push_back(std::move(t));
    return index;
}

// An unknown name leaves the earlier default in place. The state must have been added already, as
// the name is resolved here and not kept.
bool AnimatorController::SetDefaultState(std::string_view stateName) {
    int s = FindState(stateName);
    if (s < 0) {
        Log::WarningF("ANIM: [{}] default state \"{}\": no such state", name, stateName);
        return false;
    }
    defaultState = s;
    return true;
}

// Linear search with an exact, case-sensitive match; -1 when there is none.
// Animator::FindParameter forwards to it, so the result is the index used by the by-index setters
// there.
int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    }
    return -1;
}

// Serves both as the duplicate check in AddState and as the lookup for transitions and the default
// state. Callers have to test for -1 before indexing states with the result.
int AnimatorController::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine
