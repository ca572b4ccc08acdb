#pragma once
// Numerical constants shared by the numerical routines.  pi is the ten-decimal value the
// statistics and Gaussian routines have always used; results depend on it, so it is kept.

#include <cmath>

namespace zv {

inline constexpr double kSqrt2 = 1.4142135623730951;
inline constexpr double kPi = 3.1415926536;
inline const double kE = std::exp(1.0);

}  // namespace zv
