// The statistics routines against the independent implementations of Boost.Math, each within the
// error its approximation allows.

#include "mathematics/CStatistics.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/lambert_w.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kFormulaError = 1.5e-7;  // the stated bound of Abramowitz and Stegun 7.1.26
const double kSqrt2 = std::sqrt(2.0);
const double kTwoOverSqrtPi = 2.0 / std::sqrt(std::acos(-1.0));

// The bound for the table form at x: the formula's error plus the rise of erf over one table
// step of 0.001 below |x| (the table holds the value at the start of each step).
double TableErfBound(double x)
{
    const double z = std::fabs(x);
    if (z >= 6.0)
        return kFormulaError;
    const double low = std::max(0.0, z - 0.001);
    return kFormulaError + 0.001 * kTwoOverSqrtPi * std::exp(-low * low) + 1e-15;
}

// Lambert W in 50 decimal digits: exact enough at the branch point, where double arithmetic
// cannot form e x + 1 accurately, and for arguments beyond the range of a double.
using Wide = boost::multiprecision::cpp_bin_float_50;

double WideW0(const Wide& z) { return static_cast<double>(boost::math::lambert_w0(z)); }
double WideWm1(double x) { return static_cast<double>(boost::math::lambert_wm1(Wide(x))); }

double RelativeError(double value, double reference)
{
    if (value == reference)
        return 0;
    return std::fabs(value - reference) / std::fabs(reference);
}

// n values from first to last, evenly spaced in the logarithm (both of the same sign).
std::vector<double> LogSpaced(double first, double last, int n)
{
    std::vector<double> values;
    const double sign = first < 0 ? -1.0 : 1.0;
    const double a = std::log(std::fabs(first));
    const double b = std::log(std::fabs(last));
    for (int i = 0; i < n; ++i)
        values.push_back(sign * std::exp(a + (b - a) * i / (n - 1)));
    return values;
}

}  // namespace

TEST(StatisticsReference, ErfFormulaAndTableAgainstBoost)
{
    double worstFormula = 0;
    for (double x = -7.0; x <= 7.0; x += 0.000731) {
        const double reference = boost::math::erf(x);
        worstFormula = std::max(worstFormula, std::fabs(CStatistics::ErfApprox(x) - reference));
        ASSERT_LE(std::fabs(CStatistics::Erf(x) - reference), TableErfBound(x)) << "x = " << x;
    }
    EXPECT_LE(worstFormula, kFormulaError);
    // The table's steps are what the bound allows for, not more: right after a step the table
    // value is the formula's.
    EXPECT_LE(std::fabs(CStatistics::Erf(1.0000001) - boost::math::erf(1.0)), kFormulaError);
}

TEST(StatisticsReference, NormalProbabilitiesAgainstBoost)
{
    struct Case
    {
        double mean, sd;
    };
    for (const Case c : {Case{0, 1}, Case{10, 2}, Case{-3, 0.25}, Case{1000, 150}}) {
        const boost::math::normal normal(c.mean, c.sd);
        for (double k = -8.0; k <= 8.0; k += 0.0137) {
            const double x = c.mean + k * c.sd;
            const double z = (x - c.mean) / (c.sd * kSqrt2);
            EXPECT_LE(std::fabs(CStatistics::NormalUpperTail(x, c.mean, c.sd)
                                - boost::math::cdf(boost::math::complement(normal, x))),
                      TableErfBound(z) / 2)
                << "upper tail at " << x << ", mean " << c.mean << ", sd " << c.sd;
            for (double width : {0.1, 1.0, 3.7}) {
                const double a = x;
                const double b = x + width * c.sd;
                const double reference = boost::math::cdf(normal, b) - boost::math::cdf(normal, a);
                const double za = (a - c.mean) / (c.sd * kSqrt2);
                const double zb = (b - c.mean) / (c.sd * kSqrt2);
                EXPECT_LE(std::fabs(CStatistics::NormalIntervalProbability(a, b, c.mean, c.sd) - reference),
                          (TableErfBound(za) + TableErfBound(zb)) / 2)
                    << a << ".." << b << ", mean " << c.mean << ", sd " << c.sd;
            }
        }
    }
}

TEST(StatisticsReference, StudentTAgainstBoost)
{
    // Below 200 degrees of freedom the series is exact apart from the ten-decimal pi it uses;
    // from 200 a normalising transformation through the error-function formula is within 5e-7.
    struct Case
    {
        int df;
        double tolerance;
    };
    const Case cases[] = {{1, 1e-11},   {2, 1e-11},    {3, 1e-11},    {4, 1e-11},      {9, 1e-11},
                          {30, 1e-11},  {199, 1e-11},  {200, 5e-7},   {1000, 5e-7},    {999999, 5e-7},
                          {1000000, 5e-7}, {50000000, 5e-7}};
    for (const Case& c : cases) {
        const boost::math::students_t student(c.df);
        double worst = 0;
        for (double t = -40.0; t <= 40.0; t += 0.0173)
            worst = std::max(worst, std::fabs(CStatistics::StudentTCdf(t, c.df) - boost::math::cdf(student, t)));
        EXPECT_LE(worst, c.tolerance) << "df " << c.df;
    }
}

TEST(StatisticsReference, ChiSquareThresholdsAgainstBoost)
{
    // The threshold lies on a grid of 0.01; the normalising approximation of the tail is within
    // about 2 % for one degree of freedom, 0.55 % for two and 0.3 % from three on.
    struct Case
    {
        int k;
        double relativeTolerance;
    };
    const Case cases[] = {{1, 0.021}, {2, 0.006}, {3, 0.003}, {4, 0.003}, {5, 0.003},
                          {10, 0.003}, {30, 0.003}, {100, 0.003}, {300, 0.003}};
    for (const Case& c : cases) {
        const boost::math::chi_squared chi(c.k);
        for (double p : {0.1, 0.05, 0.01, 0.001, 1e-4}) {
            const double reference = boost::math::quantile(boost::math::complement(chi, p));
            const double threshold = CStatistics::FindTailThreshold(p, c.k);
            EXPECT_LE(std::fabs(threshold - reference), 0.01 + c.relativeTolerance * reference)
                << "k " << c.k << ", p " << p << ": " << threshold << " against " << reference;
        }
    }
}

TEST(StatisticsReference, LambertWIsAccurateToFloatingPoint)
{
    // Accurate to a few units in the last place of the exact W of the double argument, so that
    // the transforms built on W invert to floating-point accuracy.
    constexpr double kTolerance = 1e-14;
    const double branchPoint = -boost::math::constants::exp_minus_one<double>();
    const double nearBranch = std::nextafter(branchPoint, 0.0);

    // Principal branch: from one step inside the branch point, through tiny values of either
    // sign, to 1e300; densely near the branch point, where both branches meet at -1.
    std::vector<double> xs = LogSpaced(nearBranch, -1e-300, 400);
    for (double d : LogSpaced(1e-16, 1e-1, 200))
        xs.push_back(branchPoint + d);
    for (double x : LogSpaced(1e-300, 1e300, 400))
        xs.push_back(x);
    for (double x : xs)
        ASSERT_LE(RelativeError(CStatistics::LambertW0(x), WideW0(Wide(x))), kTolerance) << "W0 at " << x;
    EXPECT_EQ(CStatistics::LambertW0(0.0), 0.0);
    EXPECT_EQ(CStatistics::LambertW0(branchPoint), -1.0);
    EXPECT_DOUBLE_EQ(CStatistics::LambertW0(std::exp(1.0)), 1.0);
    EXPECT_TRUE(std::isnan(CStatistics::LambertW0(-0.5))) << "below -1/e W0 is not real";
    EXPECT_TRUE(std::isnan(CStatistics::LambertW0(std::numeric_limits<double>::quiet_NaN())));

    // Lower branch, including subnormal arguments.
    std::vector<double> negatives = LogSpaced(nearBranch, -1e-300, 400);
    for (double d : LogSpaced(1e-16, 1e-1, 200))
        negatives.push_back(branchPoint + d);
    for (double x : {-1e-310, -4.9406564584124654e-324, -2.2250738585072009e-308})
        negatives.push_back(x);
    for (double x : negatives)
        ASSERT_LE(RelativeError(CStatistics::LambertWm1(x), WideWm1(x)), kTolerance) << "W-1 at " << x;
    EXPECT_EQ(CStatistics::LambertWm1(branchPoint), -1.0);
    EXPECT_EQ(CStatistics::LambertWm1(0.0), -std::numeric_limits<double>::infinity());
    for (double x : {0.1, -0.5, -1.0, std::nextafter(branchPoint, -1.0)})
        EXPECT_EQ(CStatistics::LambertWm1(x), 0.0) << "outside the lower branch's domain: " << x;

    // W0 of e^L from L itself, also where e^L overflows a double.
    const std::vector<double> logs = {-700, -50, -1, 0, 0.5, 1, 2, 20, 50, 200, 708.9, 709.1,
                                      750,  5000, 1e5, 1e8};
    for (double L : logs)
        ASSERT_LE(RelativeError(CStatistics::LambertWAsymptotic(L), WideW0(exp(Wide(L)))), kTolerance)
            << "L = " << L;
    // Beyond the wide type's range, by the defining equation w + ln w = L.
    for (double L : {1e15, 1e300}) {
        const double w = CStatistics::LambertWAsymptotic(L);
        EXPECT_LE(RelativeError(w + std::log(w), L), kTolerance) << "L = " << L;
    }
    EXPECT_TRUE(std::isnan(CStatistics::LambertWAsymptotic(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(CStatistics::LambertWAsymptotic(std::numeric_limits<double>::infinity()),
              std::numeric_limits<double>::infinity());
}
