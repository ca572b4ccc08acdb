// A drag widget on a canvas: how it paints (handles, hover frame, brushes, mask) rendered into
// images, and how it takes the mouse (selection, cursors, moves, turns, double clicks) from the
// mouse events sent to it.

#include "CanvasTestTree.h"

#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "SmartSystem/CDataTransfer.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtGui/QBitmap>

#include <cmath>

using zvtest::CCanvasTree;
using zvtest::CEllipseDragWidget;
using namespace zvtest;  // the mouse helpers

namespace {

// The canvas as image: the object painted in canvas coordinates onto white.
QImage PaintOnWhite(CDragWidget* object, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    object->PaintTo(&painter);
    return image;
}

// The share of the picture's pixels found where it should be drawn, upright, at top-left.
double ShareFound(const QImage& canvas, const QImage& picture, const QPoint& topLeft)
{
    QImage expected(picture.size(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
        QPainter p(&expected);
        p.drawImage(0, 0, picture);
    }
    int same = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor a = canvas.pixelColor(topLeft + QPoint(x, y));
            const QColor b = expected.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
                && std::abs(a.blue() - b.blue()) < 24)
                ++same;
        }
    }
    return double(same) / double(picture.width() * picture.height());
}

// A drag object that counts the properties dialogs asked for.
class CEditCounter : public CDragWidget
{
public:
    using CDragWidget::CDragWidget;
    int EditProperties(bool /*modal*/, QWidget* /*parent*/) override
    {
        ++edits;
        return 1;
    }
    int edits = 0;
};

QPoint CentreOf(const CDragWidget* object)
{
    return (object->GetCentre() - QPointF(object->geometry().topLeft())).toPoint();
}

QPoint WidgetPointOf(const CDragWidget* object, const QPointF& canvasPoint)
{
    return (canvasPoint - QPointF(object->geometry().topLeft())).toPoint();
}

QPointF TurnedHandleCentre(const CDragWidget* object, int type)
{
    const CControlHandle& handle = object->GetControlHandles()[std::size_t(type)];
    return CDragWidget::RotatePoint(handle.rect.center(), object->GetRotationCenter(),
                                    object->GetDoubleProperty(CDragWidget::kRotationAngleKey));
}

}  // namespace

// --- Painting -------------------------------------------------------------------------------------

TEST(DragWidgetPainting, HandlesSitOnTheTurnedPositionsAndStayUpright)
{
    for (const double angle : {0.0, 45.0, 90.0}) {
        SCOPED_TRACE(angle);
        CCanvasTree tree(QSize(400, 400));
        auto* object = tree.Add(QStringLiteral("Square"), 0, QRectF(150, 150, 100, 100));
        object->RotateTo(angle);
        tree.canvas->SelectDragWidget(object, false);
        const QImage image = PaintOnWhite(object, QSize(400, 400));
        const int size = object->GetIntProperty(CDragWidget::kControlSizeKey);
        for (const CControlHandle& handle : object->GetControlHandles()) {
            if (!handle.visible)
                continue;
            SCOPED_TRACE(handle.type);
            const QImage picture =
                handle.handlePicture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation).toImage();
            const QPointF centre = TurnedHandleCentre(object, handle.type);
            const QPoint topLeft = (centre - QPointF(size / 2, size / 2)).toPoint();
            EXPECT_GT(ShareFound(image, picture, topLeft), 0.9);
        }
    }
}

TEST(DragWidgetPainting, HoverFrameOnlyWhileHovered)
{
    CCanvasTree tree;
    auto* object = tree.Add(QStringLiteral("Square"), 0, QRectF(100, 100, 80, 60));
    const QPoint onFrame(140, 100);
    EXPECT_NE(PaintOnWhite(object, tree.canvas->size()).pixel(onFrame), 0xffaaaaaau);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(object, &enter);
    EXPECT_TRUE(object->IsHovered());
    EXPECT_EQ(PaintOnWhite(object, tree.canvas->size()).pixel(onFrame), 0xffaaaaaau);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(object, &leave);
    EXPECT_FALSE(object->IsHovered());
    EXPECT_NE(PaintOnWhite(object, tree.canvas->size()).pixel(onFrame), 0xffaaaaaau);
    EXPECT_EQ(object->cursor().shape(), Qt::ArrowCursor);
}

TEST(DragWidgetPainting, BrushesAndPens)
{
    CDragWidget object;
    struct Case
    {
        double transparency;
        int alpha;
    };
    for (const Case c : {Case{50, 127}, Case{0, 255}, Case{100, 0}}) {
        SCOPED_TRACE(c.transparency);
        const QBrush brush = object.MakeBrush(0x10203040, Qt::SolidPattern, c.transparency, nullptr);
        EXPECT_EQ(brush.color().alpha(), c.alpha);
        EXPECT_EQ(brush.color().rgb() & 0xffffffu, 0x203040u) << "the colour's own alpha is ignored";
        EXPECT_EQ(brush.style(), Qt::SolidPattern);
    }
    // A hatch keeps to the device: the brush undoes the painter's transform.
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.rotate(30);
    const QBrush hatch = object.MakeBrush(0xff000000, Qt::DiagCrossPattern, 0, &painter);
    EXPECT_EQ(hatch.transform(), painter.worldTransform().inverted());
    EXPECT_TRUE(object.MakeBrush(0xff000000, Qt::NoBrush, 0, &painter).style() == Qt::NoBrush);

    const QPen pen = CDragWidget::MakePen(0x80ff0000, 2, Qt::DashLine);
    EXPECT_EQ(pen.color(), QColor::fromRgba(0x80ff0000));
    EXPECT_EQ(pen.widthF(), 2);
    EXPECT_EQ(pen.style(), Qt::DashLine);
    EXPECT_EQ(pen.capStyle(), Qt::SquareCap);
    EXPECT_EQ(pen.joinStyle(), Qt::BevelJoin);
}

TEST(DragWidgetPainting, TheMaskHoldsThePaintedPixels)
{
    CCanvasTree tree;
    auto* ellipse = tree.Add<CEllipseDragWidget>(QStringLiteral("Ellipse"), 0, QRectF(100, 80, 120, 80));
    ASSERT_TRUE(ellipse->isVisible());
    ellipse->UpdateMask();
    const QRegion mask = ellipse->mask();
    ASSERT_FALSE(mask.isEmpty());
    EXPECT_TRUE(mask.contains(CentreOf(ellipse)));
    EXPECT_FALSE(mask.contains(WidgetPointOf(ellipse, QPointF(103, 83))));
    EXPECT_FALSE(mask.contains(WidgetPointOf(ellipse, QPointF(217, 157))));

    // A see-through fill takes the mouse all the same.
    ellipse->SetIntProperty(CDragWidget::kPcntTransparencyKey, 70, CPropertyManager::kNotifyAlways);
    ellipse->UpdateMask();
    EXPECT_TRUE(ellipse->mask().contains(CentreOf(ellipse)));
    EXPECT_TRUE(ellipse->mask().contains(CentreOf(ellipse) + QPoint(1, 1)));
    EXPECT_FALSE(ellipse->mask().contains(WidgetPointOf(ellipse, QPointF(103, 83))));

    // Pressed, the whole widget takes the mouse.
    Press(ellipse, Qt::LeftButton, Qt::NoModifier, CentreOf(ellipse));
    EXPECT_TRUE(ellipse->mask().isEmpty());
    Release(ellipse, Qt::LeftButton, Qt::NoModifier, CentreOf(ellipse));
    EXPECT_FALSE(ellipse->mask().isEmpty());
    EXPECT_TRUE(ellipse->mask().contains(CentreOf(ellipse)));
}

TEST(DragWidgetPainting, TheContentPictureIsKeptUntilSomethingChanges)
{
    CCanvasTree tree;
    auto* ellipse = tree.Add<CEllipseDragWidget>(QStringLiteral("Ellipse"), 0, QRectF(100, 80, 120, 80));
    QImage image(tree.canvas->size(), QImage::Format_ARGB32);
    tree.canvas->render(&image);
    ASSERT_TRUE(ellipse->HasPicture());
    const int drawn = ellipse->drawn;
    tree.canvas->render(&image);
    EXPECT_EQ(ellipse->drawn, drawn) << "nothing changed: the picture is copied";
    EXPECT_EQ(image.pixel(CentreOf(ellipse) + ellipse->geometry().topLeft()), 0xff2060c0u);

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    const QList<Change> changes = {
        {"a drawn property", [&] { ellipse->SetIntProperty(CDragWidget::kPcntTransparencyKey, 20, CPropertyManager::kNotifyAlways); }},
        {"the geometry", [&] { ellipse->MoveTo(QPointF(120, 90)); }},
        {"the zoom", [&] { ellipse->SetDoubleProperty(CDragObject::kZoomFactorKey, 0.5, CPropertyManager::kNotifyAlways); }},
        {"the subclass's own call", [&] { ellipse->DropPicture(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        tree.canvas->render(&image);
        ASSERT_TRUE(ellipse->HasPicture());
        change.apply();
        EXPECT_FALSE(ellipse->HasPicture());
        tree.canvas->render(&image);
        EXPECT_TRUE(ellipse->HasPicture());
    }
    // The new picture shows the change (the transparency above).
    EXPECT_EQ(qAlpha(image.pixel(CentreOf(ellipse) + ellipse->geometry().topLeft())), 255);
    EXPECT_NE(image.pixel(CentreOf(ellipse) + ellipse->geometry().topLeft()), 0xff2060c0u);
}

// --- Input ----------------------------------------------------------------------------------------

TEST(DragWidgetInput, ClicksSelect)
{
    CCanvasTree tree;
    CCanvasWidget* canvas = tree.canvas;
    auto* a = tree.Add(QStringLiteral("A"), 0, QRectF(20, 20, 80, 80));
    auto* b = tree.Add(QStringLiteral("B"), 0, QRectF(200, 20, 80, 80));
    const auto selection = [&] {
        QStringList names;
        for (const CDragWidget* w : canvas->GetSelection())
            names.append(w->GetName());
        return names;
    };
    Click(a, Qt::LeftButton, Qt::NoModifier, CentreOf(a));
    EXPECT_EQ(selection(), QStringList{"A"});
    Click(b, Qt::LeftButton, Qt::NoModifier, CentreOf(b));
    EXPECT_EQ(selection(), QStringList{"B"});
    Click(a, Qt::LeftButton, Qt::ShiftModifier, CentreOf(a));
    EXPECT_EQ(selection(), (QStringList{"B", "A"}));
    Click(a, Qt::LeftButton, Qt::ShiftModifier, CentreOf(a));
    EXPECT_EQ(selection(), QStringList{"B"}) << "Shift on a selected object off its handles deselects it";
    EXPECT_FALSE(a->GetBoolProperty(CDragWidget::kSelectedKey));

    // Without multiple selection Shift selects alone.
    a->SetBoolProperty(CDragWidget::kEnableMultiplySelectingKey, false, CPropertyManager::kSilent);
    Click(a, Qt::LeftButton, Qt::ShiftModifier, CentreOf(a));
    EXPECT_EQ(selection(), QStringList{"A"});

    // The right button selects an unselected object and leaves a selected one alone.
    Click(b, Qt::RightButton, Qt::NoModifier, CentreOf(b));
    EXPECT_EQ(selection(), QStringList{"B"});
    canvas->SelectDragWidget(a, true);
    Click(b, Qt::RightButton, Qt::NoModifier, CentreOf(b));
    EXPECT_EQ(selection(), (QStringList{"B", "A"}));
}

TEST(DragWidgetInput, FrozenAndNonSelectingObjectsPassPressesOn)
{
    CCanvasTree tree;
    auto* frozen = tree.Add(QStringLiteral("Frozen"), 0, QRectF(20, 20, 80, 80));
    frozen->SetBoolProperty(CDragWidget::kFreezeDragWidgetKey, true, CPropertyManager::kNotifyAlways);
    auto* deaf = tree.Add(QStringLiteral("Deaf"), 0, QRectF(200, 20, 80, 80));
    deaf->SetBoolProperty(CDragWidget::kEnableSelectingKey, false, CPropertyManager::kSilent);
    // The canvas's viewport behind the objects hears what they pass on.
    class CPressCounter : public QObject
    {
    public:
        bool eventFilter(QObject* /*watched*/, QEvent* event) override
        {
            presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
            return false;
        }
        int presses = 0;
    };
    CPressCounter counter;
    tree.canvas->viewport()->installEventFilter(&counter);
    int expected = 0;
    for (CDragWidget* object : {frozen, deaf}) {
        SCOPED_TRACE(object->GetName().toStdString());
        Press(object, Qt::LeftButton, Qt::NoModifier, CentreOf(object));
        EXPECT_EQ(counter.presses, ++expected);
        EXPECT_FALSE(object->GetBoolProperty(CDragWidget::kSelectedKey));
        EXPECT_FALSE(object->IsPressed());
    }
    // A selectable object keeps its press.
    auto* plain = tree.Add(QStringLiteral("Plain"), 0, QRectF(20, 150, 80, 80));
    Press(plain, Qt::LeftButton, Qt::NoModifier, CentreOf(plain));
    EXPECT_EQ(counter.presses, expected);
    EXPECT_TRUE(plain->IsPressed());
}

TEST(DragWidgetInput, CursorsOverBodyAndHandles)
{
    CCanvasTree tree(QSize(400, 400));
    auto* object = tree.Add(QStringLiteral("Square"), 0, QRectF(150, 150, 100, 100));
    tree.canvas->SelectDragWidget(object, false);
    Move(object, CentreOf(object) + QPoint(20, 20));
    EXPECT_EQ(object->cursor().shape(), Qt::SizeAllCursor);

    const QPixmap horizontal = object->GetControlHandles()[CControlHandle::kLeft].cursorPicture;
    ASSERT_FALSE(horizontal.isNull());
    Move(object, WidgetPointOf(object, TurnedHandleCentre(object, CControlHandle::kLeft)));
    ASSERT_EQ(object->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(object->cursor().pixmap().toImage(), horizontal.toImage());
    EXPECT_EQ(object->cursor().hotSpot(), QPoint(horizontal.width() / 2, horizontal.height() / 2));

    object->RotateTo(90);
    Move(object, WidgetPointOf(object, TurnedHandleCentre(object, CControlHandle::kLeft)));
    ASSERT_EQ(object->cursor().shape(), Qt::BitmapCursor);
    const QImage turned =
        horizontal.transformed(QTransform().rotate(-90), Qt::SmoothTransformation).toImage();
    EXPECT_EQ(object->cursor().pixmap().toImage(), turned);

    // Without controls there is no handle to point at.
    object->SetBoolProperty(CDragWidget::kCanShowControlsKey, false, CPropertyManager::kNotifyAlways);
    Move(object, WidgetPointOf(object, TurnedHandleCentre(object, CControlHandle::kLeft)));
    EXPECT_EQ(object->cursor().shape(), Qt::SizeAllCursor);
}

TEST(DragWidgetInput, RotationGripTurnsTheSelectionAboutAFixedCentre)
{
    EXPECT_DOUBLE_EQ(CDragWidget().AngleTowards(QPointF(4.5, -20)), 90);

    CCanvasTree tree(QSize(500, 500));
    auto* object = tree.Add(QStringLiteral("Turned"), 0, QRectF(150, 150, 100, 60));
    auto* other = tree.Add(QStringLiteral("Other"), 0, QRectF(350, 350, 40, 40));
    tree.canvas->SelectDragWidget(object, false);
    tree.canvas->SelectDragWidget(other, true);
    const QPointF centre = object->GetCentre();

    struct Case
    {
        QPointF direction;
        double degrees;
    };
    for (const Case c : {Case{QPointF(0, -50), 90}, Case{QPointF(0, 50), 270}, Case{QPointF(-50, 0), 180}}) {
        SCOPED_TRACE(c.degrees);
        EXPECT_DOUBLE_EQ(object->AngleTowards(centre + c.direction), c.degrees);
    }

    const QPoint grip = WidgetPointOf(object, TurnedHandleCentre(object, CControlHandle::kRotationGrip));
    Press(object, Qt::LeftButton, Qt::NoModifier, grip);
    ASSERT_NE(object->GetCurrentHandle(), nullptr);
    EXPECT_EQ(object->GetCurrentHandle()->type, CControlHandle::kRotationGrip);
    const QPoint up = WidgetPointOf(object, centre + QPointF(0, -80));
    Move(object, up, Qt::LeftButton);
    EXPECT_NEAR(object->GetDoubleProperty(CDragWidget::kRotationAngleKey), 90, 1e-6);
    EXPECT_NEAR(other->GetDoubleProperty(CDragWidget::kRotationAngleKey), 90, 1e-6);
    EXPECT_EQ(object->GetRotationCenter(), centre);
    const QPoint left = WidgetPointOf(object, centre + QPointF(-80, 0));
    Move(object, left, Qt::LeftButton);
    EXPECT_NEAR(object->GetDoubleProperty(CDragWidget::kRotationAngleKey), 180, 1e-6);
    EXPECT_EQ(object->GetRotationCenter(), centre) << "the centre stays fixed while the grip is dragged";
    Release(object, Qt::LeftButton, Qt::NoModifier, left);
    EXPECT_EQ(object->GetCurrentHandle(), nullptr);
    // After the release the centre follows the shape again.
    object->MoveTo(object->GetDisplayedRect().topLeft() + QPointF(20, 0));
    EXPECT_NEAR(object->GetRotationCenter().x(), centre.x() + 20, 1e-9);
    EXPECT_NEAR(object->GetRotationCenter().y(), centre.y(), 1e-9);
}

TEST(DragWidgetInput, MovingByMouseLogsEachStep)
{
    CCanvasTree tree(QSize(500, 400));
    auto* object = tree.Add(QStringLiteral("Mover"), 0, QRectF(100, 100, 80, 80));
    auto* other = tree.Add(QStringLiteral("Follower"), 0, QRectF(300, 100, 40, 40));
    tree.canvas->SelectDragWidget(other, false);
    CTestLogSink log;
    const auto count = [&](const QString& start) {
        int n = 0;
        for (const QString& line : log.Texts())
            n += line.startsWith(start) ? 1 : 0;
        return n;
    };

    object->MoveTo(QPointF(110, 100));
    EXPECT_EQ(count(QStringLiteral("Drag object moved")), 0) << "a move by script logs nothing";

    // The mouse in canvas pixels; the widget moves under it.
    const QPointF start = object->GetCentre();
    Press(object, Qt::LeftButton, Qt::ShiftModifier, WidgetPointOf(object, start));
    ASSERT_TRUE(object->IsPressed());
    Move(object, WidgetPointOf(object, start + QPointF(10, 0)), Qt::LeftButton);
    Move(object, WidgetPointOf(object, start + QPointF(30, 5)), Qt::LeftButton);
    Release(object, Qt::LeftButton, Qt::NoModifier, WidgetPointOf(object, start + QPointF(30, 5)));
    EXPECT_EQ(count(QStringLiteral("Drag object moved: Mover")), 2);
    EXPECT_EQ(count(QStringLiteral("MoverMoving Mover: Left: ")), 2);
    EXPECT_DOUBLE_EQ(object->GetDisplayedRect().x(), 110 + 30);
    EXPECT_DOUBLE_EQ(object->GetDisplayedRect().y(), 100 + 5);
    EXPECT_DOUBLE_EQ(other->GetDisplayedRect().x(), 300 + 30) << "the selection moves with it";
    EXPECT_DOUBLE_EQ(other->GetDisplayedRect().y(), 100 + 5);
    EXPECT_TRUE(object->HasGeometryChanged());
    EXPECT_FALSE(object->GetOverrideState());
}

TEST(DragWidgetInput, DoubleClickEditsUnlessRefused)
{
    CCanvasTree tree;
    auto* object = tree.Add<CEditCounter>(QStringLiteral("Edited"), 0, QRectF(20, 20, 80, 80), QString());
    auto* later = tree.Add(QStringLiteral("Later"), 0, QRectF(200, 20, 80, 80));
    tree.canvas->SelectDragWidget(object, false);
    DoubleClick(object, Qt::LeftButton, CentreOf(object));
    EXPECT_EQ(object->edits, 1);
    EXPECT_FALSE(object->IsPressed());

    tree.canvas->SelectDragWidget(later, true);
    later->SetBoolProperty(CDumbObject::kEditEnableKey, false, CPropertyManager::kSilent);
    object->EditDragWidget();
    EXPECT_EQ(object->edits, 1) << "a later selected object refuses editing";
    later->SetBoolProperty(CDumbObject::kEditEnableKey, true, CPropertyManager::kSilent);
    object->EditDragWidget();
    EXPECT_EQ(object->edits, 2);

    object->OnNotify(nullptr, SYSTEM_LOCKED, 0, nullptr);
    DoubleClick(object, Qt::LeftButton, CentreOf(object));
    EXPECT_EQ(object->edits, 2) << "locked";
}

TEST(DragWidgetOnCanvas, RandomExerciseMovesAndSizesInCanvasPixels)
{
    // Records the moves and sizes asked for; it shows no property rows, so that the random
    // property of the exercise changes nothing that moves it.
    class CRecorder : public CDragWidget
    {
    public:
        CRecorder(const QString& name, const QString& description) : CDragWidget(name, description)
        {
            ClearProperties();
        }
        void MoveTo(const QPointF& target, QPointF* offset) override
        {
            targets.append(target);
            CDragWidget::MoveTo(target, offset);
        }
        void SetSize(double width, double height) override
        {
            sizes.append(QSizeF(width, height));
            CDragWidget::SetSize(width, height);
        }
        QList<QPointF> targets;
        QList<QSizeF> sizes;
    };
    CCanvasTree tree(QSize(400, 300));
    auto* object = tree.Add<CRecorder>(QStringLiteral("Exercised"), 0, QRectF(20, 20, 50, 50), QString());
    object->targets.clear();
    object->sizes.clear();
    for (int i = 0; i < 20; ++i)
        object->ExerciseRandomly();
    ASSERT_EQ(object->targets.size(), 20);
    ASSERT_EQ(object->sizes.size(), 20);
    double largest = 0;
    for (qsizetype i = 0; i < 20; ++i) {
        const QPointF t = object->targets[i];
        const QSizeF s = object->sizes[i];
        EXPECT_NEAR(t.x() / 400.0, t.y() / 300.0, 1e-9);
        EXPECT_NEAR(s.width() / 400.0, s.height() / 300.0, 1e-9);
        EXPECT_TRUE(t.x() >= 0 && t.x() <= 400 && s.width() >= 0 && s.width() <= 400);
        largest = std::max({largest, t.x(), s.width()});
    }
    EXPECT_GT(largest, 400.0 / 96.0) << "pixels of the canvas, not inches";

    // Frozen: the exercise neither moves nor sizes it; without a canvas nothing either.
    object->SetBoolProperty(CDragWidget::kFreezeDragWidgetKey, true, CPropertyManager::kNotifyAlways);
    object->ExerciseRandomly();
    EXPECT_EQ(object->targets.size(), 20);
    CRecorder loose(QStringLiteral("Loose"), QString());
    loose.ExerciseRandomly();
    EXPECT_TRUE(loose.targets.isEmpty());
}

TEST(DragWidgetOnCanvas, UserDeletableAndInchKeys)
{
    CCanvasTree tree(QSize(400, 300));
    auto* object = tree.Add(QStringLiteral("Object"), 0, QRectF(48, 96, 96, 48));
    const double dpi = tree.canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey);
    EXPECT_DOUBLE_EQ(object->GetDoubleProperty(CDragWidget::kXPositionInInchesKey), 48 / dpi);
    EXPECT_DOUBLE_EQ(object->GetDoubleProperty(CDragWidget::kXSizeInInchesKey), 96 / dpi);
    object->SetDoubleProperty(CDragWidget::kYPositionInInchesKey, 0.5, CPropertyManager::kNotifyAlways);
    EXPECT_DOUBLE_EQ(object->GetDisplayedRect().y(), 0.5 * dpi);

    object->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable, CPropertyManager::kSilent);
    EXPECT_TRUE(object->IsUserDeletable()) << "it can move";
    for (const qint32 key : {CDragWidget::kEnableMovingKey, CDragWidget::kEnableSizingKey, CDragWidget::kEnableRotatingKey})
        object->SetBoolProperty(key, false, CPropertyManager::kSilent);
    EXPECT_FALSE(object->IsUserDeletable());
    object->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kDeletable, CPropertyManager::kSilent);
    EXPECT_TRUE(object->IsUserDeletable());
    CDragWidget loose;
    loose.SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable, CPropertyManager::kSilent);
    EXPECT_FALSE(loose.IsUserDeletable());
}
