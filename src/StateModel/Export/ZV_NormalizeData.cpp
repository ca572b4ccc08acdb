#include "StateModel/Export/ZV_NormalizeData.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Transforms/CSmartTransform.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>

using Normalize = CZV_NormalizeData;

ZV_REGISTER_PROPERTY_KEY(Normalize::kOnKey, "ND_On", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Normalize::kReferenceCellTypeKey, "ND_ReferenceCellType", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Normalize::kReferenceCellTypeNameKey, "ND_ReferenceCellTypeName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Normalize::kReferenceModesKey, "ND_ReferenceModes", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Normalize::kMonitorCellTypeKey, "ND_MonitorCellType", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Normalize::kMonitorCellTypeNameKey, "ND_MonitorCellTypeName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Normalize::kInitializeMeasurementsKey, "ND_InitializeMeasurements", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(Normalize::kSelectMeasurementsKey, "ND_SelectMeasurements", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Normalize::kUpdateTargetsKey, "ND_UpdateTargets", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Normalize::kTargetFileKey, "ND_TargetFile", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Normalize::kInitializeDataKey, "ND_InitializeData", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Normalize::kNormalizeDataKey, "ND_NormalizeData", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Normalize::kInspectDataKey, "ND_InspectData", PropertyType::Text, QString());

ZV_REGISTER_CLASS(CZV_NormalizeData, CSmartObject);

namespace {

#define ZV_ND_TEXT(text) QT_TRANSLATE_NOOP("CZV_NormalizeData", text)
constexpr zv::KeyCaption kNormalizeTexts[] = {
    {Normalize::kOnKey, ZV_ND_TEXT("Enable Normalization"),
     ZV_ND_TEXT("Check to turn on the normalization system. When checked, the system will attempt to normalize data during FCS export. "), true},
    {Normalize::kReferenceCellTypeKey, ZV_ND_TEXT("Reference Cell Type"),
     ZV_ND_TEXT("Choose which cell type to use as a reference for event normalization."), true},
    {Normalize::kReferenceCellTypeNameKey, ZV_ND_TEXT("Reference Cell Type Name"),
     ZV_ND_TEXT("Shows the reference cell type name.")},
    {Normalize::kReferenceModesKey, ZV_ND_TEXT("Reference Mode"), ZV_ND_TEXT("Choose the desired mode to reference the data."),
     true},
    {Normalize::kMonitorCellTypeKey, ZV_ND_TEXT("Experiment Cell Type"),
     ZV_ND_TEXT("Choose which cell type to use to export for event normalization."), true},
    {Normalize::kMonitorCellTypeNameKey, ZV_ND_TEXT("Experiment Cell Type Name"),
     ZV_ND_TEXT("Shows the monitor cell type name.")},
    {Normalize::kInitializeMeasurementsKey, ZV_ND_TEXT("Initialize Measurements"),
     ZV_ND_TEXT("Press to initialize the measurements."), true},
    {Normalize::kSelectMeasurementsKey, ZV_ND_TEXT("Measurements"),
     ZV_ND_TEXT("Choose the measurements that will perform the normalization."), true},
    {Normalize::kUpdateTargetsKey, ZV_ND_TEXT("Targets"), ZV_ND_TEXT("Press to lock the selected target markers."), true},
    {Normalize::kTargetFileKey, ZV_ND_TEXT("Target File Name"),
     ZV_ND_TEXT("Shows the file that was used to set the target markers.")},
    {Normalize::kInitializeDataKey, ZV_ND_TEXT("Init All Data"), ZV_ND_TEXT("Press to initialize all the normalization data."),
     true},
    {Normalize::kNormalizeDataKey, ZV_ND_TEXT("Normalize Data"), ZV_ND_TEXT("Press to issue a NormalizeData."), true},
    {Normalize::kInspectDataKey, ZV_ND_TEXT("Inspect Data"), ZV_ND_TEXT("Press to inspect the data."), true},
};
#undef ZV_ND_TEXT

void SetUpNormalizeDescriptors()
{
    zv::ApplyKeyCaptions("CZV_NormalizeData", kNormalizeTexts);
    const auto d = [](qint32 key) { return CPropertyManager::FindPropertyDescriptor(key); };
    // The cell types' lists are filled when the dialog is prepared; "All Cell Types" always leads.
    for (const qint32 key : {Normalize::kReferenceCellTypeKey, Normalize::kMonitorCellTypeKey}) {
        if (CPropertyRegisterItem* item = d(key))
            item->SetEditor(CPropertyEditorFactory::CreateChoiceEditor({Normalize::tr("All Cell Types")}, false, true));
    }
    if (CPropertyRegisterItem* item = d(Normalize::kReferenceModesKey))
        item->SetEditor(
            CPropertyEditorFactory::CreateChoiceEditor({Normalize::tr("Include"), Normalize::tr("Exclude")}, false, true));
    const std::pair<qint32, const char*> buttons[] = {
        {Normalize::kInitializeMeasurementsKey, QT_TRANSLATE_NOOP("CZV_NormalizeData", "Init Measurements")},
        {Normalize::kSelectMeasurementsKey, QT_TRANSLATE_NOOP("CZV_NormalizeData", "Choose...")},
        {Normalize::kUpdateTargetsKey, QT_TRANSLATE_NOOP("CZV_NormalizeData", "Set Target Values")},
        {Normalize::kInitializeDataKey, QT_TRANSLATE_NOOP("CZV_NormalizeData", "Init All Data...")},
        {Normalize::kNormalizeDataKey, QT_TRANSLATE_NOOP("CZV_NormalizeData", "Process...")},
        {Normalize::kInspectDataKey, QT_TRANSLATE_NOOP("CZV_NormalizeData", "Inspect...")},
    };
    for (const auto& [key, text] : buttons) {
        if (CPropertyRegisterItem* item = d(key))
            item->SetEditor(CPropertyEditorFactory::CreateActionEditor(Normalize::tr(text), false));
    }
    CActionManager::AddActionName(QStringLiteral("NormalizeData"), QString::fromLatin1(Normalize::s_className));
}

}  // namespace

CZV_NormalizeData::CZV_NormalizeData()
{
    SetUp();
}

CZV_NormalizeData::CZV_NormalizeData(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

void CZV_NormalizeData::SetUp()
{
    static CFirstConstruction described;
    described.Run(SetUpNormalizeDescriptors);
    ClearProperties();
    const QColor grey = QColor::fromRgba(0xFFA0A0A4u);
    const auto add = [this](qint32 key, bool editable) {
        AddProperty(key, editable ? CEditPropertyItem::Unlocked : CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    };
    add(kOnKey, true);
    AddNamedProperty(tr("Reference"), QColor(), grey);
    add(kReferenceCellTypeKey, true);
    add(kReferenceCellTypeNameKey, false);
    add(kReferenceModesKey, true);
    AddNamedProperty(tr("Monitor"), QColor(), grey);
    add(kMonitorCellTypeKey, true);
    add(kMonitorCellTypeNameKey, false);
    add(kInitializeMeasurementsKey, true);
    AddNamedProperty(tr("Choose the markers to normalize"), QColor(), grey);
    add(kSelectMeasurementsKey, true);
    AddNamedProperty(tr("Lock Targets"), QColor(), grey);
    add(kUpdateTargetsKey, true);
    add(kTargetFileKey, false);
    for (const qint32 key : {kInitializeDataKey, kNormalizeDataKey, kInspectDataKey})
        add(key, true);
}

QPixmap CZV_NormalizeData::GetClassIcon()
{
    return zv::ClassIcon<CZV_NormalizeData>();
}
