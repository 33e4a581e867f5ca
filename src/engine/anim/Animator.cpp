/*
 * Runs a controller's states over a clip set. An update takes the transitions that are due,
 * advances time to the next point of interest, sends out the clip events passed on the way, and
 * repeats until its time is used up; sampling then reads the pose without changing the playback
 * state. Parameter values and bound clips lie in arrays parallel to the controller's parameters
 * and motions, so its indices work in both. A generation counter tells a running update that an
 * event handler has put the body in another state.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Length of a state without a clip, or whose clip is missing.
constexpr double kEmptyStateLength = 1.0;
// Bounds the chunks of one Update: each chunk ends at an exit time or a cross-fade's end.
constexpr int kMaxChunksPerUpdate = 64;

// The name getters return references, so they need a lasting empty string for the case of no
// state.
const std::string kNoName;

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controllerIn,
                   std::shared_ptr<const AnimationClipSet> clipsIn)
    : controller(std::move(controllerIn)), clips(std::move(clipsIn)) {
    // An empty controller stands in for null, so the other methods can use it without a test.
    if (!controller) controller = std::make_shared<const AnimatorController>();
    const auto motions = controller->Motions();
    // One slot per motion of the controller. A null slot means a missing clip, which still takes
    // up time but gives no events and no samples.
    motionClips.resize(motions.size(), nullptr);
    for (const AnimatorController::State& state : controller->States()) {
        for (std::size_t m = state.firstMotion; m < state.firstMotion + state.motionCount; ++m) {
            motionClips[m] = clips ? clips->Find(motions[m].clip) : nullptr;
            if (motionClips[m] == nullptr) {
                Log::WarningF(
                    "ANIM: [{}] controller \"{}\" state \"{}\": no clip \"{}\"; it plays as an empty clip",
                    clips ? clips->Label() : std::string("no clips"), controller->Name(), state.name,
                    motions[m].clip);
            }
        }
    }
    scratch.reserve(16);
    // Also sizes the parameter values, so nothing may read them before this.
    Reset();
}

void Animator::SetSpeed(float value) {
    // NaN, infinity and negative values all become 0, which pauses the body.
    speed = std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

// ---- parameters ------------------------------------------------------------------------------

int Animator::ParameterFor(std::string_view name, AnimatorParameterType type) const {
    const int p = controller->FindParameter(name);
    if (p < 0) {
        // Each kind and name warns once for this animator, so a lookup repeated every frame does
        // not fill the log.
        if (FirstWarning("parameter", name)) Log::WarningF("ANIM: [{}] no parameter \"{}\"", LogName(), name);
        return -1;
    }
    const AnimatorParameterType actual = controller->Parameters()[p].type;
    if (actual != type) {
        if (FirstWarning(AnimatorParameterTypeName(type), name)) {
            Log::WarningF("ANIM: [{}] parameter \"{}\" is {}, not {}", LogName(), name,
                          AnimatorParameterTypeName(actual), AnimatorParameterTypeName(type));
        }
        return -1;
    }
    return p;
}

bool Animator::ValidParameter(int parameter, AnimatorParameterType type) const {
    // Turns down the -1 of a failed lookup and a wrong type alike, so the setters can take any
    // index and quietly do nothing.
    return parameter >= 0 && static_cast<std::size_t>(parameter) < values.size() &&
           controller->Parameters()[parameter].type == type;
}

void Animator::SetBool(int parameter, bool value) {
    if (ValidParameter(parameter, AnimatorParameterType::Bool)) values[parameter].b = value;
}
void Animator::SetFloat(int parameter, float value) {
    // A value that is not finite is ignored and the old one stays, which keeps NaN set this way
    // out of the blend arithmetic.
    if (ValidParameter(parameter, AnimatorParameterType::Float) && std::isfinite(value))
        values[parameter].f = value;
}
void Animator::SetInteger(int parameter, int value) {
    if (ValidParameter(parameter, AnimatorParameterType::Int)) values[parameter].i = value;
}
void Animator::SetTrigger(int parameter) {
    // A trigger stays set until a transition that tests it consumes it, or until ResetTrigger or
    // Reset clears it.
    if (ValidParameter(parameter, AnimatorParameterType::Trigger)) values[parameter].b = true;
}
void Animator::ResetTrigger(int parameter) {
    if (ValidParameter(parameter, AnimatorParameterType::Trigger)) values[parameter].b = false;
}

bool Animator::GetBool(std::string_view name) const {
    const int p = controller->FindParameter(name);
    // Triggers can be read as well as bools. ParameterFor accepts a single type, so it is called
    // only afterwards, to log the reason for a failure.
    if (p >= 0 && (controller->Parameters()[p].type == AnimatorParameterType::Bool ||
                   controller->Parameters()[p].type == AnimatorParameterType::Trigger))
        return values[p].b;
    ParameterFor(name, AnimatorParameterType::Bool);  // logs why
    return false;
}

float Animator::GetFloat(std::string_view name) const {
    const int p = ParameterFor(name, AnimatorParameterType::Float);
    return p >= 0 ? values[p].f : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    const int p = ParameterFor(name, AnimatorParameterType::Int);
    return p >= 0 ? values[p].i : 0;
}

// ---- states ----------------------------------------------------------------------------------

const std::string& Animator::CurrentStateName() const {
    return current.state >= 0 ? controller->States()[current.state].name : kNoName;
}

const std::string& Animator::NextStateName() const {
    return fading ? controller->States()[next.state].name : kNoName;
}

float Animator::TransitionProgress() const {
    // Also guards the division below. A fade of 0.4 seconds that has run for 0.1 gives 0.25.
    if (!fading || fadeDuration <= 0.0) return 0.0f;
    return static_cast<float>(std::clamp(fadeElapsed / fadeDuration, 0.0, 1.0));
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const int s = controller->FindState(stateName);
    if (s < 0) {
        if (FirstWarning("state", stateName))
            Log::WarningF("ANIM: [{}] Play: no state \"{}\"", LogName(), stateName);
        return;
    }
    // Time counts in passes of the state: 0.5 is halfway and 2.25 is a quarter into the third
    // pass. Negative and non-finite values start at 0.
    current =
        Playing{s, std::isfinite(normalizedTime) ? std::max(0.0, static_cast<double>(normalizedTime)) : 0.0};
    next = Playing{};
    fading = false;
    // Makes an update that is in progress stop using the state it was working on.
    ++stateGeneration;
}

void Animator::Reset() {
    const auto parameters = controller->Parameters();
    values.assign(parameters.size(), Value{});
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // A trigger starts unset whatever its default says.
        values[i].b = parameters[i].type == AnimatorParameterType::Bool && parameters[i].defaultBool;
        values[i].f = parameters[i].defaultFloat;
        values[i].i = parameters[i].defaultInt;
    }
    // The default state is negative when the controller has none; Update and SampleClips test for
    // that before they use it.
    current = Playing{controller->DefaultState(), 0.0};
    next = Playing{};
    fading = false;
    fadeElapsed = fadeDuration = 0.0;
    ++stateGeneration;
}

Animator::Blend Animator::BlendOf(int state) const {
    const AnimatorController::State& s = controller->States()[state];
    Blend blend;
    // With no motion the count stays 0, and RateOf falls back to the empty length.
    if (s.motionCount == 0) return blend;
    // Without a blend parameter only the first motion plays, however many there are.
    if (s.blendParameter < 0 || s.motionCount == 1) {
        blend.motion[0] = s.firstMotion;
        blend.weight[0] = 1.0f;
        blend.count = 1;
        return blend;
    }
    const auto motions = controller->Motions();
    const float p = values[s.blendParameter].f;
    const std::size_t first = s.firstMotion;
    const std::size_t last = s.firstMotion + s.motionCount - 1;
    std::size_t lower = first;
    // Values outside the threshold range play the first or last motion alone. The search relies on
    // thresholds in ascending order.
    if (p <= motions[first].threshold) {
        lower = first;
    } else if (p >= motions[last].threshold) {
        lower = last;
    } else {
        while (lower + 1 < last && p >= motions[lower + 1].threshold)
            ++lower;
        // With thresholds 0, 2 and 6 and a value of 3, the pair is 2 and 6: the span is 4, the
        // upper weight 0.25 and the lower 0.75. Equal thresholds have no span and give the lower
        // motion full weight.
        const float span = motions[lower + 1].threshold - motions[lower].threshold;
        const float toUpper = span > 0.0f ? (p - motions[lower].threshold) / span : 0.0f;
        blend.motion[0] = lower;
        blend.weight[0] = 1.0f - toUpper;
        blend.motion[1] = lower + 1;
        blend.weight[1] = toUpper;
        blend.count = 2;
        return blend;
    }
    blend.motion[0] = lower;
    blend.weight[0] = 1.0f;
    blend.count = 1;
    return blend;
}

double Animator::RateOf(int state) const {
    const Blend blend = BlendOf(state);
    double length = 0.0;
    for (std::size_t i = 0; i < blend.count; ++i) {
        const AnimationClip* clip = motionClips[blend.motion[i]];
        length += blend.weight[i] * (clip ? clip->Length() : kEmptyStateLength);
    }
    // Avoids a division by zero for a state without motions.
    if (blend.count == 0 || length <= 0.0) length = kEmptyStateLength;
    return controller->States()[state].speed / length;
}

const AnimationClip* Animator::EventClipOf(int state) const {
    // A blend takes the events of its heaviest clip only: two blended walk cycles would otherwise
    // step twice.
    const Blend blend = BlendOf(state);
    if (blend.count == 0) return nullptr;
    // At equal weights the lower motion supplies the events.
    const std::size_t m =
        (blend.count == 2 && blend.weight[1] > blend.weight[0]) ? blend.motion[1] : blend.motion[0];
    return motionClips[m];
}

// ---- transitions -----------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    const auto parameters = controller->Parameters();
    // All conditions must hold, and an empty list holds at once, so a transition without
    // conditions waits for its exit time at most.
    for (const AnimatorController::Condition& c : t.conditions) {
        const Value& v = values[c.parameter];
        const bool isInt = parameters[c.parameter].type == AnimatorParameterType::Int;
        // Integers are compared as floats with the float threshold. Bools and triggers are read
        // only by the If and IfNot modes.
        const float number = isInt ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                holds = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                holds = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                holds = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                holds = number == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = number != c.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

int Animator::FindDueTransition() const {
    const auto transitions = controller->Transitions();
    // During a fade the state being entered counts as the active one, so a transition from any
    // state does not restart it unless it allows going to itself.
    const int active = fading ? next.state : current.state;
    // These come first and are tested during a fade too, so they can interrupt one. In both lists
    // the earliest transition that holds wins.
    for (int index : controller->AnyStateTransitions()) {
        const AnimatorController::Transition& t = transitions[index];
        if (t.to == active && !t.canTransitionToSelf) continue;
        if (ConditionsHold(t)) return index;
    }
    // A state's own transitions wait for its cross-fade to end.
    if (fading) return -1;
    for (int index : controller->States()[current.state].transitions) {
        const AnimatorController::Transition& t = transitions[index];
        // Time is not wrapped at the end of a pass, so an exit time of 0.75 still counts as passed
        // at 1.2 and the transition can be taken as soon as its conditions hold.
        if (t.hasExitTime && current.time < t.exitTime) continue;
        if (ConditionsHold(t)) return index;
    }
    return -1;
}

void Animator::TakeTransition(int index) {
    const AnimatorController::Transition& t = controller->Transitions()[index];
    // Only the triggers this transition tests are cleared; others stay set for later transitions.
    // Without this, one trigger could fire again on the next search.
    if (t.consumeTriggers) {
        for (const AnimatorController::Condition& c : t.conditions) {
            if (controller->Parameters()[c.parameter].type == AnimatorParameterType::Trigger)
                values[c.parameter].b = false;
        }
    }
    const Playing destination{t.to, t.offset};
    // Without a duration the change is a cut, and a fade in progress is dropped.
    if (t.duration <= 0.0f) {
        current = destination;
        next = Playing{};
        fading = false;
        return;
    }
    // Interrupting a cross-fade: the state being left is dropped, the one being entered fades out.
    if (fading) current = next;
    next = destination;
    fading = true;
    fadeElapsed = 0.0;
    fadeDuration = t.duration;
}

// ---- time and events -------------------------------------------------------------------------

void Animator::Update(float dt) {
    // A nested update would clear the list of events that the outer one is still sending out.
    if (updating) {
        if (FirstWarning("reentrant", {}))
            Log::WarningF("ANIM: [{}] Update called from inside its own event handler; ignored", LogName());
        return;
    }
    // Written as a negation so that NaN is turned away too. A paused body takes no transitions
    // either.
    if (current.state < 0 || !(dt > 0.0f) || !std::isfinite(dt) || speed <= 0.0f) return;
    updating = true;
    eventsThisUpdate = 0;
    // Only Play and Reset change the counter. Transitions taken by this update do not, so they are
    // not mistaken for a jump by a handler.
    const std::uint32_t generation = stateGeneration;
    double remaining = static_cast<double>(dt) * speed;
    int transitionsTaken = 0;
    const auto transitions = controller->Transitions();
    // Any time left after the last chunk is dropped, which keeps very short fades or exit times
    // from holding up a frame.
    for (int chunk = 0; chunk < kMaxChunksPerUpdate; ++chunk) {
        while (true) {
            const int due = FindDueTransition();
            if (due < 0) break;
            // The count runs over all chunks, so two states that lead to each other cannot loop
            // forever. Time still advances after the limit.
            if (transitionsTaken == kMaxTransitionsPerUpdate) {
                if (FirstWarning("transitions", {})) {
                    Log::WarningF("ANIM: [{}] more than {} transitions in one step; the rest wait", LogName(),
                                  kMaxTransitionsPerUpdate);
                }
                break;
            }
            TakeTransition(due);
            ++transitionsTaken;
        }
        // Tested after the transitions, so one that falls due at the very end of the step is taken
        // in this update and not a frame later.
        if (remaining <= 0.0) break;

        // The chunk ends where something becomes due: an exit time whose conditions already hold,
        // or the end of the cross-fade. Parameters do not change inside a chunk.
        double step = remaining;
        double exitAt = 0.0;
        bool endsAtExit = false;
        bool endsFade = false;
        if (fading) {
            // A fade that ends inside the step ends the chunk, because the entered state's own
            // transitions can be taken only after it.
            const double left = std::max(0.0, fadeDuration - fadeElapsed);
            if (left <= step) {
                step = left;
                endsFade = true;
            }
        } else {
            const double rate = RateOf(current.state);
            for (int index : controller->States()[current.state].transitions) {
                const AnimatorController::Transition& t = transitions[index];
                // Exit times already passed were dealt with by the search above. A rate of zero or
                // less cannot reach an exit time and would spoil the division below.
                if (!t.hasExitTime || current.time >= t.exitTime || rate <= 0.0 || !ConditionsHold(t))
                    continue;
                // From 0.6 to an exit time of 0.9 at 2 passes per second takes 0.15 seconds. The
                // earliest such point ends the chunk.
                const double seconds = (t.exitTime - current.time) / rate;
                if (seconds < step) {
                    step = seconds;
                    exitAt = t.exitTime;
                    endsAtExit = true;
                }
            }
        }
        // The exact exit time is handed over, because adding step times rate could land just below
        // it and the transition would then not be due.
        Advance(step, endsAtExit ? &exitAt : nullptr);
        remaining -= step;
        // A handler jumped to another state or paused the body.
        if (stateGeneration != generation || speed <= 0.0f) break;
        if (endsFade && fading) {
            // The entered state keeps the time it reached during the fade, and the rest of the
            // step goes on from there.
            current = next;
            next = Playing{};
            fading = false;
        }
    }
    updating = false;
}

void Animator::Advance(double step, const double* snapCurrentTo) {
    scratch.clear();
    const double currentEnd = snapCurrentTo ? *snapCurrentTo : current.time + step * RateOf(current.state);
    // Events are gathered while the times still hold the start of the chunk.
    Collect(current, step, currentEnd, 0);
    double nextEnd = 0.0;
    if (fading) {
        nextEnd = next.time + step * RateOf(next.state);
        Collect(next, step, nextEnd, 1);
        fadeElapsed += step;
    }
    // Times are written before any handler runs, so handlers see the end of the chunk and a call
    // to Play from one is not overwritten.
    current.time = currentEnd;
    if (fading) next.time = nextEnd;
    if (scratch.empty()) return;
    // Puts the events of both states in the order they happen. At the same moment those of the
    // state being left go first.
    std::stable_sort(scratch.begin(), scratch.end(), [](const Occurrence& a, const Occurrence& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.order < b.order;
    });
    const std::uint32_t generation = stateGeneration;
    for (const Occurrence& o : scratch) {
        Dispatch(*o.event);
        // After a jump the remaining events belong to a state that is no longer playing, so they
        // are dropped.
        if (stateGeneration != generation) break;
    }
}

void Animator::Collect(const Playing& playing, double step, double endTime, int order) {
    const AnimationClip* clip = EventClipOf(playing.state);
    if (clip == nullptr || clip->Events().empty() || step <= 0.0) return;
    const double start = playing.time;
    // With a speed of zero or less time does not move forward, and no events fire.
    if (endTime <= start) return;
    // Converts clip position to seconds within the chunk, so that two states with different rates
    // can be sorted together. Going from 0.5 to 1.5 in 2 seconds gives 2 per unit, and a looping
    // event at 0.25 falls at 1.25, 1.5 seconds in.
    const double secondsPerUnit = step / (endTime - start);
    // A pass covers [start, end): an event exactly at the end belongs to the next step.
    const double firstPass = clip->IsLooping() ? std::floor(start) : 0.0;
    // A clip that does not loop has a single pass, so its events are not repeated once time runs
    // past 1.
    const double lastPass = clip->IsLooping() ? std::floor(endTime) : 0.0;
    for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
        for (const AnimationEvent& event : clip->Events()) {
            const double at = pass + event.time;
            if (at < start || at >= endTime) continue;
            // The count covers the whole update and both states, which bounds the work when a
            // large step spans many passes.
            if (eventsThisUpdate == kMaxEventsPerUpdate) {
                if (FirstWarning("events", {})) {
                    Log::WarningF("ANIM: [{}] more than {} clip events in one step; the rest are dropped",
                                  LogName(), kMaxEventsPerUpdate);
                }
                return;
            }
            ++eventsThisUpdate;
            // Holds a pointer into the clip's event list, so no event may be added to that clip
            // until these are sent out.
            scratch.push_back(Occurrence{(at - start) * secondsPerUnit, order, &event});
        }
    }
}

void Animator::Dispatch(const AnimationEvent& event) {
    bool handled = false;
    if (attached) {
        GameObject& body = Owner();
        // By index: a handler may add components to the body.
        for (std::size_t i = 0; i < body.ComponentCount(); ++i) {
            auto* receiver = dynamic_cast<AnimationEventReceiver*>(body.ComponentAt(i));
            // Receive stands to the left of the "or" on purpose: the other way round, receivers
            // after the first one that handled the event would be skipped.
            if (receiver != nullptr && receiver->IsEnabled()) handled = receiver->Receive(event) || handled;
        }
    }
    if (!handled) {
        if (FirstWarning("event", event.functionName))
            Log::WarningF("ANIM: [{}] no handler for clip event \"{}\"", LogName(), event.functionName);
    }
}

bool Animator::FirstWarning(std::string_view kind, std::string_view name) const {
    // Compared without building a key: an unhandled event repeats every pass.
    for (const auto& [warnedKind, warnedName] : warned) {
        if (warnedKind == kind && warnedName == name) return false;
    }
    // Entries are not removed, so Reset does not bring a warning back.
    warned.emplace_back(std::string(kind), std::string(name));
    return true;
}

std::string Animator::LogName() const {
    // Without a body there is no object to name, so the controller's name is used.
    return attached ? Owner().Name() : controller->Name();
}

// ---- pose ------------------------------------------------------------------------------------

std::size_t Animator::AddSamples(const Playing& playing, float stateWeight, std::span<AnimatorClipSample> out,
                                 std::size_t n) const {
    const Blend blend = BlendOf(playing.state);
    // Stops when the output is full; the samples that do not fit are dropped.
    for (std::size_t i = 0; i < blend.count && n < out.size(); ++i) {
        const AnimationClip* clip = motionClips[blend.motion[i]];
        const float weight = stateWeight * blend.weight[i];
        // Leaves out motions that add nothing to the pose. With a missing clip the weights sum to
        // less than 1.
        if (clip == nullptr || weight <= 0.0f) continue;
        // A looping clip wraps, so 2.25 becomes 0.25, or 0.5 seconds into a clip of 2 seconds. One
        // that does not loop stays on its last frame.
        const double normalized =
            clip->IsLooping() ? playing.time - std::floor(playing.time) : std::min(playing.time, 1.0);
        out[n++] = AnimatorClipSample{clip, static_cast<float>(normalized * clip->Length()),
                                      static_cast<float>(normalized), weight};
    }
    return n;
}

std::size_t Animator::SampleClips(std::span<AnimatorClipSample> out) const {
    if (current.state < 0) return 0;
    const float progress = TransitionProgress();
    // The two states share a weight of 1: at a progress of 0.25 the one being left has 0.75. Each
    // state gives up to two samples, so room for four is enough.
    std::size_t n = AddSamples(current, fading ? 1.0f - progress : 1.0f, out, 0);
    if (fading) n = AddSamples(next, progress, out, n);
    return n;
}

}  // namespace engine
