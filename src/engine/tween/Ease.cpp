/*
 * Turns a linear tween fraction into an eased one and converts between curves and their text
 * names. EaseValue settles the two ends itself and passes fractions in between to a switch that
 * picks the matching tweeny curve. EaseName and FindEase share one name table, read by index one
 * way and searched the other. Nothing here keeps mutable state.
 */
#include "engine/tween/Ease.h"

#include <tweeny.h>

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

// Expands the same list as the enum, so a name's index equals its enumerator's value: Linear is 0,
// InQuad 1, OutQuad 2. Both lookups below depend on that match.
#define DINO_EASE_NAME(name) #name,
constexpr std::string_view kEaseNames[] = {DINO_EASE_VALUES(DINO_EASE_NAME)};
#undef DINO_EASE_NAME

// A template because tweeny gives each curve its own type. Running from 0 to 1 makes the result a
// fraction, e.g. quadraticIn at 0.25 gives 0.0625.
template <typename Curve>
float Run(const Curve& curve, float t) {
    return curve.run(t, 0.0f, 1.0f);
}

float Curve(Ease ease, float t) {
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear:
            return Run(E::linear, t);
        case Ease::InQuad:
            return Run(E::quadraticIn, t);
        case Ease::OutQuad:
            return Run(E::quadraticOut, t);
        case Ease::InOutQuad:
            return Run(E::quadraticInOut, t);
        case Ease::InCubic:
            return Run(E::cubicIn, t);
        case Ease::OutCubic:
            return Run(E::cubicOut, t);
        case Ease::InOutCubic:
            return Run(E::cubicInOut, t);
        case Ease::InQuart:
            return Run(E::quarticIn, t);
        case Ease::OutQuart:
            return Run(E::quarticOut, t);
        case Ease::InOutQuart:
            return Run(E::quarticInOut, t);
        case Ease::InQuint:
            return Run(E::quinticIn, t);
        case Ease::OutQuint:
            return Run(E::quinticOut, t);
        case Ease::InOutQuint:
            return Run(E::quinticInOut, t);
        case Ease::InSine:
            return Run(E::sinusoidalIn, t);
        case Ease::OutSine:
            return Run(E::sinusoidalOut, t);
        case Ease::InOutSine:
            return Run(E::sinusoidalInOut, t);
        case Ease::InExpo:
            return Run(E::exponentialIn, t);
        case Ease::OutExpo:
            return Run(E::exponentialOut, t);
        case Ease::InOutExpo:
            return Run(E::exponentialInOut, t);
        case Ease::InCirc:
            return Run(E::circularIn, t);
        case Ease::OutCirc:
            return Run(E::circularOut, t);
        case Ease::InOutCirc:
            return Run(E::circularInOut, t);
        case Ease::InBack:
            return Run(E::backIn, t);
        case Ease::OutBack:
            return Run(E::backOut, t);
        case Ease::InOutBack:
            return Run(E::backInOut, t);
        case Ease::InElastic:
            return Run(E::elasticIn, t);
        case Ease::OutElastic:
            return Run(E::elasticOut, t);
        case Ease::InOutElastic:
            return Run(E::elasticInOut, t);
        case Ease::InBounce:
            return Run(E::bounceIn, t);
        case Ease::OutBounce:
            return Run(E::bounceOut, t);
        case Ease::InOutBounce:
            return Run(E::bounceInOut, t);
    }
    // Reached only by a value outside the enumerators, which then eases linearly.
    return t;
}

}  // namespace

float EaseValue(Ease ease, float t) {
    // The exponential curves miss their ends by about 0.001: a finished tween must sit exactly
    // on its end value, so the ends are pinned.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // The result is not clamped, so overshoot reaches the caller.
    return Curve(ease, t);
}

std::string_view EaseName(Ease ease) {
    // A negative value wraps to a huge index, so the single upper bound check rejects it too and
    // yields an empty view.
    const auto index = static_cast<std::size_t>(ease);
    return index < std::size(kEaseNames) ? kEaseNames[index] : std::string_view{};
}

std::optional<Ease> FindEase(std::string_view name) {
    // Exact, case-sensitive match: "OutQuad" is found at index 2, while "outquad" or an empty name
    // gives nullopt.
    const auto* it = std::find(std::begin(kEaseNames), std::end(kEaseNames), name);
    if (it == std::end(kEaseNames)) return std::nullopt;
    return static_cast<Ease>(it - std::begin(kEaseNames));
}

}  // namespace engine
