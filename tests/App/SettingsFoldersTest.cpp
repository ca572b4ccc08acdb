// Where the application keeps its settings: beside the program, one level above it or per user
// and version; the offer of an earlier version's settings; the settings of an earlier run loaded
// at the start.

#include "App/TestApplication.h"

#include "ActionSystem/CUserCommands.h"
#include "Platform/FakeSpecialFolders.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

QString OwnRoot() { return qEnvironmentVariable("ZORVANE_OWN_PROCESS_ROOT"); }

}  // namespace

ZV_OWN_PROCESS_TEST(SettingsFolders, BesideTheProgramWinsThenOneLevelAboveElseThePerUserFolder)
{
    CManualClockGuard clock;
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    app.SetApplicationIdentity(app.GetApplicationInfo());
    const auto settingsWith = [&](const QString& machine) {
        CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(machine));
        app.LoadApplicationSettings();
        CAppInfo* info = app.GetApplicationInfo();
        EXPECT_EQ(info->GetAppSharedSettingsPath(), info->GetAppSettingsPath());
        return std::make_pair(info->GetAppSettingsPath(), info->GetAppSettingsPathType());
    };

    const QString both = OwnRoot() + "/both";
    QDir().mkpath(both + "/bin/Settings");
    QDir().mkpath(both + "/Settings");
    EXPECT_EQ(settingsWith(both), std::make_pair(both + "/bin/Settings/", 2));

    const QString above = OwnRoot() + "/above";
    QDir().mkpath(above + "/bin");
    QDir().mkpath(above + "/Settings");
    EXPECT_EQ(settingsWith(above), std::make_pair(above + "/Settings/", 3));

    const QString none = OwnRoot() + "/none";
    QDir().mkpath(none + "/bin");
    const auto [perUser, type] = settingsWith(none);
    EXPECT_EQ(type, 1);
    EXPECT_TRUE(perUser.startsWith(none + "/config/")) << perUser.toStdString();
    EXPECT_TRUE(perUser.endsWith("/Settings_v5/")) << perUser.toStdString();
    EXPECT_FALSE(QFileInfo::exists(perUser));  // made by the first save, not here
}

ZV_OWN_PROCESS_TEST(SettingsFolders, AMissingVersionFolderOffersTheNewestEarlierOneAndNoCreatesIt)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(OwnRoot() + "/machine"));
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    app.SetApplicationIdentity(app.GetApplicationInfo());
    app.LoadApplicationSettings();
    const QString settings = app.GetApplicationInfo()->GetAppSettingsPath();
    ASSERT_TRUE(settings.endsWith("Settings_v5/"));
    const QString stem = settings.left(settings.size() - QStringLiteral("_v5/").size());
    QDir().mkpath(stem + "_v3");
    QDir().mkpath(stem + "_v1");

    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::No));
    app.ImportPreviousSettings();
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, "Import Settings");
    EXPECT_EQ(prompts->Prompts()[0].text,
              "Would you like to import your settings from the previous version of Zorvane automatically?  ");
    EXPECT_TRUE(QFileInfo(settings).isDir());

    // Now the folder exists: the settings load from it without a question.
    app.ImportPreviousSettings();
    EXPECT_EQ(prompts->Prompts().size(), 1);
}

// The first run defines a user command and ends; the second run finds it registered after its
// start, loaded by the start-up's load broadcast.
TEST(SettingsFolders, UserCommandsOfAnEarlierRunAreLoadedAtTheStart)
{
    const auto run = [] {
        CManualClockGuard clock;
        CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(OwnRoot() + "/machine"));
        CScriptedPromptGuard prompts;
        prompts->SetDefaults({CPromptService::Yes});
        CTestArguments arguments;
        CTestApplication app(arguments);
        QCoreApplication::processEvents();
        ASSERT_TRUE(app.GetAppHasStarted());
        if (qEnvironmentVariable("ZORVANE_RUN") == "first") {
            EXPECT_FALSE(CUserCommands::IsUserCommand("XEarlierRun"));
            CDataTransfer packet;
            packet.SetArg(CDataTransfer::ArgName(1), QStringLiteral("XEarlierRun"));
            packet.SetArg(CDataTransfer::ArgName(2), QStringLiteral("t1 = GetRoot();"));
            app.GetCommandProcessor()->SaveAction(&packet);
            ASSERT_TRUE(CUserCommands::IsUserCommand("XEarlierRun"));
            app.OnAppExit();
        } else {
            EXPECT_TRUE(CUserCommands::IsUserCommand("XEarlierRun"));
        }
    };
    if (zv::test::InOwnProcess()) {
        run();
        return;
    }
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString name = "SettingsFolders.UserCommandsOfAnEarlierRunAreLoadedAtTheStart";
    for (const char* phase : {"first", "second"}) {
        QProcessEnvironment environment;
        environment.insert("ZORVANE_RUN", phase);
        const zv::test::OwnProcessResult result = zv::test::RunOwnProcess(name, root.path(), environment);
        EXPECT_TRUE(result.exitCode == 0 && result.output.contains("[  PASSED  ] 1 test"))
            << phase << " run:\n" << result.output.toStdString();
    }
}
