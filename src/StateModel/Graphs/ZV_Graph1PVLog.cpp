// The VLog optimisation's kernels.

#include "StateModel/Graphs/ZV_Graph1PVLog.h"

#include "mathematics/CMatrix.h"
#include "mathematics/CMatrixOperations.h"

#include <cmath>

namespace zv::vlog {

double Value(double x, double alpha, double beta, double pcv)
{
    const double a = std::fabs(x);
    const double y = std::log((std::sqrt(a * alpha + x * x + beta * beta) + a + alpha / 2.0) / (alpha / 2.0 + beta)) /
                     (pcv / 100.0);
    return x < 0.0 ? -y : y;
}

namespace {
bool RangeOf(const std::array<float, 2>& row, qsizetype size, qint32& a, qint32& b)
{
    a = qint32(row[0]);
    b = qint32(row[1]);
    return a >= 0 && b < size && b - a >= 1;
}
}  // namespace

double Objective(const QList<float>& linear, QList<float>& transformed, const QList<std::array<float, 2>>& regions,
                 double alpha, double beta, double pcv)
{
    const qsizetype size = std::min(linear.size(), transformed.size());
    const float* in = linear.constData();
    float* out = transformed.data();
    float sum = 0.0f;
    qint32 counted = 0;
    for (const auto& row : regions) {
        qint32 a = 0, b = 0;
        if (!RangeOf(row, size, a, b))
            continue;
        double s = 0.0, q = 0.0;
        for (qint32 j = a; j <= b; ++j) {
            const double y = Value(in[j], alpha, beta, pcv);
            out[j] = float(y);
            s += y;
            q += y * y;
        }
        const double n = double(b - a + 1);
        const double d = std::max(q - (s / n) * (s / n) * n, 0.0);
        const float sd = float(std::sqrt(d / (n - 1.0)));
        sum += (1.0f - sd) * (1.0f - sd);
        ++counted;
    }
    return counted > 0 ? double(sum) / counted : 0.0;
}

bool LeastSquaresStart(const QList<float>& linear, const QList<std::array<float, 2>>& regions, StartValues& start)
{
    const int m = int(regions.size());
    if (m < 1)
        return false;
    CMatrix<double> a(m, 3);
    CMatrix<double> v(m, 1);
    double firstMean = 0.0;
    for (int i = 0; i < m; ++i) {
        qint32 lo = 0, hi = 0;
        if (!RangeOf(regions[i], linear.size(), lo, hi))
            return false;
        double sum = 0.0;
        for (qint32 j = lo; j <= hi; ++j)
            sum += linear[j];
        const double mean = sum / double(hi - lo + 1);
        double squares = 0.0;
        for (qint32 j = lo; j <= hi; ++j)
            squares += (linear[j] - mean) * (linear[j] - mean);
        a[i][0] = 1.0;
        a[i][1] = mean;
        a[i][2] = mean * mean;
        v[i][0] = squares / double(hi - lo);
        if (i == 0)
            firstMean = mean;
    }
    CMatrix<double> x;
    CMatrixOperations operations;
    if (!operations.LeastSquares(a, v, x) || !(x[2][0] > 0.0))
        return false;
    const double cv = std::sqrt(x[2][0]);
    StartValues result;
    result.pcv = 100.0 * cv;
    result.beta = x[0][0] > 0.0 ? std::sqrt(x[0][0] / cv) : firstMean;
    result.alpha = x[1][0] > 0.0 ? x[1][0] / cv : 0.0;
    if (!std::isfinite(result.pcv) || !std::isfinite(result.beta) || !std::isfinite(result.alpha))
        return false;
    start = result;
    return true;
}

}  // namespace zv::vlog
