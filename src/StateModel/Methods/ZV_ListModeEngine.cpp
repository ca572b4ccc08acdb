#include "StateModel/Methods/ZV_ListModeEngine.h"

#include "SmartSystem/ClassIconCache.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_ListModeEngine, CListModeEngine);

CZV_ListModeEngine::CZV_ListModeEngine()
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CZV_ListModeEngine::CZV_ListModeEngine(const QString& name, const QString& description)
    : CListModeEngine(name, description)
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CZV_ListModeEngine::~CZV_ListModeEngine() = default;

QPixmap CZV_ListModeEngine::GetClassIcon()
{
    return zv::ClassIcon<CZV_ListModeEngine>();
}

QString CZV_ListModeEngine::GetSourceFileName() { return QStringLiteral("ZV_ListModeEngine"); }
