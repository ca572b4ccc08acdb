#pragma once
// The upper display range a mass-cytometer column starts with: the smallest of 8192, 16384,
// 32768, ... that is at least twice the column's linear upper end.

#include <optional>

namespace zv::wizard {

// The range for a column whose upper end is linearValue; none for a value that is not finite or
// whose range would pass 2^31, which leaves the transform as it is.
std::optional<double> MassCytometerMaxRange(double linearValue);

}  // namespace zv::wizard
