// Animator: plays an AnimatorController on a body. Its owner calls Update(dt) (there is no
// per-frame hook); each step advances the playing states, takes transitions at the exact moment
// they become due and hands the clip events passed to the body's AnimationEventReceivers by name,
// in time order, once per pass. Speed 0 pauses everything, events included.
#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationClipSet.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// One clip contributing to the pose: the renderer samples clip at time with weight.
struct AnimatorClipSample {
    const AnimationClip* clip = nullptr;
    float time = 0.0f;            ///< seconds into the clip (wrapped for a loop, held at the end otherwise)
    float normalizedTime = 0.0f;  ///< the same in 0..1
    float weight = 0.0f;          ///< weights of all samples add up to 1
};

class Animator : public Component {
  public:
    /// At most two states (during a cross-fade) of at most two blended clips each.
    static constexpr std::size_t kMaxClipSamples = 4;
    /// Transitions taken in one Update beyond this wait for the next (a cycle of instant
    /// transitions would otherwise never end).
    static constexpr int kMaxTransitionsPerUpdate = 8;
    /// Events dispatched in one Update beyond this are dropped (a huge step over a short loop).
    static constexpr std::size_t kMaxEventsPerUpdate = 256;

    /// clips supplies the clips named by the controller's states; a missing clip is a warning and
    /// plays as an empty one-second clip.
    Animator(std::shared_ptr<const AnimatorController> controller,
             std::shared_ptr<const AnimationClipSet> clips);

    /// Advances by dt seconds (times the speed): transitions, time, events.
    void Update(float dt);

    float Speed() const { return speed; }
    /// Playback speed; 0 pauses states, transitions and events. Negative values count as 0.
    void SetSpeed(float value);

    void SetBool(std::string_view name, bool value) {
        SetBool(ParameterFor(name, AnimatorParameterType::Bool), value);
    }
    void SetFloat(std::string_view name, float value) {
        SetFloat(ParameterFor(name, AnimatorParameterType::Float), value);
    }
    void SetInteger(std::string_view name, int value) {
        SetInteger(ParameterFor(name, AnimatorParameterType::Int), value);
    }
    void SetTrigger(std::string_view name) { SetTrigger(ParameterFor(name, AnimatorParameterType::Trigger)); }
    void ResetTrigger(std::string_view name) {
        ResetTrigger(ParameterFor(name, AnimatorParameterType::Trigger));
    }
    /// Bool value, or whether a trigger is set.
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;

    /// Index of a parameter for the by-index setters, or -1.
    int FindParameter(std::string_view name) const { return controller->FindParameter(name); }
    void SetBool(int parameter, bool value);
    void SetFloat(int parameter, float value);
    void SetInteger(int parameter, int value);
    void SetTrigger(int parameter);
    void ResetTrigger(int parameter);

    /// Whether a cross-fade is running; during it the current state is still the one being left.
    bool IsInTransition() const { return fading; }
    /// Name of the current state (empty without states).
    const std::string& CurrentStateName() const;
    int CurrentStateIndex() const { return current.state; }
    /// Normalised time of the current state since it was entered (1.5: halfway through a second pass).
    float GetCurrentNormalizedTime() const { return static_cast<float>(current.time); }
    /// Destination of the running cross-fade (empty when none).
    const std::string& NextStateName() const;
    float GetNextNormalizedTime() const { return fading ? static_cast<float>(next.time) : 0.0f; }
    /// Progress of the running cross-fade, 0..1.
    float TransitionProgress() const;

    /// Jumps to a state at once (no cross-fade, no events for the part skipped). From inside an
    /// event handler it ends the current step.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    /// Back to the default state and parameter defaults (a body taken from a pool).
    void Reset();

    /// The clips making the pose now, for the renderer; returns how many were written.
    std::size_t SampleClips(std::span<AnimatorClipSample> out) const;

    const AnimatorController& Controller() const { return *controller; }

  protected:
    void Awake() override { attached = true; }

  private:
    struct Playing {
        int state = -1;
        double time = 0.0;
    };
    struct Value {
        bool b = false;
        float f = 0.0f;
        int i = 0;
    };
    struct Occurrence {
        double offset;  ///< seconds into the chunk
        int order;      ///< 0 the state being left, 1 the one entered: ties go to the one being left
        const AnimationEvent* event;
    };
    struct Blend {
        std::size_t motion[2] = {0, 0};
        float weight[2] = {0.0f, 0.0f};
        std::size_t count = 0;
    };

    int ParameterFor(std::string_view name, AnimatorParameterType type) const;
    bool ValidParameter(int parameter, AnimatorParameterType type) const;
    Blend BlendOf(int state) const;
    double RateOf(int state) const;
    const AnimationClip* EventClipOf(int state) const;
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    int FindDueTransition() const;
    void TakeTransition(int transition);
    void Advance(double step, const double* snapCurrentTo);
    void Collect(const Playing& playing, double step, double endTime, int order);
    void Dispatch(const AnimationEvent& event);
    /// True the first time a kind of warning is asked for a name.
    bool FirstWarning(std::string_view kind, std::string_view name) const;
    std::string LogName() const;
    std::size_t AddSamples(const Playing& playing, float stateWeight, std::span<AnimatorClipSample> out,
                           std::size_t n) const;

    std::shared_ptr<const AnimatorController> controller;
    std::shared_ptr<const AnimationClipSet> clips;
    std::vector<const AnimationClip*> motionClips;  ///< per controller motion; null when missing
    std::vector<Value> values;
    Playing current;
    Playing next;
    bool fading = false;
    double fadeElapsed = 0.0;
    double fadeDuration = 0.0;
    float speed = 1.0f;
    bool attached = false;
    bool updating = false;
    std::uint32_t stateGeneration = 0;
    std::size_t eventsThisUpdate = 0;
    std::vector<Occurrence> scratch;
    mutable std::vector<std::pair<std::string, std::string>> warned;
};

}  // namespace engine
