// The one-parameter histogram record: occupied-bin limits, the staining scale and the staining
// statistics of two records.

#include "StateModel/Renderers/ZV_HistData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

void Fill(CZV_HistData& record, const std::vector<double>& bins)
{
    record.SetDimensions(int(bins.size()), 1, 1);
    record.SetIntProperty(CData::kXDataResolutionKey, int(bins.size()), CPropertyManager::kSilent);
    for (size_t i = 0; i < bins.size(); ++i)
        record.GetValues()[i] = bins[i];
}

TEST(HistData, BinLimitsAtTheEdgesAndWithoutEvents)
{
    struct Case
    {
        std::vector<double> bins;
        bool events;
        qint32 low, high;
    };
    const Case cases[] = {
        {{3, 0, 0, 0, 0}, true, 0, 1},
        {{0, 0, 0, 0, 2}, true, 3, 4},
        {{0, 0, 0, 0, 0}, false, 0, 4},
        {{0, 0, 5, 1, 0}, true, 1, 4},
    };
    for (const Case& c : cases) {
        CZV_HistData record;
        Fill(record, c.bins);
        EXPECT_EQ(record.HasEvents(), c.events);
        EXPECT_EQ(record.GetLowerBinLimit(), c.low);
        EXPECT_EQ(record.GetUpperBinLimit(), c.high);
    }
    CZV_HistData empty;
    EXPECT_FALSE(empty.GetBoolProperty(CData::kSerializeDataKey));
    EXPECT_EQ(empty.SumCounts(), 0.0);
}

TEST(HistData, GradesAtTheScaleEdges)
{
    EXPECT_EQ(CZV_HistData::GradeStaining(5.0), QStringLiteral("Very Good"));
    EXPECT_EQ(CZV_HistData::GradeStaining(5.01), QStringLiteral("Extremely Good"));
    EXPECT_EQ(CZV_HistData::GradeStaining(1.645), QStringLiteral("Moderate"));
    EXPECT_EQ(CZV_HistData::GradeStaining(0.25), QStringLiteral("Extremely Weak"));
    EXPECT_EQ(CZV_HistData::GradeStaining(0.0), QStringLiteral("No Staining"));
    EXPECT_EQ(CZV_HistData::GradeStaining(2.449), QStringLiteral("Good"));
}

TEST(HistData, OneBinPopulationsHaveQuartersOfABinAndTheirOverlap)
{
    // All counts of A in bin 2, all of B in bin 7: medians 2.5 and 7.5, SDs 0.25 x 1.4826.
    CZV_HistData a, b;
    std::vector<double> binsA(10, 0.0), binsB(10, 0.0);
    binsA[2] = 40;
    binsB[7] = 40;
    Fill(a, binsA);
    Fill(b, binsB);
    CZV_HistData::StainingResult r;
    ASSERT_TRUE(CZV_HistData::AssessStaining(&a, &b, r));
    EXPECT_DOUBLE_EQ(r.medianA, 2.5);
    EXPECT_DOUBLE_EQ(r.medianB, 7.5);
    EXPECT_NEAR(r.sdA, 0.37065, 1e-12);   // the negative's faces up
    EXPECT_NEAR(r.sdB, -0.37065, 1e-12);  // the positive's faces down
    EXPECT_NEAR(r.beta, 5.0 / std::sqrt(2 * 0.37065 * 0.37065), 1e-9);
    EXPECT_EQ(r.grade, QStringLiteral("Extremely Good"));
    // The negative lies wholly below the positive's 5th percentile: oNeg = 0, and nothing of the
    // positive lies below the negative's 95th percentile either.
    EXPECT_DOUBLE_EQ(r.averageOverlap, 0.0);

    // Swapped, B is the negative; the signs follow.
    ASSERT_TRUE(CZV_HistData::AssessStaining(&b, &a, r));
    EXPECT_LT(r.sdA, 0.0);
    EXPECT_GT(r.sdB, 0.0);
}

TEST(HistData, OverlapOfAPositiveReachingBelowTheNegative)
{
    // The negative in bins 0-1; a tenth of the positive lies in bin 0.
    CZV_HistData neg, pos;
    Fill(neg, {50, 50, 0, 0, 0, 0, 0, 0});
    Fill(pos, {10, 0, 0, 0, 0, 45, 45, 0});
    CZV_HistData::StainingResult r;
    ASSERT_TRUE(CZV_HistData::AssessStaining(&neg, &pos, r));
    EXPECT_EQ(r.cutNegative, 2);  // the negative's 95th percentile, 1.9, rounded
    EXPECT_EQ(r.cutPositive, 1);  // the positive's 5th percentile, 0.5, rounded away from zero
    // Half the negative lies at or above bin 1, a tenth of the positive below bin 2.
    EXPECT_DOUBLE_EQ(r.averageOverlap, (0.5 + 0.1) / 2.0);
}

TEST(HistData, AssessmentRefusesWhatItCannotCompare)
{
    CZV_HistData a, b, c, empty;
    CZV_HistData::StainingResult r;
    // One event each: every percentile is the event's bin, both SDs 0.
    Fill(a, {0, 1, 0, 0});
    Fill(b, {0, 0, 1, 0});
    EXPECT_FALSE(CZV_HistData::AssessStaining(&a, &b, r));
    // Different resolutions.
    Fill(c, {0, 5, 5, 0, 0});
    Fill(b, {0, 5, 5, 0});
    EXPECT_FALSE(CZV_HistData::AssessStaining(&b, &c, r));
    Fill(empty, {0, 0, 0, 0});
    EXPECT_FALSE(CZV_HistData::AssessStaining(&b, &empty, r));
    EXPECT_FALSE(CZV_HistData::AssessStaining(&b, nullptr, r));
    // Identical histograms: beta 0, A the negative.
    Fill(a, {0, 4, 8, 4, 0});
    Fill(c, {0, 4, 8, 4, 0});
    ASSERT_TRUE(CZV_HistData::AssessStaining(&a, &c, r));
    EXPECT_EQ(r.beta, 0.0);
    EXPECT_EQ(r.grade, QStringLiteral("No Staining"));
    EXPECT_GT(r.sdA, 0.0);
    EXPECT_LT(r.sdB, 0.0);
}

}  // namespace
