// The finalisers behind every generated number: a changed constant silently changes the island,
// the bodies and the scenery, so they are held to published values and to their mixing quality.
#include "engine/core/BitMix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

// The published splitmix64 test sequences (seed 1234567, and seed 0's first number).
TEST(BitMixTest, SplitMixGivesThePublishedSequences) {
    struct Case {
        std::uint64_t seed;
        std::vector<std::uint64_t> first;
    };
    const Case cases[] = {
        {1234567,
         {6457827717110365317ull, 3203168211198807973ull, 9817491932198370423ull, 4593380528125082431ull,
          16408922859458223821ull}},
        {0, {0xe220a8397b1dcdafull}},
    };
    for (const Case& c : cases) {
        std::uint64_t state = c.seed;
        for (std::size_t i = 0; i < c.first.size(); ++i) {
            EXPECT_EQ(engine::SplitMix64(state), c.first[i]) << "seed " << c.seed << " number " << i;
            EXPECT_EQ(state, c.seed + (i + 1) * engine::kSplitMixStep)
                << "the state moves one step per number";
        }
    }
}

// Flipping any one input bit flips about half of the output bits, over many inputs: a weak or
// mistyped multiplier leaves some output bits tied to few input bits.
TEST(BitMixTest, EveryInputBitReachesHalfTheOutputBits) {
    constexpr int kInputs = 2000;
    for (int bit = 0; bit < 32; ++bit) {
        long flipped32 = 0, flipped64 = 0;
        for (std::uint32_t i = 0; i < kInputs; ++i) {
            const std::uint32_t x = i * 2654435761u;
            flipped32 += std::popcount(engine::MixBits32(x) ^ engine::MixBits32(x ^ (1u << bit)));
            const std::uint64_t y = std::uint64_t{x} << 16 | i;
            flipped64 += std::popcount(engine::MixBits64(y) ^ engine::MixBits64(y ^ (1ull << (bit * 2))));
        }
        EXPECT_NEAR(static_cast<double>(flipped32) / kInputs, 16.0, 0.5) << "input bit " << bit;
        EXPECT_NEAR(static_cast<double>(flipped64) / kInputs, 32.0, 0.8) << "input bit " << bit * 2;
    }
}

TEST(BitMixTest, TheUnitValueStaysInsideZeroToOne) {
    float lowest = 1.0f, highest = 0.0f;
    for (std::uint32_t x : {0u, 1u, 0xffffffffu, 0x80000000u, 12345u}) {
        const float u = engine::MixBitsUnit(x);
        EXPECT_GE(u, 0.0f) << x;
        EXPECT_LT(u, 1.0f) << x;
    }
    for (std::uint32_t i = 0; i < 100000; ++i) {
        const float u = engine::MixBitsUnit(i);
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_LT(highest, 1.0f);
}

}  // namespace
