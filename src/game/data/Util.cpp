/*
 * Turns stored text into vectors, searches object trees, evaluates a curve, formats durations and
 * handles local dates. Both public vector parsers share one routine that returns the reason for a
 * failure, so one can log it and the other just reports false. Now() reads either the device clock
 * or a start time held in the current World, and the same-day test rests on DayOfYear(), which in
 * turn rests on IsValid().
 */
#include "game/data/Util.h"

#include "engine/core/TypeName.h"
#include "engine/time/FrameLoop.h"
#include "engine/world/World.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

namespace game {
namespace {

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view Trim(std::string_view s) {
    const std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// from_chars reads a point as the decimal separator whatever the device locale is.
bool ParseFloat(std::string_view piece, float* out) {
    piece = Trim(piece);
    // from_chars does not accept a leading plus sign, so one is removed here.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) return false;
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The whole piece must be consumed, so "1.5x" fails; from_chars also reads "inf" and "nan",
    // which the finite test refuses.
    if (ec != std::errc{} || end != piece.data() + piece.size() || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

// Why the text is not a position; empty when it is one (then out holds it).
std::string ParsePosition(std::string_view text, glm::vec3* out) {
    if (text.empty()) {
        *out = glm::vec3{0.0f};
        return {};
    }
    std::string bare;
    bare.reserve(text.size());
    // Brackets are dropped wherever they stand, so "1,2,3" and "(1,2,3)" read alike.
    for (char c : text) {
        if (c != '(' && c != ')') bare += c;
    }
    glm::vec3 v{0.0f};
    std::string_view rest = bare;
    // For "(1.5, 2.0, -3.0)" the pieces are "1.5", " 2.0" and " -3.0", trimmed by ParseFloat. The
    // last needs no comma after it; if there is one, the text beyond it is ignored.
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos && i < 2) return "fewer than three numbers";
        const std::string_view piece = rest.substr(0, comma);
        if (!ParseFloat(piece, &v[i])) return "\"" + std::string(Trim(piece)) + "\" is not a number";
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    *out = v;
    return {};
}

}  // namespace

namespace {

/// The fixed start of a World's local clock, when a run fixed it.
struct FixedLocalClock {
    DINO_TYPE_NAME(FixedLocalClock)
    LocalDateTime start;
};

}  // namespace

LocalDateTime LocalDateTime::Now() {
    if (engine::World* world = engine::World::Current()) {
        if (const auto* fixed = world->Singletons().Find<FixedLocalClock>()) {
            // The calendar arithmetic of UTC, so no daylight-saving hour moves the fixed clock.
            std::tm tm{};
            tm.tm_year = fixed->start.year - 1900;
            tm.tm_mon = fixed->start.month - 1;
            tm.tm_mday = fixed->start.day;
            tm.tm_hour = fixed->start.hour;
            tm.tm_min = fixed->start.minute;
            tm.tm_sec = fixed->start.second;
            // Play time is cut to whole seconds, and the conversion back carries over midnight: a
            // start of 23:59:50 plus 15.7 seconds gives 00:00:05 on the next day.
            const std::time_t at = timegm(&tm) + static_cast<std::time_t>(world->Loop().Time());
            std::tm out{};
            gmtime_r(&at, &out);
            return FromTm(out);
        }
    }
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return FromTm(tm);
}

// Calling this again replaces the start; the play time already elapsed is still added to it.
void LocalDateTime::FixNow(const LocalDateTime& start) {
    engine::World::Get().Singletons().GetOrCreate<FixedLocalClock>().start = start;
}

// std::tm counts years from 1900 and months from 0.
LocalDateTime LocalDateTime::FromTm(const std::tm& tm) {
    return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool LocalDateTime::IsValid() const {
    // Range checks first: chrono's calendar types leave out-of-range values unspecified.
    if (year < -32767 || year > 32767 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    const std::chrono::year_month_day ymd{std::chrono::year{year},
                                          std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
    // Second 60 is accepted because std::tm allows for a leap second.
    return ymd.ok() && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 61;
}

int LocalDateTime::DayOfYear() const {
    if (!IsValid()) return 0;
    using namespace std::chrono;
    const sys_days date{year_month_day{std::chrono::year{year},
                                       std::chrono::month{static_cast<unsigned>(month)},
                                       std::chrono::day{static_cast<unsigned>(day)}}};
    const sys_days newYear{std::chrono::year{year} / January / 1};
    // The difference is 0 on 1 January, hence the 1 added: 1 March is 60 in an ordinary year and
    // 61 in a leap year.
    return static_cast<int>((date - newYear).count()) + 1;
}

glm::vec3 Util::ParseVector3(std::string_view text) {
    glm::vec3 v{0.0f};
    const std::string why = ParsePosition(text, &v);
    if (why.empty()) return v;
    engine::Log::WarningF("DATA: position text \"{}\" cannot be read ({}); using (0, 0, 0)", text, why);
    return glm::vec3{0.0f};
}

bool Util::TryParseVector3(std::string_view text, glm::vec3* out) {
    glm::vec3 v{0.0f};
    if (!ParsePosition(text, &v).empty()) return false;
    *out = v;
    return true;
}

// The search goes depth first, so a match deep under the first child wins over a second child that
// matches directly.
engine::GameObject* Util::GetTransform(engine::GameObject* parent, std::string_view childName) {
    if (parent == nullptr) return nullptr;
    if (parent->Name() == childName) return parent;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        if (engine::GameObject* found = GetTransform(parent->Child(i), childName)) return found;
    }
    return nullptr;
}

// The three weights sum to 1; at t = 0.5 they are 0.25, 0.5 and 0.25.
glm::vec3 Util::BezierCurve(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t) {
    const float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

std::string Util::Seconds2Minute(float sec) {
    // A duration below zero (or not a number) reads as nothing elapsed; huge ones saturate.
    std::int64_t s = 0;
    if (sec > 0.0f) {
        // Converting a float beyond the 64-bit range is undefined, so the limit sits just below
        // the maximum of about 9.22e18. An ordinary 75.9 becomes 75 and reads "01:15".
        s = sec >= 9.0e18f ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(sec);
    }
    return engine::Format("{0:00}:{1:00}", s / 60, s % 60);
}

bool Util::IsSameDay(const LocalDateTime& last, const LocalDateTime& now) {
    const int lastDay = last.DayOfYear();
    // Without the zero test, two invalid dates would count as the same day.
    return lastDay != 0 && lastDay == now.DayOfYear();
}

}  // namespace game
