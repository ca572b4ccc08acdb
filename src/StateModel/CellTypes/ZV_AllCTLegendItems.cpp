#include "StateModel/CellTypes/ZV_AllCTLegendItems.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CTLegendItem.h"
#include "StateModel/Document/ZV_CellTypeMap.h"


ZV_REGISTER_CLASS(CZV_AllCTLegendItems, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(CZV_AllCTLegendItems::kShowCTLegendsEnableKey, "ShowCTLegendsEnable", PropertyType::Switch,
                         true);
ZV_REGISTER_PROPERTY_KEY(CZV_AllCTLegendItems::kShowCTLegendsUniqueNameKey, "ShowCTLegendsUniqueName",
                         PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_AllCTLegendItems::kShowCTLegendsDescriptionKey, "ShowCTLegendsDescription",
                         PropertyType::Switch, false);

namespace {

using Items = CZV_AllCTLegendItems;

const zv::KeyCaption kKeyTexts[] = {
    {Items::kShowCTLegendsEnableKey, QT_TRANSLATE_NOOP("CZV_AllCTLegendItems", "Enable State"),
     QT_TRANSLATE_NOOP("CZV_AllCTLegendItems", "If true, show the enable state column."), true},
    {Items::kShowCTLegendsUniqueNameKey, QT_TRANSLATE_NOOP("CZV_AllCTLegendItems", "Unique Name"),
     QT_TRANSLATE_NOOP("CZV_AllCTLegendItems", "If true, show the unique name column."), true},
    {Items::kShowCTLegendsDescriptionKey, QT_TRANSLATE_NOOP("CZV_AllCTLegendItems", "Description"),
     QT_TRANSLATE_NOOP("CZV_AllCTLegendItems", "If true, show the description column."), true},
};

}  // namespace

Items::CZV_AllCTLegendItems() : CZV_AllCTLegendItems(QString(), QString())
{
}

Items::CZV_AllCTLegendItems(const QString& name, const QString& description)
    : CZV_LegendList(name, description,
                     {kShowCTLegendsEnableKey, kShowCTLegendsUniqueNameKey, kShowCTLegendsDescriptionKey},
                     CZV_CTLegendItem::s_className)
{
    SetUp();
}

void Items::SetUp()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CZV_AllCTLegendItems", kKeyTexts); });
    ClearShownProperties();
    for (const qint32 key : {kColorKey, CZV_CTLegendItem::kCTLegendNameKey, CZV_CTLegendItem::kCTLegendEnableKey,
                             CZV_CTLegendItem::kCTLegendUniqueNameKey, CZV_CTLegendItem::kCTLegendDescriptionKey})
        AddShownProperty(key, 0, 1, QString());
}

void Items::RebuildColumns()
{
    ClearShownProperties();
    AddShownProperty(kColorKey, 0, 1, QString());
    AddShownProperty(CZV_CTLegendItem::kCTLegendNameKey, 0, 1, QString());
    if (GetBoolProperty(kShowCTLegendsEnableKey))
        AddShownProperty(CZV_CTLegendItem::kCTLegendEnableKey, 0, 1, QString());
    if (GetBoolProperty(kShowCTLegendsUniqueNameKey))
        AddShownProperty(CZV_CTLegendItem::kCTLegendUniqueNameKey, 0, 1, QString());
    if (GetBoolProperty(kShowCTLegendsDescriptionKey))
        AddShownProperty(CZV_CTLegendItem::kCTLegendDescriptionKey, 0, 1, QString());
    NotifyChildrenChanged();
}

bool Items::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == kModelNotification) {
        if (code == CZV_CellTypeMap::kRefreshGraphs) {
            RebuildColumns();
        } else if (code == CZV_CellTypeMap::kAnalysisFinished) {
            for (CDumbObject* child : GetChildren()) {
                if (auto* row = dynamic_cast<CZV_CTLegendItem*>(child))
                    row->UpdateFromCellType();
            }
            NotifyChildrenChanged();
        }
    }
    return CZV_LegendList::OnNotify(sender, id, code, packet);
}

void Items::CreateAllCommunications()
{
    MakeCommunications();
    CZV_LegendList::CreateAllCommunications();
}

void Items::OnChildrenSerialized(CArchive& archive)
{
    CZV_LegendList::OnChildrenSerialized(archive);
    RebuildColumns();
}

CDumbObject* Items::CreateChild()
{
    return new CZV_CTLegendItem(QString(), QString());
}

void Items::OnChildAdded(CDumbObject* child)
{
    CZV_LegendList::OnChildAdded(child);
    if (auto* row = dynamic_cast<CZV_CTLegendItem*>(child))
        row->UpdateFromCellType();
}

QPixmap Items::GetClassIcon()
{
    return zv::ClassIcon<CZV_AllCTLegendItems>();
}
