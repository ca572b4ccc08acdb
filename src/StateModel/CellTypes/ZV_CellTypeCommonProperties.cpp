// The cell type's common-properties object: a small scriptable object that shows the five
// properties a user edits most (name, description, enable, colour, classification type) in its
// own property dialog, and the cell-type wizard's properties page.  Its entries edit the cell type's own properties; the object only carries
// copies of their values and the cell type's description text.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"

CDumbObject* CZV_CellType::GetCommonPropertiesObject()
{
    if (!m_commonProperties)
        m_commonProperties = std::make_unique<CDumbObject>(GetName(), QString());
    CDumbObject* common = m_commonProperties.get();
    for (const qint32 key : {kUserNameKey, kCellTypeEnableKey, kCellTypeDescriptionKey, kCellTypeColorKey,
                             kClassificationTypeKey})
        common->SetVariantProperty(key, GetVariantProperty(key), kSilent);
    common->ClearProperties();
    if (CEditPropertyItem* item = common->AddProperty(kUserNameKey, CEditPropertyItem::Unlocked,
                                                      CEditPropertyItem::PropertyRow, this))
        item->name = tr("Cell Type Name");
    for (const qint32 key : {kCellTypeDescriptionKey, kCellTypeEnableKey, kCellTypeColorKey, kClassificationTypeKey})
        common->AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow, this);
    common->SetStringProperty(kDescriptionKey, GetDescription(), kNotifyWhenKeyNotifies);
    return common;
}

int CZV_CellType::EditCommonProperties()
{
    LogNameValue(QStringLiteral("Cell Type Edit Common Properties"), GetStringProperty(kUserNameKey), kLogBasic);
    return GetCommonPropertiesObject()->EditProperties(true, GetMainWindow());
}

void CZV_CellType::RemoveUserProfiles()
{
    if (CZV_AllCellTypeParameters* profiles = GetAllCellTypeParameters())
        profiles->RemoveChildren(true);
}
