#include "mathematics/CNoOverlap.h"

#include <gtest/gtest.h>

namespace {

const QRectF kArea(0, 0, 100, 100);

struct Placement
{
    QRectF rectangle;
    QPointF attach;
    bool inside = false;
};

Placement PlacementOf(const CNoOverlap& layout, int id)
{
    Placement p;
    EXPECT_EQ(layout.GetPlacement(id, p.rectangle, p.attach, p.inside), CNoOverlap::Done);
    return p;
}

// A layout of one 10 x 4 label anchored at (50, 50), arranged.
Placement ArrangeOneLabel(const QRectF& area, const CArray2D<double>& density)
{
    CNoOverlap layout;
    layout.Initialize(area, density);
    layout.AddItem(1, QRectF(0, 0, 10, 4), QPointF(50, 50));
    EXPECT_EQ(layout.Arrange(), CNoOverlap::Done);
    return PlacementOf(layout, 1);
}

}  // namespace

TEST(NoOverlap, TwoLabelsOnOneAnchorGoAboveThenRight)
{
    CNoOverlap layout;
    layout.Initialize(kArea, CArray2D<double>());
    ASSERT_EQ(layout.AddItem(1, QRectF(0, 0, 10, 4), QPointF(50, 50)), CNoOverlap::Done);
    ASSERT_EQ(layout.AddItem(2, QRectF(0, 0, 10, 4), QPointF(50, 50)), CNoOverlap::Done);
    ASSERT_EQ(layout.Arrange(), CNoOverlap::Done);

    const Placement first = PlacementOf(layout, 1);
    EXPECT_EQ(first.rectangle, QRectF(45, 44, 10, 4));
    EXPECT_EQ(first.attach, QPointF(50, 48));
    EXPECT_TRUE(first.inside);
    // Above and above right overlap the first label; right only touches its bottom edge.
    const Placement second = PlacementOf(layout, 2);
    EXPECT_EQ(second.rectangle, QRectF(52, 48, 10, 4));
    EXPECT_EQ(second.attach, QPointF(52, 50));

    QPointF anchor;
    EXPECT_EQ(layout.GetAnchor(2, anchor), CNoOverlap::Done);
    EXPECT_EQ(anchor, QPointF(50, 50));
    EXPECT_EQ(layout.GetAnchor(3, anchor), CNoOverlap::UnknownId);
    QRectF r;
    bool inside = false;
    EXPECT_EQ(layout.GetPlacement(3, r, anchor, inside), CNoOverlap::UnknownId);
}

TEST(NoOverlap, LabelsThatCannotTakePartStayWhereTheyWereAdded)
{
    CNoOverlap layout;
    layout.Initialize(kArea, CArray2D<double>());
    const QRectF outsideRect(120, 30, 8, 4), wideRect(0, 0, 150, 4);
    layout.AddItem(1, outsideRect, QPointF(120, 30));  // anchor outside the area
    layout.AddItem(2, wideRect, QPointF(50, 50));       // wider than the area
    layout.AddItem(3, QRectF(0, 0, 1, 1), QPointF(100, 100));  // anchor on the area's corner
    ASSERT_EQ(layout.Arrange(), CNoOverlap::Done);

    const Placement outside = PlacementOf(layout, 1);
    EXPECT_EQ(outside.rectangle, outsideRect);
    EXPECT_EQ(outside.attach, QPointF(120, 30));
    EXPECT_FALSE(outside.inside);
    const Placement wide = PlacementOf(layout, 2);
    EXPECT_EQ(wide.rectangle, wideRect);
    EXPECT_EQ(wide.attach, QPointF(50, 50));
    EXPECT_TRUE(wide.inside);
    // A 1 x 1 label has step 1; at the corner only the above-left place fits, at distance 1.
    const Placement corner = PlacementOf(layout, 3);
    EXPECT_TRUE(corner.inside);
    EXPECT_EQ(corner.rectangle, QRectF(98, 98, 1, 1));
    EXPECT_EQ(corner.attach, QPointF(99, 99));
}

TEST(NoOverlap, ResultCodes)
{
    CNoOverlap layout;
    layout.Initialize(QRectF(0, 0, 0, 50), CArray2D<double>());
    EXPECT_EQ(layout.Arrange(), CNoOverlap::NoItems);
    EXPECT_EQ(layout.AddItem(4, QRectF(0, 0, 2, 2), QPointF(0, 10)), CNoOverlap::Done);
    EXPECT_EQ(layout.AddItem(4, QRectF(5, 5, 9, 9), QPointF(1, 1)), CNoOverlap::DuplicateId);
    EXPECT_EQ(layout.Arrange(), CNoOverlap::EmptyArea);
    Placement kept = PlacementOf(layout, 4);
    EXPECT_EQ(kept.rectangle, QRectF(0, 0, 2, 2));
    EXPECT_FALSE(kept.inside);  // an area of width 0 contains nothing

    // A new Initialize starts from no items.
    layout.Initialize(kArea, CArray2D<double>());
    QPointF anchor;
    EXPECT_EQ(layout.GetAnchor(4, anchor), CNoOverlap::UnknownId);
}

TEST(NoOverlap, NegativeAreaIsNormalised)
{
    EXPECT_EQ(ArrangeOneLabel(QRectF(100, 100, -100, -100), CArray2D<double>()).rectangle, QRectF(45, 44, 10, 4));
}

TEST(NoOverlap, DensitySteersLabelsToSparsePlaces)
{
    // A 10 x 10 grid over the area: row 0 at the largest y.  Dense everywhere above the anchor
    // (small y), sparse below.
    CArray2D<double> density;
    ASSERT_TRUE(density.SetData(10, 10));
    density.Zero();
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            density.At(r, c) = r >= 5 ? 50 : 0;
    // Above, above right and right reach rows 5 and up; below right (52, 52) is the first
    // candidate over empty cells.
    const Placement p = ArrangeOneLabel(kArea, density);
    EXPECT_EQ(p.rectangle, QRectF(52, 52, 10, 4));
    EXPECT_EQ(p.attach, QPointF(52, 52));

    // Dense everywhere, only the two cells under that same candidate less so (mean 2, still not
    // below 1): no candidate ends the search, and the one of lowest mean over all ten rings wins.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            density.At(r, c) = (r == 4 && (c == 5 || c == 6)) ? 1 : 100;
    const Placement dense = ArrangeOneLabel(kArea, density);
    EXPECT_EQ(dense.rectangle, QRectF(52, 52, 10, 4));
    EXPECT_EQ(dense.attach, QPointF(52, 52));

    // An all-zero grid is no density: the plain search places the label above.
    density.Zero();
    EXPECT_EQ(ArrangeOneLabel(kArea, density).rectangle, QRectF(45, 44, 10, 4));
}

TEST(NoOverlap, DensityMeanDividesByTheProductOfTheIndexSpans)
{
    // One grid cell per area unit.  A 2 x 2 label has step 1; above the anchor (10, 10) it lies
    // at (9, 7) and maps onto columns 9 to 11 and rows 91 to 93: nine cells, spans 2 and 2.
    // Those cells hold 0.5, so the mean is 4.5 / 4 = 1.125 and the search goes on (a mean over
    // the cells summed would be 0.5 and end it).  Above right, at (11, 7), covers three of them:
    // 1.5 / 4 is below 1.
    CArray2D<double> density;
    ASSERT_TRUE(density.SetData(100, 100));
    density.Zero();
    for (int r = 91; r <= 93; ++r)
        for (int c = 9; c <= 11; ++c)
            density.At(r, c) = 0.5;
    CNoOverlap layout;
    layout.Initialize(kArea, density);
    layout.AddItem(1, QRectF(0, 0, 2, 2), QPointF(10, 10));
    ASSERT_EQ(layout.Arrange(), CNoOverlap::Done);
    const Placement p = PlacementOf(layout, 1);
    EXPECT_EQ(p.rectangle, QRectF(11, 7, 2, 2));
    EXPECT_EQ(p.attach, QPointF(11, 9));
}

TEST(NoOverlap, SecondArrangeTreatsEveryPlacedLabelAsAnObstacle)
{
    CNoOverlap layout;
    layout.Initialize(kArea, CArray2D<double>());
    layout.AddItem(1, QRectF(0, 0, 10, 4), QPointF(50, 50));
    ASSERT_EQ(layout.Arrange(), CNoOverlap::Done);
    ASSERT_EQ(PlacementOf(layout, 1).rectangle, QRectF(45, 44, 10, 4));
    // The label's own earlier place now blocks "above"; it moves to "right".
    ASSERT_EQ(layout.Arrange(), CNoOverlap::Done);
    EXPECT_EQ(PlacementOf(layout, 1).rectangle, QRectF(52, 48, 10, 4));
}
