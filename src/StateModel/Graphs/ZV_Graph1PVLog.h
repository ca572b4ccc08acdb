#pragma once
// The arithmetic of the VLog optimisation, apart from the graph: the VLog value of a linear value,
// the objective over regions given as index ranges into a sorted list of linear values, and the
// least-squares start of the variance model v = x0 + x1 m + x2 m^2.  No allocation, search or
// sort happens inside an objective evaluation.

#include <QtCore/QList>

#include <array>

namespace zv::vlog {

// sign(x) ln((sqrt(|x| alpha + x^2 + beta^2) + |x| + alpha / 2) / (alpha / 2 + beta)) / (pcv / 100).
double Value(double x, double alpha, double beta, double pcv);

// Mean of the squared deviations of every region's SD from 1 on the VLog scale; each region's
// values are written into transformed[a..b].  Rows outside the lists or of fewer than two values
// are passed over; 0 without a usable region.
double Objective(const QList<float>& linear, QList<float>& transformed, const QList<std::array<float, 2>>& regions,
                 double alpha, double beta, double pcv);

// Mean and sample variance of linear[a..b] for each region, and the coefficients the
// least-squares fit of the variance model gives: false (coefficients untouched) when the fit
// fails or x2 is not above 0.
struct StartValues
{
    double alpha = 0.0, beta = 0.0, pcv = 0.0;
};
bool LeastSquaresStart(const QList<float>& linear, const QList<std::array<float, 2>>& regions, StartValues& start);

}  // namespace zv::vlog
