#include "StateModel/CanvasObjects/ZV_LegendItem.h"

#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

ZV_REGISTER_CLASS(CZV_LegendItem, CDumbObject);

ZV_REGISTER_PROPERTY_KEY(CZV_LegendItem::kLegendNameKey, "LegendName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_LegendItem::kLegendAbbreviationKey, "LegendAbbreviation", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_LegendItem::kLegendLookupNameKey, "LegendLookupName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_LegendItem::kLegendShortNameKey, "LegendShortName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_LegendItem::kLegendLongNameKey, "LegendLongName", PropertyType::Text, QString());

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CZV_LegendItem::kLegendNameKey, QT_TRANSLATE_NOOP("CZV_LegendItem", "Name"),
     QT_TRANSLATE_NOOP("CZV_LegendItem", "Name of the parameter.")},
    {CZV_LegendItem::kLegendAbbreviationKey, QT_TRANSLATE_NOOP("CZV_LegendItem", "Abbreviation"),
     QT_TRANSLATE_NOOP("CZV_LegendItem", "Abbreviation of the parameter.")},
    {CZV_LegendItem::kLegendLookupNameKey, QT_TRANSLATE_NOOP("CZV_LegendItem", "Lookup Name"),
     QT_TRANSLATE_NOOP("CZV_LegendItem", "Lookup name of the parameter.")},
    {CZV_LegendItem::kLegendShortNameKey, QT_TRANSLATE_NOOP("CZV_LegendItem", "Metal/Fluor"),
     QT_TRANSLATE_NOOP("CZV_LegendItem", "The short name usually contains the metal or fluor.")},
    {CZV_LegendItem::kLegendLongNameKey, QT_TRANSLATE_NOOP("CZV_LegendItem", "Marker"),
     QT_TRANSLATE_NOOP("CZV_LegendItem", "The long name usually contains the marker.")},
};

}  // namespace

CZV_LegendItem::CZV_LegendItem()
{
    SetUp();
}

CZV_LegendItem::CZV_LegendItem(const QString& name, const QString& description) : CDumbObject(name, description)
{
    SetUp();
}

void CZV_LegendItem::SetUp()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CZV_LegendItem", kKeyTexts); });
    ClearProperties();
}

QPixmap CZV_LegendItem::GetClassIcon()
{
    return zv::ClassIcon<CZV_LegendItem>();
}
