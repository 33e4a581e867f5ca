// Util: small routines shared by several systems — the stored position text, a recursive child
// search, a quadratic Bezier point, the minutes-and-seconds clock text and the same-day test.
#pragma once

#include <glm/vec3.hpp>

#include <ctime>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

/// A local calendar date with a time of day, as the player's device shows it.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  ///< 1 to 12
    int day = 1;    ///< 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;

    /// The device's local time now; in a World whose clock was fixed (FixNow), that start plus the
    /// World's play time.
    static LocalDateTime Now();
    /// Fixes Now() for the current World: a run on the virtual clock reads the same dates (a daily
    /// reset, a stored login time) every time it is played.
    static void FixNow(const LocalDateTime& start);
    static LocalDateTime FromTm(const std::tm& tm);

    /// Whether the date exists in the calendar (no 30 February) and the time lies within a day.
    bool IsValid() const;
    /// 1 to 366; 0 for an invalid date.
    int DayOfYear() const;

    bool operator==(const LocalDateTime&) const = default;
};

class Util {
  public:
    Util() = delete;

    /// The position stored as text: "(0,0,0)" or "(1.5, 2.0, -3.0)". Empty text gives the zero
    /// vector; a text that is not a position is a data error: logged, and the zero vector.
    static glm::vec3 ParseVector3(std::string_view text);
    /// As ParseVector3 without logging; false (out untouched) when the text is not a position.
    static bool TryParseVector3(std::string_view text, glm::vec3* out);

    /// The first object named childName in parent's subtree, parent itself first, then each
    /// child's subtree in order; nullptr when none matches or parent is null.
    static engine::GameObject* GetTransform(engine::GameObject* parent, std::string_view childName);

    /// The point at t of the quadratic Bezier curve p0, p1, p2; t is not clamped.
    static glm::vec3 BezierCurve(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t);

    /// "mm:ss" of a duration truncated to whole seconds; minutes do not wrap at 60 ("60:00").
    static std::string Seconds2Minute(float sec);

    /// Whether both dates have the same day-of-year number; the years are not compared. An
    /// invalid date is never the same day as another.
    static bool IsSameDay(const LocalDateTime& last, const LocalDateTime& now);
};

}  // namespace game
