// The Halvex option set's segment pies and the pies of animated statistics.  Painters are in
// thousandths of an inch; the canvas's transforms map stage and degree positions there.

#include "StateModel/Graphs/ZV_HalvexAllPlots.h"

#include "Graphics/DragObjects/CDrawSuperPie.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "mathematics/NumericBasics.h"
#include "StateModel/Graphs/ZV_HalvexGraph.h"
#include "StateModel/Halvex/ZV_HalvexAllIncludedParameters.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <typeinfo>
#include <vector>

namespace {

constexpr double kSmallestShownPercent = 0.01;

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

// First and last visible index of 0 .. last for a linear range, rounded half away from zero.
void VisibleRange(double low, double high, qint32 last, qint32& first, qint32& end)
{
    first = std::max(0, std::min(last, zv::RoundToInt(low)));
    end = std::max(first, std::max(0, std::min(last, zv::RoundToInt(high))));
}

QString Fixed(double value, qint32 decimals)
{
    return QString::number(value, 'f', decimals);
}

}  // namespace

bool CZV_HalvexAllPlots::PiesDrawable() const
{
    const CZV_HalvexGraph* graph = GetHalvexGraph();
    const CZV_HalvexAllZones* zones = graph ? graph->GetAllZones() : nullptr;
    const CZV_HalvexAllIncludedParameters* included = graph ? graph->GetAllIncludedParameters() : nullptr;
    return zones && zones->GetChildCount() > 0 && included && included->GetChildCount() > 0 && graph->IsDataReady() &&
           GetPlotsWidget() && size_t(included->CountEnabled()) + 1 == included->GetCombinations().size();
}

bool CZV_HalvexAllPlots::FillPie(CDrawSuperPie& pie, const CZV_HalvexDegree* degree, qint32 degreeIndex, bool animated,
                                 bool hold) const
{
    const CZV_HalvexGraph* graph = GetHalvexGraph();
    const CZV_HalvexAllIncludedParameters* included = graph->GetAllIncludedParameters();
    const qint32 statistic = GetIntProperty(kHalvexPercentOfZoneKey);
    const qint32 labels = GetIntProperty(kHalvexShowLabelsOptionKey);
    const bool significantOnly = GetBoolProperty(kHalvexShowSignificantCombinationsKey);
    const qint32 decimals = std::clamp(GetIntProperty(kHalvexPercentPrecisionKey), 0, 6);
    const qint32 labelCount = labels == 0 ? 0 : labels == 1 ? 3 : labels == 2 ? 5 : labels == 3 ? 7 : degree->GetChildCount();
    bool anyAnimated = false;
    // Most statistics of a degree take no slice, and each lies on its own in memory: the walk is
    // one wait on memory after another unless the objects a few places on are asked for ahead,
    // their start (the type) and their percent of the degree, found from the first statistic.
    const QList<CDumbObject*>& children = degree->GetChildren();
    const qsizetype count = children.size();
    std::ptrdiff_t percentAt = -1;
    const auto ahead = [&](qsizetype i) {
        if (i >= count || !children[i])
            return;
        const char* object = reinterpret_cast<const char*>(children[i]);
        __builtin_prefetch(object);
        if (percentAt >= 0)
            __builtin_prefetch(object + percentAt);
    };
    constexpr qsizetype kAhead = 8;
    for (qsizetype i = 0; i < kAhead; ++i)
        ahead(i);
    qint32 p = -1;
    for (qsizetype i = 0; i < count; ++i) {
        CDumbObject* child = children[i];
        ++p;
        ahead(i + kAhead);
        // Every child of a degree is a statistic; the exact type is checked by its type
        // information, cheaper than a cast through the object hierarchy for each of them.
        if (!child || typeid(*child) != typeid(CZV_HalvexStat))
            continue;
        auto* stat = static_cast<CZV_HalvexStat*>(child);
        if (percentAt < 0)
            percentAt = reinterpret_cast<const char*>(&stat->percentOfDegree) - reinterpret_cast<const char*>(child);
        // The flag is a look-up by key, read only in the animated layer, where an animated
        // statistic redraws the pie and takes its animation colour.
        const bool shown = stat->percentOfDegree > kSmallestShownPercent && (!significantOnly || stat->abnormalFlag);
        if (!shown && !animated)
            continue;
        const bool animate = animated && stat->GetBoolProperty(CZV_HalvexStat::kHalvexStatAnimateKey);
        anyAnimated = anyAnimated || animate;
        if (!shown)
            continue;
        const CZV_HalvexCombination* record = included->FindCombination(degreeIndex, stat->combinationKey);
        if (!record || record->markers.empty())
            continue;
        const bool recolour = animated && animate && !hold;
        const quint32 animationColour =
            recolour ? stat->GetUIntProperty(CZV_HalvexStat::kHalvexStatAnimateColorKey) : 0u;
        CDrawSuperPie::Slice* slice = nullptr;
        for (const CZV_HalvexCombination::Marker& marker : record->markers) {
            const quint32 colour = recolour ? animationColour : marker.colour;
            const qint32 style = marker.high ? qint32(Qt::SolidPattern) : kLowMarkerStyle;
            if (!slice)
                slice = pie.AddSlice(stat->percentOfDegree, colour, style);
            else
                slice->parts.push_back({colour, style});
        }
        // Only the first slices carry a label, and none in the animated layer; the others' texts are
        // not made at all.
        if (p < labelCount && !animated) {
            QString text = record->letters;
            const QString alias = stat->GetStringProperty(CZV_HalvexStat::kStatAliasKey);
            if (!alias.isEmpty())
                text += QLatin1Char('(') + alias + QLatin1Char(')');
            if (stat->abnormalFlag)
                text += QLatin1Char('*');
            if (statistic == kNumberOfEvents)
                text += QStringLiteral(" %1").arg(zv::RoundToInt(stat->abnormalEvents));
            else if (statistic == kPercentOfCellType)
                text += QStringLiteral(" %1%").arg(Fixed(stat->percentOfCellType, decimals));
            else if (statistic == kPercentOfStage)
                text += QStringLiteral(" %1%").arg(Fixed(stat->percentOfStage, decimals));
            slice->label = text;
        } else {
            slice->label.clear();
        }
    }
    return anyAnimated;
}

void CZV_HalvexAllPlots::PaintPies(QPainter* painter, bool animated, bool hold)
{
    if (!painter || !PiesDrawable())
        return;
    CZV_HalvexGraph* graph = GetHalvexGraph();
    CZV_HalvexAllZones* zones = graph->GetAllZones();
    const CZV_HalvexAllIncludedParameters* included = graph->GetAllIncludedParameters();
    CPlotsWidget* canvas = GetPlotsWidget();
    HeldTransforms held(canvas);
    if (!held)
        return;
    painter->save();
    const CTransformation& tx = *held.x;
    const CTransformation& ty = *held.y;
    const double cellWidth = std::abs(tx.LinearToScale2(0.0) - tx.LinearToScale2(1.0));
    const double cellHeight = std::abs(ty.LinearToScale2(0.0) - ty.LinearToScale2(1.0));
    const qint32 activeCount = graph->CountActiveZones();
    const qint32 enabled = included->CountEnabled();
    qint32 firstStage = 0, lastStage = 0, firstDegree = 0, lastDegree = 0;
    VisibleRange(canvas->GetXTransform().GetDoubleProperty(CSmartTransform::kLowLinearRangeKey),
                 canvas->GetXTransform().GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), activeCount - 1,
                 firstStage, lastStage);
    VisibleRange(canvas->GetYTransform().GetDoubleProperty(CSmartTransform::kLowLinearRangeKey),
                 canvas->GetYTransform().GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), enabled, firstDegree,
                 lastDegree);

    // The option set's own pie, which keeps the measures of its labels for the next paint.
    CDrawSuperPie& pie = m_pie;
    pie.ClearSlices();
    pie.font = GetFontProperty(kHalvexKeyLabelFontKey);
    pie.font.setPointSizeF(pie.font.pointSizeF() * FontScale(tx));
    pie.baseColour = GetUIntProperty(kPlotsBackgroundColorKey);
    const qint32 statistic = GetIntProperty(kHalvexPercentOfZoneKey);
    const bool withLabels = !animated && GetIntProperty(kHalvexShowLabelsOptionKey) > 0;
    const qint32 decimals = std::clamp(GetIntProperty(kHalvexPercentPrecisionKey), 0, 6);
    const bool scaleToArea = GetBoolProperty(kHalvexScaleToAreaKey);
    // Set once for all pies, so each pie finds it in place.
    painter->setFont(pie.TextFont());
    // The labels keep off the key; those of a crowded pie may reach up and down its column, off
    // the column's other pies, their percent figures and the labels drawn before.
    const QRectF key = withLabels && GetBoolProperty(kHalvexShowKeyKey) && enabled > 0 ? KeyBand(tx, ty, KeyStrings())
                                                                                       : QRectF();
    const double figureHeight = withLabels ? QFontMetricsF(pie.TextFont()).height() : 0.0;
    const double areaTop = ty.highScale2;
    const double areaBottom = key.isEmpty() ? ty.lowScale2 : key.top();
    // A degree's pie: its centre and diameter.
    const auto place = [&](const CZV_HalvexDegree* degree, QPointF& centre) {
        const double s = scaleToArea ? degree->scale : 1.0;
        centre = QPointF(tx.LinearToScale2(degree->midX), ty.LinearToScale2(degree->midY));
        return std::sqrt(std::max(0.0, s)) * std::min(cellWidth, cellHeight) * 0.5;
    };
    std::vector<QRectF> others;

    qint32 k = -1;
    for (CDumbObject* child : zones->GetChildren()) {
        auto* zone = dynamic_cast<CZV_HalvexZone*>(child);
        if (!zone || !zone->GetBoolProperty(CZV_HalvexZone::kHalvexZoneActiveKey))
            continue;
        ++k;
        if (!animated)
            zone->ClearDegreeRects();
        if (k < firstStage || k > lastStage)
            continue;
        // The column's pies and percent figures, two boxes per visible degree.
        others.clear();
        if (withLabels)
            for (qint32 j = firstDegree; j <= lastDegree; ++j)
                if (const CZV_HalvexDegree* degree = zone->GetDegreeAt(j)) {
                    QPointF c;
                    const double d = place(degree, c);
                    others.push_back(QRectF(c.x() - d / 2.0, c.y() - d / 2.0, d, d));
                    others.push_back(QRectF(c.x() - cellWidth / 2.0, c.y() - cellHeight / 2.0, cellWidth, figureHeight));
                }
        std::vector<QRectF> drawn;
        qint32 visible = -1;
        for (qint32 j = firstDegree; j <= lastDegree; ++j) {
            CZV_HalvexDegree* degree = zone->GetDegreeAt(j);
            if (!degree)
                continue;
            ++visible;
            // The animated layer redraws the slices over the background's pie; its percent figure
            // is already there, and drawn again its antialiased edges would darken.
            if (animated)
                pie.percentLabel.clear();
            else if (statistic == kPercentOfStage)
                pie.SetPercentLabel(degree->percentOfStage, decimals);
            else if (statistic == kPercentOfCellType)
                pie.SetPercentLabel(degree->percentOfCellType, decimals);
            else if (statistic == kNumberOfEvents)
                pie.percentLabel = QString::number(zv::RoundToInt(degree->adjustedEvents));
            else
                pie.percentLabel.clear();
            const bool anyAnimated = FillPie(pie, degree, j, animated, hold);
            QPointF centre;
            const double diameter = place(degree, centre);
            pie.centreX = centre.x();
            pie.centreY = centre.y();
            pie.cellRect = QRectF(pie.centreX - cellWidth / 2.0, pie.centreY - cellHeight / 2.0, cellWidth, cellHeight);
            pie.width = diameter;
            pie.height = diameter;
            pie.keepOut.clear();
            if (withLabels) {
                if (!key.isEmpty())
                    pie.keepOut.push_back(key);
                for (size_t i = 0; i < others.size(); ++i)
                    if (i / 2 != size_t(visible))
                        pie.keepOut.push_back(others[i]);
                pie.keepOut.insert(pie.keepOut.end(), drawn.begin(), drawn.end());
                pie.labelReach = QRectF(pie.cellRect.left(), areaTop, cellWidth, areaBottom - areaTop);
            }
            if (!animated || anyAnimated)
                pie.Draw(painter, withLabels);
            if (withLabels)
                drawn.insert(drawn.end(), pie.GetLabelBoxes().begin(), pie.GetLabelBoxes().end());
            if (!animated)
                degree->SetPieRect(QRectF(pie.centreX - diameter / 2.0, pie.centreY - diameter / 2.0, diameter, diameter));
            pie.ClearSlices();
        }
    }
    painter->restore();
}

void CZV_HalvexAllPlots::PaintSegmentPies(QPainter* painter)
{
    PaintPies(painter, false, false);
}

void CZV_HalvexAllPlots::PaintAnimatedStatistics(QPainter* painter, bool hold)
{
    PaintPies(painter, true, hold);
}
