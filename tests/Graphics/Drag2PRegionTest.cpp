// The two-parameter region on a canvas: its keys and property sheet, painting, the refusal of
// crossing outlines, the press that picks the mode and a vertex, vertex drags, the radius handle,
// the context menu, its label, old documents and its preference items.

#include "CanvasTestTree.h"

#include "Graphics/Graphs/CDrag2PRegion.h"
#include "Graphics/Graphs/CDrag2PRegionShapes.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"

#include "support/ArchiveRoundTrip.h"
#include "support/PreferencesFixture.h"

#include <gtest/gtest.h>

#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Utilities/CClock.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <memory>

using R2 = CDrag2PRegion;
using Label = CDragRegionLabel;
using K = CCanvasWidget;
constexpr auto kNotify = CPropertyManager::kNotifyWhenKeyNotifies;

namespace {

struct CRegionTree : zvtest::CCanvasTree
{
    CRegionTree() : zvtest::CCanvasTree(QSize(500, 400))
    {
        canvas->SetIntProperty(K::kGridSnapOnKey, 0, kNotify);
    }

    // A region of the shape with the outline, put on the canvas (its label is made beside it).
    R2* AddRegion(const QString& name, qint32 shape, const QList<QPointF>& outline)
    {
        auto* region = new R2(name, shape, QString());
        region->SetObjectPoints(outline);
        canvas->AddDragWidget(region, false);
        return region;
    }
};

QList<QPointF> RectangleOutline(const QRect& band)
{
    QList<QPointF> points;
    zv::regions::RectangleToPolygon(band, 8, points);
    return points;
}

// The mouse event at a canvas point, in the region widget's coordinates.
QMouseEvent MouseAt(QWidget* widget, QEvent::Type type, const QPointF& canvasPoint)
{
    const QPointF local = canvasPoint - QPointF(widget->geometry().topLeft());
    return QMouseEvent(type, local, widget->mapToGlobal(local), Qt::LeftButton,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
}

QStringList ActionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << action->text();
    return texts;
}

}  // namespace

TEST(Drag2PRegion, KeysDefaultsAndPropertySheet)
{
    R2 region;
    EXPECT_EQ(region.GetIntProperty(R2::kRegionShapeKey), 0);
    EXPECT_EQ(region.GetUIntProperty(R2::kRegionFillColorKey), 0xfff0f000u);
    EXPECT_EQ(region.GetUIntProperty(R2::kFillColorKey), 0xfff0f000u);
    EXPECT_EQ(region.GetIntProperty(R2::kPcntTransparencyKey), 90);
    EXPECT_EQ(region.GetIntProperty(R2::kVertexSizeKey), 8);
    EXPECT_EQ(region.GetIntProperty(R2::kPointMovingSpreadKey), 2);
    EXPECT_FALSE(region.GetBoolProperty(R2::kDisplayEditVerticesKey));
    EXPECT_TRUE(region.GetBoolProperty(R2::kCanShowControlsKey));
    EXPECT_TRUE(region.GetBoolProperty(R2::kConformModeKey));
    EXPECT_TRUE(region.GetBoolProperty(R2::kRestrictiveKey));
    EXPECT_EQ(region.GetStringProperty(R2::kChildBaseNameKey), QStringLiteral("R"));
    EXPECT_EQ(region.GetSelectedVertex(), -1);
    EXPECT_EQ(region.GetClassVersion(), 1);

    // Headings and rows in sheet order; the shape is shown but not editable.
    QStringList headings;
    QList<qint32> rows;
    for (const CEditPropertyItem* item : region.GetPropertyItems()) {
        if (item->kind == CEditPropertyItem::HeadingRow) {
            headings << item->headerText.trimmed();
            continue;
        }
        rows << item->propertyId;
        if (item->propertyId == R2::kRegionShapeKey) {
            EXPECT_EQ(item->lockState, CEditPropertyItem::Locked);
        }
    }
    EXPECT_EQ(headings, (QStringList{"Region Shape", "Edit Label Properties", "Polygon Properties", "Polygon Points"}));
    EXPECT_EQ(rows, (QList<qint32>{R2::kRegionShapeKey, R2::kEditLabelKey, R2::kRegionFillColorKey, R2::kFillStyleKey,
                                   R2::kPcntTransparencyKey, R2::kRegionPenColorKey, R2::kRegionPenWidthKey,
                                   R2::kRotationAngleKey, R2::kDisplayEditVerticesKey, R2::kVertexSizeKey,
                                   R2::kVertexColorKey, R2::kPointMovingSpreadKey}));

    // The texts the sheet shows for the values.
    const auto shown = [](qint32 key, const QVariant& value) {
        return CPropertyManager::FindPropertyDescriptor(key)->GetTextConversion()->ValueToText(value);
    };
    EXPECT_EQ(shown(R2::kRegionShapeKey, 0), QStringLiteral("Custom"));
    EXPECT_EQ(shown(R2::kRegionShapeKey, 3), QStringLiteral("Bike chain"));
    EXPECT_EQ(shown(R2::kDisplayEditVerticesKey, false), QStringLiteral("Hidden"));
    EXPECT_EQ(shown(R2::kDisplayEditVerticesKey, true), QStringLiteral("Shown"));
    auto* spread = dynamic_cast<CPropertyStringComboBoxEditor*>(
        CPropertyManager::FindPropertyDescriptor(R2::kPointMovingSpreadKey)->GetEditor());
    ASSERT_NE(spread, nullptr);
    EXPECT_EQ(spread->GetItems(), (QStringList{"None", "Few", "Moderate", "Many", "Most"}));
    auto* sizes = dynamic_cast<CPropertyStringComboBoxEditor*>(
        CPropertyManager::FindPropertyDescriptor(R2::kVertexSizeKey)->GetEditor());
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->GetItems().first(), QStringLiteral("1"));
    EXPECT_EQ(sizes->GetItems().last(), QStringLiteral("10"));
}

TEST(Drag2PRegion, CreationBuildsTheShapeFromTheRubberBand)
{
    struct Case
    {
        const char* what;
        qint32 shape;
        int bandKind;
        QPoint end;
        qsizetype vertices;  // 0: nothing made
    };
    const Case cases[] = {
        {"rectangle", R2::kRectangleShape, CShapeShifter::kRectangle, {49, 29}, 16},
        {"ellipse in 80 x 80", R2::kEllipseShape, CShapeShifter::kEllipse, {89, 89}, 32},
        {"bike chain in a rectangle band", R2::kBikeChain, CShapeShifter::kRectangle, {209, 109}, 64},
        {"a band under ControlSize makes nothing", R2::kRectangleShape, CShapeShifter::kRectangle, {20, 60}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRegionTree tree;
        CManualClockGuard clock;
        R2 region(QStringLiteral("R1"), c.shape, QString());
        region.SetCanvasWidget(tree.canvas);
        int bandKind = -1;
        QTimer::singleShot(0, [&] {
            CShapeShifter* shifter = tree.canvas->viewport()->findChild<CShapeShifter*>();
            ASSERT_NE(shifter, nullptr);
            bandKind = shifter->shapeKind;
            zvtest::Move(shifter, c.end, Qt::LeftButton);
            clock.Advance(600);
            zvtest::Release(shifter, Qt::LeftButton, Qt::NoModifier, c.end);
            if (shifter->IsActive())
                QTest::keyClick(shifter, Qt::Key_Escape);
        });
        const QPointF at(10, 10);
        QMouseEvent press(QEvent::MouseButtonPress, at, tree.canvas->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        const QList<QPointF> before = region.GetObjectPoints();
        EXPECT_EQ(region.CreateByMouse(&press), c.vertices > 0);
        EXPECT_EQ(bandKind, c.bandKind);
        if (c.vertices == 0) {
            EXPECT_EQ(region.GetObjectPoints(), before);
            continue;
        }
        EXPECT_EQ(region.GetObjectPoints().size(), c.vertices);
        // The shape fills the band's inclusive rectangle from the press to the release.
        const QRectF bounds = CGraphUtils::PointsBoundingRectF(region.GetObjectPoints());
        EXPECT_GE(bounds.left(), 10 - 1e-9);
        EXPECT_GE(bounds.top(), 10 - 1e-9);
        EXPECT_LE(bounds.right(), c.end.x() + 1 + 1e-9);
        EXPECT_LE(bounds.bottom(), c.end.y() + 1 + 1e-9);
        if (c.shape != R2::kEllipseShape) {
            EXPECT_DOUBLE_EQ(bounds.right(), c.end.x() + 1);
        }
    }
}

TEST(Drag2PRegion, CustomRegionTakesTheClickedCornersWithSubdividedEdges)
{
    CRegionTree tree;
    CManualClockGuard clock;
    R2 region(QStringLiteral("R1"), R2::kCustom, QString());
    region.SetCanvasWidget(tree.canvas);
    int marker = -1;
    QTimer::singleShot(0, [&] {
        CShapeShifter* shifter = tree.canvas->viewport()->findChild<CShapeShifter*>();
        ASSERT_NE(shifter, nullptr);
        marker = shifter->markerKind;
        clock.Advance(500);
        for (const QPoint corner : {QPoint(58, 10), QPoint(58, 50)}) {
            zvtest::Press(shifter, Qt::LeftButton, Qt::NoModifier, corner);
            zvtest::Release(shifter, Qt::LeftButton, Qt::NoModifier, corner);
        }
        // A click back at the first corner closes the polygon.
        zvtest::Press(shifter, Qt::LeftButton, Qt::NoModifier, QPoint(11, 11));
        zvtest::Release(shifter, Qt::LeftButton, Qt::NoModifier, QPoint(11, 11));
        if (shifter->IsActive())
            QTest::keyClick(shifter, Qt::Key_Escape);
    });
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, tree.canvas->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(region.CreateByMouse(&press));
    EXPECT_EQ(marker, CShapeShifter::kFirstPointMarker);
    // Edges of 48, 40 (vertical) and 62.5 pixels: 5, 4 and 7 points between the three corners.
    const QList<QPointF>& points = region.GetObjectPoints();
    ASSERT_EQ(points.size(), 3 + 5 + 4 + 7);
    EXPECT_EQ(points[0], QPointF(10, 10));
    EXPECT_EQ(points[6], QPointF(58, 10));
    EXPECT_EQ(points[11], QPointF(58, 50));
}

TEST(Drag2PRegion, PaintsTheFilledOutlineAndVertexDotsOnlyWhenAsked)
{
    const auto paint = [](R2& region) {
        QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        region.DrawObject(&painter);
        return image;
    };
    R2 region(QStringLiteral("R1"), R2::kCustom, QString());
    region.SetUIntProperty(R2::kVertexColorKey, 0xffff0000u, kNotify);
    region.SetUIntProperty(R2::kRegionPenColorKey, 0xff0000ffu, kNotify);
    region.SetObjectPoints({{20, 20}, {100, 20}, {100, 100}, {20, 100}});
    QImage image = paint(region);
    // Fill inside (90 % transparent), the blue outline on the edges, no dots.
    EXPECT_EQ(qAlpha(image.pixel(60, 60)), 25);
    EXPECT_EQ(QColor(image.pixel(60, 20)).blue(), 255);
    EXPECT_EQ(QColor(image.pixel(20, 20)).red(), 0);

    region.SetBoolProperty(R2::kDisplayEditVerticesKey, true, kNotify);
    EXPECT_EQ(QColor(paint(region).pixel(20, 20)).red(), 0) << "dots need the selection as well";
    region.SetBoolProperty(R2::kSelectedKey, true, CPropertyManager::kSilent);
    image = paint(region);
    for (const QPoint vertex : {QPoint(20, 20), QPoint(100, 20), QPoint(100, 100), QPoint(20, 100)}) {
        SCOPED_TRACE(vertex.x() * 1000 + vertex.y());
        EXPECT_EQ(image.pixel(vertex), 0xffff0000u);
    }

    for (const QList<QPointF>& few : {QList<QPointF>{}, QList<QPointF>{{10, 10}, {90, 90}}}) {
        region.SetObjectPoints(few);
        const QImage empty = paint(region);
        EXPECT_EQ(empty, [&] {
            QImage blank(120, 120, QImage::Format_ARGB32_Premultiplied);
            blank.fill(Qt::transparent);
            return blank;
        }()) << few.size() << " points paint nothing";
    }
}

TEST(Drag2PRegion, PressPicksResizeOrVertexModeAndTheVertex)
{
    CRegionTree tree;
    const QList<QPointF> outline = RectangleOutline(QRect(QPoint(100, 100), QPoint(299, 199)));
    R2* region = tree.AddRegion(QStringLiteral("R1"), R2::kCustom, outline);
    struct Case
    {
        const char* what;
        QPointF at;
        bool vertexMode;
        int vertex;
    };
    const Case cases[] = {
        {"well inside", {200, 150}, false, -1},
        {"just inside the shrunk outline", {112, 150}, false, -1},
        {"on the boundary between two vertices", {104, 100}, true, 0},
        {"on the second vertex", {109, 101}, true, 1},
        {"near the top edge, between squares", {112, 97}, true, 1},
        {"on the bottom-right corner", {300, 200}, true, int(outline.indexOf(QPointF(300, 200)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMouseEvent press = MouseAt(region, QEvent::MouseButtonPress, c.at);
        region->HandleMousePress(&press);
        EXPECT_EQ(region->GetBoolProperty(R2::kDisplayEditVerticesKey), c.vertexMode);
        EXPECT_EQ(region->GetBoolProperty(R2::kCanShowControlsKey), !c.vertexMode);
        EXPECT_EQ(region->GetSelectedVertex(), c.vertex);
        QMouseEvent release = MouseAt(region, QEvent::MouseButtonRelease, c.at);
        region->HandleMouseRelease(&release);
        EXPECT_EQ(region->GetSelectedVertex(), -1);
    }
}

TEST(Drag2PRegion, VertexDragsSpreadAndNeverCrossTheOutline)
{
    CRegionTree tree;
    const QList<QPointF> outline = RectangleOutline(QRect(QPoint(100, 100), QPoint(299, 199)));
    R2* region = tree.AddRegion(QStringLiteral("R1"), R2::kCustom, outline);
    const auto pick = [&](const QPointF& at) {
        QMouseEvent press = MouseAt(region, QEvent::MouseButtonPress, at);
        region->HandleMousePress(&press);
    };
    const auto release = [&] {
        QMouseEvent up = MouseAt(region, QEvent::MouseButtonRelease, QPointF());
        region->HandleMouseRelease(&up);
    };
    {
        SCOPED_TRACE("\"None\" moves the picked vertex alone");
        region->SetIntProperty(R2::kPointMovingSpreadKey, 0, kNotify);
        pick({148, 100});
        const int picked = region->GetSelectedVertex();
        ASSERT_GE(picked, 0);
        region->DragVertexTo({148, 80});
        QList<QPointF> expected = outline;
        expected[picked] = QPointF(148, 80);
        EXPECT_EQ(region->GetDisplayedOutline(), expected);
        release();
    }
    {
        SCOPED_TRACE("\"Moderate\" drags the neighbours along, less with distance");
        region->SetObjectPoints(outline);
        region->SetIntProperty(R2::kPointMovingSpreadKey, 2, kNotify);
        pick({148, 100});
        const int picked = region->GetSelectedVertex();
        region->DragVertexTo({148, 80});
        const QList<QPointF>& moved = region->GetDisplayedOutline();
        EXPECT_EQ(moved[picked], QPointF(148, 80));
        EXPECT_LT(moved[picked + 1].y(), 100);
        EXPECT_LT(moved[picked - 1].y(), 100);
        EXPECT_LT(moved[picked + 1].y(), moved[picked + 3].y());
        release();
    }
    {
        SCOPED_TRACE("a step that makes two edges cross leaves the outline as it was");
        const QList<QPointF> square = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
        region->SetObjectPoints(square);
        region->SetIntProperty(R2::kPointMovingSpreadKey, 0, kNotify);
        pick({100, 100});
        ASSERT_EQ(region->GetSelectedVertex(), 0);
        region->DragVertexTo({250, 150});  // past the right edge: a bow tie
        EXPECT_EQ(region->GetDisplayedOutline(), square);
        region->DragVertexTo({90, 90});  // a harmless step is still taken
        EXPECT_EQ(region->GetDisplayedOutline().first(), QPointF(90, 90));
        release();
    }
    // A whole outline that crosses itself is refused as well.
    EXPECT_FALSE(region->SetOutlinePoints({{0, 0}, {10, 10}, {10, 0}, {0, 10}}));
    EXPECT_TRUE(region->SetOutlinePoints({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(Drag2PRegion, MouseDragOnAVertexMovesItAndTheReleaseEndsTheEdit)
{
    CRegionTree tree;
    const QList<QPointF> square = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    R2* region = tree.AddRegion(QStringLiteral("R1"), R2::kCustom, square);
    region->SetIntProperty(R2::kPointMovingSpreadKey, 0, kNotify);
    const auto local = [&](const QPointF& canvasPoint) {
        return (canvasPoint - QPointF(region->geometry().topLeft())).toPoint();
    };
    zvtest::Press(region, Qt::LeftButton, Qt::NoModifier, local({200, 100}));
    EXPECT_TRUE(region->GetBoolProperty(R2::kSelectedKey));
    EXPECT_TRUE(region->GetBoolProperty(R2::kDisplayEditVerticesKey));
    EXPECT_EQ(region->GetSelectedVertex(), 1);
    // The widget moves with the outline: each step is given where the mouse is on the canvas.
    for (const QPointF at : {QPointF(210, 90), QPointF(230, 80)})
        zvtest::Move(region, local(at), Qt::LeftButton);
    zvtest::Release(region, Qt::LeftButton, Qt::NoModifier, local({230, 80}));
    EXPECT_EQ(region->GetDisplayedOutline(), (QList<QPointF>{{100, 100}, {230, 80}, {200, 200}, {100, 200}}));
    EXPECT_EQ(region->GetSelectedVertex(), -1);
    EXPECT_FALSE(region->HasGeometryChanged());

    // A press inside and a drag move the region and its label together.
    auto* label = region->GetLinkedDragWidget();
    ASSERT_NE(label, nullptr);
    const QPointF labelBefore = label->GetDisplayedRect().topLeft();
    zvtest::Press(region, Qt::LeftButton, Qt::NoModifier, local({150, 150}));
    EXPECT_FALSE(region->GetBoolProperty(R2::kDisplayEditVerticesKey));
    zvtest::Move(region, local({160, 170}), Qt::LeftButton);
    zvtest::Release(region, Qt::LeftButton, Qt::NoModifier, local({160, 170}));
    EXPECT_EQ(region->GetDisplayedOutline().first(), QPointF(110, 120));
    EXPECT_EQ(label->GetDisplayedRect().topLeft(), labelBefore + QPointF(10, 20));
}

TEST(Drag2PRegion, RadiusHandleSetsTheRatioAndRebuildsTheChain)
{
    CRegionTree tree;
    QList<QPointF> chain;
    const QRectF box(100, 100, 200, 100);
    zv::regions::BikeChainToPolygon(box, 0.5, 8, chain);
    R2* region = tree.AddRegion(QStringLiteral("R1"), R2::kBikeChain, chain);
    CControlHandle* radius = region->GetControlHandle(R2::kRadiusHandle);
    ASSERT_NE(radius, nullptr);
    EXPECT_TRUE(radius->visible);

    struct Case
    {
        double along;  // share of the track from its left end
        double ratio;
    };
    for (const Case c : {Case{0.375, 0.63}, Case{0.0, 1.0}, Case{1.0, 0.0}, Case{-0.5, 1.0}, Case{0.5, 0.5}}) {
        SCOPED_TRACE(c.along);
        const QRectF rect = region->GetObjectRect();
        const double cx = region->GetRotationCenter().x();
        const zv::regions::RadiusTrack track = zv::regions::RadiusTrackOf(rect, cx);
        const double x = std::round(track.left + c.along * (track.right - track.left));
        QMouseEvent move = MouseAt(region, QEvent::MouseMove, QPointF(x, region->GetRotationCenter().y()));
        region->DragHandle(&move, radius);
        // The mouse lands on whole pixels, so the ratio is the track's at that pixel.
        const double ratio = region->GetDoubleProperty(R2::kExtrudedCircleRadiusRatioKey);
        EXPECT_DOUBLE_EQ(ratio, zv::regions::RadiusRatioAt(track, x));
        EXPECT_NEAR(ratio, c.ratio, 0.021);
        QList<QPointF> expected;
        zv::regions::BikeChainToPolygon(rect, ratio, 8, expected);
        EXPECT_EQ(region->GetObjectPoints(), expected);
        // The handle sits where the ratio puts it.
        EXPECT_NEAR(radius->rect.center().x(), region->RadiusHandleCentre().x(), 1e-9);
    }
    const double keptRatio = region->GetDoubleProperty(R2::kExtrudedCircleRadiusRatioKey);
    ASSERT_GT(keptRatio, 0.1);
    const zv::regions::RadiusTrack track =
        zv::regions::RadiusTrackOf(region->GetObjectRect(), region->GetRotationCenter().x());

    // With sizing off the handle does nothing.
    region->SetBoolProperty(R2::kEnableSizingKey, false, kNotify);
    QMouseEvent move = MouseAt(region, QEvent::MouseMove, QPointF(track.right, region->GetRotationCenter().y()));
    region->DragHandle(&move, radius);
    EXPECT_DOUBLE_EQ(region->GetDoubleProperty(R2::kExtrudedCircleRadiusRatioKey), keptRatio);

    // A later shape change only shows or hides the handle; the vertices stay.
    const QList<QPointF> kept = region->GetObjectPoints();
    region->SetIntProperty(R2::kRegionShapeKey, R2::kEllipseShape, CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(radius->visible);
    EXPECT_EQ(region->GetObjectPoints(), kept);
    region->SetIntProperty(R2::kRegionShapeKey, R2::kBikeChain, CPropertyManager::kNotifyAlways);
    EXPECT_TRUE(radius->visible);
}

TEST(Drag2PRegion, LabelIsCreatedBesideTheFirstVertexAndLinked)
{
    struct Case
    {
        qint32 shape;
        QPointF labelAt;
    };
    for (const Case c : {Case{R2::kRectangleShape, {110, 75}}, Case{R2::kCustom, {110, 75}},
                         Case{R2::kEllipseShape, {75, 75}}, Case{R2::kBikeChain, {75, 75}}}) {
        SCOPED_TRACE(c.shape);
        CRegionTree tree;
        R2* region = tree.AddRegion(QStringLiteral("R1"), c.shape, RectangleOutline(QRect(100, 100, 150, 80)));
        auto* label = dynamic_cast<Label*>(region->GetLinkedDragWidget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetName(), QStringLiteral("R1_Label"));
        EXPECT_EQ(label->GetLinkedDragWidget(), region);
        EXPECT_EQ(label->GetParentObject(), region->GetParentObject());
        EXPECT_EQ(label->GetStringProperty(Label::kRegionNameKey), QStringLiteral("R1"));
        EXPECT_EQ(label->GetStringProperty(Label::kUserNameKey), QStringLiteral("R1 Label"));
        EXPECT_EQ(region->GetStringProperty(R2::kUserNameKey), QStringLiteral("R1"));
        EXPECT_EQ(label->GetDisplayedRect().topLeft(), c.labelAt);
        // Only one label per region.
        EXPECT_EQ(tree.canvas->GetDragWidgetsOfClass(QStringLiteral("CDragRegionLabel")).size(), 1);
    }
}

TEST(Drag2PRegion, RegionAndLabelAreJoinedByName)
{
    CRegionTree tree;
    auto* region = new R2(QStringLiteral("R5"), R2::kCustom, QString());
    region->SetObjectPoints(RectangleOutline(QRect(50, 50, 100, 100)));
    // As after loading: the region without its label-making step, then the label.
    tree.canvas->AddDragWidget(region, false, true);
    EXPECT_EQ(region->GetLinkedDragWidget(), nullptr);
    auto* label = new Label(QStringLiteral("R5"), QStringLiteral("R5_Label"), QString());
    tree.canvas->AddDragWidget(label, false);
    EXPECT_EQ(region->GetLinkedDragWidget(), label);
    EXPECT_EQ(label->GetLinkedDragWidget(), region);
    EXPECT_FALSE(label->IsBeingRemoved());

    // A label whose region is not there is taken off every page.
    auto* orphan = new Label(QStringLiteral("R9"), QStringLiteral("R9_Label"), QString());
    tree.canvas->AddDragWidget(orphan, false);
    EXPECT_EQ(orphan->GetLinkedDragWidget(), nullptr);
    EXPECT_EQ(orphan->GetIntProperty(Label::kPageNumberKey), -1);
    EXPECT_TRUE(orphan->IsBeingRemoved());

    // A region outside a canvas's list makes no label.
    auto* loose = new R2(QStringLiteral("R2"), R2::kCustom, QString());
    tree.root.AddChild(loose);
    EXPECT_EQ(loose->GetLinkedDragWidget(), nullptr);
    EXPECT_EQ(tree.root.GetChild(QStringLiteral("R2_Label")), nullptr);
}

TEST(Drag2PRegion, SavedRegionComesBackWithItsOwnLabelLinked)
{
    for (const int format : {CArchive::kBinary, CArchive::kXml}) {
        SCOPED_TRACE(archivetest::FormatName(format));
        CRegionTree saved;
        const QList<QPointF> outline = RectangleOutline(QRect(100, 100, 150, 80));
        R2* region = saved.AddRegion(QStringLiteral("R1"), R2::kRectangleShape, outline);
        auto* label = dynamic_cast<Label*>(region->GetLinkedDragWidget());
        ASSERT_NE(label, nullptr);
        label->ResizeWithHandle(Label::kMoveHandle, QPointF(40, 0));
        const QPointF labelAt = label->GetDisplayedRect().topLeft();

        CRegionTree read;
        ASSERT_EQ(archivetest::RoundTrip(saved.canvas->GetDragWidgetCollection(),
                                         read.canvas->GetDragWidgetCollection(), format),
                  0);
        auto* loaded = dynamic_cast<R2*>(read.canvas->FindDragWidgetByName(QStringLiteral("R1")));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetObjectPoints(), outline);
        EXPECT_EQ(loaded->GetIntProperty(R2::kRegionShapeKey), R2::kRectangleShape);
        auto* loadedLabel = dynamic_cast<Label*>(loaded->GetLinkedDragWidget());
        ASSERT_NE(loadedLabel, nullptr);
        EXPECT_EQ(loadedLabel->GetName(), QStringLiteral("R1_Label"));
        EXPECT_EQ(loadedLabel->GetLinkedDragWidget(), loaded);
        EXPECT_FALSE(loadedLabel->IsBeingRemoved());
        EXPECT_FALSE(loadedLabel->GetBoolProperty(Label::kLabelCenterKey));
        EXPECT_EQ(loadedLabel->GetDisplayedRect().topLeft(), labelAt);
        // No second label was made while reading.
        EXPECT_EQ(read.canvas->GetDragWidgetsOfClass(QStringLiteral("CDragRegionLabel")).size(), 1);
    }
}

TEST(Drag2PRegion, SelectionTakesTheLabelAlongAndTheLabelRestoresResizeMode)
{
    CRegionTree tree;
    R2* region = tree.AddRegion(QStringLiteral("R1"), R2::kCustom, RectangleOutline(QRect(100, 100, 150, 80)));
    auto* label = dynamic_cast<Label*>(region->GetLinkedDragWidget());
    ASSERT_NE(label, nullptr);

    tree.canvas->SelectDragWidget(region, false);
    EXPECT_TRUE(label->GetBoolProperty(Label::kSelectedKey));
    EXPECT_EQ(tree.canvas->GetSelection(), (QList<CDragWidget*>{region, label}));

    tree.canvas->DeselectAll();
    region->OnContextShowVertices();
    ASSERT_TRUE(region->GetBoolProperty(R2::kDisplayEditVerticesKey));
    tree.canvas->SelectDragWidget(label, false);
    EXPECT_TRUE(region->GetBoolProperty(R2::kSelectedKey));
    EXPECT_FALSE(region->GetBoolProperty(R2::kDisplayEditVerticesKey));
    EXPECT_TRUE(region->GetBoolProperty(R2::kCanShowControlsKey));
}

TEST(Drag2PRegion, ContextMenuEntriesCarryTheCurrentMode)
{
    CRegionTree tree;
    R2* region = tree.AddRegion(QStringLiteral("R1"), R2::kCustom, RectangleOutline(QRect(100, 100, 150, 80)));
    const QList<QAction*>& actions = region->GetContextMenuActions();
    ASSERT_EQ(ActionTexts(actions),
              (QStringList{"Edit Region Label...", "Show Resize Handles", "Show Region Vertices"}));
    EXPECT_EQ(actions[0]->toolTip(), QStringLiteral("Edit the region label..."));
    EXPECT_EQ(actions[2]->statusTip(), QStringLiteral("Show the region vertices <Click the region boundary>.  "));
    EXPECT_FALSE(actions[0]->isCheckable());

    region->UpdateContextMenuActions();
    EXPECT_TRUE(region->GetShowResizeAction()->isChecked());
    EXPECT_FALSE(region->GetShowVerticesAction()->isChecked());

    actions[2]->trigger();
    EXPECT_TRUE(region->GetBoolProperty(R2::kDisplayEditVerticesKey));
    EXPECT_FALSE(region->GetBoolProperty(R2::kCanShowControlsKey));
    region->UpdateContextMenuActions();
    EXPECT_FALSE(region->GetShowResizeAction()->isChecked());
    EXPECT_TRUE(region->GetShowVerticesAction()->isChecked());

    actions[1]->trigger();
    EXPECT_FALSE(region->GetBoolProperty(R2::kDisplayEditVerticesKey));
    EXPECT_TRUE(region->GetBoolProperty(R2::kCanShowControlsKey));
}

TEST(Drag2PRegion, OldDocumentsTakeTheFillFromFillColor)
{
    R2 region;
    region.SetUIntProperty(R2::kFillColorKey, 0xff123456u, CPropertyManager::kSilent);
    region.ConvertFromVersion(1);
    EXPECT_EQ(region.GetUIntProperty(R2::kRegionFillColorKey), 0xfff0f000u);
    region.ConvertFromVersion(0);
    EXPECT_EQ(region.GetUIntProperty(R2::kRegionFillColorKey), 0xff123456u);
}

TEST(Drag2PRegion, LineSettingsAndLabelSettingsBecomePreferencesOfRegions)
{
    preftest::CPreferencesFixture prefs{{R2::kRegionPenWidthKey, R2::kRegionPenColorKey, Label::kShowRegionNameKey,
                                         Label::kShowRegionAliasKey, Label::kShowRegionCountsKey,
                                         Label::kShowRegionPercentKey, Label::kShowRegionPercentTotalKey,
                                         Label::kShowRegionPercentUnclassifiedsKey, Label::kRegionDecimalDigitsKey,
                                         Label::kLabelColorKey, Label::kLabelFontKey, Label::kPcntTransparencyKey}};
    auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
    prefs.root->AddChild(canvas);
    auto* region = new R2(QStringLiteral("R1"), R2::kCustom, QString());
    region->SetObjectPoints(RectangleOutline(QRect(50, 50, 100, 100)));
    canvas->AddDragWidget(region, false);

    CConfigurationSection* section = prefs.Section(QStringLiteral("Regions"));
    ASSERT_NE(section, nullptr);
    QList<qint32> keys;
    for (const CEditPropertyItem* item : section->GetPropertyItems())
        keys << item->propertyId;
    EXPECT_TRUE(keys.contains(R2::kRegionPenWidthKey));
    EXPECT_TRUE(keys.contains(R2::kRegionPenColorKey));
    EXPECT_TRUE(keys.contains(Label::kRegionDecimalDigitsKey));
    EXPECT_TRUE(keys.contains(Label::kLabelFontKey));
    EXPECT_EQ(section->FindPropertyItem(R2::kRegionPenWidthKey)->name, QStringLiteral("Line Width"));
    EXPECT_EQ(section->FindPropertyItem(Label::kPcntTransparencyKey)->name, QStringLiteral("Label Transparency"));
}
