// The model graph's arithmetic against independent computations: ideal chi masses, the
// difference grid, its smoothing and normalisation, event binning and the chi distribution text.

#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "StateModel/Graphs/ZV_ModelGraphGrid.h"
#include "mathematics/CStatistics.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using namespace zv::modelgraph;

// The exact mass of the root of a chi-square variable with k degrees of freedom in the bin of
// width w at x by the midpoint rule in the chi-square variable, with the true gamma function.
double ExactMass(int k, double x, double w)
{
    const double y = x * x / 2;
    const double d = k / 2.0 - 1;
    const double density = std::pow(y, d) * std::exp(-y) / (2 * std::tgamma(d + 1));
    return 2 * x * w * density;
}

ChiAxis LinearAxis(int k, double h, int nCrit, int nMatch)
{
    ChiAxis axis;
    axis.k = k;
    axis.h = h;
    axis.w = 1.01 / h;  // bins of a 0 .. 101 axis over 100 bins
    for (int j = 0; j < kBins; ++j)
        axis.x[size_t(j)] = (j + 0.5) * 1.01 / h;
    axis.nCrit = nCrit;
    axis.nMatch = nMatch;
    return axis;
}

// Rows of `width` floats: identifier, state, chi, then padding.
EventBlock BlockOf(const std::vector<float>& rows, int width)
{
    EventBlock block;
    block.row0 = reinterpret_cast<const unsigned char*>(rows.data());
    block.stride = static_cast<long long>(size_t(width) * sizeof(float));
    block.rows = int(rows.size() / size_t(width));
    block.idColumn = 0;
    block.stateColumn = 1;
    block.chiColumn = 2;
    return block;
}

CMatrix<double> Grid()
{
    return CMatrix<double>(kBins, kBins);
}

double SumOfCells(const CMatrix<double>& grid)
{
    double total = 0;
    for (int j = 0; j < kBins; ++j)
        for (int i = 0; i < kBins; ++i)
            total += grid[j][i];
    return total;
}

TEST(ModelGraphGrid, IdealMassesFollowTheRootChiSquareDensity)
{
    // Stirling's series for d > 0 matches the gamma function closely; for k = 1 and 2 the factor
    // is 1, which normalisation removes.
    for (const int k : {1, 2, 3, 5, 8}) {
        const ChiAxis axis = LinearAxis(k, 10.0, 100, 60);
        const std::array<double, kBins> ideal = IdealMasses(axis);
        double exactSum = 0;
        for (int j = 0; j < axis.nMatch; ++j)
            exactSum += ExactMass(k, axis.x[size_t(j)], axis.w);
        for (const int j : {0, 5, 17, 40, 59, 80}) {
            const double exact = ExactMass(k, axis.x[size_t(j)], axis.w) / exactSum;
            EXPECT_NEAR(ideal[size_t(j)], exact, 1e-9 + 1e-6 * exact) << "k " << k << " bin " << j;
        }
        // Unnormalised, the masses carry Stirling's series for the gamma function: close to it
        // once d = k / 2 - 1 is not small.
        if (k > 2) {
            EXPECT_NEAR(IdealBinMass(k, 1.3, 0.1) / ExactMass(k, 1.3, 0.1), 1.0, k == 3 ? 1e-2 : 1e-4) << k;
        }
    }
    EXPECT_EQ(IdealBinMass(3, 0.0, 0.1), 0.0);
}

TEST(ModelGraphGrid, DifferenceGridAgainstADirectComputation)
{
    const ChiAxis axis = LinearAxis(3, 8.0, 70, 40);
    const std::array<double, kBins> ideal = IdealMasses(axis);
    CMatrix<double> observed = Grid();
    // Column 10 follows the ideal distribution exactly below nCrit; column 20 is arbitrary.
    const double obs = 5000;
    for (int j = 0; j < axis.nCrit; ++j)
        observed[j][10] = obs * ideal[size_t(j)];
    for (int j = 0; j < kBins; ++j)
        observed[j][20] = double((j * 37) % 11);
    observed[90][30] = 7;  // above nCrit: never reaches the grid
    CMatrix<double> difference = Grid();
    difference[5][5] = 3;  // stale contents are cleared
    BuildDifferenceGrid(observed, axis, difference);

    double sumBelowMatch = 0;
    for (int j = 0; j < axis.nMatch; ++j)
        sumBelowMatch += observed[j][10];
    ASSERT_NEAR(sumBelowMatch, obs * 1.0, 1e-6);  // the ideal masses sum to 1 below nMatch
    for (int j = 0; j < kBins; ++j)
        EXPECT_NEAR(difference[j][10], 0.0, 1e-9) << j;

    double obs20 = 0;
    for (int j = 0; j < axis.nMatch; ++j)
        obs20 += observed[j][20];
    for (int j = 0; j < kBins; ++j) {
        double expected = 0;
        if (j < axis.nCrit) {
            const double o = observed[j][20];
            const double e = obs20 * ideal[size_t(j)];
            expected = o + e > 0 ? (o - e) * (o - e) / (o + e) : (o - e) * (o - e);
        }
        EXPECT_NEAR(difference[j][20], expected, 1e-9) << j;
    }
    EXPECT_EQ(difference[90][30], 0.0);
    EXPECT_EQ(difference[5][5], 0.0);
}

TEST(ModelGraphGrid, WithoutMatchBinsEveryCellBelowTheCriticalBinIsItsCount)
{
    const ChiAxis axis = LinearAxis(2, 8.0, 50, 0);
    CMatrix<double> observed = Grid();
    for (int j = 0; j < kBins; ++j)
        for (int i = 0; i < kBins; ++i)
            observed[j][i] = double((i + 3 * j) % 5);
    CMatrix<double> difference = Grid();
    BuildDifferenceGrid(observed, axis, difference);
    for (int j = 0; j < kBins; ++j)
        for (int i = 0; i < kBins; i += 7)
            EXPECT_EQ(difference[j][i], j < 50 ? observed[j][i] : 0.0) << j << " " << i;
}

TEST(ModelGraphGrid, SmoothingSpreadsByTheGaussianAndNormalisingSumsToOne)
{
    CMatrix<double> grid = Grid();
    grid[50][40] = 2.0;
    grid[0][0] = 1.0;  // at the edge the kernel is cut and renormalised: nothing is lost
    CMatrix<double> unsmoothed = grid;
    SmoothGrid(grid, 1.0);
    EXPECT_NEAR(SumOfCells(grid), 3.0, 1e-9);
    // Separable: the cell at (chi 50 + a, state 40 + b) holds 2 x g(a) x g(b), g the kernel centred
    // on bin 50 (on 40 along the states).
    CStatistics chiKernel;
    CStatistics stateKernel;
    ASSERT_TRUE(chiKernel.MakeGaussianKernel(100, 50, 1.0, 5.0));
    ASSERT_TRUE(stateKernel.MakeGaussianKernel(100, 40, 1.0, 5.0));
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, -2}, {3, 2}})
        EXPECT_NEAR(grid[50 + a][40 + b], 2.0 * chiKernel.GetKernelValue(50 + a) * stateKernel.GetKernelValue(40 + b),
                    1e-12)
            << a << " " << b;
    EXPECT_GT(grid[51][40], grid[52][40]);
    EXPECT_EQ(grid[50][46], 0.0);  // beyond 5 SDs

    // Sigma 0 leaves the grid; normalising divides by the total.
    SmoothGrid(unsmoothed, 0.0);
    EXPECT_EQ(unsmoothed[50][40], 2.0);
    EXPECT_NEAR(NormaliseGrid(unsmoothed), 3.0, 1e-12);
    EXPECT_NEAR(SumOfCells(unsmoothed), 1.0, 1e-12);
    EXPECT_NEAR(unsmoothed[50][40], 2.0 / 3.0, 1e-12);

    CMatrix<double> zero = Grid();
    SmoothGrid(zero, 1.0);
    EXPECT_EQ(NormaliseGrid(zero), 0.0);
    EXPECT_EQ(SumOfCells(zero), 0.0);
}

TEST(ModelGraphGrid, EventsOfTheCellTypeAreBinnedOthersAndOutsidersOnlyCounted)
{
    // Linear maps: states 0 .. 100 and chi values 0 .. 101 onto bins 0 .. 100.
    const auto linear = [](double maxLinear) {
        CTransformation t;
        t.type = CTransformation::Linear;
        t.maxLinear = t.maxQuant = t.maxTransform = maxLinear;
        t.transformedLow = 0;
        t.scaleFactor = 100.0 / maxLinear;
        t.lowScale = 0;
        t.PrepareKernels();
        return t;
    };
    const CTransformation xt = linear(100.0);
    const CTransformation yt = linear(101.0);
    const CTransformation* x = &xt;
    const CTransformation* y = &yt;
    ASSERT_NEAR(x->LinearToScale(10.2), 10.2, 1e-9);
    ASSERT_NEAR(y->LinearToScale(101.0), 100.0, 1e-9);
    // Rows of four floats: id, state, chi, padding.
    const std::vector<float> rows = {
        2, 10.2f, 20.5f, 0,  // bin (chi 20, state 10)
        2, 10.9f, 20.6f, 0,  // same bin
        1, 10.2f, 20.5f, 0,  // another cell type
        2, 100.5f, 5, 0,     // state beyond the grid: counted only
        2, 50, 150, 0,       // chi beyond the grid: counted only
        2.7f, 0, 0, 0,       // identifier truncated to 2: bin (0, 0)
        2, NAN, 3, 0,        // no state: counted only
    };
    EventBlock block = BlockOf(rows, 4);
    CMatrix<double> observed = Grid();
    EXPECT_EQ(BinEvents(block, 2, *x, *y, observed), 6);
    EXPECT_EQ(observed[int(20.5 * 100 / 101)][10], 2.0);
    EXPECT_EQ(observed[0][0], 1.0);
    EXPECT_EQ(SumOfCells(observed), 3.0);
    // Without an identifier column nothing is counted.
    block.idColumn = -1;
    EXPECT_EQ(BinEvents(block, 0, *x, *y, observed), 0);
}

// A transformation onto scale range 1 with the low end of the scale at lowScale.
CTransformation ScaleAxis(int type, double maxLinear, double scaleFactor, double lowScale)
{
    CTransformation t;
    t.type = type;
    t.maxLinear = t.maxQuant = t.maxTransform = maxLinear;
    t.decades = 4;
    t.transformedLow = 0;
    t.scaleFactor = scaleFactor;
    t.lowScale = lowScale;
    t.PrepareKernels();
    return t;
}

// A Linear transformation whose transform range and quantitation range may differ.
CTransformation QuantAxis(double range, double maxQuant, double scaleFactor, double lowScale)
{
    CTransformation t = ScaleAxis(CTransformation::Linear, range, scaleFactor, lowScale);
    t.maxQuant = maxQuant;
    t.PrepareKernels();
    return t;
}

// The binning one event at a time, as plainly as it can be said: the events whose identifier
// truncates to the cell type, at the bins of their positions truncated toward zero when both lie
// in 0 .. kBins - 1.
int PlainBinning(const std::vector<float>& rows, int width, int cellTypeId, const CTransformation& x,
                 const CTransformation& y, CMatrix<double>& observed)
{
    int met = 0;
    for (size_t r = 0; r + size_t(width) <= rows.size(); r += size_t(width)) {
        const double id = rows[r];
        if (!std::isfinite(id) || std::trunc(id) != double(cellTypeId))
            continue;
        ++met;
        const double s = std::trunc(x.LinearToScale(rows[r + 1]));
        const double c = std::trunc(y.LinearToScale(rows[r + 2]));
        if (s >= 0 && s <= kBins - 1 && c >= 0 && c <= kBins - 1)
            observed[int(c)][int(s)] += 1.0;
    }
    return met;
}

TEST(ModelGraphGrid, BinningAgreesWithAPlainWalkOnEdgeValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Positions (on the unit axes) below, on and above the edges of the first and last bins.
    const std::vector<float> values = {-inf, -1e30f, -1.5f, -1.0f, -0.999f, -0.5f, -0.0f, 0.0f, 1e-40f,
                                       0.5f, 1.0f, 42.0f, 98.9999f, 99.0f, 99.5f, std::nextafter(100.0f, 0.0f),
                                       100.0f, 100.0001f, 1e30f, inf, nan};
    // Identifiers that truncate to the cell type or just miss it.
    const std::vector<float> ids = {2.0f, 2.99f, 1.999f, 3.0f, -2.5f, 0.5f, -0.5f, nan, inf, 2147483648.0f};
    std::vector<float> rows;
    for (float id : ids)
        for (float state : values)
            for (float chi : values)
                rows.insert(rows.end(), {id, state, chi});
    ASSERT_GT(rows.size() / 3, 2048u);  // several blocks of the pass
    const EventBlock block = BlockOf(rows, 3);
    struct Axes
    {
        const char* name;
        CTransformation x, y;
    };
    const Axes cases[] = {
        {"unit linear", ScaleAxis(CTransformation::Linear, 100, 1, 0), ScaleAxis(CTransformation::Linear, 100, 1, 0)},
        {"shifted linear", ScaleAxis(CTransformation::Linear, 100, 1, 0.5),
         ScaleAxis(CTransformation::Linear, 101, 100.0 / 101, -0.25)},
        {"log", ScaleAxis(CTransformation::Log, 100, 1, 0), ScaleAxis(CTransformation::Log, 100, 0.99, -0.5)},
        // A range other than the quantitation range, and one equal to it whose product with a
        // float is not exact: the quotient is no longer the value itself.
        {"quantitation range", QuantAxis(100, 262144.0 / 3, 1, 0), QuantAxis(101, 7, 100.0 / 101, 0.25)},
        {"inexact range", QuantAxis(100.1 / 3, 100.1 / 3, 3, 0), QuantAxis(0.1, 0.1, 1000, -0.5)},
    };
    for (const Axes& axes : cases) {
        for (const int cellType : {2, 0, -2}) {
            SCOPED_TRACE(testing::Message() << axes.name << ", cell type " << cellType);
            CMatrix<double> observed = Grid();
            CMatrix<double> expected = Grid();
            const int met = BinEvents(block, cellType, axes.x, axes.y, observed);
            EXPECT_EQ(met, PlainBinning(rows, 3, cellType, axes.x, axes.y, expected));
            EXPECT_GT(SumOfCells(expected), 0.0);
            int differing = 0;
            for (int j = 0; j < kBins; ++j)
                for (int i = 0; i < kBins; ++i)
                    differing += observed[j][i] != expected[j][i];
            EXPECT_EQ(differing, 0);
        }
    }
    // On the unit axes the edge cells are as the rule says: from just above -1 to below 1 in bin 0,
    // from 99 to just below 100 in bin 99; -1 and 100 in none.
    CMatrix<double> unit = Grid();
    BinEvents(block, 2, cases[0].x, cases[0].y, unit);
    const double perValue = 2;  // the identifiers 2 and 2.99
    EXPECT_EQ(unit[0][0], perValue * 6 * 6);  // -0.999, -0.5, -0.0, 0, 1e-40 and 0.5 on both axes
    EXPECT_EQ(unit[99][99], perValue * 3 * 3);  // 99, 99.5 and the float just below 100 on both
}

TEST(ModelGraphGrid, ChiDistributionTextLayoutAndTheEmptyMatchRange)
{
    ChiAxis axis = LinearAxis(2, 4.0, 60, 30);
    std::array<double, kBins> counts{};
    for (int j = 0; j < 30; ++j)
        counts[size_t(j)] = 10 + j;
    const QString text = ChiDistributionText(42, axis, 5.5, 3.03, counts);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5 + 100 + 1);  // the last line ends with "\r\n" too
    EXPECT_EQ(lines[0], QStringLiteral("Chi_Distributions_at_state 42"));
    EXPECT_EQ(lines[1], QStringLiteral("#_Classify_Params\t2\tChi_Multiplier\t4"));
    EXPECT_EQ(lines[2], QStringLiteral("Chi_Critical_Threshold\t5.5\tChi_Match_Threshold\t3.03"));
    EXPECT_EQ(lines[3], QStringLiteral("i\tChi\tIdeal_Chi\tObs_Chi\tDiff_X2"));
    // Independent means over the match range.
    double ps = 0, pm = 0, os = 0, om = 0;
    for (int j = 0; j < 30; ++j) {
        const double p = IdealBinMass(2, axis.x[size_t(j)], axis.w);
        ps += p;
        pm += p * axis.x[size_t(j)];
        os += counts[size_t(j)];
        om += counts[size_t(j)] * axis.x[size_t(j)];
    }
    const QStringList means = lines[4].split(QLatin1Char('\t'));
    ASSERT_EQ(means.size(), 4);
    EXPECT_EQ(means[0], QStringLiteral("MeanIdeal"));
    EXPECT_NEAR(means[1].toDouble(), pm / ps, 1e-12);
    EXPECT_NEAR(means[3].toDouble(), om / os, 1e-12);
    const QStringList row = lines[5 + 7].split(QLatin1Char('\t'));
    ASSERT_EQ(row.size(), 5);
    EXPECT_EQ(row[0], QStringLiteral("7"));
    const double ideal7 = IdealBinMass(2, axis.x[7], axis.w) * os / ps;
    EXPECT_NEAR(row[2].toDouble(), ideal7, 1e-9);
    EXPECT_EQ(row[3].toDouble(), 17.0);
    EXPECT_NEAR(row[4].toDouble(), (17 - ideal7) * (17 - ideal7) / (17 + ideal7), 1e-9);

    axis.nMatch = 0;
    const QStringList empty = ChiDistributionText(0, axis, 5.5, 0.1, counts).split(QStringLiteral("\r\n"));
    EXPECT_EQ(empty[4], QStringLiteral("MeanIdeal\tnan\tMeanObs\tnan"));
    const QStringList emptyRow = empty[5 + 3].split(QLatin1Char('\t'));
    EXPECT_EQ(emptyRow[2], QStringLiteral("nan"));
    EXPECT_EQ(emptyRow[3], QStringLiteral("13"));
    EXPECT_EQ(emptyRow[4], QStringLiteral("nan"));
}

}  // namespace
