/*
 * Checks three conversions from float to a 32-bit integer with tables of halves, negatives and
 * values that do not fit. The functions differ only in the direction of rounding; what they do out
 * of range and for NaN is shared, so the last test runs each value through all of them.
 */
#include "engine/core/MathUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using engine::CeilToInt;
using engine::FloorToInt;
using engine::RoundToInt;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Halves go to the even side, so 1.5 and 2.5 both give 2. This keeps many rounded halves from
// drifting upwards, and it differs from std::round, which would give 3 for 2.5.
TEST(MathUtilTest, RoundToIntSendsHalvesToTheEvenNeighbour) {
    struct Case {
        float value;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0.0f, 0},
        {0.4f, 0},
        {0.5f, 0},
        {0.6f, 1},
        {1.5f, 2},
        {2.5f, 2},
        {3.5f, 4},
        {4.5f, 4},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {-3.5f, -4},
        {-0.6f, -1},
        {-1.4f, -1},
        {7.0f, 7},
        {-7.0f, -7},
        {1e6f + 0.5f, 1000000},
        // Just below a half: adding 0.5 and flooring would round this up.
        {0.49999997f, 0},
        {-0.49999997f, 0},
        // The largest float with a fraction; its half goes to the even 2^23.
        {8388607.5f, 8388608},
        {-8388607.5f, -8388608},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToInt(c.value), c.expected) << "value " << c.value;
}

// A plain cast cuts towards zero and would give -2 as the floor of -2.3; the negative rows catch
// that.
TEST(MathUtilTest, FloorAndCeilOfNegativesGoTheRightWay) {
    struct Case {
        float value;
        std::int32_t floor, ceil;
    };
    const Case cases[] = {
        {2.3f, 2, 3},    {-2.3f, -3, -2}, {-0.5f, -1, 0}, {-0.0f, 0, 0},
        {-1.0f, -1, -1}, {5.0f, 5, 5},    {0.999f, 0, 1}, {-7.999f, -8, -7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloorToInt(c.value), c.floor) << "floor " << c.value;
        EXPECT_EQ(CeilToInt(c.value), c.ceil) << "ceil " << c.value;
    }
}

TEST(MathUtilTest, OutOfRangeValuesSaturateAndNaNIsZero) {
    struct Case {
        float value;
        std::int32_t expected;
    };
    // Converting a float that does not fit is undefined in C++, so the range has to be tested
    // before the cast. The largest integer, 2147483647, is itself no float: the neighbours are
    // 2147483520, which fits, and 2147483648, which must saturate.
    const Case cases[] = {
        {3e9f, kMax},
        {-3e9f, kMin},
        {2147483648.0f, kMax},
        {-2147483648.0f, kMin},
        {2147483520.0f, 2147483520},  // the largest float below 2^31 still fits
        {kInf, kMax},
        {-kInf, kMin},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToInt(c.value), c.expected) << "round " << c.value;
        EXPECT_EQ(FloorToInt(c.value), c.expected) << "floor " << c.value;
        EXPECT_EQ(CeilToInt(c.value), c.expected) << "ceil " << c.value;
    }
}

}  // namespace
