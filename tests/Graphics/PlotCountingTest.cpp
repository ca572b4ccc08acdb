// The plot counting kernels: the bins against the transformation's own per-value mappings over
// rows that cross block boundaries, strides and first rows, the filter, the bounds of the scale
// (NaN, negative, the top edge), the two-parameter layout, the image written from the counts
// (orientation, transparency of empty bins, linear and logarithmic levels) and that counting
// allocates nothing.

#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/PlotCounting.h"

#include "support/CountingAllocator.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace zv::graphs;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Linear values 0 .. 1000 onto bins 0 .. 100.
CTransformation LinearScale(double bins)
{
    CTransformation t;
    t.type = CTransformation::Linear;
    t.transformedLow = 0;
    t.scaleFactor = bins / 1000.0;
    t.lowScale = 0;
    t.PrepareKernels();
    return t;
}

// A VLog curve onto bins, for values in quantitation units.
CTransformation CurvedScale(double bins)
{
    CTransformation t;
    t.type = CTransformation::VLog;
    t.vlogAlpha = 0;
    t.vlogBeta = 10;
    t.maxTransform = 100;
    t.maxQuant = 262144;
    t.transformedLow = 0;
    t.scaleFactor = bins / 100.0;
    t.lowScale = 0;
    t.PrepareKernels();
    return t;
}

double PositionOf(const CTransformation& t, PlotValueKind kind, float value)
{
    return kind == PlotValueKind::Linear ? t.LinearToScale(value) : t.TransformedToScale(value);
}

// The bins by the per-value mappings, row by row.
std::vector<quint32> PlainCounts1D(const std::vector<float>& rows, qsizetype stride, qint32 column, PlotValueKind kind,
                                   const CTransformation& t, PlotRows range, qint32 bins, qint32 filterColumn,
                                   float filterValue)
{
    std::vector<quint32> counts(bins, 0);
    for (qint32 r = range.first; r < range.first + range.count; ++r) {
        if (filterColumn >= 0 && !(rows[r * stride + filterColumn] == filterValue))
            continue;
        const double p = PositionOf(t, kind, rows[r * stride + column]);
        if (p >= 0 && p < bins)
            ++counts[qint32(std::floor(p))];
    }
    return counts;
}

std::vector<float> RandomRows(qint32 rows, qsizetype stride, float low, float high, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(low, high);
    std::vector<float> data(std::size_t(rows * stride));
    for (float& v : data)
        v = value(random);
    // The filter column (last) holds 0 or 1.
    for (qint32 r = 0; r < rows; ++r)
        data[r * stride + stride - 1] = float(r % 3 == 0);
    return data;
}

}  // namespace

TEST(PlotCounting, OneParameterBinsMatchThePerValueMappings)
{
    struct Case
    {
        const char* name;
        PlotValueKind kind;
        bool curved;
        PlotRows range;
        bool filtered;
    };
    const Case cases[] = {
        {"transformed, one partial block", PlotValueKind::Transformed, false, {0, 100}, false},
        {"transformed, blocks and a tail, from row 7", PlotValueKind::Transformed, false, {7, 1500}, false},
        {"transformed, filtered", PlotValueKind::Transformed, false, {0, 2000}, true},
        {"linear through a curve", PlotValueKind::Linear, true, {3, 1777}, false},
        {"linear through a curve, filtered", PlotValueKind::Linear, true, {0, 2048}, true},
    };
    constexpr qsizetype stride = 4;
    constexpr qint32 bins = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CTransformation t = c.curved ? CurvedScale(bins) : LinearScale(bins);
        // Values reach beyond both ends of the scale.
        const std::vector<float> data = c.curved ? RandomRows(2100, stride, -50, 300000, 11)
                                                 : RandomRows(2100, stride, -100, 1100, 5);
        const qint32 filterColumn = c.filtered ? qint32(stride - 1) : -1;
        PlotFilter filter;
        if (c.filtered) {
            filter.base = data.data();
            filter.stride = stride;
            filter.column = filterColumn;
            filter.value = 1.0f;
        }
        const PlotColumn x{data.data(), stride, 1, c.kind, &t};
        std::vector<quint32> counts(bins, 0);
        const qint64 counted = CountPlot1D(x, filter, c.range, bins, counts.data());
        const std::vector<quint32> expected =
            PlainCounts1D(data, stride, 1, c.kind, t, c.range, bins, filterColumn, 1.0f);
        EXPECT_EQ(counts, expected);
        qint64 sum = 0;
        for (quint32 n : expected)
            sum += n;
        EXPECT_EQ(counted, sum);
        EXPECT_GT(sum, 0);
        EXPECT_LT(sum, c.range.count);  // some fall outside the scale
    }
}

TEST(PlotCounting, PositionsAtTheBoundsOfTheScale)
{
    // Linear 0 .. 1000 onto 100 bins: value v lies at v / 10.
    const CTransformation t = LinearScale(100);
    struct Case
    {
        float value;
        qint32 bin;  // -1: not counted
    };
    const Case cases[] = {
        {0.0f, 0},  {9.99f, 0}, {10.0f, 1}, {995.0f, 99}, {999.9f, 99}, {1000.0f, -1},
        {-0.01f, -1}, {kNaN, -1}, {std::numeric_limits<float>::infinity(), -1}, {-std::numeric_limits<float>::infinity(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const float value = c.value;
        std::vector<quint32> counts(100, 0);
        const qint64 counted = CountPlot1D({&value, 1, 0, PlotValueKind::Transformed, &t}, {}, {0, 1}, 100,
                                           counts.data());
        EXPECT_EQ(counted, c.bin >= 0 ? 1 : 0);
        for (qint32 b = 0; b < 100; ++b)
            EXPECT_EQ(counts[b], b == c.bin ? 1u : 0u) << "bin " << b;
    }
}

TEST(PlotCounting, MissingInputsCountNothing)
{
    const CTransformation t = LinearScale(10);
    const float values[4] = {1, 2, 3, 4};
    std::vector<quint32> counts(100, 7);
    const PlotColumn good{values, 2, 0, PlotValueKind::Transformed, &t};
    PlotColumn noTransform = good;
    noTransform.transformation = nullptr;
    PlotColumn outside = good;
    outside.column = 2;  // not inside a row of stride 2
    PlotFilter badFilter{values, 2, 5, 1.0f};
    EXPECT_EQ(CountPlot1D(good, {}, {0, 2}, 10, nullptr), 0);
    EXPECT_EQ(CountPlot1D(good, {}, {0, 2}, 0, counts.data()), 0);
    EXPECT_EQ(CountPlot1D(noTransform, {}, {0, 2}, 10, counts.data()), 0);
    EXPECT_EQ(CountPlot1D(outside, {}, {0, 2}, 10, counts.data()), 0);
    EXPECT_EQ(CountPlot1D(good, badFilter, {0, 2}, 10, counts.data()), 0);
    EXPECT_EQ(CountPlot1D(good, {}, {-1, 2}, 10, counts.data()), 0);
    EXPECT_EQ(CountPlot2D(good, noTransform, {}, {0, 2}, 10, 10, counts.data()), 0);
    EXPECT_EQ(CountPlot2D(good, good, {}, {0, 2}, 10, 0, counts.data()), 0);
    for (quint32 n : counts)
        EXPECT_EQ(n, 7u);
}

TEST(PlotCounting, TwoParameterCountsMatchAPlainLoop)
{
    constexpr qsizetype stride = 5;
    constexpr qint32 rows = 3001;
    constexpr qint32 xBins = 64;
    constexpr qint32 yBins = 48;
    const std::vector<float> data = RandomRows(rows, stride, -100, 1100, 21);
    const CTransformation tx = LinearScale(xBins);
    const CTransformation ty = LinearScale(yBins);
    for (bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "filtered" : "every row");
        PlotFilter filter;
        if (filtered)
            filter = {data.data(), stride, qint32(stride - 1), 1.0f};
        std::vector<quint32> counts(xBins * yBins, 0);
        const qint64 counted = CountPlot2D({data.data(), stride, 0, PlotValueKind::Transformed, &tx},
                                           {data.data(), stride, 2, PlotValueKind::Transformed, &ty}, filter,
                                           {0, rows}, xBins, yBins, counts.data());
        std::vector<quint32> expected(xBins * yBins, 0);
        qint64 sum = 0;
        for (qint32 r = 0; r < rows; ++r) {
            if (filtered && data[r * stride + stride - 1] != 1.0f)
                continue;
            const double px = tx.TransformedToScale(data[r * stride]);
            const double py = ty.TransformedToScale(data[r * stride + 2]);
            if (px >= 0 && px < xBins && py >= 0 && py < yBins) {
                ++expected[qint32(py) * xBins + qint32(px)];
                ++sum;
            }
        }
        EXPECT_EQ(counts, expected);
        EXPECT_EQ(counted, sum);
        EXPECT_GT(sum, 0);
    }
}

TEST(PlotCounting, CountsAddOnToWhatTheCallerHolds)
{
    const CTransformation t = LinearScale(10);
    const float values[3] = {50, 50, 950};
    std::vector<quint32> counts(10, 0);
    counts[0] = 4;
    CountPlot1D({values, 1, 0, PlotValueKind::Transformed, &t}, {}, {0, 3}, 10, counts.data());
    CountPlot1D({values, 1, 0, PlotValueKind::Transformed, &t}, {}, {2, 1}, 10, counts.data());
    EXPECT_EQ(counts[0], 6u);
    EXPECT_EQ(counts[9], 2u);
}

TEST(PlotCounting, ImageFromCounts)
{
    // 3 x 2 bins; bin row 0 is the image's bottom row.
    const quint32 counts[6] = {0, 1, 10,  // bins y 0
                               100, 0, 5};  // bins y 1
    std::vector<QRgb> table(11);
    for (int i = 0; i <= 10; ++i)
        table[i] = qRgba(i * 20, 0, 255 - i * 20, 255);
    struct Case
    {
        const char* name;
        bool logarithmic;
        quint32 top;
        int index1, index10, index100, index5;
    };
    const Case cases[] = {
        // linear: level c / 100 of 10 steps; any count above zero takes entry 1 at least
        {"linear", false, 0, 1, 1, 10, 1},
        // logarithmic: ln(1 + c) / ln(101)
        {"logarithmic", true, 0, 2, 5, 10, 4},
        // a top of 10: 10 and above take the last entry
        {"linear, top 10", false, 10, 1, 10, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image;
        ASSERT_TRUE(CountsToImage(counts, 3, 2, {table.data(), qint32(table.size()), c.logarithmic, c.top}, image));
        ASSERT_EQ(image.size(), QSize(3, 2));
        EXPECT_EQ(image.pixel(0, 1), 0u) << "an empty bin is transparent";
        EXPECT_EQ(image.pixel(1, 0), 0u);
        EXPECT_EQ(image.pixel(1, 1), table[c.index1]);
        EXPECT_EQ(image.pixel(2, 1), table[c.index10]);
        EXPECT_EQ(image.pixel(0, 0), table[c.index100]);
        EXPECT_EQ(image.pixel(2, 0), table[c.index5]);
    }
    QImage untouched(5, 5, QImage::Format_RGB32);
    untouched.fill(Qt::red);
    EXPECT_FALSE(CountsToImage(counts, 3, 2, {nullptr, 0, false, 0}, untouched));
    EXPECT_FALSE(CountsToImage(nullptr, 3, 2, {table.data(), 11, false, 0}, untouched));
    EXPECT_EQ(untouched.size(), QSize(5, 5));
    EXPECT_EQ(untouched.pixel(0, 0), QColor(Qt::red).rgb());
}

TEST(PlotCounting, ImageTakesTranslucentColoursPremultiplied)
{
    const quint32 counts[1] = {3};
    const QRgb table[2] = {0, qRgba(200, 100, 0, 128)};
    QImage image;
    ASSERT_TRUE(CountsToImage(counts, 1, 1, {table, 2, false, 0}, image));
    const QColor back = image.pixelColor(0, 0);
    EXPECT_EQ(back.alpha(), 128);
    EXPECT_NEAR(back.red(), 200, 1);
    EXPECT_NEAR(back.green(), 100, 1);
}

TEST(PlotCounting, CountingAndARepeatedImageAllocateNothing)
{
    constexpr qsizetype stride = 3;
    const std::vector<float> data = RandomRows(5000, stride, 0, 1000, 3);
    const CTransformation tx = LinearScale(32);
    const CTransformation ty = CurvedScale(32);
    std::vector<quint32> counts(32 * 32, 0);
    std::vector<QRgb> table(64, qRgb(1, 2, 3));
    QImage image;
    CountsToImage(counts.data(), 32, 32, {table.data(), 64, false, 0}, image);
    qint64 counted = 0;
    {
        zvtest::AllocationCounter allocations;
        counted += CountPlot1D({data.data(), stride, 0, PlotValueKind::Transformed, &tx}, {}, {0, 5000}, 32,
                               counts.data());
        counted += CountPlot2D({data.data(), stride, 0, PlotValueKind::Transformed, &tx},
                               {data.data(), stride, 1, PlotValueKind::Linear, &ty},
                               {data.data(), stride, 2, 1.0f}, {0, 5000}, 32, 32, counts.data());
        EXPECT_TRUE(CountsToImage(counts.data(), 32, 32, {table.data(), 64, true, 0}, image));
        EXPECT_EQ(allocations.Count(), 0);
    }
    EXPECT_GT(counted, 5000);
}
