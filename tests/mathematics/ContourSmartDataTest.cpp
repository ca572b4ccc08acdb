#include "ContourTestSupport.h"

#include "Data/CSmartData.h"
#include "Data/SmartDataContour.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using contour_test::SortedPoints;

// A 30 x 20 histogram with one round bump of height 50.
void FillBump(CSmartData& data)
{
    data.MatchDimensions(30, 20, 1);
    double** rows = data.GetRawRows();
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 20; ++j)
            rows[i][j] = std::floor(50.0 * std::exp(-((i - 14) * (i - 14) + (j - 9) * (j - 9)) / 18.0));
}

TEST(ContourSmartData, TracesTheRawOrTheSmoothedGridWithItsStatisticsKeys)
{
    for (bool smoothed : {false, true}) {
        SCOPED_TRACE(smoothed ? "smoothed" : "raw");
        CSmartData data;
        FillBump(data);
        data.Smooth();
        data.ComputeRawStatistics();
        const double total = data.GetDoubleProperty(smoothed ? CSmartData::kSmoothSumValueOffEdgeKey
                                                             : CSmartData::kSumValueOffEdgeKey);
        const int levels = data.GetIntProperty(smoothed ? CSmartData::kSmoothHighScaleOffEdgeKey
                                                        : CSmartData::kHighScaleOffEdgeKey);
        ASSERT_GT(total, 0.0);
        ASSERT_GE(levels, 2);

        CContour contour;
        EXPECT_TRUE(zv::SetContourSource(contour, &data, smoothed));
        EXPECT_TRUE(contour.HasGridReader());
        EXPECT_EQ(contour.IsSmoothed(), smoothed);
        EXPECT_EQ(contour.GetTotal(), total);
        EXPECT_EQ(contour.GetLevelCount(), levels);
        ASSERT_TRUE(contour.PrepareGrid());
        ASSERT_TRUE(contour.ComputeLevels());

        // The same grid handed over as plain values.
        const CData* grid = smoothed ? data.GetSmoothData() : data.GetRawData();
        CContourSource plain;
        plain.values = grid->GetValues();
        plain.xResolution = 30;
        plain.yResolution = 20;
        plain.total = total;
        plain.levelCount = levels;
        CContour reference(plain);
        ASSERT_TRUE(reference.PrepareGrid());
        ASSERT_TRUE(reference.ComputeLevels());
        EXPECT_EQ(contour.GetLevelTable(), reference.GetLevelTable());

        const double level = contour.LevelForFraction(0.5);
        ASSERT_TRUE(contour.TraceLevel(level));
        ASSERT_TRUE(reference.TraceLevel(level));
        EXPECT_EQ(SortedPoints(contour), SortedPoints(reference));
        EXPECT_EQ(contour.GetLineCount(), reference.GetLineCount());
    }
}

TEST(ContourSmartData, SetSourceAnswersFromTheKeysAndThePreparedGridSmoothsFirst)
{
    CSmartData data;
    FillBump(data);
    CContour contour;
    // Never smoothed: the smoothed keys are still 0.
    EXPECT_FALSE(zv::SetContourSource(contour, &data, true));
    EXPECT_FALSE(data.IsSmoothed());
    EXPECT_TRUE(contour.PrepareGrid());
    EXPECT_TRUE(data.IsSmoothed());

    data.ComputeRawStatistics();
    EXPECT_TRUE(zv::SetContourSource(contour, &data, false));
    EXPECT_FALSE(zv::SetContourSource(contour, nullptr, false));
    EXPECT_FALSE(contour.PrepareGrid());
}

TEST(ContourSmartData, GridsThatDoNotMatchTheirKeysAreRefused)
{
    struct Case
    {
        const char* what;
        int x, y, z;
        int editedX;  // 0: leave the resolution key alone
    };
    const std::vector<Case> cases = {
        {"one-dimensional data", 30, 1, 1, 0},
        {"three-dimensional data", 5, 5, 5, 0},
        {"a resolution key edited past the block", 10, 10, 1, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSmartData data;
        data.MatchDimensions(c.x, c.y, c.z);
        std::fill(data.GetRawData()->GetValues(), data.GetRawData()->GetValues() + data.GetRawData()->GetElementCount(),
                  5.0);
        data.ComputeRawStatistics();
        if (c.editedX)
            data.GetRawData()->SetIntProperty(CData::kXDataResolutionKey, c.editedX, CPropertyManager::kSilent);
        CContour contour;
        zv::SetContourSource(contour, &data, false);
        EXPECT_FALSE(contour.PrepareGrid());
        EXPECT_FALSE(contour.IsGridReady());
        EXPECT_FALSE(contour.ComputeLevels());
    }
}

}  // namespace
