// Noise for the island generator: an integer hash, value noise and fractal sums of it.
// Only additions, multiplications and floor are used, so every machine computes the same bits.
#pragma once

#include <cstdint>

namespace island {

/// Mixes a lattice point and a seed into 32 well-spread bits.
std::uint32_t Hash(std::int32_t x, std::int32_t z, std::uint32_t seed);
/// Uniform value in [0, 1) from a lattice point.
float HashUnit(std::int32_t x, std::int32_t z, std::uint32_t seed);
/// A new seed for one use of the generator ("coast", "hills", ...): keeps the uses independent.
std::uint32_t DeriveSeed(std::uint32_t seed, std::uint32_t salt);

/// Smooth value noise in [-1, 1], one feature per unit.
float ValueNoise(float x, float z, std::uint32_t seed);
/// Fractal sum of value noise, normalised to about [-1, 1]; x and z in units of the first octave.
float Fbm(float x, float z, std::uint32_t seed, int octaves);
/// Ridged fractal sum in [0, 1]: sharp crests where the noise crosses zero.
float Ridged(float x, float z, std::uint32_t seed, int octaves);

float Clamp01(float v);
/// Hermite step from 0 at edge0 to 1 at edge1.
float SmoothStep(float edge0, float edge1, float v);
float Lerp(float a, float b, float t);
/// Minimum with a rounded join of width k, so carved shapes meet the ground without a crease.
float SmoothMin(float a, float b, float k);

}  // namespace island
