// Cleaning, compacting and deleting a method, each in a temporary library of its own, with the
// clean choice answered through stand-in editors, scripted boxes, and an application that answers
// the batch requests and records them.  Removals and renames that must fail go through the seam
// of the method library, since rights refuse nothing to the super-user the tests run as.

#include "StateModel/Methods/MethodFileOperations.h"
#include "StateModel/Methods/MethodLibraryRegistry.h"
#include "StateModel/Methods/ZV_MethodManager.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CTimedMessage.h"
#include "batchsystem/AcquisitionTemplate.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "support/FcsFixture.h"
#include "support/StandInEditors.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <unistd.h>

using Answer = CScriptedPromptService::Answer;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The application's side of the batch requests: every request recorded by its file; the open of
// a file named in damaged fails.  It also gives its information (the short name "Zorvane").
class CBatchAnswers : public CSmartObject
{
public:
    CBatchAnswers() : CSmartObject(QStringLiteral("Application"), QString())
    {
        info.SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == kAppInfoRequest && packet) {
            packet->SetArg(CDataTransfer::ReturnName(), qulonglong(reinterpret_cast<quintptr>(&info)));
            return true;
        }
        const QVariant* argument = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
        const QString file = argument ? argument->toString() : QString();
        if (id == CZV_MethodManager::kOpenBatchRequest) {
            opened.append(file);
            packet->SetArg(CDataTransfer::ReturnName(), !damaged.contains(file));
            return true;
        }
        if (id == CZV_MethodManager::kClearAndSaveBatchRequest) {
            cleared.append(file);
            packet->SetArg(CDataTransfer::ReturnName(), true);
            return true;
        }
        if (id == CZV_MethodManager::kSaveBatchRequest || id == CZV_MethodManager::kRelocateBatchRequest) {
            packet->SetArg(CDataTransfer::ReturnName(), true);
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    static constexpr qint64 kAppInfoRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 7;
    CAppInfo info;
    QStringList opened;
    QStringList cleared;
    QStringList damaged;
};

class MethodMaintenance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        library = root.path() + QStringLiteral("/Project Library/");
        ASSERT_TRUE(QDir().mkpath(library));
        manager = new CZV_MethodManager(QStringLiteral("Project Manager"), QStringLiteral("Project management system"));
        application.AddChild(manager);
        manager->SetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey, library, CPropertyManager::kSilent);
    }
    void TearDown() override
    {
        CMethodFileOperations::SetRemover({});
        CMethodFileOperations::SetRenamer({});
    }
    // A method folder with its fixed sub-folders and a batch file, made current.
    QString MakeCurrent(const QString& name)
    {
        const QString folder = MakeMethod(name);
        manager->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, folder, CPropertyManager::kSilent);
        manager->SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, CFileUtilsBase(name),
                                   CPropertyManager::kSilent);
        return folder;
    }
    QString MakeMethod(const QString& name)
    {
        const QString folder = library + name;
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(manager->CreateMethodFolders(folder));
        WriteFile(folder + QStringLiteral("/Batch System/BatchSystem.zbv"), "batch");
        return folder;
    }
    static QString CFileUtilsBase(const QString& name) { return QFileInfo(name).completeBaseName(); }
    CDataTransfer Exec(const char* command, const QVariantList& arguments = {})
    {
        CDataTransfer packet;
        for (int i = 0; i < arguments.size(); ++i)
            packet.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
        CActionManager::ExecuteAction(manager, QStringLiteral("CZV_MethodManager"), QString::fromLatin1(command),
                                      &packet);
        return packet;
    }
    static int Returned(const CDataTransfer& packet)
    {
        const QVariant* value = packet.GetArg(CDataTransfer::ReturnName());
        return value ? int(value->toBool()) : -1;
    }
    // The texts of the message boxes and of the self-closing messages shown so far.
    QStringList Shown()
    {
        QStringList texts;
        for (const auto& prompt : prompts->Prompts())
            if (prompt.kind == CScriptedPromptService::Kind::Message || prompt.kind == CScriptedPromptService::Kind::Window)
                texts.append(prompt.title + QStringLiteral(": ") + prompt.text);
        for (QWidget* window : prompts->Windows())
            if (auto* message = qobject_cast<CTimedMessage*>(window))
                texts.append(message->Text());
        return texts;
    }

    CStandInEditorsGuard editors;
    CScriptedPromptGuard prompts;
    QTemporaryDir root;
    QString library;
    CBatchAnswers application;
    CZV_MethodManager* manager = nullptr;
};

// --- Cleaning -----------------------------------------------------------------------------------

TEST_F(MethodMaintenance, CleanRemovesTheTickedFolders)
{
    const QString folder = MakeCurrent("Assay.zvm");
    const QString outside = root.path() + QStringLiteral("/outside");
    WriteFile(outside + QStringLiteral("/keep.txt"), "kept");
    const QStringList options{"Original FCS files", "Exported FCS files", "Synthesized FCS files", "Fitted Models",
                              "Graphics",           "PDF Reports",        "Batch List"};

    struct Case
    {
        const char* label;
        QStringList ticked;
        QString failing;  // the folder whose removal fails
        bool accepted;
        CPromptService::Button answer;
        int returned;
        QStringList emptied;   // folders found empty afterwards
        QStringList kept;      // folders whose file stays
        bool batchCleared;
    };
    const Case cases[] = {
        {"graphics", {"Graphics"}, {}, true, CPromptService::Yes, 1, {"Graphics"},
         {"FCS Files/Original", "Fitted Models", "PDF Reports"}, false},
        {"exported fails", {"Original FCS files", "Exported FCS files"}, "FCS Files/Exported", true,
         CPromptService::Yes, 0, {"FCS Files/Original"}, {"FCS Files/Exported", "Graphics"}, false},
        {"original only", {"Original FCS files"}, {}, true, CPromptService::Yes, 1, {"FCS Files/Original"},
         {"FCS Files/Exported"}, true},
        {"batch list only", {"Batch List"}, {}, true, CPromptService::Yes, 1, {},
         {"FCS Files/Original", "Graphics", "Fitted Models"}, true},
        {"nothing ticked", {}, {}, true, CPromptService::Yes, 0, {}, {"Graphics"}, false},
        {"cancelled", {"Graphics"}, {}, false, CPromptService::Yes, 0, {}, {"Graphics"}, false},
        {"answered no", {"Graphics"}, {}, true, CPromptService::No, 0, {}, {"Graphics"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const QString sub : {"FCS Files/Original", "FCS Files/Exported", "FCS Files/Synthesized",
                                  "Fitted Models", "Graphics", "PDF Reports"})
            WriteFile(folder + "/" + sub + "/file.bin", "data");
        // A link in Graphics to a folder outside: the link goes, its target stays.
        QFile::remove(folder + "/Graphics/link");
        ASSERT_EQ(::symlink(outside.toLocal8Bit().constData(), (folder + "/Graphics/link").toLocal8Bit().constData()), 0);
        application.cleared.clear();
        const QString failing = c.failing.isEmpty() ? QString() : folder + "/" + c.failing;
        CMethodFileOperations::SetRemover([failing](const QString& path) {
            if (!failing.isEmpty() && QDir::cleanPath(path) == QDir::cleanPath(failing))
                return false;
            return CFileUtils::RemovePath(path, true);
        });

        QStringList offered;
        QList<bool> ticks;
        QString title;
        QString prompt;
        QString namesTitle;
        QString checkTitle;
        const QStringList ticked = c.ticked;
        const bool accepted = c.accepted;
        prompts->Expect(Answer::Dialog([&, ticked, accepted](QDialog*) {
            auto* choices = dynamic_cast<CQlxCBChoiceDlg*>(g_editorLog.object);
            if (!choices)
                return 0;
            title = choices->GetWindowTitle();
            prompt = choices->GetPrompt();
            namesTitle = choices->GetNamesColumnTitle();
            checkTitle = choices->GetCheckColumnTitle();
            for (qint32 i = 0; i < choices->GetChildCount(); ++i) {
                CQlxOptionItem* option = choices->GetOptionAt(i);
                offered.append(option->GetStringProperty(CDumbObject::kUserNameKey));
                ticks.append(option->IsChecked());
                option->SetChecked(ticked.contains(offered.last()));
            }
            return accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        }));
        if (c.accepted && !c.ticked.isEmpty())
            prompts->Expect(Answer::Button(c.answer).ForTitle("Clean Project"));
        const qsizetype before = prompts->Prompts().size();
        const CDataTransfer packet = Exec("CleanMethod");

        EXPECT_EQ(Returned(packet), c.returned);
        EXPECT_EQ(title, "Clean Project: Assay");
        EXPECT_EQ(prompt, "Select the folders that you want to clean from \"Assay\".\nFiles will be deleted from "
                          "these folders.");
        EXPECT_EQ(namesTitle, "Folder");
        EXPECT_EQ(checkTitle, " ");
        EXPECT_EQ(offered, options);
        EXPECT_EQ(ticks, QList<bool>(7, true));
        for (const QString& sub : c.emptied) {
            EXPECT_TRUE(QFileInfo(folder + "/" + sub).isDir()) << sub.toStdString();  // made again
            EXPECT_TRUE(QDir(folder + "/" + sub).isEmpty()) << sub.toStdString();
        }
        for (const QString& sub : c.kept)
            EXPECT_EQ(ReadFile(folder + "/" + sub + "/file.bin"), "data") << sub.toStdString();
        EXPECT_EQ(ReadFile(outside + "/keep.txt"), "kept");
        EXPECT_EQ(application.cleared,
                  c.batchCleared ? QStringList{folder + "/Batch System/BatchSystem.zbv"} : QStringList());
        const auto& shown = prompts->Prompts();
        if (c.accepted && !c.ticked.isEmpty() && c.answer == CPromptService::Yes) {
            ASSERT_GE(shown.size(), before + 3);
            const auto& question = shown[before + 1];
            EXPECT_EQ(question.text, "Continuing will delete files in the selected folders.\nAre you sure you want "
                                     "to delete these files? ");
            EXPECT_EQ(question.defaultButton, CPromptService::NoButton);
            const auto& box = shown.last();
            EXPECT_EQ(box.title, "Clean Project");
            EXPECT_EQ(box.icon, CPromptService::Icon::Warning);
            EXPECT_EQ(box.text, c.returned == 1 ? QString("Cleaning \"Assay\" complete.\nFiles were deleted "
                                                          "successfully.")
                                                : QString("Sorry, cleaning \"Assay\" was incomplete.\nSome files or "
                                                          "folders could not be deleted."));
        }
    }
}

TEST_F(MethodMaintenance, WithoutAMethodNothingIsRemovedAnywhere)
{
    // The working folder is where an empty path would point.
    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    for (const QString sub : {"FCS Files/Original", "Graphics", "Fitted Models", "PDF Reports"})
        WriteFile(work.path() + "/" + sub + "/file.bin", "data");
    for (const QString& current : QStringList{QString(), root.path() + "/not-a-method"}) {
        QDir().mkpath(current);
        manager->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, current, CPropertyManager::kSilent);
        EXPECT_EQ(Returned(Exec("CleanMethod")), 0);
        Exec("DeleteMethod");
        EXPECT_EQ(g_editorLog.made, 0);  // no choice was offered
        EXPECT_TRUE(Shown().join("|").contains("No valid project found")) << Shown().join("|").toStdString();
    }
    for (const QString sub : {"FCS Files/Original", "Graphics", "Fitted Models", "PDF Reports"})
        EXPECT_EQ(ReadFile(work.path() + "/" + sub + "/file.bin"), "data");
    EXPECT_TRUE(QFileInfo(root.path() + "/not-a-method").isDir());
    QDir::setCurrent(previous);
}

// --- Deleting -----------------------------------------------------------------------------------

TEST_F(MethodMaintenance, DeleteLoadsAnotherMethodFirst)
{
    struct Case
    {
        const char* label;
        QStringList library;
        CPromptService::Button answer;
        bool damagedOther;
        bool removalFails;
        bool deleted;
        QString shown;  // part of a box's text
    };
    const Case cases[] = {
        {"yes", {"A.zvm", "B.zvm"}, CPromptService::Yes, false, false, true, {}},
        {"last one", {"A.zvm"}, CPromptService::Yes, false, false, false,
         "Delete Cancelled: Sorry, you cannot delete the last project in the library."},
        {"no", {"A.zvm", "B.zvm"}, CPromptService::No, false, false, false, {}},
        {"other's batch damaged", {"A.zvm", "B.zvm"}, CPromptService::Yes, true, false, false,
         "Problem detected reading the batch system."},
        {"removal fails", {"A.zvm", "B.zvm"}, CPromptService::Yes, false, true, false, "could not be deleted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(library).removeRecursively();
        QDir().mkpath(library);
        for (const QString& name : c.library)
            MakeMethod(name);
        const QString a = library + "A.zvm";
        const QString b = library + "B.zvm";
        manager->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, a, CPropertyManager::kSilent);
        manager->SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, "A", CPropertyManager::kSilent);
        application.damaged = c.damagedOther ? QStringList{b + "/Batch System/BatchSystem.zbv"} : QStringList();
        CMethodFileOperations::SetRemover(
            [fails = c.removalFails](const QString& path) { return !fails && CFileUtils::RemovePath(path, true); });
        prompts->Expect(Answer::Button(c.answer).ForTitle("Delete Project"));
        const qsizetype before = prompts->Prompts().size();
        Exec("DeleteMethod");

        ASSERT_GT(prompts->Prompts().size(), before);
        EXPECT_EQ(prompts->Prompts()[before].text, "Continuing will delete all files associated with the <b>A</b> "
                                                   "project.  <br><br>Are you sure you want to delete this project? ");
        EXPECT_EQ(QFileInfo(a).isDir(), !c.deleted);
        const QString current = manager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey);
        if (c.deleted || c.removalFails) {
            EXPECT_EQ(QDir::cleanPath(current), QDir::cleanPath(b));
        } else {
            EXPECT_EQ(current, a);
        }
        if (!c.shown.isEmpty()) {
            EXPECT_TRUE(Shown().join("|").contains(c.shown)) << Shown().join("|").toStdString();
        }
        QStringList names;
        QList<bool> readOnly;
        manager->ListLibraryMethods(names, readOnly);
        if (c.deleted) {
            EXPECT_EQ(names, QStringList{"B"});
        }
    }
}

// --- Compacting ---------------------------------------------------------------------------------

class MethodCompaction : public MethodMaintenance
{
protected:
    void SetUp() override
    {
        MethodMaintenance::SetUp();
        MakeCurrent("Assay.zvm");
        data = root.path() + "/D/";
        QDir().mkpath(data);
    }
    // A list-mode file with two OTHER segments.
    QByteArray WriteTube(const QString& path)
    {
        zvtest::FcsDataSetPlan plan;
        plan.keywords = zvtest::FcsFixture::ListModeKeywords(2, 4, "I", {16, 16});
        QList<QList<quint64>> rows;
        for (quint64 e = 0; e < 4; ++e)
            rows.append({e, 3 * e + 1});
        plan.data = zvtest::FcsFixture::IntegerData(rows, {16, 16}, {1, 2, 3, 4});
        plan.otherSegments = {QByteArray(5000, 'o'), QByteArray("second other segment")};
        EXPECT_TRUE(zvtest::FcsFixture::WriteFile(path, {plan}));
        return ReadFile(path);
    }
    // The OTHER segments and the compact keyword of the file's first data set.
    std::pair<int, QString> Read(const QString& path)
    {
        CFCSFileManager reader(QStringLiteral("Reader"), QString());
        reader.CreateChildren();
        if (!reader.OpenFile(path))
            return {-1, QStringLiteral("<not opened>")};
        CFCSDataSet* set = reader.GetAllDataSets()->GetDataSet(0);
        const int others = int(set->GetOtherSegments()->GetChildCount());
        QString version = QStringLiteral("<none>");
        if (set->GetTextKeywords()->FindKeyword(QStringLiteral("Zorvane Compact Version")))
            version = set->GetTextKeywords()->GetKeywordValue(QStringLiteral("Zorvane Compact Version"));
        reader.CloseFile();
        return {others, version};
    }
    QString data;
};

TEST_F(MethodCompaction, TheFileLosesItsOtherSegmentsAndIsKeptOrReplaced)
{
    struct Case
    {
        const char* file;
        bool replace;
        const char* backup;  // empty: none
    };
    const Case cases[] = {{"Tube1.fcs", true, ""}, {"Tube1.fcs", false, "Backup/Tube1.fcs"},
                          {"Tube2.FCS", false, "Backup/Tube2.fcs"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        const QString path = data + c.file;
        const QByteArray original = WriteTube(path);
        ASSERT_EQ(Read(path).first, 2);
        manager->SetBoolProperty(CZV_MethodManager::kCompactFCSFileReplaceKey, c.replace, CPropertyManager::kSilent);
        EXPECT_EQ(Returned(Exec("CompactFCSFile", {path})), 1);
        EXPECT_EQ(Read(path), (std::pair<int, QString>{0, "1.0"}));
        if (*c.backup) {
            EXPECT_EQ(ReadFile(data + c.backup), original);
        } else {
            EXPECT_FALSE(QFileInfo::exists(data + "Backup"));
        }
        // Only the file (and the backup folder) remain: no copy, no file set aside.
        EXPECT_EQ(QDir(data).entryList(QDir::Files).size(), 1) << QDir(data).entryList().join(",").toStdString();
        EXPECT_EQ(manager->GetChild(QStringLiteral("FileManager")), nullptr);
    }

    // The same file again with the backup kept: the backup is there, nothing changes.
    const QString again = data + "Tube2.FCS";
    const QByteArray before = ReadFile(again);
    EXPECT_EQ(Returned(Exec("CompactFCSFile", {again})), 0);
    EXPECT_EQ(ReadFile(again), before);
    EXPECT_FALSE(QFileInfo::exists(data + "Tube2_x.fcs"));
}

TEST_F(MethodCompaction, AFailedRenameOrRemovalPutsTheFileBack)
{
    const QString path = data + "Tube1.fcs";
    for (const bool replace : {true, false}) {
        for (int failAt = 1; failAt <= 3; ++failAt) {
            SCOPED_TRACE(QStringLiteral("replace %1, step %2").arg(replace).arg(failAt).toStdString());
            QDir(data).removeRecursively();
            QDir().mkpath(data);
            const QByteArray original = WriteTube(path);
            manager->SetBoolProperty(CZV_MethodManager::kCompactFCSFileReplaceKey, replace, CPropertyManager::kSilent);
            // Renames and removals of the file's folder counted; the one at failAt fails.
            int step = 0;
            const QString folder = QDir::cleanPath(data);
            CMethodFileOperations::SetRenamer([&step, failAt, folder](const QString& from, const QString& to) {
                if (QFileInfo(from).absolutePath().startsWith(folder) && ++step == failAt)
                    return false;
                return QFile::rename(from, to);
            });
            CMethodFileOperations::SetRemover([&step, failAt, replace](const QString& p) {
                // The removal of the set-aside file is the third step when replacing.
                if (replace && p.endsWith(".tmp") && ++step == failAt)
                    return false;
                return CFileUtils::RemovePath(p, true);
            });
            EXPECT_EQ(Returned(Exec("CompactFCSFile", {path})), 0);
            EXPECT_EQ(ReadFile(path), original);
            EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList{"Tube1.fcs"});
            EXPECT_FALSE(QFileInfo::exists(data + "Backup/Tube1.fcs"));
            CMethodFileOperations::SetRenamer({});
            CMethodFileOperations::SetRemover({});
        }
    }
}

TEST_F(MethodCompaction, TheTemplateStoredInTheFileGoesIntoTheMethodOnce)
{
    CMethodLibraryRegistry::SetTemplateInspector(
        [](const QString& cytometer, QIODevice* device, QByteArray& embedded) {
            return InspectCytometerVersion(cytometer, device, embedded);
        });
    // A file of the instrument software that stores its template after the data, the template's
    // first and last byte in HEADER bytes 98 to 137.
    const QByteArray embedded = "<HeliosTemplate><Params/></HeliosTemplate>";
    zvtest::FcsDataSetPlan plan;
    plan.textStart = 256;
    plan.keywords = {{"$CYT", "Helios 6.7.1015"}, {"$PAR", "1"}, {"$TOT", "1"}, {"$MODE", "L"}, {"$DATATYPE", "I"},
                     {"$BYTEORD", "1,2"}, {"$P1B", "16"}, {"$P1R", "1024"}, {"$P1N", "Y89Di"}, {"$P1E", "0,0"}};
    plan.data = QByteArray(2, '\x01');
    plan.trailer = embedded;
    QByteArray bytes = zvtest::FcsFixture::Build(plan);
    const qint64 first = bytes.size() - embedded.size();
    bytes.replace(98, 20, QByteArray::number(first).rightJustified(20, ' '));
    bytes.replace(118, 20, (" " + QByteArray::number(bytes.size() - 1)).leftJustified(20, ' '));
    const QString templates = library + "Assay.zvm/Acquisition Templates/";
    struct Case
    {
        const char* file;
        QByteArray before;  // the method's template of that name beforehand; empty: none
        QByteArray after;
    };
    const Case cases[] = {{"Tube1.fcs", {}, embedded}, {"Tube2.fcs", "kept as it was", "kept as it was"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QFileInfo(c.file).completeBaseName();
        if (!c.before.isEmpty())
            WriteFile(templates + name + ".tem", c.before);
        WriteFile(data + c.file, bytes);
        Exec("CompactFCSFile", {data + c.file});
        EXPECT_EQ(ReadFile(templates + name + ".tem"), c.after);
    }
    CMethodLibraryRegistry::SetTemplateInspector({});
}

TEST_F(MethodCompaction, WithoutTheFileNameTheCommandFails)
{
    const CDataTransfer packet = Exec("CompactFCSFile");
    EXPECT_EQ(packet.m_errorCode, 2);
    EXPECT_EQ(packet.m_errorMessage, "Compact must have the complete file name as the first argument.");
    EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName()), nullptr);
    // A file that does not open: false, and no file manager is left.
    EXPECT_EQ(Returned(Exec("CompactFCSFile", {data + "missing.fcs"})), 0);
    EXPECT_EQ(manager->GetChild(QStringLiteral("FileManager")), nullptr);
}

}  // namespace
