// The canvas's geometry services: the grid and the snapping of points and angles, the conform
// region that keeps conforming objects off restrictive ones, the X and Y transforms, and zooming
// to a rubber-band area.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CUtils.h"

#include <QtGui/QPainter>

#include <cmath>

namespace {

constexpr double kMinimumGridSpacing = 5.0;

// Rounds v to a multiple of step: more than half a step past a multiple goes up, so positive
// values round half down and negative ones always towards zero; the result is truncated.
double RoundToStep(double v, double step)
{
    const double q = v / step;
    const double n = std::trunc(q);
    const double f = q - n;
    return std::trunc(step * (f > 0.5 ? n + 1.0 : n));
}

} // namespace

void CCanvasWidget::UpdateGridSpacing()
{
    const double spacing = double(logicalDpiX()) * (GetIntProperty(kGridSizeKey) / 100.0)
                           * (GetDoubleProperty(kCanvasZoomPercentKey) / 100.0);
    if (spacing != m_gridSpacing) {
        m_gridSpacing = spacing;
        DropBackgroundPicture();
    }
}

QPointF CCanvasWidget::SnapToGrid(const QPointF& point) const
{
    if (GetIntProperty(kGridSnapOnKey) == 0 || !(m_gridSpacing >= kMinimumGridSpacing))
        return point;
    return QPointF(RoundToStep(point.x(), m_gridSpacing), RoundToStep(point.y(), m_gridSpacing));
}

double CCanvasWidget::SnapAngle(double degrees) const
{
    const double step = GetDoubleProperty(kAngleSnapSizeKey);
    if (!GetBoolProperty(kAngleSnapOnKey) || !(step > 0))
        return degrees;
    return RoundToStep(degrees, step);
}

// --- Conform region -------------------------------------------------------------------------------

void CCanvasWidget::BuildConformRegion(CDragWidget* moving)
{
    m_conformRegion = QRegion();
    if (!moving || !GetBoolProperty(kCanvasConformModeKey) || !moving->GetBoolProperty(CDragWidget::kConformModeKey))
        return;
    moving->SetConformActive(true);
    for (CDragWidget* other : DragWidgets()) {
        if (other == moving || !other->GetBoolProperty(CDragWidget::kRestrictiveKey) || !other->IsShownOnPage())
            continue;
        const QPolygon outline = QPolygonF(other->GetDisplayedOutline()).toPolygon();
        m_conformRegion += QRegion(outline, Qt::OddEvenFill);
    }
}

bool CCanvasWidget::FitsConformRegion(const QPolygonF& outline) const
{
    if (m_conformRegion.isEmpty())
        return true;
    if (outline.size() >= 3)
        return !m_conformRegion.intersects(QRegion(outline.toPolygon(), Qt::OddEvenFill));
    for (const QPointF& point : outline) {
        if (m_conformRegion.contains(QPoint(CUtils::RoundToInt(point.x()), CUtils::RoundToInt(point.y()))))
            return false;
    }
    return true;
}

bool CCanvasWidget::OverlapsConformRegion(const QRectF& rect) const
{
    return m_conformRegion.isEmpty() || m_conformRegion.intersects(rect.toRect());
}

// --- Transforms and zoom --------------------------------------------------------------------------

void CCanvasWidget::SetXTransform(CSmartTransform* transform)
{
    if (transform)
        m_xTransform.CopySettingsFrom(transform);
    m_xTransform.SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0, kNotifyWhenKeyNotifies);
    m_xTransform.SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, viewport()->width() - 1,
                                   kNotifyWhenKeyNotifies);
}

void CCanvasWidget::SetYTransform(CSmartTransform* transform)
{
    if (transform)
        m_yTransform.CopySettingsFrom(transform);
    m_yTransform.SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, viewport()->height() - 1,
                                   kNotifyWhenKeyNotifies);
    m_yTransform.SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, 0, kNotifyWhenKeyNotifies);
}

void CCanvasWidget::ZoomToArea(const QRect& area)
{
    m_conformRegion = QRegion();
    const auto linearPair = [](CSmartTransform& transform, int first, int second) {
        CTransformation* transformation = transform.AcquireTransformation();
        const double a = transformation ? transformation->ScaleToLinear(first) : first;
        const double b = transformation ? transformation->ScaleToLinear(second) : second;
        transform.ReleaseTransformation();
        return std::pair<double, double>(a, b);
    };
    const auto [a, c] = linearPair(m_xTransform, area.left(), area.right());
    m_xTransform.SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, kSilent);
    m_xTransform.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, m_xTransform.QuantitatedToLinear(a), kSilent);
    m_xTransform.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, m_xTransform.QuantitatedToLinear(c), kSilent);
    const auto [e, g] = linearPair(m_yTransform, area.top(), area.bottom());
    m_yTransform.SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, kSilent);
    m_yTransform.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, m_yTransform.QuantitatedToLinear(g), kSilent);
    m_yTransform.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, m_yTransform.QuantitatedToLinear(e), kSilent);

    // Areas narrower than two pixels count as one, so the mapping never divides by zero.
    const auto atLeastOne = [](double v) { return v < 2 ? 1.0 : v; };
    const QRect whole = viewport()->rect();
    const double lx = atLeastOne(whole.right() - whole.left()) / atLeastOne(area.right() - area.left());
    m_zoomScaleX = lx * m_zoomScaleX;
    m_zoomOffsetX = lx * m_zoomOffsetX - lx * area.left();
    const double ly = atLeastOne(whole.bottom() - whole.top()) / atLeastOne(area.bottom() - area.top());
    m_zoomScaleY = ly * m_zoomScaleY;
    m_zoomOffsetY = ly * m_zoomOffsetY - ly * area.top();

    CDataTransfer packet;
    packet.SetArg(QStringLiteral("ZoomArea"), area);
    packet.SetArg(QStringLiteral("ZoomAreaLinear"), QRectF(a, g, c - a, e - g));
    SendMessage(ZOOMED, -1, &packet);
    Notify(ZOOMED, -1, &packet);
}

void CCanvasWidget::ResetZoom()
{
    m_conformRegion = QRegion();
    for (CSmartTransform* transform : {&m_xTransform, &m_yTransform}) {
        transform->SetBoolProperty(CSmartTransform::kDataZoomModeKey, false, kSilent);
        transform->ValidateSettings();
    }
    SendMessage(ZOOM_RESET, -1, nullptr);
    Notify(ZOOM_RESET, -1, nullptr);
    m_zoomScaleX = 1.0;
    m_zoomOffsetX = 0.0;
    m_zoomScaleY = 1.0;
    m_zoomOffsetY = 0.0;
}

// --- Grid -----------------------------------------------------------------------------------------

void CCanvasWidget::PaintGrid(QPainter* painter) const
{
    if (GetIntProperty(kGridSnapOnKey) != 1 || !(m_gridSpacing >= kMinimumGridSpacing))
        return;
    painter->save();
    painter->setPen(QPen(QColor(Qt::lightGray), 2));
    const double s = m_gridSpacing;
    const int lastX = viewport()->width() - 1;
    const int lastY = viewport()->height() - 1;
    for (double x = 0; x < lastX; x += s) {
        for (double y = 0; y < lastY; y += s)
            painter->drawPoint(CUtils::RoundToInt(x), CUtils::RoundToInt(y));
    }
    painter->restore();
}

void CCanvasWidget::PaintBackground(QPainter* painter)
{
    if (CDrawPageBackground* background = GetBackgroundDrawing())
        background->DrawBackground(painter, painter->clipBoundingRect().toAlignedRect());
    PaintGrid(painter);
}
