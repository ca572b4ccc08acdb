// The options of one measurement of a Halvex graph: keys, descriptors and the change rule.

#include "StateModel/Renderers/ZV_PlotParamHalvexGraph.h"

#include "Graphics/Graphs/CGraphWidget.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/RendererKeySetUp.h"

ZV_REGISTER_CLASS(CZV_PlotParamHalvexGraph, CZV_ParamPlot);

using HalvexPlot = CZV_PlotParamHalvexGraph;
ZV_REGISTER_PROPERTY_KEY(HalvexPlot::kPlotHalvexEnableKey, "PlotHalvexEnable", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(HalvexPlot::kPlotHalvexModeKey, "PlotHalvexMode", PropertyType::Choice, 3);
ZV_REGISTER_PROPERTY_KEY(HalvexPlot::kPlotHalvexParameterColorKey, "PlotHalvexParameterColor", PropertyType::Colour,
                         0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(HalvexPlot::kPlotHalvexParameterFilterKey, "PlotHalvexParameterFilter", PropertyType::Choice,
                         0);

namespace {

#define NOOP(text) QT_TRANSLATE_NOOP("QObject", text)
const zv::KeyCaption kKeyTexts[] = {
    {HalvexPlot::kPlotHalvexEnableKey, NOOP("Include"), NOOP("Include this measurement in the Halvex analysis."), true},
    {HalvexPlot::kPlotHalvexModeKey, NOOP("Mode"), NOOP("Choose mode of the analysis.  Overrides the default Halvex mode."),
     true},
    {HalvexPlot::kPlotHalvexParameterColorKey, NOOP("Color"),
     NOOP("Choose the parameter color.  Defaults to the parameter profile color."), true},
    {HalvexPlot::kPlotHalvexParameterFilterKey, NOOP("Filter"),
     NOOP("Choose which type of events to include in the Halvex."), true},
};
#undef NOOP

constexpr qint32 kShownKeys[] = {HalvexPlot::kPlotHalvexEnableKey, HalvexPlot::kPlotHalvexModeKey,
                                 HalvexPlot::kPlotHalvexParameterColorKey, HalvexPlot::kPlotHalvexParameterFilterKey};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

bool IsAnalysisKey(qint32 key)
{
    return key == HalvexPlot::kPlotHalvexEnableKey || key == HalvexPlot::kPlotHalvexModeKey ||
           key == HalvexPlot::kPlotHalvexParameterFilterKey;
}

}  // namespace

CZV_PlotParamHalvexGraph::CZV_PlotParamHalvexGraph()
{
    Init();
}

CZV_PlotParamHalvexGraph::CZV_PlotParamHalvexGraph(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    Init();
}

CZV_PlotParamHalvexGraph::~CZV_PlotParamHalvexGraph() = default;

void CZV_PlotParamHalvexGraph::Init()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        if (CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(kPlotHalvexModeKey)) {
            auto* editor = new CPropertyStringComboBoxEditor();
            editor->SetItems({QObject::tr("High and Low"), QObject::tr("High Only"), QObject::tr("Low Only"),
                              QObject::tr("Default")},
                             {0, 1, 2, 3});
            d->SetEditor(editor);
        }
        zv::renderers::SetChoices(kPlotHalvexParameterFilterKey,
                                  {QObject::tr("No Filter"), QObject::tr("Normal Only"), QObject::tr("Low Only"),
                                   QObject::tr("High Only"), QObject::tr("Low and High Only")});
    });
    ClearProperties();
    for (const qint32 key : kShownKeys)
        AddProperty(key, 1, 0);
}

void CZV_PlotParamHalvexGraph::Paint(QPainter* /*painter*/) {}

void CZV_PlotParamHalvexGraph::PaintOverlay(QPainter* /*painter*/) {}

void CZV_PlotParamHalvexGraph::RecomputeGraph()
{
    if (auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget())) {
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
    }
}

void CZV_PlotParamHalvexGraph::OnPropertyChanged(CDataTransfer* packet)
{
    const qint32 key = ChangedKey(packet);
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    const qint32 notify = control ? control->toInt() : 0;
    if (notify == kNotifyLoaded)
        return;
    if (notify == kNotifyEdited && key == kPlotHalvexParameterColorKey) {
        if (CZV_CellTypeParameter* profile = GetProfile())
            profile->SetUIntProperty(CZV_CellTypeParameter::kParameterColorKey,
                                     GetUIntProperty(kPlotHalvexParameterColorKey), kNotifyWhenKeyNotifies);
    }
    if (IsAnalysisKey(key))
        RecomputeGraph();
    InvalidateGraph();
}

QPixmap CZV_PlotParamHalvexGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_PlotParamHalvexGraph>([] { return QPixmap(); });
}

QString CZV_PlotParamHalvexGraph::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotParamHalvexGraph");
}

QString CZV_PlotParamHalvexGraph::GetDescription()
{
    return tr("Each parameter in a Halvex Plot has a set of graphic options            that determine how it appears in "
              "the graphics. You can view and edit these properties by            double-clicking a Halvex plot, or "
              "right-clicking a Halvex            plot and choosing Edit Graphics.");
}
