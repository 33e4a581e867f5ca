// Rounding of 32-bit floats to 32-bit integers, as the balance formulas need them.
#pragma once

#include <cstdint>

namespace engine {

/// Nearest integer; an exact half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
std::int32_t RoundToInt(float value);
/// Towards minus infinity.
std::int32_t FloorToInt(float value);
/// Towards plus infinity.
std::int32_t CeilToInt(float value);
/// Towards zero.
std::int32_t TruncToInt(float value);

// Every one saturates: NaN gives 0, values past the 32-bit range give its nearest end.

}  // namespace engine
