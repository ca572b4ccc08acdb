// Exit, the end of the session, the background step and auto-recovery of the application base,
// each in a process of its own.

#include "App/TestApplication.h"

#include "ActionSystem/CCommandProcessor.h"
#include "SmartSystem/CDataTransfer.h"
#include "Platform/CCrossPlatform.h"
#include "Platform/FakeSpecialFolders.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CScriptedPromptService.h"
#include "Utilities/UserAbort.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <csignal>
#include <unistd.h>

namespace {

QString OwnRoot() { return qEnvironmentVariable("ZORVANE_OWN_PROCESS_ROOT"); }
std::unique_ptr<CFakeSpecialFolders> TestFolders() { return CFakeSpecialFolders::Below(OwnRoot() + "/machine"); }

void Touch(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Advances the manual clock in steps of one background tick and delivers the ticks.
void RunTicks(CManualClockGuard& clock, qint64 ms)
{
    for (qint64 done = 0; done < ms; done += 100) {
        clock.Advance(100);
        QCoreApplication::processEvents();
    }
}

}  // namespace

ZV_OWN_PROCESS_TEST(AutoRecovery, SavesAtTheFirstTickAfterTheIntervalThenEveryInterval)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(TestFolders());
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    app.SetIntProperty(CSmartApplication::kAutoRecoverFrequencyKey, 5, CPropertyManager::kSilent);
    QCoreApplication::processEvents();
    ASSERT_TRUE(app.GetAppHasStarted());

    RunTicks(clock, 299900);
    EXPECT_EQ(app.saves, 0);
    RunTicks(clock, 200);
    ASSERT_EQ(app.saves, 1);
    EXPECT_GE(app.saveTimes[0], 300000);
    EXPECT_LT(app.saveTimes[0], 300200);
    RunTicks(clock, 300000);
    ASSERT_EQ(app.saves, 2);
    EXPECT_GE(app.saveTimes[1] - app.saveTimes[0], 300000);
    EXPECT_LT(app.saveTimes[1] - app.saveTimes[0], 300200);
}

ZV_OWN_PROCESS_TEST(AutoRecovery, NeverSavesAtFrequencyZeroAndAFailedSaveTurnsItOffWithOneWarning)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(TestFolders());
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    QCoreApplication::processEvents();
    RunTicks(clock, 130000);
    EXPECT_EQ(app.saves, 0);
    EXPECT_GE(app.AutoRecoveryClockMs(), 130000);  // the clock is not restarted without a save

    app.saveResult = false;
    app.SetIntProperty(CSmartApplication::kAutoRecoverFrequencyKey, 2, CPropertyManager::kSilent);
    RunTicks(clock, 200);
    EXPECT_EQ(app.saves, 1);
    EXPECT_EQ(app.GetIntProperty(CSmartApplication::kAutoRecoverFrequencyKey), 0);
    RunTicks(clock, 600000);
    EXPECT_EQ(app.saves, 1);
    int warnings = 0;
    for (const auto& prompt : prompts->Prompts()) {
        if (prompt.text.startsWith("Saving auto recovery files has failed and has been disabled."))
            ++warnings;
    }
    EXPECT_EQ(warnings, 1);

    // Disallowed by the message, nothing is saved either.
    app.SetIntProperty(CSmartApplication::kAutoRecoverFrequencyKey, 1, CPropertyManager::kSilent);
    app.saveResult = true;
    CDataTransfer off;
    off.SetArg(CDataTransfer::ArgName(1), false);
    app.GetChild("Color Palette")->SendMessage(CSmartApplication::APP_ALLOW_AUTO_RECOVERY, 0, &off);
    RunTicks(clock, 120000);
    EXPECT_EQ(app.saves, 1);
}

// A script command that runs the application's background step while the script runs.
class CAbortProbe : public CSmartObject
{
    ZV_CLASS(CAbortProbe)

public:
    CAbortProbe() : CSmartObject(QStringLiteral("AbortProbe"), QString())
    {
        static bool first = true;
        if (first) {
            first = false;
            AddActionName(QStringLiteral("XStepDuringCommand"), QString::fromLatin1(s_className));
        }
    }
    void DoStep(CDataTransfer* /*packet*/)
    {
        // Escape pressed while the command runs.
        SetUserAbort();
        if (CSmartApplication* application = CSmartApplication::Instance())
            application->DoBackgroundProcessing();
        abortSeen = IsUserAbortSet();
    }
    bool abortSeen = false;
};

ZV_REGISTER_CLASS(CAbortProbe, CSmartObject);
ZV_REGISTER_ACTION(CAbortProbe, "XStepDuringCommand", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CAbortProbe, DoStep));

ZV_OWN_PROCESS_TEST(AutoRecovery, AStaleAbortIsClearedOnlyWhileNoCommandRunsAndTheBatchIsClear)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(TestFolders());
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    QCoreApplication::processEvents();
    auto* probe = new CAbortProbe;
    ASSERT_NE(app.AddChild(probe), nullptr);

    // The processor stops the script after the command because of the abort; that is the point.
    probe->Submit(QStringLiteral("t1 = GetRoot(); t2 = t1.FindChild(\"AbortProbe\"); t2.XStepDuringCommand();"));
    EXPECT_TRUE(probe->abortSeen);  // a command was running
    EXPECT_TRUE(IsUserAbortSet());
    app.batchClear = false;
    RunTicks(clock, 1000);
    EXPECT_TRUE(IsUserAbortSet());  // the batch tool bar still holds files
    app.batchClear = true;
    RunTicks(clock, 1000);
    EXPECT_FALSE(IsUserAbortSet());
}

ZV_OWN_PROCESS_TEST(AutoRecovery, ExitDeletesOnlyThisRunsCopies)
{
    CManualClockGuard clock(QDateTime(QDate(2024, 3, 1), QTime(9, 15, 2)));
    CSpecialFoldersGuard folders(TestFolders());
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    EXPECT_EQ(app.GetAutoSaveSuffix(), "_Auto_09-15-02");
    const QString folder = CFileUtils::GetAutoRecoverFolder(true);
    Touch(folder + "Model_Auto_09-15-02.zv");
    Touch(folder + "Other_Auto_09-15-02.typ");
    Touch(folder + "Model_Auto_08-00-00.zv");
    app.OnAppExit();
    EXPECT_EQ(Entries(folder), QStringList{"Model_Auto_08-00-00.zv"});
    EXPECT_TRUE(CSmartApplication::IsExiting());
}

// The first run ends with the session: its copies stay.  The second run, alone, is offered them.
ZV_OWN_PROCESS_TEST(AutoRecovery, CopiesOfAnEndedSessionAreKeptForTheNextStart)
{
    CManualClockGuard clock(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    CSpecialFoldersGuard folders(TestFolders());
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    QCoreApplication::processEvents();
    const QString folder = CFileUtils::GetAutoRecoverFolder(true);
    app.onSave = [&] {
        Touch(folder + "Model" + app.GetAutoSaveSuffix() + ".zv");
        return true;
    };
    EXPECT_TRUE(app.OnSessionEnding());
    EXPECT_TRUE(IsUserAbortSet());
    app.OnAppExit();
    EXPECT_EQ(Entries(folder), QStringList{"Model_Auto_10-20-30.zv"});
}

ZV_OWN_PROCESS_TEST(AutoRecovery, TheOnlyInstanceIsOfferedTheCopiesAndRecoversThemUnderFreeNames)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(TestFolders());
    CScriptedPromptGuard prompts;
    const QString folder = CFileUtils::GetAutoRecoverFolder(true);
    Touch(folder + "Model_Auto_10-20-30.zv", "first");
    Touch(folder + "Model_Auto_10-21-00.zv", "second");
    Touch(folder + "Notes_Auto_10-20-30.txt");
    const QString recovered = CFileUtils::GetUserDocumentsFolder(true) + "RecoveredDocuments/";
    Touch(recovered + "Model.zv", "older");
    prompts->Expect(CScriptedPromptService::Answer::Choice(QStringLiteral("Yes")));
    prompts->Expect(CScriptedPromptService::Answer::Files({folder + "Model_Auto_10-20-30.zv", folder + "Model_Auto_10-21-00.zv"}));
    CTestArguments arguments;
    CTestApplication app(arguments);
    QCoreApplication::processEvents();

    const auto& asked = prompts->Prompts();
    ASSERT_GE(asked.size(), 3);
    EXPECT_EQ(asked[0].title, "Auto Recover");
    EXPECT_TRUE(asked[0].text.contains("3 files were found in the AutoRecover folder.  "));
    EXPECT_TRUE(asked[0].text.contains("It looks like Zorvane did not close properly.  "));
    EXPECT_EQ(asked[0].items, (QStringList{"Yes", "No", "Ask Later"}));
    EXPECT_EQ(asked[1].title, "Select the Files to Recover");
    EXPECT_EQ(asked[2].title, "Files Recovered");
    EXPECT_TRUE(asked[2].text.contains("Model_1.zv\nModel_2.zv\n"));
    EXPECT_EQ(Entries(recovered), (QStringList{"Model.zv", "Model_1.zv", "Model_2.zv"}));
    QFile first(recovered + "Model_1.zv");
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), "first");
    // The copies picked are gone, the one not picked stays.
    EXPECT_EQ(Entries(folder), QStringList{"Notes_Auto_10-20-30.txt"});
}

ZV_OWN_PROCESS_TEST(AutoRecovery, OneCopyUsesTheOneFileSentenceAndNoRemovesIt)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(TestFolders());
    CScriptedPromptGuard prompts;
    const QString folder = CFileUtils::GetAutoRecoverFolder(true);
    Touch(folder + "Model_Auto_10-20-30.zv");
    prompts->Expect(CScriptedPromptService::Answer::Choice(QStringLiteral("No")));
    CTestArguments arguments;
    CTestApplication app(arguments);
    QCoreApplication::processEvents();
    ASSERT_FALSE(prompts->Prompts().isEmpty());
    EXPECT_TRUE(prompts->Prompts()[0].text.contains("One file was found in the AutoRecover folder.  "));
    EXPECT_TRUE(Entries(folder).isEmpty());
}

// The parent holds an instance of the program while the child starts as the second one.
TEST(AutoRecovery, ASecondInstanceIsNeverAsked)
{
    if (zv::test::InOwnProcess()) {
        CManualClockGuard clock;
        CSpecialFoldersGuard folders(TestFolders());
        CScriptedPromptGuard prompts;
        Touch(CFileUtils::GetAutoRecoverFolder(true) + "Model_Auto_10-20-30.zv");
        CTestArguments arguments;
        CTestApplication app(arguments);
        QCoreApplication::processEvents();
        ASSERT_TRUE(app.GetAppHasStarted());
        EXPECT_EQ(CCrossPlatform::NumberOfInstances(app.GetInstanceName()), 2);
        for (const auto& prompt : prompts->Prompts())
            EXPECT_NE(prompt.title, "Auto Recover");
        return;
    }
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(root.path() + "/machine"));
    const QString instanceName = QStringLiteral("qlxZorvaneT1");
    ASSERT_EQ(CCrossPlatform::AddInstance(instanceName), 1);
    const zv::test::OwnProcessResult result = zv::test::RunOwnProcess("AutoRecovery.ASecondInstanceIsNeverAsked", root.path());
    EXPECT_TRUE(result.exitCode == 0 && result.output.contains("[  PASSED  ] 1 test")) << result.output.toStdString();
    EXPECT_EQ(CCrossPlatform::ReleaseInstance(instanceName), 0);
}

// SIGTERM from the session ends the run in order: the copies of this run are saved and kept.
ZV_OWN_PROCESS_TEST(AutoRecovery, TerminateSignalSavesTheCopiesAndEndsTheRunInOrder)
{
    CManualClockGuard clock(QDateTime(QDate(2024, 3, 1), QTime(11, 0, 0)));
    CSpecialFoldersGuard folders(TestFolders());
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    QCoreApplication::processEvents();
    ASSERT_TRUE(app.GetAppHasStarted());
    const QString folder = CFileUtils::GetAutoRecoverFolder(true);
    app.onSave = [&] {
        Touch(folder + "Model" + app.GetAutoSaveSuffix() + ".zv");
        return true;
    };
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    // The handler only wakes the event loop; the work is done there.
    for (int i = 0; i < 20 && !CSmartApplication::IsExiting(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(CSmartApplication::IsExiting());
    EXPECT_EQ(app.saves, 1);
    EXPECT_TRUE(IsUserAbortSet());
    EXPECT_FALSE(app.IsInstanceCounted());
    EXPECT_EQ(Entries(folder), QStringList{"Model_Auto_11-00-00.zv"});
}
