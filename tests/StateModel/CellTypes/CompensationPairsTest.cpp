// The arithmetic of compensation refinement on its own: the state of an event, the three passes
// over blocks of rows, the pair statistics with their thresholds and the rule that picks which
// of two mirrored pairs is offered.

#include "StateModel/CellTypes/CompensationPairs.h"

#include <boost/math/distributions/students_t.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

using namespace zv::comp;

namespace {

// Rows of C values with their cell type and state.
struct Rows
{
    qint32 c = 0;
    std::vector<float> values;
    std::vector<qint32> cellTypes;
    std::vector<qint32> states;

    qint32 Count() const { return qint32(cellTypes.size()); }
    void Add(const std::vector<float>& row, qint32 cellType, qint32 state)
    {
        values.insert(values.end(), row.begin(), row.end());
        cellTypes.push_back(cellType);
        states.push_back(state);
    }
};

// Runs the three passes, the rows cut into blocks of at most blockRows.
void Accumulate(PairAccumulator& sums, const Rows& rows, qint32 blockRows)
{
    const auto eachBlock = [&](auto&& pass) {
        for (qint32 first = 0; first < rows.Count(); first += blockRows) {
            const qint32 count = std::min(blockRows, rows.Count() - first);
            pass(rows.values.data() + size_t(first) * size_t(rows.c), rows.cellTypes.data() + first,
                 rows.states.data() + first, count);
        }
    };
    eachBlock([&](const float* v, const qint32*, const qint32*, qint32 n) { sums.AddGlobalSums(v, n); });
    sums.FinishGlobalMeans();
    eachBlock([&](const float* v, const qint32* t, const qint32* s, qint32 n) { sums.AddStateSums(v, t, s, n); });
    sums.FinishStateMeans();
    eachBlock([&](const float* v, const qint32* t, const qint32* s, qint32 n) { sums.AddPairs(v, t, s, n); });
}

// The four sums of every ordered pair, computed the long way: means by map, every pair on its own.
struct DirectSums
{
    std::vector<qint64> count;
    std::vector<double> xx, yy, xy;
};

DirectSums Direct(const Rows& rows)
{
    const qint32 c = rows.c;
    std::vector<double> global(size_t(c), 0.0);
    std::map<std::pair<qint32, qint32>, std::pair<qint64, std::vector<double>>> cells;
    for (qint32 r = 0; r < rows.Count(); ++r) {
        auto& cell = cells[{rows.cellTypes[r], rows.states[r]}];
        cell.second.resize(size_t(c), 0.0);
        ++cell.first;
        for (qint32 j = 0; j < c; ++j) {
            const double v = rows.values[size_t(r) * c + j];
            global[j] += v;
            cell.second[j] += v;
        }
    }
    for (double& g : global)
        g /= rows.Count();
    DirectSums out;
    out.count.assign(size_t(c * c), 0);
    out.xx.assign(size_t(c * c), 0.0);
    out.yy.assign(size_t(c * c), 0.0);
    out.xy.assign(size_t(c * c), 0.0);
    for (qint32 r = 0; r < rows.Count(); ++r) {
        const auto& cell = cells[{rows.cellTypes[r], rows.states[r]}];
        const auto value = [&](qint32 j) { return double(rows.values[size_t(r) * c + j]); };
        const auto mean = [&](qint32 j) { return cell.second[j] / double(cell.first); };
        for (qint32 j = 0; j < c; ++j) {
            if (!(value(j) > global[j]))
                continue;
            for (qint32 k = 0; k < c; ++k) {
                const double x = value(j) - mean(j);
                const double y = value(k) - mean(k);
                ++out.count[j * c + k];
                out.xx[j * c + k] += x * x;
                out.yy[j * c + k] += y * y;
                out.xy[j * c + k] += x * y;
            }
        }
    }
    return out;
}

// Three measurements, two cell types, a few states; B follows A, C is noise.
Rows MixedRows(qint32 count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::uniform_int_distribution<qint32> state(0, 4);
    Rows rows;
    rows.c = 3;
    for (qint32 r = 0; r < count; ++r) {
        const qint32 cellType = r % 2;
        const qint32 s = state(generator) + 20 * cellType;
        const double a = 100.0 + 10.0 * s + 5.0 * noise(generator);
        const double b = 40.0 + 0.3 * a + 2.0 * noise(generator);
        rows.Add({float(a), float(b), float(7.0 + noise(generator))}, cellType, s);
    }
    return rows;
}

TEST(CompensationPairs, StateOfIndexScalesToTheRangeAndStaysInTheTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double index, range;
        qint32 state;
    } cases[] = {
        {0.0, 100.0, 0},   {42.7, 100.0, 42},  {99.99, 100.0, 99}, {100.0, 100.0, 99}, {250.0, 100.0, 99},
        {-3.0, 100.0, 0},  {nan, 100.0, 0},    {25.0, 50.0, 50},   {49.9, 50.0, 99},   {50.0, 50.0, 99},
        {300.0, 1000.0, 30}, {0.5, 0.0, 50},   {0.5, -4.0, 50},    {1.0, 0.5, 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StateOfIndex(c.index, c.range), c.state) << c.index << " of " << c.range;
}

TEST(CompensationPairs, ResetRefusesTablesBeyondTheLimitAndEmptyShapes)
{
    PairAccumulator sums;
    EXPECT_TRUE(sums.Reset(3, 2));
    EXPECT_EQ(sums.Measurements(), 3);
    EXPECT_EQ(sums.CellTypes(), 2);
    // 100 x C x n above the limit: refused before anything is allocated, and the earlier tables go.
    EXPECT_FALSE(sums.Reset(46341, 464));  // 2 150 222 400 elements
    EXPECT_FALSE(sums.Reset(21474837, 1));  // the smallest product above it
    EXPECT_EQ(sums.Measurements(), 0);
    EXPECT_FALSE(sums.Reset(0, 4));
    EXPECT_FALSE(sums.Reset(4, 0));
    EXPECT_FALSE(sums.Reset(-1, 4));
}

TEST(CompensationPairs, SumsMatchTheDirectComputationWhateverTheBlocks)
{
    const Rows rows = MixedRows(2001, 7);
    const DirectSums direct = Direct(rows);
    for (const qint32 block : {1, 7, 256, 5000}) {
        PairAccumulator sums;
        ASSERT_TRUE(sums.Reset(rows.c, 2));
        Accumulate(sums, rows, block);
        EXPECT_EQ(sums.UsedRows(), rows.Count());
        for (qint32 j = 0; j < rows.c; ++j) {
            for (qint32 k = 0; k < rows.c; ++k) {
                const qint32 at = j * rows.c + k;
                EXPECT_EQ(sums.PairCount(j, k), direct.count[at]) << block << ": " << j << ", " << k;
                EXPECT_NEAR(sums.SumXX(j, k), direct.xx[at], 1e-9 * (1 + direct.xx[at]));
                EXPECT_NEAR(sums.SumYY(j, k), direct.yy[at], 1e-9 * (1 + direct.yy[at]));
                EXPECT_NEAR(sums.SumXY(j, k), direct.xy[at], 1e-9 * (1 + std::fabs(direct.xy[at])));
            }
        }
    }
}

TEST(CompensationPairs, MeansPositiveCountsAndTheStrongestCellType)
{
    // Cell type 1 holds the large A values; state 3 of cell type 0 is empty.
    Rows rows;
    rows.c = 2;
    rows.Add({1.0f, 10.0f}, 0, 2);
    rows.Add({3.0f, 12.0f}, 0, 2);
    rows.Add({5.0f, 14.0f}, 0, 4);  // exactly at the global mean of A: not positive
    rows.Add({8.0f, 16.0f}, 1, 0);
    rows.Add({8.0f, 18.0f}, 1, 0);
    PairAccumulator sums;
    ASSERT_TRUE(sums.Reset(2, 3));
    Accumulate(sums, rows, 2);
    EXPECT_DOUBLE_EQ(sums.GlobalMean(0), 5.0);
    EXPECT_DOUBLE_EQ(sums.GlobalMean(1), 14.0);
    EXPECT_DOUBLE_EQ(sums.StateMean(0, 2, 0), 2.0);
    EXPECT_DOUBLE_EQ(sums.StateMean(0, 2, 1), 11.0);
    EXPECT_DOUBLE_EQ(sums.StateMean(0, 3, 0), 0.0);
    EXPECT_EQ(sums.StateCount(0, 3), 0);
    EXPECT_EQ(sums.StateCount(1, 0), 2);
    EXPECT_EQ(sums.PositiveCount(0, 0), 0);
    EXPECT_EQ(sums.PositiveCount(0, 1), 2);
    EXPECT_EQ(sums.PositiveCount(1, 0), 0);  // 14 is the mean of B
    EXPECT_EQ(sums.PositiveCount(1, 1), 2);
    EXPECT_EQ(sums.PairCount(0, 1), 2);
    EXPECT_EQ(sums.MostPositiveCellType(0), 1);
    // x of the two A-positive rows is 0 (both equal their state mean); y = -1 and 1.
    EXPECT_DOUBLE_EQ(sums.SumXX(0, 1), 0.0);
    EXPECT_DOUBLE_EQ(sums.SumYY(0, 1), 2.0);
    EXPECT_DOUBLE_EQ(sums.SumXY(0, 1), 0.0);

    // Ties go to the first cell type; no positive row at all gives -1.
    Rows tied;
    tied.c = 1;
    tied.Add({2.0f}, 1, 0);
    tied.Add({2.0f}, 0, 0);
    tied.Add({0.0f}, 2, 0);
    tied.Add({0.0f}, 2, 0);
    ASSERT_TRUE(sums.Reset(1, 3));
    Accumulate(sums, tied, 4);
    EXPECT_EQ(sums.MostPositiveCellType(0), 0);
    Rows flat;
    flat.c = 1;
    flat.Add({2.0f}, 0, 0);
    flat.Add({2.0f}, 1, 0);
    ASSERT_TRUE(sums.Reset(1, 2));
    Accumulate(sums, flat, 4);
    EXPECT_EQ(sums.MostPositiveCellType(0), -1);
}

TEST(CompensationPairs, StatisticsAgreeWithAnIndependentComputation)
{
    const Rows rows = MixedRows(3000, 11);
    PairAccumulator sums;
    ASSERT_TRUE(sums.Reset(rows.c, 2));
    Accumulate(sums, rows, 1000);
    Thresholds thresholds;
    const PairStatistics statistics = PairStatisticsOf(sums, thresholds);
    const DirectSums direct = Direct(rows);
    for (qint32 j = 0; j < rows.c; ++j) {
        for (qint32 k = 0; k < rows.c; ++k) {
            const qint32 at = j * rows.c + k;
            const double r = direct.xy[at] / std::sqrt(direct.xx[at] * direct.yy[at]);
            const double n = double(direct.count[at]);
            const double t = std::fabs(r) * std::sqrt((n - 2) / (1 - r * r));
            const double p = j == k ? 0.0 : 2 * boost::math::cdf(boost::math::complement(
                                                     boost::math::students_t_distribution<double>(n - 2), t));
            EXPECT_NEAR(statistics.R2(j, k), r * r, 1e-9) << j << ", " << k;
            EXPECT_NEAR(statistics.P(j, k), p, 1e-6 + 1e-6 * p) << j << ", " << k;
            // A measurement against itself has slope 1, exactly at the default bound, where rounding
            // decides; it is never offered.
            if (j == k)
                continue;
            const bool significant = r * r > thresholds.r2 && p < thresholds.p;
            const double slope = direct.xy[at] / direct.xx[at];
            EXPECT_NEAR(statistics.Slope(j, k), significant && std::fabs(slope) <= 1.0 ? slope : 0.0, 1e-9)
                << j << ", " << k;
        }
    }
    // B follows A within the states: the residual slope of (A, B) is the generating 0.3.
    EXPECT_NEAR(statistics.Slope(0, 1), 0.3, 0.03);
    // C is noise beside both.
    EXPECT_EQ(statistics.Slope(0, 2), 0.0);
    EXPECT_EQ(statistics.Slope(2, 1), 0.0);
}

TEST(CompensationPairs, ThresholdEdges)
{
    // Residuals exact in binary: in one state, 200 pairs of rows (64 + 1, 32 + e) and (64 - 1, 32 - e)
    // about the state mean (64, 32); the A-positive rows are the first of each pair, with x = 1 and
    // y = e.  With e = 1 for every fourth pair and 0 otherwise: sum xx 200, sum yy 50, sum xy 50,
    // so r = 0.5, R^2 = 0.25 and slope 0.25, all exact.
    const auto statisticsOf = [](double e, const Thresholds& thresholds) {
        Rows rows;
        rows.c = 2;
        for (int i = 0; i < 200; ++i) {
            const double y = i % 4 == 0 ? e : 0.0;
            rows.Add({65.0f, float(32 + y)}, 0, 0);
            rows.Add({63.0f, float(32 - y)}, 0, 0);
        }
        PairAccumulator sums;
        EXPECT_TRUE(sums.Reset(2, 1));
        Accumulate(sums, rows, 64);
        return PairStatisticsOf(sums, thresholds);
    };
    struct Case
    {
        double e, r2Threshold, slopeThreshold, slope;
    } cases[] = {
        {1.0, 0.2, 0.25, 0.25},      // a slope of exactly the bound stays
        {-1.0, 0.2, 0.25, -0.25},    // so does its negative
        {1.0, 0.2, 0.2499, 0.0},     // beyond the bound
        {-1.0, 0.2, 0.2499, 0.0},
        {1.0, 0.25, 1.0, 0.0},       // an R^2 equal to the threshold is rejected
        {1.0, 0.2499, 1.0, 0.25},
        {0.0, -1.0, 1.0, 0.0},       // no spread in y: no correlation, no slope
    };
    for (const Case& c : cases) {
        Thresholds thresholds;
        thresholds.r2 = c.r2Threshold;
        thresholds.slope = c.slopeThreshold;
        thresholds.p = 2.0;
        const PairStatistics statistics = statisticsOf(c.e, thresholds);
        EXPECT_EQ(statistics.R2(0, 1), c.e == 0.0 ? 0.0 : 0.25) << c.e;
        EXPECT_EQ(statistics.Slope(0, 1), c.slope) << c.e << " " << c.r2Threshold << " " << c.slopeThreshold;
    }

    // A p-value threshold equal to the pair's p rejects it; one just above keeps it.
    Thresholds strictP;
    strictP.r2 = 0.0;
    const double p = statisticsOf(1.0, strictP).P(0, 1);
    ASSERT_GT(p, 0.0);
    strictP.p = p;
    EXPECT_EQ(statisticsOf(1.0, strictP).Slope(0, 1), 0.0);
    strictP.p = p * 1.01;
    EXPECT_EQ(statisticsOf(1.0, strictP).Slope(0, 1), 0.25);
}

TEST(CompensationPairs, MirroredPairsOfferOnlyTheSmallerSlope)
{
    struct Case
    {
        double ab, ba;
        bool offerAB, offerBA;
    } cases[] = {
        {0.1, 0.05, false, true},  {0.1, -0.1, false, false}, {0.1, 0.1, false, false},
        {0.1, 0.0, true, false},   {0.0, 0.0, false, false},  {-0.02, 0.3, true, false},
        {0.0, -0.4, false, true},
    };
    for (const Case& c : cases) {
        PairStatistics statistics;
        statistics.measurements = 2;
        statistics.r2.assign(4, 0.5);
        statistics.p.assign(4, 0.0);
        statistics.slope = {1.0, c.ab, c.ba, 1.0};
        EXPECT_EQ(IsOfferedPair(statistics, 0, 1), c.offerAB) << c.ab << " / " << c.ba;
        EXPECT_EQ(IsOfferedPair(statistics, 1, 0), c.offerBA) << c.ab << " / " << c.ba;
        EXPECT_FALSE(IsOfferedPair(statistics, 0, 0));
    }
}

}  // namespace
