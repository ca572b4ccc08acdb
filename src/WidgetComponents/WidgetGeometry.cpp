// The geometry of a widget kept in the program settings (CUtils): the widgets' side of the
// application information's program store.

#include "SmartSystem/CAppInfo.h"
#include "Utilities/CUtils.h"

#include <QtWidgets/QWidget>

void CUtils::SaveWidgetGeometry(CAppInfo* settings, const QString& key, const QWidget* widget)
{
    if (settings && widget)
        settings->WriteAppSetting(key, widget->saveGeometry(), true, CAppInfo::kKeyAsGiven, false);
}

bool CUtils::RestoreWidgetGeometry(CAppInfo* settings, const QString& key, QWidget* widget)
{
    if (!settings || !widget)
        return false;
    const QByteArray geometry =
        settings->ReadAppSetting(key, QVariant(), true, CAppInfo::kKeyAsGiven, false).toByteArray();
    return !geometry.isEmpty() && widget->restoreGeometry(geometry);
}
