#include "StateModel/Methods/ZV_ListModeEngine.h"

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
    static const QPixmap icon;
    return icon;
}

QString CZV_ListModeEngine::GetSourceFileName() { return QStringLiteral("ZV_ListModeEngine"); }
