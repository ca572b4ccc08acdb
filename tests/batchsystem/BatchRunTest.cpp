// The batch tool bar and the run state together: which buttons are enabled (and that locking and
// freeing the bar gives them nothing else), the command words of ProcessBatchToolBarCommand,
// stepping through files (opened, script run once, status, results row, save asked), failures
// that mark a file and let auto-advance go on, STOP inside a running step, the script commands
// that name the current file, and relocating missing files.

#include "batchsystem/BatchFixture.h"
#include "batchsystem/OutlineFileWidget.h"

#include "PropertySystem/CSmartChildListTable.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CSmartTableItem.h"

#include "support/LayoutRequests.h"

#include <QtGui/QAction>
#include <QtTest/QTest>

#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolButton>

using namespace batchtest;

namespace {

using Bar = CBatchToolBar;

// The enabled actions, by text, in bar order.
QStringList EnabledActions(const CBatchToolBar& bar)
{
    QStringList texts;
    for (const QAction* action : bar.GetButtonActions()) {
        if (action->isVisible() && action->isEnabled())
            texts.append(action->text());
    }
    return texts;
}

CDataTransfer Command(CBatchToolBar* bar, const QString& word)
{
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), word);
    bar->DoProcessBatchToolBarCommand(&packet);
    return packet;
}

}  // namespace

class BatchRun : public BatchFixture
{
protected:
    void SetUp() override
    {
        BatchFixture::SetUp();
        AddLevel(QStringLiteral("f = GetCurrentFile(); BatchRecord(f); "));
        BuildRunState();
    }
    QStringList FileNames() const
    {
        QStringList names;
        for (const QString& record : CBatchRecorder::records)
            names.append(QFileInfo(record).fileName());
        return names;
    }
};

TEST_F(BatchRun, TheButtonsFollowTheCountTheIndexTheLockAndAutoAdvance)
{
    struct Case
    {
        bool locked;
        qint32 count;
        qint32 index;
        QStringList enabled;
    };
    const Case cases[] = {
        {false, 0, 0, {"Edit", "Stop"}},
        {false, 5, 0, {"Edit", "Choose", "Run", "Next", "Last", "Auto", "Stop"}},
        {false, 5, 4, {"Edit", "Choose", "First", "Previous", "Run", "Auto", "Stop"}},
        {true, 5, 2, {"Stop"}},
    };
    for (const Case& c : cases) {
        toolBar->SetLocked(c.locked);
        toolBar->SetIntProperty(Bar::kNumBatchItemsKey, c.count, CPropertyManager::kSilent);
        toolBar->SetIntProperty(Bar::kCurrentBatchIndexKey, c.index, CPropertyManager::kSilent);
        toolBar->UpdateActions();
        EXPECT_EQ(EnabledActions(*toolBar), c.enabled) << c.count << " items at " << c.index;
    }
    // Shown, Exit follows the lock like Edit.
    toolBar->SetBoolProperty(Bar::kShowCloseBatchKey, true, CPropertyManager::kSilent);
    toolBar->SetLocked(false);
    toolBar->UpdateActions();
    EXPECT_EQ(EnabledActions(*toolBar).last(), "Exit");
}

TEST_F(BatchRun, CommandWordsMatchInAnyCaseAndAMissingWordFails)
{
    CDataTransfer none;
    toolBar->DoProcessBatchToolBarCommand(&none);
    EXPECT_EQ(none.m_errorCode, 2);
    EXPECT_EQ(none.m_errorMessage, "Must have a string that denotes the batch button as an argument.");

    // An empty batch: every move falls outside it, and the stop does not reach the caller.
    EXPECT_EQ(runState->FileCountLabel(), "File 0 of 0");
    for (const QString& word : {QStringLiteral("next"), QStringLiteral("First"), QStringLiteral("LAST")}) {
        const CDataTransfer answer = Command(toolBar, word);
        EXPECT_EQ(answer.m_errorCode, 0) << word.toStdString();
        EXPECT_EQ(answer.GetArg(QStringLiteral("StopStatus")), nullptr) << word.toStdString();
        EXPECT_EQ(toolBar->GetStatusBits() & Bar::kStopBit, Bar::kStopBit) << word.toStdString();
        EXPECT_EQ(answer.GetArg(QStringLiteral("NumBatchItems"))->toInt(), 0);
    }
    // A word of no button does nothing and is no error.
    EXPECT_EQ(Command(toolBar, QStringLiteral("Sideways")).m_errorCode, 0);
    // Auto-advance over an empty batch ends at once.
    Command(toolBar, QStringLiteral("AutoAdvance"));
    EXPECT_FALSE(toolBar->IsAutoAdvancing());
    EXPECT_TRUE(CBatchRecorder::records.isEmpty());
}

TEST_F(BatchRun, NextOpensEachFileRunsItsScriptOnceAndMarksIt)
{
    for (const char* name : {"a.fcs", "b.fcs", "c.fcs"})
        ASSERT_NE(AddItem(WriteFile(QLatin1String(name))), nullptr);
    runState->OnFileListChanged();
    // The first NEXT of a fresh batch runs the first file.
    for (int step = 0; step < 3; ++step)
        Command(toolBar, QStringLiteral("NEXT"));
    EXPECT_EQ(FileNames(), (QStringList{"a.fcs", "b.fcs", "c.fcs"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Status(i), "2 Successfully processed");
    EXPECT_EQ(root->processed, (QList<qint32>{0, 1, 2}));
    EXPECT_EQ(runState->FileCountLabel(), "File 3 of 3");
    EXPECT_EQ(Cell(2, totalColumn), "100");
    // Past the last file: no analysis.
    const CDataTransfer past = Command(toolBar, QStringLiteral("Next"));
    EXPECT_EQ(CBatchRecorder::records.size(), 3);
    EXPECT_EQ(past.GetArg(QStringLiteral("CurrentIndex"))->toInt(), 2);
    // PREVIOUS and REDO move and run again.
    Command(toolBar, QStringLiteral("previous"));
    Command(toolBar, QStringLiteral("redo"));
    EXPECT_EQ(FileNames().mid(3), (QStringList{"b.fcs", "b.fcs"}));
}

// A step reads its file once, opening it for the level's script, whose own open then finds it
// open; the application is busy from the open to the end of the script, and idle after the step.
// Making a file current without processing it reads its information only.
TEST_F(BatchRun, AStepReadsItsFileOnceForTheScriptAndIsBusyThroughout)
{
    const QString a = WriteFile(QStringLiteral("a.fcs"));
    const QString b = WriteFile(QStringLiteral("b.fcs"));
    ASSERT_NE(AddItem(a), nullptr);
    ASSERT_NE(AddItem(b), nullptr);
    runState->OnFileListChanged();
    levels->GetLevel(0)->SetStringProperty(CGroupLevelFunction::kLevelActionCommandKey,
                                           QStringLiteral("f = GetCurrentFile(); BatchRecord(f); BatchHook(); "),
                                           CPropertyManager::kSilent);
    // The busy spells open at each read and in each script.
    QList<qint32> busyAtRead;
    QList<qint32> busyInScript;
    reader->onRead = [&] { busyAtRead.append(root->busy); };
    CBatchRecorder::hook = [&] { busyInScript.append(root->busy); };
    using Read = QPair<QString, int>;
    const std::pair<const char*, QString> steps[] = {{"NEXT", a}, {"NEXT", b}, {"PREVIOUS", a}};
    for (const auto& [word, file] : steps) {
        reader->reads.clear();
        busyAtRead.clear();
        busyInScript.clear();
        Command(toolBar, QLatin1String(word));
        EXPECT_EQ(reader->reads, (QList<Read>{{file, CAllFileSelectedInformation::kReadOpen}})) << word;
        ASSERT_EQ(busyAtRead.size(), 1) << word;
        EXPECT_GT(busyAtRead[0], 0) << word;
        ASSERT_EQ(busyInScript.size(), 1) << word;
        EXPECT_GT(busyInScript[0], 0) << word;
        EXPECT_EQ(root->busy, 0) << word;
    }
    EXPECT_EQ(FileNames(), (QStringList{"a.fcs", "b.fcs", "a.fcs"}));
    reader->onRead = nullptr;

    // Made current by index: the information alone, no script.
    reader->reads.clear();
    CDataTransfer set;
    set.SetArg(QStringLiteral("CurrentIndex"), 1);
    runState->RunButtonCode(Bar::SET, &set);
    EXPECT_EQ(reader->reads, (QList<Read>{{b, CAllFileSelectedInformation::kReadInformation}}));
    EXPECT_EQ(CBatchRecorder::records.size(), 3);

    // A file gone since it was added is not read at all: it fails as a file that does not open.
    QFile::remove(b);
    reader->reads.clear();
    Command(toolBar, QStringLiteral("REDO"));
    EXPECT_TRUE(reader->reads.isEmpty());
    EXPECT_EQ(Status(1), "4 Could not open the data file");
    EXPECT_EQ(root->busy, 0);
}

TEST_F(BatchRun, AFileThatFailsToOpenOrWhoseScriptFailsIsMarkedAndAutoGoesOn)
{
    AddLevel(QStringLiteral("BatchFail(\"Model did not converge\"); "));
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("a.fcs"))), nullptr);
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("gone.fcs"))), nullptr);
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("cut.fcs"))), nullptr);
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("l2.fcs")), 1), nullptr);
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("e.fcs"))), nullptr);
    QFile::remove(folder.filePath(QStringLiteral("gone.fcs")));
    WriteFile(QStringLiteral("cut.fcs"), "BAD TEXT");
    runState->OnFileListChanged();

    toolBar->OnAutoAdvance();
    for (int tick = 0; tick < 10 && toolBar->IsAutoAdvancing(); ++tick)
        root->RunBackgroundTick();
    EXPECT_FALSE(toolBar->IsAutoAdvancing());
    EXPECT_EQ(Status(0), "2 Successfully processed");
    EXPECT_EQ(Status(1), "4 Could not open the data file");
    EXPECT_EQ(Status(2), "4 Could not open the data file");
    // The failed statement's message, as the command processor reports it.
    EXPECT_TRUE(Status(3).startsWith(QStringLiteral("4 ")) && Status(3).contains(QStringLiteral("Model did not converge")))
        << Status(3).toStdString();
    EXPECT_EQ(Status(4), "2 Successfully processed");
    EXPECT_EQ(FileNames(), (QStringList{"a.fcs", "e.fcs"}));
    // Missing files are not offered for browsing while the batch advances by itself.
    for (const auto& prompt : prompts->Prompts())
        EXPECT_NE(prompt.kind, CScriptedPromptService::Kind::Dialog) << prompt.Describe().toStdString();
}

TEST_F(BatchRun, AScriptQueuedBehindARunningSubmissionMarksItsFileWhenItRuns)
{
    AddLevel(QStringLiteral("BatchFail(\"Model did not converge\"); "));
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("a.fcs"))), nullptr);
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("b.fcs")), 1), nullptr);
    runState->OnFileListChanged();
    const QString before = Status(0);
    // A script that forbids recursion steps the batch: each file's script waits for its end.
    QStringList seenInside;
    CBatchRecorder::hook = [&] {
        Command(toolBar, QStringLiteral("NEXT"));
        const qint32 current = list->GetCurrentFileIndex();
        seenInside.append(Status(current) + QStringLiteral(" / processed %1").arg(root->processed.size()));
    };
    const QString outer = QStringLiteral("bState = SetAllowSubmitRecursion(0); BatchHook(); SetAllowSubmitRecursion(bState);");
    processor->Submit(outer);
    EXPECT_EQ(FileNames(), QStringList{"a.fcs"});
    EXPECT_EQ(Status(0), "2 Successfully processed");
    EXPECT_EQ(root->processed, QList<qint32>{0});
    processor->Submit(outer);
    EXPECT_TRUE(Status(1).startsWith(QStringLiteral("4 ")) && Status(1).contains(QStringLiteral("Model did not converge")))
        << Status(1).toStdString();
    EXPECT_TRUE(runState->GetStringProperty(CDumbObject::kErrorKey).contains(QStringLiteral("Model did not converge")));
    EXPECT_EQ(root->processed, (QList<qint32>{0, 1}));
    // While the outer script still ran, neither file was marked nor saved.
    EXPECT_EQ(seenInside, (QStringList{before + QStringLiteral(" / processed 0"), before + QStringLiteral(" / processed 1")}));
    EXPECT_FALSE(toolBar->IsBusy());

    // A queued script whose file is removed before it runs marks nothing.
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("c.fcs"))), nullptr);
    runState->OnFileListChanged();
    CBatchRecorder::hook = [&] {
        runState->SetCurrentIndex(2);
        Command(toolBar, QStringLiteral("REDO"));
        list->DeleteChild(list->GetItem(2), false, false);
    };
    processor->Submit(outer);
    EXPECT_EQ(list->GetChildCount(), 2);
    EXPECT_EQ(root->processed, (QList<qint32>{0, 1}));
}

// A script queued behind a running submission analyses the file it was queued for, whatever file
// is current when it runs; the file current then stays current after it.
TEST_F(BatchRun, AQueuedScriptReadsTheFileItWasQueuedFor)
{
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("a.fcs"))), nullptr);
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("b.fcs"))), nullptr);
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("c.fcs"))), nullptr);
    runState->OnFileListChanged();
    const QString outer = QStringLiteral("bState = SetAllowSubmitRecursion(0); BatchHook(); SetAllowSubmitRecursion(bState);");
    const struct
    {
        const char* name;
        std::function<void()> hook;  // runs inside the outer script
        QStringList analysed;
        QList<qint32> processed;
        qint32 currentAfter;
    } cases[] = {
        {"the user picks another file",
         [&] {
             runState->SetCurrentIndex(0);
             Command(toolBar, QStringLiteral("REDO"));
             runState->SetCurrentIndex(2);
         },
         {"a.fcs"}, {0}, 2},
        {"the batch steps on",
         [&] {
             runState->SetCurrentIndex(1);
             Command(toolBar, QStringLiteral("REDO"));
             Command(toolBar, QStringLiteral("NEXT"));
         },
         {"b.fcs", "c.fcs"}, {1, 2}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBatchRecorder::records.clear();
        root->processed.clear();
        CBatchRecorder::hook = c.hook;
        processor->Submit(outer);
        CBatchRecorder::hook = nullptr;
        EXPECT_EQ(FileNames(), c.analysed);
        EXPECT_EQ(root->processed, c.processed);
        EXPECT_EQ(list->GetCurrentFileIndex(), c.currentAfter);
        for (const qint32 index : c.processed)
            EXPECT_EQ(Status(index), "2 Successfully processed") << index;
    }
}

TEST_F(BatchRun, AStopFromInsideARunningStepStartsNoSecondStep)
{
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("a.fcs"))), nullptr);
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("b.fcs"))), nullptr);
    runState->OnFileListChanged();
    levels->GetLevel(0)->SetStringProperty(CGroupLevelFunction::kLevelActionCommandKey,
                                           QStringLiteral("f = GetCurrentFile(); BatchRecord(f); BatchHook(); "),
                                           CPropertyManager::kSilent);
    bool busyAfterStop = false;
    CBatchRecorder::hook = [&] {
        // The user presses Stop while the step runs, then Next, and a tick arrives.
        CBatchRecorder::hook = nullptr;
        toolBar->OnStop();
        busyAfterStop = toolBar->IsBusy();
        ResetUserAbort();
        toolBar->OnNext();
        root->RunBackgroundTick();
    };
    toolBar->OnAutoAdvance();
    EXPECT_TRUE(busyAfterStop);
    EXPECT_FALSE(toolBar->IsAutoAdvancing());
    EXPECT_FALSE(toolBar->IsBusy());
    EXPECT_EQ(FileNames(), QStringList{"a.fcs"});
    root->RunBackgroundTick();
    EXPECT_EQ(FileNames(), QStringList{"a.fcs"});
    // Idle again, Next steps on.
    toolBar->OnNext();
    EXPECT_EQ(FileNames(), (QStringList{"a.fcs", "b.fcs"}));
}

TEST_F(BatchRun, TheCurrentFileCommandsBuildPathsFromItsParts)
{
    struct Case
    {
        QStringList args;
        QString result;
        qint32 error;
    };
    const Case cases[] = {
        {{"C:/Out", "C:/Data/run7.fcs", "fcs", "_export"}, "C:/Out/run7_export.fcs", 0},
        {{"", "C:/Data/run7.fcs", "", ""}, "C:/Data/run7.fcs", 0},
        {{"C:/Out", "C:/Data/run7.fcs", "txt", ""}, "C:/Out/run7.txt", 0},
        {{"C:/Out"}, "C:/Out/.", 2},
        {{"C:/Out", "C:/Data/.fcs", "", ""}, "C:/Out/.fcs", 2},
    };
    for (const Case& c : cases) {
        CDataTransfer packet;
        for (int i = 0; i < c.args.size(); ++i)
            packet.SetArg(CDataTransfer::ArgName(i + 1), c.args[i]);
        runState->DoCreateFilePath(&packet);
        EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toString(), c.result) << c.args.join('|').toStdString();
        EXPECT_EQ(packet.m_errorCode, c.error) << c.args.join('|').toStdString();
    }

    const QString base = folder.filePath(QStringLiteral("Method/Files"));
    QDir().mkpath(base);
    list->SetStringProperty(CAllFileSelectedInformation::kBasePathKey, base, CPropertyManager::kSilent);
    QString path = WriteFile(QStringLiteral("Method/Files/run1/a.fcs"));
    ASSERT_TRUE(list->CreateItemForFile(path, 0, true));
    runState->SetCurrentIndex(0);
    CDataTransfer current;
    runState->GetCurrentFile(&current);
    EXPECT_EQ(current.GetArg(CDataTransfer::ReturnName())->toString(), QDir::cleanPath(base + "/run1/a.fcs"));
    CDataTransfer elsewhere;
    elsewhere.SetArg(CDataTransfer::ArgName(1), QStringLiteral("D:/Export"));
    runState->GetCurrentFile(&elsewhere);
    EXPECT_EQ(elsewhere.GetArg(CDataTransfer::ReturnName())->toString(), "D:/Export/a.fcs");
    CDataTransfer blank;
    blank.SetArg(CDataTransfer::ArgName(1), QStringLiteral("  "));
    runState->GetCurrentFile(&blank);
    EXPECT_EQ(blank.GetArg(CDataTransfer::ReturnName())->toString(), QDir::cleanPath(base + "/run1/a.fcs"));
    CDataTransfer where;
    runState->GetCurrentFolder(&where);
    EXPECT_EQ(where.GetArg(CDataTransfer::ReturnName())->toString(), QDir::cleanPath(base + "/run1"));
}

TEST_F(BatchRun, AMissingFileFoundElsewhereRelocatesTheFilesWithSimilarPaths)
{
    list->SetBoolProperty(CAllFileSelectedInformation::kRelativePathModeKey, false, CPropertyManager::kSilent);
    const QString oldA = WriteFile(QStringLiteral("Data/2021/run1/a.fcs"));
    const QString oldB = WriteFile(QStringLiteral("Data/2021/run1/b.fcs"));
    const QString oldC = WriteFile(QStringLiteral("Data/2021/run2/c.fcs"));
    for (const QString& file : {oldA, oldB, oldC})
        ASSERT_NE(AddItem(file), nullptr);
    const QString newA = WriteFile(QStringLiteral("Archive/2021/run1/a.fcs"));
    const QString newB = WriteFile(QStringLiteral("Archive/2021/run1/b.fcs"));
    QDir(folder.filePath(QStringLiteral("Data/2021/run1"))).removeRecursively();
    QFile::remove(oldC);  // c.fcs is nowhere: it keeps its path

    prompts->Expect(CScriptedPromptService::Answer::DialogResult(QDialog::Accepted).ForTitle("File Not Found"));
    prompts->Expect(CScriptedPromptService::Answer::Files({newA}));
    EXPECT_TRUE(runState->LocateMissingFile(0));
    EXPECT_EQ(list->GetItemPath(list->GetItem(0)), newA);
    EXPECT_EQ(list->GetItemPath(list->GetItem(1)), newB);
    EXPECT_EQ(list->GetItemPath(list->GetItem(2)), oldC);

    // A file of another name in the chosen folder changes nothing.
    QFile::remove(newA);
    const QString other = WriteFile(QStringLiteral("Other/z.fcs"));
    prompts->Expect(CScriptedPromptService::Answer::DialogResult(QDialog::Accepted));
    prompts->Expect(CScriptedPromptService::Answer::Files({other}));
    EXPECT_FALSE(runState->LocateMissingFile(0));
    EXPECT_EQ(list->GetItemPath(list->GetItem(0)), newA);
}

TEST_F(BatchRun, ADoubleClickedFileThatFailsToOpenIsNotProcessedAndAnalyzeWithoutAFileDoesNothing)
{
    CDataTransfer analyse;
    runState->RunButtonCode(Bar::ANALYZE, &analyse);
    EXPECT_TRUE(CBatchRecorder::records.isEmpty());
    EXPECT_TRUE(root->processed.isEmpty());

    ASSERT_NE(AddItem(WriteFile(QStringLiteral("a.fcs"))), nullptr);
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("b.fcs"))), nullptr);
    runState->OnFileListChanged();
    WriteFile(QStringLiteral("b.fcs"), "BAD");
    CDataTransfer click;
    click.SetArg(QStringLiteral("SelectedRow"), 1);
    runState->ProcessMessage(runState->GetTable(), CSmartChildListTable::CELL_DOUBLE_CLICKED, -1, &click);
    EXPECT_EQ(list->GetCurrentFileIndex(), 1);
    EXPECT_EQ(Status(1), "4 Could not open the data file");
    EXPECT_TRUE(CBatchRecorder::records.isEmpty());
    click.SetArg(QStringLiteral("SelectedRow"), 0);
    runState->ProcessMessage(runState->GetTable(), CSmartChildListTable::CELL_DOUBLE_CLICKED, -1, &click);
    EXPECT_EQ(FileNames(), QStringList{"a.fcs"});
    EXPECT_EQ(Status(0), "2 Successfully processed");
}

// The file names are read-only cells: they are drawn as enabled text, a click on one selects its
// row and a double click makes that file current and processes it.
TEST_F(BatchRun, AClickOnAFileNameSelectsItsRowAndADoubleClickProcessesIt)
{
    AddColumn(QStringLiteral("FileName"), CSelectedInformation::FileAttributesSection());
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("a.fcs"))), nullptr);
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("b.fcs"))), nullptr);
    list->RebuildColumns();
    runState->OnFileListChanged();
    runState->resize(560, 320);
    runState->show();
    CSmartChildListTable* table = runState->GetTable();
    table->Rebuild();
    // A cell of the second file that shows a value read from the file: read-only in its row.
    QTableWidgetItem* name = nullptr;
    for (int column = 1; !name && column < table->columnCount(); ++column) {
        CSmartTableItem* cell = CSmartTableItem::FromItem(table->item(1, column));
        const auto* target = cell ? dynamic_cast<CDumbObject*>(cell->GetObject()) : nullptr;
        const CEditPropertyItem* own = target ? target->FindPropertyItem(cell->GetPropertyId()) : nullptr;
        if (own && own->lockState == CEditPropertyItem::Locked)
            name = cell;
    }
    ASSERT_NE(name, nullptr) << "no read-only value cell among " << table->columnCount() << " columns";
    EXPECT_TRUE(name->flags().testFlag(Qt::ItemIsEnabled));
    EXPECT_TRUE(name->flags().testFlag(Qt::ItemIsSelectable));
    const QPoint at = table->visualItemRect(name).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(table->GetSelectedRowCount(), 1);
    EXPECT_EQ(table->currentRow(), 1);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list->GetCurrentFileIndex(), 1);
    EXPECT_EQ(Status(1), "2 Successfully processed");
    runState->hide();
}

// The bar is locked and freed at every step of a batch: its buttons follow at once, and the window
// is not laid out again for it; a button shown or hidden, or new icon sizes, still are.
TEST(BatchToolBarLayout, LockingAndFreeingTheButtonsAsksTheWindowForNoLayout)
{
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("central")));
    auto* bar = new CBatchToolBar(&window, QStringLiteral("File Batch Toolbar"), Qt::BottomToolBarArea, 16);
    bar->SetIntProperty(Bar::kNumBatchItemsKey, 5, CPropertyManager::kSilent);
    bar->SetIntProperty(Bar::kCurrentBatchIndexKey, 2, CPropertyManager::kSilent);
    bar->UpdateActions();
    window.resize(700, 300);
    window.show();
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    const auto buttonOf = [&](QAction* action) { return qobject_cast<QToolButton*>(bar->widgetForAction(action)); };
    const auto expectButtonsAtTheirSizes = [&](const char* when) {
        for (QAction* action : bar->GetButtonActions()) {
            QToolButton* button = buttonOf(action);
            ASSERT_NE(button, nullptr) << action->text().toStdString();
            EXPECT_EQ(button->size(), button->sizeHint()) << when << " " << action->text().toStdString();
            EXPECT_EQ(button->isEnabled(), action->isEnabled()) << when << " " << action->text().toStdString();
        }
    };
    settle();
    expectButtonsAtTheirSizes("shown");
    zvtest::CLayoutRequests requests{&window, bar};
    for (int step = 0; step < 3; ++step) {
        bar->SetLocked(true);
        bar->UpdateActions();
        EXPECT_EQ(EnabledActions(*bar), QStringList{"Stop"});
        settle();
        bar->SetLocked(false);
        bar->UpdateActions();
        EXPECT_EQ(EnabledActions(*bar), (QStringList{"Edit", "Choose", "First", "Previous", "Run", "Next", "Last", "Auto", "Stop"}));
        settle();
    }
    EXPECT_EQ(requests.count, 0);
    expectButtonsAtTheirSizes("after the steps");

    // The Exit button shown: the bar is laid out again and the button has its place.
    bar->SetBoolProperty(Bar::kShowCloseBatchKey, true, CPropertyManager::kSilent);
    bar->UpdateActions();
    settle();
    EXPECT_GE(requests.count, 1);
    QToolButton* exit = buttonOf(bar->GetButtonActions().last());
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->isVisible());
    EXPECT_TRUE(bar->rect().contains(exit->geometry()));
    // Bigger icons make bigger buttons.
    const QSize small = exit->size();
    bar->setIconSize(QSize(32, 32));
    settle();
    expectButtonsAtTheirSizes("with 32-pixel icons");
    EXPECT_GT(exit->height(), small.height());
}

namespace {

// Counts the tool tip changes the watched buttons are sent: a button that takes its action's
// settings again is sent one every time.
class CToolTipChanges : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTipChange)
            ++count;
        return false;
    }
    int count = 0;
};

}  // namespace

// At every step the bar is locked and freed: its buttons take the enabled state of their actions
// and nothing else; a change of what a button shows still reaches it.
TEST(BatchToolBarButtons, LockingAndFreeingGiveTheButtonsTheirEnabledStateAlone)
{
    QMainWindow window;
    auto* bar = new CBatchToolBar(&window, QStringLiteral("File Batch Toolbar"), Qt::BottomToolBarArea, 16);
    bar->SetIntProperty(Bar::kNumBatchItemsKey, 5, CPropertyManager::kSilent);
    bar->SetIntProperty(Bar::kCurrentBatchIndexKey, 2, CPropertyManager::kSilent);
    bar->UpdateActions();
    const QList<QAction*> actions = bar->GetButtonActions();
    QList<QToolButton*> buttons;
    CToolTipChanges tips;
    for (QAction* action : actions) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr) << action->text().toStdString();
        button->installEventFilter(&tips);
        buttons.append(button);
    }
    const auto expectButtonsFollow = [&](const char* when) {
        for (qsizetype i = 0; i < actions.size(); ++i)
            EXPECT_EQ(buttons[i]->isEnabled(), actions[i]->isEnabled()) << when << " " << actions[i]->text().toStdString();
    };
    for (int step = 0; step < 3; ++step) {
        bar->SetLocked(true);
        bar->UpdateActions();
        expectButtonsFollow("locked");
        bar->SetLocked(false);
        bar->UpdateActions();
        expectButtonsFollow("freed");
    }
    EXPECT_EQ(tips.count, 0);

    // A new tip, a new text and a check mark reach the button, with the enabled state.
    QAction* next = actions.at(5);
    QToolButton* nextButton = buttons.at(5);
    next->setToolTip(QStringLiteral("Go on"));
    EXPECT_EQ(nextButton->toolTip(), QStringLiteral("Go on"));
    next->setText(QStringLiteral("Onward"));
    EXPECT_EQ(nextButton->text(), QStringLiteral("Onward"));
    next->setCheckable(true);
    next->setChecked(true);
    EXPECT_TRUE(nextButton->isChecked());
    bar->SetLocked(true);
    bar->UpdateActions();
    EXPECT_FALSE(nextButton->isEnabled());
    EXPECT_EQ(nextButton->toolTip(), QStringLiteral("Go on"));
}
