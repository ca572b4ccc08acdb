#include "StateModel/Profiles/StateDistributions.h"

#include "mathematics/CStatistics.h"
#include "mathematics/Truncation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zv::states {

bool SetUpCurve(CStatistics& statistics, CurveSetup& setup)
{
    if (!(setup.x1 > setup.x0))
        return false;
    switch (setup.curve) {
    case Curve::Linear:
        return true;
    case Curve::Parabolic:
        return statistics.SetParabolicTransition(setup.x0, setup.x1, setup.mean0, setup.mean1, setup.sd0, setup.sd1,
                                                 setup.asymmetry, setup.startSlope, setup.endSlope);
    case Curve::Cubic:
        return statistics.SetCubicTransition(setup.x0, setup.asymmetry, setup.x1, setup.mean0, setup.mean1, setup.sd0,
                                             setup.sd1, setup.flatten);
    case Curve::ParabolicLinear:
        return statistics.SetParabolicLinearTransition(setup.x0, setup.x1, setup.mean0, setup.mean1, setup.sd0, setup.sd1,
                                                       setup.splice1, setup.splice2);
    }
    return false;
}

void EvaluateCurve(const CStatistics& statistics, const CurveSetup& setup, double z, double& mean, double& sd)
{
    switch (setup.curve) {
    case Curve::Linear: {
        const double length = setup.x1 - setup.x0;
        const double s0 = std::max(kMinimumSD, setup.sd0);
        const double s1 = std::max(kMinimumSD, setup.sd1);
        mean = setup.mean0 + (z - setup.x0) * (setup.mean1 - setup.mean0) / length;
        sd = s0 + (z - setup.x0) * (s1 - s0) / length;
        return;
    }
    case Curve::Parabolic:
        statistics.EvaluateParabolicTransition(z, mean, sd);
        return;
    case Curve::Cubic:
        statistics.EvaluateCubicTransition(z, mean, sd);
        return;
    case Curve::ParabolicLinear:
        statistics.EvaluateParabolicLinearTransition(z, mean, sd);
        return;
    }
    mean = sd = 0;
}

qint32 MakeEntries(Segment& segment, const CStatistics& statistics, const CurveSetup& setup)
{
    segment.count = 0;
    const double x0 = setup.x0;
    const double x1 = setup.x1;
    if (!(x1 > x0))
        return 0;
    const bool linear = setup.curve == Curve::Linear;
    auto add = [&](double z, double weight, double mean, double sd, double flag) {
        if (segment.count >= segment.capacity)
            return;
        const qint32 e = segment.count++;
        segment.mean[e] = mean;
        segment.position[e] = z;
        segment.sd[e] = sd;
        segment.weight[e] = weight;
        segment.flag[e] = flag;
    };
    auto addComputed = [&](double z, double weight) {
        double mean = 0, sd = 0;
        EvaluateCurve(statistics, setup, z, mean, sd);
        add(z, weight, mean, sd, 1.0);
    };

    const double length = x1 - x0;
    const double toNextState = std::floor(x0) + 1 - x0;
    // A segment inside one state (the linear one: shorter than a state) makes one entry.
    if (linear ? length < 1 : toNextState > length) {
        addComputed(x0 + length / 2, length);
        return segment.count;
    }
    addComputed(x0 + toNextState / 2, toNextState);

    const double firstWhole = std::ceil(x0) + (std::floor(x0) == x0 ? 1 : 0);
    const double lastWhole = std::floor(x1) - 1;
    for (double u = firstWhole; u <= lastWhole; u += 1) {
        const double z = u + 0.5;
        double mean = 0, sd = 0;
        EvaluateCurve(statistics, setup, z, mean, sd);
        const qint32 previous = segment.count - 1;
        const bool repeats = previous >= 0 && segment.weight[previous] == 1.0 && segment.mean[previous] == mean &&
                             segment.sd[previous] == sd;
        add(z, 1.0, mean, sd, repeats ? 0.0 : 1.0);
    }

    // The curved segments also cover the part of their last state below x1.
    if (!linear) {
        const double rest = x1 - std::floor(x1);
        if (rest > 0)
            addComputed(std::floor(x1) + rest / 2, rest);
    }
    return segment.count;
}

void ResetTables(const Tables& tables)
{
    for (qint32 j = 0; j < tables.bins; ++j) {
        std::fill_n(tables.Probability(j), tables.states, 0.0);
        std::fill_n(tables.ChiSquare(j), tables.states, kEmptyChiSquare);
    }
}

namespace {

// The position at which the normal is evaluated for bin position g of a shape around p with the
// normal limits low and high.
inline double EffectivePosition(qint32 inverse, double g, double p, double low, double high)
{
    switch (inverse) {
    case 1:
        return g > p ? std::max(p, 2 * high - g) : std::min(p, 2 * low - g);
    case 2:
        return std::max(p, 2 * high - g);
    case 3:
        return std::max(p, g);
    case 4:
        return std::min(p, g);
    case 5:
        return std::min(p, 2 * low - g);
    default:
        return g;
    }
}

}  // namespace

void SpreadEntries(const Tables& tables, const Segment& segment, double weight, const SpreadShape& shape,
                   StateColumn<double> meanColumn, StateColumn<double> sdColumn)
{
    const qint32 bins = tables.bins;
    const qint32 states = tables.states;
    if (bins <= 0 || states <= 0)
        return;
    qint32 lo = 0;
    qint32 hi = bins - 1;
    for (qint32 e = 0; e < segment.count; ++e) {
        const qint32 i = std::clamp(zv::TruncateToInt(segment.position[e]), 0, states - 1);
        if (segment.flag[e] == 0.0 && i > 0) {
            // Same mean and SD as the state before: its columns hold exactly what would be added.
            for (qint32 j = lo; j <= hi; ++j) {
                double* probability = tables.Probability(j);
                double* chiSquare = probability + states;
                probability[i] = probability[i - 1];
                chiSquare[i] = chiSquare[i - 1];
            }
            if (meanColumn.IsPresent())
                meanColumn[i] = meanColumn[i - 1];
            if (sdColumn.IsPresent())
                sdColumn[i] = sdColumn[i - 1];
            continue;
        }
        const double mean = segment.mean[e];
        const double sigma = std::max(kMinimumSD, segment.sd[e]);
        if (meanColumn.IsPresent())
            meanColumn[i] = mean;
        if (sdColumn.IsPresent())
            sdColumn[i] = sigma;
        const double p = shape.offset + mean;
        if (shape.windowed) {
            lo = std::max(0, std::min(bins - 1, zv::TruncateToInt(p - kWindowSDs * sigma)));
            hi = std::max(lo, std::min(bins - 1, zv::TruncateToInt(p + kWindowSDs * sigma)));
        } else {
            lo = 0;
            hi = bins - 1;
        }
        const double low = p - shape.normalRange * sigma;
        const double high = p + shape.normalRange * sigma;
        const double scale = weight * segment.weight[e] / sigma;
        for (qint32 j = lo; j <= hi; ++j) {
            const double q = EffectivePosition(shape.inverse, j - 0.5, p, low, high);
            const double d = (p - q) / sigma;
            const double z2 = d * d;
            double* probability = tables.Probability(j);
            double* chiSquare = probability + states;
            probability[i] += std::exp(-z2 / 2) * scale;
            chiSquare[i] = std::min(chiSquare[i], z2);
        }
    }
}

namespace {

// total[i] += row[i] for i < n.
void AddRow(double* __restrict total, const double* __restrict row, qint32 n)
{
    qint32 i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= n; i += 2)
        _mm_storeu_pd(total + i, _mm_add_pd(_mm_loadu_pd(total + i), _mm_loadu_pd(row + i)));
#endif
    for (; i < n; ++i)
        total[i] += row[i];
}

// row[i] /= divisor[i] for i < n.
void DivideRow(double* __restrict row, const double* __restrict divisor, qint32 n)
{
    qint32 i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= n; i += 2)
        _mm_storeu_pd(row + i, _mm_div_pd(_mm_loadu_pd(row + i), _mm_loadu_pd(divisor + i)));
#endif
    for (; i < n; ++i)
        row[i] /= divisor[i];
}

// row[i] /= divisor for i < n.
void DivideRow(double* __restrict row, double divisor, qint32 n)
{
    qint32 i = 0;
#if defined(__SSE2__)
    const __m128d d = _mm_set1_pd(divisor);
    for (; i + 2 <= n; i += 2)
        _mm_storeu_pd(row + i, _mm_div_pd(_mm_loadu_pd(row + i), d));
#endif
    for (; i < n; ++i)
        row[i] /= divisor;
}

// The sum (in state order) and the largest value of each of `count` rows (at most 4).
void SumAndLargest(const double* const* rows, qint32 count, qint32 n, double* sums, double* largest)
{
    double s[4] = {0, 0, 0, 0};
    double m[4] = {0, 0, 0, 0};
    if (count == 4) {
        const double* __restrict r0 = rows[0];
        const double* __restrict r1 = rows[1];
        const double* __restrict r2 = rows[2];
        const double* __restrict r3 = rows[3];
#if defined(__SSE2__)
        // Rows 0 and 1 in one register, 2 and 3 in the other: each lane is one row's chain.
        // max(x, m) keeps m unless x is larger, as std::max(m, x) does.
        __m128d s01 = _mm_setzero_pd(), s23 = _mm_setzero_pd();
        __m128d m01 = _mm_setzero_pd(), m23 = _mm_setzero_pd();
        for (qint32 i = 0; i < n; ++i) {
            const __m128d v01 = _mm_loadh_pd(_mm_load_sd(r0 + i), r1 + i);
            const __m128d v23 = _mm_loadh_pd(_mm_load_sd(r2 + i), r3 + i);
            s01 = _mm_add_pd(s01, v01);
            s23 = _mm_add_pd(s23, v23);
            m01 = _mm_max_pd(v01, m01);
            m23 = _mm_max_pd(v23, m23);
        }
        _mm_storeu_pd(s, s01);
        _mm_storeu_pd(s + 2, s23);
        _mm_storeu_pd(m, m01);
        _mm_storeu_pd(m + 2, m23);
#else
        for (qint32 i = 0; i < n; ++i) {
            s[0] += r0[i];
            s[1] += r1[i];
            s[2] += r2[i];
            s[3] += r3[i];
            m[0] = std::max(m[0], r0[i]);
            m[1] = std::max(m[1], r1[i]);
            m[2] = std::max(m[2], r2[i]);
            m[3] = std::max(m[3], r3[i]);
        }
#endif
    } else {
        for (qint32 r = 0; r < count; ++r)
            for (qint32 i = 0; i < n; ++i) {
                s[r] += rows[r][i];
                m[r] = std::max(m[r], rows[r][i]);
            }
    }
    std::copy_n(s, count, sums);
    std::copy_n(m, count, largest);
}

}  // namespace

void NormalizeTables(const Tables& tables, StateColumn<qint32> repeatFlags, bool inverseShape,
                     double* binStatistics, NormalizeScratch* scratch)
{
    const qint32 bins = tables.bins;
    const qint32 states = tables.states;
    if (bins <= 0 || states <= 0)
        return;
    NormalizeScratch own;
    if (!scratch)
        scratch = &own;
    scratch->divisors.resize(size_t(states));
    scratch->repeated.clear();
    if (repeatFlags.IsPresent())
        for (qint32 i = 1; i < states; ++i)
            if (repeatFlags[i] == 1)
                scratch->repeated.push_back(i);
    // Each state's divisor: its column total (kSqrtTwoPi for the inverse shapes), 1 for a column
    // that stays as it is (total 0).  The totals are gathered row by row, each in bin order.
    double* divisor = scratch->divisors.data();
    if (inverseShape) {
        std::fill_n(divisor, states, kSqrtTwoPi);
    } else {
        std::copy_n(tables.Probability(0), states, divisor);
        for (qint32 j = 1; j < bins; ++j)
            AddRow(divisor, tables.Probability(j), states);
        for (qint32 i = 0; i < states; ++i)
            divisor[i] = divisor[i] == 0 ? 1.0 : divisor[i];
    }
    const qint32* repeated = scratch->repeated.data();
    const qsizetype repeatCount = qsizetype(scratch->repeated.size());

    // One pass over the rows, four at a time: the column scaling, the copies of repeated states
    // (after the state they repeat is scaled), the rows' statistics and their scaling by their
    // largest values.  Each row's sum is a serial chain in state order; four rows keep four
    // chains in flight.
    for (qint32 j = 0; j < bins; j += 4) {
        const qint32 count = std::min(4, bins - j);
        double* rows[4] = {};
        for (qint32 r = 0; r < count; ++r) {
            double* row = tables.Probability(j + r);
            rows[r] = row;
            DivideRow(row, divisor, states);
            double* chiSquare = row + states;
            for (qsizetype k = 0; k < repeatCount; ++k) {
                const qint32 i = repeated[k];
                row[i] = row[i - 1];
                chiSquare[i] = chiSquare[i - 1];
            }
        }
        double sums[4], largest[4];
        SumAndLargest(rows, count, states, sums, largest);
        for (qint32 r = 0; r < count; ++r) {
            if (binStatistics) {
                binStatistics[qsizetype(j + r) * 3 + 0] = largest[r];
                binStatistics[qsizetype(j + r) * 3 + 1] = sums[r] / states;
            }
            if (largest[r] > 0)
                DivideRow(rows[r], largest[r], states);
        }
    }
}

}  // namespace zv::states
