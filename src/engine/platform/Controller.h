// Controller: the game controller's buttons and axes as the engine knows them, independent of the
// platform layer. Buttons are named by position on the common layout: A bottom, B right, X left,
// Y top of the four face buttons.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

enum class ControllerButton : std::uint8_t {
    None,
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,  ///< the left stick pressed in
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

enum class ControllerAxis : std::uint8_t {
    None,
    LeftX,  ///< sticks: -1..1, x right and y up
    LeftY,
    RightX,
    RightY,
    LeftTrigger,  ///< triggers: 0 released .. 1 fully pulled
    RightTrigger,
    Count
};

/// "A", "B", "Start", "DPadUp", ...; "None" for None and values out of range.
std::string_view ControllerButtonName(ControllerButton button);
/// "LeftX", "RightTrigger", ...; "None" for None and values out of range.
std::string_view ControllerAxisName(ControllerAxis axis);

}  // namespace engine
