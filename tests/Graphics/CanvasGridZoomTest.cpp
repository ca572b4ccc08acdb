// The canvas's grid and snaps, the conform region and the conforming moves of drag objects, the
// zoom to an area and its reset.

#include "CanvasTestTree.h"

#include "Transforms/CSmartTransform.h"
#include "SmartSystem/CDataTransfer.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cmath>

using zvtest::CCanvasTree;
using K = CCanvasWidget;
constexpr auto kNotify = CPropertyManager::kNotifyWhenKeyNotifies;

namespace {

QRectF GridSquare(double x, double y, double side = 40)
{
    return QRectF(x, y, side, side);
}

// A root that records the zoom messages and their packets.
class CZoomRoot : public CSmartObject
{
public:
    CZoomRoot() : CSmartObject(QStringLiteral("Root"), QString()) {}
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == K::ZOOMED || id == K::ZOOM_RESET) {
            QString entry = id == K::ZOOMED ? QStringLiteral("zoom") : QStringLiteral("reset");
            if (packet) {
                entry += QLatin1Char(' ') + QString::number(packet->GetArg(QStringLiteral("ZoomArea")) != nullptr);
                entry += QString::number(packet->GetArg(QStringLiteral("ZoomAreaLinear")) != nullptr);
            }
            messages.append(entry);
            return true;
        }
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    }
    QStringList messages;
};

class CZoomListener : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface* /*sender*/, qint64 id, qint32 /*code*/, CDataTransfer* packet) override
    {
        if (id == K::ZOOMED && packet && packet->GetArg(QStringLiteral("ZoomArea")))
            areas.append(packet->GetArg(QStringLiteral("ZoomArea"))->toRect());
        if (id == K::ZOOM_RESET)
            ++resets;
        return true;
    }
    QList<QRect> areas;
    int resets = 0;
};

// The grid spacing a canvas of the given logical resolution would use.
double Spacing(const CCanvasWidget& canvas, double gridSize, double zoom)
{
    return canvas.logicalDpiX() * gridSize / 100.0 * zoom / 100.0;
}

} // namespace

TEST(CanvasGrid, SpacingFollowsGridSizeAndZoom)
{
    CCanvasTree tree;
    ASSERT_EQ(tree.canvas->logicalDpiX(), 96) << "the offscreen screen is expected at 96 dpi";
    EXPECT_DOUBLE_EQ(tree.canvas->GetGridSpacing(), 11.52);
    tree.canvas->SetDoubleProperty(K::kCanvasZoomPercentKey, 25, kNotify);
    EXPECT_DOUBLE_EQ(tree.canvas->GetGridSpacing(), 2.88);
    tree.canvas->SetIntProperty(K::kGridSnapOnKey, 1, kNotify);
    // Below five pixels nothing snaps.
    EXPECT_EQ(tree.canvas->SnapToGrid(QPointF(14.3, 7.7)), QPointF(14.3, 7.7));
    tree.canvas->SetDoubleProperty(K::kCanvasZoomPercentKey, 100, kNotify);
    tree.canvas->SetIntProperty(K::kGridSizeKey, 25, kNotify);
    EXPECT_DOUBLE_EQ(tree.canvas->GetGridSpacing(), Spacing(*tree.canvas, 25, 100));
}

TEST(CanvasGrid, SnapToGridRoundsHalfDownAndNegativesTowardsZero)
{
    CCanvasTree tree;
    tree.canvas->SetIntProperty(K::kGridSnapOnKey, 2, kNotify);
    // 1.25 inches at 96 dpi: an exact spacing of 120, so the fractions below are exact too.
    tree.canvas->SetIntProperty(K::kGridSizeKey, 125, kNotify);
    ASSERT_EQ(tree.canvas->GetGridSpacing(), 120.0);
    // Fractions 0.49, 0.5 and 0.51 of a step, and negatives.
    const struct { double in, out; } cases[] = {{178.8, 120}, {180, 120}, {181.2, 240}, {-84, 0}, {-204, -120}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(tree.canvas->SnapToGrid(QPointF(c.in, 0)).x(), c.out) << c.in;
        EXPECT_EQ(tree.canvas->SnapToGrid(QPointF(0, c.in)).y(), c.out) << c.in;
    }
}

TEST(CanvasGrid, SnapAngle)
{
    CCanvasTree tree;
    tree.canvas->SetBoolProperty(K::kAngleSnapOnKey, true, kNotify);
    tree.canvas->SetIntProperty(K::kAngleSnapSizeKey, 10, kNotify);
    const struct { double in, out; } cases[] = {{44, 40}, {45, 40}, {46, 50}, {-46, -40}, {-44, -40}, {90, 90}};
    for (const auto& c : cases)
        EXPECT_EQ(tree.canvas->SnapAngle(c.in), c.out) << c.in;
    tree.canvas->SetIntProperty(K::kAngleSnapSizeKey, 0, kNotify);
    EXPECT_EQ(tree.canvas->SnapAngle(44), 44);
    tree.canvas->SetIntProperty(K::kAngleSnapSizeKey, -5, kNotify);
    EXPECT_EQ(tree.canvas->SnapAngle(44), 44);
    tree.canvas->SetIntProperty(K::kAngleSnapSizeKey, 10, kNotify);
    tree.canvas->SetBoolProperty(K::kAngleSnapOnKey, false, kNotify);
    EXPECT_EQ(tree.canvas->SnapAngle(44), 44);
}

TEST(CanvasGrid, GridSnapOnChoosesSnappingAndDrawing)
{
    const struct { int mode; bool snaps; bool draws; } cases[] = {{0, false, false}, {1, true, true}, {2, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CCanvasTree tree(QSize(120, 90));
        tree.canvas->SetIntProperty(K::kGridSnapOnKey, c.mode, kNotify);
        EXPECT_EQ(tree.canvas->SnapToGrid(QPointF(14.0, 3.0)) != QPointF(14.0, 3.0), c.snaps);
        QImage image(tree.canvas->viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            tree.canvas->PaintCanvas(&painter, image.rect());
        }
        const double s = tree.canvas->GetGridSpacing();
        const QRgb grid = qRgb(192, 192, 192);
        int dots = 0;
        for (double x = 0; x < image.width() - 1; x += s) {
            for (double y = 0; y < image.height() - 1; y += s) {
                const QPoint at(int(std::lround(x)), int(std::lround(y)));
                if (image.pixel(at) == grid)
                    ++dots;
            }
        }
        if (c.draws)
            EXPECT_GT(dots, 0);
        else
            EXPECT_EQ(dots, 0);
        // Between the crossings the ground stays white.
        const QPoint between(int(std::lround(s * 1.5)), int(std::lround(s * 1.5)));
        EXPECT_EQ(image.pixel(between), qRgb(255, 255, 255));
    }
}

TEST(CanvasGrid, MovesSizesAndTurnsSnapUnlessAltWasHeld)
{
    CCanvasTree tree;
    tree.canvas->SetIntProperty(K::kGridSnapOnKey, 2, kNotify);
    tree.canvas->SetBoolProperty(K::kAngleSnapOnKey, true, kNotify);
    tree.canvas->SetIntProperty(K::kAngleSnapSizeKey, 10, kNotify);
    for (bool bypass : {false, true}) {
        SCOPED_TRACE(bypass ? "Alt at the press" : "snapping");
        CDragWidget* w = tree.Add(bypass ? QStringLiteral("B") : QStringLiteral("A"), 0, GridSquare(0, 0));
        w->SetBypassGrid(bypass);
        w->MoveTo(QPointF(30.3, 41.7));
        const QPointF topLeft = w->GetDisplayedRect().topLeft();
        if (bypass)
            EXPECT_EQ(topLeft, QPointF(30.3, 41.7));
        else
            EXPECT_EQ(topLeft, tree.canvas->SnapToGrid(QPointF(30.3, 41.7)));
        w->SetSize(50.2, 50.2);
        const QPointF corner = w->GetDisplayedRect().topLeft() + QPointF(50.2, 50.2);
        const QPointF expectedCorner = bypass ? corner : tree.canvas->SnapToGrid(corner);
        EXPECT_NEAR(w->GetDisplayedRect().right(), expectedCorner.x(), 1e-9);
        w->SetBoolProperty(CDragWidget::kEnableRotatingKey, true, kNotify);
        w->RotateTo(44);
        EXPECT_EQ(w->GetDoubleProperty(CDragWidget::kRotationAngleKey), bypass ? 44.0 : 40.0);
    }
}

TEST(CanvasConform, RestrictiveObjectsShapeTheRegion)
{
    CCanvasTree tree;
    tree.canvas->SetBoolProperty(K::kCanvasConformModeKey, true, kNotify);
    tree.canvas->SetMultiPage(true);
    tree.canvas->AddPage(QString(), -1);
    tree.canvas->SetIntProperty(K::kCurrentPageKey, 1, kNotify);
    CDragWidget* mover = tree.Add(QStringLiteral("Mover"), 1, GridSquare(10, 10));
    mover->SetBoolProperty(CDragWidget::kConformModeKey, true, kNotify);
    CDragWidget* wall = tree.Add(QStringLiteral("Wall"), 1, GridSquare(100, 0, 60));
    wall->SetBoolProperty(CDragWidget::kRestrictiveKey, true, kNotify);
    CDragWidget* hidden = tree.Add(QStringLiteral("Elsewhere"), 2, GridSquare(200, 0, 60));
    hidden->SetBoolProperty(CDragWidget::kRestrictiveKey, true, kNotify);
    ASSERT_TRUE(hidden->isHidden());

    tree.canvas->BuildConformRegion(mover);
    EXPECT_TRUE(mover->IsConformActive());
    const struct { const char* what; QPolygonF outline; bool fits; } cases[] = {
        {"outline meeting the wall", QPolygonF(QRectF(90, 10, 20, 20)), false},
        {"outline clear of it", QPolygonF(QRectF(10, 80, 20, 20)), true},
        {"outline over the hidden wall", QPolygonF(QRectF(210, 10, 20, 20)), true},
        {"one point inside", QPolygonF({QPointF(120.4, 30)}), false},
        {"two points outside", QPolygonF({QPointF(20, 20), QPointF(90, 90)}), true},
        {"no points", QPolygonF(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree.canvas->FitsConformRegion(c.outline), c.fits) << c.what;
    EXPECT_TRUE(tree.canvas->OverlapsConformRegion(QRectF(95, 5, 10, 10)));
    EXPECT_FALSE(tree.canvas->OverlapsConformRegion(QRectF(10, 80, 10, 10)));

    // Without the canvas's mode there is no constraint.
    tree.canvas->SetBoolProperty(K::kCanvasConformModeKey, false, kNotify);
    tree.canvas->BuildConformRegion(mover);
    EXPECT_TRUE(tree.canvas->GetConformRegion().isEmpty());
    EXPECT_TRUE(tree.canvas->FitsConformRegion(QPolygonF(QRectF(90, 10, 20, 20))));
}

TEST(CanvasConform, MovesDeformAtTheBoundaryOrAreRefused)
{
    CCanvasTree tree;
    tree.canvas->SetBoolProperty(K::kCanvasConformModeKey, true, kNotify);
    CDragWidget* wall = tree.Add(QStringLiteral("Wall"), 0, GridSquare(100, 0, 60));
    wall->SetBoolProperty(CDragWidget::kRestrictiveKey, true, kNotify);
    {
        SCOPED_TRACE("a conforming object: the vertices that can move do");
        CDragWidget* mover = tree.Add(QStringLiteral("Mover"), 0, GridSquare(10, 70, 40));
        mover->SetBoolProperty(CDragWidget::kConformModeKey, true, kNotify);
        tree.canvas->BuildConformRegion(mover);
        const QList<QPointF> before = mover->GetDisplayedOutline();
        QPointF applied;
        // Up by 40: the top corners would enter the wall's rows only on the right.
        mover->MoveTo(QPointF(70, 30), &applied);
        const QList<QPointF> after = mover->GetDisplayedOutline();
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(applied, QPointF(60, -40));
        int moved = 0;
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (after.at(i) != before.at(i))
                ++moved;
        }
        EXPECT_GT(moved, 0);
        EXPECT_LT(moved, after.size());
        EXPECT_TRUE(tree.canvas->FitsConformRegion(QPolygonF(after)));
    }
    {
        SCOPED_TRACE("an object that does not conform: the move is refused");
        CDragWidget* plain = tree.Add(QStringLiteral("Plain"), 0, GridSquare(10, 200, 30));
        tree.canvas->BuildConformRegion(plain);
        ASSERT_FALSE(plain->IsConformActive());
        // The region is empty for it, so build the wall's region through a conforming object.
        CDragWidget* conforming = tree.Add(QStringLiteral("Conforming"), 0, GridSquare(10, 250, 30));
        conforming->SetBoolProperty(CDragWidget::kConformModeKey, true, kNotify);
        tree.canvas->BuildConformRegion(conforming);
        plain->SetConformActive(false);
        const QRectF before = plain->GetDisplayedRect();
        QPointF applied(5, 5);
        plain->MoveTo(QPointF(110, 10), &applied);
        EXPECT_EQ(applied, QPointF(0, 0));
        EXPECT_EQ(plain->GetDisplayedRect(), before);
    }
}

TEST(CanvasZoom, ZoomToAreaAndReset)
{
    CZoomRoot root;
    root.AttachToTree(&root, nullptr);
    auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
    root.AddChild(canvas);
    canvas->resize(400, 200);
    canvas->show();
    QCoreApplication::processEvents();
    const QSize viewport = canvas->viewport()->size();
    ASSERT_EQ(viewport, QSize(400, 200)) << "the canvas has no frame, so its viewport is its size";
    CZoomListener listener;
    ASSERT_TRUE(listener.CIRegisterNotify(canvas, K::ZOOMED));
    ASSERT_TRUE(listener.CIRegisterNotify(canvas, K::ZOOM_RESET));

    canvas->ZoomToArea(QRect(QPoint(100, 50), QPoint(299, 149)));
    EXPECT_DOUBLE_EQ(canvas->GetZoomScaleX(), 399.0 / 199.0);
    EXPECT_DOUBLE_EQ(canvas->GetZoomOffsetX(), -100.0 * 399.0 / 199.0);
    EXPECT_DOUBLE_EQ(canvas->GetZoomScaleY(), 199.0 / 99.0);
    EXPECT_DOUBLE_EQ(canvas->GetZoomOffsetY(), -50.0 * 199.0 / 99.0);
    EXPECT_TRUE(canvas->GetXTransform().GetBoolProperty(CSmartTransform::kDataZoomModeKey));
    EXPECT_EQ(listener.areas, QList<QRect>{QRect(QPoint(100, 50), QPoint(299, 149))});

    // A second zoom accumulates; a one-pixel area divides by 1.
    canvas->ZoomToArea(QRect(QPoint(10, 10), QPoint(10, 10)));
    EXPECT_DOUBLE_EQ(canvas->GetZoomScaleX(), 399.0 * 399.0 / 199.0);

    canvas->ResetZoom();
    EXPECT_EQ(canvas->GetZoomScaleX(), 1.0);
    EXPECT_EQ(canvas->GetZoomOffsetX(), 0.0);
    EXPECT_EQ(canvas->GetZoomScaleY(), 1.0);
    EXPECT_EQ(canvas->GetZoomOffsetY(), 0.0);
    EXPECT_FALSE(canvas->GetXTransform().GetBoolProperty(CSmartTransform::kDataZoomModeKey));
    EXPECT_FALSE(canvas->GetYTransform().GetBoolProperty(CSmartTransform::kDataZoomModeKey));
    EXPECT_EQ(listener.resets, 1);
    EXPECT_EQ(root.messages, (QStringList{QStringLiteral("zoom 11"), QStringLiteral("zoom 11"), QStringLiteral("reset")}));
    root.RemoveChildren(false);
}

TEST(CanvasZoom, ZoomPercentReachesEveryObjectAndTheBackground)
{
    CCanvasTree tree;
    CDrawPageBackground* background = tree.AddBackground();
    CDragWidget* a = tree.Add(QStringLiteral("A"), 0, GridSquare(10, 10));
    CDragWidget* b = tree.Add(QStringLiteral("B"), 0, GridSquare(80, 10));
    tree.canvas->SetDoubleProperty(K::kCanvasZoomPercentKey, 150, kNotify);
    for (CDragWidget* w : {a, b})
        EXPECT_DOUBLE_EQ(w->GetDoubleProperty(CDragObject::kZoomFactorKey), 1.5);
    EXPECT_DOUBLE_EQ(background->GetDoubleProperty(CDrawPageBackground::kZoomPercentageKey), 150);
    EXPECT_DOUBLE_EQ(tree.canvas->GetGridSpacing(), Spacing(*tree.canvas, 12, 150));
    // A reset hands the canvas's zoom, whatever it then is, to objects that drifted from it.
    a->SetDoubleProperty(CDragObject::kZoomFactorKey, 3.0, kNotify);
    background->SetDoubleProperty(CDrawPageBackground::kZoomPercentageKey, 300, kNotify);
    tree.canvas->ResetPropertiesToDefaults();
    const double percent = tree.canvas->GetDoubleProperty(K::kCanvasZoomPercentKey);
    for (CDragWidget* w : {a, b})
        EXPECT_DOUBLE_EQ(w->GetDoubleProperty(CDragObject::kZoomFactorKey), percent / 100.0);
    EXPECT_DOUBLE_EQ(background->GetDoubleProperty(CDrawPageBackground::kZoomPercentageKey), percent);
    EXPECT_DOUBLE_EQ(tree.canvas->GetGridSpacing(), Spacing(*tree.canvas, 12, percent));
}

TEST(CanvasZoom, TransformsFollowResizes)
{
    CCanvasTree tree(QSize(300, 200));
    CSmartTransform other;
    tree.canvas->SetXTransform(&other);
    tree.canvas->SetYTransform(&other);
    EXPECT_EQ(tree.canvas->GetXTransform().GetDoubleProperty(CSmartTransform::kHighScaleRangeKey), 299);
    EXPECT_EQ(tree.canvas->GetYTransform().GetDoubleProperty(CSmartTransform::kLowScaleRangeKey), 199);
    tree.canvas->resize(500, 250);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree.canvas->GetXTransform().GetDoubleProperty(CSmartTransform::kLowScaleRangeKey), 0);
    EXPECT_EQ(tree.canvas->GetXTransform().GetDoubleProperty(CSmartTransform::kHighScaleRangeKey), 499);
    EXPECT_EQ(tree.canvas->GetYTransform().GetDoubleProperty(CSmartTransform::kLowScaleRangeKey), 249);
    EXPECT_EQ(tree.canvas->GetYTransform().GetDoubleProperty(CSmartTransform::kHighScaleRangeKey), 0);
}

TEST(CanvasZoom, ObjectsOnTheCanvasRebuildTheirGeometryOnZoomAndReset)
{
    CCanvasTree tree;
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "zoom");
        CDragWidget* w = tree.Add(reset ? QStringLiteral("R") : QStringLiteral("Z"), 0, QRectF(10, 10, 40, 20));
        // The angle arrives unannounced; only a rebuild brings the outline along.
        w->SetDoubleProperty(CDragWidget::kRotationAngleKey, 90, CPropertyManager::kSilent);
        ASSERT_NEAR(w->GetDisplayedRect().width(), 40, 1e-9);
        if (reset)
            tree.canvas->ResetZoom();
        else
            tree.canvas->ZoomToArea(QRect(QPoint(0, 0), QPoint(99, 99)));
        EXPECT_NEAR(w->GetDisplayedRect().width(), 20, 1e-9);
        EXPECT_NEAR(w->GetDisplayedRect().height(), 40, 1e-9);
    }
}
