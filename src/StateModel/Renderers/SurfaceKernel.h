#pragma once
// The arithmetic of the probability surface: normalising a bins x states grid, the cumulative
// table of its density levels, the colour of a cell and the inclusion probability of a point.
// Plain functions over plain arrays, free of widgets and objects.
//
// The grid is normalised to sum to 1 (a total of 0 or below counts as 1).  A cell's density level
// is the integer part of value x 255 / the largest value (0 .. 255).  Entry k of the 256-entry
// cumulative table is first the total of the cells of level k or more, then rescaled so that it
// gives the share of the total lying in cells less dense than level k, 0 .. 1 (entry 0 is 0 and
// entry 255 is 1 whenever the surface has any positive cell).

#include <QtCore/QtGlobal>

#include <array>
#include <vector>

namespace zv::surface {

using CumulativeTable = std::array<double, 256>;

// Divides every value by the total; the largest positive value (0 when none).
double Normalize(std::vector<double>& values);
// The cumulative table of normalised values whose largest value is maxValue.
CumulativeTable BuildCumulativeTable(const std::vector<double>& values, double maxValue);
// The density level of a value, 0 .. 255 (0 when maxValue is 0).
int LevelOf(double value, double maxValue);
// The colour of a cell of cumulative share u: the stage colour with alpha
// trunc((u - 0.05) x 127 / 0.05 + 128) limited to 0 .. 255, blended towards mix by u.
quint32 CellColor(quint32 stage, quint32 mix, double u);

}  // namespace zv::surface
