// Lines and arrows: the heads, the shaft, the margin and handles, stretching a flat outline, the
// reset, and the end drags of the two-point line.

#include "Graphics/DragObjects/CDragLine.h"
#include "Graphics/DragObjects/CDragTwoPointLine.h"
#include "CanvasTestTree.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

void PlaceLine(CDragLine& line, double x, double y, double length)
{
    line.SetObjectPoints({QPointF(x, y), QPointF(x + length, y)});
}

QImage Draw(CDragLine& line, QSize size = QSize(160, 60))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    line.DrawObject(&painter);
    painter.end();
    return image;
}

CDragLine* AddLine(zvtest::CCanvasTree& tree, double x, double y, double length)
{
    auto* line = new CDragLine(CDragLine::kNoHeads, QStringLiteral("Line"), QString());
    line->SetObjectPoints({QPointF(x, y), QPointF(x + length, y)});
    tree.canvas->AddDragWidget(line, false);
    return line;
}

QList<int> VisibleHandles(CDragWidget& object)
{
    QList<int> types;
    for (const CControlHandle& handle : object.GetControlHandles())
        if (handle.visible)
            types.append(handle.type);
    return types;
}

}  // namespace

TEST(DragLine, DefaultsGiveSixteenPixelHeadsAFourPixelShaftAndAMarginOf33)
{
    CDragLine line(CDragLine::kOneHead, QStringLiteral("Arrow"), QString());
    EXPECT_EQ(line.GetIntProperty(CDragLine::kArrowHeadSizeKey), 32);
    EXPECT_EQ(line.GetIntProperty(CDragLine::kArrowShaftSizeKey), 4);
    EXPECT_EQ(line.GetIntProperty(CDragRectangle::kFillStyleKey), 1);
    EXPECT_EQ(line.GetUIntProperty(CDragRectangle::kFillColorKey), 0xff000000u);
    EXPECT_EQ(line.GetIntProperty(CDragWidget::kPcntTransparencyKey), 0);
    EXPECT_EQ(line.GetHandleMargin(), 33.0);
    EXPECT_EQ(VisibleHandles(line), (QList<int>{6, 7, 9}));

    PlaceLine(line, 10, 30, 100);
    double length = 0;
    const QPolygonF head = line.MakeArrowHead(true, QPointF(110, 30), &length);
    EXPECT_EQ(length, 16.0);
    EXPECT_EQ(head, QPolygonF({QPointF(110, 30), QPointF(94, 38), QPointF(94, 22)}));

    const QImage image = Draw(line);
    EXPECT_EQ(image.pixel(50, 29), 0xff000000u) << "shaft";
    EXPECT_EQ(image.pixel(50, 31), 0xff000000u) << "shaft";
    EXPECT_EQ(qAlpha(image.pixel(50, 34)), 0) << "the shaft is 4 pixels thick";
    EXPECT_EQ(image.pixel(97, 36), 0xff000000u) << "head, wider than the shaft";
    EXPECT_EQ(qAlpha(image.pixel(15, 36)), 0) << "no head at the start";
}

TEST(DragLine, HeadsOfShortLinesAndOddSizes)
{
    struct Case
    {
        const char* what;
        int headSize;
        double lineLength;
        double expectedLength, expectedBase;
    };
    const Case cases[] = {
        {"a line shorter than a head: the head is as long as the line", 32, 10, 10, 10},
        {"odd size: base on a whole pixel, the length keeps the half", 33, 100, 16.5, 16},
        {"no head size", 0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDragLine line(CDragLine::kTwoHeads, QStringLiteral("Line"), QString());
        line.SetIntProperty(CDragLine::kArrowHeadSizeKey, c.headSize, CPropertyManager::kSilent);
        PlaceLine(line, 0, 20, c.lineLength);
        double length = -1;
        const QPolygonF head = line.MakeArrowHead(false, QPointF(0, 20), &length);
        EXPECT_EQ(length, c.expectedLength);
        EXPECT_EQ(head[1].x(), c.expectedBase);
        EXPECT_EQ(head[1].y() - head[2].y(), c.expectedLength);
    }
}

TEST(DragLine, LargerHeadsGrowTheWidgetAndFlatOutlinesStretch)
{
    zvtest::CCanvasTree tree;
    CDragLine* line = AddLine(tree, 40, 60, 100);
    const int before = line->height();
    line->SetIntProperty(CDragLine::kArrowHeadSizeKey, 100, CPropertyManager::kNotifyWhenKeyNotifies);
    line->SetIntProperty(CDragLine::kLineTypeKey, CDragLine::kOneHead, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_GE(line->height(), 102);
    EXPECT_GT(line->height(), before);

    const QRectF from = line->GetDisplayedRect();
    ASSERT_EQ(from.height(), 0.0);
    EXPECT_TRUE(line->ResizeTo(from, QRectF(from.left(), from.top(), 200, 0)));
    EXPECT_NEAR(line->GetDisplayedRect().width(), 200, 1e-9);
}

TEST(DragLine, ResetKeepsTheDirectionAndTheBlackFill)
{
    CDragLine line(CDragLine::kTwoHeads, QStringLiteral("Line"), QString());
    PlaceLine(line, 0, 0, 50);
    line.SetDoubleProperty(CDragWidget::kRotationAngleKey, 30, CPropertyManager::kNotifyWhenKeyNotifies);
    line.SetUIntProperty(CDragRectangle::kFillColorKey, 0xffff0000u, CPropertyManager::kSilent);
    line.SetIntProperty(CDragRectangle::kFillStyleKey, 0, CPropertyManager::kSilent);
    line.ResetPropertiesToDefaults();
    EXPECT_EQ(line.GetDoubleProperty(CDragWidget::kRotationAngleKey), 30.0);
    EXPECT_EQ(line.GetIntProperty(CDragRectangle::kFillStyleKey), 1);
    EXPECT_EQ(line.GetUIntProperty(CDragRectangle::kFillColorKey), 0xff000000u);
    EXPECT_EQ(line.GetIntProperty(CDragLine::kLineTypeKey), 0);
}

TEST(DragLine, TheMouseBesideAThinLineReachesWhatLiesUnder)
{
    zvtest::CCanvasTree tree;
    CDragLine* line = AddLine(tree, 40, 100, 200);
    line->show();
    line->UpdateMask();
    const QPoint onLine = (QPointF(140, 100) - QPointF(line->geometry().topLeft())).toPoint();
    EXPECT_TRUE(line->mask().contains(onLine));
    EXPECT_FALSE(line->mask().contains(onLine + QPoint(0, 6)));
    zvtest::Move(line, onLine + QPoint(0, 6));
    line->UpdateMask();
    EXPECT_FALSE(line->mask().contains(onLine + QPoint(0, 6))) << "no hover frame joins the mask";
}

TEST(DragTwoPointLine, EndDragsTurnTheLineAboutTheOtherEnd)
{
    struct Case
    {
        const char* what;
        int handle;
        QPointF target;
        double angle;
    };
    const Case cases[] = {
        {"right end above the left end", CControlHandle::kRight, {100, 0}, 90},
        {"left end above the right end", CControlHandle::kLeft, {200, 0}, 270},
        {"right end to the right again", CControlHandle::kRight, {300, 100}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDragTwoPointLine line(CDragLine::kOneHead, QStringLiteral("Arrow"), QString());
        EXPECT_EQ(VisibleHandles(line), (QList<int>{6, 7}));
        line.SetObjectPoints({QPointF(100, 100), QPointF(200, 100)});
        ASSERT_TRUE(line.MoveEndTo(c.handle, c.target));
        EXPECT_NEAR(line.GetDoubleProperty(CDragWidget::kRotationAngleKey), c.angle, 1e-6);
        const QList<QPointF>& shown = line.GetDisplayedOutline();
        const QPointF moved = shown[c.handle == CControlHandle::kLeft ? 0 : 1];
        const QPointF fixed = shown[c.handle == CControlHandle::kLeft ? 1 : 0];
        EXPECT_NEAR(moved.x(), c.target.x(), 1e-6);
        EXPECT_NEAR(moved.y(), c.target.y(), 1e-6);
        EXPECT_NEAR(fixed.x(), c.handle == CControlHandle::kLeft ? 200 : 100, 1e-6);
        EXPECT_NEAR(fixed.y(), 100, 1e-6);
    }

    CDragTwoPointLine still;
    EXPECT_EQ(still.GetObjectPoints(), (QList<QPointF>{{0, 0}, {9, 0}}));
    still.SetObjectPoints({QPointF(100, 100), QPointF(200, 100)});
    still.SetBoolProperty(CDragWidget::kEnableMovingKey, false, CPropertyManager::kSilent);
    EXPECT_FALSE(still.MoveEndTo(CControlHandle::kRight, QPointF(100, 0)));
    EXPECT_EQ(still.GetDisplayedOutline(), (QList<QPointF>{{100, 100}, {200, 100}}));
    EXPECT_EQ(still.GetDoubleProperty(CDragWidget::kRotationAngleKey), 0.0);
}
