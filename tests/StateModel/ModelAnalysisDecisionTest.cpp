// The decision for one row: competition between the listed cell types, the weighted draw, the
// inclusion test and the six result columns, on rows described by hand.

#include "StateModel/Document/ClassificationDecision.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace zv::classify;

struct DecisionCase
{
    const char* name;
    std::vector<qint32> types;
    std::vector<double> probabilities;
    std::vector<double> thresholds;
    double u1;
    // Expected outcome.
    qint32 evaluated;
    qint32 picked;
    double share;
    bool classified;
};

void PrintTo(const DecisionCase& c, std::ostream* os)
{
    *os << c.name;
}

// The draw written out: the index i with S(i) <= u1 * total < S(i + 1) over the shares.
qint32 DrawByPrefixSums(const std::vector<double>& shares, double total, double u1)
{
    const double target = u1 * total;
    double running = 0.0;
    for (qint32 i = 0; i < qint32(shares.size()); ++i) {
        running += shares[i];
        if (target < running)
            return i;
    }
    return -1;
}

class RowDecisionCases : public ::testing::TestWithParam<DecisionCase>
{
};

TEST_P(RowDecisionCases, PicksAndKeepsAsTheTypesSay)
{
    const DecisionCase& c = GetParam();
    const qint32 count = qint32(c.types.size());
    std::vector<double> shares(count, -7.0);
    std::vector<qint32> asked;
    const RowDecision d = DecideRow(count, c.types.data(), c.thresholds.data(), c.u1, shares.data(), [&](qint32 j) {
        asked.push_back(j);
        return c.probabilities[j];
    });
    EXPECT_EQ(d.evaluated, c.evaluated);
    // Cell types are asked in list order, each once, and none past the last evaluated.
    ASSERT_EQ(qint32(asked.size()), c.evaluated);
    for (qint32 k = 0; k < c.evaluated; ++k)
        EXPECT_EQ(asked[k], k);
    EXPECT_EQ(d.picked, c.picked);
    EXPECT_DOUBLE_EQ(d.share, c.share);
    EXPECT_EQ(d.classified, c.classified);
    if (d.picked >= 0 && count > 1) {
        // The shares handed to the draw reproduce the pick and the share.
        EXPECT_EQ(DrawByPrefixSums(shares, d.total, c.u1), d.picked);
        EXPECT_DOUBLE_EQ(shares[d.picked] / d.total, d.share);
    }
}

constexpr qint32 C = kCompetitive;
constexpr qint32 S = kSelective;
constexpr qint32 N = kNonCompetitive;

INSTANTIATE_TEST_SUITE_P(
    Rows, RowDecisionCases,
    ::testing::Values(
        DecisionCase{"OneCompetitiveTakesAnyPositive", {C}, {0.003}, {0.5}, 0.9, 1, 0, 1.0, true},
        DecisionCase{"OneCompetitiveZeroIsUnclassified", {C}, {0.0}, {0.0}, 0.1, 1, -1, 0.0, false},
        DecisionCase{"OneCompetitiveAboveOneThresholdRejects", {C}, {0.8}, {1.01}, 0.1, 1, 0, 1.0, false},
        DecisionCase{"SelectiveAloneNeverHoldsAShare", {S}, {0.9}, {0.0}, 0.5, 1, -1, 0.0, false},
        DecisionCase{"SelectiveRejectStopsTheLoop", {S, C}, {0.0, 0.7}, {0.0, 0.0}, 0.5, 1, -1, 0.0, false},
        DecisionCase{"SelectiveAcceptLeavesItToTheNext", {S, C}, {0.2, 0.7}, {0.0, 0.0}, 0.1, 2, 1, 1.0, true},
        DecisionCase{"CompetitiveWithoutShareLeavesItToTheOther", {C, C}, {0.0, 0.4}, {0.0, 0.0}, 0.01, 2, 1, 1.0,
                     true},
        DecisionCase{"NonCompetitiveTakesWhatCompetitiveLeft", {C, N}, {0.0, 0.05}, {0.0, 0.9}, 0.99, 2, 1, 1.0,
                     true},
        DecisionCase{"NonCompetitiveGetsNothingAfterAShare", {C, N}, {0.3, 0.9}, {0.0, 0.0}, 0.99, 2, 0, 1.0, true},
        DecisionCase{"NonCompetitiveTakingEndsTheLoop", {N, C, C}, {0.4, 0.5, 0.5}, {0.0, 0.0, 0.0}, 0.7, 1, 0, 1.0,
                     true},
        DecisionCase{"DrawBelowFirstRunningSum", {C, C}, {1.0, 3.0}, {0.0, 0.0}, 0.2, 2, 0, 0.25, true},
        DecisionCase{"DrawPastFirstRunningSum", {C, C}, {1.0, 3.0}, {0.0, 0.0}, 0.3, 2, 1, 0.75, true},
        DecisionCase{"DrawFromTheBackHalf", {C, C, C}, {1.0, 1.0, 2.0}, {0.0, 0.0, 0.0}, 0.6, 3, 2, 0.5, true},
        DecisionCase{"ShareEqualToThresholdIsKept", {C, C}, {1.0, 3.0}, {0.25, 0.0}, 0.2, 2, 0, 0.25, true},
        DecisionCase{"ShareJustBelowThresholdIsDropped", {C, C}, {1.0, 3.0}, {0.2500001, 0.0}, 0.2, 2, 0, 0.25,
                     false},
        DecisionCase{"SelectiveBetweenCompetitivesAddsNoShare", {C, S, C}, {2.0, 0.5, 2.0}, {0.0, 0.0, 0.0}, 0.75,
                     3, 2, 0.5, true}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return std::string(info.param.name); });

TEST(RowDecision, NonCompetitiveTakeClearsTheLaterShares)
{
    const qint32 types[] = {C, N, C};
    const double thresholds[] = {0.0, 0.0, 0.0};
    double shares[] = {-1.0, -1.0, -1.0};
    const double p[] = {0.0, 0.2, 0.8};
    const RowDecision d = DecideRow(3, types, thresholds, 0.5, shares, [&](qint32 j) { return p[j]; });
    EXPECT_EQ(d.evaluated, 2);
    EXPECT_EQ(d.picked, 1);
    EXPECT_DOUBLE_EQ(d.total, 0.2);
    EXPECT_EQ(shares[0], 0.0);
    EXPECT_EQ(shares[1], 0.2);
    EXPECT_EQ(shares[2], 0.0);
}

TEST(RowDecision, RandomNumbersComeFromThreeConsecutiveEntriesOfTheRow)
{
    const double table[10] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
    const RowRandoms r4 = RandomsOfRow(table, 10, 4);  // 12, 13, 14 mod 10
    EXPECT_EQ(r4.u0, 0.2);
    EXPECT_EQ(r4.u1, 0.3);
    EXPECT_EQ(r4.u2, 0.4);
    const RowRandoms r3 = RandomsOfRow(table, 10, 3);  // 9, 10, 11 mod 10
    EXPECT_EQ(r3.u0, 0.9);
    EXPECT_EQ(r3.u1, 0.0);
    EXPECT_EQ(r3.u2, 0.1);
    // Rows far beyond 32 bits of 3r still wrap.
    const RowRandoms big = RandomsOfRow(table, 10, 1'000'000'001);  // 3'000'000'003 mod 10 = 3
    EXPECT_EQ(big.u0, 0.3);
}

TEST(RowColumns, ClassifiedRowScalesTheStateIntoTheDynamicRange)
{
    struct Case { double state; double range; qint32 resolution; float expected; };
    const Case cases[] = {
        {50.5, 100.0, 100, 50.5f},
        {25.0, 100.0, 50, 50.0f},   // 100 * 25 / 50
        {120.0, 100.0, 100, 100.0f},  // clamped at the range
        {-3.0, 10.0, 100, 0.0f},      // clamped at 0
        {1.5, 1.0, 2, 0.75f},
    };
    for (const Case& c : cases) {
        AccumulatedRow row;
        row.state = c.state;
        row.stage = 3;
        row.colour = 0xFF123456u;
        row.chi = 2.25;
        const RowColumns columns = ClassifiedColumns(row, 4, 10, c.range, c.resolution);
        EXPECT_FLOAT_EQ(columns.stateIndex, c.expected) << c.state;
        EXPECT_TRUE(columns.writesStateAndChi);
        EXPECT_EQ(columns.chiSquare, 2.25f);
        EXPECT_EQ(columns.cellTypeId, 4.0f);
        EXPECT_EQ(columns.zoneId, 3.0f);
        EXPECT_EQ(columns.cumulativeZoneId, 13.0f);
        EXPECT_EQ(columns.zoneColourBits, 0xFF123456u);
    }
}

TEST(RowColumns, UnclassifiedRowCarriesTheWasteColourAndKeepsStateAndChi)
{
    const RowColumns columns = UnclassifiedColumns(0xFF808080u);
    EXPECT_FALSE(columns.writesStateAndChi);
    EXPECT_EQ(columns.cellTypeId, 0.0f);
    EXPECT_EQ(columns.zoneId, 0.0f);
    EXPECT_EQ(columns.cumulativeZoneId, 0.0f);
    EXPECT_EQ(columns.zoneColourBits, 0xFF808080u);
}

}  // namespace
