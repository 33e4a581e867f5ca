// GridCellHash: the three integer coordinates of a grid cell mixed into one 32-bit value (the
// prime-product spatial hash). Unsigned arithmetic: it wraps the same way on every machine, so
// what is generated from it repeats exactly.
#pragma once

#include <cstdint>

namespace engine {

constexpr std::uint32_t GridCellHash(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x * 73856093u) ^ (y * 19349663u) ^ (z * 83492791u);
}

/// Negative cells hash as their two's-complement bits.
constexpr std::uint32_t GridCellHash(std::int32_t x, std::int32_t y, std::int32_t z) {
    return GridCellHash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                        static_cast<std::uint32_t>(z));
}

}  // namespace engine
