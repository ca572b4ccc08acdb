// The whole road a user takes, in the application with its window offscreen and every dialog
// answered by script, each step checked before the next:
//   1. a fresh work space and a new method; three corpus files added to the batch and a cell type
//      "Lymphocytes" made by the cell-type wizard's own steps on the first of them;
//   2. an Ostrel' map and a Halvex graph put on the report, and the batch run with its default
//      level (maps included): every file ends with a result or with its reason in its row;
//   3. the map and the Halvex graph hold data, and the summary map is built;
//   4. the PDF report written: text on every page, no bracketed keyword, and every object of the
//      report and of the cell type's page inside its page;
//   5. the document saved; the method saved, saved as a second method with the open document
//      unchanged, archived with a tag, found by the tag and by an FCS file's name, extracted, and
//      its template opened with every stored value of the saved method's template;
//   6. the program closed and started again (a second process on the same home and work space),
//      the document opened: the cell type's page, the maps with their coordinates, the Halvex
//      graph and the report come back value for value, and a second PDF reads as the first.
// The document is saved before the method steps because opening a template replaces the open
// model.  Skipped when the corpus or poppler's tools are absent; the run time is printed.

#include "App/ArchiveDialogAnswers.h"
#include "App/RoadCommands.h"
#include "App/UserRoad.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "StateModel/CanvasObjects/ZV_DragGraphFrame.h"
#include "StateModel/CanvasObjects/ZV_DragHalvexGraph.h"
#include "StateModel/CanvasObjects/ZV_DragTSNEGraph.h"
#include "StateModel/Graphs/ZV_HalvexGraph.h"
#include "StateModel/Graphs/ZV_TSNEGraph.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "support/StoredValues.h"

#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>

#include <cstdio>
#include <vector>

using zv::test::WorkspaceRoot;
using namespace zv::test::road;

namespace {

const QString kMethod = QStringLiteral("Milestone");
const QString kMethodCopy = QStringLiteral("Milestone Copy");
const QString kMethodBack = QStringLiteral("Milestone Back");
const QString kTag = QStringLiteral("milestone");
const int kAutoAnalyzeRow = 67;  // Develop's "Auto"

// What reading a document changes on purpose, with the reason; nothing else may differ.
const std::vector<zvtest::AllowedChange> kReadingChanges = {
    {QStringLiteral("\\(CScrollableFrame\\)#\\d+ Geometry$"),
     QStringLiteral("a frame's geometry is the window's, laid out anew at every start")},
    {QStringLiteral("/DragPageNumber\\(CDragLabel\\)#\\d+ [XY](Size|Position)InInches$"),
     QStringLiteral("a graph's own plots canvas lays its page-number label along its margin when it is laid out")},
    {QStringLiteral(" Selected$"), QStringLiteral("the selection is the page's at the time, not the document's")},
    {QStringLiteral("\\(CSmartTSNE\\)#\\d+ tSNE_(InterpolationTime|TotalTime)$"),
     QStringLiteral("the times of the placement a read map runs on its events")},
    {QStringLiteral("/Halvexs\\(CZV_PlotGraph2PHalvex\\)#\\d+ (UserName|PlotEnableHalvexs)$"),
     QStringLiteral("reading names a 2P graph's Halvex plot \"Halvex\" and switches it off when no subset is chosen")},
    {QStringLiteral("\\(CCanvasWidget\\)#\\d+ CanvasResizeContents$"),
     QStringLiteral("reading a canvas that has a page background switches the mapping of its contents off")},
    {QStringLiteral("/Protocol Label\\(CDragLabel\\)#\\d+ LabelText$"),
     QStringLiteral("the page title names the document (its protocol name), which the page takes when it is read")},
    {QStringLiteral(" ExportTablePath$"),
     QStringLiteral("a table's export folder defaults to the documents folder of the home it runs in")},
};

// The files the two runs share.
struct Shared
{
    QString folder;
    QString Document() const { return folder + QStringLiteral("/Milestone.zv"); }
    QString FirstPdf() const { return folder + QStringLiteral("/Milestone Report.pdf"); }
    QString Values() const { return folder + QStringLiteral("/values.txt"); }
    QString Coordinates() const { return folder + QStringLiteral("/coordinates.bin"); }
};

struct MilestoneRoad : UserRoad
{
    CZV_MethodManager* Manager() const { return dynamic_cast<CZV_MethodManager*>(run.app->FindMethodManager()); }
    QString Library() const { return WorkspaceRoot() + QStringLiteral("Project Library/"); }
    QString Template(const QString& method) const
    {
        return Library() + method + QStringLiteral(".zvm/Model Templates/TemplateModel.zv");
    }

    CDataTransfer Method(const char* command)
    {
        const CDataTransfer done = ExecuteCommand(Manager(), "CZV_MethodManager", command);
        Settle();
        return done;
    }
    CDataTransfer Model(const char* command, const QVariantList& arguments)
    {
        const CDataTransfer done = ExecuteCommand(Document(), "CZV_CellTypeMap", command, arguments);
        Settle();
        return done;
    }
    void AnswerMethodDialog(const QString& name) { zv::test::road::AnswerMethodDialog(run.prompts.Service(), name, Library()); }

    CCanvasWidget* ReportCanvas() const
    {
        auto* report = Document() ? dynamic_cast<CZV_Report*>(Document()->GetReport()) : nullptr;
        return report ? report->EnsureReportCanvas() : nullptr;
    }
    template <class Host>
    QList<Host*> Hosts(const char* className) const
    {
        QList<Host*> hosts;
        if (CCanvasWidget* canvas = ReportCanvas())
            for (CDragWidget* widget : canvas->GetDragWidgetsOfClass(QString::fromLatin1(className)))
                if (auto* host = dynamic_cast<Host*>(widget))
                    hosts << host;
        return hosts;
    }
    QList<CZV_DragTSNEGraph*> Maps() const { return Hosts<CZV_DragTSNEGraph>("CZV_DragTSNEGraph"); }
    QList<CZV_DragHalvexGraph*> Halvexes() const { return Hosts<CZV_DragHalvexGraph>("CZV_DragHalvexGraph"); }
    static CZV_TSNEGraph* MapOf(CZV_DragTSNEGraph* host)
    {
        return host ? dynamic_cast<CZV_TSNEGraph*>(host->GetMapGraphWidget()) : nullptr;
    }
    static CZV_HalvexGraph* HalvexOf(CZV_DragHalvexGraph* host)
    {
        return host ? dynamic_cast<CZV_HalvexGraph*>(host->GetHostedGraph()) : nullptr;
    }
    CSmartObject* SummaryMap() const
    {
        auto* registry = Document() ? dynamic_cast<CZV_TreeManager*>(Document()->GetTreeManager()) : nullptr;
        return registry ? registry->FindFDGraph() : nullptr;
    }

    // What the reopen is compared by: the cell type's page, the report (with the maps and the
    // Halvex graph on it) and the summary map, each value under its place in the tree.
    zvtest::StoredValues DocumentValues() const
    {
        zvtest::StoredValues values;
        if (CZV_CellType* cellType = Lymphocytes())
            zvtest::CollectStoredValues(cellType->GetChild(QStringLiteral("Cell Type Editor")),
                                        QStringLiteral("Lymphocytes page"), values);
        if (Document())
            zvtest::CollectStoredValues(Document()->GetReport(), QStringLiteral("Report"), values);
        zvtest::CollectStoredValues(SummaryMap(), QStringLiteral("Summary map"), values);
        return values;
    }

    // The model values a template keeps: its cell types but their pages, and the event buffer's
    // own keys, without the addresses of live objects.
    zvtest::StoredValues TemplateValues() const
    {
        zvtest::StoredValues values;
        if (const CZV_AllCellTypes* cellTypes = Document() ? Document()->GetAllCellTypes() : nullptr)
            zvtest::CollectStoredValues(cellTypes, QStringLiteral("AllCellTypes"), values);
        if (const CSmartListMode* buffer = Document() ? Document()->GetListModeBuffer() : nullptr)
            zvtest::CollectStoredValues(buffer, QStringLiteral("ListModeBuffer"), values);
        std::erase_if(values, [](const auto& entry) {
            return entry.first.contains(QLatin1String("/Cell Type Editor(")) || entry.first.startsWith(QLatin1String("ListModeBuffer/"))
                   || entry.first.endsWith(QLatin1String(" RelationLinkAddress"));
        });
        return values;
    }
};

// Objects of a page canvas whose rectangle leaves the page: each named with its rectangle.
QStringList ObjectsPastThePage(CCanvasWidget* canvas)
{
    QStringList past;
    CDrawPageBackground* background = canvas ? canvas->GetBackgroundDrawing() : nullptr;
    if (!background)
        return {QStringLiteral("no page")};
    const QRect page = background->GetPageRect().adjusted(-1, -1, 1, 1);
    // The objects drawn: those of the canvas's object list (not its tools' prototypes) that are
    // on a page.
    const auto* objects = dynamic_cast<const CSmartObject*>(canvas->GetChild(QStringLiteral("AllCanvasDragWidgets")));
    for (qint32 i = 0; objects && i < objects->GetChildCount(); ++i) {
        auto* object = dynamic_cast<CDragWidget*>(objects->GetChildAt(i));
        if (!object || object->GetIntProperty(CDragWidget::kPageNumberKey) < 0 || object->GetDisplayedRect().isEmpty())
            continue;
        const QRect rect = object->GetDisplayedRect().toAlignedRect();
        if (!page.contains(rect))
            past << QStringLiteral("%1 (%2,%3 %4x%5 on %6x%7)")
                        .arg(object->GetName())
                        .arg(rect.x() - page.x())
                        .arg(rect.y() - page.y())
                        .arg(rect.width())
                        .arg(rect.height())
                        .arg(page.width())
                        .arg(page.height());
    }
    return past;
}

void ExpectReadablePdf(const QString& pdf)
{
    const QStringList pages = PdfPageTexts(pdf);
    ASSERT_FALSE(pages.isEmpty()) << pdf.toStdString();
    static const QRegularExpression placeholder(QStringLiteral("\\[[^\\]\\s]+\\]"));
    for (int page = 0; page < pages.size(); ++page) {
        EXPECT_FALSE(pages[page].trimmed().isEmpty()) << "page " << page + 1 << " has no text";
        const QRegularExpressionMatch match = placeholder.match(pages[page]);
        EXPECT_FALSE(match.hasMatch()) << "page " << page + 1 << " shows " << match.captured(0).toStdString();
    }
}

// What the rows say after the run: the file the model was made on analysed, the files of the
// other instruments not analysed with the measurements they lack.
void ExpectRowsSayWhy(const CAllFileSelectedInformation* list)
{
    ExpectRowsSay(list, {{CFileSelectedInformation::kProcessed, "Successfully processed"},
                         {CFileSelectedInformation::kFailed, "Missing measurements are CD45,CD19,CD20"},
                         {CFileSelectedInformation::kFailed, "Missing measurements are CD45,SSC-A,CD19,CD20"}});
}

void FirstRun(const Shared& shared)
{
    MilestoneRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Begin());
    ASSERT_NE(road.Manager(), nullptr);
    road.run.clock.Clock().SetNow(QDateTime(QDate(2026, 12, 31), QTime(9, 30)));
    // The model is built in the Develop view, as its tick on the Home tab gives it.
    ASSERT_NO_FATAL_FAILURE(road.Click(CZorvaneMainWindow::kDevelopRow));

    // 1. A new method in the fresh work space; the three files added to the batch (copied into
    // the method), the first read and the cell type made with the wizard.
    road.AnswerMethodDialog(kMethod);
    ASSERT_TRUE(Returned(road.Method("NewMethod"))) << road.run.prompts->UnansweredReport().toStdString();
    ASSERT_TRUE(QFileInfo(road.Library() + kMethod + QStringLiteral(".zvm")).isDir());
    CAllFileSelectedInformation* list = road.List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->AddFiles(road.files, false, false, true, 0), 3);
    ASSERT_EQ(list->GetChildCount(), 3);
    QStringList columns;
    for (const CShowPropertyItem* shown : list->GetShownProperties())
        columns << shown->caption;
    EXPECT_TRUE(columns.contains(QStringLiteral("FileName"))) << "the batch lists its files by name: "
                                                              << columns.join(QStringLiteral(", ")).toStdString();
    const QString first = list->GetItemPath(list->GetItem(0));
    EXPECT_TRUE(first.startsWith(road.Library() + kMethod + QStringLiteral(".zvm/FCS Files/"))) << first.toStdString();
    auto* runState = dynamic_cast<CGroupSelectedFiles*>(road.Window()->FindBatchFiles());
    ASSERT_NE(runState, nullptr);
    ASSERT_TRUE(runState->SetCurrentIndex(0));
    runState->OnFileListChanged();
    ASSERT_NO_FATAL_FAILURE(road.Submit(QStringLiteral("FCSOpen(") + ScriptQuote(first)
                                        + QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); "
                                                         "riDizuvi.SetDataSet(openDataSet); packet = riDizuvi.ProcessFile(); "
                                                         "SetListModePacket(packet);")));
    ASSERT_GT(road.Document()->GetCurrentPacket()->GetUsedRows(), 65536);
    road.run.prompts->Expect(Answer::Dialog([&road](QDialog* dialog) { return road.WalkWizard(dialog); }));
    ASSERT_NO_FATAL_FAILURE(road.Submit(QStringLiteral("ActivateTab(\"CellTypes\"); CellTypeWizard(); ")));
    EXPECT_EQ(road.wizardTrail, QStringList());
    CZV_CellType* made = road.Lymphocytes();
    ASSERT_NE(made, nullptr) << "the wizard made the cell type";

    // 2. An Ostrel' map (kept small: a sample of the events, few rounds) and a Halvex graph of
    // the cell type on the report, then the batch with its default level, maps included.
    CCanvasWidget* report = road.ReportCanvas();
    ASSERT_NE(report, nullptr);
    auto* map = new CZV_DragTSNEGraph(nullptr, report->MakeUniqueChildName(nullptr, QStringLiteral("t-SNE")));
    map->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(60, 420, 330, 330)));
    report->AddDragWidget(map, false);
    CZV_TSNEGraph* mapGraph = MilestoneRoad::MapOf(map);
    ASSERT_NE(mapGraph, nullptr);
    CSmartTSNE* engine = mapGraph->FindTSNESystem();
    ASSERT_NE(engine, nullptr);
    engine->SetIntProperty(CSmartTSNE::kMaxEventsKey, 500, CPropertyManager::kSilent);
    engine->SetIntProperty(CSmartTSNE::kMaxIterKey, 60, CPropertyManager::kSilent);
    engine->SetIntProperty(CSmartTSNE::kUseRealProbIterKey, 20, CPropertyManager::kSilent);
    engine->SetDoubleProperty(CSmartTSNE::kPerplexityKey, 10, CPropertyManager::kSilent);
    engine->SetIntProperty(CSmartTSNE::kNeighborhoodSizeKey, 30, CPropertyManager::kSilent);
    auto* halvex = new CZV_DragHalvexGraph(QStringLiteral("HalvexGraph"), QString());
    halvex->SetStringProperty(CZV_DragGraphFrame::kAttachedCellTypeNameKey, made->GetName(), CPropertyManager::kSilent);
    halvex->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(420, 420, 330, 330)));
    report->AddDragWidget(halvex, false);
    road.Settle();
    ASSERT_EQ(road.Maps().size(), 1);
    ASSERT_EQ(road.Halvexes().size(), 1);
    ASSERT_NO_FATAL_FAILURE(road.RunBatch());
    ExpectRowsSayWhy(list);

    // 3. The maps hold data. The current file is the last one run; the first is read again so
    // that what is compared after the reopen is the model's own file.
    ASSERT_TRUE(runState->SetCurrentIndex(0));
    ASSERT_NO_FATAL_FAILURE(road.Submit(QStringLiteral("FCSOpen(") + ScriptQuote(first)
                                        + QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); "
                                                         "riDizuvi.SetDataSet(openDataSet); packet = riDizuvi.ProcessFile(); "
                                                         "SetListModePacket(packet); AnalyzeData(0);")));
    ASSERT_NO_FATAL_FAILURE(road.Submit(QStringLiteral("BuildOstrelMaps(\"UPDATE_GRAPHICS\");")));
    EXPECT_TRUE(engine->HasTemplateData());
    EXPECT_TRUE(mapGraph->IsMapDataReady());
    const std::vector<float> coordinates = MapCoordinates(road.Document(), map);
    EXPECT_FALSE(coordinates.empty());
    CZV_HalvexGraph* halvexGraph = MilestoneRoad::HalvexOf(halvex);
    ASSERT_NE(halvexGraph, nullptr);
    EXPECT_TRUE(halvexGraph->IsDataReady());
    EXPECT_GT(halvexGraph->GetCombinationCount(), 0);
    CSmartObject* summary = road.SummaryMap();
    ASSERT_NE(summary, nullptr) << "the level built the summary map";
    EXPECT_GT(summary->GetChildCount(), 0);

    // 4. The PDF, and every object inside its page.
    ASSERT_NO_FATAL_FAILURE(road.SavePdf(shared.FirstPdf()));
    ASSERT_NO_FATAL_FAILURE(ExpectReadablePdf(shared.FirstPdf()));
    EXPECT_EQ(ObjectsPastThePage(report), QStringList());
    auto* page = dynamic_cast<CCanvasWidget*>(made->GetPageCanvas());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ObjectsPastThePage(page), QStringList());

    const qint64 classified = made->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
    EXPECT_GT(classified, 0);
    // 5. The document saved as the user saves it, what is compared after the reopen kept.
    road.run.prompts->Expect(Answer::Files({shared.Document()}));
    ASSERT_NO_FATAL_FAILURE(road.Click(CZorvaneMainWindow::kSaveDocumentAsRow));
    ASSERT_TRUE(QFileInfo::exists(shared.Document()));
    const zvtest::StoredValues saved = road.DocumentValues();
    ASSERT_FALSE(saved.empty());
    ASSERT_TRUE(zvtest::WriteStoredValues(shared.Values(), saved));
    {
        QFile file(shared.Coordinates());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QDataStream out(&file);
        out << QList<float>(coordinates.begin(), coordinates.end());
    }

    // The method saved with its template, then saved as a second method: the open document is
    // the copy's, unchanged.
    road.run.prompts->Expect(Answer::Button(CPromptService::Yes).ForTitle(QStringLiteral("Save Template")));
    ASSERT_TRUE(Returned(road.Method("SaveMethod"))) << road.run.prompts->UnansweredReport().toStdString();
    ASSERT_TRUE(QFileInfo::exists(road.Template(kMethod)));
    road.AnswerMethodDialog(kMethodCopy);
    ASSERT_TRUE(Returned(road.Method("SaveMethodAs"))) << road.run.prompts->UnansweredReport().toStdString();
    EXPECT_EQ(road.Manager()->GetStringProperty(CZV_MethodManager::kCurrentMethodNameKey), kMethodCopy);
    EXPECT_TRUE(QFileInfo::exists(road.Template(kMethodCopy)));
    EXPECT_EQ(zvtest::DescribeStoredValueDifferences(saved, road.DocumentValues()), QString());

    // Archived with a tag, found by it and by the first file's name, extracted as a third method
    // and opened: its template gives what the saved method's template gives.
    zv::test::AnswerArchiveDialog(road.run.prompts.Service(), kTag);
    road.run.prompts->Expect(Answer::Button(CPromptService::Ok).ForTitle(QStringLiteral("Archive Project")));
    ASSERT_TRUE(Returned(road.Method("ArchiveMethod"))) << road.run.prompts->UnansweredReport().toStdString();
    const QString archive = kMethodCopy + QStringLiteral(" 2026-Dec-31.zip");
    QStringList byFileName;
    zv::test::AnswerSearchDialog(road.run.prompts.Service(), QStringLiteral("facs_diva_test"), QString(), &byFileName);
    road.Method("SearchArchives");
    EXPECT_EQ(byFileName, QStringList{archive});
    QStringList byTag;
    zv::test::AnswerSearchDialog(road.run.prompts.Service(), kTag, kMethodBack, &byTag);
    road.run.prompts->Expect(Answer::Button(CPromptService::Yes).ForTitle(QStringLiteral("Extract Archive Success")));
    road.Method("SearchArchives");
    EXPECT_EQ(byTag, QStringList{archive});
    EXPECT_EQ(road.Manager()->GetStringProperty(CZV_MethodManager::kCurrentMethodNameKey), kMethodBack);
    ASSERT_TRUE(Returned(road.Model("OpenTemplateDocument", {road.Template(kMethod), "NoShow"})));
    const zvtest::StoredValues kept = road.TemplateValues();
    ASSERT_FALSE(kept.empty());
    ASSERT_NE(road.Lymphocytes(), nullptr) << "the template holds the cell type";
    ASSERT_TRUE(Returned(road.Model("OpenTemplateDocument", {road.Template(kMethodBack), "NoShow"})));
    EXPECT_EQ(zvtest::DescribeStoredValueDifferences(kept, road.TemplateValues()), QString());
    // The method's model (a template keeps the model as the wizard set it up, to be fitted to
    // each file) fitted again by the automatic analysis classifies the file it was made on as the
    // model did before it was saved.
    ASSERT_NO_FATAL_FAILURE(road.Submit(QStringLiteral("FCSOpen(") + ScriptQuote(first)
                                        + QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); "
                                                         "riDizuvi.SetDataSet(openDataSet); packet = riDizuvi.ProcessFile(); "
                                                         "SetListModePacket(packet);")));
    ASSERT_NO_FATAL_FAILURE(road.Click(kAutoAnalyzeRow));
    ASSERT_NE(road.Lymphocytes(), nullptr);
    EXPECT_EQ(road.Lymphocytes()->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey), classified);
    // The template keeps the map host it was saved with.
    EXPECT_EQ(road.Maps().size(), 1);
    EXPECT_EQ(road.run.prompts->UnansweredReport(), QString());
    if (auto* batch = dynamic_cast<CZV_BatchSystem*>(road.run.app->GetBatchSystem()))
        batch->WaitForBackgroundSave();
}

// 6. The program started again: the document opened gives back what was saved.
void SecondRun(const Shared& shared)
{
    MilestoneRoad road;
    road.files = RoadFiles();
    road.run.Start();
    ASSERT_TRUE(road.run.app->GetAppHasStarted());
    road.run.clock.Clock().SetNow(QDateTime(QDate(2026, 12, 31), QTime(9, 30)));
    road.run.Delayed()->RunDelayedCommandsNow();
    road.Settle();
    road.run.prompts->Expect(Answer::Files({shared.Document()}));
    ASSERT_NO_FATAL_FAILURE(road.Click(CZorvaneMainWindow::kOpenDocumentRow));
    ASSERT_NE(road.Lymphocytes(), nullptr) << "the reopened document holds the cell type";
    const zvtest::StoredValues saved = zvtest::ReadStoredValues(shared.Values());
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(zvtest::DescribeStoredValueDifferences(saved, road.DocumentValues(), kReadingChanges), QString());

    const QList<CZV_DragTSNEGraph*> maps = road.Maps();
    ASSERT_EQ(maps.size(), 1);
    QList<float> coordinates;
    {
        QFile file(shared.Coordinates());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QDataStream in(&file);
        in >> coordinates;
    }
    const std::vector<float> read = MapCoordinates(road.Document(), maps.first());
    EXPECT_EQ(QList<float>(read.begin(), read.end()), coordinates);
    const QList<CZV_DragHalvexGraph*> halvexes = road.Halvexes();
    ASSERT_EQ(halvexes.size(), 1);
    ASSERT_NE(MilestoneRoad::HalvexOf(halvexes.first()), nullptr);
    EXPECT_GT(MilestoneRoad::HalvexOf(halvexes.first())->GetCombinationCount(), 0);

    const QString second = shared.folder + QStringLiteral("/Milestone Report Again.pdf");
    ASSERT_NO_FATAL_FAILURE(road.SavePdf(second));
    // The same text, but for the footer's method: the program starts again in the method it
    // last loaded, the one extracted from the archive.
    QStringList expected = PdfPageTexts(shared.FirstPdf());
    for (QString& page : expected)
        page.replace(QStringLiteral("\n") + kMethod + QStringLiteral(" "), QStringLiteral("\n") + kMethodBack + QStringLiteral(" "));
    EXPECT_EQ(PdfPageTexts(second), expected);
    EXPECT_EQ(road.run.prompts->UnansweredReport(), QString());
}

}  // namespace

TEST(MilestoneRoad, FromThreeFilesThroughTheBatchTheMapsTheReportAndTheMethodToTheDocumentReopened)
{
    QElapsedTimer timer;
    timer.start();
    if (!zv::test::InOwnProcess()) {
        ZV_REQUIRE_FCS_CORPUS();
        if (const QString missing = MissingForTheRoad(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
    }
    RunTwice(QStringLiteral("MilestoneRoad.FromThreeFilesThroughTheBatchTheMapsTheReportAndTheMethodToTheDocumentReopened"),
             QStringLiteral("ZORVANE_MILESTONE_PHASE"), QStringLiteral("ZORVANE_MILESTONE_SHARED"),
             [](const QString& folder) { FirstRun(Shared{folder}); },
             [](const QString& folder) { SecondRun(Shared{folder}); });
    if (!zv::test::InOwnProcess())
        std::printf("The milestone road took %.1f s.\n", double(timer.elapsed()) / 1000.0);
}
