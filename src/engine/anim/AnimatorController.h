// AnimatorController: the layout an Animator runs — parameters (bool, float, int, trigger), states
// that each play a clip or a 1D blend of clips by a float parameter, and transitions between them.
// States name their clips; the clips themselves come from the body's AnimationClipSet, so one
// controller serves every body with the same layout. Built in code or loaded from JSON
// (docs/ENGINE_ANIMATION_AUDIO.md).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

struct AnimatorParameter {
    std::string name{};
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultBool = false;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
};

/// If: bool true or trigger set. IfNot: bool false. Greater, Less: float or int against the
/// threshold. Equals, NotEqual: int against the threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter{};
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorBlendChild {
    std::string clip{};
    float threshold = 0.0f;
};

/// A state to add: either one clip, or a 1D blend of clips by a float parameter (or neither: an
/// empty one-second state).
struct AnimatorStateDesc {
    std::string name{};
    std::string clip{};
    std::string blendParameter{};
    std::vector<AnimatorBlendChild> blendChildren{};
    /// Multiplies the animator's speed while this state plays.
    float speed = 1.0f;
};

/// A transition to add. from is a state name or kAnyState.
struct AnimatorTransitionDesc {
    std::string from{};
    std::string to{};
    /// All must hold.
    std::vector<AnimatorCondition> conditions{};
    /// Also wait until the state's normalised time reaches exitTime (time since the state was
    /// entered: 1.5 is halfway through the second pass of a looping clip).
    bool hasExitTime = false;
    float exitTime = 1.0f;
    /// Cross-fade time in seconds (of animator time); 0 switches at once.
    float duration = 0.0f;
    /// Normalised time at which the destination starts.
    float offset = 0.0f;
    /// Taking the transition resets the triggers in its conditions.
    bool consumeTriggers = true;
    /// For transitions from any state: may restart the state already playing.
    bool canTransitionToSelf = false;
};

class AnimatorController {
  public:
    static constexpr std::string_view kAnyState = "*";

    struct Motion {
        std::string clip{};
        float threshold = 0.0f;
    };
    struct State {
        std::string name{};
        std::size_t firstMotion = 0;
        std::size_t motionCount = 0;
        /// Float parameter of a blend, or -1.
        int blendParameter = -1;
        float speed = 1.0f;
        std::vector<int> transitions{};  ///< indices into Transitions(), in the order added
    };
    struct Condition {
        int parameter = -1;
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0.0f;
    };
    struct Transition {
        int from = -1;  ///< -1: any state
        int to = -1;
        std::vector<Condition> conditions{};
        bool hasExitTime = false;
        float exitTime = 1.0f;
        float duration = 0.0f;
        float offset = 0.0f;
        bool consumeTriggers = true;
        bool canTransitionToSelf = false;
    };

    AnimatorController() = default;
    explicit AnimatorController(std::string name) : name(std::move(name)) {}

    /// Reads a controller from JSON; source names it in log lines. Bad entries are logged and
    /// skipped; nothing when the text is not a JSON object.
    static std::optional<AnimatorController> FromJson(std::string_view text, std::string_view source);
    /// Reads the controller resource at path (e.g. "Anim/CreatureController").
    static std::optional<AnimatorController> Load(const Resources& resources, std::string_view path);

    const std::string& Name() const { return name; }

    /// False (and a warning) for a duplicate or empty name.
    bool AddParameter(AnimatorParameter parameter);
    /// Returns the new state's index, or -1 (and a warning) when the state is refused. Parameters
    /// used by the state must be added first.
    int AddState(const AnimatorStateDesc& desc);
    /// Returns the new transition's index, or -1 (and a warning). States and parameters named by
    /// the transition must be added first.
    int AddTransition(const AnimatorTransitionDesc& desc);
    /// The state entered first; by default the first state added.
    bool SetDefaultState(std::string_view stateName);

    int FindParameter(std::string_view parameterName) const;
    int FindState(std::string_view stateName) const;

    std::span<const AnimatorParameter> Parameters() const { return parameters; }
    std::span<const State> States() const { return states; }
    std::span<const Motion> Motions() const { return motions; }
    std::span<const Transition> Transitions() const { return transitions; }
    /// Transitions from any state, in the order added; they are tried before the state's own.
    std::span<const int> AnyStateTransitions() const { return anyStateTransitions; }
    int DefaultState() const { return defaultState; }

  private:
    std::string name = "controller";
    std::vector<AnimatorParameter> parameters;
    std::vector<State> states;
    std::vector<Motion> motions;
    std::vector<Transition> transitions;
    std::vector<int> anyStateTransitions;
    int defaultState = -1;
};

const char* AnimatorParameterTypeName(AnimatorParameterType type);
const char* AnimatorConditionModeName(AnimatorConditionMode mode);

}  // namespace engine
