#pragma once
// Taking pictures of windows for a look by eye.  The picture tests run only on a real display
// with ZORVANE_SCREENSHOT_DIR naming the folder of the pictures (see scripts/screenshot-*.sh).

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QString>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace zvtest {

// The folder of the pictures, made when missing; empty without ZORVANE_SCREENSHOT_DIR or on the
// offscreen platform, where there is nothing to take a picture of.
inline QString ScreenshotFolder()
{
    const QString folder = qEnvironmentVariable("ZORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return QString();
    QDir().mkpath(folder);
    return folder;
}

// Lets a window just shown be laid out and painted.
inline void SettleWindows()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The window with its frame as the screen shows it, saved at path.
inline bool ShootWindow(QWidget* widget, const QString& path)
{
    const QRect area = widget->frameGeometry();
    return widget->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path);
}

}  // namespace zvtest
