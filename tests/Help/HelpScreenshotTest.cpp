// Pictures of the quick-help window with a generated page and of the method dialog in both of
// its modes, for a look by eye.  Runs only on a display with ZORVANE_SCREENSHOT_DIR set (see
// scripts/screenshot-help.sh).

#include "App/NewSaveMethodDlg.h"
#include "Help/HelpEditor.h"
#include "Help/HelpPageBuilder.h"

#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CClock.h"
#include "Utilities/CQlxHtml.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

namespace {

using zvtest::ScreenshotFolder;

// Shows the dialog of the run where a user would see it, takes its picture and cancels it.
CScriptedPromptService::Answer ShootAndCancel(const QString& path, bool* shot)
{
    return CScriptedPromptService::Answer::Dialog([path, shot](QDialog* dialog) {
        dialog->move(60, 60);
        dialog->show();
        zvtest::SettleWindows();
        *shot = zvtest::ShootWindow(dialog, path);
        return int(QDialog::Rejected);
    });
}

}  // namespace

TEST(HelpScreenshot, HelpWindowAndMethodDialog)
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "set ZORVANE_SCREENSHOT_DIR and run on a display (see scripts/screenshot-help.sh)";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString savedQuickHelp = CQlxHtml::GetQuickHelpPath();
    CQlxHtml::SetQuickHelpPath(root.path() + QStringLiteral("/QuickHelp/"));
    CScriptedPromptGuard prompts;
    CManualClockGuard clock(QDateTime(QDate(2026, 12, 15), QTime(9, 30)));

    {
        CHelpEditor window(nullptr, QStringLiteral("p_Gate Editor.htm"), kPropertyHelpPage, nullptr);
        window.SetHelpHtml(
            BuildPropertyHelpPage(QStringLiteral("CD4 Gate"), kPropertyHelpPage)
            + HtmlDescription(QStringLiteral("Selects the helper T cells of the sample by their CD4 intensity."))
            + HtmlHeading(QStringLiteral("Region"))
            + HtmlPropertyEntry(QStringLiteral("Lower Bound"), QStringLiteral("Lowest intensity kept (0 to 262,144)"), false)
            + HtmlPropertyEntry(QStringLiteral("Upper Bound"), QStringLiteral("Highest intensity kept (0 to 262,144)"), false)
            + HtmlPropertyEntry(QStringLiteral("Event Count"), QStringLiteral("Events inside the region"), true)
            + HtmlHeading(QStringLiteral("Actions"))
            + HtmlPropertyEntry(QStringLiteral("OK"), QStringLiteral("Click this button to accept the changes and close the dialog box."), false));
        window.move(60, 60);
        window.show();
        zvtest::SettleWindows();
        EXPECT_TRUE(zvtest::ShootWindow(&window, folder + QStringLiteral("/help-window.png")));
    }

    const QString library = root.path() + QStringLiteral("/Project Library/");
    CZV_MethodManager manager(QStringLiteral("Project Manager"), QString());
    manager.SetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey, library, CPropertyManager::kSilent);
    for (const auto& [name, readOnly] : {std::pair{"Base Panel", true}, std::pair{"Tube Panel", false}}) {
        const QString method = library + QString::fromUtf8(name) + QStringLiteral(".zvm");
        ASSERT_TRUE(QDir().mkpath(method));
        ASSERT_TRUE(manager.WriteMethodVersion(method, 1, readOnly));
    }
    manager.SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, QStringLiteral("Base Panel"),
                              CPropertyManager::kSilent);
    for (const int mode : {CNewSaveMethodDlg::kNewMethod, CNewSaveMethodDlg::kSaveMethodAs}) {
        CNewSaveMethodDlg dialog(nullptr, &manager, mode);
        dialog.methodName = mode == CNewSaveMethodDlg::kNewMethod ? QString() : QStringLiteral("Tube Panel");
        dialog.location = QDir::toNativeSeparators(library);
        bool shot = false;
        const QString name = mode == CNewSaveMethodDlg::kNewMethod ? QStringLiteral("/method-dialog-new.png")
                                                                    : QStringLiteral("/method-dialog-save-as.png");
        prompts->Expect(ShootAndCancel(folder + name, &shot));
        dialog.exec();
        EXPECT_TRUE(shot) << name.toStdString();
    }
    CQlxHtml::SetQuickHelpPath(savedQuickHelp);
}
