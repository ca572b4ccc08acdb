#include "StateModel/Export/ZV_ProxyModelGroup.h"

#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Export/ZV_ProxyModel.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_ProxyModelGroup, CSmartObject);

CZV_ProxyModelGroup::CZV_ProxyModelGroup()
{
    SetupShownProperties();
    InitProxyModelContainer(this);
}

CZV_ProxyModelGroup::CZV_ProxyModelGroup(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetupShownProperties();
    InitProxyModelContainer(this);
}

void CZV_ProxyModelGroup::SetupShownProperties()
{
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 0, 1, tr("Name"));
    AddShownProperty(CZV_ProxyModel::kProxyModelNameKey, 0, 1, tr("Model"));
    AddShownProperty(CZV_ProxyModel::kProxyModelEventsKey, 0, 1, tr("Events"));
}

void CZV_ProxyModelGroup::InitProxyModelContainer(CSmartObject* container)
{
    container->SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    container->SetStringProperty(kFileDescriptionKey, QStringLiteral("Zorvane Proxy Model Manager"), kSilent);
    container->SetIntProperty(kFileFormatKey, 1, kSilent);
    container->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    container->SetStringProperty(kChildBaseNameKey, QStringLiteral("Model Group"), kSilent);
    container->SetUserName(tr("Proxy Model Manager"), kSilent);
}

QPixmap CZV_ProxyModelGroup::GetClassIcon() { return zv::ClassIcon<CZV_ProxyModelGroup>(); }
