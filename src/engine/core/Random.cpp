#include "engine/core/Random.h"

#include "engine/core/BitMix.h"

namespace engine {
namespace {

std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// The interpolation of std::lerp, spelled out so every standard library gives the same floats.
// Exact at t = 0 and t = 1, never outside [a, b], and no overflow when b - a is out of float
// range; a + (b - a) * t has none of these properties.
float Lerp(float a, float b, float t) {
    if ((a <= 0.0f && b >= 0.0f) || (a >= 0.0f && b <= 0.0f)) return t * b + (1.0f - t) * a;
    if (t == 1.0f) return b;
    const float x = a + t * (b - a);
    return (b > a) ? (x < b ? x : b) : (x > b ? x : b);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (auto& s : state)
        s = SplitMix64(x);
}

std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(state[1] * 5, 7) * 9;
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                          static_cast<std::int64_t>(minInclusive));
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t r;
    do {
        r = NextU64();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

float Random::UnitFromDraw(std::uint64_t draw) {
    // 24 random bits over 2^24 - 1 steps, so 0 and 1 are both reachable.
    const std::uint32_t bits = static_cast<std::uint32_t>(draw >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::RangeFromDraw(std::uint64_t draw, float minInclusive, float maxInclusive) {
    return Lerp(minInclusive, maxInclusive, UnitFromDraw(draw));
}

float Random::Value() {
    return UnitFromDraw(NextU64());
}

float Random::Range(float minInclusive, float maxInclusive) {
    return RangeFromDraw(NextU64(), minInclusive, maxInclusive);
}

}  // namespace engine
