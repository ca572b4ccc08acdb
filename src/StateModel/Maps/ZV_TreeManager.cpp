#include "StateModel/Maps/ZV_TreeManager.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_TreeManager, CSmartObject);

CZV_TreeManager::CZV_TreeManager()
{
    SetUp();
}

CZV_TreeManager::CZV_TreeManager(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUp();
}

void CZV_TreeManager::SetUp()
{
    ClearProperties();
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
}

QPixmap CZV_TreeManager::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}
