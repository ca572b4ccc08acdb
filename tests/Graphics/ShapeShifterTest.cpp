// The rubber band: drag gestures and their results, click-mode polygons, the ways a gesture is
// aborted, and the one-loop-per-process rule.  Every gesture is scripted from a timer that fires
// once the loop runs; the stopwatch reads a manual clock so that gesture times are exact.

#include "CanvasTestTree.h"

#include "Graphics/Canvas/CShapeShifter.h"
#include "Utilities/CClock.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <functional>

using zvtest::Move;
using zvtest::Press;
using zvtest::Release;
using zvtest::SendMouse;

namespace {

// Runs the shifter's loop with the script played from a timer; a script that leaves the gesture
// open is ended with Escape so that a failing test never hangs.
void RunGesture(CShapeShifter& shifter, const std::function<void()>& script)
{
    QTimer::singleShot(0, [&shifter, script] {
        script();
        if (shifter.IsActive())
            QTest::keyClick(&shifter, Qt::Key_Escape);
    });
    shifter.Exec();
}

struct CCover
{
    CCover()
    {
        widget.resize(400, 300);
        widget.show();
    }
    QWidget widget;
};

} // namespace

TEST(ShapeShifter, DragGestures)
{
    struct Case
    {
        const char* what;
        int shapeKind;
        qint64 heldMs;
        QPoint end;
        Qt::KeyboardModifiers releaseModifiers;
        bool aborted;
        QRect rect;
    };
    const Case cases[] = {
        {"a quick release is a click, even after a move", CShapeShifter::kRectangle, 250, QPoint(200, 200),
         Qt::NoModifier, true, QRect(QPoint(100, 100), QPoint(200, 200))},
        {"a slower drag keeps its band", CShapeShifter::kRectangle, 400, QPoint(180, 150), Qt::NoModifier, false,
         QRect(QPoint(100, 100), QPoint(180, 150))},
        {"a 2 x 50 rectangle is too thin", CShapeShifter::kRectangle, 400, QPoint(101, 149), Qt::NoModifier, true,
         QRect(QPoint(100, 100), QPoint(101, 149))},
        {"a 2 x 50 line is long enough", CShapeShifter::kLine, 400, QPoint(101, 149), Qt::NoModifier, false,
         QRect(QPoint(100, 100), QPoint(101, 149))},
        {"Shift-release gives the default size from the first point", CShapeShifter::kRectangle, 10,
         QPoint(130, 330), Qt::ShiftModifier, false, QRect(100, 100, 200, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CManualClockGuard clock;
        CCover cover;
        CShapeShifter shifter(&cover.widget, QPoint(100, 100));
        shifter.shapeKind = c.shapeKind;
        RunGesture(shifter, [&] {
            Move(&shifter, (QPoint(100, 100) + c.end) / 2, Qt::LeftButton);
            Move(&shifter, c.end, Qt::LeftButton);
            clock.Advance(c.heldMs);
            SendMouse(&shifter, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, c.releaseModifiers, c.end);
        });
        EXPECT_FALSE(shifter.IsActive());
        EXPECT_FALSE(CShapeShifter::IsLoopRunning());
        EXPECT_EQ(shifter.IsAborted(), c.aborted);
        EXPECT_EQ(shifter.GetRect(), c.rect);
    }
}

TEST(ShapeShifter, SnappingPutsTheCornersOnGridCrossings)
{
    CManualClockGuard clock;
    zvtest::CCanvasTree tree;
    tree.canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
    const double s = tree.canvas->GetGridSpacing();
    ASSERT_GE(s, 5.0);
    CShapeShifter shifter(tree.canvas->viewport(), QPoint(27, 41));
    shifter.BeginCreation(tree.canvas);
    const QPoint startOnGrid = shifter.GetPoints().first();
    RunGesture(shifter, [&] {
        Move(&shifter, QPoint(133, 97), Qt::LeftButton);
        clock.Advance(500);
        Release(&shifter, Qt::LeftButton, Qt::NoModifier, QPoint(133, 97));
    });
    ASSERT_FALSE(shifter.IsAborted());
    const QRect r = shifter.GetRect();
    EXPECT_EQ(r.topLeft(), startOnGrid);
    for (int v : {r.left(), r.top(), r.right(), r.bottom()}) {
        const double steps = v / s;
        EXPECT_NEAR(v, std::trunc(std::round(steps) * s), 0.0) << v;
    }
}

TEST(ShapeShifter, ClickModePolygons)
{
    CManualClockGuard clock;
    CCover cover;
    {
        SCOPED_TRACE("a click in the close box with two corners neither adds nor ends");
        CShapeShifter shifter(&cover.widget, QPoint(50, 50));
        shifter.inputMode = CShapeShifter::kClickInput;
        shifter.shapeKind = CShapeShifter::kLine;
        int pointsAfterCloseClick = 0;
        bool activeAfterCloseClick = false;
        RunGesture(shifter, [&] {
            clock.Advance(500);
            Press(&shifter, Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
            Release(&shifter, Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
            Press(&shifter, Qt::LeftButton, Qt::NoModifier, QPoint(52, 53));
            Release(&shifter, Qt::LeftButton, Qt::NoModifier, QPoint(52, 53));
            pointsAfterCloseClick = int(shifter.GetPoints().size());
            activeAfterCloseClick = shifter.IsActive();
        });
        EXPECT_EQ(pointsAfterCloseClick, 2);
        EXPECT_TRUE(activeAfterCloseClick);
    }
    {
        SCOPED_TRACE("a crossing corner is refused; closing in the box ends the polygon");
        CShapeShifter shifter(&cover.widget, QPoint(50, 50));
        shifter.inputMode = CShapeShifter::kClickInput;
        shifter.shapeKind = CShapeShifter::kLine;
        QList<QPoint> afterCrossing;
        RunGesture(shifter, [&] {
            clock.Advance(500);
            for (const QPoint& p : {QPoint(150, 50), QPoint(150, 150), QPoint(100, 20)}) {
                Press(&shifter, Qt::LeftButton, Qt::NoModifier, p);
                Release(&shifter, Qt::LeftButton, Qt::NoModifier, p);
            }
            afterCrossing = shifter.GetPoints();
            Press(&shifter, Qt::LeftButton, Qt::NoModifier, QPoint(50, 150));
            Release(&shifter, Qt::LeftButton, Qt::NoModifier, QPoint(50, 150));
            Release(&shifter, Qt::LeftButton, Qt::NoModifier, QPoint(51, 51));
        });
        // (100, 20) would cross the edge (50, 50)-(150, 50).
        EXPECT_EQ(afterCrossing, (QList<QPoint>{{50, 50}, {150, 50}, {150, 150}}));
        EXPECT_FALSE(shifter.IsAborted());
        EXPECT_EQ(shifter.GetPoints().size(), 4);
        EXPECT_EQ(shifter.GetRect(), QRect(QPoint(50, 50), QPoint(150, 150)));
    }
    {
        SCOPED_TRACE("a held button adds corners 8 px or more apart");
        CShapeShifter shifter(&cover.widget, QPoint(20, 20));
        shifter.inputMode = CShapeShifter::kClickInput;
        QList<QPoint> points;
        RunGesture(shifter, [&] {
            clock.Advance(500);
            for (int x = 23; x <= 60; x += 3)
                Move(&shifter, QPoint(x, 20), Qt::LeftButton);
            points = shifter.GetPoints();
        });
        ASSERT_GE(points.size(), 3);
        for (qsizetype i = 1; i < points.size(); ++i)
            EXPECT_GE(points.at(i).x() - points.at(i - 1).x(), 8) << i;
    }
}

TEST(ShapeShifter, DoubleClickDropsCornersUntilTheClosingEdgeCrossesNothing)
{
    CManualClockGuard clock;
    CCover cover;
    CTestLogSink log;
    CShapeShifter shifter(&cover.widget, QPoint(50, 50));
    shifter.inputMode = CShapeShifter::kClickInput;
    shifter.shapeKind = CShapeShifter::kLine;
    shifter.simplePolygonCheck = false;  // let a crossing corner be clicked
    RunGesture(shifter, [&] {
        clock.Advance(500);
        for (const QPoint& p : {QPoint(150, 50), QPoint(150, 150), QPoint(50, 150), QPoint(200, 100)}) {
            Press(&shifter, Qt::LeftButton, Qt::NoModifier, p);
            Release(&shifter, Qt::LeftButton, Qt::NoModifier, p);
        }
        shifter.simplePolygonCheck = true;
        SendMouse(&shifter, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier,
                  QPoint(200, 100));
    });
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Double click to end object creation")));
    EXPECT_FALSE(shifter.IsAborted());
    // Closing from (200, 100) would cross the edge x = 150; from (50, 150) it crosses nothing.
    EXPECT_EQ(shifter.GetPoints(), (QList<QPoint>{{50, 50}, {150, 50}, {150, 150}, {50, 150}}));
}

TEST(ShapeShifter, AbortsAndTheOneLoopRule)
{
    CManualClockGuard clock;
    CCover cover;
    struct Case
    {
        const char* what;
        std::function<void(CShapeShifter&)> abort;
    };
    const Case cases[] = {
        {"Escape", [](CShapeShifter& s) { QTest::keyClick(&s, Qt::Key_Escape); }},
        {"hiding", [](CShapeShifter& s) { s.hide(); }},
        {"the application going inactive", [](CShapeShifter& s) { s.OnAppStateChange(Qt::ApplicationInactive); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestLogSink log;
        CShapeShifter shifter(&cover.widget, QPoint(10, 10));
        bool secondAborted = false;
        bool firstStillActive = false;
        RunGesture(shifter, [&] {
            Move(&shifter, QPoint(200, 200), Qt::LeftButton);
            CShapeShifter second(&cover.widget, QPoint(5, 5));
            second.Exec();
            secondAborted = second.IsAborted();
            firstStillActive = shifter.IsActive();
            clock.Advance(1000);
            c.abort(shifter);
        });
        EXPECT_TRUE(secondAborted);
        EXPECT_TRUE(firstStillActive);
        EXPECT_TRUE(shifter.IsAborted());
        EXPECT_FALSE(CShapeShifter::IsLoopRunning());
        EXPECT_EQ(log.Texts().contains(QStringLiteral("Abort object creation")), std::string(c.what) == "Escape");
    }
}

TEST(ShapeShifter, DestroyedWhileActiveFreesItsGrabsAndTheLoop)
{
    CCover cover;
    auto* shifter = new CShapeShifter(&cover.widget, QPoint(10, 10));
    QTimer::singleShot(0, [shifter] {
        EXPECT_EQ(QWidget::mouseGrabber(), shifter);
        delete shifter;
    });
    // The loop must end although its shifter is gone; the flag must be free after.
    QPointer<CShapeShifter> guard(shifter);
    shifter->Exec();
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(CShapeShifter::IsLoopRunning());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}
