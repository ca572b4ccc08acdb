// The batch on the road: the application with its window offscreen, a two-cell-type model, the
// state-model level's own script, three list-mode files of the corpus stepped through with the
// tool bar's Next button, the results table exported and read back, the batch file cleared and
// opened again, and an automatic run over files that fail in three ways (skipped when the shared
// FCS corpus is absent); a save with no batch file, and a cell type's fields as result columns.

#include "App/ZorvaneAppTestSupport.h"

#include "ActionSystem/CCommandProcessor.h"
#include "App/ZorvaneFunction.h"
#include "ErrorHandling/CSmartLog.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/AllGroupLevelFunctions.h"
#include "batchsystem/BatchToolBar.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/GroupSelectedFiles.h"
#include "batchsystem/OutlinePropertyEditor.h"
#include "batchsystem/SelectedInformation.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Batch/ZV_BatchSystem.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Export/ZV_ExportData.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "support/FcsCorpus.h"
#include "support/GatedWrites.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <chrono>
#include <thread>

using zv::test::ZorvaneAppRun;

namespace {

// Instrument list-mode files of the corpus with one data set each, smallest first.
QList<zvtest::FcsCorpusRow> ListModeFiles(int count)
{
    QList<zvtest::FcsCorpusRow> rows;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        const qint64 events = row.Value(QStringLiteral("$TOT")).toLongLong();
        if (row.Value(QStringLiteral("$MODE")) == QLatin1String("L") && events >= 1000 && events <= 200000
            && !row.Value(QStringLiteral("$CYT")).isEmpty() && row.Value(QStringLiteral("datasets_in_file")).toInt() == 1)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end(), [](const zvtest::FcsCorpusRow& a, const zvtest::FcsCorpusRow& b) {
        return a.Value(QStringLiteral("$TOT")).toLongLong() < b.Value(QStringLiteral("$TOT")).toLongLong();
    });
    return rows.mid(0, count);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Road
{
    ZorvaneAppRun run;
    QTemporaryDir folder;
    CZorvaneMainWindow* window = nullptr;
    CGroupSelectedFiles* runState = nullptr;
    CBatchToolBar* toolBar = nullptr;
    CAllFileSelectedInformation* list = nullptr;
    CAllDescriptiveInformation* columns = nullptr;
    CAllGroupLevelFunctions* levels = nullptr;
    CCommandProcessor* processor = nullptr;
    QString batchFile;
    QList<zvtest::FcsCorpusRow> files;

    void Start()
    {
        files = ListModeFiles(3);
        ASSERT_EQ(files.size(), 3) << "the corpus has fewer than three list-mode files";
        run.Start();
        ASSERT_NO_FATAL_FAILURE(Attach());

        BuildModel();
        FinishStart(files);
    }

    // The batch's objects of the started application.
    void Attach()
    {
        ASSERT_TRUE(run.app->GetAppHasStarted());
        window = run.app->GetZorvaneMainWindow();
        ASSERT_NE(window, nullptr);
        runState = dynamic_cast<CGroupSelectedFiles*>(window->FindBatchFiles());
        toolBar = dynamic_cast<CBatchToolBar*>(window->GetChild(QStringLiteral("File Batch Toolbar")));
        list = dynamic_cast<CAllFileSelectedInformation*>(run.app->GetBatchFiles());
        columns = dynamic_cast<CAllDescriptiveInformation*>(run.app->GetBatchFileColumns());
        levels = dynamic_cast<CAllGroupLevelFunctions*>(
            run.app->GetBatchSystem()->GetChild(QStringLiteral("Zorvane Functions")));
        processor = dynamic_cast<CCommandProcessor*>(run.app->GetChild(QStringLiteral("CommandProcessor")));
        ASSERT_NE(runState, nullptr);
        ASSERT_NE(toolBar, nullptr);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(columns, nullptr);
        ASSERT_NE(levels, nullptr);
        ASSERT_NE(processor, nullptr);
        ASSERT_EQ(runState->GetFileList(), list);
    }

    // The results columns, the default level without the map, the files at level 0 and the
    // batch file saved.
    void FinishStart(const QList<zvtest::FcsCorpusRow>& rows, const QStringList& others = {})
    {
        // The results columns: the file's name, the level and the events of the file.
        auto* information = dynamic_cast<CAllInformation*>(run.app->FindAllInformation());
        ASSERT_NE(information, nullptr);
        for (CDumbObject* column : columns->GetChildren())
            column->SetBoolProperty(CDescriptiveInformation::kEnableKey,
                                    column->GetName() == columns->GetFileNameField(), CPropertyManager::kSilent);
        for (const auto& [unit, section] : {std::pair{"Level", "General Analysis"}, std::pair{"TotalEvents", "General File Info"}}) {
            CInformationUnit* made = information->AddInformation(QLatin1String(unit), QString(), QLatin1String(section), QString());
            CDescriptiveInformation* column = columns->GetOrCreateInformation(made, QLatin1String(section));
            ASSERT_NE(column, nullptr) << unit;
            column->SetStringProperty(CDumbObject::kUserNameKey, QLatin1String(unit), CPropertyManager::kSilent);
        }
        if (CDumbObject* name = columns->GetChild(columns->GetFileNameField()))
            name->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("FileName"), CPropertyManager::kSilent);

        // The default level script, without the map.
        levels->EnsureLevels(0);
        auto* level = dynamic_cast<CZorvaneFunction*>(levels->GetLevel(0));
        ASSERT_NE(level, nullptr);
        level->SetBoolProperty(CZorvaneFunction::kCreateMapKey, false, CPropertyManager::kSilent);

        batchFile = folder.filePath(QStringLiteral("Batch System/BatchSystem.zbv"));
        QDir().mkpath(QFileInfo(batchFile).absolutePath());
        QStringList paths;
        for (const zvtest::FcsCorpusRow& row : rows)
            paths << zvtest::FcsCorpusPath(row.Value(QStringLiteral("file")));
        for (QString path : paths + others)
            ASSERT_TRUE(list->CheckFile(path, true, false, 0, false)) << path.toStdString();
        runState->OnFileListChanged();
        ASSERT_TRUE(run.Run("SaveBatchSystem", {batchFile, QStringLiteral("NoShow"), QStringLiteral("Replace")})
                        .GetArg(CDataTransfer::ReturnName())
                        ->toBool());
        // The window's refresh (once a second on the real clock) unlocks the tool bar.
        window->UpdateActions();
    }

    // Two Competitive cell types with Constant profiles on the first two measurements of a file.
    void BuildModel() { BuildModelOn(zvtest::FcsCorpusPath(files.first().Value(QStringLiteral("file")))); }

    // The file read into the model, and its measurements, as the engine names them.
    void ReadIntoModel(const QString& path, QStringList* measurements)
    {
        auto* document = dynamic_cast<CZV_CellTypeMap*>(run.app->FindCellTypeMap());
        ASSERT_NE(document, nullptr);
        const CDataTransfer read = processor->Submit(
            QStringLiteral("FCSOpen(") + ScriptQuote(path)
                + QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); riDizuvi.SetDataSet(openDataSet); "
                                 "packet = riDizuvi.ProcessFile(); SetListModePacket(packet);"),
            false);
        ASSERT_EQ(read.m_errorCode, CDataTransfer::kSuccess) << read.m_errorMessage.toStdString();
        CSmartListMode* packet = document->GetCurrentPacket();
        ASSERT_NE(packet, nullptr);
        CRCGroup* transformed = packet->GetTransformed();
        ASSERT_NE(transformed, nullptr);
        for (qint32 i = 0; i < transformed->GetChildCount(); ++i)
            *measurements << transformed->GetChildAt(i)->GetName();
    }

    void BuildModelOn(const QString& path)
    {
        auto* document = dynamic_cast<CZV_CellTypeMap*>(run.app->FindCellTypeMap());
        ASSERT_NE(document, nullptr);
        QStringList measurements;
        ASSERT_NO_FATAL_FAILURE(ReadIntoModel(path, &measurements));
        ASSERT_GE(measurements.size(), 2);
        for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second")}) {
            CZV_CellType* cellType = document->AddNewCellType(name);
            ASSERT_NE(cellType, nullptr);
            cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
            cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
            for (int i = 0; i < 2; ++i)
                ASSERT_NE(cellType->AddNamedParameter(measurements[i], 1), nullptr);
        }
    }

    // Processed: successfully, or with the warnings of the file's read (a corpus file may be
    // short of a keyword the reader assumes, or hold more DATA than it says).
    bool Processed(int index) const
    {
        const CFileSelectedInformation* item = list->GetItem(index);
        if (!item)
            return false;
        const QString message = item->GetStringProperty(CFileSelectedInformation::kFileStatusMessageKey);
        return item->GetFileStatus() == CFileSelectedInformation::kProcessed
               || (item->GetFileStatus() == CFileSelectedInformation::kWarning && !message.isEmpty()
                   && !message.contains(QStringLiteral("Successfully")));
    }

    QString Status(int index) const
    {
        const CFileSelectedInformation* item = list->GetItem(index);
        return item ? QStringLiteral("%1 %2").arg(item->GetFileStatus()).arg(
                          item->GetStringProperty(CFileSelectedInformation::kFileStatusMessageKey))
                    : QStringLiteral("<none>");
    }
};

// The status cell of a row drawn into an image: the pixel at the status picture's disc.
QColor StatusPixel(CFileSelectedInformation* item)
{
    COutlinePropertyEditor::CellState state;
    EXPECT_TRUE(COutlinePropertyEditor::StateOf(item, &state));
    QImage image(80, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    COutlinePropertyEditor::PaintCell(&painter, QRect(0, 0, 80, 24), state, QFont(), 3);
    painter.end();
    return image.pixelColor(21, 8);
}

}  // namespace

ZV_OWN_PROCESS_TEST(BatchRoad, NextStepsThroughTheFilesAndTheResultsTableHoldsThem)
{
    ZV_REQUIRE_FCS_CORPUS();
    Road road;
    ASSERT_NO_FATAL_FAILURE(road.Start());
    QAction* next = road.toolBar->GetButtonActions().at(5);
    ASSERT_EQ(next->text(), "Next");
    QWidget* button = road.toolBar->widgetForAction(next);
    ASSERT_NE(button, nullptr);

    for (int step = 0; step < 3; ++step) {
        QFile::remove(road.batchFile);
        ASSERT_TRUE(button->isEnabled()) << "step " << step;
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(road.Processed(step)) << road.Status(step).toStdString();
        EXPECT_EQ(road.list->GetCurrentFileIndex(), step);
        // The application saved the batch after the file (in the background).
        auto* document = dynamic_cast<CZV_BatchSystem*>(road.run.app->GetBatchSystem());
        ASSERT_NE(document, nullptr);
        document->WaitForBackgroundSave();
        EXPECT_TRUE(QFileInfo::exists(road.batchFile)) << "step " << step;
        const QColor success = StatusPixel(road.list->GetItem(step));
        if (road.Status(step).startsWith(QStringLiteral("2 "))) {
            EXPECT_GT(success.green(), 100);
            EXPECT_LT(success.red(), 120);
        }
    }
    EXPECT_EQ(road.runState->FileCountLabel(), "File 3 of 3");
    // At the last file the tool bar's Next is off, and the window's entry for it does nothing.
    EXPECT_FALSE(next->isEnabled());
    const QString lastStatus = road.Status(2);
    road.window->NextBatchItem();
    EXPECT_EQ(road.list->GetCurrentFileIndex(), 2);
    EXPECT_EQ(road.Status(2), lastStatus);
    EXPECT_EQ(road.toolBar->GetStatusBits(), 0u);
    EXPECT_EQ(road.run.prompts->UnansweredReport(), QString());

    const QString database = road.folder.filePath(QStringLiteral("Database.txt"));
    const CDataTransfer exported = road.processor->Submit(
        QStringLiteral("ExportBatchDatabase(") + ScriptQuote(database) + QStringLiteral(",\"\",\"NoShow\",\"ALL\",\"CREATE\");"),
        false);
    ASSERT_EQ(exported.m_errorCode, CDataTransfer::kSuccess) << exported.m_errorMessage.toStdString();
    const QList<QByteArray> lines = ReadAll(database).split('\n');
    ASSERT_EQ(lines.size(), 5);  // header, three rows, the empty rest after the last line end
    EXPECT_EQ(lines[0], "FileName\tLevel\tTotalEvents\r");
    for (int i = 0; i < 3; ++i) {
        const QString file = QFileInfo(road.files[i].Value(QStringLiteral("file"))).fileName();
        EXPECT_EQ(QString::fromUtf8(lines[i + 1]),
                  file + QStringLiteral("\tL1\t") + road.files[i].Value(QStringLiteral("$TOT")) + QStringLiteral("\r"));
    }

    // Cleared and opened again: the same rows.
    const QByteArray before = road.runState->DatabaseBytes();
    road.run.Run("ClearBatchSystem");
    EXPECT_EQ(road.list->GetChildCount(), 0);
    road.run.Run("OpenBatchSystem", {road.batchFile, QStringLiteral("NoShow")});
    EXPECT_EQ(road.list->GetChildCount(), 3);
    EXPECT_EQ(road.runState->DatabaseBytes(), before);
}

ZV_OWN_PROCESS_TEST(BatchRoad, AutoGoesOnPastFilesThatFailAndMarksThem)
{
    ZV_REQUIRE_FCS_CORPUS();
    Road road;
    ASSERT_NO_FATAL_FAILURE(road.Start());
    // A file gone after adding, a file cut inside its TEXT, a file on a level whose script fails.
    QString gone = road.folder.filePath(QStringLiteral("gone.fcs"));
    ASSERT_TRUE(road.list->CreateItemForFile(gone, 0, false));
    const QString cut = road.folder.filePath(QStringLiteral("cut.fcs"));
    {
        QFile file(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("FCS3.0          58    4000  4001 99999     0       0/$BEGINANALYSIS/0/$TOT/10");
    }
    QString cutPath = cut;
    ASSERT_TRUE(road.list->CreateItemForFile(cutPath, 0, false));
    QString third = zvtest::FcsCorpusPath(road.files[2].Value(QStringLiteral("file")));
    ASSERT_TRUE(road.list->CheckFile(third, true, false, 1, false));
    CGroupLevelFunction* second = road.levels->GetLevel(1);
    ASSERT_NE(second, nullptr);
    second->SetBoolProperty(CGroupLevelFunction::kCustomActionKey, true, CPropertyManager::kSilent);
    second->SetStringProperty(CGroupLevelFunction::kLevelActionCommandKey, QStringLiteral("NoSuchCommandAnywhere(); "),
                              CPropertyManager::kSilent);
    // As adding files does, the first file becomes current.
    ASSERT_TRUE(road.runState->SetCurrentIndex(0));
    road.runState->OnFileListChanged();
    ASSERT_EQ(road.list->GetChildCount(), 6);

    // Every failure is said in the status bar as it happens, with the file and its reason.
    QStringList said;
    QObject::connect(road.window->statusBar(), &QStatusBar::messageChanged,
                     [&said](const QString& message) { said << message; });
    road.toolBar->OnAutoAdvance();
    for (int tick = 0; tick < 20 && road.toolBar->IsAutoAdvancing(); ++tick)
        road.run.app->RunBackgroundTick();
    EXPECT_FALSE(road.toolBar->IsAutoAdvancing());
    const QString failed = road.list->GetItem(5)->GetStringProperty(CFileSelectedInformation::kFileStatusMessageKey);
    for (const QString& message : {QStringLiteral("gone.fcs failed: Could not open the data file"),
                                   QStringLiteral("cut.fcs failed: Could not open the data file"),
                                   QFileInfo(third).fileName() + QStringLiteral(" failed: ") + failed})
        EXPECT_TRUE(said.contains(message)) << message.toStdString() << " not in: " << said.join(QLatin1Char('|')).toStdString();
    for (int i : {0, 1, 2})
        EXPECT_TRUE(road.Processed(i)) << i << ": " << road.Status(i).toStdString();
    EXPECT_EQ(road.Status(3), "4 Could not open the data file");
    EXPECT_EQ(road.Status(4), "4 Could not open the data file");
    EXPECT_TRUE(road.Status(5).startsWith(QStringLiteral("4 "))) << road.Status(5).toStdString();
    const QColor error = StatusPixel(road.list->GetItem(5));
    EXPECT_GT(error.red(), 150);
    EXPECT_LT(error.green(), 100);
    // No dialog asked anything during the run.
    for (const auto& prompt : road.run.prompts->Prompts())
        EXPECT_NE(prompt.kind, CScriptedPromptService::Kind::Dialog) << prompt.Describe().toStdString();
    EXPECT_EQ(road.run.prompts->UnansweredReport(), QString());
}

ZV_OWN_PROCESS_TEST(BatchRoad, AnAutomaticSaveWithoutABatchFileAsksNothingAndSavesNothing)
{
    ZorvaneAppRun run;
    run.Start();
    CSmartObject* batch = run.app->GetBatchSystem();
    ASSERT_NE(batch, nullptr);
    batch->SetStringProperty(CSmartObject::kFileNameKey, QString(), CPropertyManager::kSilent);
    const CDataTransfer saved = run.Run("SaveBatchSystem", {QString(), QStringLiteral("NoShow")});
    EXPECT_FALSE(saved.GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_TRUE(run.prompts->Prompts().isEmpty()) << run.prompts->Prompts().first().Describe().toStdString();
}

ZV_OWN_PROCESS_TEST(BatchRoad, ClearingTheBatchWaitsForTheSaveAfterAFile)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QList<zvtest::FcsCorpusRow> files = ListModeFiles(1);
    ASSERT_EQ(files.size(), 1) << "the corpus has no list-mode file";
    ZorvaneAppRun run;
    run.Start();
    auto* list = dynamic_cast<CAllFileSelectedInformation*>(run.app->GetBatchFiles());
    ASSERT_NE(list, nullptr);
    QTemporaryDir folder;
    QString item = zvtest::FcsCorpusPath(files.first().Value(QStringLiteral("file")));
    ASSERT_TRUE(list->CheckFile(item, true, false, 0, false));
    const QString batchFile = folder.filePath(QStringLiteral("Batch System/BatchSystem.zbv"));
    QDir().mkpath(QFileInfo(batchFile).absolutePath());
    ASSERT_TRUE(run.Run("SaveBatchSystem", {batchFile, QStringLiteral("NoShow"), QStringLiteral("Replace")})
                    .GetArg(CDataTransfer::ReturnName())
                    ->toBool());

    zvtest::CGatedWrites gate;
    // The save after a file: held at the gate until a little after the clear began.
    run.app->ProcessMessage(nullptr, CZorvaneApp::kSaveBatchMessage, 0, nullptr);
    ASSERT_TRUE(gate.WaitUntilHeld());
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate.OpenGate();
    });
    run.Run("ClearBatchSystem");
    const QList<QByteArray> committed = gate.Committed();
    opener.join();
    EXPECT_EQ(list->GetChildCount(), 0);
    ASSERT_EQ(committed.size(), 1) << "the clear returned before the save landed";
    EXPECT_EQ(ReadAll(batchFile), committed[0]);
    // The file holds the batch as it was before the clear.
    run.Run("OpenBatchSystem", {batchFile, QStringLiteral("NoShow")});
    EXPECT_EQ(list->GetChildCount(), 1);
    EXPECT_EQ(run.prompts->UnansweredReport(), QString());
}

ZV_OWN_PROCESS_TEST(BatchRoad, ACellTypesDatabaseFieldsBecomeResultColumnsOnce)
{
    ZorvaneAppRun run;
    run.Start();
    auto* document = dynamic_cast<CZV_CellTypeMap*>(run.app->FindCellTypeMap());
    auto* columns = dynamic_cast<CAllDescriptiveInformation*>(run.app->GetBatchFileColumns());
    auto* information = dynamic_cast<CAllInformation*>(run.app->FindAllInformation());
    ASSERT_TRUE(document && columns && information);
    CZV_CellType* cellType = document->AddNewCellType(QStringLiteral("Lymphocytes"));
    ASSERT_NE(cellType, nullptr);
    CZV_AllCellTypeZones* stages = cellType->GetAllCellTypeZones();
    ASSERT_NE(stages, nullptr);
    ASSERT_GE(stages->GetChildCount(), 1);
    const CZV_CellTypeZone* total = stages->GetZoneAt(0);
    // The stage's label and statistics as the analysis publishes them; no median unit exists.
    const QStringList units = {CZV_CellTypeTable::StageLabelName(total, 0),
                               CZV_CellTypeTable::StagePcntOfCellTypeEventsName(total, 0),
                               CZV_CellTypeTable::StagePcntOfTotalEventsName(total, 0),
                               CZV_CellTypeTable::StageNumberOfEventsName(total, 0)};
    for (const QString& unit : units)
        information->AddInformation(unit, 1.0, QStringLiteral("Cell Type Stats"), QString());
    const qint32 before = columns->GetChildCount();
    cellType->AddDatabaseFields(1);
    EXPECT_EQ(columns->GetChildCount(), before + 4);
    for (const QString& unit : units)
        EXPECT_NE(columns->GetChild(unit + QStringLiteral(":Cell Type Stats")), nullptr) << unit.toStdString();
    cellType->AddDatabaseFields(0);
    EXPECT_EQ(columns->GetChildCount(), before + 4);
    // No current batch file: nothing was opened.
    EXPECT_EQ(run.prompts->UnansweredReport(), QString());
}

ZV_OWN_PROCESS_TEST(BatchRoad, ReadFileWithAnEmptyBatchReadsNothing)
{
    ZorvaneAppRun run;
    run.Start();
    auto* processor = dynamic_cast<CCommandProcessor*>(run.app->GetChild(QStringLiteral("CommandProcessor")));
    ASSERT_NE(processor, nullptr);
    const CDataTransfer read = processor->Submit(QStringLiteral("ok = ReadFCSFile();"), false);
    EXPECT_EQ(read.m_errorCode, CDataTransfer::kSuccess) << read.m_errorMessage.toStdString();
    const QVariant* result = read.GetArg(CDataTransfer::ReturnName());
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->toBool());
    EXPECT_EQ(run.prompts->UnansweredReport(), QString());
}

// A batch read anew drops a merge that a stopped run left open: the next run's files are not
// added to it, and finishing it asks for a start again.
ZV_OWN_PROCESS_TEST(BatchRoad, OpeningTheBatchDropsAMergeLeftOpen)
{
    ZorvaneAppRun run;
    run.Start();
    auto* exportData = dynamic_cast<CZV_ExportData*>(run.app->FindCellTypeMap()->GetChild(QStringLiteral("ExportData")));
    ASSERT_NE(exportData, nullptr);
    auto* processor = dynamic_cast<CCommandProcessor*>(run.app->GetChild(QStringLiteral("CommandProcessor")));
    ASSERT_NE(processor, nullptr);
    QTemporaryDir folder;
    const QString batchFile = folder.filePath(QStringLiteral("BatchSystem.zbv"));
    ASSERT_TRUE(run.Run("SaveBatchSystem", {batchFile, QStringLiteral("NoShow"), QStringLiteral("Replace")})
                    .GetArg(CDataTransfer::ReturnName())
                    ->toBool());
    const CDataTransfer started =
        processor->Submit(QStringLiteral("StartToMergeFiles(") + ScriptQuote(folder.filePath(QStringLiteral("a.fcs")))
                              + QStringLiteral(");"),
                          false);
    ASSERT_EQ(started.m_errorCode, CDataTransfer::kSuccess) << started.m_errorMessage.toStdString();
    ASSERT_TRUE(exportData->IsMergeStarted());
    run.Run("OpenBatchSystem", {batchFile, QStringLiteral("NoShow")});
    EXPECT_FALSE(exportData->IsMergeStarted());
    const CDataTransfer added = processor->Submit(
        QStringLiteral("AddToMergedFile(") + ScriptQuote(folder.filePath(QStringLiteral("b.fcs"))) + QStringLiteral(");"),
        false);
    EXPECT_EQ(added.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_TRUE(added.m_errorMessage.contains(QStringLiteral("A merge needs to be started before adding files.")))
        << added.m_errorMessage.toStdString();
    EXPECT_EQ(run.prompts->UnansweredReport(), QString());
}

namespace {

const char* const kDivaFile = "eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/FACS_Diva/facs_diva_test.fcs";
const char* const kAriaFile = "whitews__FlowIO/data/fcs_files/100715.fcs";
const char* const kCalibur = "whitews__FlowIO/data/fcs_files/data1.fcs";

// Runs the batch from its first file to its end with the tool bar's auto-advance; the status
// bar's messages meanwhile.
QStringList RunToTheEnd(Road& road)
{
    QStringList said;
    const QMetaObject::Connection listening = QObject::connect(
        road.window->statusBar(), &QStatusBar::messageChanged, [&said](const QString& message) { said << message; });
    EXPECT_TRUE(road.runState->SetCurrentIndex(0));
    road.toolBar->OnAutoAdvance();
    for (int tick = 0; tick < 20 && road.toolBar->IsAutoAdvancing(); ++tick)
        road.run.app->RunBackgroundTick();
    EXPECT_FALSE(road.toolBar->IsAutoAdvancing());
    QObject::disconnect(listening);
    return said;
}

bool AnyContains(const QStringList& texts, const QString& part)
{
    return std::any_of(texts.begin(), texts.end(), [&part](const QString& text) { return text.contains(part); });
}

}  // namespace

// A model of CD45, CD19 and CD20 made on one instrument's file, and a file of another that has
// none of them: the file is not analysed, whichever analysis the level runs, and its row, the
// status bar and the information say which measurements are missing.
ZV_OWN_PROCESS_TEST(BatchRoad, AFileWithoutTheModelsMeasurementsIsNotAnalysedAndSaysWhich)
{
    ZV_REQUIRE_FCS_CORPUS();
    Road road;
    road.run.Start();
    ASSERT_NO_FATAL_FAILURE(road.Attach());
    QStringList measurements;
    ASSERT_NO_FATAL_FAILURE(road.ReadIntoModel(zvtest::FcsCorpusPath(QLatin1String(kDivaFile)), &measurements));
    auto* document = dynamic_cast<CZV_CellTypeMap*>(road.run.app->FindCellTypeMap());
    CZV_CellType* cellType = document->AddNewCellType(QStringLiteral("Lymphocytes"));
    ASSERT_NE(cellType, nullptr);
    cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    QStringList userNames;
    for (const char* marker : {"CD45", "CD19", "CD20"}) {
        const auto found = std::find_if(measurements.begin(), measurements.end(),
                                        [marker](const QString& name) { return name.contains(QLatin1String(marker)); });
        ASSERT_NE(found, measurements.end()) << marker << " not in " << measurements.join(',').toStdString();
        CZV_CellTypeParameter* profile = cellType->AddNamedParameter(*found, 1);
        ASSERT_NE(profile, nullptr) << marker;
        profile->SetBoolProperty(CZV_CellTypeParameter::kRequiredKey, true, CPropertyManager::kSilent);
        userNames << profile->GetStringProperty(CDumbObject::kUserNameKey);
    }
    const QString reason = QStringLiteral("Missing measurements are ") + userNames.join(',');
    auto* log = dynamic_cast<CSmartObject*>(road.run.app->GetLoggingSystem());
    ASSERT_NE(log, nullptr);
    log->SetBoolProperty(CSmartLog::kLogActiveKey, true, CPropertyManager::kNotifyAlways);
    // The file on both levels, the default analysis and the automatic one, and a file of a third
    // instrument that gave no result at all.
    const QString aria = zvtest::FcsCorpusPath(QLatin1String(kAriaFile));
    const QString calibur = zvtest::FcsCorpusPath(QLatin1String(kCalibur));
    ASSERT_NO_FATAL_FAILURE(road.FinishStart({}, {aria, calibur}));
    road.levels->EnsureLevels(1);
    auto* automatic = dynamic_cast<CZorvaneFunction*>(road.levels->GetLevel(1));
    ASSERT_NE(automatic, nullptr);
    automatic->SetBoolProperty(CZorvaneFunction::kCreateMapKey, false, CPropertyManager::kSilent);
    automatic->SetBoolProperty(CZorvaneFunction::kAutoAnalyzeDataKey, true, CPropertyManager::kSilent);
    // The two information values of the check are result columns of the batch.
    auto* information = dynamic_cast<CAllInformation*>(road.run.app->FindAllInformation());
    ASSERT_NE(information, nullptr);
    QStringList checkColumns;
    for (const char* unit : {"RequiredParametersPresent", "RequiredParametersState"}) {
        CInformationUnit* made =
            information->AddInformation(QLatin1String(unit), QString(), QStringLiteral("General Analysis"), QString());
        CDescriptiveInformation* column = road.columns->GetOrCreateInformation(made, QStringLiteral("General Analysis"));
        ASSERT_NE(column, nullptr) << unit;
        checkColumns << column->GetName();
    }
    QString again = aria;
    ASSERT_TRUE(road.list->CheckFile(again, true, false, 1, false));
    road.runState->OnFileListChanged();
    ASSERT_EQ(road.list->GetChildCount(), 3);

    const QStringList said = RunToTheEnd(road);
    for (int row : {0, 1, 2}) {
        EXPECT_TRUE(road.Status(row).startsWith(QStringLiteral("4 "))) << row << ": " << road.Status(row).toStdString();
        EXPECT_TRUE(road.Status(row).contains(reason)) << row << ": " << road.Status(row).toStdString();
    }
    EXPECT_TRUE(AnyContains(said, QStringLiteral("100715.fcs failed: ")) && AnyContains(said, reason))
        << said.join(QLatin1Char('|')).toStdString();
    // Each row holds what the check wrote.
    for (int row : {0, 1, 2}) {
        const CSelectedInformation* cells = road.list->GetItem(row)->GetSelectedInformation();
        ASSERT_NE(cells, nullptr);
        const CDumbObject* present = cells->GetChild(checkColumns[0]);
        const CDumbObject* state = cells->GetChild(checkColumns[1]);
        ASSERT_TRUE(present && state) << row;
        EXPECT_EQ(present->GetVariantProperty(CDumbObject::kValueKey).toString(), QStringLiteral("No. ") + reason) << row;
        EXPECT_EQ(state->GetVariantProperty(CDumbObject::kValueKey).toString(), QStringLiteral("false")) << row;
    }
    // Nothing of the file was classified.
    EXPECT_EQ(cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey), 0);
    for (const auto& prompt : road.run.prompts->Prompts())
        EXPECT_NE(prompt.kind, CScriptedPromptService::Kind::Dialog) << prompt.Describe().toStdString();
    // The log names each failed file with its reason.
    QFile written(log->GetStringProperty(CSmartLog::kLogFileLocationKey));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << written.fileName().toStdString();
    const QString lines = QString::fromUtf8(written.readAll());
    for (const QString& file : {aria, calibur})
        EXPECT_TRUE(lines.contains(QStringLiteral("Batch file failed, ") + QDir::toNativeSeparators(file)))
            << file.toStdString() << "\n" << lines.right(3000).toStdString();
}

// A file cut short (the first half of 100715.fcs) is analysed with what it holds, and its row, the
// status bar and the log say that it is short.
ZV_OWN_PROCESS_TEST(BatchRoad, ACutFileIsMarkedWithItsReadWarning)
{
    ZV_REQUIRE_FCS_CORPUS();
    Road road;
    road.run.Start();
    ASSERT_NO_FATAL_FAILURE(road.Attach());
    auto* log = dynamic_cast<CSmartObject*>(road.run.app->GetLoggingSystem());
    ASSERT_NE(log, nullptr);
    log->SetBoolProperty(CSmartLog::kLogActiveKey, true, CPropertyManager::kNotifyAlways);
    const QString aria = zvtest::FcsCorpusPath(QLatin1String(kAriaFile));
    ASSERT_NO_FATAL_FAILURE(road.BuildModelOn(aria));
    const QString cut = road.folder.filePath(QStringLiteral("100715_half.fcs"));
    {
        QFile source(aria);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile half(cut);
        ASSERT_TRUE(half.open(QIODevice::WriteOnly));
        half.write(source.read(source.size() / 2));
    }
    ASSERT_NO_FATAL_FAILURE(road.FinishStart({}, {cut}));
    ASSERT_EQ(road.list->GetChildCount(), 1);

    const QStringList said = RunToTheEnd(road);
    const QString warning = QStringLiteral("Truncated data detected, missing 32548 events");
    EXPECT_EQ(road.Status(0), QStringLiteral("3 ") + warning);
    EXPECT_TRUE(said.contains(QStringLiteral("100715_half.fcs: ") + warning)) << said.join(QLatin1Char('|')).toStdString();
    // The log holds it.
    QFile written(log->GetStringProperty(CSmartLog::kLogFileLocationKey));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << written.fileName().toStdString();
    const QString lines = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(lines.contains(QStringLiteral("100715_half.fcs: ") + warning)) << lines.right(3000).toStdString();
    EXPECT_EQ(road.run.prompts->UnansweredReport(), QString());
}

// A merge whose run writes no file (a collected file is gone) fails the line that finished it,
// with the reason, and the status bar ends with that reason.
ZV_OWN_PROCESS_TEST(BatchRoad, AMergeThatWritesNoFileFailsItsLine)
{
    ZorvaneAppRun run;
    run.Start();
    auto* processor = dynamic_cast<CCommandProcessor*>(run.app->GetChild(QStringLiteral("CommandProcessor")));
    ASSERT_NE(processor, nullptr);
    QTemporaryDir folder;
    const QString gone = folder.filePath(QStringLiteral("gone.fcs"));
    const CDataTransfer started =
        processor->Submit(QStringLiteral("StartToMergeFiles(") + ScriptQuote(gone) + QStringLiteral(");"), false);
    ASSERT_EQ(started.m_errorCode, CDataTransfer::kSuccess) << started.m_errorMessage.toStdString();
    // The options dialog's OK pressed, the options as they stand.
    run.prompts->Expect(CScriptedPromptService::Answer::Dialog([](QDialog* dialog) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK")) {
                button->click();
                break;
            }
        return int(QDialog::Accepted);
    }));
    const CDataTransfer finished =
        processor->Submit(QStringLiteral("FinishMergingFiles(") + ScriptQuote(gone) + QStringLiteral(");"), false);
    EXPECT_EQ(finished.m_errorCode, CDataTransfer::kCriticalError);
    auto* exportData = dynamic_cast<CZV_ExportData*>(run.app->FindCellTypeMap()->GetChild(QStringLiteral("ExportData")));
    ASSERT_NE(exportData, nullptr);
    ASSERT_FALSE(exportData->GetLastRunFailure().isEmpty());
    EXPECT_TRUE(finished.m_errorMessage.contains(exportData->GetLastRunFailure())) << finished.m_errorMessage.toStdString();
    EXPECT_EQ(run.app->GetZorvaneMainWindow()->statusBar()->currentMessage(), exportData->GetLastRunFailure());
}
