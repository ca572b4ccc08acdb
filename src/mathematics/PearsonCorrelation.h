#pragma once
// Correlation of two single-precision series, formed in double precision.

#include <QtCore/QtGlobal>

namespace zv {

// Over the pairs (x[i], y[i]), i < count, leaving out the pairs where both values are 0 when
// skipZeroPairs is set: the slope of y on x through the origin (Σxy / Σx²), the reverse slope
// (Σxy / Σy²), Pearson's r and r².  A slope whose divisor is 0 stays 0, and r and r² stay 0 when
// either variance is 0.  False, with every output 0, for null arrays or count <= 0.
bool PearsonCorrelation(const float* x, const float* y, qint64 count, double& slopeYOnX, double& slopeXOnY,
                        double& r, double& r2, bool skipZeroPairs);

}  // namespace zv
