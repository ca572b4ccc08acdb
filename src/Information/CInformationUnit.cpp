#include "Information/CInformationUnit.h"

#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_PROPERTY_KEY(CInformationUnit::kInFilterKey, "InFilter", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CInformationUnit::kSectionNameKey, "SectionName", PropertyType::Text, QString());

ZV_REGISTER_CLASS(CInformationUnit, CDumbObject);

CInformationUnit::CInformationUnit()
{
    SetUpUnit();
}

CInformationUnit::CInformationUnit(const QString& name, const QVariant& value, const QString& sectionName,
                                   const QString& description)
    : CDumbObject(name, description, &value)
{
    SetStringProperty(kSectionNameKey, sectionName, kSilent);
    SetUpUnit();
}

void CInformationUnit::SetUpUnit()
{
    // Units are looked up through their sections, never through the root's fast-find registry.
    SetBoolProperty(kRegisterForFastFindKey, false, kSilent);
    ClearProperties();
    for (const qint32 key : {kNameKey, kValueKey, kSectionNameKey, kDescriptionKey})
        AddProperty(key, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
}

CInfoSection* CInformationUnit::GetOwnerSection() const
{
    // Only while the section is still the parent: a unit taken out of its section has none.
    return m_ownerSection && GetParent() == m_ownerSection ? m_ownerSection : nullptr;
}

bool CInformationUnit::IsWatched() const
{
    const CEditPropertyItem* item = FindPropertyItem(kValueKey);
    return item && item->notifyChanges;
}

void CInformationUnit::FillChangePacket(CDataTransfer& packet)
{
    packet.SetArg(QStringLiteral("Name"), GetName());
    packet.SetArg(QStringLiteral("Value"), GetPropertyValue(kValueKey));
    packet.SetArg(QStringLiteral("Section"), GetStringProperty(kSectionNameKey));
    packet.SetArg(QStringLiteral("Info Unit"), ObjectAddress(this));
}

void CInformationUnit::AnnounceValue()
{
    const CInfoSection* section = GetOwnerSection();
    if (section && !section->IsAnnouncing())
        return;
    CDataTransfer packet;
    FillChangePacket(packet);
    Notify(INFO_UNIT_CHANGED, kNotifyPlain, &packet);
}

void CInformationUnit::CreateAllCommunications()
{
    CDumbObject::CreateAllCommunications();
    m_ownerSection = dynamic_cast<CInfoSection*>(GetParent());
}

void CInformationUnit::PrepareEditProperties(CEditProperties* dialog)
{
    CDumbObject::PrepareEditProperties(dialog);
    if (dialog)
        dialog->SetShowReset(false);
}

void CInformationUnit::OnStoredNameChanged()
{
    CDumbObject::OnStoredNameChanged();
    if (auto* section = dynamic_cast<CInfoSection*>(GetParent()))
        section->NoteUnitRenamed();
    CAllInformation::ForgetUnitIndexes();
}

QPixmap CInformationUnit::GetClassIcon()
{
    return zv::ClassIcon<CInformationUnit>();
}

QString CInformationUnit::GetSourceFileName()
{
    return QStringLiteral("InformationUnit");
}
