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

private:
    std::uint64_t state[4];
};

}  // namespace engine
