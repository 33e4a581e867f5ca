/*
 * Turns button and axis values into their names through two constant tables, each indexed by the
 * enumerator's number.
 */
#include "engine/platform/Controller.h"

#include <array>
#include <cstddef>

namespace engine {
namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(ControllerButton::Count)> kButtonNames = {
    "None",
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Guide",
    "Start",
    "LeftStick",
    "RightStick",
    "LeftShoulder",
    "RightShoulder",
    "DPadUp",
    "DPadDown",
    "DPadLeft",
    "DPadRight"};
// Too many names would not compile, while a missing one would leave an empty last entry, which the
// check of the last name catches. Start, at index 7, catches a swap or shift around the middle.
static_assert(kButtonNames[static_cast<std::size_t>(ControllerButton::Start)] == "Start" &&
                  kButtonNames.back() == "DPadRight",
              "one name per button, in the order of the enumeration");

constexpr std::array<std::string_view, static_cast<std::size_t>(ControllerAxis::Count)> kAxisNames = {
    "None", "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

}  // namespace

std::string_view ControllerButtonName(ControllerButton button) {
    // A value read from outside can hold a number past the table, such as 200; it gets "None", and
    // so does Count itself.
    const auto index = static_cast<std::size_t>(button);
    return index < kButtonNames.size() ? kButtonNames[index] : std::string_view("None");
}

std::string_view ControllerAxisName(ControllerAxis axis) {
    const auto index = static_cast<std::size_t>(axis);
    return index < kAxisNames.size() ? kAxisNames[index] : std::string_view("None");
}

}  // namespace engine
