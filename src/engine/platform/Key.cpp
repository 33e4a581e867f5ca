/*
 * Turns keys into names and back through one table indexed by the enumeration's value. KeyName
 * reads it directly, while KeyFromName scans it first and a short alias list second.
 */
#include "engine/platform/Key.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {
namespace {

constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None", "A",  "B",    "C",    "D",     "E",     "F",         "G",          "H",      "I",     "J",   "K",
    "L",    "M",  "N",    "O",    "P",     "Q",     "R",         "S",          "T",      "U",     "V",   "W",
    "X",    "Y",  "Z",    "0",    "1",     "2",     "3",         "4",          "5",      "6",     "7",   "8",
    "9",    "Up", "Down", "Left", "Right", "Space", "LeftShift", "RightShift", "Escape", "Enter", "Tab", "F1",
    "F2",   "F3", "F4",   "F5",   "F6",    "F7",    "F8",        "F9",         "F10",    "F11",   "F12"};
// Up sits at index 37, after None, 26 letters and 10 digits. A missing name would leave the last
// entry empty and fail the F12 test.
static_assert(kNames[static_cast<std::size_t>(Key::Up)] == "Up" && kNames.back() == "F12",
              "one name per key, in the order of the enumeration");

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower expects the range of unsigned char, so a negative char has to be converted
        // first.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string_view KeyName(Key key) {
    const auto index = static_cast<std::size_t>(key);
    // Key::Count or a larger cast value reads as "None" instead of indexing past the table.
    return index < kKeyCount ? kNames[index] : std::string_view("None");
}

std::optional<Key> KeyFromName(std::string_view name) {
    // Starting at 1 skips None, so the text "None" gives no key, and neither does an empty name.
    for (std::size_t i = 1; i < kKeyCount; ++i) {
        if (EqualsIgnoringCase(kNames[i], name)) return static_cast<Key>(i);
    }
    struct Alias {
        std::string_view name;
        Key key;
    };
    static constexpr Alias kAliases[] = {
        {"Digit0", Key::Digit0}, {"Digit1", Key::Digit1}, {"Digit2", Key::Digit2},   {"Digit3", Key::Digit3},
        {"Digit4", Key::Digit4}, {"Digit5", Key::Digit5}, {"Digit6", Key::Digit6},   {"Digit7", Key::Digit7},
        {"Digit8", Key::Digit8}, {"Digit9", Key::Digit9}, {"Shift", Key::LeftShift}, {"Esc", Key::Escape},
        {"Return", Key::Enter},
    };
    for (const Alias& alias : kAliases) {
        if (EqualsIgnoringCase(alias.name, name)) return alias.key;
    }
    return std::nullopt;
}

}  // namespace engine
