#include "Information/CDescriptiveInformation.h"

#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CEditPropertyItem.h"

ZV_REGISTER_PROPERTY_KEY(CDescriptiveInformation::kDisplayInfoKey, "DisplayInfo", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDescriptiveInformation::kEnableKey, "Enable", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDescriptiveInformation::kInfoUnitNameKey, "InfoUnitName", PropertyType::Text, QString());

ZV_REGISTER_CLASS(CDescriptiveInformation, CInformationUnit);

CDescriptiveInformation::CDescriptiveInformation()
{
    AddProperty(kDisplayInfoKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    SetBoolProperty(kRegisterForFastFindKey, false, kSilent);
}

void CDescriptiveInformation::PrepareEditProperties(CEditProperties* dialog)
{
    CInformationUnit::PrepareEditProperties(dialog);
}

CAllDescriptiveInformation* CDescriptiveInformation::GetOwnerCollection() const
{
    return m_ownerCollection && GetParent() == m_ownerCollection ? m_ownerCollection : nullptr;
}

CInformationUnit* CDescriptiveInformation::FindSourceUnit() const
{
    const CAllDescriptiveInformation* collection = GetOwnerCollection();
    const CAllInformation* source = collection ? collection->GetInformationSource() : nullptr;
    if (!source)
        return nullptr;
    CSmartObject* section = source->FindSection(GetStringProperty(kSectionNameKey));
    if (!section)
        return nullptr;
    if (CInformationUnit* unit = CInfoSection::FindUnitIn(section, GetStringProperty(kInfoUnitNameKey)))
        return unit;
    return CInfoSection::FindUnitIn(section, GetStringProperty(kUserNameKey));
}

void CDescriptiveInformation::CopyFrom(CDumbObject* source)
{
    CInformationUnit::CopyFrom(source);
    if (source && source != this && source->GetClassName() == QLatin1String("CInformationUnit"))
        SetStringProperty(kInfoUnitNameKey, source->GetName(), kNotifyWhenKeyNotifies);
}

bool CDescriptiveInformation::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == INFO_UNIT_CHANGED) {
        if (const QVariant* value = packet ? packet->GetArg(QStringLiteral("Value")) : nullptr)
            SetVariantProperty(kValueKey, *value, kNotifyWhenKeyNotifies);
        return true;
    }
    return CInformationUnit::OnNotify(sender, id, code, packet);
}

void CDescriptiveInformation::CreateAllCommunications()
{
    CInformationUnit::CreateAllCommunications();
    m_ownerCollection = dynamic_cast<CAllDescriptiveInformation*>(GetParent());
    if (!GetName().startsWith(QLatin1String("CompleteFileName")))
        return;
    // The complete file name is shown and edited as the path of a file.  The unit's own row of
    // the value takes the option, so that the value is listed once.
    CEditPropertyItem* item = FindPropertyItem(kValueKey);
    if (!item)
        item = AddProperty(kValueKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    item->options.SetArg(FilePathTypeOptionName(), 1);
}

void CDescriptiveInformation::ConvertPropertiesFromVersion(quint16 storedVersion)
{
    CInformationUnit::ConvertPropertiesFromVersion(storedVersion);
    const QString name = GetName();
    if (storedVersion < 4
        && (name == QLatin1String("FittedDocument:General Analysis") || name == QLatin1String("FittedModel:General Analysis"))
        && GetIntProperty(kUserDeletableKey) == kNotDeletable)
        SetIntProperty(kUserDeletableKey, kDeletable, kNotifyWhenKeyNotifies);
}

quint16 CDescriptiveInformation::GetClassVersion() const
{
    return 4;
}

QString CDescriptiveInformation::GetSourceFileName()
{
    return QStringLiteral("DescriptiveInformation");
}
