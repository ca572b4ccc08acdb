// The Halvex graph's axes: the per-measurement plots kept in step with the profiles, the axis
// ranges, the visible window of stages and degrees, the pie scales, and the hit test and tool
// tip over the pies.

#include "StateModel/Graphs/ZV_HalvexGraph.h"

#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Transforms/CSmartTransform.h"
#include "mathematics/NumericBasics.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Graphs/ZV_HalvexAllPlots.h"
#include "StateModel/Halvex/ZV_HalvexAllIncludedParameters.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/ZV_PlotParamHalvexGraph.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cmath>

using Options = CZV_HalvexAllPlots;
using HalvexPlot = CZV_PlotParamHalvexGraph;

namespace {

constexpr qint32 kFixedScale = 2;
constexpr double kLargestScale = 1.3;

// A linear axis from low to high, or the user's fixed range.
void ApplyRange(CSmartTransform& t, const CAxisWidget* axis, double low, double high)
{
    t.SetIntProperty(CSmartTransform::kTransformTypeKey, 0, CPropertyManager::kSilent);
    t.SetIntProperty(CSmartTransform::kMinLinearOptionKey, 2, CPropertyManager::kSilent);
    if (axis && axis->GetIntProperty(CAxisWidget::kAxisScalingModeKey) == kFixedScale) {
        t.SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, CPropertyManager::kSilent);
        t.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey,
                            t.QuantitatedToLinear(axis->GetDoubleProperty(CAxisWidget::kAxisLowScaleKey)),
                            CPropertyManager::kSilent);
        t.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey,
                            t.QuantitatedToLinear(axis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey)),
                            CPropertyManager::kSilent);
    } else {
        t.SetBoolProperty(CSmartTransform::kDataZoomModeKey, false, CPropertyManager::kSilent);
        t.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, low, CPropertyManager::kSilent);
        t.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, low, CPropertyManager::kSilent);
        t.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, high, CPropertyManager::kSilent);
        t.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, high, CPropertyManager::kSilent);
    }
    t.UpdateTransformation();
}

}  // namespace

void CZV_HalvexGraph::RescaleAxes()
{
    if (QLabel* title = GetTitleLabel())
        title->hide();
    CZV_CellType* cellType = GetCellType();
    Options* options = GetHalvexOptions();
    if (!cellType || !cellType->GetAllCellTypeParameters() || !options)
        return;
    const QList<CZV_CellTypeParameter*> profiles = cellType->GetProfiles();
    for (qint32 i = 0; i < profiles.size(); ++i) {
        CZV_CellTypeParameter* profile = profiles[i];
        const QString name = profile->GetName();
        CDumbObject* atIndex = i < options->GetChildCount() ? options->GetChildAt(i) : nullptr;
        auto* plot = dynamic_cast<HalvexPlot*>(atIndex);
        if (!plot || plot->GetName() != name) {
            plot = nullptr;
            // A plot of that name further on moves here with its options.
            for (qint32 j = 0; j < options->GetChildCount() && !plot; ++j)
                if (auto* other = dynamic_cast<HalvexPlot*>(options->GetChildAt(j)); other && other->GetName() == name) {
                    options->MoveChildToIndex(other, i);
                    plot = other;
                }
        }
        if (!plot) {
            plot = new HalvexPlot(name, QString());
            plot->SetUserName(profile->GetStringProperty(kUserNameKey), kSilent);
            options->AddChild(plot, i < options->GetChildCount() ? options->GetChildAt(i) : nullptr);
        }
        plot->SetProfile(profile);
        plot->SetCellType(cellType);
        const quint32 color = profile->GetUIntProperty(CZV_CellTypeParameter::kParameterColorKey);
        plot->SetUIntProperty(HalvexPlot::kPlotHalvexParameterColorKey, color, kSilent);
        plot->SetUIntProperty(kColorKey, color, kSilent);
    }
    for (qint32 j = options->GetChildCount() - 1; j >= profiles.size(); --j)
        options->DeleteChild(options->GetChildAt(j), false, false);
    SetupAxes();
}

void CZV_HalvexGraph::SetupAxes()
{
    CZV_CellType* cellType = GetCellType();
    Options* options = GetHalvexOptions();
    CZV_HalvexAllZones* zones = GetAllZones();
    CZV_HalvexAllIncludedParameters* included = GetAllIncludedParameters();
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!cellType || !cellType->GetAllCellTypeZones() || !options || !zones || !included || !canvas ||
        zones->GetChildCount() == 0 || CountActiveZones() == 0)
        return;
    const qint32 n = included->CountEnabled();
    const qint32 m = CountActiveZones();
    const qint32 statistic = options->GetIntProperty(Options::kHalvexPercentOfZoneKey);

    CSmartTransform& x = canvas->GetXTransform();
    CSmartTransform& y = canvas->GetYTransform();
    if (CAxisWidget* axis = GetXAxisArea())
        axis->SetAxisLabel(tr("Active Stages"), kNotifyWhenKeyNotifies);
    ApplyRange(x, GetXAxisArea(), 0.0, m);
    if (CAxisWidget* axis = GetYAxisArea())
        axis->SetAxisLabel(tr("Number of Abnormal Markers"), kNotifyWhenKeyNotifies);
    const double low = options->GetBoolProperty(Options::kHalvexShowNormalCombinationsKey) ? 0.0 : 0.75;
    ApplyRange(y, GetYAxisArea(), low, std::max(n + 1.2, 2.0));

    // The visible window of active stages and degrees.
    const auto window = [](double lowEnd, double highEnd, qint32 last, qint32& first, qint32& end) {
        first = std::max(0, std::min(last, zv::RoundToInt(lowEnd)));
        end = std::max(std::max(0, std::min(last, zv::RoundToInt(highEnd))), first);
    };
    qint32 firstStage = 0, lastStage = 0, firstDegree = 0, lastDegree = 0;
    window(x.GetDoubleProperty(CSmartTransform::kLowLinearRangeKey),
           x.GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), m - 1, firstStage, lastStage);
    window(y.GetDoubleProperty(CSmartTransform::kLowLinearRangeKey),
           y.GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), n, firstDegree, lastDegree);

    // The pie scales: the largest visible percentage (or the user's) is 1.
    QList<CZV_HalvexDegree*> visible;
    qint32 a = 0;
    for (CDumbObject* child : zones->GetChildren()) {
        auto* zone = dynamic_cast<CZV_HalvexZone*>(child);
        if (!zone || !zone->GetBoolProperty(CZV_HalvexZone::kHalvexZoneActiveKey))
            continue;
        if (a >= firstStage && a <= lastStage)
            for (qint32 d = firstDegree; d <= lastDegree; ++d)
                if (CZV_HalvexDegree* degree = zone->GetDegreeAt(d))
                    visible << degree;
        ++a;
    }
    const auto valueOf = [statistic](const CZV_HalvexDegree* degree) {
        return statistic == 1 ? degree->percentOfStage : degree->percentOfCellType;
    };
    double maximum = 0.0;
    for (const CZV_HalvexDegree* degree : std::as_const(visible))
        maximum = std::max(maximum, valueOf(degree));
    const double userMaximum = options->GetDoubleProperty(Options::kHalvexMaxScalePercentKey);
    if (userMaximum > 0.0)
        maximum = userMaximum;
    zones->SetMaxScalePercent(maximum);
    if (!visible.isEmpty() && maximum > 0.0)
        for (CZV_HalvexDegree* degree : std::as_const(visible)) {
            degree->scale = std::min(valueOf(degree) / maximum, kLargestScale);
            degree->SetDoubleProperty(CZV_HalvexDegree::kHalvexDegreeScaleKey, degree->scale, kSilent);
        }

    if (CAllPlots* plots = GetAllPlots())
        plots->SetPlotAxisTransforms(&x, &y);
    ApplyAxesScaling();
    UpdateAxes();
    canvas->SetCacheStale();
    canvas->update();
}

CZV_HalvexStat* CZV_HalvexGraph::FindSegmentAt(const QPoint& global) const
{
    CPlotsWidget* canvas = GetPlotsWidget();
    const Options* options = GetHalvexOptions();
    const CZV_HalvexAllZones* zones = GetAllZones();
    if (!canvas || !options || !zones)
        return nullptr;
    const QPoint local = canvas->mapFromGlobal(global);
    const double dx = canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey);
    const double dy = canvas->GetIntProperty(zv::canvas::kCanvasYScreenDPIKey);
    if (!(dx > 0) || !(dy > 0))
        return nullptr;
    return zones->FindStatAt(local.x() * 1000.0 / dx, local.y() * 1000.0 / dy,
                             options->GetBoolProperty(Options::kHalvexShowSignificantCombinationsKey));
}

QString CZV_HalvexGraph::SegmentToolTip(const CZV_HalvexStat* stat) const
{
    const Options* options = GetHalvexOptions();
    if (!stat || !options)
        return QString();
    const qint32 decimals = std::clamp(options->GetIntProperty(Options::kHalvexPercentPrecisionKey), 0, 6);
    QString text = stat->GetStringProperty(CZV_HalvexStat::kHalvexStatLabelKey);
    const QString alias = stat->GetStringProperty(CZV_HalvexStat::kStatAliasKey);
    if (!alias.isEmpty())
        text += QLatin1Char('(') + alias + QLatin1Char(')');
    return text + QStringLiteral(":  %1; %2%CT; %3%Z")
                      .arg(zv::RoundToInt(stat->abnormalEvents))
                      .arg(stat->percentOfCellType, 0, 'f', decimals)
                      .arg(stat->percentOfStage, 0, 'f', decimals);
}

void CZV_HalvexGraph::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF global = event->globalPosition();
    const CZV_HalvexStat* stat = FindSegmentAt(QPoint(zv::RoundToInt(global.x()), zv::RoundToInt(global.y())));
    const QString tip = SegmentToolTip(stat);
    setToolTip(tip);
    if (GetPlotsWidget())
        GetPlotsWidget()->setToolTip(tip);
    event->ignore();
}
