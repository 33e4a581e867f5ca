// Ease: the easing curves of tweens. The curves are the standard In/Out/InOut families; their
// formulas come from the easing library behind this header.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

// clang-format off
#define DINO_EASE_VALUES(X)                                                    \
    X(Linear)                                                                  \
    X(InQuad) X(OutQuad) X(InOutQuad)                                          \
    X(InCubic) X(OutCubic) X(InOutCubic)                                       \
    X(InQuart) X(OutQuart) X(InOutQuart)                                       \
    X(InQuint) X(OutQuint) X(InOutQuint)                                       \
    X(InSine) X(OutSine) X(InOutSine)                                          \
    X(InExpo) X(OutExpo) X(InOutExpo)                                          \
    X(InCirc) X(OutCirc) X(InOutCirc)                                          \
    X(InBack) X(OutBack) X(InOutBack)                                          \
    X(InElastic) X(OutElastic) X(InOutElastic)                                 \
    X(InBounce) X(OutBounce) X(InOutBounce)
// clang-format on

#define DINO_EASE_ENUM_VALUE(name) name,
enum class Ease { DINO_EASE_VALUES(DINO_EASE_ENUM_VALUE) };
#undef DINO_EASE_ENUM_VALUE

/// The eased fraction of a linear fraction t (clamped to 0..1): exactly 0 at 0 and 1 at 1;
/// Back and Elastic overshoot in between.
float EaseValue(Ease ease, float t);
/// "OutQuad" for Ease::OutQuad.
std::string_view EaseName(Ease ease);
/// The ease of that name (as EaseName writes it), for tweens described in data.
std::optional<Ease> FindEase(std::string_view name);

}  // namespace engine
