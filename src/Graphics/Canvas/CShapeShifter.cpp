#include "Graphics/Canvas/CShapeShifter.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Utilities/CClock.h"
#include "Utilities/CUtils.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

bool CShapeShifter::s_loopRunning = false;

namespace {

// A press and release closer together than this is a plain click, no gesture.
constexpr qint64 kClickMs = 250;

QList<QPointF> ToPointsF(const QList<QPoint>& points)
{
    QList<QPointF> converted;
    converted.reserve(points.size());
    for (const QPoint& p : points)
        converted.append(QPointF(p));
    return converted;
}

} // namespace

CShapeShifter::CShapeShifter(QWidget* covered, const QPoint& start)
    : QWidget(covered)
    , m_covered(covered)
    , m_points{start}
    , m_current(start)
    , m_rect(QPoint(0, 0), QPoint(-1, -1))
    , m_stopwatch([] { return CClock::Instance().MonotonicMs(); })
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

CShapeShifter::~CShapeShifter()
{
    if (m_active)
        Finish(nullptr);
}

QPoint CShapeShifter::Snapped(const QPoint& point) const
{
    if (!m_snapping || !m_snapCanvas)
        return point;
    const QPointF snapped = m_snapCanvas->SnapToGrid(QPointF(point));
    return QPoint(CUtils::RoundToInt(snapped.x()), CUtils::RoundToInt(snapped.y()));
}

void CShapeShifter::BeginCreation(CCanvasWidget* canvas)
{
    m_snapping = true;
    m_snapCanvas = canvas;
    for (QPoint& point : m_points)
        point = Snapped(point);
}

void CShapeShifter::AddPoint(const QPoint& point)
{
    m_points.append(Snapped(point));
}

void CShapeShifter::UpdateGeometry()
{
    m_current = Snapped(m_current);
    int left = m_current.x();
    int right = left;
    int top = m_current.y();
    int bottom = top;
    for (const QPoint& p : std::as_const(m_points)) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    m_rect = QRect(QPoint(left, top), QPoint(right, bottom));
    if (m_covered)
        setGeometry(0, 0, m_covered->width(), m_covered->height());
    CGraphUtils::UpdateWidget(this);
}

void CShapeShifter::Exec()
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &CShapeShifter::OnAppStateChange,
            Qt::UniqueConnection);
    if (s_loopRunning) {
        m_aborted = true;
        return;
    }
    s_loopRunning = true;
    m_active = true;
    UpdateGeometry();
    show();
    raise();
    setMouseTracking(true);
    m_running = true;
    m_aborted = false;
    m_stopwatch.Reset();
    grabMouse();
    grabKeyboard();
    // The loop waits for events instead of polling; Finish ends it.
    // The shifter may be destroyed by an event handled inside the loop.
    QEventLoop loop;
    m_loop = &loop;
    const QPointer<CShapeShifter> alive(this);
    if (m_running)
        loop.exec();
    if (alive)
        m_loop = nullptr;
}

void CShapeShifter::Finish(QMouseEvent* event)
{
    if (!m_active)
        return;
    releaseMouse();
    releaseKeyboard();
    if (m_covered) {
        if (event) {
            QCoreApplication::postEvent(m_covered,
                                        new QMouseEvent(QEvent::MouseButtonRelease, event->position(),
                                                        event->globalPosition(), event->button(), event->buttons(),
                                                        event->modifiers()));
        } else {
            const QPointF global = QPointF(m_covered->mapToGlobal(QPoint(0, 0)));
            QCoreApplication::postEvent(m_covered, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(0, 0), global,
                                                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        }
    }
    if (!m_aborted) {
        const int width = m_rect.right() - m_rect.left() + 1;
        const int height = m_rect.bottom() - m_rect.top() + 1;
        if (shapeKind == kRectangle || shapeKind == kEllipse)
            m_aborted = width < minimumSize.width() || height < minimumSize.height();
        else
            m_aborted = width < minimumSize.width() && height < minimumSize.height();
    }
    m_running = false;
    m_active = false;
    s_loopRunning = false;
    if (m_loop)
        m_loop->quit();
    hide();
    setParent(nullptr);
}

QPoint CShapeShifter::ConstrainPoint(const QPoint& position)
{
    QPoint& last = m_points.last();
    switch (constraintKind) {
    case 1: return QPoint(position.x(), last.y());
    case 2: last.setY(position.y()); return position;
    case 3: return QPoint(std::min(position.x(), last.x() - 1), last.y());
    case 4: return QPoint(std::max(position.x(), last.x() + 1), last.y());
    case 7: return QPoint(last.x(), position.y());
    case 8: last.setX(position.x()); return position;
    case 9: return QPoint(last.x(), std::min(position.y(), last.y() - 1));
    case 10: return QPoint(last.x(), std::max(position.y(), last.y() + 1));
    default: return position;
    }
}

bool CShapeShifter::CanExtend(const QPoint& point) const
{
    if (shapeKind != kLine || !simplePolygonCheck)
        return true;
    if (!m_points.isEmpty() && point == m_points.last())
        return false;
    return CGraphUtils::CanAddVertex(ToPointsF(m_points), QPointF(point));
}

bool CShapeShifter::InCloseBox(const QPoint& position) const
{
    const QPoint first = m_points.first();
    const int before = (closeBoxSize - 1) / 2;
    const QRect box(first.x() - before, first.y() - before, closeBoxSize, closeBoxSize);
    return box.contains(position);
}

QPoint CShapeShifter::EventPosition(const QPointF& position) const
{
    QPoint p(CUtils::RoundToInt(position.x()), CUtils::RoundToInt(position.y()));
    p.setX(std::clamp(p.x(), 0, std::max(0, width() - 1)));
    p.setY(std::clamp(p.y(), 0, std::max(0, height() - 1)));
    return m_covered ? mapTo(m_covered, p) : p;
}

void CShapeShifter::DropCrossingCorners()
{
    while (m_points.size() > 2 && !CanExtend(m_points.first()))
        m_points.removeLast();
}

// --- Input ----------------------------------------------------------------------------------------

void CShapeShifter::mousePressEvent(QMouseEvent* event)
{
    if (inputMode != kClickInput) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint p = EventPosition(event->position());
    if (!InCloseBox(p) && CanExtend(p)) {
        AddPoint(p);
        UpdateGeometry();
    }
    event->accept();
}

void CShapeShifter::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = EventPosition(event->position());
    if (!(event->buttons() & Qt::LeftButton)) {
        if (inputMode == kClickInput && !InCloseBox(p) && CanExtend(p)) {
            m_current = p;
            UpdateGeometry();
        }
    } else if (inputMode == kClickInput) {
        if (!InCloseBox(p) && CanExtend(p)) {
            m_current = p;
            if (CGraphUtils::PointDistance(m_points.last(), m_current, CGraphUtils::kEuclidean) >= pointSpacing)
                AddPoint(p);
            UpdateGeometry();
        }
    } else if (inputMode == kDragInput) {
        m_current = ConstrainPoint(p);
        UpdateGeometry();
    }
    event->ignore();
}

void CShapeShifter::mouseReleaseEvent(QMouseEvent* event)
{
    if ((event->modifiers() & Qt::ShiftModifier) && inputMode == kDragInput) {
        // Edges are inclusive, so the far corner lies one pixel inside first + size.
        m_current = m_points.first() + QPoint(defaultSize.width() - 1, defaultSize.height() - 1);
        UpdateGeometry();
        Finish(event);
        return;
    }
    m_stopwatch.Stop();
    if (m_stopwatch.stop - m_stopwatch.start <= kClickMs) {
        m_aborted = true;
        Finish(event);
        return;
    }
    if (inputMode == kClickInput) {
        const QPoint p = EventPosition(event->position());
        if (InCloseBox(p) && m_points.size() >= 3) {
            DropCrossingCorners();
            if (m_points.size() >= 3)
                Finish(event);
        }
    } else {
        Finish(event);
    }
    event->ignore();
}

void CShapeShifter::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (inputMode != kClickInput) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    DropCrossingCorners();
    if (m_points.size() > 2)
        Finish(event);
    LogMessage(QStringLiteral("Double click to end object creation"), kLogBasic);
}

void CShapeShifter::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        LogMessage(QStringLiteral("Abort object creation"), kLogBasic);
        m_aborted = true;
        Finish(nullptr);
    }
    event->accept();
}

void CShapeShifter::contextMenuEvent(QContextMenuEvent* event)
{
    if (s_loopRunning)
        event->accept();
    else
        QWidget::contextMenuEvent(event);
}

void CShapeShifter::hideEvent(QHideEvent* event)
{
    if (m_active) {
        m_aborted = true;
        Finish(nullptr);
    }
    QWidget::hideEvent(event);
}

void CShapeShifter::OnAppStateChange(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive) {
        m_aborted = true;
        Finish(nullptr);
    }
}

// --- Painting -------------------------------------------------------------------------------------

void CShapeShifter::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PaintShape(&painter);
}

void CShapeShifter::PaintShape(QPainter* painter)
{
    painter->save();
    if (m_covered)
        painter->translate(-QPointF(mapTo(m_covered, QPoint(0, 0))));
    const QColor grey(Qt::gray);
    painter->setPen(QPen(grey, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->setCompositionMode(QPainter::CompositionMode_Difference);
    if (inputMode == kClickInput && m_points.size() >= 2) {
        for (qsizetype i = 1; i < m_points.size(); ++i)
            painter->drawLine(m_points.at(i - 1), m_points.at(i));
    }
    const QPoint last = m_points.last();
    const QRect band = QRect(last, m_current).normalized();
    switch (shapeKind) {
    case kRectangle: painter->drawRect(band); break;
    case kEllipse: painter->drawEllipse(band); break;
    default: painter->drawLine(last, m_current); break;
    }
    const auto circleAt = [this](const QPoint& centre) {
        const int before = (closeBoxSize - 1) / 2;
        return QRect(centre.x() - before, centre.y() - before, closeBoxSize, closeBoxSize);
    };
    if (markerKind == kFirstPointMarker) {
        painter->setBrush(grey);
        painter->drawEllipse(circleAt(m_points.first()));
        painter->setBrush(Qt::NoBrush);
    } else if (markerKind == kEveryPointMarker) {
        for (const QPoint& p : std::as_const(m_points))
            painter->drawEllipse(circleAt(p));
    }
    const int bottom = m_covered ? m_covered->height() - 1 : height() - 1;
    if (guideLines == kVerticalGuides || guideLines == kBothGuides) {
        painter->drawLine(m_points.first(), QPoint(m_points.first().x(), bottom));
        painter->drawLine(m_current, QPoint(m_current.x(), bottom));
    }
    if (guideLines == kHorizontalGuides || guideLines == kBothGuides) {
        painter->drawLine(m_points.first(), QPoint(0, m_points.first().y()));
        painter->drawLine(m_current, QPoint(0, m_current.y()));
    }
    painter->restore();
}
