// The state-model application's protection of the batch: the paths of a crash report, the
// auto-save of the batch system, the restoring of auto-saved batch files into their methods, the
// relocation of the batch objects to a new method folder and the clearing of a text property in
// the whole tree.  Each test runs in a process of its own.

#include "App/ZorvaneAppTestSupport.h"

#include "Utilities/ScriptQuoting.h"
#include "SmartSystem/CAppInfo.h"
#include "Information/CAllInformation.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CFileUtils.h"
#include "WidgetComponents/CTimedMessage.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "filesystem/CFCSFileManager.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

using zv::test::WorkspaceRoot;

namespace {

// The application started at 09:05:07, so that its recovery stamp has a padded hour.
struct RecoveryRun
{
    RecoveryRun() : folders(zv::test::WorkspaceFolders())
    {
        QDir().mkpath(WorkspaceRoot() + QStringLiteral("Project Library"));
        app = std::make_unique<CTestZorvaneApp>(args);
        QCoreApplication::processEvents();
    }
    CDelayedCommands* Delayed() const
    {
        auto* processor = dynamic_cast<CSmartObject*>(app->GetChild(QStringLiteral("CommandProcessor")));
        return processor ? dynamic_cast<CDelayedCommands*>(processor->GetChild(QStringLiteral("DelayedCommands"))) : nullptr;
    }
    QStringList Pending() const { return Delayed() ? Delayed()->PendingTexts() : QStringList(); }
    CZV_MethodManager* Manager() const { return dynamic_cast<CZV_MethodManager*>(app->FindMethodManager()); }
    QString Library() const { return WorkspaceRoot() + QStringLiteral("Project Library/"); }
    // Makes the method folder with its batch folder (unless told not to) and returns its path.
    QString MakeMethod(const QString& name, bool withBatchFolder = true) const
    {
        const QString folder = Library() + name + QStringLiteral(".zvm");
        QDir().mkpath(withBatchFolder ? folder + QStringLiteral("/Batch System") : folder);
        return folder;
    }
    void SetCurrent(const QString& name, const QString& pathway) const
    {
        Manager()->SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, name, CPropertyManager::kSilent);
        Manager()->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, pathway, CPropertyManager::kSilent);
    }

    CManualClockGuard clock{QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7))};
    CSpecialFoldersGuard folders;
    CScriptedPromptGuard prompts;
    CTestArguments args;
    std::unique_ptr<CTestZorvaneApp> app;
};

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Titled(const CScriptedPromptService& service, CScriptedPromptService::Kind kind, const QString& title)
{
    QStringList texts;
    for (const CScriptedPromptService::Prompt& prompt : service.Prompts()) {
        if (prompt.kind == kind && prompt.title == title)
            texts.append(prompt.text);
    }
    return texts;
}

// The texts of the self-closing messages shown so far; the messages are closed.
QStringList TakeTimedMessages(CScriptedPromptService& service)
{
    QStringList texts;
    for (QWidget* window : service.Windows()) {
        if (auto* message = qobject_cast<CTimedMessage*>(window)) {
            texts.append(message->Text());
            delete message;
        }
    }
    return texts;
}

QString RecoveryFolder()
{
    QString folder = CFileUtils::GetAutoRecoverFolder(true);
    return CFileUtils::NormalizeFolderPath(folder, true);
}

}  // namespace

ZV_OWN_PROCESS_TEST(ZorvaneAppRecovery, TheAutoSaveQueuesOneSaveOfTheBatchUnderTheRunsStamp)
{
    RecoveryRun run;
    ASSERT_NE(run.Manager(), nullptr);
    run.SetCurrent(QStringLiteral("Lab \"A\" [v2]"), run.MakeMethod(QStringLiteral("Lab \"A\" [v2]")));
    const QString expectedFile = RecoveryFolder() + QStringLiteral("Lab \"A\" [v2]_BatchSystem_Auto_09-05-07.zbv");
    EXPECT_EQ(run.app->RecoveryBatchFileName(QStringLiteral("Lab \"A\" [v2]")),
              QStringLiteral("Lab \"A\" [v2]_BatchSystem_Auto_09-05-07.zbv"));

    const QStringList before = run.Pending();
    EXPECT_TRUE(run.app->SaveRecoveryFiles());
    QStringList queued = run.Pending();
    queued.erase(queued.begin(), queued.begin() + before.size());
    const QString line = QStringLiteral("SaveBatchSystem(") + ScriptQuote(expectedFile)
                         + QStringLiteral(", \"NoShow\", \"Replace\", \"DontUpdatePath\");");
    EXPECT_EQ(queued, QStringList{line});
    EXPECT_TRUE(line.contains(QStringLiteral("Lab \"\"A\"\" [[v2]]_BatchSystem")));

    // The queued line saves the batch there without a dialog and without taking the path; the
    // next auto-save of the run replaces the same file.
    CSmartObject* batch = run.app->GetBatchSystem();
    ASSERT_NE(batch, nullptr);
    const QString storedPath = batch->GetStringProperty(CSmartObject::kFileNameKey);
    ASSERT_TRUE(run.Delayed()->RunDelayedCommandsNow());
    ASSERT_TRUE(QFileInfo(expectedFile).isFile()) << expectedFile.toStdString();
    batch->SetStringProperty(CDumbObject::kDescriptionKey, QStringLiteral("later state"), CPropertyManager::kSilent);
    run.clock.Advance(10 * 60 * 1000);
    EXPECT_TRUE(run.app->SaveRecoveryFiles());
    ASSERT_TRUE(run.Delayed()->RunDelayedCommandsNow());
    EXPECT_TRUE(zv::test::ArchiveHoldsText(ReadFile(expectedFile), QStringLiteral("later state")));
    EXPECT_EQ(QDir(RecoveryFolder()).entryList(QDir::Files), QStringList{QFileInfo(expectedFile).fileName()});
    EXPECT_EQ(batch->GetStringProperty(CSmartObject::kFileNameKey), storedPath);
    EXPECT_EQ(run.prompts->UnansweredReport(), QString());

    // Without the method library there is nothing to save under.
    delete run.Manager();
    ASSERT_EQ(run.app->FindMethodManager(), nullptr);
    const QStringList still = run.Pending();
    EXPECT_FALSE(run.app->SaveRecoveryFiles());
    EXPECT_EQ(run.Pending(), still);
}

ZV_OWN_PROCESS_TEST(ZorvaneAppRecovery, AutoSavedFilesGoBackIntoTheirMethodsAndOnlyTheFirstIsLoaded)
{
    RecoveryRun run;
    ASSERT_NE(run.Manager(), nullptr);
    const QString current = run.MakeMethod(QStringLiteral("Current"));
    const QString other = run.MakeMethod(QStringLiteral("Other"));
    // The current method's folder is stored with a trailing backslash.
    run.SetCurrent(QStringLiteral("Current"), current + QStringLiteral("\\"));
    WriteFile(current + QStringLiteral("/Batch System/BatchSystem.zbv"), "old current batch");

    const QString folder = RecoveryFolder();
    const QString missing = folder + QStringLiteral("Missing_BatchSystem_Auto_08-00-00.zbv");
    const QString unrelated = folder + QStringLiteral("notes.zbv");
    const QString ofCurrent = folder + QStringLiteral("cURRENT_BatchSystem_Auto_08-00-00.zbv");  // case differs
    const QString ofOther = folder + QStringLiteral("Other_BatchSystem_Auto_08-00-00.zbv");
    WriteFile(missing, "missing");
    WriteFile(unrelated, "unrelated");
    WriteFile(ofCurrent, "saved current");
    WriteFile(ofOther, "saved other");
    const QStringList before = run.Pending();

    run.app->RecoverDocuments({missing, unrelated, ofCurrent, ofOther});

    // The unknown method: reported and left in place; the unrelated name: skipped without a word.
    EXPECT_EQ(Titled(run.prompts.Service(), CScriptedPromptService::Kind::Message, QStringLiteral("Recovery Problem")),
              QStringList{QStringLiteral("Sorry, we could not find the Project named \"Missing\".\nRecovery was cancelled.")});
    EXPECT_EQ(ReadFile(missing), "missing");
    EXPECT_EQ(ReadFile(unrelated), "unrelated");

    // Both known methods got their batch back; the batch file that was there kept a free name.
    EXPECT_EQ(ReadFile(current + QStringLiteral("/Batch System/BatchSystem.zbv")), "saved current");
    EXPECT_EQ(ReadFile(current + QStringLiteral("/Batch System/BatchSystem_1.zbv")), "old current batch");
    EXPECT_EQ(ReadFile(other + QStringLiteral("/Batch System/BatchSystem.zbv")), "saved other");
    EXPECT_FALSE(QFileInfo::exists(ofCurrent));
    EXPECT_FALSE(QFileInfo::exists(ofOther));
    EXPECT_EQ(QDir(current + QStringLiteral("/Batch System")).entryList(QDir::Files),
              (QStringList{"BatchSystem.zbv", "BatchSystem_1.zbv"}));
    EXPECT_EQ(QDir(other + QStringLiteral("/Batch System")).entryList(QDir::Files), QStringList{"BatchSystem.zbv"});

    // Only the first restored method is loaded, its folder without the trailing separator.
    QStringList queued = run.Pending();
    queued.erase(queued.begin(), queued.begin() + before.size());
    EXPECT_EQ(queued, QStringList{QStringLiteral("LoadMethod(") + ScriptQuote(current) + QStringLiteral(");")});
    EXPECT_EQ(TakeTimedMessages(run.prompts.Service()),
              QStringList{QStringLiteral("Recovery successful.  Project cURRENT will be opened.")});
}

ZV_OWN_PROCESS_TEST(ZorvaneAppRecovery, AFailedRestoreIsReportedAndLeavesBothFilesAsTheyWere)
{
    RecoveryRun run;
    ASSERT_NE(run.Manager(), nullptr);
    const QString current = run.MakeMethod(QStringLiteral("Current"));
    const QString bare = run.MakeMethod(QStringLiteral("Bare"), false);  // no "Batch System" folder
    run.SetCurrent(QStringLiteral("Current"), current);
    const QString existing = current + QStringLiteral("/Batch System/BatchSystem.zbv");
    WriteFile(existing, "old current batch");

    const QString folder = RecoveryFolder();
    // Listed but gone before it could be read: the batch file in place must stay untouched.
    const QString vanished = folder + QStringLiteral("Current_BatchSystem_Auto_08-00-00.zbv");
    const QString ofBare = folder + QStringLiteral("Bare_BatchSystem_Auto_08-00-00.zbv");
    WriteFile(ofBare, "saved bare");
    const QStringList before = run.Pending();

    run.app->RecoverDocuments({vanished, ofBare});

    const QString text = QStringLiteral(
        "Sorry, the file could not be restored.\n\nFile:\n%1\n\nTarget folder:\n%2.\n\nCheck permissions for the target "
        "folder.");
    EXPECT_EQ(Titled(run.prompts.Service(), CScriptedPromptService::Kind::Message, QStringLiteral("Recovery Problem")),
              (QStringList{text.arg(vanished, current), text.arg(ofBare, run.Library() + QStringLiteral("Bare.zvm"))}));
    EXPECT_EQ(ReadFile(existing), "old current batch");
    EXPECT_EQ(QDir(current + QStringLiteral("/Batch System")).entryList(QDir::Files), QStringList{"BatchSystem.zbv"});
    EXPECT_EQ(ReadFile(ofBare), "saved bare");
    EXPECT_FALSE(QFileInfo::exists(bare + QStringLiteral("/Batch System")));
    EXPECT_EQ(run.Pending(), before);
    EXPECT_TRUE(TakeTimedMessages(run.prompts.Service()).isEmpty());

    // Nothing at all happens for an empty list or without the method library.
    run.prompts->ClearPrompts();
    run.app->RecoverDocuments({});
    delete run.Manager();
    run.app->RecoverDocuments({ofBare});
    EXPECT_TRUE(run.prompts->Prompts().isEmpty());
    EXPECT_EQ(ReadFile(ofBare), "saved bare");
}

ZV_OWN_PROCESS_TEST(ZorvaneAppRecovery, TheCrashReportNamesTheOpenFilesAndTheMethodsPaths)
{
    RecoveryRun run;
    CZorvaneApp& app = *run.app;
    ASSERT_NE(run.Manager(), nullptr);
    const QString method = run.MakeMethod(QStringLiteral("Current"));
    run.SetCurrent(QStringLiteral("Current"), method);
    CAllInformation* information = app.FindAllInformation();
    ASSERT_NE(information, nullptr);
    information->AddInformation(QStringLiteral("OpenedCompleteFileName"), QStringLiteral("/data/run 7.fcs"),
                                QStringLiteral("General File Info"), QString());
    CSmartObject* document = app.FindCellTypeMap();
    ASSERT_NE(document, nullptr);
    document->SetStringProperty(CSmartObject::kFileNameKey, QStringLiteral("/data/run 7.fcs.zv"), CPropertyManager::kSilent);
    const QVariant* workspace = app.GetApplicationInfo()->GetArg(CZorvaneApp::kWorkspaceLabel);
    ASSERT_NE(workspace, nullptr);

    const QMap<QString, QString> expected{
        {"FCS File Path", "/data/run 7.fcs"},
        {"Document Path", "/data/run 7.fcs.zv"},
        {"Current Project Path", method + "/"},
        {"Batch System", method + "/Batch System/BatchSystem.zbv"},
        {"Project Library Path", run.Manager()->GetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey)},
        {"ZV Workspace", workspace->toString()},
    };
    EXPECT_EQ(app.GetCrashReportProperties(), expected);

    // Without the method library its three paths are left out; without the information nothing
    // is reported.
    delete run.Manager();
    QMap<QString, QString> withoutMethods = expected;
    withoutMethods.remove("Current Project Path");
    withoutMethods.remove("Batch System");
    withoutMethods.remove("Project Library Path");
    EXPECT_EQ(app.GetCrashReportProperties(), withoutMethods);
    delete app.FindAllInformation();
    ASSERT_EQ(app.FindAllInformation(), nullptr);
    EXPECT_TRUE(app.GetCrashReportProperties().isEmpty());
}

ZV_OWN_PROCESS_TEST(ZorvaneAppRecovery, RelocationPointsTheBatchObjectsAtTheNewMethod)
{
    RecoveryRun run;
    CZorvaneApp& app = *run.app;
    CSmartObject* batch = app.GetBatchSystem();
    ASSERT_NE(batch, nullptr);
    CZorvaneMainWindow* window = app.GetZorvaneMainWindow();
    ASSERT_NE(window, nullptr);
    CDumbObject* runState = window->FindBatchFiles();
    if (!runState) {
        runState = new CSmartObject(QStringLiteral("Batch Files"), QString());
        ASSERT_NE(window->AddChild(runState), nullptr);
    }
    CFCSFileManager* managers[] = {app.FindFCSFileManager(), app.FindSelectionFCSFileManager()};
    QList<CDumbObject*> selected;
    for (CFCSFileManager* files : managers) {
        ASSERT_NE(files, nullptr);
        selected.append(files->GetChild(QStringLiteral("FCS Selected Information")));
        ASSERT_NE(selected.last(), nullptr);
        selected.last()->SetBoolProperty(CAllFileSelectedInformation::kRelativePathModeKey, true, CPropertyManager::kSilent);
    }
    auto* palette = dynamic_cast<CRemember*>(app.GetChild(QStringLiteral("Color Palette")));
    ASSERT_NE(palette, nullptr);
    constexpr qint32 kExportDatabasePathKey = zv::KeyIdOf("ExportDatabasePath");
    const QString target = WorkspaceRoot() + QStringLiteral("Project Library/Moved.zvm");

    auto* fileList = dynamic_cast<CAllFileSelectedInformation*>(
        batch->FindChildByClassName(QStringLiteral("CAllFileSelectedInformation")));
    ASSERT_NE(fileList, nullptr);
    fileList->SetBoolProperty(CAllFileSelectedInformation::kRelativePathModeKey, false, CPropertyManager::kSilent);
    app.RelocateBatchFiles(target);

    const QString fcs = target + QStringLiteral("/FCS Files");
    EXPECT_TRUE(fileList->GetBoolProperty(CAllFileSelectedInformation::kRelativePathModeKey));
    for (CDumbObject* information : selected) {
        // The file managers take the file list's mode as it was before.
        EXPECT_FALSE(information->GetBoolProperty(CAllFileSelectedInformation::kRelativePathModeKey));
        EXPECT_EQ(information->GetStringProperty(CAllFileSelectedInformation::kBasePathKey), fcs);
        EXPECT_EQ(information->GetStringProperty(CAllFileSelectedInformation::kCurrentPathKey), fcs);
    }
    EXPECT_EQ(runState->GetStringProperty(kExportDatabasePathKey), target + QStringLiteral("/Databases"));
    EXPECT_EQ(palette->GetStringProperty(CSmartObject::kFilePathKey),
              target + QStringLiteral("/Settings/") + palette->GetSettingsFileName());

    // Without the file list, or without the method library, nothing moves.
    const QString elsewhere = WorkspaceRoot() + QStringLiteral("Elsewhere.zvm/");
    delete fileList;
    app.RelocateBatchFiles(elsewhere);
    EXPECT_EQ(selected[0]->GetStringProperty(CAllFileSelectedInformation::kBasePathKey), fcs);
    EXPECT_EQ(runState->GetStringProperty(kExportDatabasePathKey), target + QStringLiteral("/Databases"));
    auto* again = new CAllFileSelectedInformation(QStringLiteral("Batch File List"), nullptr, QString());
    ASSERT_NE(batch->AddChild(again), nullptr);
    delete run.Manager();
    app.RelocateBatchFiles(elsewhere);
    EXPECT_EQ(selected[1]->GetStringProperty(CAllFileSelectedInformation::kBasePathKey), fcs);
    EXPECT_EQ(palette->GetStringProperty(CSmartObject::kFilePathKey),
              target + QStringLiteral("/Settings/") + palette->GetSettingsFileName());
}
