// Placing objects cheaply: a run of moves and sizes with one geometry update (GeometryBatch), the
// plain rectangle-to-rectangle map of a resize, and objects off the visible part of a shown canvas
// waiting to be shown until that part is painted.

#include "CanvasTestTree.h"

#include "Graphics/Canvas/CScrollableFrame.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Transforms/CTransform.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <functional>

using zvtest::CCanvasTree;
using zvtest::CEllipseDragWidget;

namespace {

QList<QPointF> Corners(const QRectF& r)
{
    return {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
}

// --- One geometry update for a run of steps ------------------------------------------------------

struct BatchCase
{
    const char* what;
    bool snap;
    double angle;
    QPointF place;
    QSizeF size;
};

void PrintTo(const BatchCase& c, std::ostream* os)
{
    *os << c.what;
}

class GeometryBatchTest : public ::testing::TestWithParam<BatchCase>
{
};

// The batched move and size end where the same steps one by one end, with one update of the
// widget instead of one per step.
TEST_P(GeometryBatchTest, SameResultWithOneWidgetUpdate)
{
    const BatchCase& c = GetParam();
    CCanvasTree tree(QSize(800, 600));
    tree.canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, c.snap ? 2 : 0, CPropertyManager::kNotifyWhenKeyNotifies);
    auto* single = tree.Add<CEllipseDragWidget>(QStringLiteral("Single"), 0, QRectF(10, 10, 40, 30));
    auto* batched = tree.Add<CEllipseDragWidget>(QStringLiteral("Batched"), 0, QRectF(10, 10, 40, 30));
    for (CDragWidget* object : {static_cast<CDragWidget*>(single), static_cast<CDragWidget*>(batched)})
        object->SetDoubleProperty(CDragWidget::kRotationAngleKey, c.angle, CPropertyManager::kNotifyWhenKeyNotifies);

    const qint64 singleBefore = single->GetWidgetGeometryUpdateCount();
    single->MoveTo(c.place);
    single->SetSize(c.size.width(), c.size.height());
    EXPECT_GE(single->GetWidgetGeometryUpdateCount() - singleBefore, 2);

    const qint64 batchedBefore = batched->GetWidgetGeometryUpdateCount();
    const QRect widgetBefore = batched->geometry();
    {
        const CDragWidget::GeometryBatch batch(*batched);
        batched->MoveTo(c.place);
        // The rectangles follow each step; the widget waits for the end.
        EXPECT_NE(batched->GetDisplayedRect().topLeft(), QRectF(10, 10, 40, 30).topLeft());
        batched->SetSize(c.size.width(), c.size.height());
        EXPECT_EQ(batched->geometry(), widgetBefore);
        EXPECT_EQ(batched->GetWidgetGeometryUpdateCount(), batchedBefore);
    }
    EXPECT_EQ(batched->GetWidgetGeometryUpdateCount() - batchedBefore, 1);

    EXPECT_EQ(batched->GetDisplayedOutline(), single->GetDisplayedOutline());
    EXPECT_EQ(batched->GetDisplayedRect(), single->GetDisplayedRect());
    EXPECT_EQ(batched->geometry(), single->geometry());
    for (const qint32 key : {CDragWidget::kXPositionInInchesKey, CDragWidget::kYPositionInInchesKey,
                             CDragWidget::kXSizeInInchesKey, CDragWidget::kYSizeInInchesKey})
        EXPECT_EQ(batched->GetDoubleProperty(key), single->GetDoubleProperty(key)) << key;
}

INSTANTIATE_TEST_SUITE_P(DragWidget, GeometryBatchTest,
                         ::testing::Values(BatchCase{"Plain", false, 0, {120, 80}, {200, 150}},
                                           BatchCase{"Snapped", true, 0, {123, 87}, {201, 149}},
                                           BatchCase{"Turned", false, 30, {300, 200}, {90, 60}},
                                           BatchCase{"SnappedAndTurned", true, 45, {251, 33}, {77, 55}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(GeometryBatch, NestedBatchesApplyOnceAtTheOutermostEnd)
{
    CCanvasTree tree(QSize(600, 400));
    auto* object = tree.Add<CEllipseDragWidget>(QStringLiteral("Object"), 0, QRectF(10, 10, 40, 30));
    const qint64 before = object->GetWidgetGeometryUpdateCount();
    {
        const CDragWidget::GeometryBatch outer(*object);
        {
            const CDragWidget::GeometryBatch inner(*object);
            object->MoveTo(QPointF(100, 100));
        }
        EXPECT_EQ(object->GetWidgetGeometryUpdateCount(), before);
        object->SetSize(60, 60);
    }
    EXPECT_EQ(object->GetWidgetGeometryUpdateCount(), before + 1);
    EXPECT_DOUBLE_EQ(object->GetDoubleProperty(CDragWidget::kXPositionInInchesKey),
                     100.0 / tree.canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey));

    // A batch in which nothing moved leaves the widget alone.
    {
        const CDragWidget::GeometryBatch idle(*object);
        object->MoveTo(QPointF(100, 100));
    }
    EXPECT_EQ(object->GetWidgetGeometryUpdateCount(), before + 1);
}

// A resize maps the outline from the old rectangle onto the new one exactly as the general
// transform does, clipping included.
TEST(DragWidgetResize, MapsAsTheTransformDoes)
{
    struct Case
    {
        const char* what;
        QRectF from;
        QRectF to;
        double angle;
    };
    const Case cases[] = {
        {"grow", {10, 10, 40, 30}, {10, 10, 97.3, 61.1}, 0},
        {"shrink and move", {200, 150, 120, 90}, {13.5, 7.25, 33, 12.5}, 0},
        {"negative origin", {-40, -20, 80, 60}, {-10, -30, 20, 170}, 0},
        {"turned outline", {50, 50, 100, 40}, {60, 70, 150, 90}, 33},
    };
    for (const Case& c : cases) {
        CDragWidget object;
        object.SetObjectPoints(Corners(c.from));
        object.SetDoubleProperty(CDragWidget::kRotationAngleKey, c.angle, CPropertyManager::kNotifyWhenKeyNotifies);
        const QRectF from = object.GetDisplayedRect();
        const QList<QPointF> outline = object.GetDisplayedOutline();
        CTransform transform;
        transform.SetSourceRect(from.left(), from.top(), from.left() + from.width(), from.top() + from.height());
        transform.SetDestinationRect(c.to.left(), c.to.top(), c.to.left() + c.to.width(), c.to.top() + c.to.height());
        QList<QPointF> expected;
        for (const QPointF& p : outline)
            expected.append(transform.MapPoint(p));
        ASSERT_TRUE(object.ResizeTo(from, c.to)) << c.what;
        EXPECT_EQ(object.GetDisplayedOutline(), expected) << c.what;
    }
}

// --- Objects off the visible part wait to be shown ------------------------------------------------

// A shown scrolling frame whose page is much larger than its view.
struct CPageInView
{
    CPageInView() : root(QStringLiteral("Root"), QString())
    {
        root.AttachToTree(&root, nullptr);
        frame = new CScrollableFrame(nullptr, QStringLiteral("Pages"), false, QString());
        root.AddChild(frame);
        canvas = frame->GetCanvasWidget();
        if (CDrawPageBackground* background = canvas->GetBackgroundDrawing()) {
            background->SetDoubleProperty(CDrawPageBackground::kPageWidthKey, 20, CPropertyManager::kNotifyWhenKeyNotifies);
            background->SetDoubleProperty(CDrawPageBackground::kPageHeightKey, 20, CPropertyManager::kNotifyWhenKeyNotifies);
        }
        frame->resize(500, 400);
        frame->show();
        QCoreApplication::processEvents();
    }
    ~CPageInView() { root.RemoveChildren(true); }

    CEllipseDragWidget* Add(const QString& name, const QRectF& rect, qint32 page = 0)
    {
        auto* object = new CEllipseDragWidget(name);
        object->SetIntProperty(CDragWidget::kPageNumberKey, page, CPropertyManager::kSilent);
        object->SetObjectPoints(Corners(rect));
        canvas->AddDragWidget(object, false);
        return object;
    }
    // Scrolls the frame until the object's place is in view.
    void ScrollTo(const CDragWidget* object)
    {
        QScrollArea* area = frame->GetScrollArea();
        const QPoint centre = object->parentWidget()->mapTo(area->widget(), object->geometry().center());
        area->ensureVisible(centre.x(), centre.y(), object->width(), object->height());
        QCoreApplication::processEvents();
    }

    CSmartObject root;
    CScrollableFrame* frame = nullptr;
    CCanvasWidget* canvas = nullptr;
};

TEST(CanvasDeferredShow, ObjectOutOfViewWaitsUntilScrolledIntoView)
{
    CPageInView page;
    ASSERT_NE(page.canvas, nullptr);
    ASSERT_GT(page.canvas->height(), 1500);
    CDragWidget* near = page.Add(QStringLiteral("Near"), QRectF(20, 20, 100, 80));
    CDragWidget* far = page.Add(QStringLiteral("Far"), QRectF(1500, 1500, 100, 80));
    QCoreApplication::processEvents();

    EXPECT_TRUE(near->isVisible());
    EXPECT_FALSE(near->IsShowPending());
    EXPECT_TRUE(far->isHidden());
    EXPECT_TRUE(far->IsShowPending());
    EXPECT_TRUE(far->IsShownOnPage());
    EXPECT_EQ(page.canvas->GetWidgetsWaitingToShow(), QList<CDragWidget*>{far});
    page.ScrollTo(far);
    EXPECT_TRUE(far->isVisible());
    EXPECT_FALSE(far->IsShowPending());
    EXPECT_TRUE(page.canvas->GetWidgetsWaitingToShow().isEmpty());
}

TEST(CanvasDeferredShow, PaintOfThePageShowsAndDrawsWaitingObjects)
{
    CPageInView page;
    auto* far = page.Add(QStringLiteral("Far"), QRectF(1500, 1500, 100, 80));
    QCoreApplication::processEvents();
    ASSERT_TRUE(far->IsShowPending());
    // A picture of the whole page paints the object's place: it is shown and drawn in it.
    const QImage picture = page.canvas->grab().toImage();
    EXPECT_TRUE(far->isVisible());
    const QPoint centre = far->GetDisplayedRect().center().toPoint();
    EXPECT_EQ(picture.pixelColor(centre), QColor::fromRgba(far->fill));
}

TEST(CanvasDeferredShow, OutputOfThePageShowsWaitingObjectsBeforeDrawingThem)
{
    CPageInView page;
    auto* far = page.Add(QStringLiteral("Far"), QRectF(1500, 1500, 100, 80));
    QCoreApplication::processEvents();
    ASSERT_TRUE(far->IsShowPending());
    // Printing, a PDF or an image of the page draws every object of the page, not only the part
    // in view: a waiting one is shown first, so that its parts are laid out when it is drawn.
    QImage picture(page.canvas->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        page.canvas->PaintPageForOutput(&painter);
    }
    EXPECT_TRUE(far->isVisible());
    EXPECT_FALSE(far->IsShowPending());
    const QPoint centre = far->GetDisplayedRect().center().toPoint();
    EXPECT_EQ(picture.pixelColor(centre), QColor::fromRgba(far->fill));
}

TEST(CanvasDeferredShow, PageChangesMovesAndHidesEndTheWait)
{
    struct Step
    {
        const char* what;
        std::function<void(CDragWidget*)> act;
        bool visible;
        bool pending;
    };
    const Step steps[] = {
        {"off the page", [](CDragWidget* o) { o->SetIntProperty(CDragWidget::kPageNumberKey, -1, CPropertyManager::kNotifyWhenKeyNotifies); },
         false, false},
        {"moved into view", [](CDragWidget* o) { o->MoveTo(QPointF(40, 60)); }, true, false},
        {"hidden by hand", [](CDragWidget* o) { o->hide(); }, false, false},
    };
    for (const Step& step : steps) {
        CPageInView page;
        CDragWidget* far = page.Add(QStringLiteral("Far"), QRectF(1500, 1500, 100, 80));
        QCoreApplication::processEvents();
        ASSERT_TRUE(far->IsShowPending()) << step.what;
        step.act(far);
        EXPECT_EQ(far->isVisible(), step.visible) << step.what;
        EXPECT_EQ(far->IsShowPending(), step.pending) << step.what;
        // Scrolling there afterwards shows only what still belongs shown.
        page.ScrollTo(far);
        EXPECT_EQ(far->isVisible(), step.visible) << step.what;
    }
}

TEST(CanvasDeferredShow, HiddenCanvasShowsObjectsAsBefore)
{
    CCanvasTree tree(QSize(300, 200), false);
    CDragWidget* far = tree.Add(QStringLiteral("Far"), 0, QRectF(1500, 1500, 50, 50));
    EXPECT_FALSE(far->isHidden());
    EXPECT_FALSE(far->IsShowPending());
}

}  // namespace
