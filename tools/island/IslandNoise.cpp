/*
 * Turns lattice points into repeatable pseudo-random values, blends them into smooth noise and
 * sums octaves of it, with a few shaping helpers beside. Nothing is stored between calls, so a
 * result depends only on its arguments.
 */
#include "IslandNoise.h"

#include "engine/core/BitMix.h"

#include <cmath>

namespace island {

std::uint32_t Hash(std::int32_t x, std::int32_t z, std::uint32_t seed) {
    std::uint32_t h = seed ^ 0x9e3779b9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85ebca6bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(z) * 0xc2b2ae35u;
    return engine::MixBits32(h);
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216
// and never rounds up to 1.
float HashUnit(std::int32_t x, std::int32_t z, std::uint32_t seed) {
    return static_cast<float>(Hash(x, z, seed) >> 8) * (1.0f / 16777216.0f);
}

std::uint32_t DeriveSeed(std::uint32_t seed, std::uint32_t salt) {
    return Hash(static_cast<std::int32_t>(salt), static_cast<std::int32_t>(salt * 31u + 7u), seed);
}

namespace {

// The slope is zero at 0 and 1, so neighbouring noise cells join without a crease.
float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Lattice(std::int32_t x, std::int32_t z, std::uint32_t seed) {
    return HashUnit(x, z, seed) * 2.0f - 1.0f;
}

// The next octave: twice the frequency, turned by a fixed angle and shifted, so the lattices
// of the octaves never line up into visible rows.
void Next(float& x, float& z, float shiftX, float shiftZ) {
    // Rotation and scaling in one: (1.6, 1.2) has length 2, which doubles the frequency.
    const float rx = 1.6f * x - 1.2f * z;
    const float rz = 1.2f * x + 1.6f * z;
    x = rx + shiftX;
    z = rz + shiftZ;
}

}  // namespace

float ValueNoise(float x, float z, std::uint32_t seed) {
    const float fx = std::floor(x), fz = std::floor(z);
    // Floor, unlike a plain cast, rounds down below zero: x = -0.3 gives cell -1 and fraction 0.7.
    const auto ix = static_cast<std::int32_t>(fx), iz = static_cast<std::int32_t>(fz);
    const float tx = Fade(x - fx), tz = Fade(z - fz);
    const float a = Lerp(Lattice(ix, iz, seed), Lattice(ix + 1, iz, seed), tx);
    const float b = Lerp(Lattice(ix, iz + 1, seed), Lattice(ix + 1, iz + 1, seed), tx);
    return Lerp(a, b, tz);
}

// Each octave has its own seed and half the previous weight; dividing by the weight sum (1.5 for
// two octaves) keeps the range. Needs at least one octave, or the division is 0 / 0.
float Fbm(float x, float z, std::uint32_t seed, int octaves) {
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += ValueNoise(x, z, seed + static_cast<std::uint32_t>(o) * 0x632be5abu) * amplitude;
        norm += amplitude;
        amplitude *= 0.5f;
        Next(x, z, 17.31f, -9.77f);
    }
    return sum / norm;
}

float Ridged(float x, float z, std::uint32_t seed, int octaves) {
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        const float n =
            1.0f - std::fabs(ValueNoise(x, z, seed + static_cast<std::uint32_t>(o) * 0x632be5abu));
        sum += n * n * amplitude;
        norm += amplitude;
        amplitude *= 0.5f;
        Next(x, z, 5.13f, 11.9f);
    }
    return sum / norm;
}

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The edges must differ, since their difference is the divisor.
float SmoothStep(float edge0, float edge1, float v) {
    const float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

float SmoothMin(float a, float b, float k) {
    if (k <= 0.0f) return a < b ? a : b;
    const float h = k - std::fabs(a - b);
    if (h <= 0.0f) return a < b ? a : b;
    const float m = a < b ? a : b;
    // The dip is deepest where the inputs are equal, at k / 4: a = b = 1 with k = 2 gives 0.5.
    return m - h * h * 0.25f / k;
}

}  // namespace island
