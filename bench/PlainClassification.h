#pragma once
// The plain classification arithmetic of one cell type for one event, as the classification
// benchmarks' limit: the product of the classifying profiles' probability rows and the sum of
// their chi-square rows over the states, the cumulative pick of a state with the event's first
// random number, the exclusion test and the upper-tail probability of the picked chi-square from
// the Wilson-Hilferty constants.  Written as straight loops over the same tables the program
// reads, without the program's early exits, repeated-state copies or constant-profile shortcut.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtCore/QtGlobal>

#include <cmath>
#include <cstddef>

namespace zvbench {

// The packet of the classification benchmarks: 300 000 events, three cell types, each with eight
// classifying profiles among ten enabled ones.
inline constexpr int kClassifyEvents = 300000;
inline constexpr int kClassifyCellTypes = 3;
inline constexpr int kClassifyingProfiles = 8;
inline constexpr int kEnabledProfiles = 10;

struct PlainTail
{
    double threshold = 0;  // exclusion chi-square
    double a = 0;          // 1 - 2/(9k)
    double b = 1;          // sqrt(2/(9k))
    double k = 1;          // classifying profiles
};

// Fills p (product) and c (chi-square sum) over the n states from the bin rows of the profiles,
// picks a state with x, and answers the tail probability of its chi-square (0 when the event is
// excluded or has no probability).  sum receives the total of p.
inline double PlainScore(const CZV_CellTypeParameter* const* profiles, const qint16* bins, int profileCount,
                         std::size_t n, double x, const PlainTail& tail, double* p, double* c, double& sum)
{
    for (int j = 0; j < profileCount; ++j) {
        const double* pb = profiles[j]->ProbabilityRow(bins[j]);
        const double* cb = profiles[j]->ChiSquareRow(bins[j]);
        if (j == 0) {
            for (std::size_t s = 0; s < n; ++s) {
                p[s] = pb[s];
                c[s] = cb[s];
            }
        } else {
            for (std::size_t s = 0; s < n; ++s) {
                p[s] *= pb[s];
                c[s] += cb[s];
            }
        }
    }
    double d = 0.0;
    for (std::size_t s = 0; s < n; ++s)
        d += p[s];
    sum = d;
    if (!(d > 0.0))
        return 0.0;
    const double target = x * d;
    double running = 0.0;
    std::size_t state = n - 1;
    for (std::size_t s = 0; s < n; ++s) {
        running += p[s];
        if (running > target) {
            state = s;
            break;
        }
    }
    const double chi = c[state];
    if (chi >= tail.threshold)
        return 0.0;
    const double z = (std::cbrt(chi / tail.k) - tail.a) / tail.b;
    return 0.5 * std::erfc(z / std::sqrt(2.0));
}

// The index i with S(i) <= y < S(i + 1) over the running sums of the weights; the last index
// when y reaches the total.
inline int PlainPickIndex(const double* weights, int count, double y)
{
    double running = 0.0;
    for (int k = 0; k < count; ++k) {
        running += weights[k];
        if (running > y)
            return k;
    }
    return count - 1;
}

}  // namespace zvbench
