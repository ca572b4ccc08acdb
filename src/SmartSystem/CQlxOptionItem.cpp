#include "SmartSystem/CQlxOptionItem.h"

#include "SmartSystem/ClassIconCache.h"

#include <QtGui/QPixmap>

ZV_REGISTER_PROPERTY_KEY(CQlxOptionItem::kQlxCheckBoxKey, "QlxCheckBox", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CQlxOptionItem::kQlxStrField1Key, "QlxStrField1", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CQlxOptionItem::kQlxStrField2Key, "QlxStrField2", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CQlxOptionItem::kQlxStrField3Key, "QlxStrField3", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CQlxOptionItem::kQlxStrField4Key, "QlxStrField4", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CQlxOptionItem::kQlxStrField5Key, "QlxStrField5", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CQlxOptionItem::kQlxStrField6Key, "QlxStrField6", PropertyType::Text, QString());

ZV_REGISTER_CLASS(CQlxOptionItem, CDumbObject);

CQlxOptionItem::CQlxOptionItem()
{
    SetIntProperty(kUserDeletableKey, 0, kSilent);
}

CQlxOptionItem::CQlxOptionItem(const QString& name, const QString& description) : CDumbObject(name, description)
{
    SetIntProperty(kUserDeletableKey, 0, kSilent);
}

qint32 CQlxOptionItem::TextFieldKey(int field)
{
    static constexpr qint32 keys[kTextFields] = {kQlxStrField1Key, kQlxStrField2Key, kQlxStrField3Key,
                                                 kQlxStrField4Key, kQlxStrField5Key, kQlxStrField6Key};
    return field >= 1 && field <= kTextFields ? keys[field - 1] : 0;
}

QString CQlxOptionItem::GetText(int field) const
{
    const qint32 key = TextFieldKey(field);
    return key ? GetStringProperty(key) : QString();
}

void CQlxOptionItem::SetText(int field, const QString& text)
{
    if (const qint32 key = TextFieldKey(field))
        SetStringProperty(key, text, kNotifyWhenKeyNotifies);
}

QPixmap CQlxOptionItem::GetClassIcon()
{
    return zv::ClassIcon<CQlxOptionItem>();
}

void CQlxOptionItem::ConvertPropertiesFromVersion(quint16 storedVersion)
{
    CDumbObject::ConvertPropertiesFromVersion(storedVersion);
    if (storedVersion == 0 && GetStringProperty(kUserNameKey).isEmpty())
        SetStringProperty(kUserNameKey, GetName(), kNotifyWhenKeyNotifies);
}
