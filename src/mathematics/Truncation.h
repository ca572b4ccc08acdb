#pragma once
// Truncation of doubles toward zero into ints that never overflows.

#include <limits>

namespace zv {

// NaN gives 0; values beyond the int range give the nearest limit.
inline int TruncateToInt(double v)
{
    if (!(v == v))
        return 0;
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    return v >= kMax ? std::numeric_limits<int>::max() : (v <= kMin ? std::numeric_limits<int>::min() : int(v));
}

// The truncation limited to the indices 0 .. count - 1 (0 for NaN); count is at least 1.
inline int TruncateToIndex(double v, int count)
{
    if (!(v > 0))
        return 0;
    if (v >= count - 1)
        return count - 1;
    return static_cast<int>(v);
}

}  // namespace zv
