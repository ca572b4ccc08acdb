#include "StateModel/Export/ZV_ExportKeyword.h"

#include "Information/CAllInformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CPromptService.h"
#include "filesystem/CFCSKeywordsText.h"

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

namespace {

// The FCS version whose writer's own keywords an export keyword is warned about.
constexpr int kExportFcsVersion = 4;

}  // namespace

void CZV_ExportKeyword::OnPropertyChanged(CDataTransfer* packet)
{
    CInformationUnit::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    const QVariant* changed = packet ? packet->GetArg(QStringLiteral("PropChanged")) : nullptr;
    const CSmartObject* list = GetParentObject();
    if (!id || id->toInt() != kKeywordNameKey || (control && control->toInt() == kNotifyLoaded) || !changed
        || !changed->toBool() || !list)
        return;
    // Keywords are upper-cased when they are set, so names that differ only in case are one.
    const QString typed = GetStringProperty(kKeywordNameKey);
    QString candidate = typed;
    for (bool clash = true; clash;) {
        clash = false;
        for (const CDumbObject* other : list->GetChildren()) {
            if (other != this && dynamic_cast<const CZV_ExportKeyword*>(other)
                && other->GetStringProperty(kKeywordNameKey).compare(candidate, Qt::CaseInsensitive) == 0) {
                candidate += QLatin1Char('1');
                clash = true;
                break;
            }
        }
    }
    QString message;
    if (candidate != typed) {
        SetStringProperty(kKeywordNameKey, candidate, kSilent);
        message = tr("The keyword name was modified to be unique.  ");
    } else if (IsRequiredKeyword(candidate, kExportFcsVersion)) {
        message = tr("The keyword %1 is a required keyword.  Changing \nits value may make the FCS file invalid.  ")
                      .arg(candidate);
    } else if (candidate.startsWith(QLatin1Char('$'))) {
        message = tr("The keyword name entered starts with $ indicating an \nFCS standard keyword.  Make sure this "
                     "is intended.  ");
    }
    if (!message.isEmpty())
        CPromptService::TimedPopup(message, 3, GetMainWindow());
}
