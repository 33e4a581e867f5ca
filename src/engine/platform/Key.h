// Key: the keyboard keys the engine knows, independent of the platform layer's key codes, with
// their names as scripts and settings write them ("W", "Space", "F5").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Key : std::uint8_t {
    None,
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Up, Down, Left, Right,
    Space, LeftShift, RightShift, Escape, Enter, Tab,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // clang-format on
    Count
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

/// "A".."Z", "0".."9", "Up", "Down", "Left", "Right", "Space", "LeftShift", "RightShift",
/// "Escape", "Enter", "Tab", "F1".."F12"; "None" for Key::None.
std::string_view KeyName(Key key);
/// The key of a name, ignoring case; also "Digit0".."Digit9", "Shift" (left), "Esc", "Return".
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine
