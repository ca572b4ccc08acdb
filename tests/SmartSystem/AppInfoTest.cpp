#include "SmartSystem/CAppInfo.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CPropertyManager.h"
#include "Utilities/CUtils.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <memory>

namespace {

constexpr qint32 kAppInfoPasswordKey = zv::KeyIdOf("AppInfoTestPassword");
constexpr qint32 kAppInfoUserKey = zv::KeyIdOf("AppInfoTestUser");
ZV_REGISTER_PROPERTY_KEY(kAppInfoPasswordKey, "AppInfoTestPassword", PropertyType::Password, QString());
ZV_REGISTER_PROPERTY_KEY(kAppInfoUserKey, "AppInfoTestUser", PropertyType::Text, QString());

// Two settings folders in a temporary folder and a CAppInfo named "Zorvane" pointing at them.
class AppInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("user")));
        ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("shared")));
        userFolder = temp.path() + QStringLiteral("/user/");
        sharedFolder = temp.path() + QStringLiteral("/shared/");
        info = std::make_unique<CAppInfo>();
        info->SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
        info->SetArg(CAppInfo::kAppVersion, QStringLiteral("5.1"));
        info->SetArg(CAppInfo::kAppSettingsPath, userFolder);
        info->SetArg(CAppInfo::kAppSharedSettingsPath, sharedFolder);
    }

    // What a fresh reader finds in a store file once the CAppInfo has written it.
    static QVariant InFile(const QString& file, const QString& key)
    {
        return QSettings(file, QSettings::IniFormat).value(key);
    }
    QString UserFile() const { return userFolder + QStringLiteral("Zorvane.ini"); }
    QString SharedFile() const { return sharedFolder + QStringLiteral("Zorvane.ini"); }

    QTemporaryDir temp;
    QString userFolder;
    QString sharedFolder;
    std::unique_ptr<CAppInfo> info;
};

TEST(AppInfoClass, IsARegisteredPacket)
{
    std::unique_ptr<CIdentificationSystem> made(CIdentificationSystem::CreateObject(zv::ClassIdOf("CAppInfo")));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassName(), QStringLiteral("CAppInfo"));
    EXPECT_TRUE(CIdentificationSystem::IsKindOf(made.get(), CDataTransfer::s_classId));

    // Missing values read as empty text, 0 and false.
    CAppInfo empty;
    EXPECT_TRUE(empty.GetAppShortName().isEmpty());
    EXPECT_TRUE(empty.GetAppSharedSettingsPath().isEmpty());
    EXPECT_EQ(empty.GetUserGroup(), 0);
    EXPECT_FALSE(empty.IsComplianceMode());
}

TEST_F(AppInfoTest, ProgramStoreIsWrittenAndReadBack)
{
    EXPECT_TRUE(info->WriteAppSetting(QStringLiteral("Counter"), 42));
    EXPECT_TRUE(info->WriteAppSetting(QStringLiteral("Group/Name"), QStringLiteral("Gate 1")));
    EXPECT_EQ(info->MainStoreFile(), UserFile());
    info.reset();  // the store writes its file as it goes

    ASSERT_TRUE(QFileInfo::exists(UserFile()));
    EXPECT_EQ(InFile(UserFile(), QStringLiteral("Counter")).toInt(), 42);

    CAppInfo again;
    again.SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
    again.SetArg(CAppInfo::kAppSettingsPath, userFolder);
    EXPECT_TRUE(again.ContainsAppSetting(QStringLiteral("Counter")));
    EXPECT_EQ(again.ReadAppSetting(QStringLiteral("Counter")).toInt(), 42);
    EXPECT_EQ(again.ReadAppSetting(QStringLiteral("Group/Name")).toString(), QStringLiteral("Gate 1"));
    EXPECT_FALSE(again.ContainsAppSetting(QStringLiteral("Missing")));
    EXPECT_EQ(again.ReadAppSetting(QStringLiteral("Missing"), 7).toInt(), 7);
}

TEST_F(AppInfoTest, FolderWrittenWithBackslashesNamesTheSameFile)
{
    QString backslashed = temp.path() + QStringLiteral("/user");
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_EQ(info->SettingsFileIn(backslashed), UserFile());
    EXPECT_TRUE(info->SettingsFileIn(QString()).isEmpty());
}

TEST_F(AppInfoTest, KeyModesPutTheVersionBeforeTheKey)
{
    struct Case
    {
        QString version;
        int mode;
        QString storedKey;
    };
    const std::vector<Case> cases = {
        {"5.1", CAppInfo::kKeyAsGiven, "Window"},
        {"5.1", CAppInfo::kKeyUnderMajorVersion, "5/Window"},
        {"5.1", CAppInfo::kKeyUnderFullVersion, "5.1/Window"},
        {"3.2.1", CAppInfo::kKeyUnderMajorVersion, "3/Window"},
        {"3.2.1", CAppInfo::kKeyUnderFullVersion, "3.2.1/Window"},
        {"7", CAppInfo::kKeyUnderMajorVersion, "7/Window"},
        {"7", CAppInfo::kKeyUnderFullVersion, "7/Window"},
    };
    for (const Case& c : cases) {
        info->SetArg(CAppInfo::kAppVersion, c.version);
        EXPECT_EQ(info->MakeSettingsKey(QStringLiteral("Window"), c.mode), c.storedKey) << qPrintable(c.version);
    }

    // The prefix is taken from the version current at each call, and the value lands in the group.
    info->SetArg(CAppInfo::kAppVersion, QStringLiteral("5.1"));
    ASSERT_TRUE(info->WriteAppSetting(QStringLiteral("Window"), 1, false, CAppInfo::kKeyUnderMajorVersion));
    ASSERT_TRUE(info->WriteAppSetting(QStringLiteral("Window"), 2, false, CAppInfo::kKeyUnderFullVersion));
    info->SetArg(CAppInfo::kAppVersion, QStringLiteral("6.0"));
    EXPECT_FALSE(info->ContainsAppSetting(QStringLiteral("Window"), CAppInfo::kKeyUnderMajorVersion));
    info.reset();
    EXPECT_EQ(InFile(UserFile(), QStringLiteral("5/Window")).toInt(), 1);
    EXPECT_EQ(InFile(UserFile(), QStringLiteral("5.1/Window")).toInt(), 2);
    EXPECT_FALSE(InFile(UserFile(), QStringLiteral("Window")).isValid());
}

TEST_F(AppInfoTest, SharedStoreIsUsedOnlyWhenTheFoldersDiffer)
{
    ASSERT_TRUE(info->WriteAppSetting(QStringLiteral("Where"), QStringLiteral("shared"), false, 0, true));
    ASSERT_TRUE(info->WriteAppSetting(QStringLiteral("Where"), QStringLiteral("user"), false, 0, false));
    EXPECT_EQ(info->SharedStoreFile(), SharedFile());
    EXPECT_EQ(info->ReadAppSetting(QStringLiteral("Where"), {}, false, 0, true).toString(), QStringLiteral("shared"));
    info.reset();
    EXPECT_EQ(InFile(SharedFile(), QStringLiteral("Where")).toString(), QStringLiteral("shared"));
    EXPECT_EQ(InFile(UserFile(), QStringLiteral("Where")).toString(), QStringLiteral("user"));
}

TEST_F(AppInfoTest, SameFolderGivesNoSharedStore)
{
    // The same folder, also when one of the texts lacks the trailing '/' or uses '\'.
    QString backslashed = userFolder;
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    for (const QString& sharedText : {userFolder, userFolder.chopped(1), backslashed}) {
        CAppInfo one;
        one.SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
        one.SetArg(CAppInfo::kAppSettingsPath, userFolder);
        one.SetArg(CAppInfo::kAppSharedSettingsPath, sharedText);
        ASSERT_TRUE(one.WriteAppSetting(QStringLiteral("Key"), sharedText, false, 0, true));
        EXPECT_TRUE(one.SharedStoreFile().isEmpty()) << qPrintable(sharedText);
        EXPECT_EQ(one.ReadAppSetting(QStringLiteral("Key"), {}, false, 0, false).toString(), sharedText);
    }
    EXPECT_FALSE(QFileInfo::exists(SharedFile()));
}

TEST_F(AppInfoTest, StoresOpenOnFirstUseWithTheFoldersOfThatMoment)
{
    EXPECT_TRUE(info->MainStoreFile().isEmpty());
    info->ReadAppSetting(QStringLiteral("A"), {}, false);
    const QString opened = info->MainStoreFile();
    EXPECT_EQ(opened, UserFile());
    info->SetArg(CAppInfo::kAppSettingsPath, sharedFolder);
    info->ReadAppSetting(QStringLiteral("A"), {}, false);
    EXPECT_EQ(info->MainStoreFile(), opened);

    // Reopening the shared store follows its folder as it is now.
    QDir(temp.path()).mkpath(QStringLiteral("other"));
    info->SetArg(CAppInfo::kAppSharedSettingsPath, temp.path() + QStringLiteral("/other/"));
    info->OpenSharedSettingsStore();
    EXPECT_EQ(info->SharedStoreFile(), temp.path() + QStringLiteral("/other/Zorvane.ini"));
}

TEST_F(AppInfoTest, WithoutAFolderThereIsNoStore)
{
    const QString workingFolder = QDir::currentPath();
    CAppInfo bare;
    bare.SetArg(CAppInfo::kAppShortName, QStringLiteral("ZorvaneNoFolder"));
    EXPECT_EQ(bare.ReadAppSetting(QStringLiteral("K"), 5).toInt(), 5);
    EXPECT_FALSE(bare.WriteAppSetting(QStringLiteral("K"), 6));
    EXPECT_FALSE(bare.ClearAppSetting(QStringLiteral("K")));
    EXPECT_FALSE(bare.ContainsAppSetting(QStringLiteral("K")));
    EXPECT_FALSE(QFileInfo::exists(workingFolder + QStringLiteral("/ZorvaneNoFolder.ini")));
}

TEST_F(AppInfoTest, WriteIntoAnUnwritablePlaceFails)
{
    // The settings "folder" is a file, so no store file can ever be made below it.
    QFile blocker(temp.path() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    info->SetArg(CAppInfo::kAppSettingsPath, blocker.fileName() + QLatin1Char('/'));
    EXPECT_FALSE(info->WriteAppSetting(QStringLiteral("K"), 1));

    info->SetExportSettingsFolder(blocker.fileName());
    EXPECT_FALSE(info->ExportAppSetting(QStringLiteral("K"), 1));
}

TEST_F(AppInfoTest, ClearRemovesTheKeyAndEverythingBelowIt)
{
    ASSERT_TRUE(info->WriteAppSetting(QStringLiteral("Geometry/Main"), 1, false));
    ASSERT_TRUE(info->WriteAppSetting(QStringLiteral("Geometry/Dialog"), 2, false));
    ASSERT_TRUE(info->WriteAppSetting(QStringLiteral("Other"), 3, false));
    EXPECT_TRUE(info->ClearAppSetting(QStringLiteral("Geometry"), false));
    EXPECT_FALSE(info->ContainsAppSetting(QStringLiteral("Geometry/Main")));
    EXPECT_FALSE(info->ContainsAppSetting(QStringLiteral("Geometry/Dialog")));
    EXPECT_TRUE(info->ContainsAppSetting(QStringLiteral("Other")));
    EXPECT_TRUE(info->ClearAppSetting(QStringLiteral("NeverWritten"), false));
}

TEST_F(AppInfoTest, ExportStoreFollowsTheLastFolder)
{
    CTestLogSink log;
    EXPECT_FALSE(info->ExportAppSetting(QStringLiteral("K"), 1));
    EXPECT_EQ(info->ImportAppSetting(QStringLiteral("K"), 9).toInt(), 9);
    EXPECT_TRUE(log.Texts().isEmpty());

    QDir(temp.path()).mkpath(QStringLiteral("A"));
    QDir(temp.path()).mkpath(QStringLiteral("B"));
    const QString fileA = temp.path() + QStringLiteral("/A/Zorvane.ini");
    const QString fileB = temp.path() + QStringLiteral("/B/Zorvane.ini");

    info->SetExportSettingsFolder(temp.path() + QStringLiteral("/A"));
    ASSERT_TRUE(info->ExportAppSetting(QStringLiteral("K"), QStringLiteral("in A")));
    info->SetExportSettingsFolder(temp.path() + QStringLiteral("/A/"));
    EXPECT_EQ(info->ExportStoreFile(), fileA);
    EXPECT_EQ(info->ImportAppSetting(QStringLiteral("K")).toString(), QStringLiteral("in A"));

    info->SetExportSettingsFolder(temp.path() + QStringLiteral("/B"));
    EXPECT_EQ(info->ExportStoreFile(), fileB);
    EXPECT_FALSE(info->ImportAppSetting(QStringLiteral("K")).isValid());
    ASSERT_TRUE(info->ExportAppSetting(QStringLiteral("K"), QStringLiteral("in B")));
    EXPECT_EQ(InFile(fileA, QStringLiteral("K")).toString(), QStringLiteral("in A"));
    info.reset();
    EXPECT_EQ(InFile(fileB, QStringLiteral("K")).toString(), QStringLiteral("in B"));
    // Export never touched the program stores.
    EXPECT_FALSE(QFileInfo::exists(UserFile()));
}

TEST_F(AppInfoTest, EmptyExportFolderLeavesNoExportStore)
{
    info->SetExportSettingsFolder(sharedFolder);
    ASSERT_FALSE(info->ExportStoreFile().isEmpty());
    info->SetExportSettingsFolder(QString());
    EXPECT_TRUE(info->ExportStoreFile().isEmpty());
    EXPECT_FALSE(info->ExportAppSetting(QStringLiteral("K"), 1));
}

TEST_F(AppInfoTest, OperationsAreLoggedWithTheirCaptions)
{
    CTestLogSink log;
    info->WriteAppSetting(QStringLiteral("Window"), 3, true, CAppInfo::kKeyUnderMajorVersion);
    info->ReadAppSetting(QStringLiteral("Window"), {}, true, CAppInfo::kKeyUnderMajorVersion);
    info->ClearAppSetting(QStringLiteral("Window"), true, CAppInfo::kKeyUnderMajorVersion);
    info->ContainsAppSetting(QStringLiteral("Window"));
    info->WriteAppSetting(QStringLiteral("Quiet"), 1, false);
    info->ReadAppSetting(QStringLiteral("Quiet"), {}, false);
    info->ClearAppSetting(QStringLiteral("Quiet"), false);
    info->SetExportSettingsFolder(sharedFolder);
    info->ExportAppSetting(QStringLiteral("E"), QStringLiteral("x"));
    info->ImportAppSetting(QStringLiteral("E"));

    EXPECT_EQ(log.Texts(), QStringList({"WriteAppSetting: 5/Window: 3", "ReadAppSetting: 5/Window: 3",
                                        "ClearAppSetting: 5/Window", "ExportAppSetting: E: x",
                                        "ImportAppSetting: E: x"}));
    for (const CTestLogSink::Line& line : log.Lines())
        EXPECT_EQ(line.level, kLogComprehensive) << qPrintable(line.text);
}

TEST_F(AppInfoTest, SecretValuesNeverReachTheLogInClear)
{
    const QString secret = QStringLiteral("s3cr3t-pass");
    info->MarkSecretSetting(QStringLiteral("Proxy_ProxyServerPassword"));
    CTestLogSink log;
    ASSERT_TRUE(info->WriteAppSetting(QStringLiteral("Proxy_ProxyServerPassword"), secret, true, 2));
    EXPECT_EQ(info->ReadAppSetting(QStringLiteral("Proxy_ProxyServerPassword"), {}, true, 2).toString(), secret);
    info->SetExportSettingsFolder(sharedFolder);
    ASSERT_TRUE(info->ExportAppSetting(QStringLiteral("Proxy_ProxyServerPassword"), secret));
    EXPECT_EQ(info->ImportAppSetting(QStringLiteral("Proxy_ProxyServerPassword")).toString(), secret);

    const QStringList texts = log.Texts();
    ASSERT_EQ(texts.size(), 4);
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(secret)) << qPrintable(text);
        EXPECT_TRUE(text.endsWith(LogSecretMask())) << qPrintable(text);
    }
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("WriteAppSetting: 5.1/Proxy_ProxyServerPassword")));
}

TEST_F(AppInfoTest, RememberedPasswordPropertiesAreSecret)
{
    struct Case
    {
        QString key;
        bool secret;
    };
    const std::vector<Case> cases = {
        {"AppRoot\\Proxy_AppInfoTestPassword", true},
        {"Object_with_underscores_AppInfoTestPassword", true},
        {"AppRoot\\Proxy_AppInfoTestUser", false},
        {"AppInfoTestPassword", false},  // no object path: not a remembered property
        {"Geometry/Main", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(info->IsSecretSetting(c.key), c.secret) << qPrintable(c.key);

    CTestLogSink log;
    info->WriteAppSetting(cases.front().key, QStringLiteral("hunter2"));
    ASSERT_EQ(log.Texts().size(), 1);
    EXPECT_FALSE(log.Texts().front().contains(QStringLiteral("hunter2")));
}

TEST_F(AppInfoTest, WindowGeometryIsSavedAndRestored)
{
    QWidget saved;
    saved.setGeometry(120, 90, 333, 222);
    CUtils::SaveWidgetGeometry(info.get(), QStringLiteral("Geometry/Test"), &saved);
    EXPECT_TRUE(info->ContainsAppSetting(QStringLiteral("Geometry/Test")));

    QWidget restored;
    restored.setGeometry(0, 0, 50, 50);
    EXPECT_TRUE(CUtils::RestoreWidgetGeometry(info.get(), QStringLiteral("Geometry/Test"), &restored));
    EXPECT_EQ(restored.size(), saved.size());
    EXPECT_EQ(restored.pos(), saved.pos());

    QWidget untouched;
    untouched.setGeometry(1, 2, 60, 70);
    EXPECT_FALSE(CUtils::RestoreWidgetGeometry(info.get(), QStringLiteral("Geometry/Missing"), &untouched));
    EXPECT_EQ(untouched.geometry(), QRect(1, 2, 60, 70));
    EXPECT_FALSE(CUtils::RestoreWidgetGeometry(nullptr, QStringLiteral("Geometry/Test"), &untouched));
}

}  // namespace
