#include "StateModel/Maps/ZV_TreeManager.h"

#include "SmartSystem/ClassIconCache.h"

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
    return zv::ClassIcon<CZV_TreeManager>();
}
