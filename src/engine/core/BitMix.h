// BitMix: integer finalisers that spread every input bit over every output bit, for hashes and
// small seeded sequences whose numbers must repeat exactly on every machine and library (the
// generated content, particle sprays, rock bumps). Unsigned arithmetic only: it wraps by definition.
#pragma once

#include <cstdint>

namespace engine {

/// The 32-bit finaliser (two multiply-xorshift rounds, "lowbias32").
constexpr std::uint32_t MixBits32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

/// The low 24 bits of MixBits32(x) as a float in [0, 1) (exact in float).
constexpr float MixBitsUnit(std::uint32_t x) {
    return static_cast<float>(MixBits32(x) & 0xffffffu) / static_cast<float>(0x1000000);
}

/// The 64-bit finaliser of splitmix64.
constexpr std::uint64_t MixBits64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

/// The golden-ratio step splitmix64 adds to its state before each number.
inline constexpr std::uint64_t kSplitMixStep = 0x9e3779b97f4a7c15ull;

/// The next number of a splitmix64 sequence: advances state by one step, then mixes it.
constexpr std::uint64_t SplitMix64(std::uint64_t& state) {
    state += kSplitMixStep;
    return MixBits64(state);
}

}  // namespace engine
