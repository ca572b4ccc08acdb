// The maps on the road a user takes, in the application with its window offscreen: two Ostrel'
// maps on the report and the summary map are built by the lines of the batch's level, the
// document is saved, the application is ended and a new one started (a process of its own: the
// application starts once per process), and the document opened: every map comes back as saved
// (its stored keys and its coordinates) and a rebuild gives a map.  A template save writes the
// maps as they are and builds none.  The model is a list-mode file of the shared corpus (skipped
// when it is absent).

#include "App/RoadCommands.h"
#include "App/ZorvaneAppTestSupport.h"

#include "ActionSystem/CCommandProcessor.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "StateModel/CanvasObjects/FDGraph.h"
#include "StateModel/CanvasObjects/ZV_DragTSNEGraph.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_TSNEAllPlots.h"
#include "StateModel/Graphs/ZV_TSNEGraph.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "StateModel/Reports/ZV_Report.h"
#include "support/FcsCorpus.h"
#include "support/OwnProcessTest.h"
#include "support/StoredValues.h"

#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>

#include <vector>

using zv::test::ZorvaneAppRun;

namespace {

struct MapsRoad
{
    ZorvaneAppRun run;
    QTemporaryDir folder;
    CZV_CellTypeMap* document = nullptr;
    CCommandProcessor* processor = nullptr;

    void Attach()
    {
        run.Start();
        ASSERT_TRUE(run.app->GetAppHasStarted());
        document = dynamic_cast<CZV_CellTypeMap*>(run.app->FindCellTypeMap());
        processor = dynamic_cast<CCommandProcessor*>(run.app->GetChild(QStringLiteral("CommandProcessor")));
        ASSERT_NE(document, nullptr);
        ASSERT_NE(processor, nullptr);
    }

    // A small file read, two cell types on its first two measurements, analysed.
    void StartWithModel()
    {
        const QString file = zvtest::SmallestInstrumentListModeFile().Value(QStringLiteral("file"));
        ASSERT_FALSE(file.isEmpty()) << "the corpus has no small list-mode file";
        ASSERT_NO_FATAL_FAILURE(Attach());
        Submit(QStringLiteral("FCSOpen(") + ScriptQuote(zvtest::FcsCorpusPath(file))
               + QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); riDizuvi.SetDataSet(openDataSet); "
                                "packet = riDizuvi.ProcessFile(); SetListModePacket(packet);"));
        CSmartListMode* packet = document->GetCurrentPacket();
        ASSERT_NE(packet, nullptr);
        CRCGroup* transformed = packet->GetTransformed();
        ASSERT_GE(transformed->GetChildCount(), 2);
        for (const char* name : {"Low", "High"}) {
            CZV_CellType* cellType = document->AddNewCellType(QString::fromLatin1(name));
            ASSERT_NE(cellType, nullptr);
            cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
            cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
            for (int i = 0; i < 2; ++i)
                ASSERT_NE(cellType->AddNamedParameter(transformed->GetChildAt(i)->GetName(), 1), nullptr);
        }
        document->Analyze();
        Settle();
    }

    void Submit(const QString& script)
    {
        const CDataTransfer done = processor->Submit(script, false);
        ASSERT_EQ(done.m_errorCode, CDataTransfer::kSuccess) << script.toStdString() << ": "
                                                             << done.m_errorMessage.toStdString();
        Settle();
    }

    // The delayed lines and the events they post, until nothing is left.
    void Settle() { zv::test::road::SettleApplication(run); }

    CDataTransfer Run(const char* command, const QVariantList& arguments)
    {
        return zv::test::road::ExecuteCommand(document, "CZV_CellTypeMap", command, arguments);
    }

    CCanvasWidget* ReportCanvas() const
    {
        auto* report = dynamic_cast<CZV_Report*>(document->GetReport());
        return report ? report->EnsureReportCanvas() : nullptr;
    }

    QList<CZV_DragTSNEGraph*> Hosts() const
    {
        QList<CZV_DragTSNEGraph*> hosts;
        if (CCanvasWidget* canvas = ReportCanvas())
            for (CDragWidget* widget : canvas->GetDragWidgetsOfClass(QStringLiteral("CZV_DragTSNEGraph")))
                if (auto* host = dynamic_cast<CZV_DragTSNEGraph*>(widget))
                    hosts << host;
        return hosts;
    }

    static CZV_TSNEGraph* GraphOf(CZV_DragTSNEGraph* host)
    {
        return host ? dynamic_cast<CZV_TSNEGraph*>(host->GetMapGraphWidget()) : nullptr;
    }

    CSmartObject* SummaryMap() const
    {
        auto* registry = dynamic_cast<CZV_TreeManager*>(document->GetTreeManager());
        return registry ? registry->FindFDGraph() : nullptr;
    }

    // Two maps drawn on the report, with short builds, then built as the batch's level builds
    // them after each file.
    void AddTwoBuiltMaps()
    {
        CCanvasWidget* canvas = ReportCanvas();
        ASSERT_NE(canvas, nullptr);
        for (int i = 0; i < 2; ++i) {
            auto* host = new CZV_DragTSNEGraph(nullptr, canvas->MakeUniqueChildName(nullptr, QStringLiteral("t-SNE")));
            host->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(40 + 420 * i, 300, 400, 400)));
            canvas->AddDragWidget(host, false);
            CZV_TSNEGraph* graph = GraphOf(host);
            ASSERT_NE(graph, nullptr);
            CSmartTSNE* engine = graph->FindTSNESystem();
            ASSERT_NE(engine, nullptr);
            engine->SetIntProperty(CSmartTSNE::kMaxEventsKey, 400, CPropertyManager::kSilent);
            engine->SetIntProperty(CSmartTSNE::kMaxIterKey, 60, CPropertyManager::kSilent);
            engine->SetIntProperty(CSmartTSNE::kUseRealProbIterKey, 20, CPropertyManager::kSilent);
            engine->SetDoubleProperty(CSmartTSNE::kPerplexityKey, 10, CPropertyManager::kSilent);
            engine->SetIntProperty(CSmartTSNE::kNeighborhoodSizeKey, 30, CPropertyManager::kSilent);
            engine->SetIntProperty(CSmartTSNE::kRandSeedKey, 7 + i, CPropertyManager::kSilent);
        }
        Settle();
        ASSERT_EQ(Hosts().size(), 2);
        Submit(QStringLiteral("CreateZorvaneMap();BuildOstrelMaps(\"UPDATE_GRAPHICS\",\"REBUILD\",\"TEMPLATEMODE\");"));
        for (CZV_DragTSNEGraph* host : Hosts()) {
            CZV_TSNEGraph* graph = GraphOf(host);
            ASSERT_NE(graph, nullptr);
            EXPECT_TRUE(graph->FindTSNESystem()->HasTemplateData()) << host->GetName().toStdString();
            EXPECT_TRUE(graph->IsMapDataReady()) << host->GetName().toStdString();
        }
        ASSERT_NE(SummaryMap(), nullptr);
    }

    std::vector<float> Coordinates(CZV_DragTSNEGraph* host) const { return zv::test::road::MapCoordinates(document, host); }

    // The map errors shown so far.
    QStringList MapMessages()
    {
        QStringList texts;
        for (const CScriptedPromptService::Prompt& prompt : run.prompts->Prompts())
            if (prompt.text.startsWith(QStringLiteral("Error in reading in data for Ostrel'")))
                texts << prompt.text;
        return texts;
    }
};

}  // namespace

namespace {

// What the first run saw when it saved, for the second run to compare with: the stored values of
// each map host and of the summary map, and each map's coordinates.
struct SavedMaps
{
    QStringList names;
    QList<QMap<QString, QString>> keys;
    QList<QList<float>> coordinates;
    QMap<QString, QString> summary;
};

QMap<QString, QString> ToMap(const zvtest::StoredValues& values)
{
    QMap<QString, QString> map;
    for (const auto& [key, value] : values)
        map.insert(key, value);
    return map;
}

zvtest::StoredValues FromMap(const QMap<QString, QString>& map)
{
    zvtest::StoredValues values;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        values[it.key()] = it.value();
    return values;
}

// The values compared: all but the page keys every canvas object has (the places and sizes of
// the labels on the graph's and the summary map's canvas, their selection, the visible part of a
// plots canvas), which the page takes anew when it is laid out, and the times of the placement a
// read map runs on its events.
zvtest::StoredValues MapValues(const zvtest::StoredValues& values)
{
    static const char* const kPageKeys[] = {" OldVisibleRect", " XSizeInInches", " YSizeInInches", " Selected",
                                            " Geometry", " tSNE_InterpolationTime", " tSNE_TotalTime"};
    zvtest::StoredValues kept;
    for (const auto& [key, value] : values) {
        bool page = false;
        for (const char* suffix : kPageKeys)
            page = page || key.endsWith(QLatin1String(suffix));
        if (!page)
            kept[key] = value;
    }
    return kept;
}

QString SharedFolder() { return qEnvironmentVariable("ZORVANE_MAPS_ROAD_SHARED"); }
QString DocumentPath() { return SharedFolder() + QStringLiteral("/Maps.zv"); }
QString SavedPath() { return SharedFolder() + QStringLiteral("/saved.bin"); }

// The first run: two maps and the summary map built by the level's lines, the document saved.
void SaveRun()
{
    MapsRoad road;
    ASSERT_NO_FATAL_FAILURE(road.StartWithModel());
    ASSERT_NO_FATAL_FAILURE(road.AddTwoBuiltMaps());
    const CDataTransfer save = road.Run("SaveDocument", {DocumentPath(), "NoShow", "Replace"});
    ASSERT_TRUE(save.GetArg(CDataTransfer::ReturnName()) && save.GetArg(CDataTransfer::ReturnName())->toBool());
    SavedMaps saved;
    for (CZV_DragTSNEGraph* host : road.Hosts()) {
        saved.names << host->GetName();
        saved.keys << ToMap(zvtest::StoredValuesOf(host, host->GetName()));
        const std::vector<float> coordinates = road.Coordinates(host);
        ASSERT_FALSE(coordinates.empty()) << host->GetName().toStdString();
        saved.coordinates << QList<float>(coordinates.begin(), coordinates.end());
    }
    saved.summary = ToMap(zvtest::StoredValuesOf(road.SummaryMap(), QStringLiteral("FD Graph")));
    ASSERT_FALSE(saved.summary.isEmpty());
    QFile file(SavedPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out << saved.names << saved.keys << saved.coordinates << saved.summary;
}

// The second run, a new application: the document opened, every map as it was saved, a rebuild.
void OpenRun()
{
    SavedMaps saved;
    {
        QFile file(SavedPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the first run saved nothing";
        QDataStream in(&file);
        in >> saved.names >> saved.keys >> saved.coordinates >> saved.summary;
    }
    ASSERT_EQ(saved.names.size(), 2);
    MapsRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Attach());
    const CDataTransfer open = road.Run("OpenDocument", {DocumentPath(), "NoShow", "NoUpdate"});
    ASSERT_TRUE(open.GetArg(CDataTransfer::ReturnName()) && open.GetArg(CDataTransfer::ReturnName())->toBool());
    road.Settle();

    const QList<CZV_DragTSNEGraph*> hosts = road.Hosts();
    ASSERT_EQ(hosts.size(), 2);
    for (int i = 0; i < hosts.size(); ++i) {
        SCOPED_TRACE(saved.names[i].toStdString());
        EXPECT_EQ(hosts[i]->GetName(), saved.names[i]);
        EXPECT_EQ(zvtest::DescribeStoredValueDifferences(MapValues(FromMap(saved.keys[i])),
                                                 MapValues(zvtest::StoredValuesOf(hosts[i], saved.names[i]))),
                  QString());
        const std::vector<float> coordinates = road.Coordinates(hosts[i]);
        EXPECT_EQ(QList<float>(coordinates.begin(), coordinates.end()), saved.coordinates[i]);
    }
    EXPECT_EQ(zvtest::DescribeStoredValueDifferences(MapValues(FromMap(saved.summary)),
                                             MapValues(zvtest::StoredValuesOf(road.SummaryMap(), QStringLiteral("FD Graph")))),
              QString());
    EXPECT_EQ(road.MapMessages(), QStringList()) << "the open reads the maps without an error";

    // A rebuild after the open makes a map again.
    CZV_TSNEGraph* graph = MapsRoad::GraphOf(hosts.first());
    ASSERT_NE(graph, nullptr);
    graph->RebuildOstrelForAllEvents();
    road.Settle();
    EXPECT_EQ(graph->GetLastRunCode(), 0);
    EXPECT_TRUE(graph->FindTSNESystem()->HasTemplateData());
    EXPECT_TRUE(graph->IsMapDataReady());
    EXPECT_EQ(road.MapMessages(), QStringList());
}

}  // namespace

// The application starts once per process, so the restart is a second process: the first saves,
// the second opens what it saved.
TEST(MapsRoad, ASavedDocumentGivesItsMapsBackAfterARestartAndARebuildGivesAMap)
{
    const QString phase = qEnvironmentVariable("ZORVANE_MAPS_ROAD_PHASE");
    if (zv::test::InOwnProcess()) {
        if (phase == QStringLiteral("save"))
            SaveRun();
        else if (phase == QStringLiteral("open"))
            OpenRun();
        else
            FAIL() << "no phase";
        return;
    }
    ZV_REQUIRE_FCS_CORPUS();
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const QString name = QStringLiteral("MapsRoad.ASavedDocumentGivesItsMapsBackAfterARestartAndARebuildGivesAMap");
    for (const char* run : {"save", "open"}) {
        QTemporaryDir root;
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("ZORVANE_MAPS_ROAD_PHASE"), QString::fromLatin1(run));
        extra.insert(QStringLiteral("ZORVANE_MAPS_ROAD_SHARED"), shared.path());
        const zv::test::OwnProcessResult result = zv::test::RunOwnProcess(name, root.path(), extra);
        const bool passed = result.finished && result.exitStatus == QProcess::NormalExit && result.exitCode == 0 &&
                            result.output.contains("[  PASSED  ] 1 test");
        ASSERT_TRUE(passed) << "the " << run << " run:\n" << result.output.toStdString();
    }
}

ZV_OWN_PROCESS_TEST(MapsRoad, ATemplateSaveWritesTheMapsAsTheyAreAndBuildsNone)
{
    ZV_REQUIRE_FCS_CORPUS();
    MapsRoad road;
    ASSERT_NO_FATAL_FAILURE(road.StartWithModel());
    ASSERT_NO_FATAL_FAILURE(road.AddTwoBuiltMaps());
    std::vector<std::vector<float>> before;
    std::vector<zvtest::StoredValues> engines;
    std::vector<bool> templateModes;
    for (CZV_DragTSNEGraph* host : road.Hosts()) {
        before.push_back(road.Coordinates(host));
        CSmartTSNE* engine = MapsRoad::GraphOf(host)->FindTSNESystem();
        engines.push_back(zvtest::StoredValuesOf(engine, host->GetName()));
        templateModes.push_back(engine->GetBoolProperty(CSmartTSNE::kTemplateModeKey));
    }

    const QString path = road.folder.filePath(QStringLiteral("Template.zv"));
    const CDataTransfer saved = road.Run("SaveTemplateDocument", {path, "NoShow", "Replace"});
    ASSERT_TRUE(saved.GetArg(CDataTransfer::ReturnName()) && saved.GetArg(CDataTransfer::ReturnName())->toBool())
        << saved.m_errorMessage.toStdString();
    road.Settle();

    const QList<CZV_DragTSNEGraph*> hosts = road.Hosts();
    ASSERT_EQ(hosts.size(), 2);
    for (int i = 0; i < hosts.size(); ++i) {
        SCOPED_TRACE(hosts[i]->GetName().toStdString());
        CZV_TSNEGraph* graph = MapsRoad::GraphOf(hosts[i]);
        CSmartTSNE* engine = graph->FindTSNESystem();
        EXPECT_EQ(road.Coordinates(hosts[i]), before[size_t(i)]) << "the map keeps its coordinates";
        // A build would have rewritten the run's figures (its times, its final error).
        EXPECT_EQ(zvtest::DescribeStoredValueDifferences(engines[size_t(i)], zvtest::StoredValuesOf(engine, hosts[i]->GetName())),
                  QString());
        EXPECT_EQ(engine->GetBoolProperty(CSmartTSNE::kTemplateModeKey), templateModes[size_t(i)]);
        EXPECT_TRUE(graph->IsMapDataReady()) << "the graph shows its map";
    }
}
