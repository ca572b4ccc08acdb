// Pictures of the dockable tab widget on a dark and on a light palette, for a look by eye.  Runs
// only on a display with ZORVANE_SCREENSHOT_DIR set (see scripts/screenshot-tabs.sh).

#include "WidgetComponents/CTabWidget.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>

TEST(TabWidgetScreenshot, DarkAndLightPalettes)
{
    const QString folder = qEnvironmentVariable("ZORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set ZORVANE_SCREENSHOT_DIR and run on a display (see scripts/screenshot-tabs.sh)";
    ASSERT_TRUE(QDir().mkpath(folder));

    const auto settle = [] {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    const QPalette saved = QApplication::palette();
    struct Look
    {
        const char* file;
        QColor window;
        QColor text;
    };
    const Look looks[] = {{"tabwidget-dark.png", QColor(45, 45, 48), QColor(230, 230, 230)},
                          {"tabwidget-light.png", QColor(240, 240, 240), QColor(20, 20, 20)}};
    for (const Look& look : looks) {
        QPalette palette = saved;
        palette.setColor(QPalette::Window, look.window);
        palette.setColor(QPalette::WindowText, look.text);
        palette.setColor(QPalette::Base, look.window.lighter(110));
        palette.setColor(QPalette::Text, look.text);
        QApplication::setPalette(palette);
        {
            CTabWidget tabs;
            for (const char* label : {"Gates", "Cell Types", "Statistics"})
                tabs.AddTab(new QPlainTextEdit(QStringLiteral("Page %1").arg(QLatin1String(label))),
                            QString::fromLatin1(label));
            tabs.setGeometry(60, 60, 560, 320);
            tabs.setCurrentIndex(1);
            tabs.show();
            settle();
            const QRect area = tabs.frameGeometry();
            const QPixmap shot = tabs.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
            EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + QLatin1String(look.file))) << look.file;
        }
    }
    QApplication::setPalette(saved);
}
