// The kinds of creature states; the numbers are part of the creatures' data, never renumber them.
#pragma once

#include "game/data/GameEnums.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace game {

// clang-format off
#define DINO_STATE_TYPE_VALUES(X) \
    X(Idle, 0) X(Patrol, 1) X(Chase, 2) X(Attack, 3) X(Escape, 4) X(Death, 5) X(Dizzy, 6) X(Follow, 7) X(Wait, 8)
DINO_ENUM(StateType, DINO_STATE_TYPE_VALUES)
// clang-format on

/// The value's name as the state machine's log lines show it; the number for a value without a name.
inline std::string StateTypeName(StateType type) {
    std::string_view name = EnumName(type);
    if (!name.empty()) return std::string(name);
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace game
