// The main-window base inside a started test application: the Help menu, the mails and links it
// hands to the desktop, the remembered placement, the tool-button size read back from settings,
// settings files dropped on the window and the locked panel's status-bar text.

#include "App/TestApplication.h"

#include "SmartSystem/CAppInfo.h"
#include "Configuration/CImportExportSettings.h"
#include "Platform/FakeSpecialFolders.h"
#include "Utilities/CClock.h"
#include "Utilities/CDesktopLinks.h"
#include "Utilities/CScriptedPromptService.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CRibbonBar.h"
#include "WidgetComponents/CShrinkWidgetTool.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QDropEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolButton>

namespace {

// Drops the URLs on the window; true when the base took the drop.
bool Drop(QWidget* window, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    // Straight to the window: the application hands drops only to the target of a running drag.
    static_cast<QObject*>(window)->event(&drop);
    return drop.isAccepted();
}

}  // namespace

ZV_OWN_PROCESS_TEST(SmartMainWindowApp, HelpMenuMailsLinksPlacementAndDrops)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(qEnvironmentVariable("ZORVANE_OWN_PROCESS_ROOT")));
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    QCoreApplication::processEvents();
    CTestMainWindow* window = app.window;
    ASSERT_NE(window, nullptr);
    CAppInfo* info = app.GetApplicationInfo();

    // --- The Help menu, in its order, with three separators ---
    QMenu* help = window->GetHelpMenu();
    ASSERT_NE(help, nullptr);
    const QList<QAction*> entries = help->actions();
    const QStringList expected = {"User Guide|User Guide", "-", "Support|Contact", "Make a Suggestion|Suggest",
                                  "Report a Problem|Report", "-", "Check for Updates|Updates",
                                  "Visit www.zorvane.example|Website", "-", "Application Info|App Info", "About|About"};
    QStringList shown;
    for (const QAction* action : entries) {
        shown << (action->isSeparator() ? QStringLiteral("-") : action->text() + "|" + action->iconText());
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
            EXPECT_TRUE(action->shortcut().isEmpty());
        }
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(window->m_aboutAction->menuRole(), QAction::AboutRole);
    EXPECT_EQ(window->m_userGuideAction, entries.value(0));

    // --- Mails: the desktop cannot open them, then it can ---
    prompts->ClearPrompts();
    window->OnAskTech();
    ASSERT_EQ(prompts->Prompts().size(), 2);
    const QString mail = prompts->Prompts()[0].url.toString();
    EXPECT_TRUE(mail.startsWith("mailto:support@zorvane.example?subject=[Zorvane]:  Ask Tech Support"
                                "&body=Name%3A %0D%0APhone%3A %0D%0A%0D%0AHow do I%3A  "))
        << mail.toStdString();
    EXPECT_EQ(prompts->Prompts()[1].title, "Email Problem");
    EXPECT_EQ(prompts->Prompts()[1].text,
              "Sorry, the system could not open your email app.\nPlease email your comment to support@zorvane.example.");
    prompts->ClearPrompts();
    prompts->Expect(CScriptedPromptService::Answer::UrlOpened(true));
    info->SetArg(QStringLiteral("Support Email"), QStringLiteral("help@lab.example"));
    window->OnReportProblem();
    ASSERT_EQ(prompts->Prompts().size(), 1) << "opened: no box";
    EXPECT_TRUE(prompts->Prompts()[0].url.toString().startsWith("mailto:help@lab.example?subject=[Zorvane]:  Report a Problem"));

    // --- The update page, the web site and the help index ---
    prompts->ClearPrompts();
    window->OnCheckForUpdates();
    info->SetArg(QStringLiteral("Support Website"), QStringLiteral("www.x.org"));
    window->OnVisitWebsite();
    CDesktopLinks::SetHelpPath(QStringLiteral("/nowhere/help/"));
    window->OnHelpIndex();
    ASSERT_EQ(prompts->Prompts().size(), 4);
    EXPECT_EQ(prompts->Prompts()[0].url, CSmartMainWindow::UpdatePageUrl("T1"));
    EXPECT_EQ(prompts->Prompts()[1].url.toString(), "https://www.x.org");
    EXPECT_EQ(prompts->Prompts()[2].url, QUrl::fromLocalFile("/nowhere/help/index.htm"));
    EXPECT_EQ(prompts->Prompts()[3].title, "Help System Problem");
    EXPECT_EQ(prompts->Prompts()[3].text,
              "Sorry, the online help could not be opened in your browser.  \n\n/nowhere/help/index.htm");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone again";

    // --- Placement without remembered geometry: 4 pixels inside the available area ---
    const QRect area = CUtils::GetAvailableScreenGeometry();
    EXPECT_EQ(window->frameGeometry(), area.adjusted(4, 4, -4, -4));

    // --- Tool buttons: stored big, read back as 16 from the settings ---
    window->SetUsesBigToolButtons(true);
    EXPECT_EQ(window->iconSize(), QSize(32, 32));
    window->SetIntProperty(CSmartMainWindow::kToolButtonSizeKey, 16, CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(window->iconSize(), QSize(16, 16));

    // --- A locked panel tells the status bar why it stays as it is ---
    // Its content's object sits in the tree, so the panel's request for the status bar climbs to
    // the application.
    auto* list = new CDumbObject(QStringLiteral("Batch List"), QString());
    ASSERT_TRUE(window->AddChild(list));
    CShrinkWidgetTool panel(window, QStringLiteral("File Batch"), QString(), false);
    panel.AttachContent(new QLabel(QStringLiteral("files")), list);
    panel.OnLockPinClicked();
    panel.ShowTool(CShrinkWidgetTool::kOpen);
    EXPECT_EQ(window->statusBar()->currentMessage(), "File Batch is locked.  Program is trying to show it.");
    EXPECT_TRUE(panel.IsShrunk());

    // --- Settings files dropped on the window ---
    QTemporaryDir folder;
    auto* manager = new CImportExportSettings(QStringLiteral("Manage Settings"), QString());
    manager->SetSettingsFileExtension(QStringLiteral("zvs"));
    ASSERT_TRUE(app.AddChild(manager));
    const QString package = folder.filePath("Lab.zvs");
    ASSERT_TRUE(manager->WriteSettingsFile(package));

    prompts->ClearPrompts();
    EXPECT_FALSE(Drop(window, {QUrl::fromLocalFile(folder.filePath("notes.txt"))})) << "another ending";
    EXPECT_FALSE(Drop(window, {QUrl::fromLocalFile(folder.filePath("Lab.ZVS"))})) << "the ending is case-sensitive";
    EXPECT_FALSE(Drop(window, {QUrl::fromLocalFile(package), QUrl::fromLocalFile(package)})) << "two files";
    EXPECT_TRUE(prompts->Prompts().isEmpty());

    EXPECT_TRUE(Drop(window, {QUrl::fromLocalFile(package)}));
    bool told = false;
    for (const auto& prompt : prompts->Prompts())
        if (prompt.widget)
            for (const QLabel* label : prompt.widget->findChildren<QLabel*>())
                told = told || label->text() == "Settings Updated\nNew settings were loaded.";
    EXPECT_TRUE(told) << prompts->UnansweredReport().toStdString();

    // A failed import is still taken, and says so.
    prompts->ClearPrompts();
    const QString broken = folder.filePath("Broken.zvs");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a package");
    }
    EXPECT_TRUE(Drop(window, {QUrl::fromLocalFile(broken)}));
    ASSERT_FALSE(prompts->Prompts().isEmpty());
    EXPECT_EQ(prompts->Prompts().last().title, "Settings Not Loaded");
    EXPECT_TRUE(prompts->Prompts().last().text.contains(broken));

    // In compliance mode an editor (group 2) drops nothing; an administrator may.
    info->SetArg(CAppInfo::kComplianceMode, true);
    info->SetArg(CAppInfo::kUserGroup, 2);
    EXPECT_FALSE(Drop(window, {QUrl::fromLocalFile(package)}));
    info->SetArg(CAppInfo::kUserGroup, 3);
    EXPECT_TRUE(Drop(window, {QUrl::fromLocalFile(package)}));

    // The ribbon's corner names the mode.
    {
        CRibbonBar compliance(nullptr);
        EXPECT_EQ(compliance.GetComplianceButton()->text(), "Compliance");
        EXPECT_EQ(compliance.GetComplianceButton()->defaultAction(), window->m_complianceStatusAction);
    }
    info->SetArg(CAppInfo::kComplianceMode, false);
}
