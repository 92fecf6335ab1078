#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace quorvel::tessara::util {

// Float to int, truncated toward zero. A plain cast is undefined for NaN and for values outside
// the int range (a zero-width picture gives an infinite scale factor); here NaN gives 0 and values
// beyond the range stop at its ends.
inline int32_t truncateToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace quorvel::tessara::util
