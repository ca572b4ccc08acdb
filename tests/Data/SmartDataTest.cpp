#include "Data/CSmartData.h"

#include "Utilities/CScriptedPromptService.h"
#include "Utilities/CUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

TEST(SmartData, NewObjectHoldsTwoEmptyDataObjectsAndTheSmoothingSettings)
{
    CSmartData data;
    ASSERT_NE(data.GetRawData(), nullptr);
    ASSERT_NE(data.GetSmoothData(), nullptr);
    EXPECT_EQ(data.GetChild(QStringLiteral("Raw Data")), data.GetRawData());
    EXPECT_EQ(data.GetChild(QStringLiteral("Smooth Data")), data.GetSmoothData());
    EXPECT_FALSE(data.GetRawData()->HasData());
    EXPECT_EQ(data.GetIntProperty(CSmartData::kSmoothSpanKey), 6);
    EXPECT_EQ(data.GetIntProperty(CSmartData::kSmoothMKey), 2);
    EXPECT_EQ(data.GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_FALSE(data.IsSmoothed());
    EXPECT_FALSE(data.IsProjected());

    // Joining a tree adds nothing twice.
    CSmartObject parent(QStringLiteral("Parent"), QString());
    auto* child = new CSmartData;
    parent.AddChild(child);
    EXPECT_EQ(child->GetChildCount(), 2);
}

TEST(SmartData, MatchDimensionsResizesAndResetsOnlyOnAChange)
{
    CSmartData data;
    data.MatchDimensions(5, 5, 1);
    data.GetRawRows()[2][2] = 8.0;
    data.ComputeRawStatistics();
    ASSERT_EQ(data.GetDoubleProperty(CSmartData::kSumValueKey), 8.0);

    data.MatchDimensions(5, 5, 1);
    EXPECT_EQ(data.GetRawRows()[2][2], 8.0);
    EXPECT_EQ(data.GetDoubleProperty(CSmartData::kSumValueKey), 8.0);
    EXPECT_TRUE(data.IsProjected());

    data.MatchDimensions(6, 5, 1);
    EXPECT_EQ(data.GetRawRows()[2][2], 0.0);
    EXPECT_EQ(data.GetSmoothData()->GetAllocatedX(), 6);
    EXPECT_EQ(data.GetDoubleProperty(CSmartData::kSumValueKey), 0.0);
    EXPECT_EQ(data.GetIntProperty(CSmartData::kHighScaleKey), 0);
    EXPECT_FALSE(data.IsProjected());
    EXPECT_TRUE(data.GetXProjection().isEmpty());
}

TEST(SmartData, RawStatisticsWithAndWithoutEdgeBins)
{
    CSmartData data;
    data.MatchDimensions(4, 4, 1);
    // Edge bins hold 9.7 once and 1 elsewhere; the inner 2 x 2 hold 2, 3, 4 and 5.5.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            data.GetRawRows()[i][j] = 1.0;
    data.GetRawRows()[0][3] = 9.7;
    data.GetRawRows()[1][1] = 2.0;
    data.GetRawRows()[1][2] = 3.0;
    data.GetRawRows()[2][1] = 4.0;
    data.GetRawRows()[2][2] = 5.5;
    data.ComputeRawStatistics();

    EXPECT_DOUBLE_EQ(data.GetDoubleProperty(CSmartData::kSumValueKey), 11 * 1.0 + 9.7 + 14.5);
    EXPECT_EQ(data.GetIntProperty(CSmartData::kLowScaleKey), 1);
    EXPECT_EQ(data.GetIntProperty(CSmartData::kHighScaleKey), 9);
    EXPECT_DOUBLE_EQ(data.GetDoubleProperty(CSmartData::kSumValueOffEdgeKey), 14.5);
    EXPECT_EQ(data.GetIntProperty(CSmartData::kHighScaleOffEdgeKey), 5);

    const QList<double> expectedX = {12.7, 1 + 2 + 3 + 1, 1 + 4 + 5.5 + 1, 4};
    ASSERT_EQ(data.GetXProjection().size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(data.GetXProjection()[i], expectedX[i]) << i;
    const QList<double> expectedY = {4, 8, 10.5, 12.7};
    ASSERT_EQ(data.GetYProjection().size(), 4);
    for (int j = 0; j < 4; ++j)
        EXPECT_DOUBLE_EQ(data.GetYProjection()[j], expectedY[j]) << j;
    EXPECT_DOUBLE_EQ(data.GetDoubleProperty(CSmartData::kXMedianKey),
                     CUtils::HistogramPercentile(expectedX, 0, 3, 0.5));
    EXPECT_DOUBLE_EQ(data.GetDoubleProperty(CSmartData::kYMedianKey),
                     CUtils::HistogramPercentile(expectedY, 0, 3, 0.5));
}

TEST(SmartData, ThreeDimensionalProjectionsSumOverTheOtherTwoAxes)
{
    CSmartData data;
    data.MatchDimensions(2, 3, 4);
    double* v = data.GetRawData()->GetValues();
    CData* raw = data.GetRawData();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 4; ++k)
                v[raw->IndexOf(i, j, k)] = 100 * i + 10 * j + k;
    ASSERT_TRUE(data.Project(false));

    auto sum = [&](auto keep) {
        double s = 0;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 4; ++k)
                    if (keep(i, j, k))
                        s += 100 * i + 10 * j + k;
        return s;
    };
    ASSERT_EQ(data.GetXProjection().size(), 2);
    ASSERT_EQ(data.GetYProjection().size(), 3);
    ASSERT_EQ(data.GetZProjection().size(), 4);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(data.GetXProjection()[i], sum([i](int a, int, int) { return a == i; }));
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(data.GetYProjection()[j], sum([j](int, int b, int) { return b == j; }));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(data.GetZProjection()[k], sum([k](int, int, int c) { return c == k; }));
}

TEST(SmartData, ProjectionSwitchedOffKeepsTheOldProjectionsForTheMedians)
{
    CSmartData data;
    data.MatchDimensions(5, 1, 1);
    data.GetRawData()->GetValues()[1] = 4.0;
    data.ComputeRawStatistics();
    const QList<double> before = data.GetXProjection();
    const double median = data.GetDoubleProperty(CSmartData::kXMedianKey);
    EXPECT_DOUBLE_EQ(median, CUtils::HistogramPercentile(before, 0, 4, 0.5));

    data.SetIntProperty(CSmartData::kProjectionTypeKey, 1, CPropertyManager::kSilent);
    data.GetRawData()->GetValues()[1] = 0.0;
    data.GetRawData()->GetValues()[4] = 10.0;
    EXPECT_FALSE(data.Project(false));
    data.ComputeRawStatistics();
    EXPECT_EQ(data.GetXProjection(), before);
    EXPECT_DOUBLE_EQ(data.GetDoubleProperty(CSmartData::kXMedianKey), median);
    EXPECT_DOUBLE_EQ(data.GetDoubleProperty(CSmartData::kSumValueKey), 10.0);
}

TEST(SmartData, ASingleElementHasNothingOffTheEdges)
{
    CSmartData data;
    data.MatchDimensions(1, 1, 1);
    data.GetRawData()->GetValues()[0] = 7.0;
    data.ComputeRawStatistics();
    data.Smooth();
    EXPECT_EQ(data.GetDoubleProperty(CSmartData::kSumValueKey), 7.0);
    EXPECT_EQ(data.GetDoubleProperty(CSmartData::kSumValueOffEdgeKey), 0.0);
    EXPECT_EQ(data.GetIntProperty(CSmartData::kHighScaleOffEdgeKey), 0);
    EXPECT_EQ(data.GetDoubleProperty(CSmartData::kSmoothSumValueOffEdgeKey), 0.0);
    // The smoothed high scale is the off-edge maximum (0) plus 0.5, rounded.
    EXPECT_EQ(data.GetIntProperty(CSmartData::kSmoothHighScaleOffEdgeKey), 1);
}

TEST(SmartData, SmoothingFollowsTheFilterAndIsNeverNegative)
{
    // Span 2, order 2: the five-point quadratic filter (-3, 12, 17, 12, -3) / 35.  Positions are
    // replaced in place, indices beyond the ends repeat the end values, and negative sums become 0.
    const std::vector<double> raw = {0, 0, 10, 0, 0, 5, 5, 5, 0, 1, 0, 0};
    const double c[5] = {-3.0 / 35, 12.0 / 35, 17.0 / 35, 12.0 / 35, -3.0 / 35};
    std::vector<double> expected = raw;
    const int n = int(raw.size());
    for (int p = 0; p < n; ++p) {
        double s = 0;
        for (int o = -2; o <= 2; ++o)
            s += c[o + 2] * expected[std::size_t(std::clamp(p + o, 0, n - 1))];
        expected[std::size_t(p)] = std::max(s, 0.0);
    }
    ASSERT_EQ(*std::min_element(expected.begin(), expected.end()), 0.0) << "the case must clip a negative sum";

    CSmartData data;
    data.MatchDimensions(n, 1, 1);
    for (int i = 0; i < n; ++i)
        data.GetRawData()->GetValues()[i] = raw[std::size_t(i)];
    data.SetIntProperty(CSmartData::kSmoothSpanKey, 2, CPropertyManager::kSilent);
    data.Smooth();
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(data.GetSmoothData()->GetValues()[i], expected[std::size_t(i)], 1e-12) << i;
}

// Today's filter, one line at a time: the order of the passes, the in-place replacement and the
// sum of every position as the smoothing has always taken them.
void FilterLineByLine(std::vector<double>& v, int nx, int ny, int nz, int dimensions, int span, int order)
{
    const std::vector<double> c = CSmartData::SmoothingCoefficients(span, order);
    const auto line = [&](std::size_t first, int n, std::size_t stride) {
        for (int p = 0; p < n; ++p) {
            double s = 0.0;
            for (int o = -span; o <= span; ++o)
                s += c[std::size_t(o + span)] * v[first + std::size_t(std::clamp(p + o, 0, n - 1)) * stride];
            v[first + std::size_t(p) * stride] = std::max(s, 0.0);
        }
    };
    const std::size_t strideX = std::size_t(ny) * std::size_t(nz);
    for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nz; ++k)
            line(std::size_t(j) * std::size_t(nz) + std::size_t(k), nx, strideX);
    if (dimensions >= 2)
        for (int i = 0; i < nx; ++i)
            for (int k = 0; k < nz; ++k)
                line(std::size_t(i) * strideX + std::size_t(k), ny, std::size_t(nz));
    if (dimensions >= 3)
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                line(std::size_t(i) * strideX + std::size_t(j) * std::size_t(nz), nz, 1);
}

TEST(SmartData, SmoothingEqualsTheFilterRunLineByLine)
{
    struct Case
    {
        int x, y, z, span, order;
    };
    // The contours' 100 x 100 grid at its spans, narrow and oblong grids, a span past the grid's
    // size, one dimension, three dimensions, and an order the routine refuses (a plain copy).
    const Case cases[] = {{100, 100, 1, 5, 2}, {100, 100, 1, 1, 2}, {100, 100, 1, 10, 2}, {7, 13, 1, 3, 2},
                          {13, 2, 1, 6, 4},    {3, 40, 1, 2, 2},   {25, 1, 1, 4, 2},    {6, 5, 4, 2, 2},
                          {20, 20, 1, 2, 9}};
    // Refused arguments are reported through the prompt service, answered here.
    CScriptedPromptGuard prompt;
    std::mt19937 generator(11);
    std::uniform_real_distribution<double> count(0.0, 50.0);
    bool clipped = false;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << " x " << k.y << " x " << k.z << ", span " << k.span << ", order "
                                        << k.order);
        CSmartData data;
        data.MatchDimensions(k.x, k.y, k.z);
        CData* raw = data.GetRawData();
        const int dimensions = raw->GetAllocatedDimensions();
        ASSERT_EQ(dimensions, k.z > 1 ? 3 : k.y > 1 ? 2 : 1);
        // Counts with empty stretches and a few spikes, so that sums go negative and are clipped.
        for (quint64 e = 0; e < raw->GetElementCount(); ++e)
            raw->GetValues()[e] = generator() % 3 == 0 ? 0.0 : (generator() % 50 == 0 ? 5000.0 : count(generator));
        std::vector<double> expected(raw->GetValues(), raw->GetValues() + raw->GetElementCount());
        FilterLineByLine(expected, k.x, k.y, k.z, dimensions, k.span, k.order);
        data.SetIntProperty(CSmartData::kSmoothSpanKey, k.span, CPropertyManager::kSilent);
        data.SetIntProperty(CSmartData::kSmoothMKey, k.order, CPropertyManager::kSilent);
        data.Smooth();
        const double* smoothed = data.GetSmoothData()->GetValues();
        ASSERT_EQ(data.GetSmoothData()->GetElementCount(), quint64(expected.size()));
        int differing = 0;
        for (std::size_t e = 0; e < expected.size(); ++e)
            differing += smoothed[e] == expected[e] ? 0 : 1;
        EXPECT_EQ(differing, 0);
        clipped = clipped || *std::min_element(smoothed, smoothed + expected.size()) == 0.0;
    }
    EXPECT_TRUE(clipped) << "the cases must clip negative sums somewhere";
}

TEST(SmartData, SmoothingInEveryDimensionStaysAtOrAboveZero)
{
    struct Case
    {
        const char* what;
        int x, y, z;
        double constant;  // every element, before the spike
        bool spike;
    };
    const std::vector<Case> cases = {
        {"zeros in two dimensions", 20, 20, 1, 0.0, false},
        {"a constant in two dimensions", 20, 16, 1, 3.5, false},
        {"a constant in three dimensions", 9, 8, 7, 2.0, false},
        {"a spike in two dimensions", 30, 30, 1, 0.0, true},
        {"a spike in three dimensions", 15, 15, 15, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSmartData data;
        data.MatchDimensions(c.x, c.y, c.z);
        CData* raw = data.GetRawData();
        std::fill(raw->GetValues(), raw->GetValues() + raw->GetElementCount(), c.constant);
        if (c.spike)
            raw->GetValues()[raw->IndexOf(c.x / 2, c.y / 2, c.z / 2)] = 1000.0;
        data.Smooth();
        const CData* smooth = data.GetSmoothData();
        ASSERT_EQ(smooth->GetElementCount(), raw->GetElementCount());
        bool spread = false;
        for (quint64 e = 0; e < smooth->GetElementCount(); ++e) {
            const double v = smooth->GetValues()[e];
            ASSERT_GE(v, 0.0) << e;
            if (!c.spike)
                ASSERT_NEAR(v, c.constant, 1e-9) << e;
            else if (v > 0.0 && e != quint64(raw->IndexOf(c.x / 2, c.y / 2, c.z / 2)))
                spread = true;
        }
        EXPECT_EQ(spread, c.spike);
    }
}

TEST(SmartData, ASpikeIsSpreadAndItsStatisticsFollow)
{
    CSmartData data;
    data.MatchDimensions(30, 1, 1);
    data.GetRawData()->GetValues()[15] = 100.0;
    data.Smooth();
    const double* s = data.GetSmoothData()->GetValues();
    EXPECT_LT(s[15], 100.0);
    EXPECT_GT(s[15], 0.0);
    EXPECT_GT(s[14], 0.0);
    EXPECT_GT(s[16], 0.0);
    double maximum = 0;
    double total = 0;
    for (int i = 0; i < 30; ++i) {
        maximum = std::max(maximum, s[i]);
        total += s[i];
    }
    EXPECT_DOUBLE_EQ(data.GetDoubleProperty(CSmartData::kSmoothSumValueKey), total);
    EXPECT_EQ(data.GetIntProperty(CSmartData::kSmoothHighScaleKey), CUtils::RoundToInt(maximum + 0.5));
    EXPECT_EQ(data.GetIntProperty(CSmartData::kSmoothHighScaleOffEdgeKey), CUtils::RoundToInt(maximum + 0.5));
    EXPECT_EQ(data.GetIntProperty(CSmartData::kSmoothLowScaleKey), 0);
    // The raw data are untouched.
    EXPECT_EQ(data.GetRawData()->GetValues()[15], 100.0);
    EXPECT_EQ(data.GetRawData()->GetValues()[14], 0.0);
}

TEST(SmartData, GetSmoothRowsSmoothsOnceUntilTheNextResize)
{
    CSmartData data;
    data.MatchDimensions(10, 10, 1);
    data.GetRawRows()[5][5] = 50.0;
    const int counter = data.GetSmoothData()->GetChangeCounter();
    double** rows = data.GetSmoothRows();
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(data.IsSmoothed());
    EXPECT_GT(rows[5][5], 0.0);
    EXPECT_LT(rows[5][5], 50.0);
    const int afterFirst = data.GetSmoothData()->GetChangeCounter();
    EXPECT_GT(afterFirst, counter);

    data.GetRawRows()[5][5] = 0.0;
    data.GetSmoothRows();
    EXPECT_EQ(data.GetSmoothData()->GetChangeCounter(), afterFirst);
    EXPECT_GT(data.GetSmoothRows()[5][5], 0.0);

    // Clear keeps the flag: the caller smooths again itself.
    data.Clear();
    EXPECT_TRUE(data.IsSmoothed());
    EXPECT_EQ(data.GetSmoothRows()[5][5], 0.0);
}

TEST(SmartData, RefusedSmoothingArgumentsAreReportedAndLeaveACopy)
{
    CScriptedPromptGuard prompt;
    CSmartData data;
    data.MatchDimensions(8, 1, 1);
    data.GetRawData()->GetValues()[3] = 5.0;
    data.SetIntProperty(CSmartData::kSmoothSpanKey, 0, CPropertyManager::kSilent);
    data.Smooth();
    ASSERT_FALSE(prompt->Prompts().isEmpty());
    EXPECT_TRUE(prompt->Prompts().first().text.startsWith(QStringLiteral("Bad args in savgo1")));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(data.GetSmoothData()->GetValues()[i], data.GetRawData()->GetValues()[i]) << i;
}

}  // namespace
