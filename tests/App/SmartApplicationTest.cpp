// The application base in a process of its own: the start-up sequence, the standard children and
// their requests, busy nesting, the Escape key, the splash minimum and the translators.

#include "App/TestApplication.h"

#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "Platform/FakeSpecialFolders.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CClock.h"
#include "Utilities/CScriptedPromptService.h"
#include "Utilities/UserAbort.h"
#include "ErrorHandling/CSmartLog.h"
#include "Utilities/CFileUtils.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTranslator>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QSplashScreen>
#include <QtWidgets/QStatusBar>

namespace {

QString ApplicationRoot() { return qEnvironmentVariable("ZORVANE_OWN_PROCESS_ROOT"); }

// The folders of a test application: everything below the child's own root.
std::unique_ptr<CFakeSpecialFolders> ApplicationFolders() { return CFakeSpecialFolders::Below(ApplicationRoot() + "/machine"); }

void RunStart()
{
    // The start event was posted by the constructor; the event loop delivers it.
    QCoreApplication::processEvents();
}

// The texts of the lines of a log file (time, date, text and check value, tab-separated).
QStringList LogFileTexts(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 4)
            texts << QString::fromUtf8(fields[2]);
    }
    return texts;
}

QStringList LinesBetween(const QStringList& texts, const QString& first, const QString& last)
{
    const qsizetype begin = texts.indexOf(first);
    const qsizetype end = texts.indexOf(last, begin < 0 ? 0 : begin);
    if (begin < 0 || end < 0)
        return texts;  // shows everything in the failure
    return texts.mid(begin, end - begin + 1);
}

}  // namespace

ZV_OWN_PROCESS_TEST(SmartApplication, StartupRunsEveryStepInOrderAndBuildsTheStandardChildren)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(ApplicationFolders());
    CScriptedPromptGuard prompts;
    CTestArguments arguments({QStringLiteral("one.zv")});
    CTestApplication app(arguments);
    app.activateLog = true;
    EXPECT_FALSE(app.GetAppHasStarted());

    // Without a main window the status-bar request is answered with nothing.
    CDataTransfer early;
    EXPECT_TRUE(app.SendRequest(CSmartApplication::APP_GET_STATUS_BAR, &early));
    EXPECT_EQ(early.GetArg(CDataTransfer::ReturnName()), nullptr);

    RunStart();
    ASSERT_TRUE(app.GetAppHasStarted());

    const QStringList expected{
        "StartApplication()",
        "Number of instances running at startup: 1",
        "Register Document File Association",
        "CreateActionsMenusAndTools",
        "CreateAllCommunications",
        "APP_STARTING",
        "DoApplicationLayout",
        "Showing main window",
        "Hiding default main window",
        "OnStartApplication",
        "CSmartApplication::OnStartApplication",
        "APP_HAS_STARTED",
        "ProcessCommandLineArgs",
        "RecoverAutoSaveFiles",
        "RegisterBackgroundProcess",
        "StartProcessing",
        "StartApplication() End",
    };
    auto* log = dynamic_cast<CSmartLog*>(app.GetLoggingSystem());
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(log->IsCurrentLog());
    const QString logFile = log->GetFileName();
    // The log lies in the "Logs" folder of the configuration folder, the user's documents here.
    EXPECT_EQ(QFileInfo(logFile).absolutePath() + "/", CFileUtils::GetUserDocumentsFolder(false) + "Logs/");
    QStringList texts = LogFileTexts(logFile);
    EXPECT_EQ(LinesBetween(texts, expected.first(), expected.last()), expected);
    // Lines logged before the log existed were dropped: the file begins with the log's own start.
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.first().contains("START LOGGING")) << texts.first().toStdString();

    // The start runs once: a second start event changes nothing.
    QCoreApplication::postEvent(&app, new QEvent(CSmartApplication::kStartEvent));
    QCoreApplication::processEvents();
    texts = LogFileTexts(logFile);
    EXPECT_EQ(texts.count("StartApplication()"), 1);

    QStringList children;
    for (CDumbObject* child : app.GetChildren())
        children << child->GetName();
    const QStringList expectedChildren{"CommandProcessor", "Timer", "Configuration", "All Information",
                                       "Logging System", "Printer", "Application Network Proxy", "Color Palette",
                                       "Random Numbers", "MainWindow"};
    EXPECT_EQ(children, expectedChildren);

    auto* information = dynamic_cast<CAllInformation*>(app.GetChild("All Information"));
    ASSERT_NE(information, nullptr);
    CSmartObject* section = information->FindSection("Application");
    ASSERT_NE(section, nullptr);
    QStringList labels;
    for (CDumbObject* unit : section->GetChildren())
        labels << unit->GetName();
    const QStringList expectedLabels{"Application Name", "Application Version", "Application Build Version",
                                     "Application Extra Version Info", "Build Date", "User document path",
                                     "Settings Path", "Shared Settings Path", "Common document path",
                                     "Common app data path", "Root Volume Name", "Application Path",
                                     "Operating System", "Processor", "Number of processors", "Build Architecture",
                                     "Computer Name", "OS (Network) Computer Name", "Free Disk Space(MB):",
                                     "Compliance mode", "User Login", "User Group", "User Group Name", "X DPI",
                                     "Y DPI"};
    EXPECT_EQ(labels, expectedLabels);
    const auto valueOf = [section](const QString& name) {
        return section->GetChild(name)->GetPropertyValue(CDumbObject::kValueKey).toString();
    };
    EXPECT_EQ(valueOf("Application Name"), "Zorvane Test");
    EXPECT_EQ(valueOf("Application Build Version"), "0");
    EXPECT_EQ(valueOf("User Group Name"), "Undefined");
    EXPECT_EQ(valueOf("Build Architecture"), "64 bit");

    // Requests answer the well-known objects; the stopwatch and the log by address.
    const auto ask = [&app](qint64 id) {
        CDataTransfer packet;
        EXPECT_TRUE(app.SendRequest(id, &packet));
        const QVariant* answer = packet.GetArg(CDataTransfer::ReturnName());
        return answer ? answer->toULongLong() : 0ULL;
    };
    EXPECT_EQ(ask(CSmartApplication::APP_GET_ALL_INFORMATION), ObjectAddress(information));
    EXPECT_EQ(ask(CSmartApplication::APP_GET_LOGGING_SYSTEM), ObjectAddress(app.GetLoggingSystem()));
    EXPECT_EQ(ask(CSmartApplication::APP_GET_COLOR_PALETTE), ObjectAddress(app.GetChild("Color Palette")));
    EXPECT_EQ(ask(zv::CommandBaseOf(zv::ClassIdOf("CRandomArray"))), ObjectAddress(app.GetChild("Random Numbers")));
    CDumbObject* printer = app.GetChild("Printer");
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->GetClassName(), QStringLiteral("CSmartPrinter"));
    EXPECT_EQ(printer->GetDescription(), QStringLiteral("The application's printer"));
    EXPECT_EQ(ask(CSmartApplication::APP_GET_PRINTER), ObjectAddress(printer));
    EXPECT_NE(ask(CSmartApplication::APP_GET_STATUS_BAR), 0ULL);
    EXPECT_EQ(app.GetMainWindow(), static_cast<QWidget*>(app.window));
    EXPECT_EQ(app.GetStatusBar(), app.window->statusBar());

    // The window found by name through the application.
    CDataTransfer byName;
    byName.SetArg(CDataTransfer::ArgName(1), QStringLiteral("view area"));
    ASSERT_TRUE(app.SendRequest(CSmartApplication::APP_GET_MAIN_WINDOW_CHILD, &byName));
    EXPECT_EQ(byName.GetArg(CDataTransfer::ReturnName())->toULongLong(),
              qulonglong(reinterpret_cast<quintptr>(app.window->GetViewArea())));

    // The window was built and laid out once, the command line handed over, the application
    // registered for background steps after the window, and the default window is gone.
    EXPECT_EQ(app.window->layouts, 1);
    EXPECT_TRUE(app.window->isVisible());
    EXPECT_EQ(app.window->statusBar()->currentMessage(), "Ready");
    ASSERT_EQ(app.processed.size(), 1);
    EXPECT_EQ(app.processed.first(), QStringList{"one.zv"});
    EXPECT_EQ(app.GetDefaultMainWindow(), nullptr);
    const QList<CSmartObject*> background = app.BackgroundObjects();
    ASSERT_GE(background.size(), 2);
    EXPECT_EQ(background.indexOf(app.window) < background.indexOf(&app), true);
    EXPECT_TRUE(app.IsProcessing());
}

ZV_OWN_PROCESS_TEST(SmartApplication, BusyNestingRefreshesOnlyOnTheFirstEnterAndTheLastLeave)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(ApplicationFolders());
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    RunStart();
    const int before = app.window->updates;

    app.SetBusy(true);
    EXPECT_EQ(app.window->updates, before + 1);
    // A busy message from anywhere in the tree nests the same way.
    app.GetChild("Color Palette")->SendMessage(BUSY_STATE, 1, nullptr);
    app.SetBusy(false);
    EXPECT_EQ(app.GetBusyCount(), 1);
    EXPECT_EQ(app.window->updates, before + 1);  // still busy: nothing refreshed
    app.GetChild("Color Palette")->SendMessage(BUSY_STATE, 0, nullptr);
    EXPECT_EQ(app.GetBusyCount(), 0);
    EXPECT_EQ(app.window->updates, before + 2);
    app.SetBusy(false);
    EXPECT_EQ(app.GetBusyCount(), 0);
    EXPECT_EQ(app.window->updates, before + 2);
}

// The main window reads the application's state from what the application told it.
ZV_OWN_PROCESS_TEST(SmartApplication, TellsItsMainWindowOfTheStartAndOfBusySpells)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(ApplicationFolders());
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    CSmartMainWindow early;
    app.SetSmartMainWindow(&early);
    EXPECT_FALSE(early.IsApplicationStarted());
    EXPECT_FALSE(early.IsApplicationBusy());
    app.SetBusy(true);
    EXPECT_TRUE(early.IsApplicationBusy());
    app.SetBusy(false);
    EXPECT_FALSE(early.IsApplicationBusy());

    RunStart();
    ASSERT_NE(app.window, nullptr);
    EXPECT_TRUE(app.window->IsApplicationStarted());
    EXPECT_FALSE(early.IsApplicationStarted());  // no longer the application's window
    struct Step
    {
        bool enter;
        bool busy;  // what the window knows after the step
    };
    const Step steps[] = {{true, true}, {true, true}, {false, true}, {false, false}, {false, false}};
    for (const Step& step : steps) {
        app.SetBusy(step.enter);
        EXPECT_EQ(app.window->IsApplicationBusy(), step.busy) << app.GetBusyCount();
    }

    // A window set during a busy spell learns of it at once.
    app.SetBusy(true);
    CSmartMainWindow late;
    app.SetSmartMainWindow(&late);
    EXPECT_TRUE(late.IsApplicationStarted());
    EXPECT_TRUE(late.IsApplicationBusy());
    app.SetBusy(false);
    EXPECT_FALSE(late.IsApplicationBusy());
    app.SetSmartMainWindow(app.window);
}

ZV_OWN_PROCESS_TEST(SmartApplication, DestroyingItReleasesTheClassIconsAndThenTheRegistries)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(ApplicationFolders());
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    {
        CTestApplication app(arguments);
        RunStart();
        app.GetChild("Color Palette")->GetClassIcon();
        ASSERT_GT(zv::CachedClassIconCount(), 0);
        ASSERT_FALSE(CActionManager::GetActionRegistry().isEmpty());
    }
    EXPECT_EQ(zv::CachedClassIconCount(), 0);
    EXPECT_TRUE(CActionManager::GetActionRegistry().isEmpty());
}

ZV_OWN_PROCESS_TEST(SmartApplication, EscapeSetsTheUserAbortAndStillReachesTheDialog)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(ApplicationFolders());
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    RunStart();
    ResetUserAbort();

    QDialog dialog(app.window);
    dialog.setModal(true);
    dialog.show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &press);
    EXPECT_TRUE(IsUserAbortSet());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());  // the dialog closed on its own Escape

    // Another key leaves the flag alone.
    ResetUserAbort();
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(app.window, &other);
    EXPECT_FALSE(IsUserAbortSet());
}

namespace {

// The milliseconds the sequence took on the manual clock when the start itself took startMs.
qint64 SplashSequenceLength(qint64 startMs, bool* splashShown)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(ApplicationFolders());
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    QPixmap picture(40, 20);
    picture.fill(Qt::blue);
    app.splash = picture;
    bool shown = false;
    app.onLayout = [&] {
        shown = app.GetSplashScreen() && app.GetSplashScreen()->isVisible();
        clock.Advance(startMs);
    };
    const qint64 begin = clock.Clock().MonotonicMs();
    RunStart();
    EXPECT_EQ(app.GetSplashScreen(), nullptr);  // closed and deleted at the end
    *splashShown = shown;
    return clock.Clock().MonotonicMs() - begin;
}

}  // namespace

ZV_OWN_PROCESS_TEST(SmartApplication, SplashOfAShortStartStaysTwoSeconds)
{
    bool shown = false;
    EXPECT_EQ(SplashSequenceLength(300, &shown), 2000);
    EXPECT_TRUE(shown);
}

ZV_OWN_PROCESS_TEST(SmartApplication, SplashOfALongStartDoesNotWait)
{
    bool shown = false;
    EXPECT_EQ(SplashSequenceLength(2500, &shown), 2500);
    EXPECT_TRUE(shown);
}

ZV_OWN_PROCESS_TEST(SmartApplication, WithoutASplashPictureThereIsNoSplashAndNoWait)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(ApplicationFolders());
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    bool splashSeen = true;
    app.onLayout = [&] { splashSeen = app.GetSplashScreen() != nullptr; };
    RunStart();
    EXPECT_TRUE(app.GetAppHasStarted());
    EXPECT_FALSE(splashSeen);
    EXPECT_EQ(clock.Clock().MonotonicMs(), 0);
}

namespace {

// An empty but valid translation catalogue: the file magic of Qt's .qm format.
void WriteEmptyCatalogue(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const unsigned char magic[] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                   0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
    file.write(reinterpret_cast<const char*>(magic), sizeof magic);
}

}  // namespace

ZV_OWN_PROCESS_TEST(SmartApplication, LocaleArgumentInCapitalsPicksTheCatalogueOfThatLocale)
{
    CManualClockGuard clock;
    auto folders = ApplicationFolders();
    const QString translations = QFileInfo(folders->applicationFilePath).absolutePath() + "/Translations/";
    WriteEmptyCatalogue(translations + "zorvane_de_DE.qm");
    WriteEmptyCatalogue(translations + "zorvane_fr_FR.qm");
    CSpecialFoldersGuard guard(std::move(folders));
    CTestArguments arguments({QStringLiteral("LOCALE=de_DE")});
    CTestApplication app(arguments, {QStringLiteral("zorvane")});
    EXPECT_EQ(QLocale().name(), "de_DE");
    ASSERT_EQ(app.GetTranslators().size(), 1);  // qtbase has no catalogue there
    EXPECT_TRUE(app.GetTranslators().first()->filePath().endsWith("zorvane_de_DE.qm"));
}

ZV_OWN_PROCESS_TEST(SmartApplication, WithoutCatalogueNamesNoTranslatorIsInstalled)
{
    CManualClockGuard clock;
    auto folders = ApplicationFolders();
    WriteEmptyCatalogue(QFileInfo(folders->applicationFilePath).absolutePath() + "/Translations/zorvane_de_DE.qm");
    CSpecialFoldersGuard guard(std::move(folders));
    const QString before = QLocale().name();
    CTestArguments arguments({QStringLiteral("locale=de_DE")});
    CTestApplication app(arguments);
    EXPECT_TRUE(app.GetTranslators().isEmpty());
    EXPECT_EQ(QLocale().name(), before);
}
