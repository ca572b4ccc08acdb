// Smoothing spline of CSplinesAndPolys: data range, knot placement, the least-squares fit itself,
// its failures, the smoothed arrays, the balance measure and the automatic knot spacing.
#include "mathematics/CSplinesAndPolys.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

const double kLogHalf = std::log(0.5);

// The spline as its coefficients describe it: c0 + c1 (x - k0), plus for every complete interval
// below x's interval c_(j+2) 2 L_j (x - midpoint_j), plus c_(J+2) (x - k_J)^2.
double SplineFromCoefficients(const std::vector<int>& k, const std::vector<double>& c, double x)
{
    double s = c[0] + c[1] * (x - k[0]);
    const int m = static_cast<int>(k.size());
    for (int j = 0; j + 1 < m; ++j) {
        const double lo = k[j];
        const double hi = k[j + 1];
        const bool last = j + 2 == m;
        if (x >= hi && !(last && x == hi)) {
            s += c[j + 2] * 2 * (hi - lo) * (x - 0.5 * (lo + hi));
        } else if (x >= lo) {
            s += c[j + 2] * (x - lo) * (x - lo);
            break;
        }
    }
    return s;
}

// Basis function a of that representation at x (the derivative of s with respect to c_a).
double Basis(const std::vector<int>& k, int a, double x)
{
    if (a == 0)
        return 1;
    if (a == 1)
        return x - k[0];
    const double lo = k[a - 2];
    const double hi = k[a - 1];
    if (x < lo)
        return 0;
    if (x < hi)
        return (x - lo) * (x - lo);
    return 2 * (hi - lo) * (x - 0.5 * (lo + hi));
}

std::vector<double> NoisyBumps(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<double> y(n);
    for (int i = 0; i < n; ++i) {
        const double mean = 40 + 300 * std::exp(-0.5 * std::pow((i - 0.3 * n) / (0.05 * n), 2))
                            + 120 * std::exp(-0.5 * std::pow((i - 0.7 * n) / (0.08 * n), 2));
        y[i] = std::poisson_distribution<int>(mean)(rng);
    }
    return y;
}

}  // namespace

TEST(SplineFitTest, DataRangeFollowsTheNonZeroChannels)
{
    struct Case
    {
        const char* name;
        int count;
        std::vector<std::pair<int, double>> counts;  // channel, count
        bool fits;
        int first;
        int last;
    };
    const std::vector<Case> cases = {
        {"two channels", 60, {{12, 30}, {41, 20}}, true, 12, 41},
        {"single channel inside", 30, {{10, 100}}, true, 8, 12},
        {"single channel near the start", 30, {{1, 100}}, true, 0, 3},
        {"single channel at the end: no room for a second knot", 30, {{29, 100}}, false, 27, 29},
        {"negative counts count as data", 30, {{5, -3}, {12, 40}, {20, 40}}, true, 5, 20},
        {"all zero", 30, {}, false, 0, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> y(c.count, 0.0);
        for (auto [channel, value] : c.counts)
            y[channel] = value;
        CSplinesAndPolys s;
        s.SetY(y.data(), c.count);
        EXPECT_EQ(s.FitSpline(3), c.fits);
        EXPECT_EQ(s.DataFirst(), c.first);
        EXPECT_EQ(s.DataLast(), c.last);
    }
}

TEST(SplineFitTest, UniformKnotTable)
{
    struct Case
    {
        const char* name;
        int count;
        int first;
        int last;
        int spacing;
        bool extend;
        std::vector<int> knots;
        int dataLast;
    };
    const std::vector<Case> cases = {
        {"10 to 40 by 10", 50, 10, 40, 10, false, {10, 20, 30, 40}, 40},
        {"the next knot lies beyond the data", 50, 10, 38, 10, false, {10, 20, 30, 40}, 38},
        {"no room for the next knot: the last channel", 40, 10, 38, 10, false, {10, 20, 30, 39}, 39},
        {"too close to the end for another knot", 33, 10, 32, 10, false, {10, 20, 30}, 32},
        {"extended last knot", 50, 10, 40, 10, true, {10, 20, 30, 41}, 40},
        {"spacing below 3 becomes 3", 30, 0, 9, 1, false, {0, 3, 6, 9}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> y(c.count, 0.0);
        for (int i = c.first; i <= c.last; ++i)
            y[i] = 20 + i % 3;
        CSplinesAndPolys s;
        s.m_bExtendLastKnot = c.extend;
        s.SetY(y.data(), c.count);
        ASSERT_TRUE(s.FitSpline(c.spacing));
        EXPECT_EQ(s.Knots(), c.knots);
        EXPECT_EQ(s.DataLast(), c.dataLast);
        EXPECT_EQ(s.Coefficients().size(), c.knots.size() + 1);
        EXPECT_EQ(s.SpacingUsed(), std::max(c.spacing, 3));
    }
}

TEST(SplineFitTest, KnotsByAreaCrowdWhereTheSignalIs)
{
    // Counts of 1 in channels 0..9 and 9 in channels 10..19, untransformed: the accumulated
    // signal grows nine times faster in the upper half, so the knots crowd there.
    std::vector<double> y(20, 1.0);
    for (int i = 10; i < 20; ++i)
        y[i] = 9;
    CSplinesAndPolys s;
    s.m_nTransform = 0;
    s.m_bKnotsByArea = true;
    s.SetY(y.data(), 20);
    ASSERT_TRUE(s.FitSpline(3));
    EXPECT_EQ(s.Knots(), (std::vector<int>{0, 10, 13, 17}));
}

TEST(SplineFitTest, KnotsByAreaNeedPositiveSignal)
{
    // Transformed zero counts are negative; a data range whose accumulated signal is not positive
    // cannot be divided by area.
    std::vector<double> y(20, 0.0);
    y[2] = 1;
    y[17] = 1;
    CSplinesAndPolys s;
    s.m_bKnotsByArea = true;
    s.m_bRequireCounts = false;
    s.SetY(y.data(), 20);
    EXPECT_FALSE(s.FitSpline(3));
}

TEST(SplineFitTest, ReproducesASplineOfItsOwnSpace)
{
    // Counts that already are a quadratic regression spline on the fitted knots come back
    // exactly, coefficients included.
    const std::vector<int> knots = {0, 5, 10, 15, 20, 25, 30, 35, 40};
    const std::vector<double> c = {50, 4, -0.3, 0.5, -0.8, 0.2, 0.6, -0.4, 0.1, -0.2};
    std::vector<double> y(41);
    for (int x = 0; x <= 40; ++x)
        y[x] = SplineFromCoefficients(knots, c, x);
    for (double v : y)
        ASSERT_GT(v, 0);

    for (bool uniform : {true, false}) {
        SCOPED_TRACE(uniform ? "uniform weights" : "variance weights");
        CSplinesAndPolys s;
        s.m_nTransform = 0;
        s.m_bUniformFitWeights = uniform;
        s.SetY(y.data(), 41);
        ASSERT_TRUE(s.FitSpline(5));
        ASSERT_EQ(s.Knots(), knots);
        ASSERT_EQ(s.Coefficients().size(), c.size());
        for (std::size_t i = 0; i < c.size(); ++i)
            EXPECT_NEAR(s.Coefficients()[i], c[i], 1e-8) << "coefficient " << i;
        for (int x = 0; x <= 40; ++x) {
            EXPECT_NEAR(s.Smoothed()[x], y[x], 1e-8);
            EXPECT_NEAR(s.Fitted()[x], y[x], 1e-8);
        }
    }
}

TEST(SplineFitTest, SolvesTheWeightedNormalEquations)
{
    // The residuals of a least-squares fit are orthogonal, under the fit weights, to every basis
    // function of the coefficient representation over the fitted channels k_0 <= x < k_(m-1).
    const std::vector<double> y = NoisyBumps(256, 7);
    for (bool uniform : {true, false}) {
        SCOPED_TRACE(uniform ? "uniform weights" : "variance weights");
        CSplinesAndPolys s;
        s.m_bUniformFitWeights = uniform;
        s.SetY(y.data(), 256);
        ASSERT_TRUE(s.FitSpline(6));
        const std::vector<int>& k = s.Knots();
        const std::vector<double>& c = s.Coefficients();
        for (int a = 0; a < static_cast<int>(c.size()); ++a) {
            double dot = 0;
            double scale = 0;
            for (int x = k.front(); x < k.back(); ++x) {
                const double phi = Basis(k, a, x);
                const double r = s.Z()[x] - SplineFromCoefficients(k, c, x);
                dot += s.FitWeights()[x] * r * phi;
                scale += s.FitWeights()[x] * std::fabs(s.Z()[x] * phi);
            }
            EXPECT_LT(std::fabs(dot), 1e-9 * scale) << "basis " << a;
        }
        for (int x = k.front(); x <= k.back(); ++x) {
            bool valid = false;
            EXPECT_NEAR(s.EvaluateSpline(x, &valid), SplineFromCoefficients(k, c, x), 1e-9);
            EXPECT_TRUE(valid);
        }
    }
}

TEST(SplineFitTest, SmoothedArraysOutsideTheKnots)
{
    std::vector<double> y(40, 0.0);
    for (int i = 10; i <= 30; ++i)
        y[i] = 50;
    CSplinesAndPolys s;
    s.SetY(y.data(), 40);
    ASSERT_TRUE(s.FitSpline(5));
    EXPECT_NEAR(s.LogMinPeakHeight(), std::log(2.5), 1e-12);
    EXPECT_NEAR(s.Z()[0], kLogHalf, 1e-12);
    EXPECT_NEAR(s.Z()[0], -0.693147, 1e-6);
    EXPECT_NEAR(s.Z()[20], std::log(50.5), 1e-12);
    ASSERT_EQ(s.Knots().front(), 10);
    ASSERT_EQ(s.Knots().back(), 30);
    for (int x : {0, 9, 31, 39}) {
        EXPECT_DOUBLE_EQ(s.Smoothed()[x], kLogHalf) << x;
        EXPECT_DOUBLE_EQ(s.Fitted()[x], 0) << x;
    }
    EXPECT_NEAR(s.Fitted()[20], 50.5, 1e-6);
    EXPECT_TRUE(s.IsSplineValid());

    bool valid = true;
    EXPECT_EQ(s.EvaluateSpline(9.5, &valid), 0);
    EXPECT_FALSE(valid);
    EXPECT_EQ(s.EvaluateSpline(30.5, &valid), 0);
    EXPECT_FALSE(valid);
    EXPECT_NEAR(s.EvaluateSpline(30, &valid), std::log(50.5), 1e-9);
    EXPECT_TRUE(valid);
}

TEST(SplineFitTest, FailuresKeepThePreviousSpline)
{
    std::vector<double> good(40, 0.0);
    for (int i = 5; i < 35; ++i)
        good[i] = 30 + i;
    struct Case
    {
        const char* name;
        std::vector<double> y;
        bool requireCounts;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"no channels", {}, true, false},
        {"all zero", std::vector<double>(40, 0.0), true, false},
        {"four counts", {0, 0, 1, 1, 0, 1, 1, 0, 0, 0}, true, false},
        {"four counts allowed", {0, 0, 1, 1, 0, 1, 1, 0, 0, 0}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSplinesAndPolys s;
        s.SetY(good.data(), 40);
        ASSERT_TRUE(s.FitSpline(5));
        const std::vector<int> knots = s.Knots();
        const std::vector<double> coefficients = s.Coefficients();
        s.m_bRequireCounts = c.requireCounts;
        s.SetY(c.y.data(), static_cast<int>(c.y.size()));
        EXPECT_FALSE(s.IsSplineValid());
        EXPECT_EQ(s.FitSpline(3), c.fits);
        EXPECT_EQ(s.IsSplineValid(), c.fits);
        if (!c.fits) {
            EXPECT_EQ(s.Knots(), knots);
            EXPECT_EQ(s.Coefficients(), coefficients);
        }
    }
}

TEST(SplineFitTest, CountsThatAreNotNumbersReadAsEmptyChannels)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> y = {0, 5, 5, std::nan(""), 5, inf, 5, 5, -inf, 0};
    CSplinesAndPolys s;
    s.SetY(y.data(), 10);
    EXPECT_EQ(s.Y()[3], 0);
    EXPECT_EQ(s.Y()[5], 0);
    EXPECT_EQ(s.Y()[8], 0);
    ASSERT_TRUE(s.FitSpline(3));
    EXPECT_EQ(s.DataLast(), 7);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(std::isfinite(s.Fitted()[i])) << i;
}

TEST(SplineFitTest, PreparationFollowsTheWeightMode)
{
    const std::vector<double> y = {4, 0, 10, 30, 2, 8};
    struct Case
    {
        int mode;
        bool uniform;
        std::vector<double> variance;
    };
    // Mode 1: the mean of the two neighbours (the end channels their own count), at least 1.
    const std::vector<double> estimate = {4, 7, 15, 6, 19, 8};
    std::vector<double> inverse;
    for (double e : estimate)
        inverse.push_back(1 / e);
    const std::vector<Case> cases = {
        {0, true, std::vector<double>(6, 1.0)},
        {1, true, estimate},
        {1, false, estimate},
        {2, false, inverse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CSplinesAndPolys s;
        s.m_nWeightMode = c.mode;
        s.m_bUniformFitWeights = c.uniform;
        s.m_bRequireCounts = false;
        s.SetY(y.data(), 6);
        ASSERT_TRUE(s.FitSpline(3));
        for (int i = 0; i < 6; ++i) {
            EXPECT_DOUBLE_EQ(s.Variance()[i], c.variance[i]) << i;
            EXPECT_DOUBLE_EQ(s.FitWeights()[i], c.uniform ? 1.0 : c.variance[i]) << i;
        }
    }
}

TEST(SplineFitTest, RoundLowEndKeepsTheTotal)
{
    struct Case
    {
        const char* name;
        int count;
        double sd;
    };
    // The kernel of channel k reaches k + 2 SD: beyond the end of the shorter histograms.
    const std::vector<Case> cases = {{"long histogram", 64, 8.0}, {"short histogram", 12, 8.0}, {"narrow kernel", 30, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> y(c.count, 0.0);
        y[1] = 300;
        y[2] = 200;
        y[4] = 100;
        for (int i = 5; i < c.count; ++i)
            y[i] = 10;
        const double total = std::accumulate(y.begin(), y.end(), 0.0);
        CSplinesAndPolys s;
        s.m_bRoundLowEnd = true;
        s.m_dLowEndKernelSD = c.sd;
        s.SetY(y.data(), c.count);
        const std::vector<double> spread(s.Y(), s.Y() + c.count);
        EXPECT_NEAR(std::accumulate(spread.begin(), spread.end(), 0.0), total, 1e-9);
        // Channel 0 receives a share, and the channels at and above 5 only gain.
        EXPECT_GT(spread[0], 0);
        EXPECT_LT(spread[1], 300);
        for (int i = 5; i < c.count; ++i)
            EXPECT_GE(spread[i], 10 - 1e-12);
    }

    // The table form spreads the channels below 3 only.
    std::vector<double> rows[2] = {std::vector<double>(20, 1.0), std::vector<double>(20, 2.0)};
    rows[0][3] = 50;
    const double* table[2] = {rows[0].data(), rows[1].data()};
    CSplinesAndPolys s;
    s.m_bRoundLowEnd = true;
    s.SetY(table, true, 0, 20, 2);
    EXPECT_NEAR(std::accumulate(s.Y(), s.Y() + 20, 0.0), 20 * 3.0 + 49, 1e-9);
    EXPECT_GE(s.Y()[3], 52 - 1e-12);
}

TEST(SplineFitTest, TableCountsSumAdjacentEntries)
{
    // table[r][col]: 3 rows of 4 columns.
    const double data[3][4] = {{1, 2, 3, 4}, {10, 20, 30, 40}, {100, 200, 300, 400}};
    const double* table[3] = {data[0], data[1], data[2]};
    struct Case
    {
        bool byRow;
        int index;
        int n;
        int c;
        std::vector<double> y;
    };
    const std::vector<Case> cases = {
        {true, 1, 4, 2, {110, 220, 330, 440}},  // rows 1 and 2 added, channel = column
        {true, 0, 4, 0, {1, 2, 3, 4}},          // c below 2 takes one entry
        {false, 2, 3, 2, {7, 70, 700}},         // columns 2 and 3 added, channel = row
    };
    for (const Case& c : cases) {
        CSplinesAndPolys s;
        s.SetY(table, c.byRow, c.index, c.n, c.c);
        ASSERT_EQ(s.Count(), c.n);
        EXPECT_EQ(std::vector<double>(s.Y(), s.Y() + c.n), c.y);
    }
}

TEST(SplineFitTest, AllocationKeepsTheArraysForTheSameCount)
{
    CSplinesAndPolys s;
    s.AllocateArrays(50);
    s.ClampWindow(10, 20);
    const double* y = s.Y();
    s.AllocateArrays(50);
    EXPECT_EQ(s.Y(), y);
    EXPECT_EQ(s.WindowFirst(), 10);
    EXPECT_TRUE(s.IsDirty());
    s.AllocateArrays(60);
    EXPECT_EQ(s.Count(), 60);
    EXPECT_EQ(s.WindowFirst(), 0);
    EXPECT_EQ(s.WindowLast(), 59);
    EXPECT_EQ(s.DataLast(), 59);
}

TEST(SplineFitTest, BalanceMeasure)
{
    // Weight mode 0 makes v = 1, so a channel counts as badly fitted when its residual is at
    // least sqrt(0.8).  A smooth histogram fitted closely is well fitted everywhere: measure 1.
    std::vector<double> y(80);
    for (int i = 0; i < 80; ++i)
        y[i] = 200 + i;
    CSplinesAndPolys s;
    s.m_nTransform = 0;
    s.m_nWeightMode = 0;
    s.m_bComputeBalance = true;
    s.SetY(y.data(), 80);
    ASSERT_TRUE(s.FitSpline(5));
    EXPECT_NEAR(s.BalanceMeasure(), 1.0, 1e-12);

    // Channels 0..49 alternate between 100 and 104, which no spline follows (residuals about 2:
    // badly fitted); channels 50..79 hold their mean, 102, fitted closely.  From channel 20 on
    // (the first quarter is not looked at) both kinds hold 3060 counts: measure 0.
    for (int i = 0; i < 80; ++i)
        y[i] = i < 50 ? 100 + ((i % 2) ? 4 : 0) : 102;
    s.SetY(y.data(), 80);
    ASSERT_TRUE(s.FitSpline(5));
    EXPECT_NEAR(s.BalanceMeasure(), 0.0, 1e-12);

    // Nothing above 10 counts past the first quarter: measure 0.
    for (int i = 0; i < 80; ++i)
        y[i] = i < 20 ? 500 : 5;
    s.SetY(y.data(), 80);
    ASSERT_TRUE(s.FitSpline(5));
    EXPECT_EQ(s.BalanceMeasure(), 0);
}

TEST(SplineFitTest, ChooseKnotSpacingTakesTheBestBalance)
{
    const std::vector<double> y = NoisyBumps(256, 11);
    CSplinesAndPolys s;
    s.SetY(y.data(), 256);
    // The measure of every candidate spacing, each with its own fit; the first of the smallest
    // wins.
    int expected = -1;
    double best = 0;
    s.m_bComputeBalance = true;
    for (int spacing = 3; spacing <= 10; ++spacing) {
        ASSERT_TRUE(s.FitSpline(spacing));
        if (expected < 0 || s.BalanceMeasure() < best) {
            expected = spacing;
            best = s.BalanceMeasure();
        }
    }
    s.m_bComputeBalance = false;
    EXPECT_EQ(s.ChooseKnotSpacing(42), expected);
    EXPECT_FALSE(s.m_bComputeBalance);

    // Only weight mode 1 chooses; a histogram that cannot be fitted keeps the argument.
    s.m_nWeightMode = 0;
    EXPECT_EQ(s.ChooseKnotSpacing(42), 42);
    s.m_nWeightMode = 1;
    const std::vector<double> zeros(64, 0.0);
    s.SetY(zeros.data(), 64);
    EXPECT_EQ(s.ChooseKnotSpacing(42), 42);
}

namespace {
QStringList* g_splineDebugLines = nullptr;
void CaptureSplineDebugOutput(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (g_splineDebugLines != nullptr && context.category != nullptr && QByteArray(context.category) == "zorvane.debugoutput")
        g_splineDebugLines->append(text);
}
}  // namespace

TEST(SplineFitTest, DebugOutputWritesEveryStage)
{
    std::vector<double> row(12, 0.0);
    for (int i = 2; i < 12; ++i)
        row[i] = 10 + i;
    const double* table[1] = {row.data()};
    QStringList lines;
    g_splineDebugLines = &lines;
    QLoggingCategory::setFilterRules("zorvane.debugoutput.debug=true");
    const QtMessageHandler previous = qInstallMessageHandler(CaptureSplineDebugOutput);
    {
        CSplinesAndPolys s;
        s.m_bDebugOutput = true;
        s.m_bRoundLowEnd = true;
        s.SetY(table, true, 0, 12, 1);
        EXPECT_TRUE(s.FitSpline(3));
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    g_splineDebugLines = nullptr;

    const QString all = lines.join(QString());
    const qsizetype before = all.indexOf("\nSetY Before RoundLowEnd");
    const qsizetype after = all.indexOf("\nSetY After RoundLowEnd");
    const qsizetype smoothed = all.indexOf("\nSmoothed Data");
    const qsizetype coefficients = all.indexOf("\nFinal C Coefficients");
    ASSERT_GE(before, 0);
    EXPECT_LT(before, after);
    EXPECT_LT(after, smoothed);
    EXPECT_LT(smoothed, coefficients);
    // Two lists of 12 counts, 12 channels of smoothed data, and one line per coefficient.
    EXPECT_EQ(lines.size(), 4 + 12 + 12 + 12 + 5);
    EXPECT_TRUE(lines.contains("\n2\t12.00000000"));
}
