// Random: a small seedable generator (xoshiro256**) with the same sequence on every platform.
#pragma once

#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t NextU64();

    /// Whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive]: both ends can come out.
    float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1], both ends included.
    float Value();

    /// The float in [0, 1] that a raw draw maps to: its top 24 bits over 2^24 - 1 steps, so
    /// the lowest draw gives exactly 0 and the highest exactly 1.
    static float UnitFromDraw(std::uint64_t draw);
    /// The float in [minInclusive, maxInclusive] that a raw draw maps to; both ends are reachable
    /// and the result never leaves the range (also when max < min).
    static float RangeFromDraw(std::uint64_t draw, float minInclusive, float maxInclusive);

  private:
    std::uint64_t state[4];
};

}  // namespace engine
