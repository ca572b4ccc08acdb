// Files entering a batch file list: the adding operation, the add-files notification, drops on
// the list's table and the plain file-selection entry.

#include "BatchFixture.h"

#include "support/CMessageRecorder.h"
#include "support/CTestLogSink.h"

#include "WidgetComponents/CTimedMessage.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtTest/QTest>
#include <QtWidgets/QStatusBar>

namespace {

using batchtest::BatchFixture;
using Answer = CScriptedPromptService::Answer;
using Kind = CScriptedPromptService::Kind;
using List = CAllFileSelectedInformation;

// Records the notifications of one identifier that a list sends to its partners.
class CNotifyRecorder : public CSmartObject
{
public:
    CNotifyRecorder() : CSmartObject(QStringLiteral("Recorder"), QString()) {}
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != watched)
            return CSmartObject::OnNotify(sender, id, code, packet);
        codes.append(code);
        return true;
    }
    qint64 watched = 0;
    QList<qint32> codes;
};

class AddFilesTest : public BatchFixture
{
protected:
    void SetUp() override
    {
        BatchFixture::SetUp();
        statusBar = std::make_unique<QStatusBar>();
        root->statusBar = statusBar.get();
        CDumbObject::ResetWellKnownObjects();
    }
    void TearDown() override
    {
        BatchFixture::TearDown();
        statusBar.reset();
    }
    QStringList StoredNames() const
    {
        QStringList names;
        for (CFileSelectedInformation* item : list->GetItems())
            names << item->GetSelectedInformation()->GetStoredFileName();
        return names;
    }
    QList<CScriptedPromptService::Prompt> PromptsOf(Kind kind) const
    {
        QList<CScriptedPromptService::Prompt> found;
        for (const auto& prompt : const_cast<AddFilesTest*>(this)->prompts->Prompts()) {
            if (prompt.kind == kind)
                found << prompt;
        }
        return found;
    }
    std::unique_ptr<QStatusBar> statusBar;
};

TEST_F(AddFilesTest, AddsInOrderAndNamesTheFilesThatFailed)
{
    const QString a = WriteFile("a.fcs");
    const QString b = WriteFile("b.fcs", "BAD");
    const QString c = WriteFile("c.fcs");
    EXPECT_EQ(list->AddFiles({a, b, c}, false, true, false, 0), 2);
    EXPECT_EQ(StoredNames(), QStringList({a, c}));
    EXPECT_EQ(statusBar->currentMessage(), "2 files added");
    const auto boxes = PromptsOf(Kind::Message);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Add File Alert");
    EXPECT_EQ(boxes[0].text, "Some files could not be added. \nThey are not valid FCS files or they failed to copy. "
                             "\n\nb.fcs");
    // The details switch ends on, without a rebuild of the columns on the way.
    EXPECT_TRUE(list->GetBoolProperty(List::kShowAllDetailsKey));

    // A file already listed is added again; one file is counted as one.
    EXPECT_EQ(list->AddFiles({a}, false, true, false, 0), 1);
    EXPECT_EQ(StoredNames(), QStringList({a, c, a}));
    EXPECT_EQ(statusBar->currentMessage(), "One file added");
}

TEST_F(AddFilesTest, TheCountStaysTwoSecondsInTheStatusBar)
{
    const QString a = WriteFile("a.fcs");
    ASSERT_EQ(list->AddFiles({a}, false, false, false, 0), 1);
    EXPECT_EQ(statusBar->currentMessage(), "One file added");
    QTest::qWait(300);
    EXPECT_EQ(statusBar->currentMessage(), "One file added");
}

TEST_F(AddFilesTest, NothingToAddStillOpensTheCurrentFileForItsAttributes)
{
    const QString first = WriteFile("first.fcs");
    ASSERT_NE(AddItem(first), nullptr);
    for (const QStringList& paths : {QStringList(), QStringList{QString()}}) {
        reader->reads.clear();
        prompts->ClearPrompts();
        EXPECT_EQ(list->AddFiles(paths, true, true, true, 0), 0);
        EXPECT_EQ(list->GetChildCount(), 1);
        EXPECT_TRUE(prompts->Prompts().isEmpty());
        ASSERT_EQ(reader->reads.size(), 1);
        EXPECT_EQ(reader->reads[0], qMakePair(first, int(List::kReadAttributes)));
        EXPECT_TRUE(statusBar->currentMessage().isEmpty());
    }
}

TEST_F(AddFilesTest, MakeCurrentOpensTheFirstNewFileAndAnalysesOnlyWhenConverting)
{
    const QString old = WriteFile("old.fcs");
    ASSERT_NE(AddItem(old), nullptr);
    const QString a = WriteFile("a.fcs");
    const QString b = WriteFile("b.fcs");
    const QString analysis = QStringLiteral("Submit: SynchronizeListModePackets(\"Model\"); AnalyzeData();");
    struct Case
    {
        bool convert;
        int mode;
        bool analysed;
    };
    for (const Case c : {Case{false, List::kReadAttributes, false}, Case{true, List::kReadOpen, true}}) {
        CTestLogSink log;
        reader->reads.clear();
        const qint32 start = list->GetChildCount();
        EXPECT_EQ(list->AddFiles({a, b}, c.convert, false, true, 0), 2);
        EXPECT_EQ(list->GetCurrentFileIndex(), start) << c.convert;
        ASSERT_FALSE(reader->reads.isEmpty());
        EXPECT_EQ(reader->reads.last(), qMakePair(a, c.mode)) << c.convert;
        EXPECT_EQ(log.Texts().contains(analysis), c.analysed) << c.convert;
    }
}

TEST_F(AddFilesTest, AnOutsideFileIsCopiedIntoTheBaseFolderAndStoredRelative)
{
    QDir().mkpath(folder.filePath("Base"));
    list->SetStringProperty(List::kBasePathKey, folder.filePath("Base"), CPropertyManager::kSilent);
    const QString outside = WriteFile("elsewhere/run.fcs");
    const QString inside = WriteFile("Base/in.fcs");
    ASSERT_EQ(list->AddFiles({outside, inside}, false, false, false, 0), 2);
    EXPECT_EQ(StoredNames(), QStringList({"run.fcs", "in.fcs"}));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("Base/run.fcs")));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_EQ(list->GetItemPath(list->GetItem(0)), folder.filePath("Base/run.fcs"));

    // A copy that cannot be made: the file is not added and is named.
    list->SetStringProperty(List::kBasePathKey, folder.filePath("NoSuchBase"), CPropertyManager::kSilent);
    EXPECT_EQ(list->AddFiles({outside}, false, true, false, 0), 0);
    ASSERT_EQ(PromptsOf(Kind::Message).size(), 1);
    EXPECT_TRUE(PromptsOf(Kind::Message)[0].text.endsWith("\n\nrun.fcs"));
}

TEST_F(AddFilesTest, WithoutABaseFolderThePathIsStoredAsGiven)
{
    const QString a = WriteFile("sub/a.fcs");
    ASSERT_EQ(list->AddFiles({a}, false, false, false, 0), 1);
    EXPECT_EQ(StoredNames(), QStringList({a}));
}

TEST_F(AddFilesTest, AConvertedFileIsNamedAsGivenWhileItsItemStoresTheNewFile)
{
    // The reader converts "table.txt" into "table.fcs", as the file manager does after its question.
    const QString text = WriteFile("table.txt", "BAD text columns");
    const QString converted = WriteFile("table.fcs");
    reader->convert = [&](const QString& path) { return path == text ? converted : QString(); };
    ASSERT_EQ(list->AddFiles({text}, true, true, false, 0), 1);
    EXPECT_EQ(StoredNames(), QStringList({converted}));
    const auto windows = PromptsOf(Kind::Window);
    ASSERT_EQ(windows.size(), 1);
    const auto* message = qobject_cast<CTimedMessage*>(windows[0].widget.data());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Text(), "Converted to FCS:  \n\ttable.txt");
    EXPECT_TRUE(PromptsOf(Kind::Message).isEmpty());
}

TEST_F(AddFilesTest, TheNotificationAddsItsPathsAndAnswersTheCount)
{
    CAllFileSelectedInformation selection(QStringLiteral("FCS Selected Information"), columns, QString());
    list->CIRegisterNotify(&selection, List::ADD_FILES_NOTIFICATION);
    const QString a = WriteFile("a.fcs");
    const QString b = WriteFile("b.fcs");
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("AddFiles"), a + "\n" + b);
    selection.Notify(List::ADD_FILES_NOTIFICATION, List::kOpenMode, &packet);
    EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toInt(), 2);
    EXPECT_EQ(StoredNames(), QStringList({a, b}));
    EXPECT_EQ(list->GetCurrentFileIndex(), 0);

    // Without open mode the current file stays; an empty text adds nothing.
    const QString c = WriteFile("c.fcs");
    packet.SetArg(QStringLiteral("AddFiles"), c);
    selection.Notify(List::ADD_FILES_NOTIFICATION, -1, &packet);
    EXPECT_EQ(list->GetCurrentFileIndex(), 0);
    EXPECT_EQ(list->GetChildCount(), 3);
    packet.SetArg(QStringLiteral("AddFiles"), QString());
    selection.Notify(List::ADD_FILES_NOTIFICATION, -1, &packet);
    EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toInt(), 0);
    EXPECT_EQ(list->GetChildCount(), 3);
}

TEST_F(AddFilesTest, ADroppedFolderGivesItsFilesDepthFirstInNameOrder)
{
    WriteFile("drop/b.fcs");
    WriteFile("drop/A/z.fcs");
    WriteFile("drop/A/y.fcs");
    WriteFile("drop/c/x.fcs");
    WriteFile("drop/.hidden.fcs");
    const QString single = WriteFile("single.fcs");
    const QStringList expected = {folder.filePath("drop/A/y.fcs"), folder.filePath("drop/A/z.fcs"),
                                  folder.filePath("drop/b.fcs"), folder.filePath("drop/c/x.fcs"), single};
    EXPECT_EQ(List::CollectDroppedFiles({QUrl::fromLocalFile(folder.filePath("drop")), QUrl::fromLocalFile(single)}),
              expected);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder.filePath("drop")), QUrl::fromLocalFile(single)});
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(list->CanAcceptChildDrop(&drop));
    QList<CDumbObject*> inserted;
    list->InsertDroppedChild(&drop, inserted, false);
    EXPECT_EQ(StoredNames(), expected);
    EXPECT_EQ(inserted.size(), 5);
    EXPECT_EQ(list->GetCurrentFileIndex(), 0);

    // A drop on a list that is not empty leaves the current file.
    list->SetIntProperty(List::kCurrentFileIndexKey, 2, CPropertyManager::kSilent);
    list->InsertDroppedChild(&drop, inserted, false);
    EXPECT_EQ(list->GetChildCount(), 10);
    EXPECT_EQ(list->GetCurrentFileIndex(), 2);

    QMimeData plain;
    plain.setText("no files");
    QDropEvent other(QPointF(1, 1), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(list->CanAcceptChildDrop(&other));
}

TEST_F(AddFilesTest, ThePlainFileDialogHandsTheChosenFilesToThePartners)
{
    CAllFileSelectedInformation selection(QStringLiteral("FCS Selected Information"), columns, QString());
    CMessageRecorder owner;
    owner.SetOwner(&selection);
    list->CIRegisterNotify(&selection, List::ADD_FILES_NOTIFICATION);
    CNotifyRecorder editing;
    editing.watched = List::FILE_LIST_EDITING;
    editing.CIRegisterNotify(&selection, List::FILE_LIST_EDITING);
    selection.SetStringProperty(List::kCurrentPathKey, folder.path(), CPropertyManager::kSilent);
    selection.SetStringProperty(List::kCurrentFilterKey, "*.fcs", CPropertyManager::kSilent);
    const QString a = WriteFile("a.fcs");
    const QString b = WriteFile("b.fcs");

    prompts->Expect(Answer::Files({a, b}));
    EXPECT_EQ(selection.Edit(true, nullptr), 1);
    const auto files = PromptsOf(Kind::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].title, "Select FCS Files");
    EXPECT_EQ(files[0].fileMode, CPromptService::FileMode::OpenMany);
    EXPECT_EQ(files[0].folder, folder.path());
    EXPECT_EQ(files[0].filter, "*;;*.fcs;;*.hst;;*.dat;;*.lmd");
    EXPECT_EQ(files[0].selectedFilter, "*.fcs");
    EXPECT_EQ(StoredNames(), QStringList({a, b}));
    EXPECT_EQ(list->GetCurrentFileIndex(), 0);
    EXPECT_EQ(editing.codes, QList<qint32>({4096, 4097}));
    EXPECT_EQ(statusBar->currentMessage(), "File(s) have been added.");
    ASSERT_FALSE(owner.messages.isEmpty());
    EXPECT_EQ(owner.messages.last().id, FLAG_MESSAGE);
    EXPECT_EQ(owner.messages.last().parameter, 1);

    // Cancelled: the edit starts and ends, nothing is handed on.
    editing.codes.clear();
    owner.messages.clear();
    prompts->Expect(Answer::Cancel());
    EXPECT_EQ(selection.Edit(true, nullptr), 0);
    EXPECT_EQ(editing.codes, QList<qint32>({4096}));
    EXPECT_EQ(list->GetChildCount(), 2);
    ASSERT_EQ(owner.messages.size(), 1);
    EXPECT_EQ(owner.messages[0].id, FLAG_MESSAGE);
    EXPECT_EQ(owner.messages[0].parameter, 1);
}

}  // namespace
