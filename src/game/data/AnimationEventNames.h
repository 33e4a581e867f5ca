// The clip-event function names that the bodies handle. Clips key these names; the data
// checker refuses any other name in AnimatorEventData.
#pragma once

#include <array>
#include <string_view>

namespace game {

/// Handled on every body (creatures and the player).
inline constexpr std::array<std::string_view, 3> kCreatureClipEvents = {"AttackStart", "Attack", "AttackEnd"};

/// Handled on the player's body only. The capital K of the skill-2 names is what clips key.
inline constexpr std::array<std::string_view, 18> kPlayerClipEvents = {
    "AttackStart", "Attack",       "AttackEnd", "EatStart",    "Eat",          "EatEnd",
    "YellStart",   "Yell",         "YellEnd",   "DrinkStart",  "Drink",        "DrinkEnd",
    "Skill1Start", "Skill1Effect", "Skill1End", "SKill2Start", "SKill2Effect", "SKill2End",
};

}  // namespace game
