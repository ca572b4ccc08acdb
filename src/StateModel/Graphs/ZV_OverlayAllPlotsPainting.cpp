// The overlay option set's layers: label slots and tables, stage boundaries, stage labels and the
// state marker lines.  Painters are in thousandths of an inch (CPlot).

#include "StateModel/Graphs/ZV_OverlayAllPlots.h"

#include "Transforms/CColorPalette.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Graphs/OverlayLayout.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CorStat.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"
#include "StateModel/Renderers/ZV_PlotParamGraphOverlay.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>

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

// The text centred in its box and whole: a text wider than the box is written in a font made
// smaller to fit, down to half the label font, and below that shortened with an ellipsis, so no
// letter is cut through at the box's edges.
void DrawFittedText(QPainter* painter, const QRectF& box, const QString& text, const QFont& font)
{
    QFont fitted = font;
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    if (width > box.width() && box.width() > 0 && font.pixelSize() > 0) {
        const int smallest = std::max(1, font.pixelSize() / 2);
        fitted.setPixelSize(std::max(smallest, int(font.pixelSize() * box.width() / width)));
    }
    const QFontMetricsF metrics(fitted);
    const QString shown =
        metrics.horizontalAdvance(text) > box.width() ? metrics.elidedText(text, Qt::ElideRight, box.width()) : text;
    painter->setFont(fitted);
    painter->drawText(box, Qt::AlignCenter, shown);
    painter->setFont(font);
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
    if (GetIntProperty(kShowCDPsKey) == 5)
        PaintCorrelations(painter);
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
        DrawFittedText(painter, box, zone->GetStringProperty(kUserNameKey), font);
        if (mode > 0) {
            const QRectF second = box.translated(0, h);
            painter->setPen(QPen(text, 13));
            painter->setBrush(QBrush(fill, Qt::SolidPattern));
            painter->drawRect(second);
            const QString percent = zv::overlay::StagePercentText(
                mode, zone->GetDoubleProperty(CZV_CellTypeZone::kZonePcntOfCellTypeEventsKey),
                EndOf(zone) - StartOf(zone), zone->GetDoubleProperty(CZV_CellTypeZone::kZoneStatMeanKey),
                zone->GetDoubleProperty(CZV_CellTypeZone::kZoneStatSDKey), decimals);
            DrawFittedText(painter, second, percent, font);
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

// --- Correlations ----------------------------------------------------------------------------------

namespace {

// The curve drawing the profile of a value's definition point; null when there is none.
CZV_PlotParamGraphOverlay* CurveOf(const CZV_OverlayAllPlots& options, const CZV_Value* value)
{
    const CZV_ParameterDefinitionPoint* point = value ? value->GetPoint() : nullptr;
    const CZV_CellTypeParameter* profile = point ? point->GetProfile() : nullptr;
    if (!profile)
        return nullptr;
    for (qint32 i = 0; i < options.GetChildCount(); ++i)
        if (auto* curve = dynamic_cast<CZV_PlotParamGraphOverlay*>(options.GetChildAt(i)); curve && curve->GetProfile() == profile)
            return curve;
    return nullptr;
}

bool Drawn(const CZV_PlotParamGraphOverlay* curve)
{
    return curve && curve->GetBoolProperty(CZV_PlotParamGraphOverlay::kEnableKey) &&
           curve->GetBoolProperty(CZV_PlotParamGraphOverlay::kShowStatsKey);
}

}  // namespace

void CZV_OverlayAllPlots::CollectCorrelations()
{
    m_correlations.clear();
    m_correlationShown.clear();
    CZV_CellType* cellType = GetLinkedCellType();
    CZV_CellTypeMap* model = cellType ? cellType->GetModelDocument() : nullptr;
    CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    if (!all)
        return;
    CZV_AllCellTypes::CollectSignificantCorrelations(all, GetDoubleProperty(kProbabilityThresholdKey),
                                                     GetDoubleProperty(kCorrelationThresholdKey), m_correlations);
    const qint32 filter = GetIntProperty(kShowCorrelationFilterKey);
    for (CZV_CorStat* stat : std::as_const(m_correlations)) {
        const CZV_Value* a = stat->GetParentValue();
        const CZV_Value* b = stat->GetLinkedValue();
        const bool shown = stat->HasSignificanceMark() && a && b && a->GetPoint() && b->GetPoint() &&
                           zv::overlay::PassesCorrelationFilter(filter, a->GetValueType(), b->GetValueType()) &&
                           Drawn(CurveOf(*this, a)) && Drawn(CurveOf(*this, b));
        m_correlationShown << shown;
    }
}

QList<CZV_CorStat*> CZV_OverlayAllPlots::ShownCorrelations() const
{
    QList<CZV_CorStat*> shown;
    for (qint32 i = 0; i < m_correlations.size(); ++i)
        if (m_correlationShown.value(i) && IsLiveObject(m_correlations[i]))
            shown << m_correlations[i];
    return shown;
}

void CZV_OverlayAllPlots::PaintCorrelations(QPainter* painter)
{
    HeldTransforms held(GetPlotsWidget());
    if (!painter || !GetLinkedCellType() || !held)
        return;
    for (const CZV_CorStat* stat : ShownCorrelations()) {
        const CZV_Value* values[2] = {stat->GetParentValue(), stat->GetLinkedValue()};
        zv::overlay::CorrelationMark mark;
        bool complete = true;
        for (int k = 0; k < 2 && complete; ++k) {
            const CZV_ParameterDefinitionPoint* point = values[k] ? values[k]->GetPoint() : nullptr;
            const CZV_PlotParamGraphOverlay* curve = CurveOf(*this, values[k]);
            if (!point || !curve || !point->GetState() || !point->GetParam()) {
                complete = false;
                break;
            }
            const int type = values[k]->GetValueType();
            double x = point->GetState()->GetCurrentValue();
            const CZV_AllDefinitionPoints* list = dynamic_cast<const CZV_AllDefinitionPoints*>(point->GetParentObject());
            if (type == 2 && list)
                if (const CZV_ParameterDefinitionPoint* previous = list->GetPreviousPoint(point); previous && previous->GetState())
                    x = (x + previous->GetState()->GetCurrentValue()) / 2;
            const double y = point->GetParam()->GetCurrentValue() + curve->GetDoubleProperty(CZV_PlotParamGraphOverlay::kOffsetKey);
            const double offset = curve->GetDoubleProperty(CZV_PlotParamGraphOverlay::kCorOffsetKey);
            const double u = type == 0 || type == 2 ? offset : type == 1 ? -offset : 0.0;
            mark.x[k] = held.x->LinearToScale2(x);
            mark.y[k] = held.y->TransformedToScale2(y);
            mark.anchor[k] = held.y->TransformedToScale2(y + u);
            mark.valueType[k] = type;
        }
        if (!complete)
            continue;
        mark.r = stat->GetDoubleProperty(CZV_CorStat::kStatCCValueKey);
        const double n = stat->GetDoubleProperty(CZV_CorStat::kStatNumberKey);
        mark.d = n > 0 ? std::abs(stat->GetDoubleProperty(CZV_CorStat::kStatDSumValueKey) / n) : 0.0;
        mark.significant =
            stat->GetDoubleProperty(CZV_CorStat::kStatTwoTailedPairedTTestKey) <= GetDoubleProperty(kProbabilityThresholdKey);
        PaintCorrelationMark(painter, mark);
    }
}

void CZV_OverlayAllPlots::PaintCorrelationMark(QPainter* painter, const zv::overlay::CorrelationMark& mark)
{
    if (!painter)
        return;
    painter->save();
    const int w = CZV_ParamPlot::PointsToUnits(GetIntProperty(kStatLineWidthKey) + 1);
    const QColor lineColor = mark.r > 0 ? QColor(Qt::black) : QColor(255, 0, 0);
    const QColor background = QColor::fromRgba(GetUIntProperty(kPlotsBackgroundColorKey));
    const QPen backing(background, 2 * w, Qt::SolidLine);
    const QPointF middle((mark.x[0] + mark.x[1]) / 2, (mark.anchor[0] + mark.anchor[1]) / 2);
    for (int k = 0; k < 2; ++k) {
        const Qt::PenStyle style = mark.valueType[k] == 0   ? Qt::SolidLine
                                   : mark.valueType[k] == 1 ? Qt::DashLine
                                   : mark.valueType[k] == 2 ? Qt::DotLine
                                                            : Qt::DashDotLine;
        const QPen pen(lineColor, w, style);
        const QPointF anchor(mark.x[k], mark.anchor[k]);
        const auto segment = [&](QPointF from, QPointF to) {
            painter->setPen(backing);
            painter->drawLine(from, to);
            painter->setPen(pen);
            painter->drawLine(from, to);
        };
        if (mark.anchor[k] != mark.y[k])
            segment(QPointF(mark.x[k], mark.y[k]), anchor);
        segment(anchor, middle);
    }
    const int size = GetIntProperty(kCorrelationFontSizeKey);
    if (size > 0) {
        const QColor label = mark.r > 0 ? QColor::fromRgba(CColorPalette::InvertColor(background.rgba())) : QColor(255, 0, 0);
        const double radius = 250.0 / 9.0;
        painter->setPen(QPen(label, 0));
        painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
        painter->drawEllipse(middle, radius, radius);
        const double leader = GetDoubleProperty(kCorrelationOffsetKey) * 1000.0 / 72.0;
        const QPointF end = middle + QPointF(leader, 0);
        painter->drawLine(middle, end);
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        font.setPixelSize(std::max(1, CZV_ParamPlot::PointsToUnits(size)));
        painter->setFont(font);
        const QString text = zv::overlay::CorrelationLabel(mark.r, mark.d, mark.significant);
        const QFontMetricsF metrics(font);
        painter->drawText(QPointF(end.x(), end.y() + (metrics.ascent() - metrics.descent()) / 2), text);
    }
    painter->restore();
}
