// The radial plot's arithmetic: points on the turn, arcs in sixteenths of a degree, the ticks and
// labels of a scale arc, band polygons, the angle of a press and the layout's numbers.

#include "StateModel/Halvex/RadialGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace r = zv::radial;

TEST(RadialGeometry, PercentagesRunClockwiseFromTwelveOClock)
{
    struct Case
    {
        double percent;
        QPointF expected;
    };
    const QPointF centre(100, 200);
    const Case cases[] = {
        {0, {100, 150}}, {25, {150, 200}}, {50, {100, 250}}, {75, {50, 200}}, {100, {100, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        const QPointF at = r::PointAt(c.percent, centre, 50);
        EXPECT_NEAR(at.x(), c.expected.x(), 1e-6);
        EXPECT_NEAR(at.y(), c.expected.y(), 1e-6);
    }
}

TEST(RadialGeometry, ArcsStartAndSpanInTruncatedSixteenths)
{
    struct Case
    {
        double s, e;
        int start, span;
    };
    const Case cases[] = {
        {0, 25, 1440, -1440},
        {12.5, 37.5, 720, -1440},
        {0, 100, 1440, -5760},
        {50, 75, -1440, -1440},
        {10.01, 10.02, 863, -0},  // 863.42 and -0.576 truncate towards zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        const r::ArcAngles arc = r::ArcSixteenths(c.s, c.e);
        EXPECT_EQ(arc.start, c.start);
        EXPECT_EQ(arc.span, c.span);
    }
}

TEST(RadialGeometry, ScaleOverAWholeTurnTicksEveryValueAndNumbersTheInnerTens)
{
    const std::vector<r::ScaleTick> ticks = r::ScaleTicks(0, 100, 0, 100);
    ASSERT_EQ(ticks.size(), 101u);
    int longTicks = 0;
    int shortTicks = 0;
    QList<int> labels;
    for (const r::ScaleTick& tick : ticks) {
        (tick.length == 15 ? longTicks : shortTicks) += 1;
        if (tick.labelled)
            labels << tick.value;
        EXPECT_DOUBLE_EQ(tick.percent, double(tick.value));
    }
    EXPECT_EQ(longTicks, 11);
    EXPECT_EQ(shortTicks, 90);
    EXPECT_EQ(labels, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
}

TEST(RadialGeometry, ScaleMapsItsValuesOntoItsArc)
{
    // A cell type's own share 0 .. 100 drawn on its arc 20 .. 40.
    const std::vector<r::ScaleTick> ticks = r::ScaleTicks(20, 40, 0, 100);
    ASSERT_EQ(ticks.size(), 101u);
    EXPECT_DOUBLE_EQ(ticks[50].percent, 30.0);
    // An inner scale of the turn's percentages over a segment from 12.4 to 15.7.
    const std::vector<r::ScaleTick> inner = r::ScaleTicks(12.4, 15.7, 12.4, 15.7);
    ASSERT_EQ(inner.size(), 3u);
    EXPECT_EQ(inner.front().value, 13);
    EXPECT_EQ(inner.back().value, 15);
    EXPECT_DOUBLE_EQ(inner.front().percent, 13.0);
}

TEST(RadialGeometry, NarrowOrDamagedScalesDrawNothing)
{
    struct Case
    {
        const char* what;
        double s, e, lo, hi;
        bool drawn;
        bool ticked;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"e = s + 1", 10, 11, 0, 100, false, false},
        {"e just above s + 1", 10, 11.01, 0, 100, true, true},
        {"hi = lo + 1", 10, 40, 5, 6, false, false},
        {"a reversed arc", 40, 10, 0, 100, false, false},
        {"not a number", nan, 40, 0, 100, false, false},
        {"a range no document holds: the arc alone", 0, 50, 0, 1e12, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r::ScaleIsDrawn(c.s, c.e, c.lo, c.hi), c.drawn);
        EXPECT_EQ(!r::ScaleTicks(c.s, c.e, c.lo, c.hi).empty(), c.ticked);
    }
}

TEST(RadialGeometry, ScaleLabelsSitInsideTheTicksCentredOnWholePixels)
{
    EXPECT_DOUBLE_EQ(r::ScaleLabelRadius(220, 13), 220 - 15 - 6 - 5);
    EXPECT_EQ(r::CentredBoxCorner(QPointF(10.5, -3.5), 15, 9), QPointF(11 - 7, -4 - 4));
    EXPECT_EQ(r::CentredBoxCorner(QPointF(10.4, 3.6), 14, 10), QPointF(10 - 7, 4 - 5));
}

TEST(RadialGeometry, BandPolygonsGoOutFromStartToEndAndBackInside)
{
    struct Case
    {
        double span;
        int steps;
    };
    for (const Case& c : {Case{10, 9}, Case{1.5, 1}, Case{2.9, 1}, Case{3, 2}, Case{0, 1}, Case{1e9, r::kMaxBandSteps}}) {
        SCOPED_TRACE(c.span);
        EXPECT_EQ(r::BandSteps(c.span), c.steps);
    }
    const QPolygonF band = r::MakeBandPolygon(0, 10, 100, 4, 8);
    ASSERT_EQ(band.size(), 20);
    const QPointF origin;
    const auto radiusOf = [](const QPointF& p) { return std::hypot(p.x(), p.y()); };
    EXPECT_NEAR(radiusOf(band[0]), 104, 1e-9) << "outer edge at s: m + h0";
    EXPECT_NEAR(radiusOf(band[9]), 108, 1e-9) << "outer edge at e: m + h1";
    EXPECT_NEAR(radiusOf(band[10]), 92, 1e-9) << "inner edge back at e: m - h1";
    EXPECT_NEAR(radiusOf(band[19]), 96, 1e-9) << "inner edge at s: m - h0";
    const QPointF atEnd = r::PointAt(10, origin, 108);
    EXPECT_NEAR(band[9].x(), atEnd.x(), 1e-9);
    EXPECT_NEAR(band[9].y(), atEnd.y(), 1e-9);
    EXPECT_NEAR(band[0].x(), 0, 1e-9);
    EXPECT_NEAR(band[0].y(), -104, 1e-9) << "s = 0 is straight up";

    const QPolygonF thin = r::MakeBandPolygon(20, 21.5, 50, 1, 1);
    EXPECT_EQ(thin.size(), 4);
}

TEST(RadialGeometry, PressesTurnIntoPercentagesOfTheTurn)
{
    struct Case
    {
        const char* where;
        double dx, dy;
        double percent;
    };
    const Case cases[] = {
        {"straight above", 0, -80, 0},   {"straight right", 80, 0, 25}, {"straight below", 0, 80, 50},
        {"straight left", -80, 0, 75},   {"upper right", 50, -50, 12.5}, {"lower left", -50, 50, 62.5},
        {"upper left", -50, -50, 87.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_NEAR(r::PercentOfOffset(c.dx, c.dy), c.percent, 1e-9);
    }
}

TEST(RadialGeometry, LayoutNumbers)
{
    // Proportional: a share of the root's events, a root of no events counting as 1.
    EXPECT_DOUBLE_EQ(r::SegmentAngle(true, 250, 1000, 100, 4), 25);
    EXPECT_DOUBLE_EQ(r::SegmentAngle(true, 3, 0, 100, 4), 300);
    // Equal: the parent's angle over its ring children.
    EXPECT_DOUBLE_EQ(r::SegmentAngle(false, 250, 1000, 50, 4), 12.5);
    EXPECT_DOUBLE_EQ(r::SegmentAngle(false, 250, 1000, 50, 0), 50);
    // Depth of the bands: the fullest cell type's count, or more of its own.
    EXPECT_DOUBLE_EQ(r::ProfileDepth(3, 1, 30), 90);
    EXPECT_DOUBLE_EQ(r::ProfileDepth(3, 0, 0), 0);
    EXPECT_DOUBLE_EQ(r::ProfileDepth(2, 4, 30), 120);
    EXPECT_DOUBLE_EQ(r::ProfileOuterRadius(75, 90, 0, 30), 165);
    EXPECT_DOUBLE_EQ(r::ProfileOuterRadius(75, 90, 2, 30), 105);
}

TEST(RadialGeometry, SegmentsHoldTheirStartsButNotTheirEnds)
{
    struct Case
    {
        double p, d;
        bool inside;
    };
    const Case cases[] = {
        {10, 75, true}, {29.999, 99.999, true}, {30, 80, false}, {9.99, 80, false}, {20, 100, false}, {20, 74.9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " " << c.d);
        EXPECT_EQ(r::SegmentContains(10, 20, 75, 25, c.p, c.d), c.inside);
    }
}

TEST(RadialGeometry, LabelsTurnWithTheRingAndNeverStandOnTheirHeads)
{
    struct Case
    {
        double percent;
        double degrees;
    };
    const Case cases[] = {{0, 0}, {20, 72}, {25, 90}, {30, 288}, {50, 360}, {74, 446.4}, {75, 270}, {90, 324}, {130, 648}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_NEAR(r::LabelRotation(c.percent), c.degrees, 1e-9);
    }
}
