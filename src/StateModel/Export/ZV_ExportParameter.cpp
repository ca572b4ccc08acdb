#include "StateModel/Export/ZV_ExportParameter.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

#include <QtGui/QPixmap>

using Parameter = CZV_ExportParameter;

ZV_REGISTER_PROPERTY_KEY(Parameter::kExportParamSelectionOnKey, "ExportParamSelectionOn", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Parameter::kExportParamUseAsMergingParameterKey, "ExportParamUseAsMergingParameter",
                         PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Parameter::kExportParamNumAppearancesKey, "ExportParamNumAppearances", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(Parameter::kExportParamLowValueKey, "ExportParamLowValue", PropertyType::Real, -1.0);
ZV_REGISTER_PROPERTY_KEY(Parameter::kExportParamHighValueKey, "ExportParamHighValue", PropertyType::Real, -1.0);
ZV_REGISTER_PROPERTY_KEY(Parameter::kExportParamHighestResolutionKey, "ExportParamHighestResolution", PropertyType::Real,
                         0.0);
ZV_REGISTER_PROPERTY_KEY(Parameter::kExportParamParameterIndexKey, "ExportParamParameterIndex", PropertyType::Integer, -1);

ZV_REGISTER_CLASS(CZV_ExportParameter, CDumbObject);

namespace {

constexpr zv::KeyCaption kParameterTexts[] = {
    {Parameter::kExportParamSelectionOnKey, QT_TRANSLATE_NOOP("CZV_ExportParameter", "Select For Export"),
     QT_TRANSLATE_NOOP("CZV_ExportParameter", "Parameters that will be exported into the merged file.")},
    {Parameter::kExportParamUseAsMergingParameterKey, QT_TRANSLATE_NOOP("CZV_ExportParameter", "Use As Merging Parameter"),
     QT_TRANSLATE_NOOP("CZV_ExportParameter", "Use this parameter to optimally merge the data files."), true},
    {Parameter::kExportParamNumAppearancesKey, QT_TRANSLATE_NOOP("CZV_ExportParameter", "Num Appearances"),
     QT_TRANSLATE_NOOP("CZV_ExportParameter", "Number of appearances in the files selected for merging.")},
    {Parameter::kExportParamLowValueKey, QT_TRANSLATE_NOOP("CZV_ExportParameter", "Low Transformed Value"),
     QT_TRANSLATE_NOOP("CZV_ExportParameter", "Lowest transformed value in the packet.")},
    {Parameter::kExportParamHighValueKey, QT_TRANSLATE_NOOP("CZV_ExportParameter", "High Transformed Value"),
     QT_TRANSLATE_NOOP("CZV_ExportParameter", "Highest transformed value in the packet.")},
    {Parameter::kExportParamHighestResolutionKey, QT_TRANSLATE_NOOP("CZV_ExportParameter", "Highest resolution"),
     QT_TRANSLATE_NOOP("CZV_ExportParameter", "Highest resolution.")},
};

}  // namespace

CZV_ExportParameter::CZV_ExportParameter()
{
    SetUp();
}

CZV_ExportParameter::CZV_ExportParameter(const QString& name, const QString& description)
    : CDumbObject(name, description)
{
    SetUp();
}

void CZV_ExportParameter::SetUp()
{
    static CFirstConstruction described;
    described.Run([] { zv::ApplyKeyCaptions("CZV_ExportParameter", kParameterTexts); });
    ClearProperties();
    for (const qint32 key : {kExportParamSelectionOnKey, kExportParamUseAsMergingParameterKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    for (const qint32 key : {kExportParamNumAppearancesKey, kExportParamLowValueKey, kExportParamHighValueKey})
        AddProperty(key, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    AddProperty(kExportParamHighestResolutionKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

QPixmap CZV_ExportParameter::GetClassIcon()
{
    return zv::ClassIcon<CZV_ExportParameter>();
}

void CZV_ExportParameter::OnPropertyChanged(CDataTransfer* packet)
{
    CDumbObject::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (!id || id->toInt() != kExportParamUseAsMergingParameterKey)
        return;
    // Merging needs a measurement that more than one file holds.
    if (GetBoolProperty(kExportParamUseAsMergingParameterKey) && GetIntProperty(kExportParamNumAppearancesKey) <= 1)
        SetBoolProperty(kExportParamUseAsMergingParameterKey, false, kNotifyAlways);
}
