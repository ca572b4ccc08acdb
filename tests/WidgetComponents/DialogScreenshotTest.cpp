// Pictures of the assertion dialog and the progress window, for a look by eye.  Runs only on a
// display with ZORVANE_SCREENSHOT_DIR set (see scripts/screenshot-tabs.sh).

#include "WidgetComponents/CAssertMessage.h"
#include "WidgetComponents/CProgressDlg.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <QtWidgets/QTextEdit>

using zvtest::ScreenshotFolder;
using zvtest::SettleWindows;
using zvtest::ShootWindow;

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
        SettleWindows();
        EXPECT_TRUE(ShootWindow(&dialog, folder + QStringLiteral("/assert-dialog.png")));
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
        SettleWindows();
        EXPECT_TRUE(ShootWindow(&progress, folder + QStringLiteral("/progress-window.png")));
    }
}
