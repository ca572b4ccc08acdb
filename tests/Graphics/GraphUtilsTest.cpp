#include "Graphics/Canvas/CGraphUtils.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/linestring.hpp>

#include <cmath>
#include <limits>
#include <random>

namespace {

using Points = QList<QPointF>;

std::string Describe(const Points& points)
{
    std::string text;
    for (const QPointF& p : points)
        text += "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ") ";
    return text;
}

}  // namespace

TEST(GraphUtils, DistancesAndMeans)
{
    struct Case
    {
        QPoint p, q;
        int kind;
        double expected;
    };
    const Case cases[] = {
        {{0, 0}, {3, -4}, CGraphUtils::kCityBlock, 7},  {{0, 0}, {3, -4}, CGraphUtils::kEuclidean, 5},
        {{0, 0}, {3, -4}, CGraphUtils::kChessboard, 4}, {{0, 0}, {3, -4}, 3, 0},
        {{0, 0}, {3, -4}, -1, 0},                       {{7, 7}, {7, 7}, CGraphUtils::kEuclidean, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        EXPECT_DOUBLE_EQ(CGraphUtils::PointDistance(c.p, c.q, c.kind), c.expected);
        EXPECT_DOUBLE_EQ(CGraphUtils::PointDistanceF(QPointF(c.q), QPointF(c.p), c.kind), c.expected);
    }
    EXPECT_DOUBLE_EQ(CGraphUtils::PointDistanceF({0.5, 0}, {0, 1.25}, CGraphUtils::kCityBlock), 1.75);

    EXPECT_NEAR(CGraphUtils::ScaledGeometricMean(400, 300), std::sqrt(1200.0), 1e-12);
    EXPECT_EQ(CGraphUtils::ScaledGeometricMean(0, 300), 0.0);
    EXPECT_EQ(CGraphUtils::ScaledGeometricMean(-4, 300), 0.0);
    // A product beyond the int range is taken whole, not wrapped.
    EXPECT_NEAR(CGraphUtils::ScaledGeometricMean(100000, 100000), std::sqrt(1e10 * 0.01), 1e-6);
    EXPECT_EQ(CGraphUtils::ScaledGeometricMean(-100000, 100000), 0.0);
}

TEST(GraphUtils, BoundsCentresAndConversions)
{
    EXPECT_EQ(CGraphUtils::PointsBoundingRect({}), QRect(QPoint(0, 0), QPoint(-1, -1)));
    EXPECT_EQ(CGraphUtils::PointsBoundingRect({QPoint(5, 7)}), QRect(QPoint(5, 7), QPoint(5, 7)));
    EXPECT_EQ(CGraphUtils::PointsBoundingRect({QPoint(5, 7), QPoint(-2, 9), QPoint(3, -1)}),
              QRect(QPoint(-2, -1), QPoint(5, 9)));

    EXPECT_EQ(CGraphUtils::PointsBoundingRectF({}), QRectF(0, 0, 0, 0));
    EXPECT_EQ(CGraphUtils::PointsBoundingRectF({{1, 5}, {4, 2}}), QRectF(1, 2, 3, 3));
    EXPECT_EQ(CGraphUtils::PointsBoundingRectF({{2, 2}}), QRectF(2, 2, 0, 0));
    EXPECT_EQ(CGraphUtils::PointsBoundingRectF({{4, 2}, {1, 5}, {2, 9}}), QRectF(1, 2, 3, 7));

    EXPECT_EQ(CGraphUtils::PointsCentroid({}), QPointF(0, 0));
    EXPECT_EQ(CGraphUtils::PointsCentroid({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), QPointF(5, 5));
    EXPECT_EQ(CGraphUtils::PointsCentroid({{1, 2}, {2, 4}, {6, 0}}), QPointF(3, 2));

    EXPECT_EQ(CGraphUtils::ToAlignedRect({10.5, 20.2, 30, 40}), QRect(QPoint(10, 20), QPoint(40, 60)));
    EXPECT_EQ(CGraphUtils::ToAlignedRect({-6.5, 3.2, 64, 74}), QRect(QPoint(-7, 3), QPoint(57, 77)));
    EXPECT_EQ(CGraphUtils::ToAlignedRect({0, 0, 10, 5}), QRect(0, 0, 10, 5));
    // Coordinates no int holds (a crafted file's) are held within +-2^30; not a number is 0.
    constexpr int kFar = 1 << 30;
    EXPECT_EQ(CGraphUtils::ToAlignedRect({6.6e179, -1e300, 10, 1e300}), QRect(QPoint(kFar, -kFar), QPoint(kFar - 1, -1)));
    EXPECT_EQ(CGraphUtils::ToAlignedRect({std::nan(""), 2, std::nan(""), 3}), QRect(QPoint(0, 2), QPoint(-1, 4)));
    EXPECT_EQ(CGraphUtils::ToIntPoints({{std::numeric_limits<double>::infinity(), -3e12}, {std::nan(""), 1}}),
              (QList<QPoint>{{kFar, -kFar}, {0, 1}}));

    EXPECT_EQ(CGraphUtils::ToIntPoints({{2.5, -2.5}, {2.4999, -0.5}, {0, -0.49}}),
              (QList<QPoint>{{3, -3}, {2, -1}, {0, 0}}));
    EXPECT_EQ(CGraphUtils::RectToPoints({0, 0, 10, 5}), (Points{{0, 0}, {10, 0}, {10, 5}, {0, 5}}));
    EXPECT_EQ(CGraphUtils::RectToPoints({-1, 2, 3, 4}), (Points{{-1, 2}, {2, 2}, {2, 6}, {-1, 6}}));
}

TEST(GraphUtils, VertexAndPolygonTests)
{
    struct VertexCase
    {
        Points polyline;
        QPointF p;
        bool accepted;
    };
    const VertexCase vertices[] = {
        {{}, {3, 3}, true},
        {{{1, 1}}, {1, 1}, false},
        {{{1, 1}}, {1, 1.5}, true},
        {{{0, 0}, {10, 0}}, {5, 0}, false},    // on the last edge
        {{{0, 0}, {10, 0}}, {0, 0}, false},    // back to the start over the last edge
        {{{0, 0}, {10, 0}}, {20, 0}, true},    // straight on
        {{{0, 0}, {10, 0}}, {10, 10}, true},
        {{{0, 0}, {10, 0}, {10, 10}}, {5, -5}, false},  // crosses the first edge
        {{{0, 0}, {10, 0}, {10, 10}}, {0, 10}, true},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0}, true},  // closing at the first vertex
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {5, -1}, false},
    };
    for (const VertexCase& c : vertices) {
        SCOPED_TRACE(Describe(c.polyline) + "+ " + Describe({c.p}));
        EXPECT_EQ(CGraphUtils::CanAddVertex(c.polyline, c.p), c.accepted);
    }

    struct PolygonCase
    {
        Points polygon;
        bool simple;
    };
    const PolygonCase polygons[] = {
        {{}, true},
        {{{1, 1}}, true},
        {{{1, 1}, {2, 2}}, true},
        {{{1, 1}, {1, 1}}, false},
        {{{1, 1}, {1, 1}, {3, 0}}, false},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false},  // bow tie
        {{{0, 0}, {10, 0}, {5, 0}}, false},             // doubles back
        {{{0, 0}, {10, 0}, {10, 10}, {5, -5}}, false},
    };
    for (const PolygonCase& c : polygons) {
        SCOPED_TRACE(Describe(c.polygon));
        EXPECT_EQ(CGraphUtils::IsSimplePolygon(c.polygon), c.simple);
    }
}

// Random polygons with coordinates in general position (no three points on a line, no shared
// coordinates): crossing edges are then proper crossings, which both tests judge alike.
TEST(GraphUtils, SimplePolygonAgreesWithBoostGeometry)
{
    namespace bg = boost::geometry;
    using BoostPoint = bg::model::d2::point_xy<double>;
    // The outline as a closed line string: one that meets itself only at its closing point is
    // simple.
    using BoostRing = bg::model::linestring<BoostPoint>;
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    std::uniform_int_distribution<int> size(3, 8);
    int simple = 0;
    int crossed = 0;
    for (int round = 0; round < 600; ++round) {
        Points points;
        BoostRing ring;
        const int n = size(random);
        for (int i = 0; i < n; ++i) {
            const QPointF p(coordinate(random), coordinate(random));
            points.append(p);
            bg::append(ring, BoostPoint(p.x(), p.y()));
        }
        bg::append(ring, BoostPoint(points.first().x(), points.first().y()));
        const bool expected = bg::is_simple(ring);
        SCOPED_TRACE(Describe(points));
        EXPECT_EQ(CGraphUtils::IsSimplePolygon(points), expected);
        (expected ? simple : crossed)++;
    }
    // Both kinds occur, so the comparison saw each answer.
    EXPECT_GT(simple, 20);
    EXPECT_GT(crossed, 20);
}

// The sweep must give the pairwise walk's answer also where edges touch, share coordinates,
// repeat vertices or lie on one line: small polygons on a coarse grid produce all of those.
// Large outlines check that pruning by x never drops a pair that meets.
TEST(GraphUtils, SimplePolygonSweepAgreesWithPairwiseWalk)
{
    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> grid(0, 4);
    std::uniform_int_distribution<int> size(3, 9);
    int simple = 0;
    int crossed = 0;
    for (int round = 0; round < 4000; ++round) {
        Points points;
        const int n = size(random);
        for (int i = 0; i < n; ++i)
            points.append(QPointF(grid(random), grid(random)));
        SCOPED_TRACE(Describe(points));
        const bool expected = CGraphUtils::IsSimplePolygonPairwise(points);
        ASSERT_EQ(CGraphUtils::IsSimplePolygon(points), expected);
        (expected ? simple : crossed)++;
    }
    EXPECT_GT(simple, 100);
    EXPECT_GT(crossed, 100);

    // A 2000-vertex circle is simple; pulling one vertex out past the far side makes it cross.
    Points circle;
    for (int i = 0; i < 2000; ++i) {
        const double t = 2 * 3.1415926536 * i / 2000;
        circle.append(QPointF(500 + 400 * std::cos(t), 500 + 400 * std::sin(t)));
    }
    EXPECT_TRUE(CGraphUtils::IsSimplePolygon(circle));
    for (const int moved : {0, 1, 999, 1999}) {
        Points broken = circle;
        broken[moved] = QPointF(1000 - broken[moved].x() < 500 ? 50 : 950, broken[moved].y() + 1);
        SCOPED_TRACE(moved);
        EXPECT_FALSE(CGraphUtils::IsSimplePolygon(broken));
        EXPECT_FALSE(CGraphUtils::IsSimplePolygonPairwise(broken));
    }
    // Infinite coordinates are left to the walk.
    const Points infinite = {{0, 0}, {std::numeric_limits<double>::infinity(), 0}, {5, 5}};
    EXPECT_EQ(CGraphUtils::IsSimplePolygon(infinite), CGraphUtils::IsSimplePolygonPairwise(infinite));
}

TEST(GraphUtils, FontForResolution)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8);
    EXPECT_EQ(CGraphUtils::FontForResolution(font, 300).pixelSize(), 33);
    EXPECT_EQ(CGraphUtils::FontForResolution(font, 96).pixelSize(), 11);  // 10.67
    font.setPointSizeF(9);
    EXPECT_EQ(CGraphUtils::FontForResolution(font, 4).pixelSize(), 1);  // 0.5 rounds away from zero
    // A pixel size of 0 is ignored: the font keeps its point size.
    const QFont unchanged = CGraphUtils::FontForResolution(font, 0);
    EXPECT_EQ(unchanged.pointSizeF(), 9.0);
    EXPECT_EQ(unchanged.pixelSize(), -1);
}

TEST(GraphUtils, SetImageAlphaReplacesOnlyVisibleAlpha)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0x80FF0000u);  // alpha 128, red
    image.setPixel(1, 0, 0x00123456u);  // fully transparent, colour bits kept
    image.setPixel(2, 0, 0x01ABCDEFu);
    image.setPixel(0, 1, 0xFF00FF00u);
    image.setPixel(1, 1, 0x00000000u);
    image.setPixel(2, 1, 0x7F000001u);
    CGraphUtils::SetImageAlpha(image, 255);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(1, 0), 0x00123456u);
    EXPECT_EQ(image.pixel(2, 0), 0xFFABCDEFu);
    EXPECT_EQ(image.pixel(0, 1), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(1, 1), 0x00000000u);
    EXPECT_EQ(image.pixel(2, 1), 0xFF000001u);

    CGraphUtils::SetImageAlpha(image, 0x40);
    EXPECT_EQ(image.pixel(0, 0), 0x40FF0000u);
    EXPECT_EQ(image.pixel(1, 0), 0x00123456u);

    // Another format is worked on as ARGB32.
    QImage indexed(2, 1, QImage::Format_RGB888);
    indexed.fill(QColor(10, 20, 30));
    CGraphUtils::SetImageAlpha(indexed, 200);
    EXPECT_EQ(indexed.format(), QImage::Format_ARGB32);
    EXPECT_EQ(indexed.pixel(1, 0), 0xC80A141Eu);
}

TEST(GraphUtils, UpdateWidgetRepaintsTheViewportOfAScrollArea)
{
    // Counts the paint events a widget receives.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return QObject::eventFilter(watched, event);
        }
    };
    QScrollArea area;
    area.resize(120, 80);
    area.show();
    QApplication::processEvents();
    PaintCounter counter;
    area.viewport()->installEventFilter(&counter);
    CGraphUtils::UpdateWidget(&area);
    QApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
    counter.paints = 0;
    CGraphUtils::UpdateWidgetRect(&area, QRect(0, 0, 10, 10));
    QApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
    CGraphUtils::UpdateWidget(nullptr);  // ignored
}
