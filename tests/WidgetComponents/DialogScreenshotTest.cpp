// Pictures of the assertion dialog and the progress window, for a look by eye.  Runs only on a
// display with ZORVANE_SCREENSHOT_DIR set (see scripts/screenshot-tabs.sh).

#include "WidgetComponents/CAssertMessage.h"
#include "WidgetComponents/CProgressDlg.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTextEdit>

namespace {

QString ScreenshotFolder()
{
    const QString folder = qEnvironmentVariable("ZORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return QString();
    QDir().mkpath(folder);
    return folder;
}

void Settle()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool Shoot(QWidget* widget, const QString& path)
{
    const QRect area = widget->frameGeometry();
    return widget->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path);
}

}  // namespace

TEST(DialogScreenshot, AssertionDialogAndProgressWindow)
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "set ZORVANE_SCREENSHOT_DIR and run on a display (see scripts/screenshot-tabs.sh)";

    {
        CAssertMessage dialog;
        dialog.GetTextView()->setHtml(CAssertMessage::DisplayText(
            QStringLiteral("Index out of range: row < count"), QStringLiteral("CRowColumn.cpp, line 212")));
        dialog.move(60, 60);
        dialog.show();
        Settle();
        EXPECT_TRUE(Shoot(&dialog, folder + QStringLiteral("/assert-dialog.png")));
    }
    {
        CProgressDlg progress;
        progress.SetTitle(QStringLiteral("Packing the settings"));
        progress.SetRange1(0, 12, 5);
        progress.SetProgress1(QStringLiteral("Folder: Methods/Tube panel"), 5);
        progress.SetRange2(0, 40, 31);
        progress.SetProgress2(QStringLiteral("File: Fitted Models/Tube 1.zv"), 31);
        progress.move(60, 60);
        progress.show();
        Settle();
        EXPECT_TRUE(Shoot(&progress, folder + QStringLiteral("/progress-window.png")));
    }
}
