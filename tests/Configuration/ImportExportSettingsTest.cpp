// The settings manager: packages of the shared settings folder written, read back and reset,
// with the old settings kept whenever a step fails, and the restart offered afterwards.

#include "SmartSystem/CAppInfo.h"
#include "Configuration/CImportExportSettings.h"
#include "Configuration/CRemember.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CQLXZipUtils.h"
#include "Utilities/CScriptedPromptService.h"

#include "support/CTestLogSink.h"
#include "support/FailingWrites.h"
#include "support/SmallFileSystem.h"

#include "../SmartSystem/SmartObjectTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

#include <memory>

namespace {

using treetest::CTestRoot;
using Answer = CScriptedPromptService::Answer;

constexpr qint32 kLevelKey = zv::KeyIdOf("SettingsManagerTestLevel");
ZV_REGISTER_PROPERTY_KEY(kLevelKey, "SettingsManagerTestLevel", PropertyType::Integer, 1);

// Records the settings notifications that reach it through the tree.
class CNotifyRecorder : public CSmartObject
{
public:
    CNotifyRecorder() : CSmartObject(QStringLiteral("Recorder"), QString()) {}
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == CRemember::SAVE_SETTINGS || id == CRemember::LOAD_SETTINGS || id == CRemember::RESET_SETTINGS)
            seen.push_back(id);
        return CSmartObject::OnNotify(sender, id, code, packet);
    }
    std::vector<qint64> seen;
};

// A properties dialog of the manager, open while its action buttons are pressed.
class COpenDialog : public QDialog, public CEditProperties
{
public:
    int Execute() override { return -1; }
    void OnOK() override { ++accepted; }
    int accepted = 0;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The names of the files below a folder, relative to it, sorted.
QStringList FilesBelow(const QString& folder)
{
    QStringList list;
    CFileUtils::ListFilesRecursively(folder, list);
    QStringList relative;
    for (const QString& path : list)
        relative << QDir(folder).relativeFilePath(path);
    relative.sort();
    return relative;
}

class ImportExportSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        base = temp.path();
        userFolder = base + QStringLiteral("/user/");
        sharedFolder = base + QStringLiteral("/Shared/");
        ASSERT_TRUE(QDir().mkpath(userFolder));
        ASSERT_TRUE(QDir().mkpath(sharedFolder));
        info = std::make_unique<CAppInfo>();
        info->SetArg(CAppInfo::kAppSettingsPath, userFolder);
        info->SetArg(CAppInfo::kAppSharedSettingsPath, sharedFolder);
        info->SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
        root = std::make_unique<CTestRoot>();
        root->answers.insert(treetest::kApplicationRequestBase + 7, qulonglong(reinterpret_cast<quintptr>(info.get())));
        CRemember::SetSettingsNotificationsEnabled(true);

        recorder = new CNotifyRecorder;
        root->AddChild(recorder);
        palette = new CRemember(QStringLiteral("Palette"), QString());
        palette->SetBoolProperty(CRemember::kSharedSettingsKey, true, CPropertyManager::kSilent);
        root->AddChild(palette);
        manager = new CImportExportSettings(QStringLiteral("Manage Settings"), QString());
        root->AddChild(manager);

        CImportExportSettings::SetRestartHooks(
            [this](const QString& program) {
                started << program;
                return startSucceeds;
            },
            [this] { ++quits; });
    }
    void TearDown() override
    {
        CImportExportSettings::SetRestartHooks({}, {});
        root.reset();
        CRemember::SetSettingsNotificationsEnabled(true);
    }

    QString Aside() const { return base + QStringLiteral("/~tempOLD_Shared"); }

    QTemporaryDir temp;
    QString base;
    QString userFolder;
    QString sharedFolder;
    std::unique_ptr<CAppInfo> info;
    std::unique_ptr<CTestRoot> root;
    CNotifyRecorder* recorder = nullptr;
    CRemember* palette = nullptr;
    CImportExportSettings* manager = nullptr;
    QStringList started;
    int quits = 0;
    bool startSucceeds = true;
};

}  // namespace

TEST_F(ImportExportSettingsTest, ScriptCommandAddsTheExtensionUnlessThePathEndsWithIt)
{
    struct Case
    {
        const char* extension;
        const char* given;
        const char* written;
    };
    const Case cases[] = {
        {"bsf", "Backup/mine", "Backup/mine.bsf"},
        {"zvs", "Backup/mine", "Backup/mine.zvs"},
        {"zvs", "Backup/done.zvs", "Backup/done.zvs"},
        {"zvs", "Backup/loud.ZVS", "Backup/loud.ZVS.zvs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        manager->SetSettingsFileExtension(QString::fromLatin1(c.extension));
        CDataTransfer packet;
        packet.SetArg(CDataTransfer::ArgName(1), base + '/' + QString::fromLatin1(c.given));
        manager->DoWriteSettingsFile(&packet);
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
        ASSERT_NE(packet.GetArg(CDataTransfer::ReturnName()), nullptr);
        EXPECT_TRUE(packet.GetArg(CDataTransfer::ReturnName())->toBool());
        EXPECT_TRUE(QFileInfo::exists(base + '/' + QString::fromLatin1(c.written)));
    }
    EXPECT_FALSE(QFileInfo::exists(base + "/Backup/done.zvs.zvs"));

    CDataTransfer missing;
    manager->DoWriteSettingsFile(&missing);
    EXPECT_EQ(missing.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_EQ(missing.m_errorMessage, "No settings output file was specified.");
    EXPECT_FALSE(missing.GetArg(CDataTransfer::ReturnName())->toBool());

    CDataTransfer empty;
    empty.SetArg(CDataTransfer::ArgName(1), QString());
    manager->DoWriteSettingsFile(&empty);
    EXPECT_EQ(empty.m_errorCode, CDataTransfer::kSuccess);
    EXPECT_FALSE(empty.GetArg(CDataTransfer::ReturnName())->toBool());
}

TEST_F(ImportExportSettingsTest, PackageHoldsTheSavedFilesOfTheFolderButNoSubFolders)
{
    palette->SetIntProperty(kLevelKey, 5, CPropertyManager::kSilent);
    WriteText(sharedFolder + "Zorvane.ini", "[General]\nx=1\n");
    WriteText(sharedFolder + "SplitterPartitions/Main.ini", "nested");
    const QString package = base + "/out/all.bsf";
    ASSERT_TRUE(manager->WriteSettingsFile(package));
    EXPECT_EQ(manager->GetStringProperty(CImportExportSettings::kArchiveFileFullPathKey), package);
    // The tree saved before the folder was packed.
    EXPECT_EQ(recorder->seen, std::vector<qint64>{CRemember::SAVE_SETTINGS});
    const QString paletteFile = QFileInfo(palette->GetSettingsFilePath() + palette->GetSettingsExtension()).fileName();
    ASSERT_TRUE(QFileInfo::exists(sharedFolder + paletteFile));

    const QString unpacked = base + "/unpacked";
    ASSERT_TRUE(QDir().mkpath(unpacked));
    ASSERT_TRUE(CQLXZipUtils::ExtractArchive(package, unpacked));
    QStringList expected{paletteFile, "Zorvane.ini"};
    expected.sort();
    EXPECT_EQ(FilesBelow(unpacked), expected);
    EXPECT_EQ(ReadAll(unpacked + "/Zorvane.ini"), "[General]\nx=1\n");
    // No temporary file is left beside the package.
    EXPECT_EQ(QDir(base + "/out").entryList(QDir::Files), QStringList{"all.bsf"});
}

TEST_F(ImportExportSettingsTest, FailedWriteKeepsThePreviousPackage)
{
    CScriptedPromptGuard prompts;  // a settings file that cannot be saved is reported in a box
    const QString package = base + "/old.bsf";
    WriteText(package, "previous package");

    {
        // The package is complete but cannot replace the old one.
        zvtest::CFailingWrites failing(0, true);
        EXPECT_FALSE(manager->WriteSettingsFile(package));
        EXPECT_GE(failing.Counters().refused, 1);
    }
    EXPECT_EQ(ReadAll(package), "previous package");
    EXPECT_EQ(QDir(base).entryList({"~temp_*"}, QDir::Files), QStringList());

    // Nothing can be packed: the shared folder's place is taken by a file.
    ASSERT_TRUE(CFileUtils::RemovePath(base + "/Shared", true));
    WriteText(base + "/Shared", "a file, not a folder");
    EXPECT_FALSE(manager->WriteSettingsFile(package));
    EXPECT_EQ(ReadAll(package), "previous package");
    EXPECT_EQ(QDir(base).entryList({"~temp_*"}, QDir::Files), QStringList());
}

TEST_F(ImportExportSettingsTest, ImportReplacesTheFolderAndTheTreeLoadsFromIt)
{
    palette->SetIntProperty(kLevelKey, 9, CPropertyManager::kSilent);
    const QString package = base + "/good.bsf";
    ASSERT_TRUE(manager->WriteSettingsFile(package));
    palette->SetIntProperty(kLevelKey, 2, CPropertyManager::kSilent);
    WriteText(sharedFolder + "stale.txt", "left from before");
    recorder->seen.clear();

    ASSERT_TRUE(manager->ImportSettingsFile(package));
    EXPECT_EQ(recorder->seen, std::vector<qint64>{CRemember::LOAD_SETTINGS});
    EXPECT_EQ(palette->GetIntProperty(kLevelKey), 9);
    EXPECT_TRUE(manager->IsRememberActive());
    EXPECT_FALSE(QFileInfo::exists(sharedFolder + "stale.txt"));
    // The old folder lies aside until the next start removes it.
    EXPECT_EQ(ReadAll(Aside() + "/stale.txt"), "left from before");
    auto* next = new CImportExportSettings(QStringLiteral("Next Start"), QString());
    root->AddChild(next);
    EXPECT_FALSE(QFileInfo::exists(Aside()));
    EXPECT_TRUE(QFileInfo(sharedFolder).isDir());
}

TEST_F(ImportExportSettingsTest, FailedImportPutsTheOldFolderBack)
{
    const QString emptyFolder = base + "/nothing";
    ASSERT_TRUE(QDir().mkpath(emptyFolder));
    QString emptyPackage = base + "/empty.bsf";
    ASSERT_TRUE(CQLXZipUtils::CreateArchive(emptyFolder, emptyPackage, false));
    WriteText(sharedFolder + "kept.txt", "keep me");
    recorder->seen.clear();

    EXPECT_FALSE(manager->ImportSettingsFile(emptyPackage));
    EXPECT_EQ(ReadAll(sharedFolder + "kept.txt"), "keep me");
    EXPECT_FALSE(QFileInfo::exists(Aside()));
    EXPECT_TRUE(recorder->seen.empty());
    EXPECT_TRUE(manager->IsRememberActive());

    // A file that is no package fails the same way.
    WriteText(base + "/junk.bsf", "not a zip");
    EXPECT_FALSE(manager->ImportSettingsFile(base + "/junk.bsf"));
    EXPECT_EQ(ReadAll(sharedFolder + "kept.txt"), "keep me");
}

TEST_F(ImportExportSettingsTest, DamagedOrOversizedPackagesAreRefusedAndTheOldSettingsComeBack)
{
    // A package of an ini file: every byte of its packed data flipped in turn.
    QByteArray ini = "[General]\n";
    for (int i = 0; i < 40; ++i)
        ini += "Value" + QByteArray::number(i) + "=" + QByteArray::number(i * 31 % 97) + "\n";
    WriteText(sharedFolder + "Zorvane.ini", ini);
    const QString package = base + "/good.bsf";
    ASSERT_TRUE(manager->WriteSettingsFile(package));
    const QByteArray good = ReadAll(package);
    const qsizetype local = good.indexOf("PK\x03\x04");
    qsizetype data = -1;
    for (qsizetype at = local; at >= 0; at = good.indexOf("PK\x03\x04", at + 4)) {
        const auto u16 = [&](qsizetype i) { return int(quint8(good[i])) | int(quint8(good[i + 1])) << 8; };
        if (good.mid(at + 30, u16(at + 26)) == "Zorvane.ini")
            data = at + 30 + u16(at + 26) + u16(at + 28);
    }
    ASSERT_GT(data, 0);
    WriteText(sharedFolder + "kept.txt", "keep me");
    const QString bad = base + "/bad.bsf";
    for (qsizetype i = data; i < data + 40; ++i) {
        SCOPED_TRACE(i);
        QByteArray flipped = good;
        flipped[i] = char(flipped[i] ^ 0x10);
        QFile::remove(bad);
        WriteText(bad, flipped);
        EXPECT_FALSE(manager->ImportSettingsFile(bad));
        EXPECT_TRUE(manager->GetLastError().startsWith(QStringLiteral("Failed to extract files from %1.").arg(bad)))
            << manager->GetLastError().toStdString();
        EXPECT_EQ(ReadAll(sharedFolder + "kept.txt"), "keep me");
        EXPECT_FALSE(QFileInfo::exists(Aside()));
    }

    // A package whose file unpacks to far more than it packs (2 MiB of one byte in some kB).
    const QStringList before = FilesBelow(sharedFolder);
    const QString bulky = base + "/bulky";
    WriteText(bulky + "/Zorvane.ini", QByteArray(2 << 20, ' '));
    QString bomb = base + "/bomb.bsf";
    ASSERT_TRUE(CQLXZipUtils::CreateArchive(bulky, bomb, false));
    EXPECT_FALSE(manager->ImportSettingsFile(bomb));
    EXPECT_TRUE(manager->GetLastError().contains("times its packed size")) << manager->GetLastError().toStdString();
    EXPECT_EQ(FilesBelow(sharedFolder), before);
    EXPECT_EQ(ReadAll(sharedFolder + "Zorvane.ini"), ini);
}

TEST_F(ImportExportSettingsTest, FailingWritesOfAnExportKeepTheOldPackageAndSayWhy)
{
    // Only the package is written: the remembered objects keep their settings files as they are.
    palette->SetRememberActive(false);
    manager->SetRememberActive(false);
    WriteText(sharedFolder + "Zorvane.ini", "[General]\nx=1\n");
    const QString package = base + "/old.bsf";
    WriteText(package, "previous package");
    CScriptedPromptGuard prompts;
    zvtest::ExpectFailedSavesKeepTheFile(
        package, [&] { return manager->WriteSettingsFile(package); },
        [&](const QString& what) {
            const QString expected = what.contains("commit")
                                         ? QStringLiteral("%1 could not be written: the folder %2 cannot be written.")
                                               .arg(QDir::toNativeSeparators(package), QDir::toNativeSeparators(base))
                                         : QStringLiteral("%1 could not be written: the device is full.")
                                               .arg(QDir::toNativeSeparators(package));
            EXPECT_EQ(manager->GetLastError(), expected);
        });

    // The script command reports the cause in its packet.
    zvtest::CFailingWrites failing(1);
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), package);
    manager->SetSettingsFileExtension(QStringLiteral("bsf"));
    manager->DoWriteSettingsFile(&packet);
    EXPECT_EQ(packet.m_errorCode, CDataTransfer::kMinorError);
    EXPECT_EQ(packet.m_errorMessage,
              QStringLiteral("%1 could not be written: the device is full.").arg(QDir::toNativeSeparators(package)));
    EXPECT_FALSE(packet.GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_EQ(ReadAll(package), "previous package");
}

TEST_F(ImportExportSettingsTest, AFullDiskKeepsTheOldPackageAndNamesItNotTheTemporaryFile)
{
    palette->SetRememberActive(false);
    manager->SetRememberActive(false);
    // Settings that pack to far more than the disk has left.
    QByteArray noise(64 * 1024, '\0');
    quint32 state = 11;
    for (char& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    WriteText(sharedFolder + "Zorvane.ini", noise);
    zvtest::CSmallFileSystem disk(128);
    if (!disk.Skipped().isEmpty())
        GTEST_SKIP() << disk.Skipped().toStdString();
    const QString package = disk.FilePath("old.bsf");
    WriteText(package, "previous package");
    ASSERT_TRUE(disk.Fill(2));
    CScriptedPromptGuard prompts;
    CTestLogSink log;
    EXPECT_FALSE(manager->WriteSettingsFile(package));
    const QString cause = QDir::toNativeSeparators(package) + " could not be written: the device is full.";
    EXPECT_EQ(manager->GetLastError(), cause);
    EXPECT_EQ(ReadAll(package), "previous package");
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"filler", "old.bsf"}));
    EXPECT_TRUE(log.Texts().contains("Settings export failed: " + cause)) << log.Texts().join('\n').toStdString();
    for (const QString& line : log.Texts())
        EXPECT_FALSE(line.contains("~temp_")) << line.toStdString();
}

TEST_F(ImportExportSettingsTest, CancelledDialogsChangeNothingAndOfferNoRestart)
{
    CScriptedPromptGuard prompts;
    WriteText(sharedFolder + "kept.txt", "keep me");
    prompts->Expect(Answer::Cancel()).Expect(Answer::Cancel());
    manager->OnActionProperty(CImportExportSettings::kExportSettingsButtonKey);
    manager->OnActionProperty(CImportExportSettings::kImportSettingsButtonKey);
    ASSERT_EQ(prompts->Prompts().size(), 2);
    EXPECT_EQ(prompts->Prompts()[0].title, "Export Settings");
    EXPECT_EQ(prompts->Prompts()[0].fileMode, CPromptService::FileMode::Save);
    EXPECT_EQ(prompts->Prompts()[0].filter, "Zorvane Settings files (*.bsf);;All Files (*)");
    EXPECT_EQ(prompts->Prompts()[1].title, "Import Settings");
    EXPECT_EQ(prompts->Prompts()[1].fileMode, CPromptService::FileMode::Open);
    EXPECT_EQ(ReadAll(sharedFolder + "kept.txt"), "keep me");
    EXPECT_FALSE(QFileInfo::exists(Aside()));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(quits, 0);
}

TEST_F(ImportExportSettingsTest, FailedImportFromTheButtonIsReportedWithoutRestart)
{
    const QString emptyFolder = base + "/nothing";
    ASSERT_TRUE(QDir().mkpath(emptyFolder));
    QString emptyPackage = base + "/empty.bsf";
    ASSERT_TRUE(CQLXZipUtils::CreateArchive(emptyFolder, emptyPackage, false));
    CScriptedPromptGuard prompts;
    prompts->Expect(Answer::Files({emptyPackage})).Expect(Answer::Button(CPromptService::Ok));
    manager->OnActionProperty(CImportExportSettings::kImportSettingsButtonKey);
    ASSERT_EQ(prompts->Prompts().size(), 2);
    EXPECT_EQ(prompts->Prompts()[1].title, "Import Error");
    // The box names the cause the unpacking gave.
    EXPECT_EQ(prompts->Prompts()[1].text, "Sorry, there was a problem importing settings.\n\n"
                                          + QStringLiteral("Failed to extract files from %1.").arg(emptyPackage));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(CRemember::AreSettingsNotificationsEnabled());
}

TEST_F(ImportExportSettingsTest, ExportReportsWhereTheFileWentOrThatItFailed)
{
    CScriptedPromptGuard prompts;
    const QString package = base + "/made.bsf";
    prompts->Expect(Answer::Files({package})).Expect(Answer::Button(CPromptService::Ok));
    EXPECT_TRUE(manager->ExportSettings());
    EXPECT_TRUE(QFileInfo::exists(package));
    ASSERT_EQ(prompts->Prompts().size(), 2);
    EXPECT_EQ(prompts->Prompts()[1].title, "Export Settings");
    EXPECT_EQ(prompts->Prompts()[1].text, "Settings have been exported to\n" + QDir::toNativeSeparators(package));
    // The next dialog starts where the last file went.
    EXPECT_EQ(manager->GetStringProperty(CImportExportSettings::kArchiveFileFullPathKey), package);

    prompts->ClearPrompts();
    ASSERT_TRUE(CFileUtils::RemovePath(base + "/Shared", true));
    WriteText(base + "/Shared", "a file, not a folder");
    prompts->Expect(Answer::Files({base + "/never.bsf"})).Expect(Answer::Button(CPromptService::Ok));
    EXPECT_FALSE(manager->ExportSettings());
    ASSERT_EQ(prompts->Prompts().size(), 2);
    EXPECT_EQ(prompts->Prompts()[1].title, "Export Error");
    EXPECT_EQ(prompts->Prompts()[1].text,
              "Sorry, there was a problem exporting settings.\n\nThe settings could not be packed into "
                  + QDir::toNativeSeparators(base + "/never.bsf") + ".");
}

TEST_F(ImportExportSettingsTest, ImportThenRestartAnsweredNoKeepsRunningAndSaving)
{
    const QString package = base + "/good.bsf";
    ASSERT_TRUE(manager->WriteSettingsFile(package));
    CScriptedPromptGuard prompts;
    COpenDialog dialog;
    ASSERT_TRUE(manager->RegisterOpenEditor(&dialog, PROPERTY_EDITOR));
    prompts->Expect(Answer::Files({package})).Expect(Answer::Button(CPromptService::No));
    manager->OnActionProperty(CImportExportSettings::kImportSettingsButtonKey);

    EXPECT_EQ(dialog.accepted, 1);  // the properties dialog is closed with its edits kept
    ASSERT_EQ(prompts->Prompts().size(), 2);
    EXPECT_EQ(prompts->Prompts()[0].parent, &dialog);
    EXPECT_EQ(prompts->Prompts()[1].title, "Restart");
    EXPECT_EQ(prompts->Prompts()[1].text,
              "The program needs to restart to finish the process.\nDo you want to restart Zorvane now?  ");
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(CRemember::AreSettingsNotificationsEnabled());
    manager->UnregisterOpenEditor(PROPERTY_EDITOR);
}

TEST_F(ImportExportSettingsTest, RestartStartsTheProgramAndEndsThisOneEvenWhenTheStartFails)
{
    const QString package = base + "/good.bsf";
    ASSERT_TRUE(manager->WriteSettingsFile(package));
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        CRemember::SetSettingsNotificationsEnabled(true);
        started.clear();
        quits = 0;
        startSucceeds = succeeds;
        CScriptedPromptGuard prompts;
        prompts->Expect(Answer::Files({package})).Expect(Answer::Button(CPromptService::Yes));
        if (!succeeds)
            prompts->Expect(Answer::Button(CPromptService::Ok));
        manager->OnActionProperty(CImportExportSettings::kImportSettingsButtonKey);
        EXPECT_EQ(started, QStringList{CFileUtils::GetApplicationFilePath()});
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(CRemember::AreSettingsNotificationsEnabled());
        ASSERT_EQ(prompts->Prompts().size(), succeeds ? 2 : 3);
        if (!succeeds) {
            EXPECT_EQ(prompts->Prompts()[2].title, "Restart");
            EXPECT_EQ(prompts->Prompts()[2].text,
                      "Sorry, we were unable to restart Zorvane. \nYou will need to restart it manually.  ");
        }
        EXPECT_EQ(prompts->UnansweredReport(), "");
    }
}

TEST_F(ImportExportSettingsTest, ResetMovesTheFolderAsideClearsTheStoresAndOffersTheRestart)
{
    info->OpenSettingsStores();
    ASSERT_TRUE(info->WriteAppSetting(QStringLiteral("Some/Key"), 3));
    WriteText(sharedFolder + "old.txt", "old");
    recorder->seen.clear();
    CScriptedPromptGuard prompts;

    prompts->Expect(Answer::Button(CPromptService::No));
    manager->OnActionProperty(CImportExportSettings::kClearSettingsButtonKey);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, "Reset Settings");
    EXPECT_EQ(prompts->Prompts()[0].text, "Resetting will restore default settings for Zorvane.  \n"
                                          "Do you want to reset Zorvane settings?  ");
    EXPECT_TRUE(QFileInfo::exists(sharedFolder + "old.txt"));
    EXPECT_TRUE(recorder->seen.empty());

    prompts->Expect(Answer::Button(CPromptService::Yes)).Expect(Answer::Button(CPromptService::No));
    manager->OnActionProperty(CImportExportSettings::kClearSettingsButtonKey);
    EXPECT_EQ(recorder->seen, std::vector<qint64>{CRemember::RESET_SETTINGS});
    EXPECT_FALSE(QFileInfo::exists(sharedFolder + "old.txt"));
    EXPECT_TRUE(QFileInfo(sharedFolder).isDir());
    EXPECT_EQ(ReadAll(Aside() + "/old.txt"), "old");
    EXPECT_FALSE(info->ContainsAppSetting(QStringLiteral("Some/Key")));
    ASSERT_EQ(prompts->Prompts().size(), 3);
    EXPECT_EQ(prompts->Prompts()[2].title, "Restart");

    // With read-only settings neither import nor reset is offered.
    prompts->ClearPrompts();
    manager->SetReadOnlySettings(true);
    manager->OnActionProperty(CImportExportSettings::kImportSettingsButtonKey);
    manager->OnActionProperty(CImportExportSettings::kClearSettingsButtonKey);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST_F(ImportExportSettingsTest, ShowsThreeActionButtonsAndIsRegistered)
{
    const auto& items = manager->GetPropertyItems();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(manager->GetPropertyCaption(CImportExportSettings::kExportSettingsButtonKey), "Export Settings");
    EXPECT_EQ(manager->GetPropertyCaption(CImportExportSettings::kClearSettingsButtonKey), "Reset Settings");
    EXPECT_EQ(manager->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_EQ(manager->GetSettingsFileExtension(), "bsf");
    EXPECT_TRUE(manager->GetStringProperty(CImportExportSettings::kArchiveFileFullPathKey).endsWith('/'));

    std::unique_ptr<CIdentificationSystem> made(CIdentificationSystem::CreateObject(CImportExportSettings::s_classId));
    ASSERT_NE(dynamic_cast<CImportExportSettings*>(made.get()), nullptr);
    EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(CImportExportSettings::s_classId, CRemember::s_classId));
}
