// The shared small routines: position text, child search, Bezier point, clock text, same day.
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "fixtures/WorldFixture.h"
#include "game/data/Util.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

using engine::LogCapture;
using engine::LogLevel;
using game::LocalDateTime;
using game::Util;

// Each row goes through both parsers, since they must accept the same texts: ParseVector3 returns
// the value, while TryParseVector3 writes it through the pointer and reports success. Empty text
// is a valid zero position and gives no warning, unlike the text made of blanks in the next test.
TEST(UtilParseVector3, ReadsTheStoredAndTheWrittenForms) {
    struct Case {
        const char* text;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"(1.5,2,-3)", {1.5f, 2.0f, -3.0f}},
        {"", {0.0f, 0.0f, 0.0f}},
        {"(0,0,0)", {0.0f, 0.0f, 0.0f}},
        {"(1.5, 2.0, -3.0)", {1.5f, 2.0f, -3.0f}},  // as the save record writes it
        {"( 12.3 ,  -0.5 , 250 )", {12.3f, -0.5f, 250.0f}},
        {"4,5,6", {4.0f, 5.0f, 6.0f}},      // the brackets are optional
        {"(1,2,3,4)", {1.0f, 2.0f, 3.0f}},  // only the first three count
        {"((7,8),9)", {7.0f, 8.0f, 9.0f}},  // every bracket is removed
        {"(+1,-2e2,.5)", {1.0f, -200.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        EXPECT_EQ(Util::ParseVector3(c.text), c.expected);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
        // Starting from 9 exposes a parser that returns true without writing, even in the rows
        // that expect zero.
        glm::vec3 out{9.0f};
        EXPECT_TRUE(Util::TryParseVector3(c.text, &out));
        EXPECT_EQ(out, c.expected);
    }
}

// A rejected text and a stored (0,0,0) both read as zero from ParseVector3, so the warning is the
// only thing that tells them apart. The nan and inf rows fix that a position is finite, although
// the C library's own number parsing accepts both words.
TEST(UtilParseVector3, TextThatIsNotAPositionIsWarnedAndReadsAsZero) {
    const char* const cases[] = {
        "(1,2)",      "(1,2,)", "(a,2,3)", "(1,,3)", "(1;2;3)", "(1.5.2,0,0)", "(nan,0,0)", "(1,inf,0)",
        "(1e99,0,0)",  // beyond a float
        "(1 2,3,4)",  "   ",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        LogCapture log;
        EXPECT_EQ(Util::ParseVector3(text), glm::vec3(0.0f));
        // ASSERT ends the test here when nothing was logged, because records[0] below would read
        // from an empty list.
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_NE(log.records[0].text.find(std::string("\"") + text + "\""), std::string::npos)
            << log.records[0].text;

        // The warning from ParseVector3 is dropped first, so the empty check below speaks for
        // TryParseVector3 alone.
        log.Clear();
        glm::vec3 out{9.0f};
        EXPECT_FALSE(Util::TryParseVector3(text, &out));
        EXPECT_EQ(out, glm::vec3(9.0f));   // untouched
        EXPECT_TRUE(log.records.empty());  // the caller decides what to say
    }
}

class UtilGetTransformTest : public testing_support::WorldFixture {};

// Two objects are called Head. Depth first visits Body, Spine, Neck and then the Head under Neck
// before it gets to Tail, so the deep one wins; a search level by level would meet the Head
// directly under Body first.
TEST_F(UtilGetTransformTest, SearchesDepthFirstParentBeforeChildren) {
    engine::Scene& scene = world->Scenes().CreateEmptyScene("Test");
    engine::GameObject* root = scene.CreateGameObject("Body");
    engine::GameObject* spine = scene.CreateGameObject("Spine", root);
    engine::GameObject* neck = scene.CreateGameObject("Neck", spine);
    engine::GameObject* deepHead = scene.CreateGameObject("Head", neck);
    engine::GameObject* tail = scene.CreateGameObject("Tail", root);
    scene.CreateGameObject("Head", root);  // shallower, but later in order
    engine::GameObject* hidden = scene.CreateGameObject("Hidden", tail);
    // Tip hangs below this inactive object, so it is found only if the search also goes down
    // through inactive parents.
    hidden->SetActive(false);
    engine::GameObject* tailTip = scene.CreateGameObject("Tip", hidden);

    EXPECT_EQ(Util::GetTransform(root, "Body"), root);  // the parent itself comes first
    EXPECT_EQ(Util::GetTransform(root, "Head"), deepHead);
    EXPECT_EQ(Util::GetTransform(root, "Neck"), neck);
    EXPECT_EQ(Util::GetTransform(root, "Tip"), tailTip);   // inactive objects are searched too
    EXPECT_EQ(Util::GetTransform(tail, "Neck"), nullptr);  // only the subtree
    EXPECT_EQ(Util::GetTransform(root, "Claw"), nullptr);
    EXPECT_EQ(Util::GetTransform(root, "head"), nullptr);  // names are case-sensitive
    EXPECT_EQ(Util::GetTransform(nullptr, "Body"), nullptr);
}

// The weights are (1-t)^2, 2(1-t)t and t^2. At t = 2 they are 1, -4 and 4, so x is -4*2 + 4*4 = 8;
// with t clamped to 1 the result would be p2, whose x is 4.
TEST(UtilBezierCurve, RunsFromTheFirstToTheLastPointAndIsNotClamped) {
    const glm::vec3 p0{0.0f, 0.0f, 0.0f}, p1{2.0f, 4.0f, 0.0f}, p2{4.0f, 0.0f, -2.0f};
    struct Case {
        float t;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {0.0f, p0},
        {1.0f, p2},
        {0.5f, {2.0f, 2.0f, -0.5f}},     // 0.25 p0 + 0.5 p1 + 0.25 p2
        {0.25f, {1.0f, 1.5f, -0.125f}},  // 0.5625 p0 + 0.375 p1 + 0.0625 p2
        {2.0f, {8.0f, -16.0f, -8.0f}},   // p0 - 4 p1 + 4 p2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const glm::vec3 v = Util::BezierCurve(p0, p1, p2, c.t);
        // The parts are compared with a small rounding tolerance, so the formula may be rearranged
        // without breaking the test.
        EXPECT_FLOAT_EQ(v.x, c.expected.x);
        EXPECT_FLOAT_EQ(v.y, c.expected.y);
        EXPECT_FLOAT_EQ(v.z, c.expected.z);
    }
}

TEST(UtilSeconds2Minute, TruncatesToWholeSecondsAndNeverWrapsMinutes) {
    struct Case {
        float sec;
        const char* text;
    };
    const Case cases[] = {
        {75.9f, "01:15"}, {3600.0f, "60:00"},  {5.0f, "00:05"},  {0.0f, "00:00"},  {59.999f, "00:59"},
        {60.0f, "01:00"}, {6000.5f, "100:00"}, {0.99f, "00:00"}, {-3.0f, "00:00"},  // a duration below zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::Seconds2Minute(c.sec), c.text) << c.sec;
    }
}

// The date is not checked here, which lets the tests below build days that do not exist, such as
// 29 February 2023.
LocalDateTime At(int year, int month, int day, int hour = 12, int minute = 0) {
    return LocalDateTime{year, month, day, hour, minute, 0};
}

// The year plays no part. 10 May 2024 is 31+29+31+30+10 = 131 and 11 May 2025 is 31+28+31+30+11 =
// 131, so they count as the same day. The impossible 29 February 2023 has day number 0; counting
// on past the 28th would give 60, the number of 1 March, and make that row true.
TEST(UtilIsSameDay, ComparesTheDayOfTheYearOnly) {
    struct Case {
        const char* what;
        LocalDateTime last, now;
        bool same;
    };
    const Case cases[] = {
        {"same date, other hour", At(2024, 3, 1, 0, 5), At(2024, 3, 1, 23, 59), true},
        {"new year's eve and day", At(2024, 12, 31), At(2025, 1, 1), false},
        {"next day", At(2024, 3, 1, 23, 59), At(2024, 3, 2, 0, 0), false},
        {"day 131 of two years", At(2024, 5, 10), At(2025, 5, 11), true},
        {"same date a year later", At(2023, 7, 4), At(2024, 7, 4),
         false},  // 185 and 186: 2024 is a leap year
        {"same date, two common years", At(2022, 7, 4), At(2023, 7, 4), true},
        {"an impossible date", At(2023, 2, 29), At(2023, 3, 1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::IsSameDay(c.last, c.now), c.same) << c.what;
    }
}

// Day numbers start at 1, so 0 is free to mark a date that does not exist.
TEST(UtilIsSameDay, DayOfYearCountsLeapDays) {
    EXPECT_EQ(At(2024, 1, 1).DayOfYear(), 1);
    EXPECT_EQ(At(2024, 3, 1).DayOfYear(), 61);
    EXPECT_EQ(At(2023, 3, 1).DayOfYear(), 60);
    EXPECT_EQ(At(2024, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(At(2023, 12, 31).DayOfYear(), 365);
    EXPECT_EQ(At(1900, 3, 1).DayOfYear(), 60);  // 1900 was not a leap year
    EXPECT_EQ(At(2023, 2, 29).DayOfYear(), 0);
    EXPECT_EQ(At(2024, 13, 1).DayOfYear(), 0);
}

// Now() reads the C library's broken-down local time, whose years count from 1900 and months
// from 0: FromTm turns those into the calendar's own numbers.
TEST(UtilLocalDateTime, FromTmCountsYearsFromOneAndMonthsFromOne) {
    // Only the year is converted here; the month is passed as the C struct holds it, so the leap
    // day row gives 1 for February. The empty braces zero the fields that are not set below.
    const auto tmOf = [](int year, int month0, int day, int hour, int minute, int second) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month0;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        return tm;
    };
    struct Case {
        const char* what;
        std::tm tm;
        LocalDateTime expected;
    };
    const Case cases[] = {
        {"first second of a year", tmOf(2025, 0, 1, 0, 0, 0), LocalDateTime{2025, 1, 1, 0, 0, 0}},
        {"leap day", tmOf(2024, 1, 29, 13, 45, 7), LocalDateTime{2024, 2, 29, 13, 45, 7}},
        {"last second of a year", tmOf(1999, 11, 31, 23, 59, 59), LocalDateTime{1999, 12, 31, 23, 59, 59}},
    };
    for (const Case& c : cases) {
        const LocalDateTime got = LocalDateTime::FromTm(c.tm);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_TRUE(got.IsValid()) << c.what;
    }
}

}  // namespace

namespace {

class UtilFixedClockTest : public testing_support::WorldFixture {};

// Once fixed, the clock moves with the frames played and not with real time, so the result is
// exact: ten seconds reach midnight and five more follow. The day numbers are then 365 and 1.
TEST_F(UtilFixedClockTest, AFixedClockStartsWhereItWasSetAndRunsWithThePlayTimeAcrossMidnight) {
    const LocalDateTime start{2026, 12, 31, 23, 59, 50};
    LocalDateTime::FixNow(start);
    EXPECT_EQ(LocalDateTime::Now(), start);
    world->Loop().RunFrames(30 * 15);  // 15 s at 30 frames a second
    const LocalDateTime later = LocalDateTime::Now();
    EXPECT_EQ(later, (LocalDateTime{2027, 1, 1, 0, 0, 5})) << "into a new day and a new year";
    EXPECT_FALSE(Util::IsSameDay(start, later));
}

}  // namespace
