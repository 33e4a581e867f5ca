/*
 * Converts local dates to and from a fixed-width text; the reader checks the shape first, then
 * takes numbers from fixed positions, so both functions must keep the same layout.
 */
#include "game/data/DateTimeText.h"

#include <fmt/format.h>

namespace game {

std::string FormatDateTime(const LocalDateTime& time) {
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", time.month, time.day, time.year, time.hour,
                       time.minute, time.second);
}

std::optional<LocalDateTime> ParseDateTime(std::string_view text) {
    const std::size_t b = text.find_first_not_of(" \t");
    const std::size_t e = text.find_last_not_of(" \t");
    // Must come before the substr: for empty or blank text both positions are npos.
    if (b == std::string_view::npos) return std::nullopt;
    text = text.substr(b, e - b + 1);
    // The fixed layout "MM/dd/yyyy HH:mm:ss": '0' marks a digit.
    constexpr std::string_view kLayout = "00/00/0000 00:00:00";
    if (text.size() != kLayout.size()) return std::nullopt;
    for (std::size_t i = 0; i < kLayout.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kLayout[i] == '0' ? !digit : text[i] != kLayout[i]) return std::nullopt;
    }
    // Needs no checks of its own, because the layout loop has proved these positions to be digits
    // and four digits cannot overflow an int.
    auto number = [&](std::size_t at, std::size_t count) {
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    LocalDateTime time;
    time.month = number(0, 2);
    time.day = number(3, 2);
    time.year = number(6, 4);
    time.hour = number(11, 2);
    time.minute = number(14, 2);
    time.second = number(17, 2);
    // The layout alone would accept 02/30 or hour 99.
    if (!time.IsValid()) return std::nullopt;
    return time;
}

}  // namespace game
