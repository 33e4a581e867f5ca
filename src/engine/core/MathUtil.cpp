/*
 * Each function rounds in float first and leaves the conversion to Saturate, because casting NaN
 * or an out-of-range float to an integer is undefined.
 */
#include "engine/core/MathUtil.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

std::int32_t Saturate(float value) {
    if (std::isnan(value)) return 0;
    // As a float this constant is 2147483648, one past the largest int, so >= is needed.
    if (value >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t RoundToInt(float value) {
    const float floor = std::floor(value);
    const float diff = value - floor;
    float result;
    if (diff > 0.5f) {
        result = floor + 1.0f;
    } else if (diff < 0.5f) {
        result = floor;
    } else {
        // An exact half: -1.5 has floor -2, which is even, and stays -2. NaN and infinities also
        // land here and reach Saturate.
        result = (std::fmod(floor, 2.0f) == 0.0f) ? floor : floor + 1.0f;
    }
    return Saturate(result);
}

std::int32_t FloorToInt(float value) {
    return Saturate(std::floor(value));
}
std::int32_t CeilToInt(float value) {
    return Saturate(std::ceil(value));
}
std::int32_t TruncToInt(float value) {
    return Saturate(std::trunc(value));
}

}  // namespace engine
