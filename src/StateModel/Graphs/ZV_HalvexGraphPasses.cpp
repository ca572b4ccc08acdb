// The Halvex graph's three data passes around the analysis of its two containers.

#include "StateModel/Graphs/ZV_HalvexGraph.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Information/CAllInformation.h"
#include "ListModeEngine/CClusterIDGroup.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/CanvasObjects/ZV_DragHalvexGraph.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_HalvexAllPlots.h"
#include "StateModel/Halvex/HalvexAnalysis.h"
#include "StateModel/Halvex/ZV_HalvexAllIncludedParameters.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/ZV_PlotParamHalvexGraph.h"

#include <vector>

using Options = CZV_HalvexAllPlots;
using HalvexPlot = CZV_PlotParamHalvexGraph;

CZV_HalvexOptions CZV_HalvexGraph::AnalysisOptions() const
{
    CZV_HalvexOptions o;
    if (const Options* options = GetHalvexOptions()) {
        o.defaultMode = options->GetIntProperty(Options::kHalvexModeKey);
        o.lock = options->GetBoolProperty(Options::kHalvexLockCombinationEventsKey);
        o.probabilityThreshold = options->GetDoubleProperty(Options::kHalvexProbabilityThresholdKey);
        o.pValue = options->GetDoubleProperty(Options::kHalvexPValueKey);
        o.normalAdjustment = options->GetBoolProperty(Options::kHalvexNormalAdjustmentKey);
        o.sortPercents = options->GetBoolProperty(Options::kHalvexSortPercentsKey);
        o.firstTime = options->GetBoolProperty(Options::kHalvexFirstTimeKey);
    }
    return o;
}

bool CZV_HalvexGraph::PassesAllowed() const
{
    if (IsInOptimizationMode())
        return false;
    CZV_CellTypeMap* model = GetModelDocument();
    CZV_CellType* cellType = GetCellType();
    return model && model->Flags().automaticWork && cellType &&
           cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey);
}

bool CZV_HalvexGraph::BuildIncludedParameters()
{
    CZV_HalvexAllIncludedParameters* included = GetAllIncludedParameters();
    Options* options = GetHalvexOptions();
    if (!included || !options)
        return false;
    std::vector<CZV_HalvexMeasurementChoice> choices;
    std::vector<HalvexPlot*> plots;
    for (CDumbObject* child : options->GetChildren()) {
        auto* plot = dynamic_cast<HalvexPlot*>(child);
        if (!plot)
            continue;
        plots.push_back(plot);
        choices.push_back({plot->GetProfile(), plot->GetBoolProperty(HalvexPlot::kPlotHalvexEnableKey),
                           plot->GetIntProperty(HalvexPlot::kPlotHalvexModeKey),
                           plot->GetIntProperty(HalvexPlot::kPlotHalvexParameterFilterKey)});
    }
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    const CZV_HalvexIncludeResult result = BuildHalvexIncludedParameters(
        GetCellType(), included, GetAllZones(), choices, AnalysisOptions(), GetStringProperty(kHalvexParameterKeyKey),
        GetStringProperty(kHalvexFilterKeyKey), information, GetHostName());
    // The switches the pass changed go back to the plots without a refresh of their own.
    for (const qint32 i : result.switchedOn)
        plots[size_t(i)]->SetBoolProperty(HalvexPlot::kPlotHalvexEnableKey, true, kNotifyPartnersOnly);
    for (const qint32 i : result.switchedOff) {
        plots[size_t(i)]->SetBoolProperty(HalvexPlot::kPlotHalvexEnableKey, false, kNotifyPartnersOnly);
        if (const CZV_CellTypeParameter* profile = choices[size_t(i)].profile)
            ShowStatusText(HalvexLimitMessage(profile->GetName(), result.limit), 0);
    }
    if (!GetCellType())
        return false;
    SetStringProperty(kHalvexParameterKeyKey, result.parameterKey, kSilent);
    SetStringProperty(kHalvexFilterKeyKey, result.filterKey, kSilent);
    return result.rebuild;
}

void CZV_HalvexGraph::BuildZones(bool rebuild)
{
    const Options* options = GetHalvexOptions();
    if (!options)
        return;
    BuildHalvexZones(GetCellType(), GetAllZones(), GetAllIncludedParameters(), rebuild,
                     options->GetBoolProperty(Options::kHalvexLockCombinationEventsKey));
}

void CZV_HalvexGraph::RefreshPlotData()
{
    CZV_DragHalvexGraph* host = GetHost();
    if (!PassesAllowed() || !host)
        return;
    const qint32 previous = m_clusterOffset;
    m_clusterOffset = host->GetClusterIDColumn();
    if (m_clusterOffset < 0)
        return;
    m_dataReady = false;
    RescaleAxes();
    BuildZones(BuildIncludedParameters());
    CZV_HalvexAllIncludedParameters* included = GetAllIncludedParameters();
    if (!included)
        return;
    CZV_CellTypeMap* model = GetModelDocument();
    CClusterIDGroup* group = CZV_DragHalvexGraph::ClusterGroupOf(model->GetListModeEngine());
    if (!group)
        return;
    if (auto* column = dynamic_cast<CGroupChild*>(group->GetChild(host->GetStringProperty(
            CZV_DragHalvexGraph::kUniqueHalvexNameKey))))
        column->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, double(included->GetWalkCount()), kSilent);
    CGraphWidget::RefreshPlotData();
    // A host before this one was deleted: the cell type's animation entries name the old column.
    if (previous >= 0 && previous != m_clusterOffset)
        ResendAnimations();
}

void CZV_HalvexGraph::ProcessPlotEvents()
{
    CZV_CellType* cellType = GetCellType();
    if (!PassesAllowed() || m_clusterOffset < 0 || !cellType->GetAllCellTypeZones())
        return;
    const CZV_HalvexOptions options = AnalysisOptions();
    CZV_HalvexAllIncludedParameters* included = GetAllIncludedParameters();
    CZV_HalvexAllZones* zones = GetAllZones();
    if (options.lock || !included || !zones || !zones->GetTotalZone())
        return;
    CSmartListMode* packet = GetModelDocument()->GetCurrentPacket();
    if (!packet)
        return;
    AccumulateHalvexEvents(cellType, included, zones, packet, m_clusterOffset, options);
    CGraphWidget::ProcessPlotEvents();
}

void CZV_HalvexGraph::FinishPlotData()
{
    CZV_HalvexAllZones* zones = GetAllZones();
    CZV_HalvexAllIncludedParameters* included = GetAllIncludedParameters();
    if (!PassesAllowed() || !GetHalvexOptions() || !zones || !included || included->GetChildCount() == 0)
        return;
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    const qint32 shown = FinishHalvexAnalysis(zones, included, AnalysisOptions(), information,
                                              HalvexSectionName(GetCellType(), GetHostName()));
    m_combinationCount = std::max(0, shown);
    m_dataReady = true;
    CGraphWidget::FinishPlotData();
    zones->StoreValues();
}
