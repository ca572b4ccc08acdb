// The place of a super pie's outside labels: centred in the gap beside the pie, moved towards the
// pie as far as needed to stay inside the pie's cell, and pushed apart on one side.

#include "Graphics/DragObjects/CDrawSuperPie.h"
#include "Graphics/DragObjects/SuperPieLabelLayout.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

TEST(SuperPieLabelLayout, LabelsStayInsideTheirCell)
{
    const struct
    {
        const char* what;
        QRectF cell;
        QPointF bend;
        QSize text;
        bool left;
        QRect box;
    } cases[] = {
        {"left, fits: centred between edge and bend", {0, 0, 200, 200}, {60, 50}, {40, 10}, true, {10, 45, 40, 10}},
        {"right, fits", {0, 0, 200, 200}, {150, 50}, {40, 10}, false, {155, 45, 40, 10}},
        {"left, too wide: starts just inside the cell's edge", {0, 0, 200, 200}, {30, 50}, {80, 10}, true, {2, 45, 80, 10}},
        {"right, too wide: ends just inside the cell's edge", {0, 0, 200, 200}, {180, 50}, {60, 10}, false, {138, 45, 60, 10}},
        {"left in the second column", {200, 0, 200, 200}, {220, 80}, {60, 12}, true, {203, 74, 60, 12}},
        {"right in the first column", {0, 0, 200, 200}, {190, 80}, {70, 12}, false, {127, 74, 70, 12}},
        {"fractional edge rounds inwards", {10.5, 0, 100, 100}, {20, 50}, {30, 10}, true, {13, 45, 30, 10}},
        {"wider than the cell, left", {0, 0, 100, 100}, {20, 50}, {150, 10}, true, {2, 45, 150, 10}},
        {"wider than the cell, right", {0, 0, 100, 100}, {80, 50}, {150, 10}, false, {2, 45, 150, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zv::SliceLabelBox(c.cell, c.bend, c.text, c.left), c.box);
    }
}

TEST(SuperPieLabelLayout, LabelsOfOneSideArePushedApart)
{
    const std::vector<QRect> taken = {{0, 40, 50, 10}};
    const struct
    {
        const char* what;
        QRect box;
        std::vector<QRect> taken;
        bool left;
        QRect result;
    } cases[] = {
        {"free: stays", {60, 45, 40, 10}, taken, true, {60, 45, 40, 10}},
        {"nothing taken: stays", {0, 45, 40, 10}, {}, true, {0, 45, 40, 10}},
        {"left: down by its height and a pixel", {0, 45, 40, 10}, taken, true, {0, 56, 40, 10}},
        {"right: up until clear", {0, 45, 40, 10}, taken, false, {0, 23, 40, 10}},
        {"at most 10 moves", {0, 0, 40, 10}, {{0, 0, 50, 1000}}, true, {0, 110, 40, 10}},
        {"past every box, not their union's gap", {0, 45, 40, 10}, {{0, 40, 50, 10}, {0, 80, 50, 10}}, true,
         {0, 56, 40, 10}},
        {"into no later box either", {0, 45, 40, 10}, {{0, 40, 50, 10}, {0, 60, 50, 10}}, true, {0, 78, 40, 10}},
        {"beside an earlier label, nearer than the clearance: pushed too", {0, 45, 40, 10}, {{41, 45, 30, 10}}, true,
         {0, 56, 40, 10}},
        {"beside an earlier label, the clearance apart: stays", {0, 45, 40, 10}, {{42, 45, 30, 10}}, true,
         {0, 45, 40, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zv::PushSliceLabelApart(c.box, c.taken, c.left), c.result);
    }
}

TEST(SuperPieLabelLayout, ALabelThatWouldCoverThePieLeavesIt)
{
    // Cell 0 .. 200, pie square 60 .. 140 around (100, 100), bends at r + 20 from the centre.
    const QRectF cell(0, 0, 200, 200);
    const QRectF pie(60, 60, 80, 80);
    const struct
    {
        const char* what;
        QRectF cell;
        QPointF bend;
        QSize text;
        bool left;
        std::vector<QRect> taken;
        QRect box;
    } cases[] = {
        {"fits beside the pie: stays", cell, {40, 100}, {30, 10}, true, {}, {5, 95, 30, 10}},
        {"too wide, bend below the centre: below the pie", cell, {160, 110}, {70, 10}, false, {}, {128, 141, 70, 10}},
        {"too wide, bend above the centre: above the pie", cell, {160, 80}, {70, 10}, false, {}, {128, 50, 70, 10}},
        {"left, above: up past an earlier label", cell, {30, 70}, {90, 10}, true, {{0, 45, 100, 10}}, {2, 28, 90, 10}},
        {"left, below: pushed down past an earlier label", cell, {30, 120}, {90, 10}, true, {{0, 141, 100, 10}}, {2, 152, 90, 10}},
        {"above would leave the cell: below instead", cell, {30, 70}, {90, 10}, true, {{0, 0, 100, 55}}, {2, 141, 90, 10}},
        {"pushed past the cell's bottom: pushed up instead", cell, {30, 185}, {30, 10}, true, {{0, 182, 50, 10}},
         {2, 169, 30, 10}},
        {"crowded above, no room below: slid right along the row above", {0, 0, 200, 145}, {30, 70}, {90, 10}, true,
         {{0, 0, 100, 55}}, {108, 50, 90, 10}},
        {"crowded: slid left when the right is taken", {0, 0, 200, 145}, {170, 70}, {90, 10}, false,
         {{100, 0, 100, 55}}, {2, 50, 90, 10}},
        {"no room anywhere off the pie: stays over it", {0, 0, 200, 145}, {30, 70}, {90, 10}, true,
         {{0, 0, 200, 55}}, {2, 65, 90, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zv::PlaceSliceLabel(c.cell, pie, c.bend, c.text, c.left, c.taken), c.box);
    }
    // The same full cell in a column reaching above and below it: the first free row above.
    const QRectF column(0, -100, 200, 300);
    EXPECT_EQ(zv::PlaceSliceLabel({0, 0, 200, 145}, pie, {30, 70}, {90, 10}, true, {{0, 0, 200, 55}}, {}, column),
              QRect(2, -16, 90, 10));
    EXPECT_EQ(zv::PlaceSliceLabel({0, 0, 200, 145}, pie, {30, 70}, {90, 10}, true, {{0, 0, 200, 55}},
                                  {{0, -100, 200, 100}}, column),
              QRect(2, 141, 90, 10))
        << "above blocked: the row below the pie";
}

// Blocked boxes (a key over the cell, the other half's labels) are kept off but push nothing.
TEST(SuperPieLabelLayout, BlockedBoxesAreKeptOff)
{
    const QRectF cell(0, 0, 200, 200);
    const QRectF pie(60, 60, 80, 80);
    const QRect key(0, 150, 200, 50);
    const struct
    {
        const char* what;
        QPointF bend;
        QSize text;
        bool left;
        std::vector<QRect> taken;
        std::vector<QRect> blocked;
        QRect box;
    } cases[] = {
        {"nothing blocked: beside the pie over the key's place", {40, 170}, {30, 10}, true, {}, {}, {5, 165, 30, 10}},
        {"a key below: above the pie instead", {40, 170}, {30, 10}, true, {}, {key}, {5, 50, 30, 10}},
        {"too wide, key below: above the pie", {30, 130}, {90, 10}, true, {}, {key}, {2, 50, 90, 10}},
        {"the other half's label above: below the pie", {170, 80}, {70, 10}, false, {}, {{100, 40, 100, 20}},
         {128, 141, 70, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect box = zv::PlaceSliceLabel(cell, pie, c.bend, c.text, c.left, c.taken, c.blocked);
        EXPECT_EQ(box, c.box);
        for (const QRect& b : c.blocked)
            EXPECT_FALSE(box.intersects(b));
    }
}

// A pie in the middle column of three, crowded with long labels on both sides: every label box
// lies within the column.
TEST(SuperPieLabelLayout, ADrawnPieKeepsItsLabelsInItsColumn)
{
    CDrawSuperPie pie;
    pie.font.setPointSizeF(0.8);
    pie.AddSlice(50, 0xff00ff00u, 1)->label = QStringLiteral("C(Blast)* 0.723% and more");
    for (int i = 0; i < 5; ++i)
        pie.AddSlice(10, 0xffff0000u, 1)->label = QStringLiteral("Segment %1 12.345%").arg(i);
    const QRectF column(200, 0, 200, 200);
    pie.cellRect = column;
    pie.width = pie.height = 100;
    pie.centreX = 300;
    pie.centreY = 100;
    QImage image(600, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    pie.Draw(&painter, true);
    painter.end();
    const std::vector<QRectF>& boxes = pie.GetLabelBoxes();
    ASSERT_EQ(boxes.size(), 6u);
    bool wide = false;
    for (const QRectF& box : boxes) {
        // Clear of the column's sides, where the labels of the columns beside it may end.
        const int clearance = zv::SliceLabelClearance(int(box.height()));
        EXPECT_GE(box.left(), column.left() + clearance);
        EXPECT_LE(box.right(), column.right() - clearance);
        wide = wide || box.width() > 50;
    }
    EXPECT_TRUE(wide) << "the labels are wider than the gap beside the pie";
}

// A small pie crowded with labels wider than the gaps beside it, over a key across the bottom of
// its cell: every label lies in the cell, off the pie's square, off the key and off the others.
TEST(SuperPieLabelLayout, ACrowdedPieKeepsItsLabelsOffThePieAndTheKey)
{
    CDrawSuperPie pie;
    pie.font.setPointSizeF(0.8);
    pie.AddSlice(40, 0xff00ff00u, 1)->label = QStringLiteral("ABC* 12.345%");
    for (int i = 0; i < 5; ++i)
        pie.AddSlice(12, 0xffff0000u, 1)->label = QStringLiteral("ab%1* 0.123%").arg(i);
    const QRectF cell(200, 0, 200, 160);
    const QRectF key(0, 140, 600, 20);
    pie.cellRect = cell;
    pie.keepOut = {key};
    pie.width = pie.height = 60;
    pie.centreX = 300;
    pie.centreY = 80;
    const QRectF square(270, 50, 60, 60);
    QImage image(600, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    pie.Draw(&painter, true);
    painter.end();
    const std::vector<QRectF>& boxes = pie.GetLabelBoxes();
    ASSERT_EQ(boxes.size(), 6u);
    bool wide = false;
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        const QRect box = boxes[i].toRect();
        EXPECT_TRUE(cell.toRect().contains(box));
        EXPECT_FALSE(box.intersects(square.toRect())) << "on the pie";
        EXPECT_FALSE(box.intersects(key.toRect())) << "on the key";
        const int clearance = zv::SliceLabelClearance(box.height());
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(box.adjusted(-clearance, 0, clearance, 0).intersects(boxes[j].toRect()))
                << "on label " << j << " or touching it";
        wide = wide || box.width() > (cell.width() - square.width()) / 2;
    }
    EXPECT_TRUE(wide) << "the labels are wider than the gaps beside the pie";
}

// The outline of a sector is stroked once: over its base, the part's pattern is drawn with the
// pen, the base without it.  A one-pixel line drawn twice with antialiasing is darker at every
// partly covered pixel, so the ink of a white pie's outline is that of its length, not more.
TEST(SuperPieLabelLayout, ASectorsOutlineIsStrokedOnce)
{
    CDrawSuperPie pie;
    pie.baseColour = 0xffffffffu;
    // A white hatch over the white base: the pattern covers little of what the base's pass drew.
    pie.AddSlice(100, 0xffffffffu, int(Qt::BDiagPattern));
    pie.width = pie.height = 160;
    pie.centreX = pie.centreY = 100;
    pie.cellRect = QRectF(0, 0, 200, 200);
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    pie.Draw(&painter, false);
    painter.end();
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += (255 - qGray(image.pixel(x, y))) / 255.0;
    // The circle and the radius the whole slice's sector closes with, a pixel wide.
    const double length = 2 * 3.14159265358979 * 80 + 80;
    EXPECT_NEAR(ink / length, 1.0, 0.1);
}

}  // namespace
