#pragma once
// The conversions and table walks that the numerical kernels share with the rest of the program
// (CUtils gives the same routines under its own names).
//
// Conversions of doubles to integers never overflow: NaN and infinity give 0, values beyond the
// range give the nearest limit, halves round away from zero.  No shared state; any thread.

#include <QtCore/QList>

namespace zv {

inline constexpr double kMachineEpsilon = 2.220446049250313e-16;

int RoundToInt(double x);
int FloorToInt(double x);
int CeilToInt(double x);

// x placed on [low, high] by its position in the ascending table of count values: the ends of
// the table map to low and high, positions between entries linearly; no table (or one entry)
// gives the middle of the range, NaN or a table that is not ascending gives low.
double MapValueToRange(double x, const double* values, int count, double low, double high);

// The bin position below which the given fraction of the counts from first to last lies,
// interpolated within the bin; fractions are held to [0, 1], the bins to the list.  countAt,
// when given, receives the interpolated count there.  An empty or all-zero range gives 0.
double HistogramPercentile(const QList<int>& counts, int first, int last, double fraction, double* countAt = nullptr);
double HistogramPercentile(const QList<double>& counts, int first, int last, double fraction,
                           double* countAt = nullptr);

}  // namespace zv
