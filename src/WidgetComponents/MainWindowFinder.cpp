// The search behind CUtils::GetMainWindow (zv::detail::FindMainWindow), over the application's
// windows.

#include "Utilities/CUtils.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

QWidget* FindInApplication(QWidget* exclude, const char* mainWindowClassName)
{
    QWidget* active = QApplication::activeWindow();
    if (active && !active->inherits("QSplashScreen") && active != exclude)
        return active;
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget* widget : topLevels) {
        if (widget->inherits(mainWindowClassName))
            return widget;
    }
    return nullptr;
}

const bool s_entered = (zv::detail::SetMainWindowFinder(&FindInApplication), true);

}  // namespace
