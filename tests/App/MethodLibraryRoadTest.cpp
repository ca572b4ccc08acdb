// The method library at work in the application: loading and selecting methods, the start-up's
// choice of method, new, save and save as, the method's models and acquisition templates, each
// in a temporary library of its own process, with scripted prompts and the manual clock.

#include "App/ZorvaneAppTestSupport.h"

#include "App/NewSaveMethodDlg.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CAppInfo.h"
#include "StateModel/Methods/MethodLibraryRegistry.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CFileUtils.h"
#include "WidgetComponents/CTimedMessage.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "support/FailingWrites.h"
#include "support/FcsFixture.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

using zv::test::WorkspaceRoot;
using Answer = CScriptedPromptService::Answer;
using PromptKind = CScriptedPromptService::Kind;

namespace {

void WriteLibraryFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReadLibraryFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void SetModified(const QString& path, qint64 secondsAgo)
{
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(QDateTime::currentSecsSinceEpoch() - secondsAgo);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, 0), 0) << path.toStdString();
}

// A small list-mode file of one measurement.
void WriteSmallFcs(const QString& path)
{
    zvtest::FcsDataSetPlan plan;
    plan.keywords = {{"$PAR", "1"}, {"$TOT", "1"}, {"$MODE", "L"}, {"$DATATYPE", "I"}, {"$BYTEORD", "1,2"},
                     {"$P1B", "16"}, {"$P1R", "1024"}, {"$P1N", "Y89Di"}, {"$P1E", "0,0"}};
    plan.data = QByteArray(2, '\x01');
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(zvtest::FcsFixture::WriteFile(path, {plan})) << path.toStdString();
}

// The "Submit: " lines of the log while it lives.
class CSubmittedLines : public CLogSink
{
public:
    CSubmittedLines() : m_previous(CurrentLogSink())
    {
        RemoveLogSink(m_previous);
        InstallLogSink(this);
    }
    ~CSubmittedLines() override
    {
        RemoveLogSink(this);
        if (m_previous)
            InstallLogSink(m_previous);
    }
    void WriteLine(const QString& text, int) override
    {
        if (text.startsWith(QStringLiteral("Submit: ")))
            lines.append(text.mid(8));
    }
    QStringList lines;

private:
    CLogSink* m_previous = nullptr;
};

struct MethodRun : zv::test::ZorvaneAppRun
{
    MethodRun() { Start(); }

    CZV_MethodManager* Manager() const { return dynamic_cast<CZV_MethodManager*>(app->FindMethodManager()); }
    QString Library() const { return WorkspaceRoot() + QStringLiteral("Project Library/"); }
    QString Key(qint32 key) const { return Manager()->GetStringProperty(key); }
    // A method folder of the library, made bare, or read-only through its version file.
    QString MakeMethod(const QString& folderName, bool readOnly = false) const
    {
        const QString folder = Library() + folderName;
        QDir().mkpath(folder);
        if (readOnly)
            WriteLibraryFile(folder + QStringLiteral("/ProjectVersion.xml"),
                      "<ProjectProperties><Version>1</Version><Mode>ReadOnly</Mode></ProjectProperties>");
        return folder;
    }
    CDataTransfer Exec(const char* command, const QVariantList& arguments = {})
    {
        CDataTransfer packet;
        for (int i = 0; i < arguments.size(); ++i)
            packet.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
        CActionManager::ExecuteAction(Manager(), QStringLiteral("CZV_MethodManager"), QString::fromLatin1(command),
                                      &packet);
        return packet;
    }
    bool Returned(const CDataTransfer& packet) const
    {
        const QVariant* value = packet.GetArg(CDataTransfer::ReturnName());
        return value && value->toBool();
    }
    // The texts of the self-closing messages shown so far; the messages are closed.
    QStringList TakeNotices()
    {
        QStringList texts;
        for (QWidget* window : prompts->Windows()) {
            if (auto* message = qobject_cast<CTimedMessage*>(window)) {
                texts.append(message->Text());
                delete message;
            }
        }
        return texts;
    }
    QList<CScriptedPromptService::Prompt> Boxes() const
    {
        QList<CScriptedPromptService::Prompt> found;
        for (const auto& prompt : const_cast<MethodRun*>(this)->prompts->Prompts())
            if (prompt.kind == PromptKind::Message)
                found.append(prompt);
        return found;
    }
    CAllFileSelectedInformation* FileList() const
    {
        CSmartObject* batch = app->GetBatchSystem();
        return batch ? dynamic_cast<CAllFileSelectedInformation*>(
                           batch->FindChildByClassName(QStringLiteral("CAllFileSelectedInformation")))
                     : nullptr;
    }
    // Loads the method (answering No to a read-only offer) and takes its notices.
    void Load(const QString& folder)
    {
        ASSERT_TRUE(Manager()->LoadMethodFolder(folder)) << TakeNotices().join("|").toStdString();
        TakeNotices();
    }
    // The new/save method dialog answered with these fields, as an accepted entry.
    void AnswerDialog(const QString& name, const QString& location, const QString& basedOn = QStringLiteral("None"))
    {
        prompts->Expect(Answer::Dialog([name, location, basedOn](QDialog* shown) {
            auto* dialog = dynamic_cast<CNewSaveMethodDlg*>(shown);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->methodName = name;
            dialog->location = location;
            dialog->basedOnMethod = dialog->GetMode() == CNewSaveMethodDlg::kNewMethod ? basedOn : QString();
            dialog->accept();
            return int(QDialog::Accepted);
        }));
    }
};

const QStringList kFixedFolders{"Batch System", "Databases", "FCS Files", "Fitted Models", "Graphics",
                                "Model Templates", "PDF Reports", "Reports", "Settings"};

}  // namespace

// --- Loading ------------------------------------------------------------------------------------

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, LoadingAFolderMakesItCurrentEverywhere)
{
    MethodRun run;
    const QString folder = run.MakeMethod("A.zvm") + "/";
    CSubmittedLines submitted;
    const CDataTransfer packet = run.Exec("LoadMethod", {folder});
    EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName()), nullptr);  // LoadMethod sets no Return
    EXPECT_EQ(run.TakeNotices(), QStringList());
    EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodPathwayKey), folder);
    EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodNameKey), "A");
    EXPECT_EQ(run.app->GetBusyCount(), 0);
    // The main window heard of the new name: its title and its method list show it.
    ASSERT_NE(run.app->GetZorvaneMainWindow(), nullptr);
    EXPECT_EQ(run.app->GetZorvaneMainWindow()->windowTitle(), "A - Zorvane");

    // The folder is complete, with its version file and an empty batch.
    for (const QString& sub : kFixedFolders)
        EXPECT_TRUE(QFileInfo(folder + sub).isDir()) << sub.toStdString();
    for (const char* sub : {"FCS Files/Original", "FCS Files/Exported", "FCS Files/Synthesized", "Model Templates/History"})
        EXPECT_TRUE(QFileInfo(folder + sub).isDir()) << sub;
    EXPECT_TRUE(ReadLibraryFile(folder + "ProjectVersion.xml").contains("<Mode>Writeable</Mode>"));
    ASSERT_TRUE(QFileInfo::exists(folder + "Batch System/BatchSystem.zbv"));
    ASSERT_NE(run.FileList(), nullptr);
    EXPECT_TRUE(run.FileList()->GetItems().isEmpty());

    // The information tables, the printer and the model follow it.
    auto* information = run.app->FindAllInformation();
    ASSERT_NE(information, nullptr);
    auto* section = dynamic_cast<CInfoSection*>(information->FindSection("Projects"));
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->GetBoolProperty(CInfoSection::kKeepInfoSectionKey));
    auto value = [&](const char* name) {
        CInformationUnit* unit = section->FindInformationUnit(name);
        return unit ? unit->GetPropertyValue(CDumbObject::kValueKey).toString() : QString("<none>");
    };
    EXPECT_EQ(value("ProjectName"), "A");
    EXPECT_EQ(value("ProjectPath"), folder);
    EXPECT_EQ(value("ProjectModifiedDate"), QFileInfo(folder).lastModified().toString(Qt::TextDate));
    CInformationUnit* current = information->FindUnitInSection("Application", "Current Project Path");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetPropertyValue(CDumbObject::kValueKey).toString(), folder);
    auto* printer = dynamic_cast<CSmartObject*>(run.app->GetChild("Printer"));
    ASSERT_NE(printer, nullptr);
    ASSERT_NE(printer->GetChild("PDF Output Options"), nullptr);
    EXPECT_EQ(printer->GetChild("PDF Output Options")->GetStringProperty(zv::KeyIdOf("PDFExportPath")),
              folder + "PDF Reports/");
    // A path set as an archive sets it leaves the PDF folder as it was.
    run.Manager()->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, run.Library() + "Other.zvm",
                                     CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(printer->GetChild("PDF Output Options")->GetStringProperty(zv::KeyIdOf("PDFExportPath")),
              folder + "PDF Reports/");
    run.Manager()->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, folder, CPropertyManager::kSilent);
    EXPECT_EQ(submitted.lines.count("InitializeCellTypeMap();"), 1);

    // The remembered keys reached the program settings.
    CAppInfo* info = run.Manager()->GetAppInfo();
    ASSERT_NE(info, nullptr);
    bool found = false;
    const QString settings = ReadLibraryFile(info->SettingsFileIn(info->GetAppSettingsPath()));
    found = settings.contains("CurrentMethodPathway") && settings.contains("A.zvm");
    EXPECT_TRUE(found) << settings.toStdString();

    // Loading again reads the same empty batch.
    const QByteArray batch = ReadLibraryFile(folder + "Batch System/BatchSystem.zbv");
    run.Load(folder);
    EXPECT_EQ(ReadLibraryFile(folder + "Batch System/BatchSystem.zbv"), batch);
}

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, WhatIsNoMethodFolderChangesNothing)
{
    MethodRun run;
    const QString a = run.MakeMethod("A.zvm");
    run.Load(a);
    run.MakeMethod("C");
    for (const QString& path : {run.Library() + "Missing.zvm", run.Library() + "C"}) {
        EXPECT_FALSE(run.Manager()->LoadMethodFolder(path));
        EXPECT_EQ(run.TakeNotices(), QStringList{"No valid project selected"});
        EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodPathwayKey), a);
        EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodNameKey), "A");
    }
    EXPECT_FALSE(QFileInfo::exists(run.Library() + "C/Batch System"));
}

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, AMissingSubFolderIsAddedAndFilesStay)
{
    MethodRun run;
    const QString a = run.MakeMethod("A.zvm");
    run.Load(a);
    ASSERT_TRUE(QDir(a + "/Model Templates/History").removeRecursively());
    WriteLibraryFile(a + "/Model Templates/TemplateModel.zv", "template");
    const QByteArray batch = ReadLibraryFile(a + "/Batch System/BatchSystem.zbv");
    run.Load(a);
    EXPECT_TRUE(QFileInfo(a + "/Model Templates/History").isDir());
    EXPECT_EQ(ReadLibraryFile(a + "/Model Templates/TemplateModel.zv"), "template");
    EXPECT_EQ(ReadLibraryFile(a + "/Batch System/BatchSystem.zbv"), batch);
}

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, ADamagedBatchFileLeavesThePreviousMethodAndItsBatch)
{
    MethodRun run;
    const QString previous = run.MakeMethod("Previous.zvm");
    run.Load(previous);
    const QString damaged = run.MakeMethod("Damaged.zvm");
    run.Load(damaged);
    run.Load(previous);
    const QString file = damaged + "/Batch System/BatchSystem.zbv";
    QByteArray bytes = ReadLibraryFile(file);
    ASSERT_GT(bytes.size(), 16);
    bytes.truncate(bytes.size() / 2);
    WriteLibraryFile(file, bytes);

    EXPECT_FALSE(run.Manager()->LoadMethodFolder(damaged));
    const QStringList notices = run.TakeNotices();
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().startsWith("Problem detected reading the batch system.\n")) << notices.last().toStdString();
    EXPECT_GT(notices.last().size(), QString("Problem detected reading the batch system.\n").size());
    EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodPathwayKey), previous);
    EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodNameKey), "Previous");
    // The batch in memory is the previous method's again, and belongs to its file.
    EXPECT_EQ(run.app->GetBatchSystem()->GetStringProperty(CSmartObject::kFileNameKey),
              previous + "/Batch System/BatchSystem.zbv");
    EXPECT_EQ(ReadLibraryFile(file), bytes);
    EXPECT_EQ(run.app->GetBusyCount(), 0);
}

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, AReadOnlyMethodOffersANewMethod)
{
    MethodRun run;
    const QString base = run.MakeMethod("Base.zvm", true);
    for (CPromptService::Button answer : {CPromptService::No, CPromptService::Yes}) {
        run.prompts->ClearPrompts();
        run.prompts->Expect(Answer::Button(answer));
        const QStringList before = run.Pending();
        ASSERT_TRUE(run.Manager()->LoadMethodFolder(base));
        EXPECT_TRUE(run.Manager()->GetBoolProperty(CZV_MethodManager::kIsReadOnlyMethodKey));
        const QList<CScriptedPromptService::Prompt> boxes = run.Boxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, "Next Step");
        EXPECT_EQ(boxes[0].text, "Base is a read-only project.\nIt is used as a template for new project.\n\n"
                                 "Would you like to create a new project now?");
        EXPECT_EQ(boxes[0].defaultButton, CPromptService::Yes);
        QStringList queued = run.Pending();
        queued.erase(queued.begin(), queued.begin() + before.size());
        EXPECT_EQ(queued.count("NewMethod();"), answer == CPromptService::Yes ? 1 : 0) << queued.join("|").toStdString();
        run.TakeNotices();
    }
}

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, LoadWithoutAFolderAsksForOne)
{
    MethodRun run;
    const QString a = run.MakeMethod("A.zvm");
    run.prompts->Expect(Answer::Files({a}));
    run.Exec("LoadMethod", {"not a folder"});
    run.Exec("LoadMethod");  // the dialog is cancelled: nothing changes
    QList<CScriptedPromptService::Prompt> dialogs;
    for (const auto& prompt : run.prompts->Prompts())
        if (prompt.kind == PromptKind::Files)
            dialogs.append(prompt);
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_EQ(dialogs[0].title, "Choose a Project");
    EXPECT_EQ(dialogs[0].folder, run.Library());  // no current method yet
    EXPECT_EQ(dialogs[1].folder, a);              // the current method
    EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodPathwayKey), a);
}

// --- Selecting ----------------------------------------------------------------------------------

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, SelectingFindsTheFolderOfTheShownName)
{
    MethodRun run;
    const QString base = run.MakeMethod("Base.zvm");
    const QString upper = run.MakeMethod("X.ZVM");
    const QString doubled = run.MakeMethod("a.zvm.zvm");
    struct Case
    {
        const char* name;
        QString folder;
    };
    for (const Case& c : {Case{"*Base", base}, Case{"Base.zvm", base}, Case{"X", upper}, Case{"a", doubled}}) {
        const CDataTransfer packet = run.Exec("SelectMethod", {c.name});
        EXPECT_TRUE(run.Returned(packet)) << c.name;
        EXPECT_EQ(QFileInfo(run.Key(CZV_MethodManager::kCurrentMethodPathwayKey)).absoluteFilePath(),
                  QFileInfo(c.folder).absoluteFilePath())
            << c.name;
        run.TakeNotices();
    }
    EXPECT_FALSE(run.Returned(run.Exec("SelectMethod", {"Gone"})));
    EXPECT_EQ(run.TakeNotices(), QStringList{"No valid project selected"});
    const CDataTransfer none = run.Exec("SelectMethod");
    EXPECT_EQ(none.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_EQ(none.m_errorMessage, "No project name was specified.");
}

// --- Start-up -----------------------------------------------------------------------------------

namespace {

// The lines the start-up queued to load a method (the queue keeps a line without its final blank).
QStringList StartUpLoads(const zv::test::ZorvaneAppRun& run)
{
    QStringList loads;
    for (const QString& line : run.Pending())
        if (line.startsWith("LoadMethod("))
            loads.append(line);
    return loads;
}

}  // namespace

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, StartUpQueuesTheDefaultMethod)
{
    const QString library = WorkspaceRoot() + "Project Library/";
    QDir().mkpath(library + "Default.zvm");
    QDir().mkpath(library + "B.zvm");
    zv::test::ZorvaneAppRun run;
    run.Start();
    auto* manager = dynamic_cast<CZV_MethodManager*>(run.app->FindMethodManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey), library);
    EXPECT_EQ(manager->GetStringProperty(CZV_MethodManager::kArchivedMethodsPathwayKey),
              WorkspaceRoot() + "Archived Projects");
    EXPECT_EQ(StartUpLoads(run), QStringList{"LoadMethod(" + ScriptQuote(library + "Default.zvm") + ");"});
    EXPECT_EQ(manager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey), library + "Default.zvm");
    CInformationUnit* unit = run.app->FindAllInformation()->FindUnitInSection("Application", "Project Library Path");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetPropertyValue(CDumbObject::kValueKey).toString(), library);
}

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, StartUpWithoutDefaultQueuesTheNewestMethod)
{
    const QString library = WorkspaceRoot() + "Project Library/";
    // With their version files, so that no listing changes the folders' times.
    for (const char* method : {"A.zvm", "B.zvm"})
        WriteLibraryFile(library + method + "/ProjectVersion.xml",
                  "<ProjectProperties><Version>1</Version><Mode>Writeable</Mode></ProjectProperties>");
    SetModified(library + "A.zvm", 600);
    SetModified(library + "B.zvm", 60);
    zv::test::ZorvaneAppRun run;
    run.Start();
    auto* manager = dynamic_cast<CZV_MethodManager*>(run.app->FindMethodManager());
    EXPECT_EQ(StartUpLoads(run), QStringList{"LoadMethod(" + ScriptQuote(library + "B.zvm") + ");"});
    EXPECT_EQ(manager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey), library + "Default.zvm");
    // Once the line ran, B is the current method.
    ASSERT_NE(run.Delayed(), nullptr);
    run.Delayed()->RunDelayedCommandsNow();
    EXPECT_EQ(manager->GetStringProperty(CZV_MethodManager::kCurrentMethodNameKey), "B");
    EXPECT_EQ(manager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey), library + "B.zvm");
}

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, StartUpWithAnEmptyLibraryQueuesNothing)
{
    zv::test::ZorvaneAppRun run;
    run.Start();
    EXPECT_EQ(StartUpLoads(run), QStringList());
}

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, StartUpCarriesARememberedNameWhole)
{
    MethodRun run;
    const QString method = run.Library() + "My \"best\" method.zvm";
    QDir().mkpath(method);
    QDir().mkpath(run.Library() + "Newer.zvm");
    // The path an earlier run left in the program settings, restored before the start-up set-up.
    run.Manager()->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, method, CPropertyManager::kSilent);
    auto queuedBy = [&] {
        const QStringList before = run.Pending();
        run.Manager()->OnApplicationStarted();
        QStringList queued = run.Pending();
        queued.erase(queued.begin(), queued.begin() + before.size());
        return queued;
    };
    const QStringList loads = queuedBy();
    ASSERT_EQ(loads, QStringList{"LoadMethod(" + ScriptQuote(method) + ");"});
    EXPECT_TRUE(loads[0].contains("My \"\"best\"\" method.zvm")) << loads[0].toStdString();
    EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodPathwayKey), method);

    // A remembered method that is gone gives way to the newest, and stays remembered.
    QDir(method).removeRecursively();
    EXPECT_EQ(queuedBy(), QStringList{"LoadMethod(" + ScriptQuote(run.Library() + "Newer.zvm") + ");"});
    EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodPathwayKey), method);
}

// --- New ----------------------------------------------------------------------------------------

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, NewMethodsAreNamedAsTyped)
{
    MethodRun run;
    struct Case
    {
        const char* typed;
        const char* folder;
    };
    for (const Case& c : {Case{"Assay", "Assay.zvm"}, Case{"Other.zvm", "Other.zvm"}, Case{"Third.ZVM", "Third.ZVM.zvm"}}) {
        run.AnswerDialog(c.typed, QDir::toNativeSeparators(run.Library()));
        EXPECT_TRUE(run.Returned(run.Exec("NewMethod"))) << run.TakeNotices().join("|").toStdString();
        const QString folder = run.Library() + c.folder;
        EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodPathwayKey), folder);
        for (const QString& sub : kFixedFolders)
            EXPECT_TRUE(QFileInfo(folder + "/" + sub).isDir()) << c.folder << " " << sub.toStdString();
        EXPECT_TRUE(QFileInfo::exists(folder + "/Batch System/BatchSystem.zbv"));
        EXPECT_TRUE(QFileInfo::exists(folder + "/ProjectVersion.xml"));
        run.TakeNotices();
    }
    // A location that does not exist, or a cancelled dialog: nothing.
    run.AnswerDialog("Nowhere", run.Library() + "Missing/");
    EXPECT_FALSE(run.Returned(run.Exec("NewMethod")));
    EXPECT_FALSE(run.Returned(run.Exec("NewMethod")));
    EXPECT_FALSE(QFileInfo::exists(run.Library() + "Missing"));
    EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodNameKey), "Third.ZVM");
    // A name that exists.
    run.AnswerDialog("Assay", run.Library());
    EXPECT_FALSE(run.Returned(run.Exec("NewMethod")));
    EXPECT_EQ(run.TakeNotices(), QStringList{"Sorry, Assay.zvm already exists. "});
}

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, ANewMethodTakesTheTemplatesAndTheEmptiedBatchOfItsBase)
{
    MethodRun run;
    const QString base = run.MakeMethod("Base.zvm");
    run.Load(base);
    WriteLibraryFile(base + "/Model Templates/TemplateModel.zv", "template");
    WriteLibraryFile(base + "/Model Templates/Other.zv", "other");
    WriteLibraryFile(base + "/Model Templates/History/Old1.zv", "1");
    WriteLibraryFile(base + "/Model Templates/History/Old2.zv", "2");
    QStringList files;
    for (const char* name : {"T1.fcs", "T2.fcs", "T3.fcs"}) {
        files.append(base + "/FCS Files/" + name);
        WriteSmallFcs(files.last());
    }
    ASSERT_EQ(run.FileList()->AddFiles(files, false, false, false, 0), 3);
    const QString baseFile = base + "/Batch System/BatchSystem.zbv";
    ASSERT_TRUE(run.app->GetBatchSystem()->Save(baseFile, false, true, true));
    const QByteArray baseBatch = ReadLibraryFile(baseFile);
    const QString current = run.MakeMethod("Current.zvm");
    run.Load(current);
    const QByteArray currentBatch = ReadLibraryFile(current + "/Batch System/BatchSystem.zbv");

    run.AnswerDialog("Assay", run.Library(), "Base");
    ASSERT_TRUE(run.Returned(run.Exec("NewMethod"))) << run.TakeNotices().join("|").toStdString();
    const QString assay = run.Library() + "Assay.zvm";
    EXPECT_EQ(ReadLibraryFile(assay + "/Model Templates/TemplateModel.zv"), "template");
    EXPECT_EQ(ReadLibraryFile(assay + "/Model Templates/Other.zv"), "other");
    EXPECT_TRUE(QDir(assay + "/Model Templates/History").isEmpty());
    EXPECT_TRUE(run.FileList()->GetItems().isEmpty());
    EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodPathwayKey), assay);
    // The base and the method that was current kept their batch files.
    EXPECT_EQ(ReadLibraryFile(baseFile), baseBatch);
    EXPECT_EQ(ReadLibraryFile(current + "/Batch System/BatchSystem.zbv"), currentBatch);
    // The base's batch, read again, still lists its three files.
    run.Load(base);
    EXPECT_EQ(run.FileList()->GetItems().size(), 3);
    run.Load(assay);

    // A base without "Model Templates" makes nothing, and the current method stays.
    ASSERT_TRUE(QDir(base + "/Model Templates").removeRecursively());
    run.TakeNotices();
    run.AnswerDialog("Second", run.Library(), "Base");
    EXPECT_FALSE(run.Returned(run.Exec("NewMethod")));
    EXPECT_EQ(run.TakeNotices(), QStringList{"Sorry, Second.zvm could not be created. Check your permissions."});
    EXPECT_FALSE(QFileInfo::exists(run.Library() + "Second.zvm"));
    EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodPathwayKey), assay);
    EXPECT_EQ(run.app->GetBatchSystem()->GetStringProperty(CSmartObject::kFileNameKey),
              assay + "/Batch System/BatchSystem.zbv");
}

// --- Save ---------------------------------------------------------------------------------------

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, SavingWritesTheBatchAndTheSettingsIntoTheMethod)
{
    MethodRun run;
    const CDataTransfer invalid = run.Exec("SaveMethod");
    EXPECT_FALSE(run.Returned(invalid));
    EXPECT_EQ(run.TakeNotices(), QStringList{"No valid project found"});

    const QString a = run.MakeMethod("A.zvm");
    run.Load(a);
    QFile::remove(a + "/Batch System/BatchSystem.zbv");
    EXPECT_TRUE(run.Returned(run.Exec("SaveMethod")));
    EXPECT_TRUE(QFileInfo::exists(a + "/Batch System/BatchSystem.zbv"));
    const QStringList settings = QDir(a + "/Settings").entryList({"A_Settings*"}, QDir::Files);
    EXPECT_EQ(settings.size(), 1) << settings.join(",").toStdString();
    // Without develop mode no question about the template.
    EXPECT_TRUE(run.Boxes().isEmpty());
}

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, AFailedBatchWriteKeepsTheOldFileAndSaysSo)
{
    MethodRun run;
    const QString a = run.MakeMethod("A.zvm");
    run.Load(a);
    const QString file = a + "/Batch System/BatchSystem.zbv";
    // The writes a save of the batch makes; the third fails (the last when there are fewer).
    int writes = 0;
    {
        zvtest::CFailingWrites counting(0);
        ASSERT_TRUE(run.app->GetBatchSystem()->Save(file, false, true, true));
        writes = counting.Counters().writes;
    }
    ASSERT_GT(writes, 0);
    const QByteArray before = ReadLibraryFile(file);
    bool saved = true;
    {
        zvtest::CFailingWrites failing(std::min(3, writes));
        saved = run.Returned(run.Exec("SaveMethod"));
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadLibraryFile(a + "/Batch System/BatchSystem.zbv"), before);
    bool shown = false;
    for (const auto& box : run.Boxes())
        shown = shown || (box.title == "Serialization Write Error" && box.text.contains(file));
    EXPECT_TRUE(shown) << run.prompts->Prompts().size() << " prompts, last: "
                       << (run.prompts->Prompts().isEmpty() ? std::string() : run.prompts->Prompts().last().Describe().toStdString());
}

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, AFailedSettingsWriteKeepsTheOldFileAndSaysSo)
{
    MethodRun run;
    const QString a = run.MakeMethod("A.zvm");
    run.Load(a);
    ASSERT_TRUE(run.Returned(run.Exec("SaveMethod")));
    const QStringList settings = QDir(a + "/Settings").entryList({"A_Settings*"}, QDir::Files);
    ASSERT_EQ(settings.size(), 1);
    const QString file = a + "/Settings/" + settings[0];
    const QByteArray before = ReadLibraryFile(file);
    run.prompts->ClearPrompts();
    bool saved = true;
    {
        zvtest::CFailingWrites failing(0, true);
        saved = run.Returned(run.Exec("SaveMethod"));
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadLibraryFile(file), before);
    bool named = false;
    for (const auto& box : run.Boxes())
        named = named || (box.title == "Save Project" && box.text.contains(file) && box.text.contains("cannot be written"));
    QStringList texts;
    for (const auto& box : run.Boxes())
        texts.append(box.title + ": " + box.text);
    EXPECT_TRUE(named) << texts.join("\n").toStdString();
}

// --- Save as ------------------------------------------------------------------------------------

namespace {

QStringList TreeOf(const QString& folder)
{
    QStringList files;
    CFileUtils::ListFilesRecursively(folder, files);
    for (QString& file : files)
        file = QDir(folder).relativeFilePath(file);
    files.sort();
    return files;
}

}  // namespace

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, SaveAsCopiesTheCurrentMethodWhereverItWasLoadedFrom)
{
    MethodRun run;
    run.MakeMethod("A.zvm");
    // The current method lives outside the library, beside a library method of its name.
    const QString outside = WorkspaceRoot() + "Elsewhere/A.zvm";
    QDir().mkpath(outside);
    run.Load(outside);
    WriteLibraryFile(outside + "/Model Templates/TemplateModel.zv", "outside");
    WriteLibraryFile(outside + "/FCS Files/Original/t.fcs", "fcs");

    run.AnswerDialog("Copy", run.Library());
    ASSERT_TRUE(run.Returned(run.Exec("SaveMethodAs"))) << run.TakeNotices().join("|").toStdString();
    const QString copy = run.Library() + "Copy.zvm/";
    EXPECT_EQ(TreeOf(copy), TreeOf(outside));
    EXPECT_EQ(ReadLibraryFile(copy + "Model Templates/TemplateModel.zv"), "outside");
    EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodPathwayKey), copy);
    EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodNameKey), "Copy");

    // To a name that exists: nothing is copied.
    run.TakeNotices();
    run.AnswerDialog("A", run.Library());
    EXPECT_FALSE(run.Returned(run.Exec("SaveMethodAs")));
    EXPECT_EQ(run.TakeNotices(), QStringList{"Sorry, A.zvm already exists. "});
    EXPECT_FALSE(QFileInfo::exists(run.Library() + "A.zvm/Model Templates"));
}

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, ACopyThatLosesAFileIsRemoved)
{
    MethodRun run;
    const QString a = run.MakeMethod("A.zvm");
    run.Load(a);
    for (int i = 0; i < 45; ++i)
        WriteLibraryFile(a + QStringLiteral("/FCS Files/Original/f%1.fcs").arg(i, 2, 10, QChar('0')), "x");
    // A copy that fails without a cause names the file; one the system refused (a full disk)
    // names its copy and the cause instead of blaming the user's rights.
    for (const int cause : {0, ENOSPC}) {
        SCOPED_TRACE(cause);
        int copies = 0;
        QString failedFile;
        QString failedCopy;
        CFileUtils::SetFileCopier([&](const QString& from, const QString& to) {
            if (++copies == 40) {
                failedFile = from;
                failedCopy = to;
                errno = cause;
                return false;
            }
            return QFile::copy(from, to);
        });
        run.AnswerDialog("Copy", run.Library());
        const CDataTransfer packet = run.Exec("SaveMethodAs");
        CFileUtils::SetFileCopier({});
        EXPECT_FALSE(run.Returned(packet));
        ASSERT_FALSE(failedFile.isEmpty());
        const QString notice = cause == 0 ? "Sorry, Copy.zvm could not be created. Check your permissions.\n"
                                                + QDir::toNativeSeparators(failedFile)
                                          : "Sorry, Copy.zvm could not be created.\n" + QDir::toNativeSeparators(failedCopy)
                                                + " could not be written: the device is full.";
        EXPECT_EQ(run.TakeNotices(), QStringList{notice});
        EXPECT_FALSE(QFileInfo::exists(run.Library() + "Copy.zvm"));
        EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodPathwayKey), a);
    }
}

// --- Models -------------------------------------------------------------------------------------

ZV_OWN_PROCESS_TEST(MethodLibraryRoad, ModelsAreOpenedNewestFirst)
{
    MethodRun run;
    const QString a = run.MakeMethod("A.zvm");
    // No current method: the packet is untouched.
    EXPECT_EQ(run.Exec("OpenMethodModel", {1}).GetArg(CDataTransfer::ReturnName()), nullptr);
    run.Load(a);
    const QString models = a + "/Fitted Models/";
    // No model: the notice.
    EXPECT_FALSE(run.Returned(run.Exec("OpenMethodModel", {0})));
    bool notice = false;
    for (QWidget* window : run.prompts->Windows()) {
        if (auto* message = qobject_cast<CTimedMessage*>(window)) {
            notice = message->windowTitle() == "No Saved Models"
                     && message->Text() == "Sorry, there are currently no saved model documents.";
            delete message;
        }
    }
    EXPECT_TRUE(notice);

    QStringList newestFirst;
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("Model %1 \"x\".zv").arg(i, 2, 10, QChar('0'));
        WriteLibraryFile(models + name, "model");
        SetModified(models + name, 1000 - 50 * i);
        newestFirst.prepend(name);
    }
    WriteLibraryFile(models + "Other.zvx", "not a model");

    const QStringList before = run.Pending();
    auto queuedSince = [&] {
        QStringList queued = run.Pending();
        queued.erase(queued.begin(), queued.begin() + before.size());
        return queued;
    };
    run.prompts->Expect(Answer::Choice(2));
    EXPECT_TRUE(run.Returned(run.Exec("OpenMethodModel", {1})));
    const CScriptedPromptService::Prompt menu = run.prompts->Prompts().last();
    EXPECT_EQ(menu.kind, PromptKind::Menu);
    EXPECT_EQ(menu.items, newestFirst.mid(0, 10));
    EXPECT_EQ(queuedSince(), QStringList{"OpenDocument(" + ScriptQuote(models + newestFirst[2]) + ");"});

    EXPECT_TRUE(run.Returned(run.Exec("OpenMethodModel", {0})));
    EXPECT_EQ(queuedSince().last(), "OpenDocument(" + ScriptQuote(models + newestFirst[0]) + ");");
    const qsizetype queued = queuedSince().size();
    EXPECT_FALSE(run.Returned(run.Exec("OpenMethodModel", {2})));
    EXPECT_FALSE(run.Returned(run.Exec("OpenMethodModel", {1})));  // the menu closed without a pick
    EXPECT_EQ(queuedSince().size(), queued);

    // Without "Fitted Models" the packet is untouched.
    ASSERT_TRUE(QDir(models).removeRecursively());
    EXPECT_EQ(run.Exec("OpenMethodModel", {0}).GetArg(CDataTransfer::ReturnName()), nullptr);
}

// --- Acquisition templates ----------------------------------------------------------------------


ZV_OWN_PROCESS_TEST(MethodLibraryRoad, TheSourceTemplateIsNamedAfterTheBatchsCurrentFile)
{
    MethodRun run;
    const QString a = run.MakeMethod("A.zvm");
    run.Load(a);
    const QString templates = a + "/Acquisition Templates/";
    struct Case
    {
        const char* file;
        const char* source;
    };
    for (const Case& c : {Case{"Tube1_cleaned.fcs", "Tube1.tem"}, Case{"Tube1.fcs", "Tube1.tem"},
                          Case{"Tube1.FCS", "Tube1.FCS.tem"}}) {
        SCOPED_TRACE(c.file);
        const QString fcs = a + "/FCS Files/" + c.file;
        WriteSmallFcs(fcs);
        CAllFileSelectedInformation* list = run.FileList();
        ASSERT_NE(list, nullptr);
        list->RemoveChildren(false);
        ASSERT_EQ(list->AddFiles({fcs}, false, false, true, 0), 1);
        QDir(templates).removeRecursively();
        WriteLibraryFile(templates + c.source, "<Template/>");
        run.prompts->ClearPrompts();
        // The model uses no measurement, so the writer refuses: the "Problem" box names the file.
        EXPECT_FALSE(run.Returned(run.Exec("SaveAcquisitionTemplate")));
        const QList<CScriptedPromptService::Prompt> boxes = run.Boxes();
        ASSERT_EQ(boxes.size(), 1) << run.prompts->UnansweredReport().toStdString();
        EXPECT_EQ(boxes[0].title, "Problem");
        EXPECT_EQ(boxes[0].text, "Sorry, there was a problem saving the acquisition template.<br><br>File: A.tem<br>Path: "
                                     + templates);
        for (const auto& prompt : run.prompts->Prompts())
            EXPECT_NE(prompt.kind, PromptKind::Files);  // the source was found, no dialog
    }

    // No source there: the file dialog; Cancel ends it silently.
    QDir(templates).removeRecursively();
    QDir().mkpath(templates);
    run.prompts->ClearPrompts();
    EXPECT_FALSE(run.Returned(run.Exec("SaveAcquisitionTemplate")));
    const QList<CScriptedPromptService::Prompt> prompts = run.prompts->Prompts();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0].kind, PromptKind::Files);
    EXPECT_EQ(prompts[0].title, "Choose a Source Template File");
    EXPECT_EQ(prompts[0].filter, "TEM Files (*.tem);;All Files (*)");
    EXPECT_EQ(prompts[0].folder, templates);
}

// A template that could not be written: the "Problem" box and the line's message name the file
// and the cause the writer gave, and the line fails.
ZV_OWN_PROCESS_TEST(MethodLibraryRoad, AnUnwrittenTemplateNamesTheFileAndTheCause)
{
    MethodRun run;
    const QString a = run.MakeMethod("A.zvm");
    run.Load(a);
    const QString templates = a + "/Acquisition Templates/";
    const QString fcs = a + "/FCS Files/Tube1.fcs";
    WriteSmallFcs(fcs);
    CAllFileSelectedInformation* list = run.FileList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->AddFiles({fcs}, false, false, true, 0), 1);
    WriteLibraryFile(templates + "Tube1.tem", "<Template/>");
    const QString cause = QDir::toNativeSeparators(templates + "A.tem") + " could not be written: the device is full.";
    QString asked;
    CMethodLibraryRegistry::SetTemplateWriter([&](const AcquisitionTemplateRequest& request, QString* failure) {
        asked = request.destinationFolder + request.newFileName;
        *failure = cause;
        return false;
    });
    run.prompts->ClearPrompts();
    const CDataTransfer packet = run.Exec("SaveAcquisitionTemplate");
    EXPECT_FALSE(run.Returned(packet));
    EXPECT_EQ(asked, templates + "A.tem");
    EXPECT_EQ(packet.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_EQ(packet.m_errorMessage, cause);
    const QList<CScriptedPromptService::Prompt> boxes = run.Boxes();
    ASSERT_EQ(boxes.size(), 1) << run.prompts->UnansweredReport().toStdString();
    EXPECT_EQ(boxes[0].title, "Problem");
    EXPECT_EQ(boxes[0].text, "Sorry, there was a problem saving the acquisition template.<br><br>File: A.tem<br>Path: "
                                 + templates + "<br><br>" + cause.toHtmlEscaped());
}
