// The drag widget's geometry and handles, without a canvas.

#include "Graphics/Canvas/CDragWidget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QList<QPointF> kSquare10 = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

void ExpectNear(const QPointF& actual, const QPointF& expected, double tolerance, const char* what = "")
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
}

void ExpectRectNear(const QRectF& actual, const QRectF& expected, double tolerance)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// A shape that refuses every new outline.
class CRigidWidget : public CDragWidget
{
public:
    bool SetOutlinePoints(const QList<QPointF>& /*candidate*/) override
    {
        ++asked;
        return false;
    }
    int asked = 0;
};

// Moves again from its own move report, sizes again from its resize report, recomputes again
// from its geometry update.
class CEagerWidget : public CDragWidget
{
public:
    void OnMoved(const QPointF& /*from*/, const QPointF& /*to*/) override
    {
        ++moves;
        MoveTo(QPointF(500, 500));
    }
    void UpdateWidgetGeometry() override
    {
        ++updates;
        RecomputeGeometry(false);
        CDragWidget::UpdateWidgetGeometry();
    }
    int updates = 0;
    void OnResized() override
    {
        ++resizes;
        SetSize(300, 300);
        ResizeWithHandle(CControlHandle::kBottomRight, QPointF(50, 50));
    }
    int moves = 0;
    int resizes = 0;
};

}  // namespace

TEST(DragWidgetGeometry, UnrotatedAndQuarterTurn)
{
    CDragWidget object;
    object.SetObjectPoints(kSquare10);
    EXPECT_EQ(object.GetDisplayedOutline(), object.GetObjectPoints());
    EXPECT_EQ(object.GetFrameRect(), object.GetObjectRect());
    EXPECT_EQ(object.GetObjectRect(), QRectF(0, 0, 10, 10));

    object.SetDoubleProperty(CDragWidget::kRotationAngleKey, 90, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(object.GetCentre(), QPointF(5, 5));
    // The top-right corner goes to the top left; a positive angle turns counter-clockwise.
    ExpectNear(object.GetDisplayedOutline().at(1), QPointF(0, 0), 1e-9, "top-right");
    ExpectNear(object.GetDisplayedOutline().at(0), QPointF(0, 10), 1e-9, "top-left");
    EXPECT_EQ(object.GetObjectPoints(), kSquare10);
    ExpectRectNear(object.GetFrameRect(), QRectF(0, 0, 10, 10), 1e-9);

    // A rectangle turned by 90 degrees: the frame and the displayed rectangle swap their sides.
    object.SetObjectPoints({{0, 0}, {40, 0}, {40, 20}, {0, 20}});
    ExpectRectNear(object.GetDisplayedRect(), QRectF(10, -10, 20, 40), 1e-9);
    ExpectRectNear(object.GetFrameRect(), QRectF(10, -10, 20, 40), 1e-9);
    EXPECT_EQ(object.GetObjectRect(), QRectF(0, 0, 40, 20));
}

TEST(DragWidgetGeometry, WidgetIsTheFrameWithTheHandleMarginAlignedOutwards)
{
    CDragWidget object;
    object.SetObjectPoints({{10.5, 20.2}, {40.5, 20.2}, {40.5, 60.2}, {10.5, 60.2}});
    EXPECT_EQ(object.GetHandleMargin(), 17.0);
    EXPECT_EQ(object.geometry(), QRect(QPoint(-7, 3), QPoint(57, 77)));
    EXPECT_EQ(object.geometry().size(), QSize(65, 75));

    object.SetIntProperty(CDragWidget::kControlSizeKey, 4, CPropertyManager::kSilent);
    object.RecomputeGeometry(false);
    EXPECT_EQ(object.geometry(), QRect(QPoint(5, 15), QPoint(45, 65)));
}

TEST(DragWidgetGeometry, RotateToKeepsTheSignedRemainder)
{
    struct Case
    {
        double angle;
        double stored;
    };
    for (const Case& c : {Case{370, 10}, Case{-370, -10}, Case{-30, -30}, Case{720, 0}, Case{359.5, 359.5}}) {
        CDragWidget object;
        object.SetObjectPoints(kSquare10);
        object.RotateTo(c.angle);
        EXPECT_DOUBLE_EQ(object.GetDoubleProperty(CDragWidget::kRotationAngleKey), c.stored) << c.angle;
        // The outline follows the stored angle about the centre.
        ExpectNear(object.GetDisplayedOutline().at(1),
                   CDragWidget::RotatePoint(QPointF(10, 0), QPointF(5, 5), c.stored), 1e-9);
    }

    CDragWidget fixed;
    fixed.SetBoolProperty(CDragWidget::kEnableRotatingKey, false, CPropertyManager::kSilent);
    fixed.RotateTo(45);
    EXPECT_EQ(fixed.GetDoubleProperty(CDragWidget::kRotationAngleKey), 0.0);
    CDragWidget frozen;
    frozen.SetBoolProperty(CDragWidget::kFreezeDragWidgetKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    frozen.RotateTo(45);
    EXPECT_EQ(frozen.GetDoubleProperty(CDragWidget::kRotationAngleKey), 0.0);
}

TEST(DragWidgetGeometry, ResizeWithHandleTable)
{
    // The object rectangle (100, 100, 80, 60); each handle dragged by (10, 20) in the unrotated
    // frame.  The table gives the new object rectangle's size, and its position at 0 degrees.
    struct Case
    {
        int type;
        QRectF unrotated;
    };
    const Case cases[] = {
        {CControlHandle::kTopLeft, {110, 120, 70, 40}},   {CControlHandle::kTopRight, {100, 120, 90, 40}},
        {CControlHandle::kBottomLeft, {110, 100, 70, 80}}, {CControlHandle::kBottomRight, {100, 100, 90, 80}},
        {CControlHandle::kTop, {100, 120, 80, 40}},        {CControlHandle::kBottom, {100, 100, 80, 80}},
        {CControlHandle::kLeft, {110, 100, 70, 60}},       {CControlHandle::kRight, {100, 100, 90, 60}},
    };
    const QList<QPointF> box = {{100, 100}, {180, 100}, {180, 160}, {100, 160}};
    for (const double angle : {0.0, 90.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << " handle " << c.type);
            CDragWidget object;
            object.SetObjectPoints(box);
            object.SetDoubleProperty(CDragWidget::kRotationAngleKey, angle, CPropertyManager::kNotifyWhenKeyNotifies);
            object.ResizeWithHandle(c.type, QPointF(10, 20));
            const QRectF now = object.GetObjectRect();
            EXPECT_NEAR(now.width(), c.unrotated.width(), 1e-9);
            EXPECT_NEAR(now.height(), c.unrotated.height(), 1e-9);
            if (angle == 0.0) {
                ExpectRectNear(now, c.unrotated, 1e-9);
            } else {
                // Turned a quarter: on screen the sides are swapped.
                EXPECT_NEAR(object.GetDisplayedRect().width(), c.unrotated.height(), 1e-9);
                EXPECT_NEAR(object.GetDisplayedRect().height(), c.unrotated.width(), 1e-9);
            }
        }
    }

    // Handle 0 dragged far past the right edge stops when the object is ControlSize wide.
    CDragWidget object;
    object.SetObjectPoints(box);
    object.ResizeWithHandle(CControlHandle::kTopLeft, QPointF(500, 0));
    EXPECT_DOUBLE_EQ(object.GetObjectRect().width(), 16.0);
    EXPECT_DOUBLE_EQ(object.GetObjectRect().right(), 180.0);
    // Handle 3 dragged far up-left stops at ControlSize in both directions.
    object.SetObjectPoints(box);
    object.ResizeWithHandle(CControlHandle::kBottomRight, QPointF(-500, -500));
    EXPECT_EQ(object.GetObjectRect(), QRectF(100, 100, 16, 16));

    // Types outside 0..7, sizing off and frozen objects are left alone.
    for (const int type : {8, 9, -1}) {
        object.SetObjectPoints(box);
        object.ResizeWithHandle(type, QPointF(10, 10));
        EXPECT_EQ(object.GetObjectRect(), QRectF(100, 100, 80, 60)) << type;
    }
    object.SetBoolProperty(CDragWidget::kEnableSizingKey, false, CPropertyManager::kSilent);
    object.ResizeWithHandle(CControlHandle::kRight, QPointF(10, 0));
    EXPECT_EQ(object.GetObjectRect(), QRectF(100, 100, 80, 60));
}

TEST(DragWidgetGeometry, MapPointsStretchesThenTurns)
{
    CDragWidget object;
    object.SetObjectPoints({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    object.SetDoubleProperty(CDragWidget::kRotationAngleKey, 90, CPropertyManager::kNotifyWhenKeyNotifies);
    const QPointF centre = object.GetRotationCenter();
    ASSERT_TRUE(object.MapPoints(object.GetObjectRect(), QRectF(0, 0, 40, 10)));
    // Stretched to 40 wide in the unrotated frame, then turned: 10 wide and 40 high on screen.
    EXPECT_NEAR(object.GetObjectRect().width(), 40, 1e-9);
    EXPECT_NEAR(object.GetObjectRect().height(), 10, 1e-9);
    EXPECT_NEAR(object.GetDisplayedRect().width(), 10, 1e-9);
    EXPECT_NEAR(object.GetDisplayedRect().height(), 40, 1e-9);
    // The far corner of the stretched shape was turned about the old centre.
    ExpectNear(object.GetDisplayedOutline().at(2), CDragWidget::RotatePoint(QPointF(40, 10), centre, 90), 1e-9);
    EXPECT_FALSE(object.MapPoints(object.GetObjectRect(), object.GetObjectRect()));
}

TEST(DragWidgetGeometry, ResizeToAndSetSize)
{
    CDragWidget object;
    object.SetObjectPoints({{10, 10}, {30, 10}, {30, 20}, {10, 20}});
    const QRectF before = object.GetDisplayedRect();
    for (const QRectF& refused : {before, QRectF(10, 10, 0, 5), QRectF(10, 10, 5, -1)})
        EXPECT_FALSE(object.ResizeTo(before, refused));
    EXPECT_EQ(object.GetDisplayedRect(), before);

    ASSERT_TRUE(object.ResizeTo(before, QRectF(0, 0, 40, 40)));
    EXPECT_EQ(object.GetDisplayedRect(), QRectF(0, 0, 40, 40));
    EXPECT_EQ(object.GetObjectPoints(), (QList<QPointF>{{0, 0}, {40, 0}, {40, 40}, {0, 40}}));

    object.SetSize(25, 15);
    EXPECT_EQ(object.GetDisplayedRect(), QRectF(0, 0, 25, 15));
    object.SetSize(0, 15);  // no width: refused
    EXPECT_EQ(object.GetDisplayedRect(), QRectF(0, 0, 25, 15));
}

TEST(DragWidgetGeometry, MoveToReportsTheOffsetApplied)
{
    CDragWidget object;
    object.SetObjectPoints({{10, 10}, {30, 10}, {30, 20}, {10, 20}});
    QPointF offset(99, 99);
    object.MoveTo(QPointF(10, 10), &offset);
    EXPECT_EQ(offset, QPointF(0, 0));
    object.MoveTo(QPointF(10 + 5e-7, 10), &offset);
    EXPECT_EQ(object.GetDisplayedRect().topLeft(), QPointF(10, 10));

    object.MoveTo(QPointF(-35, 42.5), &offset);
    EXPECT_EQ(offset, QPointF(-45, 32.5));
    EXPECT_EQ(object.GetDisplayedRect(), QRectF(-35, 42.5, 20, 10));
    EXPECT_EQ(object.GetObjectPoints().at(0), QPointF(-35, 42.5));

    // A turned object moves its displayed rectangle; the turn stays.
    object.SetDoubleProperty(CDragWidget::kRotationAngleKey, 45, CPropertyManager::kNotifyWhenKeyNotifies);
    object.MoveTo(QPointF(100, 100), &offset);
    ExpectNear(object.GetDisplayedRect().topLeft(), QPointF(100, 100), 1e-9);
    EXPECT_EQ(object.GetDoubleProperty(CDragWidget::kRotationAngleKey), 45.0);

    // A shape that refuses its new outline keeps it and reports no move.
    CRigidWidget rigid;
    rigid.SetObjectPoints({{10, 10}, {30, 10}, {30, 20}, {10, 20}});
    rigid.MoveTo(QPointF(50, 50), &offset);
    EXPECT_EQ(offset, QPointF(0, 0));
    EXPECT_EQ(rigid.GetDisplayedRect(), QRectF(10, 10, 20, 10));
    EXPECT_FALSE(rigid.MapPoints(rigid.GetObjectRect(), QRectF(0, 0, 5, 5)));
    rigid.RotateTo(30);
    EXPECT_EQ(rigid.GetDoubleProperty(CDragWidget::kRotationAngleKey), 0.0);
    EXPECT_EQ(rigid.GetObjectRect(), QRectF(10, 10, 20, 10));
    EXPECT_EQ(rigid.asked, 3);
}

TEST(DragWidgetGeometry, NestedCallsDoNothing)
{
    CEagerWidget object;
    object.SetObjectPoints({{10, 10}, {30, 10}, {30, 20}, {10, 20}});
    object.updates = 0;
    object.MoveTo(QPointF(40, 40));
    EXPECT_EQ(object.moves, 1);
    EXPECT_EQ(object.updates, 1);
    EXPECT_EQ(object.GetDisplayedRect().topLeft(), QPointF(40, 40));

    object.SetSize(50, 60);
    EXPECT_EQ(object.resizes, 1);
    EXPECT_EQ(object.GetDisplayedRect(), QRectF(40, 40, 50, 60));
    object.ResizeWithHandle(CControlHandle::kRight, QPointF(10, 0));
    EXPECT_EQ(object.resizes, 2);
    EXPECT_EQ(object.GetDisplayedRect(), QRectF(40, 40, 60, 60));
}

TEST(DragWidgetGeometry, HandlePlacementAndHitTest)
{
    CDragWidget object;
    object.SetObjectPoints({{100.5, 50.5}, {181, 50.5}, {181, 111.5}, {100.5, 111.5}});
    const double s = 16;
    struct Place
    {
        int type;
        QPointF at;
    };
    const Place places[] = {
        {0, {100.5, 50.5}}, {1, {181, 50.5}},  {2, {100.5, 111.5}}, {3, {181, 111.5}},
        {4, {140, 50}},     {5, {140, 111}},   {6, {100, 81}},      {7, {181, 81}},
        {9, {object.GetCentre().x() + 80.5 / 4, object.GetCentre().y()}},
    };
    for (const Place& p : places) {
        const CControlHandle* handle = object.GetControlHandle(p.type);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->rect, QRectF(p.at.x() - s / 2, p.at.y() - s / 2, s, s)) << p.type;
    }

    // A point of the widget is found in canvas coordinates.
    const QPointF origin(object.geometry().topLeft());
    const QPointF topLeft = QPointF(100.5, 50.5) - origin;
    ASSERT_NE(object.FindHandleAtPoint(topLeft), nullptr);
    EXPECT_EQ(object.FindHandleAtPoint(topLeft)->type, 0);
    EXPECT_EQ(object.FindHandleAtPoint(QPointF(140, 81) - origin - QPointF(20, 0)), nullptr);

    // Turned by 90 degrees, the top-left handle shows at the bottom left of the shape.
    object.SetDoubleProperty(CDragWidget::kRotationAngleKey, 90, CPropertyManager::kNotifyWhenKeyNotifies);
    const QPointF shown = CDragWidget::RotatePoint(QPointF(100.5, 50.5), object.GetRotationCenter(), 90);
    const QPointF turnedOrigin(object.geometry().topLeft());
    ASSERT_NE(object.FindHandleAtPoint(shown - turnedOrigin), nullptr);
    EXPECT_EQ(object.FindHandleAtPoint(shown - turnedOrigin)->type, 0);
    EXPECT_EQ(object.FindHandleAtPoint(QPointF(100.5, 50.5) - turnedOrigin), nullptr);

    object.SetBoolProperty(CDragWidget::kCanShowControlsKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(object.FindHandleAtPoint(shown - turnedOrigin), nullptr);
}

TEST(DragWidgetGeometry, FrozenRotationCentreStaysPut)
{
    CDragWidget object;
    object.SetObjectPoints(kSquare10);
    object.FreezeRotationCenter(true);
    object.MoveTo(QPointF(100, 100));
    EXPECT_EQ(object.GetCentre(), QPointF(105, 105));
    EXPECT_EQ(object.GetRotationCenter(), QPointF(5, 5));
    EXPECT_EQ(object.GetControlHandle(CControlHandle::kRotationGrip)->rect.center(), QPointF(5 + 2.5, 5));
    object.FreezeRotationCenter(false);
    EXPECT_EQ(object.GetRotationCenter(), QPointF(105, 105));
}

TEST(DragWidgetGeometry, EmptyPointListHasEmptyRectangles)
{
    CDragWidget object;
    object.SetObjectPoints({});
    EXPECT_EQ(object.GetObjectRect(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(object.GetDisplayedRect(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(object.GetCentre(), QPointF(0, 0));
    object.RotateTo(30);
    EXPECT_TRUE(object.GetDisplayedOutline().isEmpty());
}
