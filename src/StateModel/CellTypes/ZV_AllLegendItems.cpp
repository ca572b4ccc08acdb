#include "StateModel/CellTypes/ZV_AllLegendItems.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"


ZV_REGISTER_CLASS(CZV_AllLegendItems, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(CZV_AllLegendItems::kShowLegendNamesKey, "ShowLegendNames", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CZV_AllLegendItems::kShowLegendAbbreviationsKey, "ShowLegendAbbreviations",
                         PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_AllLegendItems::kShowLegendLookupNamesKey, "ShowLegendLookupNames", PropertyType::Switch,
                         true);

namespace {

using Items = CZV_AllLegendItems;

const zv::KeyCaption kKeyTexts[] = {
    {Items::kShowLegendNamesKey, QT_TRANSLATE_NOOP("CZV_AllLegendItems", "Name"),
     QT_TRANSLATE_NOOP("CZV_AllLegendItems", "If true, show the cell type parameter name column."), true},
    {Items::kShowLegendAbbreviationsKey, QT_TRANSLATE_NOOP("CZV_AllLegendItems", "Abbreviation"),
     QT_TRANSLATE_NOOP("CZV_AllLegendItems", "If true, show the cell type parameter abbreviation column."), true},
    {Items::kShowLegendLookupNamesKey, QT_TRANSLATE_NOOP("CZV_AllLegendItems", "Lookup Name"),
     QT_TRANSLATE_NOOP("CZV_AllLegendItems", "If true, show the cell type parameter lookup name column."), true},
};

QString ArgText(CDataTransfer* packet, qint32 n)
{
    const QVariant* value = packet ? packet->GetArg(CDataTransfer::ArgName(n)) : nullptr;
    return value ? value->toString() : QString();
}

void TakeDatabaseNames(CDumbObject* row, CZV_CellTypeParameter* profile)
{
    CCommonParameter* entry = profile ? profile->FindDatabaseParameter(false) : nullptr;
    if (!entry)
        return;
    row->SetStringProperty(Items::kLegendShortNameKey, entry->GetStringProperty(CCommonParameter::kShortParamNameKey),
                           CPropertyManager::kNotifyWhenKeyNotifies);
    row->SetStringProperty(Items::kLegendLongNameKey, entry->GetStringProperty(CCommonParameter::kLongParamNameKey),
                           CPropertyManager::kNotifyWhenKeyNotifies);
}

}  // namespace

Items::CZV_AllLegendItems() : CZV_AllLegendItems(QString(), QString())
{
}

Items::CZV_AllLegendItems(const QString& name, const QString& description)
    : CZV_LegendList(name, description, {kShowLegendNamesKey, kShowLegendAbbreviationsKey, kShowLegendLookupNamesKey},
                     kRowClassName)
{
    SetUp();
}

void Items::SetUp()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CZV_AllLegendItems", kKeyTexts); });
    ClearShownProperties();
    for (const qint32 key : {kColorKey, kLegendNameKey, kLegendAbbreviationKey, kLegendLookupNameKey})
        AddShownProperty(key, 0, 1, QString());
}

void Items::RebuildColumns()
{
    ClearShownProperties();
    AddShownProperty(kColorKey, 0, 1, QString());
    if (GetBoolProperty(kShowLegendNamesKey))
        AddShownProperty(kLegendNameKey, 0, 1, QString());
    if (GetBoolProperty(kShowLegendAbbreviationsKey))
        AddShownProperty(kLegendAbbreviationKey, 0, 1, QString());
    AddShownProperty(kLegendShortNameKey, 0, 1, QString());
    AddShownProperty(kLegendLongNameKey, 0, 1, QString());
    if (GetBoolProperty(kShowLegendLookupNamesKey))
        AddShownProperty(kLegendLookupNameKey, 0, 1, QString());
    NotifyChildrenChanged();
}

void Items::UpdateRow(CDumbObject* row)
{
    auto* profile = row ? dynamic_cast<CZV_CellTypeParameter*>(row->GetCounterpart()) : nullptr;
    if (!profile)
        return;
    constexpr quint32 control = kNotifyWhenKeyNotifies;
    row->SetUIntProperty(kColorKey, profile->GetUIntProperty(CZV_CellTypeParameter::kParameterColorKey), control);
    row->SetStringProperty(kLegendNameKey, profile->GetStringProperty(kUserNameKey), control);
    row->SetStringProperty(kLegendAbbreviationKey, profile->GetAbbreviation(), control);
    row->SetStringProperty(kLegendLookupNameKey, profile->GetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey),
                           control);
    TakeDatabaseNames(row, profile);
}

CDumbObject* Items::FindRow(const QVariant* name) const
{
    return name ? GetChild(name->toString()) : nullptr;
}

bool Items::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CListModeEngine::s_commandBase && code == CListModeEngine::kRunFinished) {
        for (CDumbObject* row : GetChildren())
            TakeDatabaseNames(row, dynamic_cast<CZV_CellTypeParameter*>(row->GetCounterpart()));
        NotifyChildrenChanged();
    } else if (id == kModelNotification && code >= 4097 && code <= 4099) {
        CDumbObject* row = FindRow(packet ? packet->GetArg(CDataTransfer::ArgName(code == 4097 ? 4 : 1)) : nullptr);
        if (row && code == 4097) {
            row->SetStringProperty(kLegendNameKey, ArgText(packet, 2), kNotifyWhenKeyNotifies);
            row->SetStringProperty(kLegendAbbreviationKey, ArgText(packet, 5), kNotifyWhenKeyNotifies);
            row->SetStringProperty(kLegendLookupNameKey, ArgText(packet, 3), kNotifyWhenKeyNotifies);
        } else if (row && code == 4098) {
            const QVariant* colour = packet->GetArg(CDataTransfer::ArgName(2));
            row->SetUIntProperty(kColorKey, colour ? colour->toUInt() : 0u, kNotifyWhenKeyNotifies);
        } else if (row) {
            row->SetStringProperty(kLegendAbbreviationKey, ArgText(packet, 2), kNotifyWhenKeyNotifies);
        }
        return true;
    }
    return CZV_LegendList::OnNotify(sender, id, code, packet);
}

void Items::CreateAllCommunications()
{
    if (CZV_CellTypeMap* model = MakeCommunications()) {
        if (CListModeEngine* engine = model->GetListModeEngine())
            CIRegisterNotify(engine, CListModeEngine::s_commandBase, kAliasSameAsId, kDefaultPriority);
    }
    CZV_LegendList::CreateAllCommunications();
}

CDumbObject* Items::CreateChild()
{
    return zv::CreateRegisteredObject(kRowClassName);
}

void Items::OnChildAdded(CDumbObject* child)
{
    CZV_LegendList::OnChildAdded(child);
    UpdateRow(child);
}

QPixmap Items::GetClassIcon()
{
    return zv::ClassIcon<CZV_AllLegendItems>();
}
