// The scrollable frame: its canvas on a page background in a scroll area, the zoom to an area and
// back, the scroll keys and bars, reopening at the same place, and scrolling past the edge.

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CScrollableFrame.h"
#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStatusBar>

using Scrollable = CScrollableFrame;
using K = CCanvasWidget;

namespace {

struct CScrollTree
{
    CScrollTree() : root(QStringLiteral("Root"), QString())
    {
        root.AttachToTree(&root, nullptr);
        frame = new CScrollableFrame(nullptr, QStringLiteral("Pages"), true, QString());
        root.AddChild(frame);
        canvas = frame->GetCanvasWidget();
        frame->resize(640, 420);
        frame->show();
        QCoreApplication::processEvents();
    }
    ~CScrollTree() { root.RemoveChildren(true); }

    QScrollBar* Horizontal() const { return frame->GetScrollArea()->horizontalScrollBar(); }
    QScrollBar* Vertical() const { return frame->GetScrollArea()->verticalScrollBar(); }
    double Zoom() const { return canvas->GetDoubleProperty(K::kCanvasZoomPercentKey); }
    void ZoomMessage(const QRect& area)
    {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("ZoomArea"), area);
        EXPECT_TRUE(frame->ProcessMessage(canvas, K::ZOOMED, -1, &packet));
    }

    CSmartObject root;
    CScrollableFrame* frame = nullptr;
    CCanvasWidget* canvas = nullptr;
};

// Counts the property-change notifications of an object.
struct CChangeCounter : CCommonInterface
{
    bool OnNotify(CCommonInterface*, qint64 id, qint32, CDataTransfer*) override
    {
        count += id == CPropertyManager::PROPERTY_CHANGED ? 1 : 0;
        return true;
    }
    int count = 0;
};

}  // namespace

TEST(ScrollableFrame, HoldsItsCanvasOnAPageInTheScrollArea)
{
    CScrollTree tree;
    EXPECT_EQ(tree.frame->GetIntProperty(Scrollable::kCanvasFrameTypeKey), 1);
    EXPECT_FALSE(tree.frame->GetBoolProperty(Scrollable::kShowStatusBarKey));
    EXPECT_FALSE(tree.frame->GetStatusBar()->isVisible());
    ASSERT_NE(tree.canvas, nullptr);
    EXPECT_EQ(tree.frame->GetScrollArea()->widget(), tree.canvas);
    EXPECT_EQ(tree.frame->GetCentralWidget(), tree.frame->GetScrollArea());
    EXPECT_FALSE(tree.canvas->GetBoolProperty(K::kCanvasResizeContentsKey));
    ASSERT_NE(tree.canvas->GetBackgroundDrawing(), nullptr);
    EXPECT_EQ(tree.canvas->GetBackgroundDrawing()->GetName(), QStringLiteral("BackgroundDrawing"));
    EXPECT_EQ(tree.canvas->size(), tree.canvas->GetBackgroundDrawing()->GetDrawingRect().size());
    EXPECT_NE(tree.canvas->FindActionMode(QStringLiteral("Selector")), nullptr);
}

TEST(ScrollableFrame, ZoomFactorTable)
{
    struct Case
    {
        const char* what;
        QRect area;
        double percent;
        double factor;
    };
    const QSize viewport(300, 200);
    const Case cases[] = {
        {"twice the width, the height", QRect(10, 10, 600, 200), 100, 0.5},
        {"the viewport's size", QRect(0, 0, 300, 200), 100, 1.0},
        {"tighter vertically", QRect(0, 0, 150, 400), 100, 0.5},
        {"zero width counts one pixel", QRect(QPoint(40, 40), QPoint(39, 59)), 100, 3.0},
        {"tiny band stops at 300", QRect(0, 0, 3, 3), 100, 3.0},
        {"zooming out stops at 25", QRect(0, 0, 1200, 800), 50, 0.5},
        {"from 200", QRect(0, 0, 150, 100), 200, 1.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CScrollableFrame::ZoomFactorForArea(c.area, viewport, c.percent), c.factor) << c.what;
}

TEST(ScrollableFrame, ZoomToABandAndBack)
{
    CScrollTree tree;
    const QSize viewport = tree.frame->GetScrollArea()->viewport()->size();
    tree.ZoomMessage(QRect(100, 80, 2 * viewport.width(), viewport.height()));
    EXPECT_DOUBLE_EQ(tree.Zoom(), 50.0);
    EXPECT_EQ(tree.frame->GetIntProperty(Scrollable::kHorizontalScrollValueKey), 50);
    EXPECT_EQ(tree.frame->GetIntProperty(Scrollable::kVerticalScrollValueKey), 40);
    EXPECT_EQ(tree.Horizontal()->value(), 50);
    EXPECT_EQ(tree.Vertical()->value(), 40);

    tree.frame->ResetZoom();
    EXPECT_DOUBLE_EQ(tree.Zoom(), 100.0);
    EXPECT_EQ(tree.Horizontal()->value(), 0);
    EXPECT_EQ(tree.Vertical()->value(), 0);

    // A 3-pixel band asks far more than 300 %: the zoom stops there and scrolls with that factor.
    tree.ZoomMessage(QRect(20, 10, 3, 3));
    EXPECT_DOUBLE_EQ(tree.Zoom(), 300.0);
    EXPECT_EQ(tree.Horizontal()->value(), 60);
    EXPECT_EQ(tree.Vertical()->value(), 30);

    CDataTransfer none;
    EXPECT_TRUE(tree.frame->ProcessMessage(tree.canvas, K::ZOOM_RESET, -1, &none));
    EXPECT_DOUBLE_EQ(tree.Zoom(), 100.0);
    EXPECT_EQ(tree.frame->GetIntProperty(Scrollable::kHorizontalScrollValueKey), 0);
}

TEST(ScrollableFrame, BarsSetTheKeysSilentlyAndScriptsMoveTheBars)
{
    CScrollTree tree;
    ASSERT_GT(tree.Horizontal()->maximum(), 60);
    ASSERT_GT(tree.Vertical()->maximum(), 60);
    CChangeCounter changes;
    changes.CIRegisterNotify(tree.frame, CPropertyManager::PROPERTY_CHANGED);
    tree.Horizontal()->setValue(33);
    tree.Vertical()->setValue(21);
    EXPECT_EQ(tree.frame->GetIntProperty(Scrollable::kHorizontalScrollValueKey), 33);
    EXPECT_EQ(tree.frame->GetIntProperty(Scrollable::kVerticalScrollValueKey), 21);
    EXPECT_EQ(changes.count, 0);
    changes.RemoveAllNotify(tree.frame, true);

    tree.frame->SetIntProperty(Scrollable::kHorizontalScrollValueKey, 44, CPropertyManager::kNotifyWhenKeyNotifies);
    tree.frame->SetIntProperty(Scrollable::kVerticalScrollValueKey, 55, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(tree.Horizontal()->value(), 44);
    EXPECT_EQ(tree.Vertical()->value(), 55);
}

TEST(ScrollableFrame, ReopenedAtTheSamePlace)
{
    QByteArray bytes;
    {
        CScrollTree tree;
        tree.Horizontal()->setValue(37);
        tree.Vertical()->setValue(52);
        bytes = archivetest::SaveBytes(tree.frame);
    }
    CScrollTree again;
    ASSERT_EQ(archivetest::LoadBytes(again.frame, bytes), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(again.Horizontal()->value(), 37);
    EXPECT_EQ(again.Vertical()->value(), 52);
}

TEST(ScrollableFrame, DragPastTheEdgeScrolls)
{
    CScrollTree tree;
    QWidget* viewport = tree.frame->GetScrollArea()->viewport();
    ASSERT_EQ(tree.Horizontal()->value(), 0);
    const QPoint outside = viewport->mapToGlobal(QPoint(viewport->width() + 30, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(tree.frame->mapFromGlobal(outside)), QPointF(outside), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.frame, &move);
    EXPECT_GE(tree.Horizontal()->value(), 30 + CScrollableFrame::kScrollMargin);
    EXPECT_EQ(tree.Vertical()->value(), 0);
}
