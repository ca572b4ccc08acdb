// What the map paints over its dots, as arithmetic: the legend's count and texts, the colour
// bar's place and bands, a node label's anchor, and the nearest event with its neighbour report.

#include "StateModel/Maps/MapOverlayLayout.h"

#include "Transforms/CTransformation.h"

#include <gtest/gtest.h>

using namespace zv::mapoverlay;

namespace {

CArray2D<float> FloatRows(const std::vector<std::vector<float>>& rows)
{
    CArray2D<float> array;
    if (rows.empty())
        return array;
    array.SetData(qint32(rows.size()), qint32(rows[0].size()));
    for (qint32 r = 0; r < qint32(rows.size()); ++r)
        for (qint32 c = 0; c < qint32(rows[0].size()); ++c)
            array.At(r, c) = rows[size_t(r)][size_t(c)];
    return array;
}

}  // namespace

TEST(MapOverlayLayout, LegendCountsTheMapOrTheMappedRowsOrTheLargerDensitySum)
{
    const struct
    {
        qint32 mapRows, mappedRows;
        bool templateMapping;
        double densitySum;
        qint64 expected;
    } cases[] = {
        {10000, 0, false, 0.0, 10000},    {10000, 4000, true, 0.0, 4000}, {100, 0, false, 1234.7, 1234},
        {100, 0, false, 50.0, 100},       {100, 7, true, 6.9, 7},         {0, 0, false, 0.0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LegendEventCount(c.mapRows, c.mappedRows, c.templateMapping, c.densitySum), c.expected)
            << c.mapRows << " " << c.mappedRows << " " << c.densitySum;
    EXPECT_EQ(LegendText(10000, 200, 1.234, 0.456), QStringLiteral("#Events: 10000 NN Size: 200 DI: 1.23 Beta: 0.46"));

    const struct
    {
        double value;
        const char* text;
    } values[] = {{1234.5, "1235"}, {12.345, "12.35"}, {100.0, "100"}, {-12.5, "-12.50"}, {-250.0, "-250"}, {0.0, "0.00"}};
    for (const auto& v : values)
        EXPECT_EQ(BarValueText(v.value), QString::fromLatin1(v.text)) << v.value;
}

TEST(MapOverlayLayout, ColourBarLeavesRoomForTheLegendAndItsBandsOverlap)
{
    const QRectF area(QPointF(0, 0), QPointF(10000, 8000));
    const struct
    {
        bool legendOn;
        double top, height;
    } cases[] = {{true, 250, 7600}, {false, 150, 7850}};
    for (const auto& c : cases) {
        const ColourBar bar = ColourBarPlace(area, 100, c.legendOn);
        EXPECT_DOUBLE_EQ(bar.left, 9750) << c.legendOn;
        EXPECT_DOUBLE_EQ(bar.right, 10000);
        EXPECT_DOUBLE_EQ(bar.top, c.top);
        EXPECT_DOUBLE_EQ(bar.height, c.height);
        // Each band reaches 10 units into its neighbours; together they cover the bar.
        EXPECT_DOUBLE_EQ(bar.Band(0).top(), c.top - 10);
        EXPECT_DOUBLE_EQ(bar.Band(0).bottom(), c.top + c.height / 100 + 10);
        EXPECT_DOUBLE_EQ(bar.Band(99).bottom(), c.top + c.height + 10);
        for (int i = 1; i < ColourBar::kBands; ++i)
            EXPECT_LT(bar.Band(i).top(), bar.Band(i - 1).bottom()) << i;
        EXPECT_DOUBLE_EQ(bar.Band(0).left(), 9750);
        EXPECT_DOUBLE_EQ(bar.Band(0).right(), 10000);
        EXPECT_DOUBLE_EQ(bar.CaptionBaseline(), 100);
        EXPECT_DOUBLE_EQ(bar.HighValueBaseline(), 200);
        EXPECT_DOUBLE_EQ(bar.LowValueBaseline(), c.top + c.height + 100);
    }
    EXPECT_DOUBLE_EQ(ColourBar::BandValue(0), 1.0);
    EXPECT_NEAR(ColourBar::BandValue(99), 0.01, 1e-12);
    // An area that does not start at 0 moves the bar with it.
    const ColourBar moved = ColourBarPlace(QRectF(QPointF(1000, 500), QPointF(3000, 4500)), 100, true);
    EXPECT_DOUBLE_EQ(moved.left, 2950);
    EXPECT_DOUBLE_EQ(moved.top, 750);
    EXPECT_DOUBLE_EQ(moved.height, 3600);
}

TEST(MapOverlayLayout, NodeLabelAnchorsAtTheXMedianAndTheYLowerQuartile)
{
    // Linear; along X a map unit is two quantitation units, as the map's columns are written.
    CTransformation x;
    x.maxTransform = 1;
    x.quantSlope = 2;
    x.transformedLow = -10;
    x.scaleFactor2 = 100;
    x.lowScale2 = 0;
    CTransformation y;
    y.maxTransform = 1;
    y.transformedLow = -10;
    y.scaleFactor2 = -100;
    y.lowScale2 = 4000;
    CArray2D<double> statistics;
    statistics.SetData(3, 7);
    statistics.Zero();
    const double rows[3][7] = {{12, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}, {1, -3, -2, -1, -8, -7, -6}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 7; ++c)
            statistics.At(r, c) = rows[r][c];
    const struct
    {
        qint32 row;
        bool found;
        QPointF anchor;
    } cases[] = {{0, true, {1400, 2600}}, {1, false, {}}, {2, true, {600, 3800}}, {3, false, {}}, {-1, false, {}}};
    for (const auto& c : cases) {
        QPointF anchor(-1, -1);
        EXPECT_EQ(NodeLabelAnchor(statistics, c.row, x, y, anchor), c.found) << c.row;
        if (c.found) {
            EXPECT_EQ(anchor, c.anchor) << c.row;
        }
    }
    EXPECT_EQ(LabelFrame(QRectF(10, 20, 100, 50), 5), QRectF(5, 15, 110, 60));
}

TEST(MapOverlayLayout, NearestEventIsTheFirstOfTheClosestWithinTheLimit)
{
    const CArray2D<float> map = FloatRows({{1, 0}, {-1, 0}, {5, 5}, {5, 5}});
    const struct
    {
        double x, y;
        qint32 row;
    } cases[] = {
        {0, 0, 0},          // equally near rows 0 and 1: the first wins
        {5, 5, 2},          // two rows on the point: the first
        {4, 4.5, 2},
        {1, -31.6, 0},      // 998.56 from row 0
        {1, -31.7, -1},     // 1004.89: beyond the limit
        {-40, 60, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestMapRow(map, c.x, c.y), c.row) << c.x << " " << c.y;
    EXPECT_EQ(NearestMapRow(CArray2D<float>(), 0, 0), -1);
}

TEST(MapOverlayLayout, NeighborReportListsSimilaritiesThenDistancesOrSaysTheyWereCleared)
{
    const CArray2D<float> map = FloatRows({{0, 0}, {10, 10}, {20, 0}, {-5, 3}});
    const CArray2D<float> similarity = FloatRows({{0.1f, 0.2f}, {0.25f, 0.125f}, {0.5f, 0.5f}, {0, 0}});
    CArray2D<qint32> indices;
    indices.SetData(4, 2);
    const qint32 idx[4][2] = {{1, 3}, {2, 0}, {1, 0}, {0, 2}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            indices.At(r, c) = idx[r][c];
    const CArray2D<float> distances = FloatRows({{1, 2}, {0.5f, 1.5f}, {3, 4}, {1, 1}});

    EXPECT_EQ(NeighborReport(map, similarity, indices, distances, 9.5, 9),
              (QStringList{QStringLiteral("\nNearest Neighbor Similarities to Event: 1"),
                           QStringLiteral("\nClosest Point: x: 10.000000 y: 10.000000"),
                           QStringLiteral("\n1.00000000 2"), QStringLiteral("\n0.50000000 0"),
                           QStringLiteral("\nNearest Neighbor Distances"), QStringLiteral("\n0.50000000"),
                           QStringLiteral("\n1.50000000")}));
    const QString cleared = QStringLiteral(
        "\nYou can only look at these data structures if you comment out them from being cleared in "
        "CSmartTSNE::ClearData()");
    EXPECT_EQ(NeighborReport(map, CArray2D<float>(), CArray2D<qint32>(), CArray2D<float>(), 19, 1),
              (QStringList{QStringLiteral("\nNearest Neighbor Similarities to Event: 2"), cleared,
                           QStringLiteral("\nClosest Point: x: 20.000000 y: 0.000000"),
                           QStringLiteral("\nNearest Neighbor Distances")}));
    // Far from every event: the event -1 and no closest point.
    EXPECT_EQ(NeighborReport(map, similarity, indices, distances, 100, 100),
              (QStringList{QStringLiteral("\nNearest Neighbor Similarities to Event: -1")}));
}
