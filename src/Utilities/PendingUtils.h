#pragma once
// TEMPORARY stand-in, to be replaced by CUtils::GetMainWindow once the number and text helpers are
// in the tree: delete this file and call CUtils::GetMainWindow in CFileUtils.cpp and
// CRTStopWatch.cpp instead.

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace zv::pending {

// The first top-level widget that is a main window of the system, or null.
inline QWidget* GetMainWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->inherits("CSmartMainWindow"))
            return window;
    }
    return nullptr;
}

}  // namespace zv::pending
