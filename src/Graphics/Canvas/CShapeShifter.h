#pragma once
// The rubber band: a transparent widget laid over a canvas or graph that takes the mouse and the
// keyboard while the user drags out a rectangle, an ellipse or a line, or clicks the corners of a
// polygon.  The caller builds one with the press position, adjusts its settings, runs Exec (which
// returns when the gesture has ended) and reads IsAborted, GetRect and GetPoints.
//
// Exec runs a local event loop that Finish ends.  Only one shifter loop runs in the process at a
// time: a second Exec meanwhile returns at once, aborted.  GUI thread only.

#include "Utilities/CRTStopWatch.h"

#include <QtCore/QEventLoop>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

class CCanvasWidget;

class CShapeShifter : public QWidget
{
    Q_OBJECT

public:
    enum ShapeKind : int { kRectangle = 0, kEllipse = 1, kLine = 2 };
    enum MarkerKind : int { kNoMarker = 0, kFirstPointMarker = 1, kEveryPointMarker = 2 };
    enum InputMode : int { kDragInput = 0, kClickInput = 1 };
    enum GuideLines : int { kNoGuides = 0, kVerticalGuides = 1, kHorizontalGuides = 2, kBothGuides = 3 };

    CShapeShifter(QWidget* covered, const QPoint& start);
    ~CShapeShifter() override;

    // --- Settings (before Exec) -------------------------------------------------------------------
    int shapeKind = kRectangle;
    int markerKind = kNoMarker;
    // How the current point follows a dragging mouse (ConstrainPoint's kinds).
    int constraintKind = 0;
    int inputMode = kDragInput;
    int guideLines = kNoGuides;
    bool simplePolygonCheck = true;
    int closeBoxSize = 10;
    int pointSpacing = 8;
    int penWidth = 0;
    QSize defaultSize{200, 200};
    QSize minimumSize{3, 3};

    // Snapping on with that canvas's grid; the points so far move onto the grid.
    void BeginCreation(CCanvasWidget* canvas);
    void Exec();

    // --- Results ----------------------------------------------------------------------------------
    bool IsAborted() const { return m_aborted; }
    bool IsActive() const { return m_active; }
    QRect GetRect() const { return m_rect; }
    const QList<QPoint>& GetPoints() const { return m_points; }
    QPoint GetCurrentPoint() const { return m_current; }
    static bool IsLoopRunning() { return s_loopRunning; }

public slots:
    void OnAppStateChange(Qt::ApplicationState state);

protected:
    void AddPoint(const QPoint& point);
    void UpdateGeometry();
    QPoint ConstrainPoint(const QPoint& position);
    bool CanExtend(const QPoint& point) const;
    void Finish(QMouseEvent* event);
    void PaintShape(QPainter* painter);
    bool InCloseBox(const QPoint& position) const;
    QPoint EventPosition(const QPointF& position) const;
    QPoint Snapped(const QPoint& point) const;
    // While the closing edge would cross the polygon, drops the last corner (keeping two).
    void DropCrossingCorners();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_covered;
    QList<QPoint> m_points;
    QPoint m_current;
    QRect m_rect;
    bool m_snapping = false;
    QPointer<CCanvasWidget> m_snapCanvas;
    bool m_running = false;
    bool m_active = false;
    bool m_aborted = false;
    CRTStopWatch m_stopwatch;
    QEventLoop* m_loop = nullptr;

    static bool s_loopRunning;
};
