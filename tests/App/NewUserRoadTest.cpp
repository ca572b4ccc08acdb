// The road of a new user, in the application with its window offscreen and every dialog answered
// by script: three list-mode files of the shared corpus added to the batch, the first one read, a
// cell type "Lymphocytes" made with the cell-type wizard (CD45 and SSC-A select, CD19 and CD20
// stage, CD38 other), the batch run to its end, a PDF report saved, the document saved as; then
// the program closed and started again (a second process on the same home and work space), the
// batch found as it was left, the document opened and a second PDF saved.  The PDFs have text on
// every page and no bracketed keyword, the file dialogs use the user's words, the reopened
// document shows the same cell-type page with the same graphs, and the second PDF reads as the
// first.  Skipped when the corpus or the PDF tools are absent.

#include "App/ZorvaneAppTestSupport.h"

#include "ActionSystem/CCommandProcessor.h"
#include "App/ZorvaneFunction.h"
#include "SmartSystem/CAppInfo.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/AllGroupLevelFunctions.h"
#include "batchsystem/BatchToolBar.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/GroupSelectedFiles.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "PropertySystem/CEditSmartWidget.h"
#include "PropertySystem/CSmartPickListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "StateModel/Batch/ZV_BatchSystem.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_CTParameterGraph.h"
#include "StateModel/Graphs/ZV_ParameterGraph.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Reports/ZV_Report.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "StateModel/Wizard/ZV_CTWizardEPPage.h"
#include "StateModel/Wizard/ZV_CTWizardMarkerPage.h"
#include "StateModel/Wizard/ZV_CellTypeWizard.h"
#include "support/FcsCorpus.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QTableWidget>

using zv::test::ZorvaneAppRun;
using Answer = CScriptedPromptService::Answer;

namespace {

const QStringList kRoadFiles = {
    QStringLiteral("eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/FACS_Diva/facs_diva_test.fcs"),
    QStringLiteral("whitews__FlowIO/data/fcs_files/100715.fcs"),
    QStringLiteral("whitews__FlowIO/data/fcs_files/data1.fcs"),
};
const QString kCellTypeName = QStringLiteral("Lymphocytes");

// The corpus paths of the road's files, found through the manifest; empty when one is missing.
QStringList RoadFiles()
{
    QStringList paths;
    for (const QString& wanted : kRoadFiles) {
        for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
            if (row.Value(QStringLiteral("file")) == wanted) {
                paths << zvtest::FcsCorpusPath(wanted);
                break;
            }
        }
    }
    return paths.size() == kRoadFiles.size() ? paths : QStringList();
}

// The first half of the road's first file (the cut copy the batch also gets): the file the model
// is made on, read only in part.
QString CutCopy(const QString& folder, const QString& source)
{
    const QString cut = folder + QStringLiteral("/First half.fcs");
    if (!QFileInfo::exists(cut)) {
        QFile from(source);
        QFile to(cut);
        if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly))
            return QString();
        to.write(from.read(from.size() / 2));
    }
    return cut;
}

// What the rows of the road's batch say after the run: the file the model was made on is
// analysed, its cut copy with the read's warning, and the files of the other instruments, which
// lack the measurements the model requires, are not analysed and say which are missing.
void ExpectRoadStatuses(const CAllFileSelectedInformation* list)
{
    ASSERT_EQ(list->GetChildCount(), 4);
    struct Row
    {
        qint32 status;
        const char* message;  // the start of the row's message
    };
    const Row rows[] = {
        {CFileSelectedInformation::kProcessed, "Successfully processed"},
        {CFileSelectedInformation::kFailed, "Missing measurements are CD45,CD19,CD20"},
        {CFileSelectedInformation::kFailed, "Missing measurements are CD45,SSC-A,CD19,CD20"},
        {CFileSelectedInformation::kWarning, "Truncated data detected, missing "},
    };
    for (int i = 0; i < 4; ++i) {
        const CFileSelectedInformation* item = list->GetItem(i);
        ASSERT_NE(item, nullptr);
        const QString message = item->GetStringProperty(CFileSelectedInformation::kFileStatusMessageKey);
        EXPECT_EQ(item->GetFileStatus(), rows[i].status) << i << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(rows[i].message))) << i << ": " << message.toStdString();
    }
}

QString RunPoppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of every page of a PDF in the order it is drawn, one entry a page; empty when the
// file cannot be read.
QStringList PdfPageTexts(const QString& file)
{
    qint32 pages = 0;
    for (const QString& line : RunPoppler(QStringLiteral("pdfinfo"), {file}).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            pages = line.mid(6).trimmed().toInt();
    QStringList texts;
    for (qint32 page = 1; page <= pages; ++page)
        texts << RunPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page),
                                                         QStringLiteral("-l"), QString::number(page), file,
                                                         QStringLiteral("-")});
    return texts;
}

// With ZORVANE_ROAD_PICTURES set, the road leaves pictures of what it passes in that folder (the
// scenes of the road are made from them): widgets as they paint, a PDF's first page at 80 dpi.
QString PictureFolder() { return qEnvironmentVariable("ZORVANE_ROAD_PICTURES"); }

void Picture(const QString& name, QWidget* widget)
{
    if (!PictureFolder().isEmpty() && widget)
        widget->grab().save(PictureFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void PdfPagePicture(const QString& name, const QString& pdf)
{
    if (!PictureFolder().isEmpty())
        RunPoppler(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("80"),
                                                QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                                                PictureFolder() + QLatin1Char('/') + name});
}

// The cell of the table whose row object has that UserName.
QTableWidgetItem* CellOf(QTableWidget* table, const QString& userName)
{
    for (int row = 0; table && row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            QTableWidgetItem* item = table->item(row, column);
            if (!item || item->type() != CSmartTableItem::kItemType)
                continue;
            auto* object = dynamic_cast<CDumbObject*>(static_cast<CSmartTableItem*>(item)->GetObject());
            if (object && object->GetStringProperty(CDumbObject::kUserNameKey) == userName)
                return item;
        }
    }
    return nullptr;
}

// The profile graphs of the report (the "Other Markers" band of a cell type's report page), each
// named by the profile it draws; "-" for a graph that draws none.
QStringList ReportProfiles(CZV_CellTypeMap* document)
{
    auto* report = document ? dynamic_cast<CZV_Report*>(document->GetReport()) : nullptr;
    CCanvasWidget* canvas = report ? report->GetReportCanvas() : nullptr;
    QStringList profiles;
    if (canvas)
        for (const CZV_ParameterGraph* graph : canvas->findChildren<CZV_ParameterGraph*>())
            profiles << (graph->GetProfile() ? graph->GetProfile()->GetName() : QStringLiteral("-"));
    profiles.sort();
    return profiles;
}

QStringList GraphNames(const CZV_CellType* cellType)
{
    QStringList names;
    auto* frame = cellType ? dynamic_cast<QObject*>(cellType->GetChild(QStringLiteral("Cell Type Editor"))) : nullptr;
    if (frame)
        for (const CZV_CTParameterGraph* graph : frame->findChildren<CZV_CTParameterGraph*>())
            names << graph->GetName();
    names.sort();
    return names;
}

// The application of the road: made at the start, taken down and made again for the reopen.
struct NewUserRoad
{
    ZorvaneAppRun run;
    QTemporaryDir folder;
    QStringList files;
    QStringList wizardTrail;  // what the scripted user could not do in the wizard

    CZorvaneMainWindow* Window() const { return run.app->GetZorvaneMainWindow(); }
    CZV_CellTypeMap* Document() const { return dynamic_cast<CZV_CellTypeMap*>(run.app->FindCellTypeMap()); }
    CCommandProcessor* Processor() const
    {
        return dynamic_cast<CCommandProcessor*>(run.app->GetChild(QStringLiteral("CommandProcessor")));
    }
    CAllFileSelectedInformation* List() const { return dynamic_cast<CAllFileSelectedInformation*>(run.app->GetBatchFiles()); }
    CZV_CellType* Lymphocytes() const { return Document() ? Document()->FindCellTypeByName(kCellTypeName, true) : nullptr; }

    // The delayed lines and the events they post, until nothing is left.
    void Settle()
    {
        for (int round = 0; round < 5; ++round) {
            if (CDelayedCommands* delayed = run.Delayed())
                delayed->RunDelayedCommandsNow();
            QCoreApplication::processEvents();
        }
    }

    // A ribbon command as a click runs it: the window's refresh first, then the action.
    void Click(int row)
    {
        Window()->UpdateActions();
        QAction* action = Window()->GetAction(row);
        ASSERT_NE(action, nullptr) << row;
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
        Settle();
    }

    void Submit(const QString& script)
    {
        const CDataTransfer done = Processor()->Submit(script, false);
        ASSERT_EQ(done.m_errorCode, CDataTransfer::kSuccess) << script.toStdString() << ": " << done.m_errorMessage.toStdString();
        Settle();
    }

    // The wizard as the user walked it: a new cell type named on the properties page, two
    // markers on each marker page but the last, every profile looked at once, then Finish.
    int WalkWizard(QDialog* dialog)
    {
        auto* wizard = dynamic_cast<CZV_CellTypeWizard*>(dialog);
        if (!wizard) {
            wizardTrail << QStringLiteral("the dialog is not the cell-type wizard");
            return QDialog::Rejected;
        }
        // As on the screen: shown, the wizard starts at its first page.
        wizard->show();
        QCoreApplication::processEvents();
        wizard->next();
        CZV_CellType* made = wizard->GetEditedCellType();
        if (!made) {
            wizardTrail << QStringLiteral("no cell type is edited");
            return QDialog::Rejected;
        }
        made->SetStringProperty(CDumbObject::kUserNameKey, kCellTypeName, CPropertyManager::kNotifyAlways);
        const struct
        {
            int page;
            QStringList markers;
        } markerPages[] = {
            {CZV_CellTypeWizard::kSelectionPage, {QStringLiteral("CD45"), QStringLiteral("SSC-A")}},
            {CZV_CellTypeWizard::kStagingPage, {QStringLiteral("CD19"), QStringLiteral("CD20")}},
            {CZV_CellTypeWizard::kOtherMarkersPage, {QStringLiteral("CD38")}},
        };
        for (const auto& step : markerPages) {
            wizard->next();
            if (wizard->currentId() != step.page) {
                wizardTrail << QStringLiteral("page %1 instead of %2").arg(wizard->currentId()).arg(step.page);
                return QDialog::Rejected;
            }
            auto* page = dynamic_cast<CZV_CTWizardMarkerPage*>(wizard->currentPage());
            for (const QString& marker : step.markers) {
                QTableWidgetItem* cell = page ? CellOf(page->GetMarkerEditor()->GetPickList(), marker) : nullptr;
                if (!cell) {
                    wizardTrail << QStringLiteral("%1 is not offered on page %2").arg(marker).arg(step.page);
                    continue;
                }
                page->OnPickClicked(cell);
            }
        }
        wizard->next();
        if (wizard->currentId() != CZV_CellTypeWizard::kProfilePage) {
            wizardTrail << QStringLiteral("no profile page");
            return QDialog::Rejected;
        }
        for (int step = 0; step < 10 && !wizard->currentPage()->isComplete(); ++step)
            wizard->currentPage()->metaObject()->invokeMethod(wizard->currentPage(), "OnNextEP");
        wizard->next();
        if (wizard->currentId() != CZV_CellTypeWizard::kSummaryPage)
            wizardTrail << QStringLiteral("no summary page");
        return wizard->currentId() == CZV_CellTypeWizard::kSummaryPage ? QDialog::Accepted : QDialog::Rejected;
    }

    // The batch's automatic run, one background tick at a time, until it ends.
    void RunBatch()
    {
        auto* toolBar = dynamic_cast<CBatchToolBar*>(Window()->GetChild(QStringLiteral("File Batch Toolbar")));
        ASSERT_NE(toolBar, nullptr);
        toolBar->OnAutoAdvance();
        for (int tick = 0; tick < 30 && toolBar->IsAutoAdvancing(); ++tick) {
            run.app->RunBackgroundTick();
            Settle();
        }
        EXPECT_FALSE(toolBar->IsAutoAdvancing());
    }

    // The name the user sees for the document: the application's name and " Document".
    QString DocumentName() const
    {
        const CAppInfo* info = run.app->GetAppInfo();
        return (info ? info->GetAppName() : QString()) + QStringLiteral(" Document");
    }

    // The last file dialog: called by the user's words, and no keyword in the name it offers.
    void ExpectPlainFileDialog(const char* verb, const QString& name)
    {
        const QList<CScriptedPromptService::Prompt>& prompts = run.prompts->Prompts();
        ASSERT_FALSE(prompts.isEmpty());
        const CScriptedPromptService::Prompt& asked = prompts.back();
        EXPECT_EQ(asked.kind, CScriptedPromptService::Kind::Files);
        EXPECT_EQ(asked.title, QString::fromLatin1(verb) + name);
        EXPECT_FALSE(asked.folder.contains(QLatin1Char('['))) << asked.folder.toStdString();
    }

    // Save PDF Report with the file dialog answered by the path.
    void SavePdf(const QString& path)
    {
        run.prompts->Expect(Answer::Files({path}));
        ASSERT_NO_FATAL_FAILURE(Click(CZorvaneMainWindow::kSavePDFReportRow));
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    }
};

// The files the two runs of the program share: the document, the first PDF's text, the graphs.
struct Shared
{
    QString folder;
    QString Document() const { return folder + QStringLiteral("/Lymphocytes Road.zv"); }
    QString FirstPdf() const { return folder + QStringLiteral("/First Report.pdf"); }
    QString Graphs() const { return folder + QStringLiteral("/graphs.txt"); }
};

// The first run of the program: from three files and a cut copy of the first to a saved report
// and document.
void FirstRun(const Shared& shared)
{
    NewUserRoad road;
    road.files = RoadFiles();
    ASSERT_FALSE(road.files.isEmpty());
    road.run.Start();
    ASSERT_TRUE(road.run.app->GetAppHasStarted());
    ASSERT_NE(road.Window(), nullptr);
    ASSERT_NE(road.Document(), nullptr);
    ASSERT_NE(road.Processor(), nullptr);

    // The three files and the cut copy in the batch, the first one current, as adding them
    // leaves it.
    CAllFileSelectedInformation* list = road.List();
    ASSERT_NE(list, nullptr);
    for (QString path : road.files)
        ASSERT_TRUE(list->CheckFile(path, true, false, 0, false)) << path.toStdString();
    QString cut = CutCopy(shared.folder, road.files.first());
    ASSERT_FALSE(cut.isEmpty());
    ASSERT_TRUE(list->CheckFile(cut, true, false, 0, false)) << cut.toStdString();
    auto* runState = dynamic_cast<CGroupSelectedFiles*>(road.Window()->FindBatchFiles());
    ASSERT_NE(runState, nullptr);
    ASSERT_TRUE(runState->SetCurrentIndex(0));
    runState->OnFileListChanged();
    ASSERT_EQ(list->GetChildCount(), 4);

    // The first file read, so that the wizard offers its measurements.
    ASSERT_NO_FATAL_FAILURE(road.Submit(QStringLiteral("FCSOpen(") + ScriptQuote(road.files.first())
                                        + QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); "
                                                         "riDizuvi.SetDataSet(openDataSet); packet = riDizuvi.ProcessFile(); "
                                                         "SetListModePacket(packet);")));

    // The cell-type wizard, its line as the ribbon's button submits it.
    road.run.prompts->Expect(Answer::Dialog([&road](QDialog* dialog) { return road.WalkWizard(dialog); }));
    ASSERT_NO_FATAL_FAILURE(road.Submit(QStringLiteral("ActivateTab(\"CellTypes\"); CellTypeWizard(); ")));
    EXPECT_EQ(road.wizardTrail, QStringList());
    CZV_CellType* made = road.Lymphocytes();
    ASSERT_NE(made, nullptr) << "the wizard made the cell type";
    const QStringList graphs = GraphNames(made);
    EXPECT_EQ(graphs.size(), 5) << graphs.join(QStringLiteral(", ")).toStdString();

    // The batch run with the level's map step off, as the user switched it.
    auto* levels = dynamic_cast<CAllGroupLevelFunctions*>(road.run.app->GetBatchSystem()->GetChild(QStringLiteral("Zorvane Functions")));
    ASSERT_NE(levels, nullptr);
    levels->EnsureLevels(0);
    auto* level = dynamic_cast<CZorvaneFunction*>(levels->GetLevel(0));
    ASSERT_NE(level, nullptr);
    level->SetBoolProperty(CZorvaneFunction::kCreateMapKey, false, CPropertyManager::kNotifyAlways);
    ASSERT_NO_FATAL_FAILURE(road.RunBatch());
    ExpectRoadStatuses(list);
    if (auto* panel = dynamic_cast<QWidget*>(road.Window()->FindBatchFiles()); panel && !PictureFolder().isEmpty()) {
        // Wide enough for the results columns.
        panel->resize(900, panel->height());
        Picture(QStringLiteral("batch-after-run"), panel);
    }

    // The report as a PDF, and the document saved as.
    ASSERT_NO_FATAL_FAILURE(road.SavePdf(shared.FirstPdf()));
    PdfPagePicture(QStringLiteral("report-pdf-first-page"), shared.FirstPdf());
    const QStringList pages = PdfPageTexts(shared.FirstPdf());
    ASSERT_FALSE(pages.isEmpty());
    static const QRegularExpression placeholder(QStringLiteral("\\[[^\\]\\s]+\\]"));
    for (int page = 0; page < pages.size(); ++page) {
        EXPECT_FALSE(pages[page].trimmed().isEmpty()) << "page " << page + 1 << " has no text";
        const QRegularExpressionMatch match = placeholder.match(pages[page]);
        EXPECT_FALSE(match.hasMatch()) << "page " << page + 1 << " shows " << match.captured(0).toStdString();
    }
    road.run.prompts->Expect(Answer::Files({shared.Document()}));
    ASSERT_NO_FATAL_FAILURE(road.Click(CZorvaneMainWindow::kSaveDocumentAsRow));
    road.ExpectPlainFileDialog("Save ", road.DocumentName());
    ASSERT_TRUE(QFileInfo::exists(shared.Document()));
    QFile names(shared.Graphs());
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    names.write(graphs.join(QLatin1Char('\n')).toUtf8());
    const QStringList reportProfiles = ReportProfiles(road.Document());
    EXPECT_FALSE(reportProfiles.isEmpty());
    EXPECT_FALSE(reportProfiles.contains(QStringLiteral("-"))) << reportProfiles.join(QLatin1Char(' ')).toStdString();
    names.write("\n\n" + reportProfiles.join(QLatin1Char('\n')).toUtf8());
    names.close();
    EXPECT_EQ(road.run.prompts->UnansweredReport(), QString());
    // The program closes: the batch's last save is on the disk.
    if (auto* batch = dynamic_cast<CZV_BatchSystem*>(road.run.app->GetBatchSystem()))
        batch->WaitForBackgroundSave();
}

// The program started again: the batch is back with its files, their statuses and the level's
// setting the user changed; the document opened shows the cell-type page again, and its PDF
// reads as the first one did.
void SecondRun(const Shared& shared)
{
    NewUserRoad road;
    road.files = RoadFiles();
    ASSERT_FALSE(road.files.isEmpty());
    road.run.Start();
    ASSERT_TRUE(road.run.app->GetAppHasStarted());
    // What the start-up queued runs as the program's event loop starts: the load of the default
    // method, which the first run's saves made, with its batch.
    road.run.Delayed()->RunDelayedCommandsNow();
    CAllFileSelectedInformation* kept = road.List();
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->GetChildCount(), 4);
    const QStringList batchFiles = road.files + QStringList{CutCopy(shared.folder, road.files.first())};
    for (int i = 0; i < kept->GetChildCount(); ++i)
        EXPECT_EQ(QFileInfo(kept->GetItemPath(kept->GetItem(i))).fileName(), QFileInfo(batchFiles[i]).fileName()) << i;
    ExpectRoadStatuses(kept);
    auto* levels =
        dynamic_cast<CAllGroupLevelFunctions*>(road.run.app->GetBatchSystem()->GetChild(QStringLiteral("Zorvane Functions")));
    ASSERT_NE(levels, nullptr);
    auto* level = dynamic_cast<CZorvaneFunction*>(levels->GetLevel(0));
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->GetBoolProperty(CZorvaneFunction::kCreateMapKey));

    road.run.prompts->Expect(Answer::Files({shared.Document()}));
    ASSERT_NO_FATAL_FAILURE(road.Click(CZorvaneMainWindow::kOpenDocumentRow));
    road.ExpectPlainFileDialog("Open ", road.DocumentName());
    CZV_CellType* read = road.Lymphocytes();
    ASSERT_NE(read, nullptr) << "the reopened document holds the cell type";
    QFile names(shared.Graphs());
    ASSERT_TRUE(names.open(QIODevice::ReadOnly));
    const QStringList written = QString::fromUtf8(names.readAll()).split(QStringLiteral("\n\n"));
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(GraphNames(read), written[0].split(QLatin1Char('\n')));
    // The report's profile graphs draw their profiles again.
    EXPECT_EQ(ReportProfiles(road.Document()), written[1].split(QLatin1Char('\n')));
    CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get();
    ASSERT_NE(layer, nullptr);
    QStringList tabs;
    for (int i = 0; i < layer->TabCount(road.Window()); ++i)
        if (const CZV_CellType* shown = layer->CellTypeOf(layer->TabPage(road.Window(), i)))
            tabs << shown->GetStringProperty(CDumbObject::kUserNameKey);
    EXPECT_TRUE(tabs.contains(kCellTypeName)) << tabs.join(QStringLiteral(", ")).toStdString();
    if (!PictureFolder().isEmpty()) {
        // The Cell Types tab is shown in the Develop view.
        ASSERT_NO_FATAL_FAILURE(road.Click(CZorvaneMainWindow::kDevelopRow));
        ASSERT_NO_FATAL_FAILURE(road.Submit(QStringLiteral("ActivateTab(\"CellTypes\");")));
        Picture(QStringLiteral("celltype-page-reopened"), road.Window());
    }

    const QString second = shared.folder + QStringLiteral("/Second Report.pdf");
    ASSERT_NO_FATAL_FAILURE(road.SavePdf(second));
    // The same text, but for the footer's method name: the first run had no method, the second
    // runs in the default method that the first run's saves made.
    QStringList expected = PdfPageTexts(shared.FirstPdf());
    for (QString& page : expected)
        page.replace(QStringLiteral("\nTemplateModel.zv ("), QStringLiteral("\nDefault TemplateModel.zv ("));
    EXPECT_EQ(PdfPageTexts(second), expected);
    EXPECT_EQ(road.run.prompts->UnansweredReport(), QString());
}

}  // namespace

// The program is closed and started again as the user does it: each run is a process of its own
// on the same home and work space, the second after the first has ended.
TEST(NewUserRoad, FromThreeFilesToASavedReportAndBackAfterARestart)
{
    const QString phase = qEnvironmentVariable("ZORVANE_ROAD_PHASE");
    if (zv::test::InOwnProcess()) {
        const Shared shared{qEnvironmentVariable("ZORVANE_ROAD_SHARED")};
        if (phase == QLatin1String("first"))
            FirstRun(shared);
        else if (phase == QLatin1String("second"))
            SecondRun(shared);
        else
            FAIL() << "no phase of the road named";
        return;
    }
    ZV_REQUIRE_FCS_CORPUS();
    if (RoadFiles().isEmpty())
        GTEST_SKIP() << "the corpus lacks one of the road's files: " << kRoadFiles.join(QStringLiteral(", ")).toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdftotext or pdfinfo is not installed";
    QTemporaryDir root;
    QTemporaryDir shared;
    ASSERT_TRUE(root.isValid() && shared.isValid());
    for (const char* run : {"first", "second"}) {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("ZORVANE_ROAD_PHASE"), QString::fromLatin1(run));
        environment.insert(QStringLiteral("ZORVANE_ROAD_SHARED"), shared.path());
        const zv::test::OwnProcessResult result = zv::test::RunOwnProcess(
            QStringLiteral("NewUserRoad.FromThreeFilesToASavedReportAndBackAfterARestart"), root.path(), environment);
        const bool passed = result.finished && result.exitStatus == QProcess::NormalExit && result.exitCode == 0
                            && result.output.contains("[  PASSED  ] 1 test");
        ASSERT_TRUE(passed) << "the " << run << " run of the program:\n" << result.output.toStdString();
    }
}
