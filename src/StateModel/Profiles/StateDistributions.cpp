#include "StateModel/Profiles/StateDistributions.h"

#include "mathematics/CStatistics.h"
#include "mathematics/Truncation.h"

#include <algorithm>
#include <cmath>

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

void NormalizeTables(const Tables& tables, StateColumn<qint32> repeatFlags, bool inverseShape,
                     double* binStatistics)
{
    const qint32 bins = tables.bins;
    const qint32 states = tables.states;
    if (bins <= 0 || states <= 0)
        return;
    for (qint32 i = 0; i < states; ++i) {
        if (i > 0 && repeatFlags.IsPresent() && repeatFlags[i] == 1) {
            for (qint32 j = 0; j < bins; ++j) {
                double* probability = tables.Probability(j);
                double* chiSquare = probability + states;
                probability[i] = probability[i - 1];
                chiSquare[i] = chiSquare[i - 1];
            }
            continue;
        }
        double total = kSqrtTwoPi;
        if (!inverseShape) {
            total = 0;
            for (qint32 j = 0; j < bins; ++j)
                total += tables.Probability(j)[i];
        }
        if (total == 0)
            continue;
        for (qint32 j = 0; j < bins; ++j)
            tables.Probability(j)[i] /= total;
    }
    for (qint32 j = 0; j < bins; ++j) {
        double* row = tables.Probability(j);
        double sum = 0;
        double largest = 0;
        for (qint32 i = 0; i < states; ++i) {
            sum += row[i];
            largest = std::max(largest, row[i]);
        }
        if (binStatistics) {
            binStatistics[qsizetype(j) * 3 + 0] = largest;
            binStatistics[qsizetype(j) * 3 + 1] = sum / states;
        }
        if (largest > 0)
            for (qint32 i = 0; i < states; ++i)
                row[i] /= largest;
    }
}

}  // namespace zv::states
