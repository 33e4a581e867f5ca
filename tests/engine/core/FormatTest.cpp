/*
 * Holds the float, position and composite formatting helpers to exact texts. The tests are mostly
 * tables of inputs and expected strings, so a change in rounding, padding or sign handling shows
 * up as a text difference. The composite tests also watch the log, because an item that cannot be
 * filled stays in the text and is reported as a warning instead of stopping the caller.
 */
#include "engine/core/Format.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using engine::Format;
using engine::FormatGeneral;
using engine::FormatPosition;
using engine::LogCapture;
using engine::LogLevel;

// The number of integer digits decides the style: 1234567 has seven and stays plain, 10000000 has
// eight and becomes 1E+07. The exponent carries a sign and at least two digits.
TEST(FormatGeneralTest, SevenSignificantDigitsWithoutTrailingZeros) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},  // a player never sees "-0"
        {1.0f, "1"},
        {1.5f, "1.5"},
        {-2.25f, "-2.25"},
        {100.0f, "100"},
        {0.1f, "0.1"},  // the float is 0.100000001...: 7 digits hide the noise
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {12.5f, "12.5"},
        {1234567.0f, "1234567"},
        {0.0001f, "0.0001"},
        // Beyond 7 integer digits or below 1e-4 the text switches to an exponent.
        {123456789.0f, "1.234568E+08"},
        {10000000.0f, "1E+07"},
        {1e-5f, "1E-05"},
        {-3.5e-7f, "-3.5E-07"},
        {3.4028235e38f, "3.402823E+38"},
        {1.17549435e-38f, "1.175494E-38"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatGeneral(c.value), c.text) << "value " << c.value;
}

// The words are fixed here because the C library spells these values differently, as "inf" and
// "nan".
TEST(FormatGeneralTest, NonFiniteValuesHaveWords) {
    EXPECT_EQ(FormatGeneral(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(FormatGeneral(-std::numeric_limits<float>::infinity()), "-Infinity");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

// The sign is settled after rounding: -0.04 becomes 0.0 and loses its minus, while -0.06 becomes
// -0.1 and keeps it.
TEST(FormatPositionTest, OneDecimalPerComponent) {
    struct Case {
        glm::vec3 v;
        const char* text;
    };
    const Case cases[] = {
        {{12.34f, 0.0f, -5.0f}, "(12.3, 0.0, -5.0)"},
        {{0.0f, 0.0f, 0.0f}, "(0.0, 0.0, 0.0)"},
        {{-0.0f, -0.04f, -0.0001f}, "(0.0, 0.0, 0.0)"},  // rounded to zero: no minus sign
        {{0.05f, 0.96f, -0.96f}, "(0.1, 1.0, -1.0)"},
        {{12.36f, 499.99f, -250.04f}, "(12.4, 500.0, -250.0)"},
        {{1234.5678f, -0.06f, 7.0f}, "(1234.6, -0.1, 7.0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPosition(c.v), c.text);
}

// In a custom spec a 0 is a digit that is always printed and a # one that is printed only when
// needed, so 2.0 gives "2" under #.## while 2 gives "2.0" under 0.0. A width pads but does not
// cut. Doubled braces stand for one literal brace, so {{{0}}} with 5 reads as brace, item, brace
// and gives {5}. The smallest 64-bit integer is included because its magnitude does not fit the
// signed type, so simply negating it would overflow.
TEST(CompositeFormatTest, ItemsAndSpecs) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {Format("{0}", 7), "7"},
        {Format("{0}", 1.5f), "1.5"},
        {Format("{0}", 0.1f), "0.1"},
        {Format("{0}", -12), "-12"},
        {Format("{0}", "text"), "text"},
        {Format("{0}", std::string("owned")), "owned"},
        {Format("{1} before {0}", "a", "b"), "b before a"},
        {Format("{0}{0}", 3), "33"},
        {Format("{0:00}:{1:00}", 3, 7), "03:07"},
        {Format("{0:00}:{1:00}", 125, 59), "125:59"},  // minutes are never cut
        {Format("{0:00}", -4), "-04"},
        {Format("{0:000}", 3.7f), "004"},
        {Format("{1:0.0}", 0, 3.14159), "3.1"},
        {Format("{0:0.0}", 2), "2.0"},
        {Format("{0:0.00}", -0.004), "0.00"},
        {Format("{0:#.##}", 1.5), "1.5"},
        {Format("{0:#.##}", 2.0), "2"},
        {Format("{0:0.##}", 0.256), "0.26"},
        {Format("{0:F2}", 3.14159), "3.14"},
        {Format("{0:F2}", 5), "5.00"},
        {Format("{0:F0}", 2.7f), "3"},
        {Format("{0:F1}", -0.01), "0.0"},
        {Format("{0:D3}", 7), "007"},
        {Format("{0:D3}", -7), "-007"},
        {Format("{0:D}", 12345), "12345"},
        {Format("{0:D2}", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Format("{0:N0}", 1234567), "1,234,567"},
        {Format("{0:N0}", -1234.4), "-1,234"},
        {Format("{0:N2}", 1234.5), "1,234.50"},
        {Format("{0:N0}", 999), "999"},
        {Format("{0:00}", "word"), "word"},  // a spec does not apply to text
        {Format("{{x}}"), "{x}"},
        {Format("{{{0}}}", 5), "{5}"},
        {Format("Tips_{0}", 12), "Tips_12"},
        {Format("no items"), "no items"},
        {Format("中文{0}级", 3), "中文3级"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

// A bad item is copied as written and the rest is still formatted: "{2} and {0}" with two
// arguments keeps {2} but fills in "a".
TEST(CompositeFormatTest, MissingArgumentOrBadSpecIsKeptAndWarned) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // The capture has to exist before the table, since the Format calls run, and warn, while the
    // array is being initialised.
    LogCapture log;
    const Case cases[] = {
        {Format("{2} and {0}", "a", "b"), "{2} and a"},
        {Format("{0}"), "{0}"},
        {Format("{x}", 1), "{x}"},
        {Format("{0:Q7}", 1), "{0:Q7}"},
        {Format("{0:D2}", 1.5), "{0:D2}"},  // whole-number spec on a fraction
        {Format("{ 0}", 1), "{ 0}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
    // One warning for each row. The checks below also require the warning to quote both the
    // failing item and the whole format, so that the faulty text can be found.
    EXPECT_EQ(log.Count(LogLevel::Warning), std::size(cases));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "{2}"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "{2} and {0}"));
}

TEST(CompositeFormatTest, WellFormedFormatsLogNothing) {
    LogCapture log;
    // The result is dropped on purpose; only the silence of the log matters, including for the
    // doubled braces, which must not be taken for a bad item.
    Format("{0:00}:{1:00} {{literal}} {2:F1}", 1, 2, 3.0);
    EXPECT_TRUE(log.records.empty());
}

}  // namespace
