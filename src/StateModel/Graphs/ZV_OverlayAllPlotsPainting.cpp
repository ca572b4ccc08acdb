// The overlay option set's layers: label slots and tables, stage boundaries, stage labels and the
// state marker lines.  Painters are in thousandths of an inch (CPlot).

#include "StateModel/Graphs/ZV_OverlayAllPlots.h"

#include "Graphics/CColorPalette.h"
#include "Graphics/CTransformation.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Graphs/OverlayLayout.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

namespace {

// The plots canvas's transformations for the length of one layer.
class HeldTransforms
{
public:
    explicit HeldTransforms(CPlotsWidget* canvas) : m_canvas(canvas)
    {
        if (!canvas)
            return;
        x = canvas->GetXTransform().AcquireTransformation();
        y = canvas->GetYTransform().AcquireTransformation();
    }
    ~HeldTransforms()
    {
        if (x)
            m_canvas->GetXTransform().ReleaseTransformation();
        if (y)
            m_canvas->GetYTransform().ReleaseTransformation();
    }
    HeldTransforms(const HeldTransforms&) = delete;
    HeldTransforms& operator=(const HeldTransforms&) = delete;
    explicit operator bool() const { return x && y; }
    CTransformation* x = nullptr;
    CTransformation* y = nullptr;

private:
    CPlotsWidget* m_canvas;
};

bool IsActive(const CZV_CellTypeZone* zone)
{
    return zone->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey);
}

bool IsShown(const CZV_CellTypeZone* zone)
{
    return zone->GetBoolProperty(CZV_CellTypeZone::kZoneShowKey);
}

double StartOf(const CZV_CellTypeZone* zone)
{
    return zone->GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey);
}

double EndOf(const CZV_CellTypeZone* zone)
{
    return zone->GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey);
}

QFont LabelFont(const CZV_OverlayAllPlots* options)
{
    QFont font = options->GetFontProperty(CZV_OverlayAllPlots::kLabelFontKey);
    font.setPixelSize(std::max(1, int(font.pointSizeF() * 1000.0 / 72.0)));
    return font;
}

}  // namespace

void CZV_OverlayAllPlots::RebuildLabelSlots()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!GetLinkedCellType() || !canvas)
        return;
    m_slots.clear();
    HeldTransforms held(canvas);
    const auto globalX = [&](double stateValue) {
        const double screen = held.x ? held.x->LinearToScale(stateValue) : 0.0;
        return canvas->mapToGlobal(QPoint(int(std::lround(screen)), 0)).x();
    };
    if (GetIntProperty(kLabelingTypeKey) != kStageLabeling) {
        for (const double position : zv::overlay::WireSlotPositions())
            m_slots << globalX(position);
    } else {
        for (const CZV_CellTypeZone* zone : Stages()) {
            if (!IsActive(zone) || !IsShown(zone))
                continue;
            if (held.x) {
                const double middle = (held.x->LinearToScale(StartOf(zone)) + held.x->LinearToScale(EndOf(zone))) / 2;
                m_slots << canvas->mapToGlobal(QPoint(int(std::lround(middle)), 0)).x();
            } else {
                m_slots << globalX(0.0);
            }
        }
    }
    m_centres.Free();
    m_edges.Free();
    qint32 curves = 0;
    for (qint32 i = 0; i < GetChildCount(); ++i)
        curves += GetPlotAt(i) != nullptr;
    if (curves > 0 && !m_slots.isEmpty()) {
        // One row per child, so that a curve's row is its child index.
        m_centres.SetSize(GetChildCount(), int(m_slots.size()) + 1, true, true);
        m_edges.SetSize(GetChildCount(), int(m_slots.size()) + 1, true, true);
    }
}

void CZV_OverlayAllPlots::PaintBackground(QPainter* painter)
{
    CAllPlots::PaintBackground(painter);
    RebuildLabelSlots();
    if (!GetBoolProperty(kGridOnTopKey) && GetBoolProperty(kShowZonesKey) && GetBoolProperty(kShowZoneBoundariesKey))
        PaintStageBoundaries(painter);
}

void CZV_OverlayAllPlots::PaintForeground(QPainter* painter)
{
    CAllPlots::PaintForeground(painter);
    if (!GetBoolProperty(kShowZonesKey))
        return;
    PaintStageLabels(painter);
    if (GetBoolProperty(kGridOnTopKey) && GetBoolProperty(kShowZoneBoundariesKey))
        PaintStageBoundaries(painter);
}

void CZV_OverlayAllPlots::PaintLast(QPainter* painter)
{
    PaintStateMarkers(painter);
}

void CZV_OverlayAllPlots::PaintStageBoundaries(QPainter* painter)
{
    HeldTransforms held(GetPlotsWidget());
    if (!painter || !GetLinkedCellType() || !held)
        return;
    const QPen oldPen = painter->pen();
    const QBrush oldBrush = painter->brush();
    QPen pen(QColor::fromRgba(GetUIntProperty(kGridColorKey)));
    pen.setStyle(Qt::PenStyle(GetIntProperty(kGridLineStyleKey)));
    pen.setWidth(CZV_ParamPlot::PointsToUnits(GetIntProperty(kGridLineWidthKey)));
    painter->setPen(pen);
    const double top = held.y->TransformedToScale2(held.y->transformedHigh);
    const double bottom = held.y->TransformedToScale2(held.y->transformedLow);
    for (const CZV_CellTypeZone* zone : Stages()) {
        if (!IsActive(zone) || !IsShown(zone))
            continue;
        for (const double state : {StartOf(zone), EndOf(zone)}) {
            const double x = held.x->LinearToScale2(state);
            painter->drawLine(QPointF(x, top), QPointF(x, bottom));
        }
    }
    painter->setPen(oldPen);
    painter->setBrush(oldBrush);
}

quint32 CZV_OverlayAllPlots::StageTextColor(quint32 zoneColor) const
{
    const quint32 background = GetUIntProperty(kPlotsBackgroundColorKey);
    const quint32 inverse = CColorPalette::InvertColor(background);
    switch (GetIntProperty(kLabelColorModeKey)) {
    case 0:
        return background;
    case 1:
        return inverse;
    default: {
        // The background unless its inverse lies farther from the stage colour (a tie keeps it).
        const auto* palette = dynamic_cast<const CColorPalette*>(m_palette.Get());
        const double a = palette ? palette->WeightedColorDistance(zoneColor, background)
                                 : CColorPalette::ColorDistance(zoneColor, background);
        const double b = palette ? palette->WeightedColorDistance(zoneColor, inverse)
                                 : CColorPalette::ColorDistance(zoneColor, inverse);
        return b > a ? inverse : background;
    }
    }
}

void CZV_OverlayAllPlots::PaintStageLabels(QPainter* painter)
{
    HeldTransforms held(GetPlotsWidget());
    if (!painter || !GetLinkedCellType() || !held)
        return;
    const QList<CZV_CellTypeZone*> stages = Stages();
    if (stages.isEmpty())
        return;
    painter->save();
    const QFont font = LabelFont(this);
    painter->setFont(font);
    const double h = QFontMetricsF(font).height();
    const double top = held.y->TransformedToScale2(held.y->transformedHigh);
    const qint32 mode = GetIntProperty(kShowZonePercentsKey);
    const int decimals = GetIntProperty(kZonePercentDecimalsKey);
    painter->setBackgroundMode(Qt::TransparentMode);
    for (const CZV_CellTypeZone* zone : stages) {
        if (!IsActive(zone))
            continue;
        const double left = held.x->LinearToScale2(StartOf(zone));
        const double right = held.x->LinearToScale2(EndOf(zone));
        const QRectF box(left, top, right - left, h);
        const QColor fill = QColor::fromRgba(zone->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey));
        const QColor text = QColor::fromRgba(StageTextColor(zone->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey)));
        painter->setBrush(QBrush(fill, Qt::SolidPattern));
        painter->setPen(QPen(Qt::black, 13));
        painter->drawRect(box);
        painter->setPen(text);
        painter->drawText(box, Qt::AlignCenter, zone->GetStringProperty(kUserNameKey));
        if (mode > 0) {
            const QRectF second = box.translated(0, h);
            painter->setPen(QPen(text, 13));
            painter->setBrush(QBrush(fill, Qt::SolidPattern));
            painter->drawRect(second);
            const QString percent = zv::overlay::StagePercentText(
                mode, zone->GetDoubleProperty(CZV_CellTypeZone::kZonePcntOfCellTypeEventsKey),
                EndOf(zone) - StartOf(zone), zone->GetDoubleProperty(CZV_CellTypeZone::kZoneStatMeanKey),
                zone->GetDoubleProperty(CZV_CellTypeZone::kZoneStatSDKey), decimals);
            painter->drawText(second, Qt::AlignCenter, percent);
        }
    }
    painter->restore();
}

void CZV_OverlayAllPlots::PaintStateMarkers(QPainter* painter)
{
    const CZV_CellType* cellType = GetLinkedCellType();
    HeldTransforms held(GetPlotsWidget());
    if (!painter || !cellType || !held)
        return;
    const QPen oldPen = painter->pen();
    QPen pen(QColor::fromRgba(GetUIntProperty(kStateAnimationColorKey)));
    pen.setStyle(Qt::PenStyle(GetIntProperty(kStateAnimationLineStyleKey)));
    pen.setWidth(CZV_ParamPlot::PointsToUnits(GetIntProperty(kStateAnimationLineWidthKey)));
    painter->setPen(pen);
    const double bottom = held.y->TransformedToScale2(held.y->transformedLow);
    const double top = held.y->TransformedToScale2(held.y->transformedHigh);
    for (const qint32 position : {cellType->GetLowMarkerPosition(), cellType->GetHighMarkerPosition()}) {
        const double x = held.x->LinearToScale2(position);
        painter->drawLine(QPointF(x, bottom), QPointF(x, top));
    }
    painter->setPen(oldPen);
}
