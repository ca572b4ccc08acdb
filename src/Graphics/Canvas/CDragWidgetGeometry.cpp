// The drag widget's geometry: keeping the point lists and rectangles consistent, moving, sizing,
// mapping and turning, and the control handles' placement, clamping and hit test.

#include "Graphics/Canvas/CDragWidget.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "mathematics/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace {

// Sets a flag for the life of the scope; the caller checks it first to refuse re-entry.
class CReentryGuard
{
public:
    explicit CReentryGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CReentryGuard() { m_flag = false; }
    CReentryGuard(const CReentryGuard&) = delete;
    CReentryGuard& operator=(const CReentryGuard&) = delete;

private:
    bool& m_flag;
};

constexpr double kNoMove = 1e-6;

// Maps every point from one rectangle onto another (clipped to the target), as CTransform maps
// them once given the two rectangles, without the property traffic of setting one up.
QList<QPointF> MapBetween(const QRectF& from, const QRectF& to, const QList<QPointF>& points)
{
    const double xSrcLow = from.left();
    const double xSrcHigh = from.left() + from.width();
    const double ySrcLow = from.top();
    const double ySrcHigh = from.top() + from.height();
    const double xDstLow = to.left();
    const double xDstHigh = to.left() + to.width();
    const double yDstLow = to.top();
    const double yDstHigh = to.top() + to.height();
    const double xScale = xSrcHigh == xSrcLow ? 0.0 : (xDstHigh - xDstLow) / (xSrcHigh - xSrcLow);
    const double yScale = ySrcHigh == ySrcLow ? 0.0 : (yDstHigh - yDstLow) / (ySrcHigh - ySrcLow);
    const bool clip = !(xDstLow == 0 && yDstLow == 0 && xDstHigh == 0 && yDstHigh == 0);
    const auto clamp = [](double v, double low, double high) {
        if (v < low)
            v = low;
        if (v > high)
            v = high;
        return v;
    };
    const double xLow = std::min(xDstLow, xDstHigh);
    const double xHigh = std::max(xDstLow, xDstHigh);
    const double yLow = std::min(yDstLow, yDstHigh);
    const double yHigh = std::max(yDstLow, yDstHigh);
    QList<QPointF> mapped;
    mapped.reserve(points.size());
    for (const QPointF& p : points) {
        const double x = (p.x() - xSrcLow) * xScale + xDstLow;
        const double y = (p.y() - ySrcLow) * yScale + yDstLow;
        mapped.append(clip ? QPointF(clamp(x, xLow, xHigh), clamp(y, yLow, yHigh)) : QPointF(x, y));
    }
    return mapped;
}

}  // namespace

QPointF CDragWidget::RotatePoint(const QPointF& point, const QPointF& centre, double degrees)
{
    if (degrees == 0.0)
        return point;
    const double r = degrees * zv::kPi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    return QPointF(centre.x() + c * dx + s * dy, centre.y() - s * dx + c * dy);
}

QList<QPointF> CDragWidget::RotatePoints(const QList<QPointF>& points, const QPointF& centre, double degrees,
                                         QRectF* bounds)
{
    QList<QPointF> turned;
    turned.reserve(points.size());
    for (const QPointF& p : points)
        turned.append(RotatePoint(p, centre, degrees));
    if (bounds)
        *bounds = CGraphUtils::PointsBoundingRectF(turned);
    return turned;
}

void CDragWidget::SetObjectPoints(const QList<QPointF>& points)
{
    m_objectPoints = points;
    RecomputeGeometry(false);
}

void CDragWidget::FreezeRotationCenter(bool frozen)
{
    if (frozen)
        m_frozenCentre = m_centre;
    m_centreFrozen = frozen;
}

void CDragWidget::RecomputeGeometry(bool fromDisplayed)
{
    if (m_recomputing)
        return;
    CReentryGuard guard(m_recomputing);
    const double angle = GetDoubleProperty(kRotationAngleKey);
    if (!fromDisplayed) {
        m_objectRect = CGraphUtils::PointsBoundingRectF(m_objectPoints);
        m_centre = CGraphUtils::PointsCentroid(m_objectPoints);
        if (angle != 0.0) {
            m_displayedOutline = RotatePoints(m_objectPoints, GetRotationCenter(), angle, &m_displayedRect);
        } else {
            m_displayedOutline = m_objectPoints;
            m_displayedRect = m_objectRect;
        }
    } else {
        m_displayedRect = CGraphUtils::PointsBoundingRectF(m_displayedOutline);
        m_centre = CGraphUtils::PointsCentroid(m_displayedOutline);
        if (angle != 0.0) {
            m_objectPoints = RotatePoints(m_displayedOutline, GetRotationCenter(), -angle, &m_objectRect);
        } else {
            m_objectPoints = m_displayedOutline;
            m_objectRect = m_displayedRect;
        }
    }
    if (angle != 0.0)
        RotatePoints(CGraphUtils::RectToPoints(m_objectRect), GetRotationCenter(), angle, &m_frameRect);
    else
        m_frameRect = m_objectRect;
    m_geometryChanged = true;
    if (m_geometryBatch > 0) {
        m_geometryPending = true;
        return;
    }
    ApplyGeometry();
}

void CDragWidget::ApplyGeometry()
{
    m_geometryPending = false;
    if (const CCanvasWidget* canvas = GetCanvas()) {
        const double xDpi = canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey);
        const double yDpi = canvas->GetIntProperty(zv::canvas::kCanvasYScreenDPIKey);
        if (xDpi > 0 && yDpi > 0) {
            SetDoubleProperty(kXPositionInInchesKey, m_displayedRect.x() / xDpi, kSilent);
            SetDoubleProperty(kYPositionInInchesKey, m_displayedRect.y() / yDpi, kSilent);
            SetDoubleProperty(kXSizeInInchesKey, m_displayedRect.width() / xDpi, kSilent);
            SetDoubleProperty(kYSizeInInchesKey, m_displayedRect.height() / yDpi, kSilent);
        }
    }
    UpdateWidgetGeometry();
    UpdateMask();
}

CDragWidget::GeometryBatch::GeometryBatch(CDragWidget& widget)
    : m_widget(widget)
{
    ++m_widget.m_geometryBatch;
}

CDragWidget::GeometryBatch::~GeometryBatch()
{
    if (--m_widget.m_geometryBatch > 0 || !m_widget.m_geometryPending || m_widget.m_recomputing)
        return;
    CReentryGuard guard(m_widget.m_recomputing);
    m_widget.ApplyGeometry();
}

void CDragWidget::SetDisplayedOutline(const QList<QPointF>& outline)
{
    m_displayedOutline = outline;
    RecomputeGeometry(true);
}

void CDragWidget::UpdateWidgetGeometry()
{
    const double margin = GetHandleMargin();
    const QRect wanted = CGraphUtils::ToAlignedRect(m_frameRect.adjusted(-margin, -margin, margin, margin));
    // The content is drawn afresh for the new geometry.
    DropPicture();
    ++m_widgetGeometryUpdates;
    setGeometry(wanted);
    PlaceHandles();
    m_conformActive = false;
    CGraphUtils::UpdateWidget(this);
    // A widget waiting to be shown may have come into the visible part.
    if (m_showPending) {
        if (CCanvasWidget* canvas = GetCanvas())
            canvas->ShowDragWidget(this, true);
    }
}

double CDragWidget::GetHandleMargin()
{
    return GetIntProperty(kControlSizeKey) + 1;
}

QPointF CDragWidget::ConstrainPosition(const QPointF& position)
{
    const QWidget* canvas = GetCanvas();
    if (!canvas)
        return position;
    // At least the minimum visible part of the object's width and height stays on the canvas.
    const double v = m_minimumVisiblePercentage / 100.0;
    const double w = m_displayedRect.width();
    const double h = m_displayedRect.height();
    const double cw = canvas->width();
    const double ch = canvas->height();
    QPointF p = position;
    if (p.x() < -(w - w * v))
        p.setX(-(w - w * v));
    else if (p.x() > cw - w * v)
        p.setX(cw - w * v);
    if (p.y() > ch - h * v)
        p.setY(ch - h * v);
    else if (p.y() < -(h - h * v))
        p.setY(-(h - h * v));
    return p;
}

QList<QPointF> CDragWidget::TranslatePoints(const QPointF& offset)
{
    QList<QPointF> moved;
    moved.reserve(m_displayedOutline.size());
    for (const QPointF& p : m_displayedOutline)
        moved.append(p + offset);
    return moved;
}

QRectF CDragWidget::AdjustRect(const QRectF& rect)
{
    return rect;
}

QPointF CDragWidget::AdjustPoint(const QPointF& point, int /*handleType*/)
{
    return point;
}

void CDragWidget::MoveDisplayedOutline(const QList<QPointF>& candidate)
{
    m_displayedOutline = candidate;
    RecomputeGeometry(true);
}

bool CDragWidget::ConformCandidate(QList<QPointF>& candidate) const
{
    const CCanvasWidget* canvas = GetCanvas();
    if (!canvas || canvas->FitsConformRegion(QPolygonF(candidate)))
        return true;
    if (!m_conformActive || !canvas->FitsConformRegion(QPolygonF(m_displayedOutline))
        || candidate.size() != m_displayedOutline.size())
        return false;
    // Each vertex in turn takes its new place and goes back when the outline no longer fits, so
    // the vertices that can move do and the others stay at the boundary.
    QList<QPointF> deformed = m_displayedOutline;
    for (qsizetype i = 0; i < deformed.size(); ++i) {
        const QPointF old = deformed.at(i);
        deformed[i] = candidate.at(i);
        if (!canvas->FitsConformRegion(QPolygonF(deformed)))
            deformed[i] = old;
    }
    candidate = deformed;
    return true;
}

void CDragWidget::MoveTo(const QPointF& target, QPointF* offset)
{
    if (m_moving)
        return;
    CReentryGuard guard(m_moving);
    QPointF p = target;
    if (const CCanvasWidget* canvas = GetCanvas(); canvas && !m_bypassGrid)
        p = canvas->SnapToGrid(p);
    p = ConstrainPosition(p);
    const QPointF oldTopLeft = m_displayedRect.topLeft();
    QPointF applied = p - oldTopLeft;
    const bool finite = std::isfinite(applied.x()) && std::isfinite(applied.y());
    if (finite && std::fabs(applied.x()) < kNoMove && std::fabs(applied.y()) < kNoMove) {
        if (offset)
            *offset = applied;
        return;
    }
    QList<QPointF> candidate = TranslatePoints(applied);
    if (!ConformCandidate(candidate)) {
        if (offset)
            *offset = QPointF(0, 0);
        return;
    }
    if (SetOutlinePoints(candidate)) {
        MoveDisplayedOutline(candidate);
        OnMoved(oldTopLeft, m_displayedRect.topLeft());
    } else {
        applied = QPointF(0, 0);
    }
    if (offset)
        *offset = applied;
}

void CDragWidget::SetSize(double width, double height)
{
    if (m_sizing)
        return;
    CReentryGuard guard(m_sizing);
    const QPointF topLeft = m_displayedRect.topLeft();
    QPointF corner = topLeft + QPointF(width, height);
    if (const CCanvasWidget* canvas = GetCanvas(); canvas && !m_bypassGrid)
        corner = canvas->SnapToGrid(corner);
    const QRectF wanted = AdjustRect(QRectF(topLeft.x(), topLeft.y(), corner.x() - topLeft.x(), corner.y() - topLeft.y()));
    if (ResizeTo(m_displayedRect, wanted))
        OnResized();
}

bool CDragWidget::ResizeTo(const QRectF& from, const QRectF& to)
{
    if (from == to || !(to.width() > 0) || !(to.height() > 0))
        return false;
    QList<QPointF> candidate = MapBetween(from, to, m_displayedOutline);
    if (!ConformCandidate(candidate))
        return false;
    MoveDisplayedOutline(candidate);
    return true;
}

bool CDragWidget::ResizeAndReport(const QRectF& from, const QRectF& to)
{
    if (!ResizeTo(from, to))
        return false;
    OnResized();
    return true;
}

bool CDragWidget::MapPoints(const QRectF& from, const QRectF& to)
{
    if (from == to)
        return false;
    const QList<QPointF> stretched = MapBetween(from, to, m_objectPoints);
    QList<QPointF> candidate = RotatePoints(stretched, GetRotationCenter(), GetDoubleProperty(kRotationAngleKey));
    if (!ConformCandidate(candidate) || !SetOutlinePoints(candidate))
        return false;
    MoveDisplayedOutline(candidate);
    return true;
}

void CDragWidget::RotateTo(double degrees)
{
    if (!GetBoolProperty(kEnableRotatingKey) || m_frozen)
        return;
    if (const CCanvasWidget* canvas = GetCanvas(); canvas && !m_bypassGrid)
        degrees = canvas->SnapAngle(degrees);
    QList<QPointF> candidate = RotatePoints(m_objectPoints, GetRotationCenter(), degrees);
    if (!ConformCandidate(candidate) || !SetOutlinePoints(candidate))
        return;
    m_displayedOutline = candidate;
    const double oldAngle = GetDoubleProperty(kRotationAngleKey);
    const double newAngle = std::fmod(degrees, 360.0);
    // The change handler rebuilds the geometry from the object points.
    SetDoubleProperty(kRotationAngleKey, newAngle, kNotifyWhenKeyNotifies);
    OnRotated(oldAngle, newAngle);
}

void CDragWidget::ResizeWithHandle(int type, const QPointF& offset)
{
    if (type < CControlHandle::kTopLeft || type > CControlHandle::kRight || !GetBoolProperty(kEnableSizingKey)
        || m_frozen || m_sizing)
        return;
    CReentryGuard guard(m_sizing);
    const CControlHandle& handle = m_handles[std::size_t(type)];
    QPointF p = ClampHandlePoint(handle.rect.center() + offset, type);
    if (const CCanvasWidget* canvas = GetCanvas(); canvas && !m_bypassGrid) {
        const double angle = GetDoubleProperty(kRotationAngleKey);
        const QPointF c = GetRotationCenter();
        p = RotatePoint(canvas->SnapToGrid(RotatePoint(p, c, angle)), c, -angle);
    }
    const double x = m_objectRect.x();
    const double y = m_objectRect.y();
    const double w = m_objectRect.width();
    const double h = m_objectRect.height();
    const double dx = p.x() - x;
    const double dy = p.y() - y;
    QRectF wanted;
    switch (type) {
    case CControlHandle::kTopLeft: wanted = QRectF(p.x(), p.y(), w - dx, h - dy); break;
    case CControlHandle::kTopRight: wanted = QRectF(x, p.y(), dx, h - dy); break;
    case CControlHandle::kBottomLeft: wanted = QRectF(p.x(), y, w - dx, dy); break;
    case CControlHandle::kBottomRight: wanted = QRectF(x, y, dx, dy); break;
    case CControlHandle::kTop: wanted = QRectF(x, p.y(), w, h - dy); break;
    case CControlHandle::kBottom: wanted = QRectF(x, y, w, dy); break;
    case CControlHandle::kLeft: wanted = QRectF(p.x(), y, w - dx, h); break;
    default: wanted = QRectF(x, y, dx, h); break;
    }
    if (MapPoints(m_objectRect, wanted))
        OnResized();
}

QPointF CDragWidget::ClampHandlePoint(const QPointF& point, int handleType)
{
    const double s = GetIntProperty(kControlSizeKey);
    const double x = m_objectRect.x();
    const double y = m_objectRect.y();
    const double w = m_objectRect.width();
    const double h = m_objectRect.height();
    QPointF p = point;
    const auto left = [&] { p.setX(std::min(p.x(), x + w - s)); };
    const auto right = [&] { p.setX(std::max(p.x(), x + s)); };
    const auto top = [&] { p.setY(std::min(p.y(), y + h - s)); };
    const auto bottom = [&] { p.setY(std::max(p.y(), y + s)); };
    switch (handleType) {
    case CControlHandle::kTopLeft: left(); top(); break;
    case CControlHandle::kTopRight: right(); top(); break;
    case CControlHandle::kBottomLeft: left(); bottom(); break;
    case CControlHandle::kBottomRight: right(); bottom(); break;
    case CControlHandle::kTop: top(); break;
    case CControlHandle::kBottom: bottom(); break;
    case CControlHandle::kLeft: left(); break;
    case CControlHandle::kRight: right(); break;
    default: break;
    }
    return p;
}

void CDragWidget::ApplyPositionFromInches()
{
    // Without a canvas the object keeps its point lists.
    const CCanvasWidget* canvas = GetCanvas();
    if (!canvas)
        return;
    const double xDpi = canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey);
    const double yDpi = canvas->GetIntProperty(zv::canvas::kCanvasYScreenDPIKey);
    // All four are read first: the move writes the inch keys anew from the moved rectangle.
    const QPointF position(GetDoubleProperty(kXPositionInInchesKey) * xDpi, GetDoubleProperty(kYPositionInInchesKey) * yDpi);
    const QSizeF size(GetDoubleProperty(kXSizeInInchesKey) * xDpi, GetDoubleProperty(kYSizeInInchesKey) * yDpi);
    MoveTo(position);
    SetSize(size.width(), size.height());
}

void CDragWidget::PlaceHandle(CControlHandle& handle)
{
    if (handle.type < 0 || handle.type >= CControlHandle::kDragHandleCount)
        return;
    const double s = GetIntProperty(kControlSizeKey);
    const double x = m_objectRect.x();
    const double y = m_objectRect.y();
    const double w = m_objectRect.width();
    const double h = m_objectRect.height();
    const QPointF centre = GetRotationCenter();
    QPointF at;
    switch (handle.type) {
    case CControlHandle::kTopLeft: at = QPointF(x, y); break;
    case CControlHandle::kTopRight: at = QPointF(x + w, y); break;
    case CControlHandle::kBottomLeft: at = QPointF(x, y + h); break;
    case CControlHandle::kBottomRight: at = QPointF(x + w, y + h); break;
    case CControlHandle::kTop: at = QPointF(std::trunc(x + w / 2), std::trunc(y)); break;
    case CControlHandle::kBottom: at = QPointF(std::trunc(x + w / 2), std::trunc(y + h)); break;
    case CControlHandle::kLeft: at = QPointF(std::trunc(x), std::trunc(y + h / 2)); break;
    case CControlHandle::kRight: at = QPointF(std::trunc(x + w), std::trunc(y + h / 2)); break;
    case CControlHandle::kRotationCentre: at = centre; break;
    default: at = QPointF(centre.x() + w / 4, centre.y()); break;
    }
    handle.rect = QRectF(at.x() - s / 2, at.y() - s / 2, s, s);
}

void CDragWidget::PlaceHandles()
{
    for (CControlHandle& handle : m_handles) {
        if (handle.visible)
            PlaceHandle(handle);
    }
}

CControlHandle* CDragWidget::GetControlHandle(int type)
{
    for (CControlHandle& handle : m_handles) {
        if (handle.type == type)
            return &handle;
    }
    return nullptr;
}

CControlHandle* CDragWidget::FindHandleAtPoint(const QPointF& widgetPoint)
{
    if (!GetBoolProperty(kCanShowControlsKey))
        return nullptr;
    const QPointF onCanvas = widgetPoint + QPointF(geometry().topLeft());
    const QPointF unturned = RotatePoint(onCanvas, GetRotationCenter(), -GetDoubleProperty(kRotationAngleKey));
    for (CControlHandle& handle : m_handles) {
        if (handle.visible && handle.rect.contains(unturned))
            return &handle;
    }
    return nullptr;
}

bool CDragWidget::SetOutlinePoints(const QList<QPointF>& /*candidate*/)
{
    return true;
}
