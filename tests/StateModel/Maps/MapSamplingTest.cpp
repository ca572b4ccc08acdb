// The arithmetic of a map build: interval and water-filling sampling, the thinning, the ring
// angle, the axis range and the clustering indexes.

#include "StateModel/Maps/MapSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace zv::maps;

TEST(MapSampling, IntervalKeepsEveryStepthEntryWithTheStepSummed)
{
    const std::vector<qint32> kept = IntervalPositions(25000, 10000);
    ASSERT_EQ(kept.size(), 10000u);
    const std::vector<qint32> first(kept.begin(), kept.begin() + 6);
    EXPECT_EQ(first, (std::vector<qint32>{0, 2, 5, 7, 10, 12}));
    EXPECT_EQ(kept.back(), 24997);

    struct Case
    {
        qint32 count, maxEvents;
        size_t expected;
    };
    // At or below the limit every entry stays, in order.
    for (const Case& c : {Case{10000, 10000, 10000}, Case{3, 10000, 3}, Case{0, 10, 0}}) {
        const std::vector<qint32> all = IntervalPositions(c.count, c.maxEvents);
        ASSERT_EQ(all.size(), c.expected) << c.count;
        for (size_t i = 0; i < all.size(); ++i)
            ASSERT_EQ(all[i], qint32(i));
    }
}

TEST(MapSampling, WaterFillingGivesSmallGroupsAllAndSharesTheRest)
{
    struct Case
    {
        std::vector<double> counts;
        double target;
        double share;
        std::vector<double> probabilities;
    };
    const Case cases[] = {
        {{100, 5000, 5000}, 3000, 1450, {1, 0.29, 0.29}},
        {{5000, 5000}, 3000, 1500, {0.3, 0.3}},
        // Two small groups, filled one after the other.
        {{100, 200, 10000}, 3000, 2700, {1, 1, 0.27}},
        {{100, 200}, 3000, 2900, {1, 1}},
    };
    for (const Case& c : cases) {
        const double share = WaterFillingShare(c.counts, c.target);
        EXPECT_NEAR(share, c.share, 1e-9) << c.counts.size();
        const std::vector<double> p = KeepProbabilities(c.counts, share);
        ASSERT_EQ(p.size(), c.probabilities.size());
        for (size_t i = 0; i < p.size(); ++i)
            EXPECT_NEAR(p[i], c.probabilities[i], 1e-9) << i;
    }
}

TEST(MapSampling, ThinningKeepsAboutTheTargetAndRepeatsForTheSameNumbers)
{
    std::vector<qint32> entries;
    std::vector<qint32> groups;
    for (qint32 g = 0; g < 3; ++g)
        for (qint32 i = 0; i < (g == 0 ? 100 : 5000); ++i) {
            groups.push_back(g);
            entries.push_back(qint32(entries.size()));
        }
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<double> random(3000);
    for (double& v : random)
        v = uniform(engine);
    const std::vector<double> probabilities{1, 0.29, 0.29};
    const std::vector<qint32> kept = ThinByProbability(entries, groups, probabilities, random);
    EXPECT_NEAR(double(kept.size()), 3000.0, 150.0);
    qint32 first = 0;
    for (qint32 e : kept)
        first += e < 100;
    EXPECT_EQ(first, 100) << "a group below the share keeps every event";
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_EQ(ThinByProbability(entries, groups, probabilities, random), kept);
}

TEST(MapSampling, RingAngleStartsAtTheTopAndRunsRoundTheRing)
{
    constexpr float pi = std::numbers::pi_v<float>;
    struct Case
    {
        float g;
        qint32 position, ring;
        float angle;
    };
    for (const Case& c : {Case{0, 0, 4, -pi / 2}, Case{0, 1, 4, 0}, Case{0.5f, 2, 4, pi * 0.75f}, Case{0, -1, 4, -pi}})
        EXPECT_NEAR(RingAngle(c.g, c.position, c.ring), c.angle, 1e-6f) << c.position;
}

TEST(MapSampling, AxisRangeReachesPastTheMapByTheMargin)
{
    const float values[] = {-3, 0, 7, 1};
    struct Case
    {
        const float* data;
        qint64 count, stride;
        double margin;
        float size;
        float low, high;
    };
    const Case cases[] = {
        {values, 4, 1, 10, 5, -5, 7.7f},
        {values, 4, 1, 10, 10, -10, 10},
        {values, 2, 2, 0, 1, -3, 7},  // every second value: -3 and 7
        {nullptr, 0, 1, 10, 5, -5, 5},
    };
    for (const Case& c : cases) {
        const AxisRange range = MapAxisRange(c.data, c.count, c.stride, c.margin, c.size);
        EXPECT_NEAR(range.low, c.low, 1e-5f);
        EXPECT_NEAR(range.high, c.high, 1e-5f);
    }
}

TEST(MapSampling, ClusteringIndexesOverCellTypesWithEnoughEvents)
{
    constexpr double q = 1.34898 / 2;  // a quartile spread of 1.34898 is a standard deviation of 1
    const CellTypeSpread a{500, -q, 0, q, -q, 0, q};
    const CellTypeSpread b{500, 3 - q, 3, 3 + q, 4 - q, 4, 4 + q};
    const CellTypeSpread few{99, 10 - q, 10, 10 + q, -q, 0, q};
    struct Case
    {
        std::vector<CellTypeSpread> cellTypes;
        double dunn, beta;
    };
    const Case cases[] = {
        {{a, b}, 5 / std::sqrt(2.0), 5 / std::sqrt(2.0)},
        {{a, few, b}, 5 / std::sqrt(2.0), 5 / std::sqrt(2.0)},
        {{a, few}, 0, 0},
        {{a}, 0, 0},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        const ClusteringIndexes indexes = ComputeClusteringIndexes(c.cellTypes);
        EXPECT_NEAR(indexes.dunn, c.dunn, 1e-9) << c.cellTypes.size();
        EXPECT_NEAR(indexes.beta, c.beta, 1e-9) << c.cellTypes.size();
    }
    // Three cell types: the smallest distance over the largest spread, the median of the ratios.
    const CellTypeSpread c{500, 10 - q, 10, 10 + q, -q, 0, q};
    const ClusteringIndexes three = ComputeClusteringIndexes({a, b, c});
    const double s = std::sqrt(2.0);
    EXPECT_NEAR(three.dunn, 5 / s, 1e-9);
    EXPECT_NEAR(three.beta, std::hypot(7.0, 4.0) / s, 1e-9) << "ratios 5, 8.06 and 10 over sqrt 2";
}
