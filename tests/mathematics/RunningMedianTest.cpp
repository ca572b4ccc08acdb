#include "mathematics/CRunningMedian.h"

#include "mathematics/CStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(RunningMedian, BinnedMedianInterpolatesInsideTheBin)
{
    struct Case
    {
        const char* what;
        double low, high;
        int bins;
        std::vector<double> values;
        double median;
    };
    const std::vector<Case> cases = {
        {"1, 2, 3 over [0, 10)", 0, 10, 10, {1, 2, 3}, 2.5},
        {"empty over [4, 8]", 4, 8, 10, {}, 6.0},
        {"half reached exactly at a bin's end", 0, 10, 10, {1, 1, 3, 3}, 2.0},
        {"two bins per unit", 0, 5, 10, {1, 1.2, 3}, 1.375},
        {"above high lands in the last bin", 0, 10, 10, {50, 50, 50}, 9.5},
        {"below low lands in the first bin", 0, 10, 10, {-50}, 0.5},
        {"high itself falls into the last bin", 0, 10, 10, {10}, 9.5},
        {"not a number counts as low", 0, 10, 10, {std::numeric_limits<double>::quiet_NaN()}, 0.5},
        {"equal ends use [5, 6]", 5, 5, 1, {5.5}, 5.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRunningMedian m(c.low, c.high, c.bins);
        for (double v : c.values)
            m.AddValue(v);
        EXPECT_DOUBLE_EQ(m.GetMedian(), c.median);
        EXPECT_EQ(m.GetCount(), int(c.values.size()));
    }
}

TEST(RunningMedian, WindowKeepsTheValuesNearestTheMedian)
{
    CRunningMedian m(3);
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0})
        m.AddValue(v);
    EXPECT_EQ(m.GetWindow().size(), 3);
    EXPECT_EQ(m.GetCount(), 5);
    EXPECT_DOUBLE_EQ(m.GetMedian(), 3.0);
    EXPECT_DOUBLE_EQ(m.GetMean(), 3.0);
    EXPECT_DOUBLE_EQ(m.GetStdDev(), std::sqrt(2.5));
    EXPECT_EQ(m.GetMinimum(), 1.0);
    EXPECT_EQ(m.GetMaximum(), 5.0);

    // A window of 1 keeps three values.
    CRunningMedian small(1);
    EXPECT_EQ(small.GetWindowSize(), 3);
    for (double v : {9.0, 1.0, 5.0, 7.0, 3.0})
        small.AddValue(v);
    EXPECT_EQ(small.GetWindow().size(), 3);
    EXPECT_DOUBLE_EQ(small.GetMedian(), 5.0);

    // An even count averages the two middle values.
    CRunningMedian even(10);
    for (double v : {4.0, 1.0, 3.0, 2.0})
        even.AddValue(v);
    EXPECT_DOUBLE_EQ(even.GetMedian(), 2.5);
    EXPECT_EQ(CRunningMedian().GetMedian(), 0.0);
}

TEST(RunningMedian, StandardDeviation)
{
    struct Case
    {
        std::vector<double> values;
        double sd;
    };
    const std::vector<Case> cases = {
        {{}, 0.0}, {{7}, 0.0}, {{2, 2, 2}, 0.0}, {{1, 3}, std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        CRunningMedian m(100);
        for (double v : c.values)
            m.AddValue(v);
        EXPECT_NEAR(m.GetStdDev(), c.sd, 1e-12) << testing::PrintToString(c.values);
        EXPECT_FALSE(std::isnan(m.GetStdDev()));
    }
}

TEST(RunningMedian, PercentilesFromTheBins)
{
    CRunningMedian m(0, 100, 100);
    for (int i = 0; i < 100; ++i)
        m.AddValue(i + 0.5);
    ASSERT_TRUE(m.ComputePercentiles(false, 0.9));
    EXPECT_NEAR(m.GetComputedMedian(), 50.0, 1e-9);
    EXPECT_NEAR(m.GetFirstQuartile(), 25.0, 1e-9);
    EXPECT_NEAR(m.GetThirdQuartile(), 75.0, 1e-9);
    EXPECT_NEAR(m.GetPercentileValue(), 90.0, 1e-9);
    EXPECT_NEAR(m.GetLowTailValue(), 0.5, 1e-9);
    EXPECT_NEAR(m.GetHighTailValue(), 99.5, 1e-9);
    EXPECT_NEAR(m.GetSdFromIqr(), 50.0 / 1.34898, 1e-9);
    EXPECT_EQ(m.GetCountAtComputation(), 100);
    ASSERT_NE(m.GetDensity(), nullptr);
    for (double d : *m.GetDensity())
        ASSERT_DOUBLE_EQ(d, 0.01);

    // Smoothed density: the Gaussian-smoothed counts (3 bins, 5 deviations, point values),
    // normalised.
    CRunningMedian spike(0, 50, 50);
    for (int i = 0; i < 10; ++i)
        spike.AddValue(25.5);
    ASSERT_TRUE(spike.ComputePercentiles(true, 0.5));
    QList<double> counts(50, 0.0);
    counts[25] = 10;
    QList<double> expected = CStatistics::SmoothList(counts, 3.0, 5.0, false);
    double sum = 0;
    for (double v : expected)
        sum += v;
    ASSERT_EQ(spike.GetDensity()->size(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_NEAR((*spike.GetDensity())[i], expected[i] / sum, 1e-12) << i;

    // An empty accumulator divides by 1.
    CRunningMedian empty(0, 10, 5);
    ASSERT_TRUE(empty.ComputePercentiles(false, 0.5));
    for (double d : *empty.GetDensity())
        EXPECT_EQ(d, 0.0);
}

TEST(RunningMedian, WindowedAccumulatorHasNoPercentiles)
{
    CRunningMedian m(5);
    for (double v : {1.0, 2.0, 3.0})
        m.AddValue(v);
    EXPECT_FALSE(m.ComputePercentiles(false, 0.5));
    EXPECT_EQ(m.GetComputedMedian(), 0.0);
    EXPECT_EQ(m.GetDensity(), nullptr);
    EXPECT_DOUBLE_EQ(CRunningMedian::SdFromIqr(1.0, 2.34898), 1.0);
    EXPECT_FLOAT_EQ(CRunningMedian::SdFromIqr(1.0f, 2.34898f), 1.0f);
}

TEST(RunningMedian, MergeAddsCountsBinsAndWindows)
{
    CRunningMedian a(0, 10, 10);
    CRunningMedian b(0, 20, 20);
    for (double v : {1.5, 2.5})
        a.AddValue(v);
    for (double v : {2.5, 15.5, 19.5, -4.0})
        b.AddValue(v);
    a.Merge(&b);
    a.Merge(nullptr);
    EXPECT_EQ(a.GetCount(), 6);
    EXPECT_EQ(a.GetMaximum(), 19.5);
    EXPECT_EQ(a.GetMinimum(), -4.0);
    EXPECT_DOUBLE_EQ(a.GetMean(), (1.5 + 2.5 + 2.5 + 15.5 + 19.5 - 4.0) / 6);
    // Bins of b beyond a's last bin go to a's last bin.
    EXPECT_EQ(a.GetBins(), QList<int>({1, 1, 2, 0, 0, 0, 0, 0, 0, 2}));

    CRunningMedian left(3);
    CRunningMedian right(3);
    for (double v : {1.0, 2.0, 3.0})
        left.AddValue(v);
    for (double v : {4.0, 5.0})
        right.AddValue(v);
    left.Merge(&right);
    EXPECT_EQ(left.GetCount(), 5);
    EXPECT_EQ(left.GetWindow().size(), 3);
    EXPECT_DOUBLE_EQ(left.GetMedian(), 3.0);

    // Windows of different percentiles do not mix.
    CRunningMedian other(3);
    other.SetWindowPercentile(50.0);
    other.AddValue(100.0);
    CRunningMedian kept(3);
    kept.AddValue(1.0);
    kept.Merge(&other);
    EXPECT_EQ(kept.GetWindow(), QList<double>({1.0}));
    EXPECT_EQ(kept.GetCount(), 2);
}

TEST(RunningMedian, ResetEmptiesForReuse)
{
    CRunningMedian m(0, 10, 10);
    m.AddValue(3.0);
    m.Reset();
    EXPECT_EQ(m.GetCount(), 0);
    EXPECT_DOUBLE_EQ(m.GetMedian(), 5.0);
    EXPECT_EQ(m.GetBins(), QList<int>(10, 0));
    m.AddValue(7.5);
    EXPECT_DOUBLE_EQ(m.GetMedian(), 7.5);
    EXPECT_EQ(m.GetMaximum(), 7.5);
}

TEST(RunningMedian, ColumnPercentilesWithoutInterpolation)
{
    CMatrix<float> data(5, 2);
    const float columns[5][2] = {{5, 10}, {1, 40}, {4, 20}, {2, 50}, {3, 30}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c)
            data[r][c] = columns[r][c];
    CMatrix<float> result;
    const CRunningMedian percentiles(data, {50.0f, 100.0f, 0.0f, 39.0f, 41.0f}, result);
    ASSERT_EQ(result.GetRows(), 5);
    ASSERT_EQ(result.GetCols(), 2);
    const float expected[5][2] = {{3, 30}, {5, 50}, {1, 10}, {2, 20}, {3, 30}};
    for (int k = 0; k < 5; ++k)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(result[k][c], expected[k][c]) << k << ", " << c;
    EXPECT_EQ(percentiles.GetCount(), 0);

    CMatrix<float> untouched(1, 1);
    untouched[0][0] = 9;
    const CRunningMedian none(data, {}, untouched);
    EXPECT_EQ(untouched.GetRows(), 1);
    EXPECT_EQ(untouched[0][0], 9.0f);
}

}  // namespace

namespace {

// Adding a block of values gives what adding them one at a time gives, in both modes: the sums to
// the bit over ordinary values, then counts, bins, extremes and the window also with values
// outside the range, the infinities and not a number.
TEST(RunningMedian, AddingABlockEqualsAddingValueByValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> ordinary;
    for (int i = 0; i < 500; ++i)
        ordinary.push_back(float(std::sin(i * 0.37) * 70 + 40));
    const std::vector<float> special = {-300.0f, 1e6f, nan, 55.5f, inf, -inf, 100.0f, 0.0f};
    struct Case
    {
        const char* what;
        CRunningMedian (*make)();
    };
    const Case cases[] = {
        {"binned", [] { return CRunningMedian(0, 100, 100); }},
        {"binned, many bins", [] { return CRunningMedian(-5, 95, 1000); }},
        {"windowed", [] { return CRunningMedian(25); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRunningMedian one = c.make();
        CRunningMedian block = c.make();
        const auto compare = [&](bool sums) {
            EXPECT_EQ(block.GetCount(), one.GetCount());
            if (sums) {
                EXPECT_EQ(block.GetMean(), one.GetMean());
                EXPECT_EQ(block.GetStdDev(), one.GetStdDev());
            }
            EXPECT_EQ(block.GetMinimum(), one.GetMinimum());
            EXPECT_EQ(block.GetMaximum(), one.GetMaximum());
            EXPECT_EQ(block.GetBins(), one.GetBins());
            EXPECT_EQ(block.GetWindow(), one.GetWindow());
        };
        one.AddValue(3);
        block.AddValue(3);  // a block continues what is there
        for (const float v : ordinary)
            one.AddValue(v);
        block.AddValues(ordinary.data(), qsizetype(ordinary.size()));
        compare(true);
        EXPECT_EQ(block.GetMedian(), one.GetMedian());
        for (const float v : special)
            one.AddValue(v);
        block.AddValues(special.data(), qsizetype(special.size()));
        compare(false);
    }
}

}  // namespace
