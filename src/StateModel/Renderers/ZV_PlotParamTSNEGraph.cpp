// The map dots: registration, option keys, option page, the grid passes and the paint.

#include "StateModel/Renderers/ZV_PlotParamTSNEGraph.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Document/ZV_OstrelMapBuilder.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "StateModel/Renderers/AnimationGroupLayer.h"
#include "StateModel/Renderers/DotSampling.h"
#include "StateModel/Renderers/EventColumnBlocks.h"
#include "StateModel/Renderers/MapHighlightMatch.h"
#include "StateModel/Renderers/MapLayerLinks.h"
#include "StateModel/Renderers/MapDotsKernel.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

ZV_REGISTER_CLASS(CZV_PlotParamTSNEGraph, CPlot);

using Dots = CZV_PlotParamTSNEGraph;
ZV_REGISTER_PROPERTY_KEY(Dots::kAutoDotSizeKey, "PlotTSNEAutoDotSize", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Dots::kDotSizeKey, "PlotTSNEDotSize", PropertyType::Real, 2.0);
ZV_REGISTER_PROPERTY_KEY(Dots::kShowAllDotsKey, "PlotTSNEShowAllDots", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Dots::kDesiredDotNumberKey, "PlotTSNEDesiredDotNumber", PropertyType::Integer, 10000);
ZV_REGISTER_PROPERTY_KEY(Dots::kSelectionModeKey, "PlotTSNESelectionMode", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Dots::kColorSchemeKey, "PlotColorScheme", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Dots::kAlternativeColorKey, "PlotAlternativeColor", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(Dots::kHeatMapMeasurementKey, "PlotHeatMapMeasurement", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Dots::kNextHeatMapMeasurementKey, "PlotNextHeatMapMeasurement", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Dots::kPrecHeatMapMeasurementKey, "PlotPrecHeatMapMeasurement", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Dots::kHeatMapStringKey, "HeatMapString", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Dots::kHeatMapLinearLowKey, "PlotHeatMapLinearLow", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Dots::kHeatMapLinearHighKey, "PlotHeatMapLinearHigh", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Dots::kOutlierOnKey, "PlotOutlierOn", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Dots::kOutlierNumberKey, "PlotOutlierNumber", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Dots::kOutlierColorKey, "PlotOutlierColor", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(Dots::kSamplingMethodKey, "OstrelSamplingMethod", PropertyType::Choice, 1);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Dots::kAutoDotSizeKey, QT_TRANSLATE_NOOP("QObject", "Auto Size"),
     QT_TRANSLATE_NOOP("QObject", "Check to have the system try to find the best size of the dots."), true},
    {Dots::kDotSizeKey, QT_TRANSLATE_NOOP("QObject", "Dot Size"),
     QT_TRANSLATE_NOOP("QObject", "Choose the appropriate dot size in points."), true},
    {Dots::kShowAllDotsKey, QT_TRANSLATE_NOOP("QObject", "Show All Dots"),
     QT_TRANSLATE_NOOP("QObject", "Check to show all dots."), true},
    {Dots::kDesiredDotNumberKey, QT_TRANSLATE_NOOP("QObject", "Number"),
     QT_TRANSLATE_NOOP("QObject", "Enter the specific number of dots to display."), true},
    {Dots::kSelectionModeKey, QT_TRANSLATE_NOOP("QObject", "Population Selection Mode"),
     QT_TRANSLATE_NOOP("QObject", "If checked, only populations selected in the Summary Map are drawn."), true},
    {Dots::kColorSchemeKey, QT_TRANSLATE_NOOP("QObject", "Color Scheme"),
     QT_TRANSLATE_NOOP("QObject", "Choose the desired color scheme for Ostrel dots."), true},
    {Dots::kAlternativeColorKey, QT_TRANSLATE_NOOP("QObject", "Alternative Color"),
     QT_TRANSLATE_NOOP("QObject", "Color for the Alternative Color mode."), true},
    {Dots::kHeatMapMeasurementKey, QT_TRANSLATE_NOOP("QObject", "Heatmap Measurement"),
     QT_TRANSLATE_NOOP("QObject", "Click to choose a heatmap measurement."), true},
    {Dots::kNextHeatMapMeasurementKey, QT_TRANSLATE_NOOP("QObject", "Next Measurement"),
     QT_TRANSLATE_NOOP("QObject", "Click to choose the next heatmap measurement."), true},
    {Dots::kPrecHeatMapMeasurementKey, QT_TRANSLATE_NOOP("QObject", "Previous Measurement"),
     QT_TRANSLATE_NOOP("QObject", "Click to choose the preceding heatmap measurement."), true},
    {Dots::kHeatMapLinearLowKey, QT_TRANSLATE_NOOP("QObject", "Low Linear Value - INTERNAL"),
     QT_TRANSLATE_NOOP("QObject", "Low linear heat map value.  Affects heatmaps of intensity."), true},
    {Dots::kHeatMapLinearHighKey, QT_TRANSLATE_NOOP("QObject", "High Linear Value - INTERNAL"),
     QT_TRANSLATE_NOOP("QObject", "High linear heat map value.  Affects heatmaps of intensity."), true},
    {Dots::kOutlierOnKey, QT_TRANSLATE_NOOP("QObject", "Enable Outlier Calculations"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable outlier calculations."), true},
    {Dots::kOutlierNumberKey, QT_TRANSLATE_NOOP("QObject", "Outlier Number"),
     QT_TRANSLATE_NOOP("QObject", "Number of outliers detected."), true},
    {Dots::kOutlierColorKey, QT_TRANSLATE_NOOP("QObject", "Outlier Color"),
     QT_TRANSLATE_NOOP("QObject",
                       "Outlier color, (Template Mode Only) normally the complement of the background color."),
     true},
    {Dots::kSamplingMethodKey, QT_TRANSLATE_NOOP("QObject", "Sampling Method"),
     QT_TRANSLATE_NOOP("QObject", "Sampling method used to select events passed to Ostrel' mapping."), true},
};

void SetUpDotKeys()
{
    zv::ApplyKeyCaptions("QObject", kKeyTexts);
    zv::renderers::SetRealLimits(Dots::kDotSizeKey, 0, 10, 2, true);
    zv::renderers::SetIntLimits(Dots::kDesiredDotNumberKey, 0, std::numeric_limits<int>::max());
    zv::renderers::SetChoices(Dots::kColorSchemeKey,
                              {QObject::tr("Summary Map Colors"), QObject::tr("Alternative Color"),
                               QObject::tr("Intensity Heatmap"), QObject::tr("Frequency Heatmap"),
                               QObject::tr("Cell Type Colors")});
    zv::renderers::SetChoices(Dots::kSamplingMethodKey,
                              {QObject::tr("None"), QObject::tr("Interval"), QObject::tr("Cell Type Weighted")});
    const struct
    {
        qint32 key;
        const char* text;
    } buttons[] = {{Dots::kNextHeatMapMeasurementKey, QT_TRANSLATE_NOOP("QObject", "Next Measurement")},
                   {Dots::kPrecHeatMapMeasurementKey, QT_TRANSLATE_NOOP("QObject", "Prec Measurement")}};
    for (const auto& button : buttons) {
        if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(button.key))
            item->SetEditor(CPropertyEditorFactory::CreateActionEditor(QObject::tr(button.text), true));
    }
}

// The summary map of the model's map registry; null without one.
IZV_SummaryMapPage* SummaryMapOf(const CZV_CellTypeMap* model)
{
    auto* registry = model ? dynamic_cast<CZV_TreeManager*>(model->GetTreeManager()) : nullptr;
    return registry ? registry->FindSummaryMap() : nullptr;
}

}  // namespace

CZV_PlotParamTSNEGraph::CZV_PlotParamTSNEGraph()
{
    InitTSNEGraphProperties();
}

CZV_PlotParamTSNEGraph::CZV_PlotParamTSNEGraph(const QString& name, const QString& description)
    : CPlot(name, description)
{
    InitTSNEGraphProperties();
}

CZV_PlotParamTSNEGraph::~CZV_PlotParamTSNEGraph()
{
    m_density.FreeGrid();
    m_intensity.FreeGrid();
    m_colors.FreeGrid();
}

void CZV_PlotParamTSNEGraph::InitTSNEGraphProperties()
{
    static CFirstConstruction described;
    described.Run(SetUpDotKeys);

    ClearProperties();
    zv::renderers::AddHeading(this, QObject::tr("Dots"));
    for (const qint32 key : {kAutoDotSizeKey, kDotSizeKey, kShowAllDotsKey, kDesiredDotNumberKey})
        AddProperty(key, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Coloring"));
    AddProperty(kColorSchemeKey, 1, 0);
    AddProperty(kHeatMapMeasurementKey, 1, 0);
    AddProperty(kNextHeatMapMeasurementKey, 1, 1);
    AddProperty(kPrecHeatMapMeasurementKey, 1, 1);
    AddProperty(kAlternativeColorKey, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Options"));
    AddProperty(kSelectionModeKey, 1, 0);
    AddProperty(kSamplingMethodKey, 1, 0);
}

void CZV_PlotParamTSNEGraph::PrepareForEdit()
{
    CZV_CellTypeMap* model = FindModel();
    CSmartListMode* packet = model && model->GetListModeEngine() ? model->GetCurrentPacket() : nullptr;
    CAllCommonParameters* database = packet ? model->GetParameterDatabase() : nullptr;
    CEditPropertyItem* item = FindPropertyItem(kHeatMapMeasurementKey);
    if (database && item) {
        CRCGroup* transformed = packet->GetTransformed();
        CRCGroup* linear = packet->GetLinParams();
        const qint32 count = std::min(transformed ? transformed->GetChildCount() : 0, linear ? linear->GetChildCount() : 0);
        std::vector<std::pair<QString, qint32>> found;
        for (qint32 c = 0; c < count; ++c) {
            const CDumbObject* column = transformed->GetChildAt(c);
            if (const CCommonParameter* parameter = column ? database->FindParameter(column->GetName()) : nullptr)
                found.emplace_back(parameter->GetStringProperty(kUserNameKey), c);
        }
        QStringList texts;
        QList<qint32> values;
        for (const auto& [name, column] : zv::mapdots::SortedChoices(found)) {
            texts << name;
            values << column;
        }
        auto* choices = dynamic_cast<CPropertyChoices*>(item->GetEditor());
        if (!choices) {
            choices = CPropertyEditorFactory::CreateChoiceEditor();
            item->SetEditor(choices);
        }
        choices->SetItems(texts, values);
    }
    CPlot::PrepareForEdit();
}

void CZV_PlotParamTSNEGraph::OnActionProperty(qint32 propertyId)
{
    if (propertyId != kNextHeatMapMeasurementKey && propertyId != kPrecHeatMapMeasurementKey) {
        CPlot::OnActionProperty(propertyId);
        return;
    }
    const CEditPropertyItem* item = FindPropertyItem(kHeatMapMeasurementKey);
    const auto* choices = item ? dynamic_cast<const CPropertyChoices*>(item->GetEditor()) : nullptr;
    const QList<qint32> values = choices ? choices->GetItemValues() : QList<qint32>();
    if (values.isEmpty())
        return;
    const qint32 value = zv::mapdots::StepChoice(values, GetIntProperty(kHeatMapMeasurementKey),
                                                 propertyId == kNextHeatMapMeasurementKey);
    SetIntProperty(kHeatMapMeasurementKey, value, kNotifyWhenKeyNotifies);
    SetStringProperty(kHeatMapStringKey, choices->TextOfValue(value), kNotifyWhenKeyNotifies);
}

void CZV_PlotParamTSNEGraph::OnPropertyChanged(CDataTransfer* packet)
{
    CPlot::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (!id || (control && control->toInt() == kNotifyLoaded))
        return;
    switch (id->toInt()) {
    case kSelectionModeKey:
    case kHeatMapLinearLowKey:
    case kHeatMapLinearHighKey:
        RunPasses();
        break;
    case kHeatMapMeasurementKey:
    case kColorSchemeKey:
        UpdateHeatMapState();
        RunPasses();
        break;
    case kOutlierOnKey:
        if (auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget())) {
            if (CZV_OstrelMapBuilder* map = MapGraph())
                map->CollectMapData();
            graph->RefreshPlotData();
            graph->ProcessPlotEvents();
            graph->FinishPlotData();
        }
        break;
    case kDotSizeKey:
        // A size typed by the user ends the automatic size.
        SetBoolProperty(kAutoDotSizeKey, false, kSilent);
        break;
    case kShowAllDotsKey:
        if (CEditPropertyItem* item = FindPropertyItem(kDesiredDotNumberKey))
            item->enabled = !GetBoolProperty(kShowAllDotsKey);
        break;
    default:
        break;
    }
    if (auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget()))
        CGraphWidget::InvalidatePlots(graph);
}

void CZV_PlotParamTSNEGraph::ConvertPropertiesFromVersion(quint16 storedVersion)
{
    CPlot::ConvertPropertiesFromVersion(storedVersion);
    if (storedVersion == 1)
        SetStringProperty(kUserNameKey, QObject::tr("Ostrel'"), kSilent);
}

QString CZV_PlotParamTSNEGraph::GetDescription()
{
    return QObject::tr("Responsible for drawing the Ostrel' graphics.");
}

QString CZV_PlotParamTSNEGraph::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotParamTSNEGraph");
}

// --- Links ----------------------------------------------------------------------------------------

CZV_CellTypeMap* CZV_PlotParamTSNEGraph::FindModel() const
{
    return zv::maplayers::FindModel(this);
}

CZV_OstrelMapBuilder* CZV_PlotParamTSNEGraph::MapGraph() const
{
    return dynamic_cast<CZV_OstrelMapBuilder*>(GetGraphWidget());
}

IZV_SummaryMapPage* CZV_PlotParamTSNEGraph::SummaryMap() const
{
    return SummaryMapOf(FindModel());
}

qint32 CZV_PlotParamTSNEGraph::MappedCount(const CSmartTSNE* engine) const
{
    return zv::maplayers::MappedCount(engine);
}

// --- Passes ---------------------------------------------------------------------------------------

void CZV_PlotParamTSNEGraph::RunPasses()
{
    PrepareData();
    AccumulateEvents();
    FinishData();
}

void CZV_PlotParamTSNEGraph::UpdateHeatMapState()
{
    const bool intensity = GetIntProperty(kColorSchemeKey) == kIntensityHeatmap;
    for (const qint32 key : {kHeatMapMeasurementKey, kNextHeatMapMeasurementKey, kPrecHeatMapMeasurementKey,
                             kHeatMapLinearLowKey, kHeatMapLinearHighKey})
        if (CEditPropertyItem* item = FindPropertyItem(key))
            item->enabled = intensity;
    const qint32 m = GetIntProperty(kHeatMapMeasurementKey);
    const CEditPropertyItem* item = FindPropertyItem(kHeatMapMeasurementKey);
    if (const auto* choices = item ? dynamic_cast<const CPropertyChoices*>(item->GetEditor()) : nullptr)
        SetStringProperty(kHeatMapStringKey, choices->TextOfValue(m), kNotifyWhenKeyNotifies);
    const CZV_CellTypeMap* model = FindModel();
    CListModeEngine* engine = model ? model->GetListModeEngine() : nullptr;
    CTransformedParamGroup* params = engine ? engine->GetTransformedParamGroup() : nullptr;
    CTransformedParam* param = params && m >= 0 && m < params->GetChildCount() ? params->GetColumn(m) : nullptr;
    if (!param)
        return;
    double low = param->GetDoubleProperty(CTransformedParam::kLMDataLowRangeKey);
    double high = param->GetDoubleProperty(CTransformedParam::kLMDataHighRangeKey);
    if (param->MedianHasBins()) {
        low = param->GetMedian().GetLowTailValue();
        high = param->GetMedian().GetHighTailValue();
    }
    SetDoubleProperty(kHeatMapLinearLowKey, param->TransformedToLinear(low, false), kSilent);
    SetDoubleProperty(kHeatMapLinearHighKey, param->TransformedToLinear(high, false), kSilent);
}

void CZV_PlotParamTSNEGraph::PrepareData()
{
    m_prepared = false;
    m_allEvents = false;
    m_keptValid = false;
    CPlot::PrepareData();
    CZV_OstrelMapBuilder* map = MapGraph();
    CSmartTSNE* engine = map ? map->FindTSNESystem() : nullptr;
    CPlotsWidget* canvas = GetPlotsWidget();
    const CZV_CellTypeMap* model = FindModel();
    if (!model || !map || !canvas || !engine || MappedCount(engine) <= 0)
        return;
    CSmartListMode* packet = model->GetCurrentPacket();
    m_allEvents = zv::maplayers::MapsAllEvents(engine, packet);
    const struct
    {
        CBivariateSmoothing* grid;
        int mode;
        bool spread;
    } grids[] = {{&m_density, CBivariateSmoothing::ProbabilityMode, true},
                 {&m_intensity, CBivariateSmoothing::ValueMode, false},
                 {&m_colors, CBivariateSmoothing::ColorMode, true}};
    for (const auto& g : grids) {
        g.grid->FreeGrid();
        g.grid->SetMode(g.mode);
        g.grid->SetGridSize(100, 100);
        g.grid->SetSpreadIntoEmptyCells(g.spread);
        g.grid->SetXStandardDeviation(1.5);
        g.grid->SetYStandardDeviation(1.5);
        g.grid->SetXCutOff(3.0);
        g.grid->SetYCutOff(3.0);
    }
    for (CSmartTransform* t : {&canvas->GetXTransform(), &canvas->GetYTransform()}) {
        t->SetDoubleProperty(CSmartTransform::kLowScaleRange3Key, 0.0, kNotifyWhenKeyNotifies);
        t->SetDoubleProperty(CSmartTransform::kHighScaleRange3Key, 99.0, kNotifyWhenKeyNotifies);
        t->UpdateTransformation();
    }
    m_prepared = true;
}

namespace {

// What one pass over the map's events needs, looked up once: the map events and their rows, the
// transformed group's rows where they lie, the columns, and per node whether it is shown.
struct MapEvents
{
    zv::maplayers::MapRows rows;
    zv::events::FloatRows store;  // rows beyond the used ones left out
    qint32 x = -1;
    qint32 y = -1;
    qint32 node = -1;
    qint32 nodes = 0;
    std::vector<char> nodeShown;  // per node; empty: every node shown

    bool Shown(qint32 node) const { return nodeShown.empty() || node < 0 || node >= nodes || nodeShown[size_t(node)]; }
};

qint32 NodeOf(float raw)
{
    return std::isfinite(raw) ? qint32(raw) : -1;
}

// The candidates, in order: the map events whose rows lie in the store, in selection mode those of
// shown nodes or of no node.
qint32 CountCandidates(const MapEvents& e)
{
    if (!e.nodeShown.empty()) {
        qint32 count = 0;
        for (qint32 i = 0; i < e.rows.count; ++i) {
            const qint32 row = e.rows.RowOf(i);
            count += row >= 0 && row < e.store.rows && e.Shown(NodeOf(e.store.Row(row)[e.node])) ? 1 : 0;
        }
        return count;
    }
    if (!e.rows.list)
        return std::min(e.rows.count, e.store.rows);
    qint32 count = 0;
    for (qint32 i = 0; i < e.rows.count; ++i) {
        const qint32 row = (*e.rows.list)[size_t(i)];
        count += row >= 0 && row < e.store.rows ? 1 : 0;
    }
    return count;
}

// The values of up to kBlockRows candidates in a row: the two map columns, "Node IDs" and one
// more column, in the arrays of the block or, where every candidate is kept, in the kept dots.
struct CandidateBlock
{
    static constexpr qint32 kSize = zv::events::kBlockRows;
    const float* x = nullptr;
    const float* y = nullptr;
    const float* node = nullptr;
    const float* extra = nullptr;
    qint32 count = 0;
};

// One pass over the candidates, counted first: the values of the drawn ones (DrawnWalk) are kept,
// in order, and every candidate's values go to add(block) a block at a time, in order.
// extraColumn < 0 gathers no extra column.
template <class Add>
void RunCandidates(const MapEvents& e, qint32 desired, bool showAll, qint32 extraColumn, zv::mapdots::KeptDots& kept,
                   Add add)
{
    const qint32 candidates = CountCandidates(e);
    zv::mapdots::DrawnWalk walk(candidates, desired, showAll);
    // The walk takes at most one position more than the number wanted (the last step's rounding).
    kept.Start(showAll ? candidates : std::min(candidates, std::max(desired, 0) + 1));
    qint32 next = walk.Next();
    qint32 at = 0;
    const bool selective = !e.nodeShown.empty();
    float x[CandidateBlock::kSize];
    float y[CandidateBlock::kSize];
    float node[CandidateBlock::kSize];
    float extra[CandidateBlock::kSize];
    for (qint32 begin = 0; begin < e.rows.count; begin += CandidateBlock::kSize) {
        const qint32 end = std::min(begin + CandidateBlock::kSize, e.rows.count);
        const qint32 keptBefore = kept.Count();
        qint32 n = 0;
        for (qint32 i = begin; i < end; ++i) {
            const qint32 row = e.rows.RowOf(i);
            if (unsigned(row) >= unsigned(e.store.rows))
                continue;
            const float* values = e.store.Row(row);
            const float nodeValue = values[e.node];
            if (selective && !e.Shown(NodeOf(nodeValue)))
                continue;
            if (extraColumn >= 0)
                extra[n] = values[extraColumn];
            if (at++ == next) {
                kept.Add(values[e.x], values[e.y], nodeValue);
                next = walk.Next();
                if (showAll) {
                    ++n;
                    continue;
                }
            }
            x[n] = values[e.x];
            y[n] = values[e.y];
            node[n] = nodeValue;
            ++n;
        }
        CandidateBlock block;
        block.count = n;
        if (showAll) {
            // Every candidate kept: the block's values are the kept ones.
            block.x = kept.X() + keptBefore;
            block.y = kept.Y() + keptBefore;
            block.node = kept.Node() + keptBefore;
        } else {
            block.x = x;
            block.y = y;
            block.node = node;
        }
        block.extra = extra;
        add(block);
    }
}

// What the passes and the paint look up before they read any event.
struct MapLookUp
{
    CSmartListMode* packet = nullptr;
    CZV_OstrelMapBuilder* map = nullptr;
    IZV_SummaryMapPage* summary = nullptr;
    CTransformedParamGroup* params = nullptr;
    qint32 mapped = 0;  // the map events, at most the used rows
    qint32 nodeColumn = -1;
    qint32 desired = 0;  // the dots wanted, at most the map events
    bool showAll = false;
};

bool LookUpEvents(const CZV_PlotParamTSNEGraph& plot, MapLookUp& look)
{
    const CZV_CellTypeMap* model = zv::maplayers::FindModel(&plot);
    look.packet = model ? model->GetCurrentPacket() : nullptr;
    CZV_OstrelMapBuilder* map = zv::maplayers::MapGraph(&plot);
    CSmartTSNE* engine = map ? map->FindTSNESystem() : nullptr;
    if (!look.packet || !map || !engine || !plot.GetPlotsWidget() || map->GetXColumn() < 0 || map->GetYColumn() < 0)
        return false;
    const qint32 used = look.packet->GetUsedRows();
    look.mapped = std::min(zv::maplayers::MappedCount(engine), used);
    look.nodeColumn = CRCGroup::FindChildIndex(look.packet->GetTransformed(), QStringLiteral("Node IDs"));
    CListModeEngine* listMode = model->GetListModeEngine();
    look.params = listMode ? listMode->GetTransformedParamGroup() : nullptr;
    if (look.mapped <= 0 || look.nodeColumn < 0 || !look.params || !listMode->GetClusterStateGroup())
        return false;
    look.map = map;
    look.summary = SummaryMapOf(model);
    look.showAll = plot.GetBoolProperty(CZV_PlotParamTSNEGraph::kShowAllDotsKey);
    look.desired =
        look.showAll ? look.mapped : std::min(plot.GetIntProperty(CZV_PlotParamTSNEGraph::kDesiredDotNumberKey), look.mapped);
    return true;
}

// The map events of a pass over the locked rows (allEvents: map event i is row i); false when the
// columns do not fit the rows.
bool MakeMapEvents(MapEvents& events, const MapLookUp& look, bool allEvents, bool selective, qint32 extraColumn)
{
    CSmartListMode* packet = look.packet;
    events.rows = zv::maplayers::RowsOf(look.mapped, allEvents, look.map->GetPacketRows());
    events.x = look.map->GetXColumn();
    events.y = look.map->GetYColumn();
    events.node = look.nodeColumn;
    const std::vector<CFDNodeTableEntry>* table = look.summary ? &look.summary->GetNodeTable() : nullptr;
    events.nodes = table ? qint32(table->size()) : 0;
    events.nodeShown.clear();
    if (selective && events.nodes > 0) {
        events.nodeShown.assign(size_t(events.nodes), 1);
        for (qint32 k = 0; k < events.nodes; ++k)
            events.nodeShown[size_t(k)] = (*table)[size_t(k)].selected;
    }
    // The transformed group's block: row r at row0 + r x stride.
    const CRowColumn::GroupSpan span = packet->GetGroupSpan(packet->GetTransformedIndex());
    events.store = {span.row0, span.stride, std::min(packet->GetUsedRows(), span.rows)};
    return span.row0 && qsizetype(std::max({events.x, events.y, events.node, extraColumn}) + 1) *
                                qsizetype(sizeof(float)) <= span.stride;
}

}  // namespace

void CZV_PlotParamTSNEGraph::AccumulateEvents()
{
    m_keptValid = false;
    MapLookUp look;
    if (!m_prepared || !LookUpEvents(*this, look))
        return;
    const qint32 scheme = GetIntProperty(kColorSchemeKey);
    const qint32 m = GetIntProperty(kHeatMapMeasurementKey);
    CTransformedParam* param = m >= 0 && m < look.params->GetChildCount() ? look.params->GetColumn(m) : nullptr;
    if (!param)
        return;
    // The intensity's ends, resolved once for the pass as NormalizedPosition resolves them per call.
    float low = float(param->TransformValue(GetDoubleProperty(kHeatMapLinearLowKey), false));
    float high = float(param->TransformValue(GetDoubleProperty(kHeatMapLinearHighKey), false));
    param->ResolveNormalizedRange(low, high);

    // Per node the scheme's colour, after the alternative colour of events of no node.
    const QRgb alternative = GetUIntProperty(kAlternativeColorKey);
    const qint32 nodes = look.summary ? qint32(look.summary->GetNodeTable().size()) : 0;
    std::vector<QRgb> placeColors(size_t(nodes) + 1, alternative);
    for (qint32 k = 0; k < nodes; ++k) {
        quint32 color = 0;
        if (look.summary->NodeColor(k, scheme == kCellTypeColors, color))
            placeColors[size_t(k) + 1] = color;
    }

    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    zv::maplayers::RowsLock lock(look.packet);
    if (!lock.rows())
        return;
    MapEvents events;
    const bool selective = GetBoolProperty(kSelectionModeKey);
    if (!MakeMapEvents(events, look, m_allEvents, selective, scheme == kIntensityHeatmap ? m : 0))
        return;
    const CTransformation* tx = transforms.x;
    const CTransformation* ty = transforms.y;
    const bool colours = scheme == kSummaryMapColors || scheme == kCellTypeColors;
    const bool intensity = scheme == kIntensityHeatmap;
    const int columns = m_density.GetXSize();
    const int lines = m_density.GetYSize();
    if (columns != 100 || lines != 100)
        return;  // the grid cells are those of 100 x 100 (PrepareData)
    qint32 cells[CandidateBlock::kSize];
    QRgb blockColours[CandidateBlock::kSize];
    double fractions[CandidateBlock::kSize];
    const zv::mapdots::ScaleMap mx{tx->transformedLow, tx->scaleFactor3, tx->lowScale3};
    const zv::mapdots::ScaleMap my{ty->transformedLow, ty->scaleFactor3, ty->lowScale3};
    RunCandidates(events, look.desired, look.showAll, intensity ? m : -1, m_kept, [&](const CandidateBlock& block) {
        zv::mapdots::GridCells(block.x, block.y, block.count, mx, my, cells);
        m_density.CountInCells(cells, block.count);
        if (colours) {
            for (qint32 k = 0; k < block.count; ++k)
                blockColours[k] = placeColors[size_t(zv::mapdots::NodePlace(block.node[k], nodes))];
            m_colors.AddEventColors(cells, blockColours, block.count);
        } else if (intensity) {
            for (qint32 k = 0; k < block.count; ++k)
                fractions[k] = CTransformedParam::NormalizedFraction(block.extra[k], low, high);
            m_intensity.AddToCells(cells, fractions, block.count);
        }
    });
    m_keptValid = true;
    m_keptMapped = look.mapped;
    m_keptDesired = look.desired;
    m_keptShowAll = look.showAll;
    m_keptSelective = selective;
}

void CZV_PlotParamTSNEGraph::FinishData()
{
    if (!m_prepared)
        return;
    switch (GetIntProperty(kColorSchemeKey)) {
    case kIntensityHeatmap:
        if (m_intensity.GetXSize() == m_density.GetXSize() && m_intensity.GetYSize() == m_density.GetYSize()) {
            // The mean normalised intensity per cell, rendered only where events lie.
            auto& sums = const_cast<CArray2D<double>&>(m_intensity.GetInput());
            const CArray2D<double>& counts = m_density.GetInput();
            for (qint32 r = 0; r < sums.GetRows(); ++r)
                for (qint32 c = 0; c < sums.GetCols(); ++c)
                    if (counts.At(r, c) > 0)
                        sums.At(r, c) /= counts.At(r, c);
            m_intensity.Smooth(&m_density);
        }
        break;
    case kFrequencyHeatmap:
        if (GetGraphWidget())
            m_density.Smooth();
        break;
    case kSummaryMapColors:
    case kCellTypeColors:
        m_colors.Smooth();
        break;
    default:
        break;
    }
}

double CZV_PlotParamTSNEGraph::DotDiameter()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (GetBoolProperty(kAutoDotSizeKey) && canvas) {
        const CSmartTransform& x = canvas->GetXTransform();
        const CSmartTransform& y = canvas->GetYTransform();
        const double s = zv::mapdots::AutoDotSize(
            x.GetDoubleProperty(CSmartTransform::kHighScaleRangeKey) - x.GetDoubleProperty(CSmartTransform::kLowScaleRangeKey) + 1,
            y.GetDoubleProperty(CSmartTransform::kLowScaleRangeKey) - y.GetDoubleProperty(CSmartTransform::kHighScaleRangeKey) + 1);
        SetDoubleProperty(kDotSizeKey, zv::mapdots::UnitsToPoints(s), kSilent);
        return s;
    }
    return GetDoubleProperty(kDotSizeKey) * (1000.0 / 72.0);
}

void CZV_PlotParamTSNEGraph::Paint(QPainter* painter)
{
    m_drawnDots = 0;
    MapLookUp look;
    if (!painter || !m_prepared || !LookUpEvents(*this, look) || !look.summary)
        return;
    const auto* graph = dynamic_cast<const CGraphWidget*>(GetGraphWidget());
    if (!graph || !graph->GetAllPlots())
        return;
    const qint32 scheme = GetIntProperty(kColorSchemeKey);
    const CBivariateSmoothing* image = scheme == kSummaryMapColors || scheme == kCellTypeColors ? &m_colors
                                       : scheme == kFrequencyHeatmap                            ? &m_density
                                       : scheme == kIntensityHeatmap                            ? &m_intensity
                                                                                                : nullptr;
    if (image && !image->GetImage())
        return;
    const qint32 m = GetIntProperty(kHeatMapMeasurementKey);
    const bool measurement = m >= 0 && m < look.params->GetChildCount();
    const QRgb alternative = GetUIntProperty(kAlternativeColorKey);
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    const CTransformation* tx = transforms.x;
    const CTransformation* ty = transforms.y;
    const double diameter = DotDiameter();

    // The drawn dots, kept by the last accumulation for the same map events and the same number
    // wanted; else gathered here.
    const bool selective = GetBoolProperty(kSelectionModeKey);
    if (!m_keptValid || m_keptMapped != look.mapped || m_keptDesired != look.desired || m_keptShowAll != look.showAll ||
        m_keptSelective != selective) {
        zv::maplayers::RowsLock lock(look.packet);
        MapEvents events;
        if (!lock.rows() || !MakeMapEvents(events, look, m_allEvents, selective, 0))
            return;
        RunCandidates(events, look.desired, look.showAll, -1, m_kept, [](const CandidateBlock&) {});
        m_keptValid = true;
        m_keptMapped = look.mapped;
        m_keptDesired = look.desired;
        m_keptShowAll = look.showAll;
        m_keptSelective = selective;
    }

    // Each dot's colour: from the scheme's image where the scheme colours it so, else the
    // alternative colour; one of alpha 0 (outside the grid) is not drawn.  With an opaque image the
    // dots inside the grid are the ones shown, so only the dots left visible are coloured.
    const qint32 nodes = qint32(look.summary->GetNodeTable().size());
    const bool byNode = scheme == kSummaryMapColors || scheme == kCellTypeColors;
    const bool byImage = image && (byNode || scheme == kFrequencyHeatmap || (scheme == kIntensityHeatmap && measurement));
    const bool opaque = byImage && zv::mapdots::IsOpaque(image->GetImage());
    const quint8 alternativeShown = qAlpha(alternative) != 0 ? 1 : 0;
    zv::mapdots::DotPlacing placing;
    placing.sx = {tx->transformedLow, tx->scaleFactor, tx->lowScale};
    placing.sy = {ty->transformedLow, ty->scaleFactor, ty->lowScale};
    placing.gx = {tx->transformedLow, tx->scaleFactor3, tx->lowScale3};
    placing.gy = {ty->transformedLow, ty->scaleFactor3, ty->lowScale3};
    placing.columns = image ? image->GetXSize() : 0;
    placing.rows = image ? image->GetYSize() : 0;
    const float* xs = m_kept.X();
    const float* ys = m_kept.Y();
    const float* nodeValues = m_kept.Node();
    const auto fromImage = [&](qint32 k) { return byImage && (!byNode || zv::mapdots::NamesNode(nodeValues[k], nodes)); };
    const auto sample = [&](qint32 k) {
        return image->GetImageValue(placing.gx(double(xs[k])), placing.gy(double(ys[k])));
    };
    QRgb sampled[zv::mapdots::kStampBlock];
    qint32 blockFirst = 0;
    const auto prepare = [&](qint32 first, qint32 n, qint32* px, qint32* py, quint8* shown) {
        blockFirst = first;
        zv::mapdots::PlaceDots(xs + first, ys + first, n, placing, px, py, shown);
        if (!byImage) {
            std::fill(shown, shown + n, alternativeShown);
            return;
        }
        if (opaque) {
            if (byNode)
                for (qint32 i = 0; i < n; ++i)
                    shown[i] = quint8(zv::mapdots::NamesNode(nodeValues[first + i], nodes) ? shown[i] & 1u
                                                                                           : alternativeShown);
            return;
        }
        for (qint32 i = 0; i < n; ++i) {
            if (!fromImage(first + i)) {
                shown[i] = alternativeShown;
                continue;
            }
            sampled[i] = sample(first + i);
            shown[i] = qAlpha(sampled[i]) != 0 ? 1 : 0;
        }
    };
    const auto colour = [&](qint32 k) {
        return !fromImage(k) ? alternative : opaque ? sample(k) : sampled[k - blockFirst];
    };

    // The dots are stamped into an image of the canvas's pixels, then drawn on the painter.
    ClearLayer(m_layer, *tx, *ty);
    const int width = m_layer.width();
    const double unitsPerPixel = width > 1 ? (tx->highScale2 - tx->lowScale2) / double(width) : 1.0;
    const std::vector<zv::dots::DotRun> runs =
        zv::dots::DotRuns(zv::dots::DotMask(diameter > 0 ? diameter / unitsPerPixel : 0.0));
    m_drawnDots =
        zv::mapdots::StampLastOnTop(zv::dots::DotCanvas(m_layer), m_kept.Count(), runs, m_full, prepare, colour);
    DrawLayer(painter, m_layer, *tx, *ty);
}

void CZV_PlotParamTSNEGraph::ClearLayer(QImage& layer, const CTransformation& x, const CTransformation& y)
{
    const int width = std::max(int(x.highScale - x.lowScale + 1), 1);
    const int height = std::max(int(y.lowScale - y.highScale + 1), 1);
    if (layer.size() != QSize(width, height))
        layer = QImage(width, height, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
}

void CZV_PlotParamTSNEGraph::DrawLayer(QPainter* painter, const QImage& layer, const CTransformation& x,
                                       const CTransformation& y)
{
    painter->save();
    painter->drawImage(QRectF(x.lowScale2, y.highScale2, x.highScale2 - x.lowScale2, y.lowScale2 - y.highScale2), layer);
    painter->restore();
}

// --- Highlights -----------------------------------------------------------------------------------

void CZV_PlotParamTSNEGraph::PaintDynamic(QPainter* painter)
{
    m_highlightedDots = 0;
    auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget());
    CZV_OstrelMapBuilder* map = MapGraph();
    if (!painter || !graph || !map)
        return;
    // The entries in their order, each with its flag.
    std::vector<std::pair<std::shared_ptr<CDataTransfer>, bool>> entries;
    auto* host = dynamic_cast<CDragWidget*>(graph->GetParentObject());
    if (const CCanvasWidget* canvas = host ? host->GetCanvas() : nullptr)
        if (const auto* stored = canvas->GetAnimations())
            for (const std::shared_ptr<CDataTransfer>& entry : *stored)
                if (const QVariant* command = entry->GetArg(QStringLiteral("Animate Command")))
                    entries.emplace_back(entry, command->toBool());
    const CZV_CellTypeMap* model = FindModel();
    auto* registry = model ? dynamic_cast<CZV_TreeManager*>(model->GetTreeManager()) : nullptr;
    const qint32 phase = map->GetBlinkPhase();
    if (registry && phase != CZV_TreeManager::kBlinkStopped) {
        const bool on = phase == CZV_TreeManager::kBlinkOn || graph->IsCleanedUp();
        for (const std::shared_ptr<CDataTransfer>& entry : registry->GetAnimations())
            entries.emplace_back(entry, on);
    }
    if (entries.empty())
        return;

    // What every entry needs.
    IZV_SummaryMapPage* summary = SummaryMap();
    CSmartTSNE* engine = map->FindTSNESystem();
    CSmartListMode* packet = model ? model->GetCurrentPacket() : nullptr;
    if (!summary || !engine || map->GetXColumn() < 0 || map->GetYColumn() < 0 || !GetPlotsWidget() || !packet)
        return;
    const qint32 used = packet->GetUsedRows();
    const qint32 n = std::min(MappedCount(engine), used);
    CRCGroup* transformed = packet->GetTransformed();
    const qint32 nodeColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Node IDs"));
    if (n <= 0 || nodeColumn < 0 || CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone IDs")) < 0)
        return;
    zv::maplayers::RowsLock lock(packet);
    const CRowColumn::RowTable data = lock.rows();
    if (!data)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    const CTransformation* tx = transforms.x;
    const CTransformation* ty = transforms.y;
    const zv::maplayers::MapRows rows =
        zv::maplayers::RowsOf(n, zv::maplayers::MapsAllEvents(engine, packet), map->GetPacketRows());
    const std::vector<CFDNodeTableEntry>& table = summary->GetNodeTable();
    const qint32 nodes = qint32(table.size());
    // Selection mode: per node of the summary map, whether its events stay hidden.
    std::vector<char> hidden;
    if (GetBoolProperty(kSelectionModeKey) && nodes > 0) {
        hidden.assign(size_t(nodes), 0);
        for (qint32 k = 0; k < nodes; ++k)
            hidden[size_t(k)] = !table[size_t(k)].selected;
    }
    const qint32 xColumn = map->GetXColumn();
    const qint32 yColumn = map->GetYColumn();
    // The transformed group's block: row r at row0 + r x stride.
    const CRowColumn::GroupSpan span = packet->GetGroupSpan(packet->GetTransformedIndex());
    const qint32 limit = std::min(used, span.rows);
    if (!span.row0 || qsizetype(std::max({xColumn, yColumn, nodeColumn}) + 1) * qsizetype(sizeof(float)) > span.stride)
        return;

    ClearLayer(m_highlightLayer, *tx, *ty);
    const int width = m_highlightLayer.width();
    const double unitsPerPixel = width > 1 ? (tx->highScale2 - tx->lowScale2) / double(width) : 1.0;
    const double s = DotDiameter();
    const std::vector<zv::dots::DotRun> runs = zv::dots::DotRuns(zv::dots::DotMask(s > 0 ? 2 * s / unitsPerPixel : 0.0));
    const zv::dots::DotCanvas layer(m_highlightLayer);
    for (const auto& [entry, flag] : entries) {
        const zv::maphighlight::HighlightRule rule = zv::maphighlight::ResolveEntry(*entry, packet);
        if (rule.rows <= 0)
            continue;
        QRgb colour = zv::animationlayers::GroupColor(*entry).rgba();
        if (!flag && colour == 0xFF000000u)
            colour = 0xFFFFFFFFu;
        for (qint32 i = 0; i < rows.count; ++i) {
            const qint32 row = rows.RowOf(i);
            if (row < 0 || row >= limit || !zv::maphighlight::Matches(rule, row))
                continue;
            const float* values = reinterpret_cast<const float*>(span.row0 + qsizetype(row) * span.stride);
            if (!hidden.empty()) {
                const float raw = values[nodeColumn];
                const qint32 node = std::isfinite(raw) ? qint32(raw) : -1;
                if (node >= 0 && node < nodes && hidden[size_t(node)])
                    continue;
            }
            zv::dots::StampRuns(layer, int(tx->TransformedToScale(values[xColumn])),
                                int(ty->TransformedToScale(values[yColumn])), runs, colour);
            ++m_highlightedDots;
        }
    }
    DrawLayer(painter, m_highlightLayer, *tx, *ty);
}
