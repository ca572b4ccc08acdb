// The two-parameter region's outline arithmetic: the four shapes, edge subdivision, the spread of
// a vertex drag to its neighbours and the radius handle's track.

#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Graphs/CDrag2PRegionShapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rs = zv::regions;
using Points = QList<QPointF>;

namespace {

void ExpectNear(const QPointF& a, const QPointF& b, double tolerance = 1e-3)
{
    EXPECT_NEAR(a.x(), b.x(), tolerance);
    EXPECT_NEAR(a.y(), b.y(), tolerance);
}

}  // namespace

TEST(RegionShapes, RectangleRunsClockwiseWithSubdividedEdges)
{
    Points out;
    rs::RectangleToPolygon(QRect(QPoint(10, 10), QPoint(49, 29)), 8, out);
    const Points expected = {{10, 10}, {18, 10}, {26, 10}, {34, 10}, {42, 10},     {50, 10},
                             {50, 16.667}, {50, 23.333}, {50, 30}, {42, 30},     {34, 30},
                             {26, 30}, {18, 30}, {10, 30}, {10, 23.333}, {10, 16.667}};
    ASSERT_EQ(out.size(), expected.size());
    for (qsizetype i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(out[i], expected[i]);
    }
    EXPECT_TRUE(CGraphUtils::IsSimplePolygon(out));
}

TEST(RegionShapes, VertexCountsOfEllipsesAndBikeChains)
{
    struct Case
    {
        const char* what;
        int kind;  // 0 ellipse, 1 bike chain
        QRectF rect;
        double ratio;
        qsizetype count;
    };
    const Case cases[] = {
        {"circle 80 x 80", 0, {0, 0, 80, 80}, 0, 32},
        {"ellipse 160 x 80", 0, {0, 0, 160, 80}, 0, 49},
        {"bike chain ratio 0.5", 1, {0, 0, 200, 100}, 0.5, 64},
        {"bike chain ratio 1 (stadium)", 1, {0, 0, 200, 100}, 1.0, 67},
        {"bike chain ratio 0 (teardrop)", 1, {0, 0, 200, 100}, 0.0, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Points out;
        if (c.kind == 0)
            rs::EllipseToPolygon(c.rect, 8, out);
        else
            rs::BikeChainToPolygon(c.rect, c.ratio, 8, out);
        EXPECT_EQ(out.size(), c.count);
        EXPECT_TRUE(CGraphUtils::IsSimplePolygon(out));
        // Every vertex lies in the rectangle the shape was fitted into.
        const QRectF bounds = CGraphUtils::PointsBoundingRectF(out);
        EXPECT_GE(bounds.left(), c.rect.left() - 1e-9);
        EXPECT_LE(bounds.right(), c.rect.right() + 1e-9);
    }

    Points circle;
    rs::EllipseToPolygon({0, 0, 80, 80}, 8, circle);
    ExpectNear(circle.first(), {11.716, 11.716});

    Points teardrop;
    rs::BikeChainToPolygon({0, 0, 200, 100}, 0.0, 8, teardrop);
    ExpectNear(teardrop.last(), {0, 50});
    // The rightmost point touches the right edge at mid height.
    EXPECT_TRUE(teardrop.contains(QPointF(200, 50)));
}

TEST(RegionShapes, BikeChainInATallRectangleTakesHalfTheWidthLessTwo)
{
    Points out;
    rs::BikeChainToPolygon({0, 0, 100, 200}, 0.5, 8, out);
    // The large circle (R = 48, not h / 2 = 100) touches the right edge at mid height; every
    // vertex right of its centre (100 - 48 = 52) lies on it.
    EXPECT_TRUE(out.contains(QPointF(100, 100)));
    int onCircle = 0;
    for (const QPointF& p : out) {
        if (p.x() <= 52)
            continue;
        EXPECT_NEAR(std::hypot(p.x() - 52, p.y() - 100), 48, 1e-9);
        ++onCircle;
    }
    EXPECT_GT(onCircle, 10);
}

TEST(RegionShapes, EdgeSubdivision)
{
    struct Case
    {
        const char* what;
        QPointF start;
        QPointF end;
        double d;
        qsizetype points;
    };
    const Case cases[] = {
        {"vertical 11 takes the ceiling", {0, 0}, {0, 11}, 8, 1},
        {"horizontal 11 takes the nearest", {0, 0}, {11, 0}, 8, 0},
        {"short slanted edge", {0, 0}, {2, 3}, 8, 0},
        {"vertical edge of exactly d", {5, 5}, {5, 13}, 8, 0},
        {"vertical edge upwards", {5, 40}, {5, 0}, 8, 4},
        {"slanted edge", {0, 0}, {30, 40}, 10, 4},
        {"no length", {3, 3}, {3, 3}, 8, 0},
        {"spacing 0 is taken as 1", {0, 0}, {10, 0}, 0, 9},
        {"negative spacing is taken as 1", {0, 0}, {0, 10}, -5, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Points out;
        rs::SubdivideEdge(c.start, c.end, c.d, out);
        ASSERT_EQ(out.size(), c.points);
        // The points lie evenly on the edge, in order from the start.
        for (qsizetype k = 0; k < out.size(); ++k) {
            const double f = double(k + 1) / double(c.points + 1);
            ExpectNear(out[k], c.start + f * (c.end - c.start), 1e-9);
        }
    }
    // A spacing below 1 never builds more vertices than spacing 1 would.
    Points fine;
    Points ellipse;
    rs::EllipseToPolygon({0, 0, 100, 50}, 1, fine);
    rs::EllipseToPolygon({0, 0, 100, 50}, 0, ellipse);
    EXPECT_EQ(ellipse.size(), fine.size());
}

TEST(RegionShapes, CustomPolygonSubdividesEveryEdgeAndTheClosingOne)
{
    Points out;
    rs::CustomToPolygon({{0, 0}, {24, 0}, {0, 32}}, 8, out);
    // Edges of 24, 40 (slanted) and 32 (vertical): 2, 4 and 3 intermediate points.
    EXPECT_EQ(out.size(), 3 + 2 + 4 + 3);
    EXPECT_EQ(out[0], QPointF(0, 0));
    EXPECT_EQ(out[3], QPointF(24, 0));
    EXPECT_EQ(out[8], QPointF(0, 32));
}

TEST(RegionShapes, SpreadOfAVertexDrag)
{
    const rs::FitsTest fitsAll = [](const Points&, int, const QPointF&) { return true; };
    {
        SCOPED_TRACE("\"Few\" stops each walk once the path reaches 75 pixels");
        // Vertices 10 pixels apart along a long horizontal run (a thin rectangle).
        Points outline;
        for (int i = 0; i <= 40; ++i)
            outline.append(QPointF(10 * i, 0));
        outline.append(QPointF(400, 5));
        outline.append(QPointF(0, 5));
        const int picked = 20;
        const QPointF before = outline[picked];
        const QPointF delta(0, -10);
        Points c = outline;
        c[picked] = before + delta;
        rs::SpreadVertexMove(c, picked, before, delta, 1, rs::SpreadSigma(1), fitsAll);
        // The path grows by 10 plus the previous vertex's move each step: 10, 29.2, 44.3, 56.4,
        // 67.2, 77.4.  The sixth neighbour reaches 75 and is still moved; the walk ends there.
        for (int i = picked + 1; i <= picked + 6; ++i)
            EXPECT_LT(c[i].y(), 0) << i;
        EXPECT_EQ(c[picked + 7], outline[picked + 7]);
        // Weights fall with the path: the first neighbour moves most.
        EXPECT_LT(c[picked + 1].y(), c[picked + 2].y());
        EXPECT_NEAR(c[picked + 1].y(), -10 * std::exp(-100 / (2 * 25.0 * 25.0)), 1e-9);
        // The other direction was not walked.
        for (int i = 0; i < picked; ++i)
            EXPECT_EQ(c[i], outline[i]);
    }
    {
        SCOPED_TRACE("\"Most\" on a small triangle goes round: each other vertex moves twice");
        const Points triangle = {{0, 0}, {10, 0}, {0, 10}};
        const QPointF delta(2, 0);
        Points c = triangle;
        c[0] = triangle[0] + delta;
        const double sigma = rs::SpreadSigma(4);
        rs::SpreadVertexMove(c, 0, triangle[0], delta, 1, sigma, fitsAll);
        rs::SpreadVertexMove(c, 0, triangle[0], delta, -1, sigma, fitsAll);
        // Both walks passed vertices 1 and 2 and came back to 0: every vertex moved right by
        // nearly 2 per visit, the picked one past the mouse.
        EXPECT_GT(c[1].x(), 10 + 2 * 1.9);
        EXPECT_GT(c[2].x(), 0 + 2 * 1.9);
        EXPECT_GT(c[0].x(), 2 + 2 * 1.9);
        EXPECT_EQ(c[1].y(), 0);
    }
    {
        SCOPED_TRACE("a neighbour that would leave the allowed area stays");
        const Points square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        Points c = square;
        const QPointF delta(0, -5);
        c[0] = square[0] + delta;
        // Vertex 1 may not go above y = 0; the walk goes on past it.
        const rs::FitsTest fits = [](const Points& p, int, const QPointF&) { return p[1].y() >= 0; };
        rs::SpreadVertexMove(c, 0, square[0], delta, 1, rs::SpreadSigma(4), fits);
        EXPECT_EQ(c[1], square[1]);
        EXPECT_LT(c[2].y(), 10);
    }
    EXPECT_EQ(rs::SpreadSigma(2), 75);
    EXPECT_EQ(rs::SpreadSigma(3), 150);
    EXPECT_EQ(rs::SpreadSigma(9), 75);
}

TEST(RegionShapes, RadiusHandleTrack)
{
    // Object rectangle 0..160 wide: L = 20, D = 80 - 20 = 60.
    const rs::RadiusTrack track = rs::RadiusTrackOf({0, 0, 160, 80}, 80);
    EXPECT_DOUBLE_EQ(track.left, 20);
    EXPECT_DOUBLE_EQ(track.right, 60);
    EXPECT_DOUBLE_EQ(rs::RadiusHandleX(track, 1.0), 20);
    EXPECT_DOUBLE_EQ(rs::RadiusHandleX(track, 0.0), 60);
    struct Case
    {
        double x;
        double ratio;
    };
    const Case cases[] = {{20, 1.0}, {0, 1.0}, {60, 0.0}, {500, 0.0}, {20 + 0.375 * 40, 0.63}, {40, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(rs::RadiusRatioAt(track, c.x), c.ratio);
    }
    // A track of no length gives the stadium.
    EXPECT_DOUBLE_EQ(rs::RadiusRatioAt({30, 30}, 30), 1.0);
}
