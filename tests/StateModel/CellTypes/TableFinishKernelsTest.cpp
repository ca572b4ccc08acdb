// The arithmetic of the per-state table's finishing: uniformity, observed spreads, the kernel
// smoothing of a bins x states matrix, the walk over a smoothed state column, the state spans
// between definition points and the correlation chi-square, each against values worked out here.

#include "StateModel/CellTypes/TableStatistics.h"

#include "mathematics/CStatistics.h"

#include <boost/math/distributions/chi_squared.hpp>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The bin probabilities of N(centre, sd) over [j - 0.5, j + 0.5], for the bins from
// trunc(centre - cut) up to (not including) trunc(centre + cut) that lie in 0 .. bins - 1,
// normalised over those bins.
std::vector<double> ReferenceKernel(int bins, int centre, double sd, double cutSDs)
{
    std::vector<double> k(bins, 0.0);
    const int lo = std::max(0, int(std::trunc(centre - sd * cutSDs)));
    const int hi = std::min(bins, int(std::trunc(centre + sd * cutSDs)));
    double sum = 0;
    for (int j = lo; j < hi; ++j) {
        const double a = (j - 0.5 - centre) / (sd * std::sqrt(2.0));
        const double b = (j + 0.5 - centre) / (sd * std::sqrt(2.0));
        k[j] = 0.5 * (std::erf(b) - std::erf(a));
        sum += k[j];
    }
    for (double& v : k)
        v /= sum;
    return k;
}

}  // namespace

TEST(TableFinishKernels, UniformityOfStateFrequencies)
{
    struct Case
    {
        std::vector<double> frequency;
        double total, rcs, uniformity;
    };
    const Case cases[] = {
        // No events over 100 states: the variance counts as 1 and every deviation is 0.
        {std::vector<double>(100, 0.0), 0, 0, 0},
        // Ten events in one of two states: v = 2.5, deviations ±5.
        {{10, 0}, 10, (25 + 25) / 2.5 * 0.5, 10 / std::sqrt(2.5) * 0.5 * 1.333},
        // An even spread has no deviation.
        {{4, 4, 4, 4}, 16, 0, 0},
        // 1, 2, 3 over three states: p = 1/3, v = 4/3, deviations -1, 0, 1.
        {{1, 2, 3}, 6, 2 / (4.0 / 3) / 3, 2 / std::sqrt(4.0 / 3) / 3 * 1.333},
    };
    for (const Case& c : cases) {
        const zv::UniformityFigures f = zv::ComputeUniformityFigures(c.frequency.data(), int(c.frequency.size()), c.total);
        EXPECT_NEAR(f.rcs, c.rcs, 1e-12) << c.frequency.size();
        EXPECT_NEAR(f.uniformity, c.uniformity, 1e-12) << c.frequency.size();
    }
}

TEST(TableFinishKernels, ObservedMeanAndSpreadOfAState)
{
    struct Case
    {
        double sum, sumSq, weight, modelSD, mean, sd;
    };
    const Case cases[] = {
        // No weight: mean 0 reads 1 and the model SD stands in.
        {0, 0, 0, 7.5, 1, 7.5},
        // Weight below 5: the model SD.
        {12, 40, 4, 3, 3, 3},
        // Ten values 2, 4 (five each): mean 3, sample variance 10 / 9.
        {30, 5 * 4 + 5 * 16, 10, 9, 3, std::sqrt(10.0 / 9)},
        // A negative variance (inconsistent sums) falls back to the model SD.
        {30, 80, 10, 6, 3, 6},
        // All values equal: variance 0.
        {50, 250, 10, 6, 5, 0},
    };
    for (const Case& c : cases) {
        double mean = -1, sd = -1;
        zv::ObservedMeanAndSD(c.sum, c.sumSq, c.weight, c.modelSD, mean, sd);
        EXPECT_NEAR(mean, c.mean, 1e-12) << c.sum;
        EXPECT_NEAR(sd, c.sd, 1e-12) << c.sum;
    }
}

TEST(TableFinishKernels, ProjectionDeviationOverCountedBins)
{
    // Expected 10 × fraction; bin 3 has neither and does not count; bin 2 has no expected count
    // (an infinite term that counts as 0).
    const double fraction[] = {0.5, 0.4, 0.0, 0.0, 0.1};
    const double observed[] = {4, 5, 2, 0, 1};
    double mean = -1;
    ASSERT_TRUE(zv::ProjectionDeviation(fraction, observed, 5, 10, mean));
    const double terms = std::fabs(1 / std::sqrt(5.0)) + std::fabs(-1 / std::sqrt(4.0)) + 0 + 0;
    EXPECT_NEAR(mean, terms / 4, 1e-13);
    const double none[] = {0, 0};
    EXPECT_FALSE(zv::ProjectionDeviation(none, none, 2, 10, mean));
}

TEST(TableFinishKernels, SmoothingMatchesAnIndependentGaussianFilter)
{
    const int bins = 40;
    const int states = 3;
    CMatrix<double> work(bins, states);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int b = 0; b < bins; ++b)
        for (int s = 0; s < states; ++s)
            work[b][s] = u(random) < 0.4 ? u(random) : 0.0;
    work[0][1] = 2.0;         // an edge bin: its kernel is cut by the axis
    work[bins - 1][2] = 1.5;  // the other edge
    work[5][0] = -1.0;        // a negative weight does not spread

    zv::CBinKernelSet kernels;
    ASSERT_TRUE(kernels.Build(bins));
    CMatrix<double> scratch(bins, states);
    const double grand = zv::SmoothBinStateMatrix(kernels, work, scratch, bins, states);

    std::vector<std::vector<double>> expected(bins, std::vector<double>(states, 0.0));
    double expectedGrand = 0;
    for (int b = 0; b < bins; ++b) {
        const std::vector<double> k = ReferenceKernel(bins, b, 2.0, 5.0);
        for (int s = 0; s < states; ++s) {
            if (!(work[b][s] > 0))
                continue;
            for (int j = 0; j < bins; ++j) {
                expected[j][s] += k[j] * work[b][s];
                expectedGrand += k[j] * work[b][s];
            }
        }
    }
    // The program's normal probabilities come from a tabulated error function (steps of 0.001),
    // so the filter built on std::erf agrees to about a part in a thousand.
    for (int b = 0; b < bins; ++b)
        for (int s = 0; s < states; ++s)
            EXPECT_NEAR(scratch[b][s], expected[b][s], 4e-3) << b << " " << s;
    EXPECT_NEAR(grand, expectedGrand, 1e-9);

    // The kernels made once per bin give what a kernel made afresh for every (state, bin) cell
    // gives, to rounding.
    CMatrix<double> direct(bins, states);
    CStatistics kernel;
    for (int s = 0; s < states; ++s) {
        for (int b = 0; b < bins; ++b) {
            const double h = work[b][s];
            if (!(h > 0))
                continue;
            kernel.MakeGaussianKernel(bins, b, 2.0, 5.0);
            for (int j = 0; j < bins; ++j)
                direct[j][s] += kernel.GetKernelValue(j) * h;
        }
    }
    for (int b = 0; b < bins; ++b)
        for (int s = 0; s < states; ++s)
            EXPECT_NEAR(scratch[b][s], direct[b][s], 1e-14) << b << " " << s;
    // The kernel of bin 20 reaches bins 10 .. 29 only.
    EXPECT_EQ(kernels.First(20), 10);
    EXPECT_EQ(kernels.Count(20), 20);
    EXPECT_EQ(kernels.First(0), 0);
    EXPECT_EQ(kernels.Count(0), 10);
}

TEST(TableFinishKernels, StateColumnWalk)
{
    // One state column over 8 bins with offset 2 (intensity = bin - 2).
    CMatrix<double> work(8, 2);
    const double column[] = {0, 0.1, 0.2, 0, 0.3, 0.3, 0.1, 0};
    for (int b = 0; b < 8; ++b)
        work[b][0] = column[b];
    const zv::StateColumnFigures f = zv::WalkStateColumn(work, 0, 8, 2, 0.25, 0.75);
    EXPECT_EQ(f.firstBin, 1);
    EXPECT_EQ(f.lastBin, 6);
    // Running sums 0.1, 0.3, 0.6, 0.9, 1.0 at bins 1, 2, 4, 5, 6.
    EXPECT_EQ(f.median, 4 - 2);
    EXPECT_EQ(f.lowFraction, 1 - 2);
    EXPECT_EQ(f.highFraction, 4 - 2);
    EXPECT_EQ(f.mode, 4 - 2);  // the first of the two largest

    // A column that never reaches 0.5, and an empty column.
    for (int b = 0; b < 8; ++b)
        work[b][1] = b == 3 ? 0.2 : 0.0;
    const zv::StateColumnFigures low = zv::WalkStateColumn(work, 1, 8, 2, 0.1, 0.9);
    EXPECT_EQ(low.median, 0);
    EXPECT_EQ(low.lowFraction, -2);
    EXPECT_EQ(low.highFraction, 3 - 2);
    CMatrix<double> empty(8, 1);
    const zv::StateColumnFigures none = zv::WalkStateColumn(empty, 0, 8, 2, 0.1, 0.9);
    EXPECT_EQ(none.firstBin, 0);
    EXPECT_EQ(none.lastBin, 7);
    EXPECT_EQ(none.median, 0);
    EXPECT_EQ(none.mode, 0);
    EXPECT_EQ(none.lowFraction, -2);
}

TEST(TableFinishKernels, SpansBetweenDefinitionPoints)
{
    // Three points at states 0, 50 and 100 of 100: pairs (0, 1) and (2) alone.
    zv::StateSpan first = zv::PointPairSpan(0, true, 50, 100);
    EXPECT_EQ(first.first, 0);
    EXPECT_EQ(first.end, 50);
    zv::StateSpan last = zv::PointPairSpan(100, false, 0, 100);
    EXPECT_EQ(last.first, 99);
    EXPECT_EQ(last.end, 100);
    // A fractional start rounds up, the next point's state down; points out of order still give
    // one state.
    zv::StateSpan inner = zv::PointPairSpan(20.2, true, 60.9, 100);
    EXPECT_EQ(inner.first, 21);
    EXPECT_EQ(inner.end, 60);
    zv::StateSpan reversed = zv::PointPairSpan(70, true, 30, 100);
    EXPECT_EQ(reversed.first, 70);
    EXPECT_EQ(reversed.end, 71);
    zv::StateSpan below = zv::PointPairSpan(-5, true, 250, 100);
    EXPECT_EQ(below.first, 0);
    EXPECT_EQ(below.end, 100);
}

TEST(TableFinishKernels, QuantilePositionInHistogram)
{
    const QList<double> flat = {1, 1, 1, 1};
    double out = -1;
    EXPECT_DOUBLE_EQ(zv::QuantilePositionInHistogram(flat, 0, 3, 0.5, &out), 2.0);
    EXPECT_DOUBLE_EQ(out, 1.0);
    EXPECT_DOUBLE_EQ(zv::QuantilePositionInHistogram(flat, 0, 3, 0.25), 1.0);
    EXPECT_NEAR(zv::QuantilePositionInHistogram(flat, 0, 3, 0.3), 1.2, 1e-12);
    const QList<double> single = {1};
    EXPECT_DOUBLE_EQ(zv::QuantilePositionInHistogram(single, 0, 0, 0.5, &out), 0.0);
    EXPECT_DOUBLE_EQ(out, 1.0);
    // A last bin beyond the values is cut back; an empty range gives 0.
    EXPECT_DOUBLE_EQ(zv::QuantilePositionInHistogram(flat, 0, 10, 0.5), 2.0);
    EXPECT_DOUBLE_EQ(zv::QuantilePositionInHistogram(flat, 3, 1, 0.5, &out), 0.0);
    EXPECT_DOUBLE_EQ(out, 0.0);
}

TEST(TableFinishKernels, StirlingGammaAndExpectedHistogram)
{
    // d = 1 and 2 take Γ = 1; from d = 3 on the series follows the true Γ(d/2) closely.
    EXPECT_DOUBLE_EQ(zv::StirlingGammaOfHalf(1), 1.0);
    EXPECT_DOUBLE_EQ(zv::StirlingGammaOfHalf(2), 1.0);
    for (int d = 3; d <= 30; ++d)
        EXPECT_NEAR(zv::StirlingGammaOfHalf(d) / std::tgamma(d / 2.0), 1.0, d >= 6 ? 2e-4 : 0.08) << d;

    // d = 2: density e^(-x/2) / 2 at the bin centre times the width of the squared interval.
    const double scale = 25;
    double expected[zv::kChiHistogramBins];
    const int inUse = 60;
    zv::ExpectedRootChiSquareHistogram(2, scale, inUse, expected);
    std::vector<double> raw(zv::kChiHistogramBins);
    double sum = 0;
    for (int b = 0; b < zv::kChiHistogramBins; ++b) {
        const double l = (b + 0.5) / scale, h = 0.5 / scale;
        raw[b] = std::exp(-l * l / 2) / 2 * ((l + h) * (l + h) - (l - h) * (l - h));
        if (b < inUse)
            sum += raw[b];
    }
    double inUseSum = 0;
    for (int b = 0; b < zv::kChiHistogramBins; ++b) {
        EXPECT_NEAR(expected[b], raw[b] / sum, 1e-14) << b;
        if (b < inUse)
            inUseSum += expected[b];
    }
    EXPECT_NEAR(inUseSum, 1.0, 1e-12);

    // d = 4 against Boost's chi-square density at the bin centres.
    zv::ExpectedRootChiSquareHistogram(4, scale, inUse, expected);
    const boost::math::chi_squared chi(4);
    sum = 0;
    for (int b = 0; b < inUse; ++b) {
        const double l = (b + 0.5) / scale;
        raw[b] = boost::math::pdf(chi, l * l) * 4 * l / (2 * scale);
        sum += raw[b];
    }
    for (int b = 0; b < inUse; ++b)
        EXPECT_NEAR(expected[b], raw[b] / sum, 1e-4) << b;
}

TEST(TableFinishKernels, ScaleBinsInUseAndFigure)
{
    EXPECT_DOUBLE_EQ(zv::RootChiSquareScale(3, 0), 30.0);
    EXPECT_DOUBLE_EQ(zv::RootChiSquareScale(0, 0.001), 25.0);
    EXPECT_DOUBLE_EQ(zv::RootChiSquareScale(-2, 0), 90.0);
    EXPECT_DOUBLE_EQ(zv::RootChiSquareScale(5, 0.05), 5.0);

    // d = 0 has no tail threshold, so no bin is in use.
    EXPECT_EQ(zv::RootChiSquareBinsInUse(1e7, 0, 25), 0);
    // k = 1: tail threshold at 0.01 and an exclusion threshold of 3.83.
    const double t01 = CStatistics::FindTailThreshold(0.01, 1);
    EXPECT_EQ(zv::RootChiSquareBinsInUse(3.83, 1, 25), int(std::trunc(std::min(std::sqrt(3.83), std::sqrt(t01)) * 25)));
    EXPECT_EQ(zv::RootChiSquareBinsInUse(1e7, 1, 25), int(std::trunc(std::sqrt(t01) * 25)));
    // A wide scale is capped at 101 bins.
    EXPECT_EQ(zv::RootChiSquareBinsInUse(1e7, 3, 1000), 101);

    double observed[zv::kChiHistogramBins] = {};
    observed[20] = 2;
    observed[40] = 2;
    observed[90] = 5;  // beyond the bins in use
    double figure = 0, total = 0;
    ASSERT_TRUE(zv::CorrelationChiSquareFigure(observed, 50, 2, 25, figure, total));
    EXPECT_DOUBLE_EQ(total, 4);
    EXPECT_NEAR(figure, (std::sqrt(2.0) - (30 + 0.5) / 25) * 100 / std::sqrt(2.0), 1e-12);
    EXPECT_FALSE(zv::CorrelationChiSquareFigure(observed, 20, 2, 25, figure, total));
    EXPECT_DOUBLE_EQ(total, 0);
}
