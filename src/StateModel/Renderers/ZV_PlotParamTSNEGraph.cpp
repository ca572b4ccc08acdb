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
    const CZV_CellTypeMap* model = FindModel();
    auto* registry = model ? dynamic_cast<CZV_TreeManager*>(model->GetTreeManager()) : nullptr;
    return registry ? registry->FindSummaryMap() : nullptr;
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

// What one pass over the map's events needs, looked up once.
struct MapEvents
{
    qint32 count = 0;
    qint32 group = -1;  // the "Transformed" group's index in a row
    qint32 x = -1;
    qint32 y = -1;
    qint32 node = -1;
    const std::vector<qint32>* rows = nullptr;  // null: map event i is row i
    std::vector<QRgb> nodeColors;               // per node, the scheme's colour
    std::vector<char> nodeShown;                // per node, drawn in selection mode

    qint32 RowOf(qint32 i) const { return rows ? (*rows)[size_t(i)] : i; }
};

}  // namespace

void CZV_PlotParamTSNEGraph::AccumulateEvents()
{
    if (!m_prepared)
        return;
    const CZV_CellTypeMap* model = FindModel();
    CSmartListMode* packet = model ? model->GetCurrentPacket() : nullptr;
    CZV_OstrelMapBuilder* map = MapGraph();
    CSmartTSNE* engine = map ? map->FindTSNESystem() : nullptr;
    if (!packet || !map || !engine || !GetPlotsWidget() || map->GetXColumn() < 0 || map->GetYColumn() < 0)
        return;
    const qint32 mapped = MappedCount(engine);
    const qint32 used = packet->GetUsedRows();
    CRCGroup* transformed = packet->GetTransformed();
    const qint32 nodeColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Node IDs"));
    if (mapped <= 0 || used < 1 || nodeColumn < 0)
        return;
    CListModeEngine* listMode = model->GetListModeEngine();
    CTransformedParamGroup* params = listMode ? listMode->GetTransformedParamGroup() : nullptr;
    if (!params || !listMode->GetClusterStateGroup())
        return;
    const qint32 scheme = GetIntProperty(kColorSchemeKey);
    const qint32 m = GetIntProperty(kHeatMapMeasurementKey);
    CTransformedParam* param = m >= 0 && m < params->GetChildCount() ? params->GetColumn(m) : nullptr;
    if (!param)
        return;
    // The intensity's ends, resolved once for the pass as NormalizedPosition resolves them per call.
    float low = float(param->TransformValue(GetDoubleProperty(kHeatMapLinearLowKey), false));
    float high = float(param->TransformValue(GetDoubleProperty(kHeatMapLinearHighKey), false));
    param->ResolveNormalizedRange(low, high);

    const std::vector<qint32>& list = map->GetPacketRows();
    MapEvents events;
    events.count = m_allEvents ? used : std::min({qint32(list.size()), mapped, used});
    events.rows = m_allEvents ? nullptr : &list;
    events.x = map->GetXColumn();
    events.y = map->GetYColumn();
    events.node = nodeColumn;
    events.group = packet->GetTransformedIndex();
    IZV_SummaryMapPage* summary = SummaryMap();
    const qint32 nodes = summary ? qint32(summary->GetNodeTable().size()) : 0;
    const bool selective = GetBoolProperty(kSelectionModeKey);
    const QRgb alternative = GetUIntProperty(kAlternativeColorKey);
    events.nodeColors.assign(size_t(nodes), alternative);
    events.nodeShown.assign(size_t(nodes), 1);
    for (qint32 k = 0; k < nodes; ++k) {
        const CFDNodeTableEntry& entry = summary->GetNodeTable()[size_t(k)];
        events.nodeShown[size_t(k)] = !selective || entry.selected;
        quint32 color = 0;
        if (summary->NodeColor(k, scheme == kCellTypeColors, color))
            events.nodeColors[size_t(k)] = color;
    }

    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    zv::maplayers::RowsLock lock(packet);
    const CRowColumn::RowTable data = lock.rows();
    if (!data)
        return;
    const CTransformation* tx = transforms.x;
    const CTransformation* ty = transforms.y;
    // The transformed group's block: row r at row0 + r x stride.
    const CRowColumn::GroupSpan span = packet->GetGroupSpan(events.group);
    const qint32 limit = std::min(used, span.rows);
    if (!span.row0 ||
        qsizetype(std::max({events.x, events.y, events.node, scheme == kIntensityHeatmap ? m : 0}) + 1) *
                qsizetype(sizeof(float)) >
            span.stride)
        return;
    for (qint32 i = 0; i < events.count; ++i) {
        const qint32 row = events.RowOf(i);
        if (row < 0 || row >= limit)
            continue;
        const float* values = reinterpret_cast<const float*>(span.row0 + qsizetype(row) * span.stride);
        const float rawNode = values[events.node];
        const qint32 node = std::isfinite(rawNode) ? qint32(rawNode) : -1;
        const bool inMap = node >= 0 && node < nodes;
        if (inMap && !events.nodeShown[size_t(node)])
            continue;
        const int column = int(std::round(tx->TransformedToScale3(values[events.x])));
        const int cell = int(std::round(ty->TransformedToScale3(values[events.y])));
        if (column < 0 || column > 99 || cell < 0 || cell > 99)
            continue;
        m_density.AddToCell(column, cell, 1.0);
        if (scheme == kIntensityHeatmap)
            m_intensity.AddToCell(column, cell, CTransformedParam::NormalizedFraction(values[m], low, high));
        else if (scheme == kSummaryMapColors || scheme == kCellTypeColors)
            m_colors.AddEventColor(column, cell, inMap ? events.nodeColors[size_t(node)] : alternative);
    }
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
    CPlotsWidget* canvas = GetPlotsWidget();
    const CZV_CellTypeMap* model = FindModel();
    IZV_SummaryMapPage* summary = SummaryMap();
    CZV_OstrelMapBuilder* map = MapGraph();
    CSmartTSNE* engine = map ? map->FindTSNESystem() : nullptr;
    if (!painter || !m_prepared || !canvas || !model || !summary || !engine || map->GetXColumn() < 0 ||
        map->GetYColumn() < 0)
        return;
    CSmartListMode* packet = model->GetCurrentPacket();
    const auto* graph = dynamic_cast<const CGraphWidget*>(GetGraphWidget());
    if (!packet || !graph || !graph->GetAllPlots())
        return;
    const qint32 used = packet->GetUsedRows();
    const qint32 n = std::min(MappedCount(engine), used);
    const qint32 nodeColumn = CRCGroup::FindChildIndex(packet->GetTransformed(), QStringLiteral("Node IDs"));
    CListModeEngine* listMode = model->GetListModeEngine();
    CTransformedParamGroup* params = listMode ? listMode->GetTransformedParamGroup() : nullptr;
    if (n <= 0 || nodeColumn < 0 || !params || !listMode->GetClusterStateGroup())
        return;
    const qint32 scheme = GetIntProperty(kColorSchemeKey);
    const CBivariateSmoothing* image = scheme == kSummaryMapColors || scheme == kCellTypeColors ? &m_colors
                                       : scheme == kFrequencyHeatmap                            ? &m_density
                                       : scheme == kIntensityHeatmap                            ? &m_intensity
                                                                                                : nullptr;
    if (image && !image->GetImage())
        return;
    const qint32 m = GetIntProperty(kHeatMapMeasurementKey);
    const bool measurement = m >= 0 && m < params->GetChildCount();
    const QRgb alternative = GetUIntProperty(kAlternativeColorKey);

    const qint32 group = packet->GetTransformedIndex();
    zv::maplayers::RowsLock lock(packet);
    const CRowColumn::RowTable data = lock.rows();
    if (!data)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    const CTransformation* tx = transforms.x;
    const CTransformation* ty = transforms.y;
    const double diameter = DotDiameter();

    // The candidates: map events in order, in selection mode those of selected or no nodes.
    const std::vector<qint32>& list = map->GetPacketRows();
    const bool byList = !m_allEvents && qint32(list.size()) >= n;
    const auto rowOf = [&](qint32 i) { return byList ? list[size_t(i)] : i; };
    const std::vector<CFDNodeTableEntry>& table = summary->GetNodeTable();
    const qint32 nodes = qint32(table.size());
    std::vector<qint32> candidates;
    candidates.reserve(size_t(n));
    const bool selective = GetBoolProperty(kSelectionModeKey);
    for (qint32 i = 0; i < n; ++i) {
        const qint32 row = rowOf(i);
        if (row < 0 || row >= used)
            continue;
        if (selective) {
            const float raw = reinterpret_cast<const float*>(data[row][group])[nodeColumn];
            const qint32 node = std::isfinite(raw) ? qint32(raw) : -1;
            if (node >= 0 && node < nodes && !table[size_t(node)].selected)
                continue;
        }
        candidates.push_back(row);
    }
    const qint32 desired = GetBoolProperty(kShowAllDotsKey) ? n : std::min(GetIntProperty(kDesiredDotNumberKey), n);
    const std::vector<qint32> drawn =
        zv::mapdots::DrawnPositions(qint32(candidates.size()), desired, GetBoolProperty(kShowAllDotsKey));

    // The dots are stamped into an image of the canvas's pixels, then drawn on the painter.
    ClearLayer(m_layer, *tx, *ty);
    const int width = m_layer.width();
    const double unitsPerPixel = width > 1 ? (tx->highScale2 - tx->lowScale2) / double(width) : 1.0;
    const std::vector<zv::dots::DotRun> runs =
        zv::dots::DotRuns(zv::dots::DotMask(diameter > 0 ? diameter / unitsPerPixel : 0.0));
    const zv::dots::DotCanvas layer(m_layer);
    const qint32 xColumn = map->GetXColumn();
    const qint32 yColumn = map->GetYColumn();
    for (const qint32 position : drawn) {
        const qint32 row = candidates[size_t(position)];
        const float* values = reinterpret_cast<const float*>(data[row][group]);
        const double x = values[xColumn];
        const double y = values[yColumn];
        QRgb colour = alternative;
        if (scheme == kSummaryMapColors || scheme == kCellTypeColors) {
            const float raw = values[nodeColumn];
            const qint32 node = std::isfinite(raw) ? qint32(raw) : -1;
            if (node >= 0 && node < nodes)
                colour = image->GetImageValue(tx->TransformedToScale3(x), ty->TransformedToScale3(y));
        } else if (scheme == kFrequencyHeatmap || (scheme == kIntensityHeatmap && measurement)) {
            colour = image->GetImageValue(tx->TransformedToScale3(x), ty->TransformedToScale3(y));
        }
        if (qAlpha(colour) == 0)
            continue;  // outside the grid: invisible
        zv::dots::StampRuns(layer, int(tx->TransformedToScale(x)), int(ty->TransformedToScale(y)), runs, colour);
        ++m_drawnDots;
    }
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
