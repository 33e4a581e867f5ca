// The kinds of creature states; the numbers are part of the creatures' data, never renumber them.
#pragma once

#include "game/data/GameEnums.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace game {

enum class StateType : std::int32_t {
    Idle = 0,
    Patrol = 1,
    Chase = 2,
    Attack = 3,
    Escape = 4,
    Death = 5,
    Dizzy = 6,
    Follow = 7,
    Wait = 8,
};

template <>
struct EnumNames<StateType> {
    static constexpr std::pair<StateType, std::string_view> kValues[] = {
        {StateType::Idle, "Idle"},     {StateType::Patrol, "Patrol"}, {StateType::Chase, "Chase"},
        {StateType::Attack, "Attack"}, {StateType::Escape, "Escape"}, {StateType::Death, "Death"},
        {StateType::Dizzy, "Dizzy"},   {StateType::Follow, "Follow"}, {StateType::Wait, "Wait"},
    };
    static constexpr std::string_view kEnumName = "StateType";
};

/// The value's name as the state machine's log lines show it; the number for a value without a name.
inline std::string StateTypeName(StateType type) {
    std::string_view name = EnumName(type);
    if (!name.empty()) return std::string(name);
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace game
