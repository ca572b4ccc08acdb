// Compliance mode through a made-up account: the user group from the user's groups, the password
// confirmation, the shared folder named by the machine's path file, and the log folder that
// follows the configuration folder.  Each test runs in a process of its own.

#include "App/TestApplication.h"

#include "WidgetComponents/CCredentialDialog.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "Platform/FakeSpecialFolders.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CFakeAccountSystem.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QLineEdit>

namespace {

using Answer = CScriptedPromptService::Answer;

QString ComplianceRoot() { return qEnvironmentVariable("ZORVANE_OWN_PROCESS_ROOT"); }

Answer TypeLogOnPassword(const QString& password)
{
    return Answer::Dialog([password](QDialog* dialog) {
        auto* field = dialog->findChild<QLineEdit*>(QLatin1String(CCredentialDialog::kPasswordFieldName));
        if (!field)
            return int(QDialog::Rejected);
        field->setText(password);
        dialog->accept();
        return int(QDialog::Accepted);
    });
}

// A test application that supports compliance mode, its identity and settings folder set, with
// the machine's configuration folder in the child's own root.
struct ComplianceRun
{
    ComplianceRun() : folders(CFakeSpecialFolders::Below(ComplianceRoot() + "/machine"))
    {
        qputenv("ZORVANE_SYSTEM_CONFIG_DIR", (ComplianceRoot() + "/etc/Zorvane").toLocal8Bit());
        QDir().mkpath(ComplianceRoot() + "/etc/Zorvane");
        QFile::setPermissions(ComplianceRoot() + "/etc/Zorvane", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                              | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                              | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                              | QFileDevice::ExeOther);
        accounts.fake().knownNames << "ZorvaneUsers" << "ZorvaneEditors" << "ZorvaneAdmins";
        app.compliance = true;
        app.SetApplicationIdentity(app.GetApplicationInfo());
        app.LoadApplicationSettings();
    }
    void Groups(const QStringList& groups) { accounts.fake().localGroups = groups; }
    void WritePathFile(const QByteArray& content)
    {
        QFile file(app.GetCompliancePathFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QFile::setPermissions(file.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    CAppInfo* Info() { return app.GetApplicationInfo(); }

    CManualClockGuard clock;
    CSpecialFoldersGuard folders;
    CScriptedPromptGuard prompts;
    CFakeAccountsGuard accounts;
    CTestArguments arguments;
    CTestApplication app{arguments};
};

}  // namespace

ZV_OWN_PROCESS_TEST(ComplianceMode, WithoutSupportTheModeIsResearchUseOnlyAndNeverWritten)
{
    ComplianceRun run;
    run.app.compliance = false;
    run.Groups({"ZorvaneAdmins"});
    EXPECT_TRUE(run.app.InitializeUserGroupAndSettingsPaths());
    EXPECT_EQ(run.Info()->GetArg(CAppInfo::kComplianceMode), nullptr);
    EXPECT_FALSE(run.app.IsComplianceMode());
    EXPECT_EQ(run.Info()->GetAppExtraInfo(), "Research-use-only mode");
    EXPECT_EQ(run.app.GetStringProperty(CSmartApplication::kComplianceConfigPathKey),
              CFileUtils::GetUserDocumentsFolder(false));
    EXPECT_TRUE(run.prompts->Prompts().isEmpty());
}

ZV_OWN_PROCESS_TEST(ComplianceMode, ResearchersWinWithoutAPasswordAndKeepTheirOwnFolders)
{
    ComplianceRun run;
    run.Groups({"zorvaneadmins", "ZorvaneEditors", "ZORVANERESEARCHERS"});
    EXPECT_TRUE(run.app.InitializeUserGroupAndSettingsPaths());
    EXPECT_TRUE(run.app.IsComplianceMode());
    EXPECT_EQ(run.app.GetUserGroup(), 4);
    EXPECT_EQ(run.app.GetUserGroupName(), "ZORVANERESEARCHERS");
    EXPECT_TRUE(run.prompts->Prompts().isEmpty());  // no password asked
    EXPECT_TRUE(run.accounts.fake().checks.isEmpty());
    EXPECT_EQ(run.Info()->GetAppExtraInfo(), "Compliance mode<br>Current User Group: ZORVANERESEARCHERS");
    EXPECT_EQ(run.app.GetStringProperty(CSmartApplication::kComplianceConfigPathKey),
              CFileUtils::GetUserDocumentsFolder(false));
}

ZV_OWN_PROCESS_TEST(ComplianceMode, NoMatchingGroupEndsTheStartWithItsBox)
{
    ComplianceRun run;
    run.Groups({"staff"});
    EXPECT_FALSE(run.app.InitializeUserGroupAndSettingsPaths());
    EXPECT_EQ(run.app.GetUserGroup(), 0);
    EXPECT_EQ(run.app.GetUserGroupName(), "Undefined");
    ASSERT_EQ(run.prompts->Prompts().size(), 1);
    EXPECT_EQ(run.prompts->Prompts()[0].title, "Compliance Mode");
    EXPECT_EQ(run.prompts->Prompts()[0].text,
              "Your user account does not belong to any Zorvane user group.  \nPlease contact your Zorvane "
              "administrator to add you to a group.  \nZorvane will now close.  ");
}

ZV_OWN_PROCESS_TEST(ComplianceMode, TheWholeStartStopsWhenThePasswordIsNotGiven)
{
    ComplianceRun run;
    run.Groups({"ZorvaneUsers"});
    run.prompts->Expect(TypeLogOnPassword("wrong")).Expect(Answer::Cancel());
    QCoreApplication::processEvents();
    EXPECT_FALSE(run.app.GetAppHasStarted());
    EXPECT_EQ(run.app.GetUserGroup(), 1);
    ASSERT_EQ(run.accounts.fake().checks.size(), 1);
    EXPECT_FALSE(run.accounts.fake().checks[0].matched);
}

ZV_OWN_PROCESS_TEST(ComplianceMode, EditorsAndAdministratorsGetLevelThreeInAnyOrderAfterTheirPassword)
{
    ComplianceRun run;
    run.Groups({"ZorvaneAdmins", "ZorvaneEditors"});
    const QString shared = ComplianceRoot() + "/server/share";
    QDir().mkpath(shared);
    run.WritePathFile((shared + "/\n").toUtf8());
    run.prompts->Expect(TypeLogOnPassword("correct horse"));
    ASSERT_TRUE(run.app.InitializeUserGroupAndSettingsPaths());
    EXPECT_EQ(run.app.GetUserGroup(), 3);
    EXPECT_EQ(run.app.GetUserGroupName(), "ZorvaneAdmins");
    ASSERT_EQ(run.accounts.fake().checks.size(), 1);
    EXPECT_TRUE(run.accounts.fake().checks[0].matched);
    EXPECT_EQ(run.app.GetStringProperty(CSmartApplication::kComplianceConfigPathKey), shared + "/");
    EXPECT_EQ(run.Info()->GetAppSharedSettingsPath(), shared + "/Settings_v5/");
    EXPECT_TRUE(QFileInfo(shared + "/Settings_v5").isDir());
    EXPECT_TRUE(run.Info()->GetAppSettingsPath().endsWith("/Settings_v5/"));
    EXPECT_EQ(run.Info()->GetAppSettingsPathType(), 1);
    // The log's folder follows the configuration folder.
    const CPropertyRegisterItem* logFolder = CPropertyManager::FindPropertyDescriptor(zv::KeyIdOf("LogFileFolder"));
    ASSERT_NE(logFolder, nullptr);
    EXPECT_EQ(logFolder->defaultValue.toString(), shared + "/Logs/");

    // The other order of the groups gives the same level.
    run.Groups({"ZorvaneEditors", "ZorvaneAdmins"});
    run.prompts->Expect(TypeLogOnPassword("correct horse"));
    ASSERT_TRUE(run.app.InitializeUserGroupAndSettingsPaths());
    EXPECT_EQ(run.app.GetUserGroup(), 3);
}

ZV_OWN_PROCESS_TEST(ComplianceMode, APathFileOthersCouldWriteIsIgnored)
{
    ComplianceRun run;
    run.Groups({"ZorvaneEditors"});
    const QString shared = ComplianceRoot() + "/elsewhere";
    QDir().mkpath(shared);
    run.WritePathFile((shared + "/\n").toUtf8());
    QFile::setPermissions(run.app.GetCompliancePathFile(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                              | QFileDevice::WriteOther);
    run.prompts->Expect(TypeLogOnPassword("correct horse"));
    // An editor cannot choose another folder: the start ends with the warning.
    EXPECT_FALSE(run.app.InitializeUserGroupAndSettingsPaths());
    EXPECT_NE(run.app.GetStringProperty(CSmartApplication::kComplianceConfigPathKey), shared + "/");
    ASSERT_FALSE(run.prompts->Prompts().isEmpty());
    EXPECT_EQ(run.prompts->Prompts().last().title, "Configuration Path");
}

ZV_OWN_PROCESS_TEST(ComplianceMode, AnEmptyPathFileIsAMissingSharedFolder)
{
    ComplianceRun run;
    run.Groups({"ZorvaneUsers"});
    run.WritePathFile("");
    run.prompts->Expect(TypeLogOnPassword("correct horse"));
    EXPECT_FALSE(run.app.InitializeUserGroupAndSettingsPaths());
    ASSERT_FALSE(run.prompts->Prompts().isEmpty());
    EXPECT_TRUE(run.prompts->Prompts().last().text.startsWith(
        "Zorvane cannot access the specified compliance mode shared directory.  \nPlease see your Zorvane "
        "administrator"));
}

ZV_OWN_PROCESS_TEST(ComplianceMode, WithoutAPathFileUsersShareTheAllUsersFolder)
{
    ComplianceRun run;
    run.Groups({"ZorvaneUsers"});
    run.prompts->Expect(TypeLogOnPassword("correct horse"));
    ASSERT_TRUE(run.app.InitializeUserGroupAndSettingsPaths());
    const QString allUsers = CFileUtils::GetAllUsersDocumentsPath(false);
    EXPECT_EQ(run.app.GetStringProperty(CSmartApplication::kComplianceConfigPathKey), allUsers);
    EXPECT_EQ(run.Info()->GetAppSharedSettingsPath(), allUsers + "Settings_v5/");
    // A non-administrator cannot choose the shared folder.
    const int asked = int(run.prompts->Prompts().size());
    run.app.OnComplianceConfiguration();
    EXPECT_EQ(int(run.prompts->Prompts().size()), asked);
}

ZV_OWN_PROCESS_TEST(ComplianceMode, AnAdministratorChoosesTheSharedFolderAndItIsWrittenForEveryone)
{
    ComplianceRun run;
    run.Groups({"ZorvaneAdmins"});
    const QString chosen = ComplianceRoot() + "/chosen";
    QDir().mkpath(chosen);
    run.prompts->Expect(TypeLogOnPassword("correct horse"));
    run.prompts->Expect(Answer::Button(CPromptService::Ok));
    run.prompts->Expect(Answer::Files({chosen}));
    ASSERT_TRUE(run.app.InitializeUserGroupAndSettingsPaths());
    EXPECT_EQ(run.app.GetStringProperty(CSmartApplication::kComplianceConfigPathKey), chosen + "/");
    EXPECT_EQ(run.Info()->GetAppSharedSettingsPath(), chosen + "/Settings_v5/");
    QFile file(run.app.GetCompliancePathFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), (chosen + "/\n").toUtf8());
}

// A whole start in compliance mode: logging is switched on and cannot be switched off.
ZV_OWN_PROCESS_TEST(ComplianceMode, TheStartInComplianceModeForcesTheLogOn)
{
    ComplianceRun run;
    run.Groups({"ZorvaneResearchers"});
    QCoreApplication::processEvents();
    ASSERT_TRUE(run.app.GetAppHasStarted());
    CDumbObject* log = run.app.GetLoggingSystem();
    ASSERT_NE(log, nullptr);
    const qint32 active = zv::KeyIdOf("LogActive");
    EXPECT_TRUE(log->GetBoolProperty(active));
    const CEditPropertyItem* item = log->FindPropertyItem(active);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->lockState, CEditPropertyItem::Locked);
    EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(active)->defaultValue.toBool());
    // The log lies in the "Logs" folder of the researcher's own documents folder.
    const QString logFolder = log->GetStringProperty(zv::KeyIdOf("LogFileFolder"));
    EXPECT_EQ(logFolder, CFileUtils::GetUserDocumentsFolder(false) + "Logs/");
}
