// Drawing the shapes with the mouse: the rubber band each shape opens, the object it leaves, the
// end drag of a two-point line against restrictive objects, and the container's "Flag to Save"
// tool.  Gestures are played from a timer once the band's loop runs, on a manual clock.

#include "CanvasTestTree.h"

#include "Graphics/Canvas/CCanvasSelectionMode.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/DragObjects/CDragLine.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "Graphics/DragObjects/CDragTwoPointLine.h"
#include "Graphics/DragObjects/CSaveImageFlagMode.h"
#include "Utilities/CClock.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <functional>
#include <memory>

using zvtest::Move;
using zvtest::Release;
using zvtest::SendMouse;
using K = CCanvasWidget;
constexpr auto kNotify = CPropertyManager::kNotifyWhenKeyNotifies;

namespace {

struct CCreationTree : zvtest::CCanvasTree
{
    CCreationTree() : zvtest::CCanvasTree(QSize(500, 400))
    {
        canvas->SetIntProperty(K::kGridSnapOnKey, 0, kNotify);
    }

    // Runs the object's creation from a press at the point; the script drives the band it opens
    // and sees it before the gesture ends.  A band left open is ended with Escape.
    bool Create(CDragWidget* object, const QPoint& at, const std::function<void(CShapeShifter*)>& script)
    {
        object->SetCanvasWidget(canvas);
        QTimer::singleShot(0, [this, script] {
            CShapeShifter* shifter = canvas->viewport()->findChild<CShapeShifter*>();
            ASSERT_NE(shifter, nullptr);
            script(shifter);
            if (shifter->IsActive())
                QTest::keyClick(shifter, Qt::Key_Escape);
        });
        const QPointF local(at);
        QMouseEvent press(QEvent::MouseButtonPress, local, canvas->viewport()->mapToGlobal(local), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        return object->CreateByMouse(&press);
    }

    // A slow drag to the point (slow enough not to count as a click).
    std::function<void(CShapeShifter*)> DragTo(const QPoint& end)
    {
        return [this, end](CShapeShifter* s) {
            Move(s, end, Qt::LeftButton);
            clock.Advance(600);
            Release(s, Qt::LeftButton, Qt::NoModifier, end);
        };
    }

    CManualClockGuard clock;
};

} // namespace

TEST(ShapeCreation, RectanglesAndEllipsesFollowTheirBand)
{
    struct Case
    {
        const char* what;
        qint32 shapeType;
        QPoint end;
        bool shiftRelease;
        bool made;
        QRectF rect;
    };
    const Case cases[] = {
        {"a rectangle takes the band's inclusive size", CDragRectangle::kRectangle, {170, 140}, false, true,
         QRectF(50, 60, 121, 81)},
        {"an ellipse follows an elliptical band", CDragRectangle::kEllipse, {150, 100}, false, true,
         QRectF(50, 60, 101, 41)},
        {"a band under ControlSize makes nothing", CDragRectangle::kRectangle, {53, 63}, false, false, {}},
        {"no default size of its own: Shift-release takes the band's", CDragRectangle::kEllipse, {80, 80}, true,
         true, QRectF(50, 60, 200, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCreationTree tree;
        auto shape = std::make_unique<CDragRectangle>(c.shapeType, QStringLiteral("Shape"), QString());
        shape->SetDoubleProperty(CDragWidget::kXDefaultSizeInInchesKey, 1.0, kNotify);
        int bandKind = -1;
        const bool made = tree.Create(shape.get(), QPoint(50, 60), [&](CShapeShifter* s) {
            bandKind = s->shapeKind;
            if (c.shiftRelease) {
                Move(s, c.end, Qt::LeftButton);
                SendMouse(s, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier, c.end);
            } else {
                tree.DragTo(c.end)(s);
            }
        });
        EXPECT_EQ(bandKind, c.shapeType == CDragRectangle::kEllipse ? CShapeShifter::kEllipse : CShapeShifter::kRectangle);
        EXPECT_EQ(made, c.made);
        if (c.made) {
            EXPECT_EQ(shape->GetDisplayedRect(), c.rect);
        }
    }
}

TEST(ShapeCreation, LinesPointFromPressToRelease)
{
    struct Case
    {
        QPoint end;
        double angle;
    };
    const Case cases[] = {{{200, 0}, 44.9999999998538}, {{100, 200}, 270}, {{0, 100}, 180}, {{0, 0}, 135}, {{220, 100}, 0}};
    for (const bool twoPoint : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 to (%2, %3)").arg(twoPoint ? "two-point line" : "line").arg(c.end.x()).arg(c.end.y()).toStdString());
            CCreationTree tree;
            std::unique_ptr<CDragLine> line;
            if (twoPoint)
                line = std::make_unique<CDragTwoPointLine>(CDragLine::kOneHead, QStringLiteral("Arrow"), QString());
            else
                line = std::make_unique<CDragLine>(CDragLine::kOneHead, QStringLiteral("Arrow"), QString());
            int bandKind = -1;
            ASSERT_TRUE(tree.Create(line.get(), QPoint(100, 100), [&](CShapeShifter* s) {
                bandKind = s->shapeKind;
                tree.DragTo(c.end)(s);
            }));
            EXPECT_EQ(bandKind, CShapeShifter::kLine);
            EXPECT_NEAR(line->GetDoubleProperty(CDragWidget::kRotationAngleKey), c.angle, 1e-9);
            // The start is the left object point, the end (where the head goes) the right one.
            const QList<QPointF>& points = line->GetObjectPoints();
            ASSERT_EQ(points.size(), 2);
            EXPECT_LT(points[0].x(), points[1].x());
            EXPECT_NEAR(points[0].y(), points[1].y(), 1e-6);
            const QList<QPointF>& shown = line->GetDisplayedOutline();
            ASSERT_EQ(shown.size(), 2);
            EXPECT_NEAR(shown[0].x(), 100, 1e-6);
            EXPECT_NEAR(shown[0].y(), 100, 1e-6);
            EXPECT_NEAR(shown[1].x(), c.end.x(), 1e-6);
            EXPECT_NEAR(shown[1].y(), c.end.y(), 1e-6);
        }
    }

    CCreationTree tree;
    CDragLine shortLine;
    EXPECT_FALSE(tree.Create(&shortLine, QPoint(100, 100), tree.DragTo(QPoint(102, 101))))
        << "under ControlSize both ways";
    CDragLine escaped;
    EXPECT_FALSE(tree.Create(&escaped, QPoint(100, 100), [](CShapeShifter* s) {
        Move(s, QPoint(200, 150), Qt::LeftButton);
        QTest::keyClick(s, Qt::Key_Escape);
    }));
}

TEST(ShapeCreation, TwoPointLineEndDragRespectsRestrictiveObjects)
{
    CCreationTree tree;
    tree.canvas->SetBoolProperty(K::kCanvasConformModeKey, true, kNotify);
    CDragWidget* block = tree.Add(QStringLiteral("Block"), 0, QRectF(140, 20, 60, 60));
    block->SetBoolProperty(CDragWidget::kRestrictiveKey, true, kNotify);
    auto* line = new CDragTwoPointLine(CDragLine::kNoHeads, QStringLiteral("Link"), QString());
    line->SetObjectPoints({QPointF(100, 100), QPointF(300, 100)});
    line->SetBoolProperty(CDragWidget::kConformModeKey, true, kNotify);
    tree.canvas->AddDragWidget(line, false);

    struct Case
    {
        const char* what;
        QPointF target;
        bool moves;
        double angle;
    };
    const Case cases[] = {
        {"an end inside the restrictive object is refused", {160, 50}, false, 0},
        {"an end beside it moves", {100, 0}, true, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QPointF> before = line->GetDisplayedOutline();
        const double angleBefore = line->GetDoubleProperty(CDragWidget::kRotationAngleKey);
        const QPointF local = c.target - QPointF(line->geometry().topLeft());
        QMouseEvent move(QEvent::MouseMove, local, line->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        line->DragHandle(&move, line->GetControlHandle(CControlHandle::kRight));
        if (c.moves) {
            EXPECT_NEAR(line->GetDisplayedOutline()[1].x(), c.target.x(), 1e-6);
            EXPECT_NEAR(line->GetDisplayedOutline()[1].y(), c.target.y(), 1e-6);
            EXPECT_NEAR(line->GetDoubleProperty(CDragWidget::kRotationAngleKey), c.angle, 1e-6);
        } else {
            EXPECT_EQ(line->GetDisplayedOutline(), before);
            EXPECT_EQ(line->GetDoubleProperty(CDragWidget::kRotationAngleKey), angleBefore);
        }
    }
}

TEST(ShapeCreation, SaveImageFlagToolActsAtOnce)
{
    CCreationTree tree;
    tree.canvas->AddActionMode(new CCanvasSelectionMode(QStringLiteral("Selector")), false);
    auto* frame = tree.Add<CDragContainer>(QStringLiteral("Frame"), 0, QRectF(20, 20, 200, 150));
    CSaveImageFlagMode* mode = frame->GetSaveImageFlagMode();
    EXPECT_EQ(frame->GetSaveImageFlagMode(), mode) << "made once";
    EXPECT_EQ(mode->GetName(), QStringLiteral("SaveImageFlag"));
    EXPECT_EQ(mode->toolTip(), QStringLiteral("Flag to Save"));
    EXPECT_EQ(mode->statusTip(), QStringLiteral("Enable to save an image of this object"));
    tree.canvas->AddActionMode(mode, false);
    auto* orphan = new CSaveImageFlagMode(nullptr);
    tree.canvas->AddActionMode(orphan, false);
    const QImage empty = CSaveImageFlagMode::MakeCheckBoxPicture(false).toImage();
    const QImage ticked = CSaveImageFlagMode::MakeCheckBoxPicture(true).toImage();
    ASSERT_NE(empty, ticked);
    EXPECT_EQ(qAlpha(empty.pixel(8, 8)), 0) << "the box is open inside";
    EXPECT_EQ(empty.pixel(0, 0), 0xffc0c0c0u);
    EXPECT_EQ(empty.pixel(0, 8), 0xff808080u);

    for (const bool expected : {true, false}) {
        SCOPED_TRACE(expected ? "switched on" : "switched off");
        mode->trigger();
        EXPECT_EQ(frame->GetBoolProperty(CDragWidget::kFlagForSavingImageKey), expected);
        EXPECT_EQ(tree.canvas->GetIntProperty(K::kCanvasModeKey), tree.canvas->GetDefaultModeIndex());
        EXPECT_EQ(mode->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                  (expected ? ticked : empty).convertToFormat(QImage::Format_ARGB32));
    }

    // The flag set elsewhere shows on the tool's icon too.
    frame->OnChangeSaveImageFlag(true);
    EXPECT_EQ(mode->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
              ticked.convertToFormat(QImage::Format_ARGB32));

    orphan->trigger();
    EXPECT_EQ(tree.canvas->GetIntProperty(K::kCanvasModeKey), tree.canvas->GetDefaultModeIndex());
    EXPECT_TRUE(frame->GetBoolProperty(CDragWidget::kFlagForSavingImageKey)) << "without owner only the mode resets";
}
