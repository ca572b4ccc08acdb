#include "WidgetComponents/CNavigationPathObject.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CNavigationPathObject, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(CNavigationPathObject::kNavPathKey, "NavPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CNavigationPathObject::kNavRowKey, "NavRow", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CNavigationPathObject::kNavRowNameKey, "NavRowName", PropertyType::Text, QString());

CNavigationPathObject::CNavigationPathObject() : CDumbObject()
{
    SetUp();
}

CNavigationPathObject::CNavigationPathObject(const QString& name) : CDumbObject(name, QString())
{
    SetUp();
}

CNavigationPathObject::~CNavigationPathObject() = default;

void CNavigationPathObject::SetUp()
{
    ClearProperties();
    if (CEditPropertyItem* item = AddProperty(kUserNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow))
        item->prompt = tr("Enter a unique user name for this favorite editor.");
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
}

quint16 CNavigationPathObject::GetClassVersion() const { return 0; }

QPixmap CNavigationPathObject::GetClassIcon() { return zv::ClassIcon<CNavigationPathObject>(); }

QString CNavigationPathObject::GetSourceFileName() { return QStringLiteral("NavigationPathObject"); }
