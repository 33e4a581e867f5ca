/*
 * Fixes both the raw sequence of the generator and the way raw draws become integers and floats.
 * Whole-number ranges leave out the maximum, while float ranges include it. The float mapping can
 * be called with a chosen draw, so its extremes are tested directly, and a last test ties it back
 * to the generator by running two equally seeded ones side by side.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace {

using engine::Random;

// Advances the caller's generator, so a second call continues the sequence and does not repeat it.
std::vector<std::uint64_t> Draws(Random& random, int n) {
    std::vector<std::uint64_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(random.NextU64());
    return out;
}

// Reference values of xoshiro256** seeded through splitmix64, computed independently: the
// sequence must be the same on every platform and compiler, or replays and saves drift apart.
TEST(RandomTest, SequenceMatchesTheReferenceGenerator) {
    struct Case {
        std::uint64_t seed;
        std::vector<std::uint64_t> first;
    };
    const Case cases[] = {
        {0, {0x99ec5f36cb75f2b4ULL, 0xbf6e1f784956452aULL, 0x1a5f849d4933e6e0ULL}},
        {12345, {0xbe6a36374160d49bULL, 0x214aaa0637a688c6ULL, 0xf69d16de9954d388ULL}},
    };
    for (const Case& c : cases) {
        Random random(c.seed);
        EXPECT_EQ(Draws(random, 3), c.first) << "seed " << c.seed;
    }
}

TEST(RandomTest, SameSeedSameSequenceAndReseedRestartsIt) {
    Random a(42), b(42), other(43);
    const auto fromA = Draws(a, 50);
    EXPECT_EQ(fromA, Draws(b, 50));
    EXPECT_NE(fromA, Draws(other, 50));

    // By now this generator has made 50 draws, so an equal result shows that seeding replaces the
    // whole state.
    a.Seed(42);
    EXPECT_EQ(Draws(a, 50), fromA);

    // The derived draws follow the seed too.
    Random c(7), d(7);
    for (int i = 0; i < 20; ++i) {
        // Integer and float draws alternate on purpose: both generators must also stay in step
        // across a change of kind.
        EXPECT_EQ(c.Range(0, 1000), d.Range(0, 1000));
        EXPECT_EQ(c.Range(-1.0f, 1.0f), d.Range(-1.0f, 1.0f));
    }
}

TEST(RandomTest, IntRangeExcludesTheMaximumAndReachesEveryOtherValue) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 4}, {-3, 2}, {6, 10}, {5, 6}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}};
    Random random(99);
    for (const Case& c : cases) {
        std::set<int> seen;
        // The widest case has five values, so 2000 draws leave practically no chance of missing
        // one, and the fixed seed makes the outcome repeatable.
        for (int i = 0; i < 2000; ++i) {
            const int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
            seen.insert(v);
        }
        // The width is taken in a wider type, so that a case spanning most of the integers could
        // be added without overflow.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(static_cast<long long>(c.max) - c.min))
            << c.min << ".." << c.max;
    }
}

// The width here is 4294967295, too large for an int, so the range must be computed in a wider or
// unsigned type.
TEST(RandomTest, IntRangeOverTheWholeIntegerSpanStaysBelowTheMaximum) {
    Random random(5);
    for (int i = 0; i < 1000; ++i)
        EXPECT_LT(random.Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(RandomTest, EmptyIntRangeAnswersTheMinimum) {
    Random random(1);
    EXPECT_EQ(random.Range(3, 3), 3);
    // A reversed range counts as empty and gives its first argument. Float ranges differ: there,
    // reversed ends are accepted and mapped between.
    EXPECT_EQ(random.Range(5, 2), 5);
    EXPECT_EQ(random.Range(-1, -1), -1);
}

// Both ends of a float range must be reachable; test the mapping from a raw draw rather than
// wait for a one-in-sixteen-million draw.
TEST(RandomTest, FloatMappingHitsBothEndsExactly) {
    const std::uint64_t lowest = 0;
    const std::uint64_t highest = UINT64_MAX;
    EXPECT_EQ(Random::UnitFromDraw(lowest), 0.0f);
    EXPECT_EQ(Random::UnitFromDraw(highest), 1.0f);
    // Only the top 24 bits count; one step of them is 1 / (2^24 - 1).
    EXPECT_EQ(Random::UnitFromDraw((1ULL << 40) - 1), 0.0f);
    // A draw of 2^40 has 1 in its top 24 bits. Dividing by 2^24 - 1 and not by 2^24 is what lets
    // the highest draw reach exactly 1.
    EXPECT_FLOAT_EQ(Random::UnitFromDraw(1ULL << 40), 1.0f / 16777215.0f);
    // One step below the top must stay under 1, so that rounding does not merge the last two
    // steps.
    EXPECT_LT(Random::UnitFromDraw(highest - (1ULL << 40)), 1.0f);

    struct Case {
        float min, max;
    };
    const Case cases[] = {{2.0f, 5.0f}, {-1.0f, 1.0f}, {0.1f, 0.3f}, {-6.0f, -6.0f}, {5.0f, 2.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Random::RangeFromDraw(lowest, c.min, c.max), c.min) << c.min << ".." << c.max;
        // Exact equality is asked for because min + (max - min) can round to a neighbour of max in
        // float. With the ends reversed, 5 to 2, the highest draw gives 2.
        EXPECT_EQ(Random::RangeFromDraw(highest, c.min, c.max), c.max) << c.min << ".." << c.max;
    }
}

TEST(RandomTest, FloatMappingNeverLeavesTheRange) {
    struct Case {
        float min, max;
    };
    // The span from -FLT_MAX to FLT_MAX overflows to infinity in float, so a mapping that
    // subtracts the ends in float would fail here.
    const Case cases[] = {{0.1f, 0.3f}, {-1.0f, 1.0f}, {1e-3f, 1e7f}, {-FLT_MAX, FLT_MAX}, {3.0f, -7.5f}};
    for (const Case& c : cases) {
        const float lo = std::min(c.min, c.max);
        const float hi = std::max(c.min, c.max);
        // The top few steps and a spread over the whole 24-bit range.
        for (std::uint64_t step = 0; step < (1ULL << 24); step += (step < 16 ? 1 : 65521)) {
            // Each step is tried from both ends of the 24 bits: the first 16 one by one, then in
            // strides of 65521, which keeps the loop to a few hundred rounds.
            for (std::uint64_t bits : {step, std::uint64_t{(1ULL << 24) - 1 - step}}) {
                const float v = Random::RangeFromDraw(bits << 40, c.min, c.max);
                ASSERT_GE(v, lo) << c.min << ".." << c.max << " bits " << bits;
                ASSERT_LE(v, hi) << c.min << ".." << c.max << " bits " << bits;
            }
        }
    }
}

TEST(RandomTest, FloatRangeUsesTheMappingOnTheNextDraw) {
    Random a(2024), b(2024);
    for (int i = 0; i < 100; ++i) {
        // One generator goes through the range call and the other through a raw draw. If the range
        // call used more than one draw, the two would fall out of step and later rounds would
        // differ.
        EXPECT_EQ(a.Range(-4.0f, 9.0f), Random::RangeFromDraw(b.NextU64(), -4.0f, 9.0f));
        EXPECT_EQ(a.Value(), Random::UnitFromDraw(b.NextU64()));
    }
}

}  // namespace
