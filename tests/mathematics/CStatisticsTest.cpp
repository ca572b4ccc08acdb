#include "mathematics/CStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <thread>
#include <vector>

namespace {
constexpr double kRootTwo = 1.4142135623730951;
}

TEST(Statistics, ErfApproxIsWithinTheFormulasErrorBound)
{
    for (double x : {-3.0, -1.2, -0.3, 0.0, 0.001, 0.5, 1.0, 2.0, 4.5, 7.0})
        EXPECT_NEAR(CStatistics::ErfApprox(x), std::erf(x), 1.5e-7) << x;
    EXPECT_EQ(CStatistics::ErfApprox(0), 0);
}

TEST(Statistics, ErfTableIsAStepFunctionWithOddSymmetry)
{
    EXPECT_EQ(CStatistics::Erf(0), 0);
    EXPECT_EQ(CStatistics::Erf(0.0019), CStatistics::Erf(0.001));
    EXPECT_EQ(CStatistics::Erf(0.0019), CStatistics::ErfApprox(0.001));
    EXPECT_NE(CStatistics::Erf(0.0021), CStatistics::Erf(0.0019));
    for (double x : {0.25, 1.0, 2.7182, 5.9999, 6.5, 12.0})
        EXPECT_EQ(CStatistics::Erf(-x), -CStatistics::Erf(x)) << x;
    EXPECT_EQ(CStatistics::Erf(5.9999), CStatistics::ErfApprox(5.999));
    EXPECT_EQ(CStatistics::Erf(6.5), CStatistics::ErfApprox(6.5));
    EXPECT_NEAR(CStatistics::Erf(6.5), 1.0, 1.5e-7);
}

TEST(Statistics, ErfTableIsBuiltOnceForConcurrentFirstUse)
{
    CStatistics::FreeErfTable();
    std::vector<std::thread> threads;
    std::vector<int> mismatches(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &mismatches] {
            for (int i = 0; i < 6000; i += 7) {
                const double x = (i + 0.5) / 1000.0;
                if (CStatistics::Erf(x) != CStatistics::ErfApprox(i / 1000.0))
                    ++mismatches[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(std::accumulate(mismatches.begin(), mismatches.end(), 0), 0);
}

TEST(Statistics, NormalProbabilities)
{
    struct Case
    {
        double a, b, mean, sd, expected, tolerance;
    };
    const Case intervals[] = {
        {9, 11, 10, 1, 0.6827, 1e-3},
        {-1.96, 1.96, 0, 1, 0.95, 1e-3},
        {0, 5, 0, 1, 0.5, 1e-3},
        {2, 3, 0, 0, 0, 0},
        {2, 3, 0, -1, 0, 0},
        {4, 4, 4, 1, 0, 0},
    };
    for (const Case& c : intervals)
        EXPECT_NEAR(CStatistics::NormalIntervalProbability(c.a, c.b, c.mean, c.sd), c.expected, c.tolerance)
            << c.a << ".." << c.b << " sd " << c.sd;
    EXPECT_NEAR(CStatistics::NormalUpperTail(10, 10, 2), 0.5, 1e-12);
    EXPECT_NEAR(CStatistics::NormalUpperTail(1.645, 0, 1), 0.05, 1e-3);
    EXPECT_NEAR(CStatistics::NormalUpperTail(-1.645, 0, 1), 0.95, 1e-3);
}

TEST(Statistics, StudentTDistribution)
{
    for (int df : {1, 2, 3, 10, 199, 200, 5000, 2000000})
        EXPECT_NEAR(CStatistics::StudentTCdf(0, df), 0.5, 1e-12) << df;
    EXPECT_TRUE(std::isnan(CStatistics::StudentTCdf(1, 0)));
    EXPECT_TRUE(std::isnan(CStatistics::StudentTCdf(1, -3)));
    EXPECT_EQ(CStatistics::StudentTCdf(std::numeric_limits<double>::infinity(), 4), 1.0);
    EXPECT_EQ(CStatistics::StudentTCdf(-std::numeric_limits<double>::infinity(), 4), 0.0);
    struct Case
    {
        double t;
        int df;
        double expected, tolerance;
    };
    // Quantiles from the t table, exact for the series, close for the large-df approximations.
    const Case cases[] = {
        {1, 1, 0.75, 1e-12},       {-1, 1, 0.25, 1e-12},     {2.919986, 2, 0.95, 1e-6},
        {2.353363, 3, 0.95, 1e-6}, {2.228139, 10, 0.975, 1e-6}, {-2.228139, 10, 0.025, 1e-6},
        {1.652508, 200, 0.95, 1e-4}, {1.959964, 2000000, 0.975, 1e-6},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CStatistics::StudentTCdf(c.t, c.df), c.expected, c.tolerance) << c.t << " df " << c.df;
}

TEST(Statistics, CorrelationAndCountSignificance)
{
    EXPECT_EQ(CStatistics::CorrelationPValue(0.9, 2), 1.0);
    EXPECT_EQ(CStatistics::CorrelationPValue(1.0, 10), 0.0);
    EXPECT_EQ(CStatistics::CorrelationPValue(-1.0, 10), 0.0);
    EXPECT_NEAR(CStatistics::CorrelationPValue(0.0, 10), 1.0, 1e-12);
    // r = 0.632 with 10 pairs is significant at about 5 %.
    EXPECT_NEAR(CStatistics::CorrelationPValue(0.6319, 10), 0.05, 1e-3);

    EXPECT_NEAR(CStatistics::CountDifferenceProbability(5, 5, false), 1.0, 1e-12);
    EXPECT_NEAR(CStatistics::CountDifferenceProbability(2, 9, true), 0.5, 1e-12);
    // The spread has a floor of 3: a difference of 3 in small counts is one spread.
    EXPECT_NEAR(CStatistics::CountDifferenceProbability(4, 1, false), 0.3173, 1e-3);
    // Larger counts: difference 40, spread sqrt(400) = 20, two spreads.
    EXPECT_NEAR(CStatistics::CountDifferenceProbability(220, 180, false), 0.0455, 1e-3);
    EXPECT_NEAR(CStatistics::CountDifferenceProbability(220, 180, true), 0.0228, 1e-3);
}

TEST(Statistics, ChiSquareTailThreshold)
{
    struct Case
    {
        double p;
        int k;
        double expected, tolerance;
    };
    const Case cases[] = {
        {0.05, 1, 3.84, 0.02},  {0.01, 1, 6.63, 0.1}, {0.05, 2, 5.99, 0.03},
        {0.05, 10, 18.31, 0.05}, {0, 3, 1e7, 0},      {-1, 3, 1e7, 0},
        {0.05, 0, 0, 0},        {0.05, -2, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CStatistics::FindTailThreshold(c.p, c.k), c.expected, c.tolerance) << c.p << " k " << c.k;
    // Every tail probability is below 1, so p = 1 stops at the first step.
    EXPECT_DOUBLE_EQ(CStatistics::FindTailThreshold(1.0, 4), 0.01);
    // The result lies on the 0.01 grid.
    const double v = CStatistics::FindTailThreshold(0.05, 1);
    EXPECT_NEAR(v * 100, std::round(v * 100), 1e-9);
}

TEST(Statistics, CorrelateArrays)
{
    double slopeFirst = 9, slopeSecond = 9, r = 9, r2 = 9;
    EXPECT_FALSE(CStatistics::CorrelateArrays(nullptr, nullptr, 3, slopeFirst, slopeSecond, r, r2, false));
    EXPECT_EQ(slopeFirst + slopeSecond + r + r2, 0);

    const float a[] = {1, 2, 3, 4, 0};
    const float b[] = {2, 4, 6, 8, 0};
    ASSERT_TRUE(CStatistics::CorrelateArrays(a, b, 5, slopeFirst, slopeSecond, r, r2, false));
    EXPECT_NEAR(r, 1.0, 1e-12);
    EXPECT_NEAR(r2, 1.0, 1e-12);
    EXPECT_NEAR(slopeFirst, 2.0, 1e-12);
    EXPECT_NEAR(slopeSecond, 0.5, 1e-12);

    // (0, 0) pairs are skipped on request, a pair with one zero is counted.
    const float x[] = {1, 2, 3, 0, 0, 0};
    const float y[] = {3, 2, 1, 0, 0, 4};
    double withZeros = 0, withoutZeros = 0;
    CStatistics::CorrelateArrays(x, y, 6, slopeFirst, slopeSecond, withZeros, r2, false);
    CStatistics::CorrelateArrays(x, y, 6, slopeFirst, slopeSecond, withoutZeros, r2, true);
    const float xUsed[] = {1, 2, 3, 0};
    const float yUsed[] = {3, 2, 1, 4};
    double expected = 0;
    CStatistics::CorrelateArrays(xUsed, yUsed, 4, slopeFirst, slopeSecond, expected, r2, false);
    EXPECT_DOUBLE_EQ(withoutZeros, expected);
    EXPECT_NE(withZeros, withoutZeros);

    // No spread: r stays 0.
    const float flat[] = {2, 2, 2};
    ASSERT_TRUE(CStatistics::CorrelateArrays(flat, a, 3, slopeFirst, slopeSecond, r, r2, false));
    EXPECT_EQ(r, 0);
}

TEST(Statistics, GaussianKernelOfCountBins)
{
    CStatistics stats;
    EXPECT_EQ(stats.GetKernelValue(0), 0.0);  // no kernel yet
    ASSERT_TRUE(stats.MakeGaussianKernel(20, 10, 2, 3));
    double sum = 0;
    for (int j = 0; j < 20; ++j)
        sum += stats.GetKernelValue(j);
    EXPECT_NEAR(sum, 1.0, 1e-12);
    // Bins 4 .. 15 only: lo = trunc(10 - 6), hi = trunc(10 + 6) excluded.
    EXPECT_EQ(stats.GetKernelValue(3), 0.0);
    EXPECT_GT(stats.GetKernelValue(4), 0.0);
    EXPECT_GT(stats.GetKernelValue(15), 0.0);
    EXPECT_EQ(stats.GetKernelValue(16), 0.0);
    EXPECT_NEAR(stats.GetKernelValue(9), stats.GetKernelValue(11), 1e-12);
    EXPECT_GT(stats.GetKernelValue(10), stats.GetKernelValue(9));
    // Outside the range the end entries are given.
    EXPECT_EQ(stats.GetKernelValue(-5), stats.GetKernelValue(0));
    EXPECT_EQ(stats.GetKernelValue(99), stats.GetKernelValue(19));

    // Entirely outside the bins: nothing to fill.
    EXPECT_FALSE(stats.MakeGaussianKernel(5, 50, 1, 2));
    EXPECT_EQ(stats.GetKernelValue(2), 0.0);
}

TEST(Statistics, KernelListsSumToOneAndPeakInTheMiddle)
{
    for (bool byInterval : {false, true}) {
        const QList<double> k = CStatistics::MakeKernelList(3, 2, byInterval);
        ASSERT_EQ(k.size(), 13);
        EXPECT_NEAR(std::accumulate(k.begin(), k.end(), 0.0), 1.0, 1e-12);
        for (int i = 0; i < 6; ++i) {
            EXPECT_LT(k[i], k[i + 1]) << i;
            EXPECT_NEAR(k[i], k[12 - i], 1e-15) << i;
        }
    }
    EXPECT_EQ(CStatistics::MakeKernelList(3, 0, true), QList<double>{1.0});
}

TEST(Statistics, TrimmedKernelKeepsItsWeightInside)
{
    const QList<double> kernel = CStatistics::MakeKernelList(2, 1.5, true);  // 7 entries
    struct Case
    {
        int centre, count, zeroFront, zeroBack;
    };
    const Case cases[] = {{0, 10, 3, 0}, {1, 10, 2, 0}, {9, 10, 0, 3}, {3, 10, 0, 0}, {1, 3, 2, 2}};
    for (const Case& c : cases) {
        bool trimmed = false;
        const QList<double> t = CStatistics::TrimKernel(kernel, c.centre, c.count, trimmed);
        ASSERT_EQ(t.size(), kernel.size());
        EXPECT_EQ(trimmed, c.zeroFront + c.zeroBack > 0);
        EXPECT_NEAR(std::accumulate(t.begin(), t.end(), 0.0), 1.0, 1e-12) << c.centre << "/" << c.count;
        for (int i = 0; i < c.zeroFront; ++i)
            EXPECT_EQ(t[i], 0.0);
        for (int i = 0; i < c.zeroBack; ++i)
            EXPECT_EQ(t[t.size() - 1 - i], 0.0);
        EXPECT_GT(t[c.zeroFront], 0.0);
    }
}

TEST(Statistics, SmoothingKeepsTheTotalInsideTheArray)
{
    struct Case
    {
        int spikeAt;
        double sd, numSDs;
        bool byInterval;
    };
    const Case cases[] = {{0, 1.5, 3, true}, {0, 2, 3, false}, {9, 1, 4, true}, {4, 3, 3, true}, {2, 20, 3, false}};
    for (const Case& c : cases) {
        QList<double> values(10, 0.0);
        values[c.spikeAt] = 7;
        const QList<double> smoothed = CStatistics::SmoothList(values, c.sd, c.numSDs, c.byInterval);
        ASSERT_EQ(smoothed.size(), 10);
        EXPECT_NEAR(std::accumulate(smoothed.begin(), smoothed.end(), 0.0), 7.0, 1e-12) << c.spikeAt;
        EXPECT_LT(smoothed[c.spikeAt], 7.0);
        EXPECT_GT(smoothed[c.spikeAt == 0 ? 1 : c.spikeAt - 1], 0.0);
    }
    // A constant array stays constant beyond the reach of the edge bins' kernels (two
    // half-widths of 6), and an sd of 0 changes nothing.
    const QList<double> flat(40, 2.0);
    const QList<double> smoothed = CStatistics::SmoothList(flat, 2, 3, true);
    for (int i = 12; i < 28; ++i)
        EXPECT_NEAR(smoothed[i], 2.0, 1e-12) << i;
    EXPECT_GT(smoothed[6], 2.0);  // the weight of trimmed edge bins stays in the array
    const QList<double> ramp = {1, 5, 2, 8};
    EXPECT_EQ(CStatistics::SmoothList(ramp, 0, 3, true), ramp);

    // The array form gives the same as the list form.
    std::vector<double> out(4);
    CStatistics::SmoothArray(ramp.constData(), out.data(), 4, 1.2, 2.5, false);
    const QList<double> viaList = CStatistics::SmoothList(ramp, 1.2, 2.5, false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], viaList[i]);
}
