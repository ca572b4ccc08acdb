// The map dots: registration, option keys and option page.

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
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Renderers/MapDotsKernel.h"
#include "StateModel/Renderers/RendererKeySetUp.h"

#include <algorithm>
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

constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));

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

CZV_PlotParamTSNEGraph::~CZV_PlotParamTSNEGraph() = default;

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
    CDataTransfer request;
    CZV_CellTypeMap* model = nullptr;
    if (SendRequest(kModelRequest, &request))
        if (const QVariant* address = request.GetArg(QStringLiteral("CellType Map Address")))
            model = ::FindLiveObject<CZV_CellTypeMap>(*address);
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
