#pragma once

#include <cstring>

// Whether two doubles are the same value bit for bit, so that -0.0 is not 0.0.
inline bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
