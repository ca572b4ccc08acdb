#include "StateModel/CellTypes/ZV_CTLegendItem.h"

#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"

ZV_REGISTER_CLASS(CZV_CTLegendItem, CDumbObject);

ZV_REGISTER_PROPERTY_KEY(CZV_CTLegendItem::kCTLegendNameKey, "CTLegendName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CTLegendItem::kCTLegendEnableKey, "CTLegendEnable", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_CTLegendItem::kCTLegendUniqueNameKey, "CTLegendUniqueName", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CTLegendItem::kCTLegendDescriptionKey, "CTLegendDescription", PropertyType::Text,
                         QString());

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CZV_CTLegendItem::kCTLegendNameKey, QT_TRANSLATE_NOOP("CZV_CTLegendItem", "Name"),
     QT_TRANSLATE_NOOP("CZV_CTLegendItem", "Name of the cell type.")},
    {CZV_CTLegendItem::kCTLegendEnableKey, QT_TRANSLATE_NOOP("CZV_CTLegendItem", "Enabled"),
     QT_TRANSLATE_NOOP("CZV_CTLegendItem", "Enable status for the cell type.")},
    {CZV_CTLegendItem::kCTLegendUniqueNameKey, QT_TRANSLATE_NOOP("CZV_CTLegendItem", "Unique Name"),
     QT_TRANSLATE_NOOP("CZV_CTLegendItem", "Unique name for the cell type.")},
    {CZV_CTLegendItem::kCTLegendDescriptionKey, QT_TRANSLATE_NOOP("CZV_CTLegendItem", "Description"),
     QT_TRANSLATE_NOOP("CZV_CTLegendItem", "Cell type description.")},
};

}  // namespace

CZV_CTLegendItem::CZV_CTLegendItem()
{
    SetUp();
}

CZV_CTLegendItem::CZV_CTLegendItem(const QString& name, const QString& description) : CDumbObject(name, description)
{
    SetUp();
}

void CZV_CTLegendItem::SetUp()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CZV_CTLegendItem", kKeyTexts); });
    ClearProperties();
}

CZV_CellType* CZV_CTLegendItem::GetCellType() const
{
    return dynamic_cast<CZV_CellType*>(GetCounterpart());
}

void CZV_CTLegendItem::UpdateFromCellType()
{
    const CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    SetUIntProperty(kColorKey, cellType->GetUIntProperty(CZV_CellType::kCellTypeColorKey), kNotifyWhenKeyNotifies);
    SetStringProperty(kCTLegendNameKey, cellType->GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
    SetBoolProperty(kCTLegendEnableKey, cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey),
                    kNotifyWhenKeyNotifies);
    SetStringProperty(kCTLegendUniqueNameKey, cellType->GetName(), kNotifyWhenKeyNotifies);
    SetStringProperty(kCTLegendDescriptionKey, cellType->GetStringProperty(CZV_CellType::kCellTypeDescriptionKey),
                      kNotifyWhenKeyNotifies);
}

QPixmap CZV_CTLegendItem::GetClassIcon()
{
    return zv::ClassIcon<CZV_CTLegendItem>();
}
