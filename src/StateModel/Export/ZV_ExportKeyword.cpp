#include "StateModel/Export/ZV_ExportKeyword.h"

#include "Information/CAllInformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

#include <QtGui/QPixmap>

ZV_REGISTER_PROPERTY_KEY(CZV_ExportKeyword::kKeywordNameKey, "KeywordName", PropertyType::Text, QString());

ZV_REGISTER_CLASS(CZV_ExportKeyword, CInformationUnit);

namespace {

constexpr zv::KeyCaption kKeywordTexts[] = {
    {CZV_ExportKeyword::kKeywordNameKey, QT_TRANSLATE_NOOP("CZV_ExportKeyword", "Keyword Name"),
     QT_TRANSLATE_NOOP("CZV_ExportKeyword", "Name of the keyword to be added to the FCS file.  "), true},
};

}  // namespace

CZV_ExportKeyword::CZV_ExportKeyword()
{
    SetUp();
}

CZV_ExportKeyword::CZV_ExportKeyword(const QString& name, const QString& description)
    : CInformationUnit(name, QVariant(QString()), QString(), description)
{
    SetUp();
}

void CZV_ExportKeyword::SetUp()
{
    static CFirstConstruction described;
    described.Run([] { zv::ApplyKeyCaptions("CZV_ExportKeyword", kKeywordTexts); });
    ClearProperties();
    AddProperty(kKeywordNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kValueKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    if (CEditPropertyItem* item = AddProperty(kSectionNameKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow)) {
        item->name = tr("Info Section");
        item->prompt = tr("Section of the information unit.  ");
    }
    if (CEditPropertyItem* item = AddProperty(kUserNameKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow)) {
        item->name = tr("Info Unit");
        item->prompt = tr("Name of the information unit.  ");
    }
}

QPixmap CZV_ExportKeyword::GetClassIcon()
{
    return zv::ClassIcon<CZV_ExportKeyword>();
}

void CZV_ExportKeyword::UpdateValue()
{
    const auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    const CInformationUnit* unit =
        information ? information->FindUnitInSection(GetStringProperty(kSectionNameKey), GetStringProperty(kUserNameKey))
                    : nullptr;
    SetVariantProperty(kValueKey, unit ? unit->GetVariantProperty(kValueKey) : QVariant(QString()),
                       kNotifyWhenKeyNotifies);
}
