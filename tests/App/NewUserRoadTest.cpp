// The road of a new user, in the application with its window offscreen and every dialog answered
// by script: three list-mode files of the shared corpus added to the batch, the first one read, a
// cell type "Lymphocytes" made with the cell-type wizard (CD45 and SSC-A select, CD19 and CD20
// stage, CD38 other), the batch run to its end, a PDF report saved, the document saved as; then
// the program closed and started again (a second process on the same home and work space), the
// batch found as it was left, the document opened and a second PDF saved.  The PDFs have text on
// every page and no bracketed keyword, the file dialogs use the user's words, the reopened
// document shows the same cell-type page with the same graphs, and the second PDF reads as the
// first.  Skipped when the corpus or the PDF tools are absent.

#include "App/RoadCommands.h"
#include "App/UserRoad.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

using zv::test::ZorvaneAppRun;
using namespace zv::test::road;

namespace {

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
    ExpectRowsSay(list, {{CFileSelectedInformation::kProcessed, "Successfully processed"},
                         {CFileSelectedInformation::kFailed, "Missing measurements are CD45,CD19,CD20"},
                         {CFileSelectedInformation::kFailed, "Missing measurements are CD45,SSC-A,CD19,CD20"},
                         {CFileSelectedInformation::kWarning, "Truncated data detected, missing "}});
}

// The files the two runs of the program share: the document, the first PDF's text, the graphs.
struct UserRoadFiles
{
    QString folder;
    QString Document() const { return folder + QStringLiteral("/Lymphocytes Road.zv"); }
    QString FirstPdf() const { return folder + QStringLiteral("/First Report.pdf"); }
    QString Graphs() const { return folder + QStringLiteral("/graphs.txt"); }
};

// The first run of the program: from three files and a cut copy of the first to a saved report
// and document.
void FirstUserRun(const UserRoadFiles& shared)
{
    UserRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Begin());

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
void SecondUserRun(const UserRoadFiles& shared)
{
    UserRoad road;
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

// The program is closed and started again as the user does it.
TEST(NewUserRoad, FromThreeFilesToASavedReportAndBackAfterARestart)
{
    if (!zv::test::InOwnProcess()) {
        ZV_REQUIRE_FCS_CORPUS();
        if (const QString missing = MissingForTheRoad(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
    }
    RunTwice(QStringLiteral("NewUserRoad.FromThreeFilesToASavedReportAndBackAfterARestart"),
             QStringLiteral("ZORVANE_ROAD_PHASE"), QStringLiteral("ZORVANE_ROAD_SHARED"),
             [](const QString& folder) { FirstUserRun(UserRoadFiles{folder}); },
             [](const QString& folder) { SecondUserRun(UserRoadFiles{folder}); });
}
