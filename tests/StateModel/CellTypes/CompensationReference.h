#pragma once
// The statistics of compensation refinement computed the long way, for comparison: rows kept as
// doubles, the means of each cell type and state found by map, every ordered pair summed on its
// own and its p-value from Boost's Student t.

#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace comptest {

struct ReferenceRow
{
    std::vector<double> values;
    int cellType = 0;  // 0-based list position
    int state = 0;
};

struct ReferencePair
{
    long long count = 0;
    double r2 = 0;
    double p = 0;
    double slope = 0;
};

struct Reference
{
    int c = 0;
    std::vector<ReferencePair> pairs;  // [j][k]
    std::vector<int> strongest;       // per primary: the cell type with the most positive rows, -1 for none

    const ReferencePair& At(int j, int k) const { return pairs[size_t(j * c + k)]; }
    // Of two mirrored slopes only the one smaller in magnitude is offered; of equal ones neither.
    bool Offered(int j, int k) const
    {
        const double forward = At(j, k).slope;
        const double backward = At(k, j).slope;
        return j != k && forward != 0 && (backward == 0 || std::fabs(backward) > std::fabs(forward));
    }
};

inline double TwoSidedP(double r, long long n)
{
    if (n < 3)
        return 1.0;
    if (r * r >= 1.0)
        return 0.0;
    const double t = std::fabs(r) * std::sqrt(double(n - 2) / (1.0 - r * r));
    return 2.0 * boost::math::cdf(boost::math::complement(boost::math::students_t_distribution<double>(double(n - 2)), t));
}

inline Reference ComputeReference(const std::vector<ReferenceRow>& rows, int c, int cellTypes, double r2Threshold,
                                  double pThreshold, double slopeThreshold)
{
    Reference out;
    out.c = c;
    out.pairs.assign(size_t(c * c), {});
    out.strongest.assign(size_t(c), -1);
    std::vector<double> global(size_t(c), 0.0);
    std::map<std::pair<int, int>, std::pair<long long, std::vector<double>>> means;
    for (const ReferenceRow& row : rows) {
        auto& cell = means[{row.cellType, row.state}];
        cell.second.resize(size_t(c), 0.0);
        ++cell.first;
        for (int j = 0; j < c; ++j) {
            global[size_t(j)] += row.values[size_t(j)];
            cell.second[size_t(j)] += row.values[size_t(j)];
        }
    }
    for (double& g : global)
        g = rows.empty() ? 0.0 : g / double(rows.size());
    for (auto& [key, cell] : means) {
        for (double& sum : cell.second)
            sum /= double(cell.first);
    }
    std::vector<std::vector<long long>> positive(size_t(c), std::vector<long long>(size_t(cellTypes), 0));
    std::vector<double> xx(size_t(c * c), 0.0), yy(size_t(c * c), 0.0), xy(size_t(c * c), 0.0);
    for (const ReferenceRow& row : rows) {
        const std::vector<double>& mean = means[{row.cellType, row.state}].second;
        for (int j = 0; j < c; ++j) {
            if (!(row.values[size_t(j)] > global[size_t(j)]))
                continue;
            ++positive[size_t(j)][size_t(row.cellType)];
            const double x = row.values[size_t(j)] - mean[size_t(j)];
            for (int k = 0; k < c; ++k) {
                const double y = row.values[size_t(k)] - mean[size_t(k)];
                const size_t at = size_t(j * c + k);
                ++out.pairs[at].count;
                xx[at] += x * x;
                yy[at] += y * y;
                xy[at] += x * y;
            }
        }
    }
    for (int j = 0; j < c; ++j) {
        long long most = 0;
        for (int t = 0; t < cellTypes; ++t) {
            if (positive[size_t(j)][size_t(t)] > most) {
                most = positive[size_t(j)][size_t(t)];
                out.strongest[size_t(j)] = t;
            }
        }
        for (int k = 0; k < c; ++k) {
            const size_t at = size_t(j * c + k);
            ReferencePair& pair = out.pairs[at];
            const double r = xx[at] * yy[at] > 0 ? xy[at] / std::sqrt(xx[at] * yy[at]) : 0.0;
            pair.r2 = r * r;
            pair.p = pair.count > 0 ? TwoSidedP(r, pair.count) : 0.0;
            const double slope = pair.r2 > r2Threshold && pair.p < pThreshold && xx[at] > 0 ? xy[at] / xx[at] : 0.0;
            pair.slope = std::fabs(slope) <= slopeThreshold ? slope : 0.0;
        }
    }
    return out;
}

}  // namespace comptest
