// The Ostrel' map on a page: the host and its engine entries, the graph's children and option
// set, the choice lists, the script commands, the event transfer and its error codes, the build
// and its write-back, and the row list across files.

#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/Graphs/CDrag2PRegion.h"
#include "support/RecordingPaintDevice.h"
#include "support/ScriptedPrompts.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CLinkageSystem.h"
#include "StateModel/CanvasObjects/DragFDNode.h"
#include "StateModel/Graphs/CBuildTSNEMode.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "StateModel/CanvasObjects/CellTypePageFixture.h"
#include "StateModel/Graphs/MapGraphFixture.h"
#include "StateModel/CanvasObjects/ZV_DragTSNEGraph.h"
#include "StateModel/Document/ModelOstrelMaps.h"
#include "StateModel/Graphs/ZV_TSNEAllPlots.h"
#include "StateModel/Graphs/ZV_TSNEGraph.h"
#include "StateModel/Maps/CSmartOstrelManager.h"
#include "StateModel/CanvasObjects/FDNode.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "StateModel/Renderers/ZV_PlotParamTSNEGraph.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "filesystem/CFCSFileManager.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QToolButton>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStatusBar>

#include <functional>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <random>

namespace {

using mapgraphtest::kRows;
using mapgraphtest::MapFixture;

QStringList RowNames(const CQlxCBChoiceDlg* list, bool checkedOnly)
{
    QStringList names;
    for (qint32 i = 0; i < list->GetChildCount(); ++i)
        if (const CQlxOptionItem* row = list->GetOptionAt(i); row && (!checkedOnly || row->IsChecked()))
            names << row->GetName() + QLatin1Char('=') + row->GetText(1);
    return names;
}

}  // namespace

TEST(TSNEGraph, HostsAreNamedInTurnAndOwnTheirEngineEntries)
{
    MapFixture f;
    CZV_DragTSNEGraph* second = f.AddHost();
    CListModeEngine* engine = f.page.model.document->GetListModeEngine();
    ASSERT_NE(engine, nullptr);
    for (CZV_DragTSNEGraph* host : {f.host, second}) {
        const QString name = host->GetName();
        EXPECT_EQ(host->GetStringProperty(CDumbObject::kUserNameKey), name);
        EXPECT_DOUBLE_EQ(host->GetDoubleProperty(CDragContainer::kXDefaultSizeInInchesKey), 5);
        qint32 a = -1, b = -1, gate = -1;
        EXPECT_TRUE(host->LinkMapColumns(&a, &b, &gate)) << name.toStdString();
        EXPECT_EQ(a, f.page.model.Column(name + QStringLiteral("_A")));
        EXPECT_EQ(b, f.page.model.Column(name + QStringLiteral("_B")));
        EXPECT_GE(gate, 0);
        ASSERT_NE(f.Graph(host), nullptr);
    }
    EXPECT_EQ(f.host->GetName(), QStringLiteral("t-SNE1"));
    EXPECT_EQ(second->GetName(), QStringLiteral("t-SNE2"));
    // A second link adds nothing: the columns stay where they are.
    const qint32 before = f.page.model.packet->GetTransformed()->GetChildCount();
    qint32 a = -1;
    EXPECT_TRUE(f.host->LinkMapColumns(&a));
    EXPECT_EQ(f.page.model.packet->GetTransformed()->GetChildCount(), before);

    auto* loose = new CZV_DragTSNEGraph(nullptr, QStringLiteral("Loose"));
    EXPECT_EQ(loose->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Ostrel Graph"));
    qint32 outs[3] = {5, 5, 5};
    EXPECT_FALSE(loose->LinkMapColumns(&outs[0], &outs[1], &outs[2]));
    EXPECT_EQ(outs[0], -1);
    EXPECT_EQ(outs[2], -1);
    delete loose;
}

TEST(TSNEGraph, GraphHasItsChildrenOptionSetAndLists)
{
    MapFixture f;
    CZV_TSNEGraph* graph = f.Graph();
    ASSERT_NE(graph, nullptr);
    for (const QString& name : {CZV_TSNEGraph::MeasurementChoiceName(), CZV_TSNEGraph::CellTypeChoiceName(),
                                CZV_TSNEGraph::EngineName(), CZV_TSNEGraph::ManagerName()}) {
        CDumbObject* child = graph->GetChild(name);
        ASSERT_NE(child, nullptr) << name.toStdString();
        EXPECT_EQ(child->GetIntProperty(CDumbObject::kUserDeletableKey), 0) << name.toStdString();
    }
    CZV_TSNEAllPlots* options = graph->FindOptionSet();
    ASSERT_NE(options, nullptr) << "the canvas's container is replaced by the map's option set";
    EXPECT_EQ(options->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("General"));
    EXPECT_EQ(options->GetEngine(), graph->FindTSNESystem());
    ASSERT_NE(graph->FindMapPlot(), nullptr);
    EXPECT_EQ(graph->FindMapPlot()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Ostrel'"));
    EXPECT_NE(options->GetChild(CZV_TSNEAllPlots::ClassesName()), nullptr);
    EXPECT_NE(options->GetChild(CZV_TSNEAllPlots::ContoursName()), nullptr);
    EXPECT_TRUE(graph->FindMeasurementChoice()->GetBoolProperty(CQlxCBChoiceDlg::kCBChoiceSortModeKey));

    // Requests: the engine and the library find each other through the graph.
    struct Case
    {
        qint64 id;
        const char* entry;
        CDumbObject* object;
    };
    for (const Case& c : {Case{zv::CommandBaseOf(zv::ClassIdOf("CSmartTSNE")), "SmartTSNE Address", graph->FindTSNESystem()},
                          Case{zv::CommandBaseOf(zv::ClassIdOf("CSmartOstrelManager")), "Ostrel Manager Address",
                               graph->FindOstrelManager()}}) {
        CDataTransfer packet;
        ASSERT_TRUE(graph->ProcessRequest(nullptr, c.id, &packet)) << c.entry;
        const QVariant* address = packet.GetArg(QString::fromLatin1(c.entry));
        ASSERT_NE(address, nullptr) << c.entry;
        EXPECT_EQ(address->toULongLong(), ObjectAddress(c.object)) << c.entry;
    }
}

TEST(TSNEGraph, CellTypeListOffersCompetitiveAndNonCompetitiveCellTypes)
{
    MapFixture f;
    f.page.model.AddCellType(QStringLiteral("Mono"), 2);  // NonCompetitive
    f.page.model.AddCellType(QStringLiteral("Sel"), 1);   // Selective
    CZV_TSNEAllPlots* options = f.Graph()->FindOptionSet();
    options->RebuildCellTypeList(false);
    const CQlxCBChoiceDlg* list = f.Graph()->FindCellTypeChoice();
    EXPECT_EQ(RowNames(list, false), (QStringList{"Unclassifieds=0", "Lymphocytes=2", "Blast cells=3", "Mono=4"}));
    EXPECT_EQ(RowNames(list, true), (QStringList{"Unclassifieds=0", "Lymphocytes=2", "Blast cells=3"}));

    // Checks are kept by row name: a renamed cell type loses its check.
    CZV_CellType* mono = f.page.model.document->FindCellTypeByName(QStringLiteral("Mono"), false);
    options->SetCellTypeChosen(mono, true);
    EXPECT_TRUE(options->IsCellTypeChosen(mono));
    f.page.cellType->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Blasts 2"), CPropertyManager::kSilent);
    options->RebuildCellTypeList(true);
    EXPECT_EQ(RowNames(list, true), (QStringList{"Unclassifieds=0", "Lymphocytes=2", "Mono=4"}));
    EXPECT_FALSE(options->IsCellTypeChosen(f.page.cellType));
}

TEST(TSNEGraph, MeasurementListOffersTheDatabaseEntriesOfTheTransformedColumns)
{
    MapFixture f;
    CZV_TSNEAllPlots* options = f.Graph()->FindOptionSet();
    options->RebuildMeasurementList(true, false);
    const CQlxCBChoiceDlg* list = f.Graph()->FindMeasurementChoice();
    QStringList checked;
    for (const QString& row : RowNames(list, true))
        checked << row.section(QLatin1Char('='), 0, 0);
    ASSERT_EQ(checked, (QStringList{"FL1", "FL2", "FL3"}));
    options->SetMeasurementChosen(QStringLiteral("FL2"), false);
    options->RebuildMeasurementList(true, true);
    EXPECT_FALSE(dynamic_cast<CQlxOptionItem*>(list->GetChild(QStringLiteral("FL2")))->IsChecked());
    EXPECT_TRUE(dynamic_cast<CQlxOptionItem*>(list->GetChild(QStringLiteral("FL3")))->IsChecked());
}

TEST(TSNEGraph, SetOstrelParamsReadsUpToFourArguments)
{
    struct Case
    {
        QStringList arguments;
        const char* error;  // null: none
        qint32 maxEvents;
    };
    const Case cases[] = {
        {{"N=10000", "U=50"}, nullptr, 10000},
        {{"N = 1 0000"}, nullptr, 10000},
        {{"n=5"}, "Problem found with argument 1.", -1},
        {{"=5"}, "Problem found with argument 1.", -1},
        {{"N5"}, "Problem found with argument 1.", -1},
        {{"N=abc"}, "Problem found with argument 1.", -1},
        {{"N=3000000000"}, "Problem found with argument 1.", -1},
        {{"U=5", "N=xyz"}, "Problem found with argument 2.", -1},
        {{"N=100", "U=5", "T=0.4", "M=300", "R=3"}, "Only four arguments allowed.", 100},
    };
    for (const Case& c : cases) {
        MapFixture f;
        CSmartTSNE* engine = f.Engine();
        const qint32 before = engine->GetIntProperty(CSmartTSNE::kMaxEventsKey);
        const CDataTransfer result = f.RunHostCommand("SetOstrelParams", c.arguments);
        const std::string label = c.arguments.join(',').toStdString();
        if (c.error) {
            EXPECT_EQ(result.m_errorCode, 2) << label;
            EXPECT_EQ(result.m_errorMessage, QString::fromLatin1(c.error)) << label;
        } else {
            EXPECT_EQ(result.m_errorCode, 0) << label;
        }
        EXPECT_EQ(engine->GetIntProperty(CSmartTSNE::kMaxEventsKey), c.maxEvents < 0 ? before : c.maxEvents) << label;
    }
    MapFixture f;
    CSmartTSNE* engine = f.Engine();
    f.RunHostCommand("SetOstrelParams", {"NS=1", "RI=1", "ND=0", "U=50"});
    EXPECT_EQ(engine->GetIntProperty(CSmartTSNE::kNeighborhoodSizeKey), 2);
    EXPECT_TRUE(engine->GetBoolProperty(CSmartTSNE::kRandomInitializationKey));
    EXPECT_FALSE(engine->GetBoolProperty(CSmartTSNE::kNormalDistributionKey));
    EXPECT_DOUBLE_EQ(engine->GetDoubleProperty(CSmartTSNE::kPerplexityKey), 50);
}

TEST(TSNEGraph, TransferReportsWhatIsMissingInOrder)
{
    struct Case
    {
        const char* what;
        void (*breakIt)(MapFixture&);
        qint32 code;
    };
    const Case cases[] = {
        {"no model", [](MapFixture& f) { f.Graph()->SetModel(nullptr); }, 14},
        {"no file manager", [](MapFixture& f) { delete f.files; }, 15},
        {"two rows", [](MapFixture& f) { f.page.model.packet->SetUsedRows(2); }, 2},
        {"no measurement checked",
         [](MapFixture& f) { f.Graph()->FindMeasurementChoice()->DeSelectAll(); }, 7},
        {"no cell type checked", [](MapFixture& f) { f.Graph()->FindCellTypeChoice()->DeSelectAll(); }, 11},
        {"no event of the chosen cell types",
         [](MapFixture& f) {
             CQlxCBChoiceDlg* list = f.Graph()->FindCellTypeChoice();
             list->DeSelectAll();
             list->AddOption(QStringLiteral("Nobody"), true)->SetText(1, QStringLiteral("9"));
         },
         12},
        {"no engine", [](MapFixture& f) { f.Graph()->DeleteChildByName(CZV_TSNEGraph::EngineName(), false, false); }, 4},
    };
    for (const Case& c : cases) {
        MapFixture f;
        c.breakIt(f);
        EXPECT_EQ(f.Graph()->TransferEvents(), c.code) << c.what;
    }
}

TEST(TSNEGraph, TransferSamplesANewMapAndKeepsEveryEventInTemplateMode)
{
    MapFixture f;
    CZV_TSNEGraph* graph = f.Graph();
    CSmartTSNE* engine = f.Engine();
    engine->SetIntProperty(CSmartTSNE::kMaxEventsKey, 160, CPropertyManager::kSilent);
    // Only the two cell types: 400 events, every 2.5th kept.
    CQlxCBChoiceDlg* cellTypes = graph->FindCellTypeChoice();
    dynamic_cast<CQlxOptionItem*>(cellTypes->GetChild(QStringLiteral("Unclassifieds")))->SetChecked(false);
    ASSERT_EQ(graph->TransferEvents(), 0);
    const std::vector<qint32>& rows = graph->GetPacketRows();
    ASSERT_EQ(rows.size(), 160u);
    // Selected rows are 0, 1, 3, 4, 6, 7 ...; positions 0, 2, 5, 7 of them.
    EXPECT_EQ(std::vector<qint32>(rows.begin(), rows.begin() + 4), (std::vector<qint32>{0, 3, 7, 10}));
    EXPECT_EQ(engine->XData.GetRows(), 160);
    EXPECT_EQ(engine->XData.GetCols(), 3);
    EXPECT_EQ(engine->YData.GetRows(), 160);
    EXPECT_FALSE(engine->TemplateMapping);
    EXPECT_FLOAT_EQ(engine->XData.At(1, 0), f.Cell(3, QStringLiteral("FL1")));
    EXPECT_EQ(graph->GetMapMeasurementNames(), (QStringList{"FL1", "FL2", "FL3"}));

    // The same seed, data and choices start from the same positions.
    const CArray2D<float> start = engine->YData;
    ASSERT_EQ(graph->TransferEvents(), 0);
    for (qint32 i = 0; i < start.GetRows(); ++i)
        ASSERT_EQ(engine->YData.At(i, 0), start.At(i, 0)) << i;

    // "Cell Type Weighted": the arrays take exactly the events kept.
    f.Graph()->FindMapPlot()->SetIntProperty(CZV_PlotParamTSNEGraph::kSamplingMethodKey,
                                             CZV_PlotParamTSNEGraph::kCellTypeWeighted, CPropertyManager::kSilent);
    ASSERT_EQ(graph->TransferEvents(), 0);
    EXPECT_NEAR(double(graph->GetPacketRows().size()), 160.0, 40.0);
    EXPECT_EQ(engine->XData.GetRows(), qint32(graph->GetPacketRows().size()));
}

TEST(TSNEGraph, BuildWritesTheMapBackAndTemplateModePlacesEveryEvent)
{
    MapFixture f;
    f.QuickSettings();
    CZV_TSNEGraph* graph = f.Graph();
    CSmartTSNE* engine = f.Engine();
    engine->SetIntProperty(CSmartTSNE::kMaxEventsKey, 300, CPropertyManager::kSilent);
    graph->BuildMap(false, true, false);
    ASSERT_EQ(graph->GetLastRunCode(), 0);
    ASSERT_TRUE(engine->HasTemplateData());
    const QString a = f.host->GetNameA();
    const QString b = f.host->GetNameB();
    std::vector<bool> mapped(kRows, false);
    for (qint32 row : graph->GetPacketRows())
        mapped[size_t(row)] = true;
    qint32 off = 0;
    for (qint32 r = 0; r < kRows; ++r) {
        const float x = f.Cell(r, a);
        if (mapped[size_t(r)]) {
            EXPECT_GT(x, -1000.0f) << r;
        } else {
            EXPECT_LE(x, -1000.0f) << r;
            EXPECT_LE(f.Cell(r, b), -1000.0f) << r;
            ++off;
        }
    }
    EXPECT_EQ(off, kRows - 300);
    // The columns hold display-scale values: placed with the canvas's transformed-to-pixel
    // mapping, each event lands where the axes put its map position.
    {
        CPlotsWidget* canvas = graph->GetPlotsWidget();
        ASSERT_NE(canvas, nullptr);
        const CTransformation* tx = canvas->GetXTransform().AcquireTransformation();
        const CTransformation* ty = canvas->GetYTransform().AcquireTransformation();
        const std::vector<qint32>& rows = graph->GetPacketRows();
        for (qint32 i = 0; i < qint32(rows.size()); i += 7) {
            const double pixelX = tx->TransformedToScale(f.Cell(rows[size_t(i)], a));
            const double pixelY = ty->TransformedToScale(f.Cell(rows[size_t(i)], b));
            EXPECT_NEAR(pixelX, tx->LinearToScale(engine->YData.At(i, 0)), 0.01) << i;
            EXPECT_NEAR(pixelY, ty->LinearToScale(engine->YData.At(i, 1)), 0.01) << i;
        }
        canvas->GetXTransform().ReleaseTransformation();
        canvas->GetYTransform().ReleaseTransformation();
    }
    EXPECT_GE(graph->GetXLow(), -1000.0f);
    EXPECT_LE(graph->GetXLow(), -10.0f);
    const CZV_TSNEAllPlots* options = graph->FindOptionSet();
    EXPECT_GT(options->GetDoubleProperty(CZV_TSNEAllPlots::kClusteringIndexKey), 0.0);
    EXPECT_GT(options->GetDoubleProperty(CZV_TSNEAllPlots::kBetaClusteringIndexKey), 0.0);
    for (CZV_CellType* cellType : {f.page.other, f.page.cellType})
        EXPECT_GT(graph->GetCellTypeStatistics().At(cellType->GetID() - 1, 0), 0.0) << cellType->GetID();

    // Template mode: every chosen event is placed on the map.
    graph->BuildMap(false, false, true);
    ASSERT_EQ(graph->GetLastRunCode(), 0);
    EXPECT_TRUE(engine->TemplateMapping);
    ASSERT_EQ(graph->GetPacketRows().size(), size_t(kRows));
    for (qint32 r = 0; r < kRows; ++r)
        ASSERT_GT(f.Cell(r, a), -1000.0f) << r;
}

// The events of a file are placed on the template map once: the model's event pass of a new file
// places them, the same file analysed again (a changed model, a template save) leaves the map.
TEST(TSNEGraph, AnalysingTheMappedFileAgainBuildsNothingANewFileIsPlaced)
{
    MapFixture f;
    f.QuickSettings();
    CZV_TSNEGraph* graph = f.Graph();
    f.Engine()->SetIntProperty(CSmartTSNE::kMaxEventsKey, 300, CPropertyManager::kSilent);
    graph->BuildMap(false, true, true);
    ASSERT_EQ(graph->GetLastRunCode(), 0);
    ASSERT_TRUE(f.Engine()->TemplateMapping);
    const QString a = f.host->GetNameA();
    const qint32 column = f.page.model.Column(a);
    ASSERT_GE(column, 0);
    const auto mark = [&] {
        CRowColumn::RowTable data = f.page.model.packet->LockData();
        reinterpret_cast<float*>(data[0][f.page.model.packet->GetTransformedIndex()])[column] = 12345.0f;
        f.page.model.packet->UnlockData();
    };
    const auto eventPass = [&] {
        CZV_CellTypeMap* model = f.page.model.document;
        model->Flags().busy = true;
        graph->OnNotify(model, CZV_CellTypeMap::MODEL_NOTIFICATION, 4102, nullptr);
        model->Flags().busy = false;
    };
    mark();
    eventPass();
    EXPECT_EQ(f.Cell(0, a), 12345.0f) << "the same file: no placement";
    f.SetFileId(12);
    eventPass();
    EXPECT_NE(f.Cell(0, a), 12345.0f) << "a new file's events are placed";
    EXPECT_EQ(graph->GetPacketRowsFileId(), 12);
}

// A map host that holds no map says in its data area how to make one; a built map does not.
TEST(TSNEGraphOverlays, AnEmptyMapSaysHowToFillIt)
{
    MapFixture f;
    f.QuickSettings();
    CZV_TSNEGraph* graph = f.Graph();
    CZV_TSNEAllPlots* options = graph->FindOptionSet();
    graph->RefreshGraph();
    const auto texts = [&] {
        CRecordingPaintDevice device(QSize(800, 800));
        QPainter painter(&device);
        options->PaintLast(&painter);
        painter.end();
        QStringList all;
        for (const auto& text : device.engine.record.texts)
            all << text.text;
        return all;
    };
    EXPECT_EQ(texts(), QStringList{CZV_TSNEAllPlots::EmptyMapHint()});
    EXPECT_TRUE(CZV_TSNEAllPlots::EmptyMapHint().contains(QStringLiteral("Rebuild Ostrel' for All Events...")));
    f.Engine()->SetIntProperty(CSmartTSNE::kMaxEventsKey, 300, CPropertyManager::kSilent);
    graph->BuildMap(true, true, false);
    EXPECT_TRUE(texts().isEmpty());
}

// GetOstrel counts the maps the user has: a host on a page of the model is map 0.
TEST(TSNEGraph, GetOstrelFindsAMapOnAPageOfTheModel)
{
    MapFixture f;
    auto* registry = dynamic_cast<CZV_TreeManager*>(f.page.model.document->GetTreeManager());
    ASSERT_NE(registry, nullptr);
    CDataTransfer first;
    first.SetArg(CDataTransfer::ArgName(1), 0);
    registry->DoGetOstrel(&first);
    EXPECT_EQ(first.m_errorCode, 0) << first.m_errorMessage.toStdString();
    ASSERT_NE(first.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_EQ(first.GetArg(CDataTransfer::ReturnName())->toULongLong(), ObjectAddress(f.host));
    CZV_DragTSNEGraph* second = f.AddHost();
    CDataTransfer next;
    next.SetArg(CDataTransfer::ArgName(1), 1);
    registry->DoGetOstrel(&next);
    ASSERT_NE(next.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_EQ(next.GetArg(CDataTransfer::ReturnName())->toULongLong(), ObjectAddress(second));
    CDataTransfer past;
    past.SetArg(CDataTransfer::ArgName(1), 2);
    registry->DoGetOstrel(&past);
    EXPECT_EQ(past.m_errorMessage, QStringLiteral("Illegal Ostrel' map requested."));
}

TEST(TSNEGraph, ARowListOfAnotherFileWritesNoCoordinates)
{
    MapFixture f;
    f.QuickSettings();
    CZV_TSNEGraph* graph = f.Graph();
    f.Engine()->SetIntProperty(CSmartTSNE::kMaxEventsKey, 300, CPropertyManager::kSilent);
    graph->BuildMap(false, true, false);
    ASSERT_EQ(graph->GetLastRunCode(), 0);
    const QString a = f.host->GetNameA();
    const qint32 mappedRow = graph->GetPacketRows().front();
    ASSERT_GT(f.Cell(mappedRow, a), -1000.0f);

    struct Case
    {
        const char* what;
        void (*change)(MapFixture&);
    };
    const Case cases[] = {
        {"another file", [](MapFixture& m) { m.SetFileId(12); }},
        {"a list of the wrong length",
         [](MapFixture& m) {
             std::vector<qint32> rows = m.Graph()->GetPacketRows();
             rows.pop_back();
             m.Graph()->SetPacketRows(rows, m.Graph()->GetPacketRowsFileId());
         }},
    };
    for (const Case& c : cases) {
        const std::vector<qint32> rows = graph->GetPacketRows();
        const qint32 fileId = graph->GetPacketRowsFileId();
        c.change(f);
        graph->FillTransformedParams(false);
        EXPECT_LE(f.Cell(mappedRow, a), -1000.0f) << c.what;
        graph->SetPacketRows(rows, fileId);
        f.SetFileId(11);
        graph->FillTransformedParams(false);
        EXPECT_GT(f.Cell(mappedRow, a), -1000.0f) << c.what;
    }
}

TEST(TSNEGraph, RowListRoundTripsThroughItsByteForm)
{
    const std::vector<std::vector<qint32>> lists = {{}, {0}, {5, 3, 70000, -1}};
    for (const std::vector<qint32>& rows : lists) {
        std::vector<qint32> back{9, 9};
        EXPECT_TRUE(CZV_TSNEGraph::DecodeRows(CZV_TSNEGraph::EncodeRows(rows), back));
        EXPECT_EQ(back, rows);
    }
    QByteArray damaged = CZV_TSNEGraph::EncodeRows({1, 2, 3});
    damaged.chop(2);
    std::vector<qint32> back{9};
    EXPECT_FALSE(CZV_TSNEGraph::DecodeRows(damaged, back));
    EXPECT_TRUE(back.empty());
    QByteArray huge = CZV_TSNEGraph::EncodeRows({1});
    huge[0] = char(0x7F);
    EXPECT_FALSE(CZV_TSNEGraph::DecodeRows(huge, back)) << "a count the bytes do not hold";
}

TEST(TSNEGraph, ModelBuildsEveryMapAndRefusesWhileOneIsBuilt)
{
    MapFixture f;
    f.QuickSettings();
    f.Engine()->SetIntProperty(CSmartTSNE::kMaxEventsKey, 200, CPropertyManager::kSilent);
    const QList<CZV_OstrelMapBuilder*> maps = zv::modeldoc::CollectOstrelMaps(f.page.model.document);
    ASSERT_EQ(maps.size(), 1);
    EXPECT_EQ(maps[0], static_cast<CZV_OstrelMapBuilder*>(f.Graph()));
    const CDataTransfer result = f.page.model.Run("BuildOstrelMaps", {"UPDATE_GRAPHICS", "NO", "NO"});
    EXPECT_EQ(result.m_errorCode, 0);
    EXPECT_EQ(f.Graph()->GetLastRunCode(), 0);
    EXPECT_EQ(f.Graph()->GetPacketRows().size(), 200u);
    EXPECT_FALSE(zv::modeldoc::IsBuildingOstrelMap(f.page.model.document));
}

TEST(TSNEGraph, OptionPagesFollowTheEngineLinkAndTheAltKey)
{
    MapFixture f;
    CZV_TSNEAllPlots* options = f.Graph()->FindOptionSet();
    // Rows per page heading, in order.
    const auto pages = [&] {
        QStringList list;
        for (const CEditPropertyItem* item : options->GetPropertyItems()) {
            if (item->kind == CEditPropertyItem::HeadingRow)
                list << item->headerText.trimmed() + QStringLiteral(":0");
            else if (!list.isEmpty())
                list.back() = list.back().section(QLatin1Char(':'), 0, 0) + QLatin1Char(':') +
                              QString::number(list.back().section(QLatin1Char(':'), 1).toInt() + 1);
        }
        return list;
    };
    struct Case
    {
        bool engine, alt;
        QStringList expected;
    };
    const Case cases[] = {
        {true, false, {"Graphics:12", "Measurements and Cell Types:4", "Ostrel Options:4", "Ostrel Results:7"}},
        {true, true,
         {"Graphics:12", "Measurements and Cell Types:4", "Ostrel Options:11", "Low-Level Ostrel Setup:18",
          "Ostrel Results:11"}},
        {false, true, {"Graphics:12", "Measurements and Cell Types:4"}},
    };
    CSmartTSNE* engine = f.Engine();
    for (const Case& c : cases) {
        options->SetEngine(c.engine ? engine : nullptr);
        options->BuildPages(c.alt);
        EXPECT_EQ(pages(), c.expected) << c.engine << c.alt;
    }
    // The outlier colour follows the background only with the engine link.
    CZV_PlotParamTSNEGraph* dots = f.Graph()->FindMapPlot();
    for (const bool linked : {false, true}) {
        options->SetEngine(linked ? engine : nullptr);
        dots->SetUIntProperty(CZV_PlotParamTSNEGraph::kOutlierColorKey, 0xFF123456u, CPropertyManager::kSilent);
        options->SetUIntProperty(CAllPlots::kPlotsBackgroundColorKey, 0xFFFFFFFFu, CPropertyManager::kNotifyAlways);
        EXPECT_EQ(dots->GetUIntProperty(CZV_PlotParamTSNEGraph::kOutlierColorKey), linked ? 0xFF000000u : 0xFF123456u);
        options->SetUIntProperty(CAllPlots::kPlotsBackgroundColorKey, 0xFF000001u, CPropertyManager::kSilent);
    }
}

// Runs the action when the graph's progress bar first changes its value, that is inside the
// progress handler while the engine runs.
class CDuringBuild : public QObject
{
public:
    CDuringBuild(QObject* axisArea, std::function<void()> action) : m_action(std::move(action))
    {
        axisArea->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (auto* bar = qobject_cast<QProgressBar*>(static_cast<QChildEvent*>(event)->child()))
                connect(bar, &QProgressBar::valueChanged, this, [this] {
                    if (!ran) {
                        ran = true;
                        m_action();
                    }
                });
        return QObject::eventFilter(watched, event);
    }
    bool ran = false;

private:
    std::function<void()> m_action;
};

TEST(TSNEGraph, ABuildAskedForDuringABuildIsIgnoredAndADeletedHostEndsIt)
{
    {
        MapFixture f;
        f.QuickSettings();
        CZV_TSNEGraph* graph = f.Graph();
        f.Engine()->SetIntProperty(CSmartTSNE::kMaxEventsKey, 300, CPropertyManager::kSilent);
        qint32 analysisError = 0;
        QString analysisMessage;
        CDuringBuild during(static_cast<QWidget*>(graph->GetXAxisArea()), [&] {
            EXPECT_TRUE(graph->IsBuilding());
            graph->BuildMap(true, true, true);  // would end with all 600 events placed
            const CDataTransfer analysis = f.page.model.Run("AnalyzeData");
            analysisError = analysis.m_errorCode;
            analysisMessage = analysis.m_errorMessage;
        });
        graph->BuildMap(false, true, false);
        ASSERT_TRUE(during.ran) << "the progress handler ran";
        EXPECT_EQ(analysisError, 2);
        EXPECT_EQ(analysisMessage, QStringLiteral("An Ostrel' map is being built."));
        EXPECT_EQ(graph->GetLastRunCode(), 0);
        EXPECT_EQ(graph->GetPacketRows().size(), 300u);
        EXPECT_FALSE(graph->IsBuilding());
        EXPECT_EQ(graph->GetProgressBar(), nullptr);
    }
    {
        MapFixture f;
        f.QuickSettings();
        f.Engine()->SetIntProperty(CSmartTSNE::kMaxEventsKey, 300, CPropertyManager::kSilent);
        QPointer<CZV_DragTSNEGraph> host = f.host;
        // The host goes while the handler shows the progress in the status bar.
        QStatusBar* status = f.Graph()->GetStatusBar();
        ASSERT_NE(status, nullptr);
        bool ran = false;
        QObject::connect(status, &QStatusBar::messageChanged, status, [&] {
            if (!ran && host) {
                ran = true;
                delete host.data();
            }
        });
        f.Graph()->BuildMap(true, true, true);
        ASSERT_TRUE(ran);
        EXPECT_TRUE(host.isNull());
        EXPECT_EQ(zv::modeldoc::CollectOstrelMaps(f.page.model.document).size(), 0);
    }
}

TEST(TSNEGraph, DotsOfferHeatMapMeasurementsByColumnAndStepThroughThem)
{
    MapFixture f;
    CZV_PlotParamTSNEGraph* dots = f.Graph()->FindMapPlot();
    dots->PrepareForEdit();
    const auto* choices = dynamic_cast<const CPropertyChoices*>(
        dots->FindPropertyItem(CZV_PlotParamTSNEGraph::kHeatMapMeasurementKey)->GetEditor());
    ASSERT_NE(choices, nullptr);
    // The result and map columns before the measurements have no database entry: the values are
    // the measurements' columns, not their places among the names found.
    const QList<qint32> columns{f.page.model.Column(QStringLiteral("FL1")), f.page.model.Column(QStringLiteral("FL2")),
                                f.page.model.Column(QStringLiteral("FL3"))};
    EXPECT_GT(columns[0], 3);
    EXPECT_EQ(choices->GetItemValues(), columns);

    struct Step
    {
        qint32 key;
        qint32 expected;
    };
    dots->SetIntProperty(CZV_PlotParamTSNEGraph::kHeatMapMeasurementKey, columns[2], CPropertyManager::kSilent);
    for (const Step& s : {Step{CZV_PlotParamTSNEGraph::kNextHeatMapMeasurementKey, columns[0]},
                          Step{CZV_PlotParamTSNEGraph::kPrecHeatMapMeasurementKey, columns[2]},
                          Step{CZV_PlotParamTSNEGraph::kPrecHeatMapMeasurementKey, columns[1]}}) {
        dots->OnActionProperty(s.key);
        EXPECT_EQ(dots->GetIntProperty(CZV_PlotParamTSNEGraph::kHeatMapMeasurementKey), s.expected);
    }
    EXPECT_EQ(dots->GetStringProperty(CZV_PlotParamTSNEGraph::kHeatMapStringKey), choices->TextOfValue(columns[1]));

    dots->SetBoolProperty(CZV_PlotParamTSNEGraph::kAutoDotSizeKey, true, CPropertyManager::kSilent);
    dots->SetDoubleProperty(CZV_PlotParamTSNEGraph::kDotSizeKey, 3.5, CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(dots->GetBoolProperty(CZV_PlotParamTSNEGraph::kAutoDotSizeKey)) << "a typed size ends auto size";
    dots->SetUserName(QStringLiteral("Old"), CPropertyManager::kSilent);
    dots->ConvertPropertiesFromVersion(1);
    EXPECT_EQ(dots->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Ostrel'"));
}

TEST(TSNEGraph, ProgressShowsInTheBarAndTheStatusBarAndARunIsRecorded)
{
    MapFixture f;
    CZV_TSNEGraph* graph = f.Graph();
    graph->StartProgressDisplay();
    ASSERT_NE(graph->GetProgressBar(), nullptr);
    CDataTransfer progress;
    progress.SetArg(QStringLiteral("Percent Done"), 37.6f);
    graph->OnBuildProgress(&progress);
    EXPECT_EQ(graph->GetProgressBar()->value(), 37);
    EXPECT_EQ(f.page.model.tree.statusBar.currentMessage(), QStringLiteral("Computing Ostrel'... 38%"));
    CDataTransfer done;
    done.SetArg(QStringLiteral("Done"), true);
    graph->OnBuildProgress(&done);
    EXPECT_EQ(graph->GetProgressBar(), nullptr);
    EXPECT_EQ(f.page.model.tree.statusBar.currentMessage(), QStringLiteral("Finished computing Ostrel'"));

    // A failed transfer still records the run's settings, under the host's name with "Ostrel'".
    f.host->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("t-SNE map t-SNE"), CPropertyManager::kSilent);
    f.page.model.packet->SetUsedRows(2);
    graph->BuildMap(false, true, false);
    auto* information = dynamic_cast<CAllInformation*>(graph->GetAllInformation());
    ASSERT_NE(information, nullptr);
    const CSmartObject* section = information->FindSection(QStringLiteral("Ostrel' map Ostrel'"));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetChildCount(), 23);
    EXPECT_EQ(graph->GetProgressBar(), nullptr) << "the display ends with the failed transfer";
}

using mapgraphtest::BuildSummaryMap;

TEST(TSNEGraph, WithASummaryMapEventsStartOnTheRingAndNodesGetTheirStatistics)
{
    MapFixture f;
    QWidget mapsPage(&f.page.window);
    ASSERT_NO_FATAL_FAILURE(BuildSummaryMap(f, mapsPage));
    CZV_TSNEGraph* graph = f.Graph();
    IZV_SummaryMapPage* summary = graph->FindSummaryMap();
    ASSERT_NE(summary, nullptr);
    const std::vector<qint32> ring = graph->RingNodes();
    ASSERT_GE(ring.size(), 2u) << "the cell types and the unclassified events";
    for (qint32 index : ring) {
        const auto* node = dynamic_cast<const CFDNode*>(summary->GetNodeTable()[size_t(index)].node);
        ASSERT_NE(node, nullptr);
        EXPECT_NE(node->GetIntProperty(CFDNode::kFDTypeKey), CFDNode::kRoot);
    }

    // Events of one node start about one point of the ring: their start angle is near that
    // node's ring angle.
    f.Engine()->SetIntProperty(CSmartTSNE::kMaxEventsKey, 300, CPropertyManager::kSilent);
    ASSERT_EQ(graph->TransferEvents(), 0);
    const qint32 nodeColumn = f.page.model.Column(QStringLiteral("Node IDs"));
    std::map<qint32, std::vector<double>> angles;
    std::vector<double> radii;
    for (qint32 i = 0; i < qint32(graph->GetPacketRows().size()); ++i) {
        const qint32 node = qint32(f.page.model.Cell(graph->GetPacketRows()[size_t(i)], nodeColumn));
        if (std::find(ring.begin(), ring.end(), node) == ring.end())
            continue; // events of no ring node start at Gaussian positions
        const double x = f.Engine()->YData.At(i, 0);
        const double y = f.Engine()->YData.At(i, 1);
        angles[node].push_back(std::atan2(-y, x));
        radii.push_back(std::hypot(x, y));
    }
    // Ring starts lie on one circle; Gaussian starts would not.
    ASSERT_FALSE(radii.empty());
    const auto [shortest, longest] = std::minmax_element(radii.begin(), radii.end());
    EXPECT_NEAR(*shortest, *longest, 1e-4 * *longest);
    ASSERT_GE(angles.size(), 2u) << "events of at least two ring nodes were transferred";
    for (const auto& [node, list] : angles) {
        const auto found = std::find(ring.begin(), ring.end(), node);
        const double expected =
            (double(found - ring.begin()) / double(ring.size())) * 2 * std::numbers::pi - std::numbers::pi / 2;
        double mean = 0;
        for (double a : list)
            mean += std::remainder(a - expected, 2 * std::numbers::pi);
        mean /= double(list.size());
        EXPECT_LT(std::fabs(mean), 2 * std::numbers::pi / double(ring.size())) << node;
    }

    f.QuickSettings();
    graph->BuildMap(false, true, false);
    ASSERT_EQ(graph->GetLastRunCode(), 0);
    const CArray2D<double>& nodes = graph->GetNodeStatistics();
    ASSERT_EQ(nodes.GetRows(), qint32(summary->GetNodeTable().size()));
    double counted = 0;
    for (const auto& [node, list] : angles)
        counted += nodes.At(node, 0);
    EXPECT_GT(counted, 0.0);
}

TEST(TSNEGraph, DotsColourEachSchemeFromItsGridSampleTheCandidatesAndFollowTheSelection)
{
    MapFixture f;
    QWidget mapsPage(&f.page.window);
    ASSERT_NO_FATAL_FAILURE(BuildSummaryMap(f, mapsPage));
    f.QuickSettings();
    CZV_TSNEGraph* graph = f.Graph();
    f.Engine()->SetIntProperty(CSmartTSNE::kMaxEventsKey, 300, CPropertyManager::kSilent);
    graph->BuildMap(false, true, false);
    ASSERT_EQ(graph->GetLastRunCode(), 0);
    CZV_PlotParamTSNEGraph* dots = graph->FindMapPlot();
    ASSERT_NE(dots, nullptr);
    CPlotsWidget* canvas = dots->GetPlotsWidget();
    ASSERT_NE(canvas, nullptr);
    canvas->resize(400, 400);
    const auto set = [&](qint32 key, qint64 value) { dots->SetIntProperty(key, qint32(value), CPropertyManager::kNotifyAlways); };
    const auto paint = [&] { return canvas->grab().toImage(); };
    const QRgb red = qRgb(255, 0, 0);
    dots->SetUIntProperty(CZV_PlotParamTSNEGraph::kAlternativeColorKey, red, CPropertyManager::kSilent);
    // Only the dots: the selected nodes' labels would cover the dense middle of this small map.
    graph->FindOptionSet()->SetBoolProperty(CZV_TSNEAllPlots::kShowSelectedNodeLabelsKey, false, CPropertyManager::kSilent);

    using Dots = CZV_PlotParamTSNEGraph;
    // A measurement the list-mode engine has a display transform for.
    const CTransformedParamGroup* params = f.page.model.document->GetListModeEngine()->GetTransformedParamGroup();
    ASSERT_NE(params, nullptr);
    ASSERT_GT(params->GetChildCount(), 0);
    set(Dots::kHeatMapMeasurementKey, std::min(f.page.model.firstMeasurementColumn, params->GetChildCount() - 1));
    const QImage empty = [&] {
        // No dot wanted: the canvas without the dots.
        dots->SetBoolProperty(Dots::kShowAllDotsKey, false, CPropertyManager::kNotifyAlways);
        set(Dots::kDesiredDotNumberKey, 0);
        QImage image = paint();
        dots->SetBoolProperty(Dots::kShowAllDotsKey, true, CPropertyManager::kNotifyAlways);
        return image;
    }();
    const struct
    {
        qint32 scheme;
        const CBivariateSmoothing* grid;  // the grid whose image colours the dots; null: none
        bool allRed;
    } schemes[] = {
        {Dots::kSummaryMapColors, &dots->GetColorGrid(), false}, {Dots::kIntensityHeatmap, &dots->GetIntensityGrid(), false},
        {Dots::kFrequencyHeatmap, &dots->GetDensityGrid(), false}, {Dots::kCellTypeColors, &dots->GetColorGrid(), false},
        {Dots::kAlternativeColor, nullptr, true},                 {7, nullptr, true},
    };
    for (const auto& c : schemes) {
        set(Dots::kColorSchemeKey, c.scheme);
        ASSERT_TRUE(dots->IsPrepared()) << c.scheme;
        if (c.grid) {
            EXPECT_NE(c.grid->GetImage(), nullptr) << c.scheme;
        }
        const QImage image = paint();
        EXPECT_GT(dots->GetDrawnDotCount(), 0) << c.scheme;
        EXPECT_LE(dots->GetDrawnDotCount(), 300) << c.scheme;
        qint32 redPixels = 0;
        qint32 painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                painted += pixel != empty.pixel(x, y);
                redPixels += pixel == red;
            }
        EXPECT_GT(painted, 0) << c.scheme;
        if (c.allRed) {
            EXPECT_EQ(dots->GetDrawnDotCount(), 300) << c.scheme;
            EXPECT_GT(redPixels, 0) << c.scheme;
        }
    }

    // Sampling: every fourth of 300 candidates for 75 wanted, none for 0.
    set(Dots::kColorSchemeKey, Dots::kAlternativeColor);
    dots->SetBoolProperty(Dots::kShowAllDotsKey, false, CPropertyManager::kNotifyAlways);
    const struct
    {
        qint32 desired;
        qint32 drawn;
    } samples[] = {{75, 75}, {1000, 300}, {0, 0}};
    for (const auto& c : samples) {
        set(Dots::kDesiredDotNumberKey, c.desired);
        paint();
        EXPECT_EQ(dots->GetDrawnDotCount(), c.drawn) << c.desired;
    }
    dots->SetBoolProperty(Dots::kShowAllDotsKey, true, CPropertyManager::kNotifyAlways);

    // Selection mode: one selected node; the events of other nodes leave the dots and the grids.
    IZV_SummaryMapPage* summary = graph->FindSummaryMap();
    ASSERT_NE(summary, nullptr);
    std::vector<CFDNodeTableEntry>& table = summary->GetNodeTable();
    const qint32 nodeColumn = f.page.model.Column(QStringLiteral("Node IDs"));
    std::map<qint32, qint32> perNode;
    for (qint32 row : graph->GetPacketRows())
        ++perNode[qint32(f.page.model.Cell(row, nodeColumn))];
    qint32 chosen = -1;
    qint32 outside = 0;  // events of no node of the table stay
    for (const auto& [node, count] : perNode) {
        if (node < 0 || node >= qint32(table.size()))
            outside += count;
        else if (chosen < 0 || count > perNode[chosen])
            chosen = node;
    }
    ASSERT_GE(chosen, 0);
    ASSERT_LT(perNode[chosen], 300) << "the fixture maps events of more than one node";
    for (CFDNodeTableEntry& entry : table)
        entry.selected = false;
    table[size_t(chosen)].selected = true;
    dots->SetBoolProperty(Dots::kSelectionModeKey, true, CPropertyManager::kNotifyAlways);
    paint();
    EXPECT_EQ(dots->GetDrawnDotCount(), perNode[chosen] + outside);
    EXPECT_DOUBLE_EQ(CBivariateSmoothing::GridSum(dots->GetDensityGrid().GetInput()), double(perNode[chosen] + outside));
}

// --- Tools, menu, inspection, legend and node labels -------------------------------------------

namespace {

CCanvasActionMode* ModeNamed(CPlotsWidget* canvas, const QString& name)
{
    for (CCanvasActionMode* mode : canvas->GetActionModes())
        if (mode->GetName() == name)
            return mode;
    return nullptr;
}

QStringList MenuTexts(const CPlotsWidget* canvas)
{
    QStringList texts;
    for (const QAction* action : canvas->GetContextMenuActions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Lines written to the debug output while it lives.
struct DebugLines
{
    DebugLines()
    {
        captured = &lines;
        QLoggingCategory::setFilterRules(QStringLiteral("zorvane.debugoutput.debug=true"));
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (captured && context.category && QByteArray(context.category) == "zorvane.debugoutput")
                captured->append(text);
        });
    }
    ~DebugLines()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QStringLiteral("zorvane.debugoutput.debug=false"));
        captured = nullptr;
    }
    static inline QStringList* captured = nullptr;
    QStringList lines;
    QtMessageHandler previous = nullptr;
};

}  // namespace

TEST(TSNEGraphTools, ToolsFollowTheBaseToolsWithTheirTemplatesAndTheCanvasEndsInItsDefaultMode)
{
    MapFixture f;
    CPlotsWidget* canvas = f.Graph()->GetPlotsWidget();
    ASSERT_NE(canvas, nullptr);
    const QList<CCanvasActionMode*>& modes = canvas->GetActionModes();
    ASSERT_GE(modes.size(), 6);
    const struct
    {
        const char* name;
        const char* toolTip;
        const char* statusTip;
    } tools[] = {
        {"Edit Graphics", "Edit Graphics", "Edit the graphics"},
        {"Build Ostrel for All Events", "Build Ostrel for All Events", "Build Ostrel for All Events"},
        {"Freehand Region", "Polygon Region", "Create a custom polygon region"},
        {"Rectangle Region", "Rectangle Region", "Create a rectangle region"},
        {"Ellipse Region", "Ellipse Region", "Create an ellipse region"},
    };
    // The frame may add its own tools behind them.
    const qint32 first = qint32(modes.indexOf(ModeNamed(canvas, QStringLiteral("Edit Graphics"))));
    ASSERT_GT(first, 0);
    ASSERT_LE(first + 5, qint32(modes.size()));
    EXPECT_EQ(modes[0]->GetName(), QStringLiteral("Selector")) << "the base graph's tools come first";
    for (qint32 i = 0; i < 5; ++i) {
        CCanvasActionMode* mode = modes[first + i];
        EXPECT_EQ(mode->GetName(), QString::fromLatin1(tools[i].name)) << i;
        EXPECT_EQ(mode->toolTip(), QString::fromLatin1(tools[i].toolTip)) << i;
        EXPECT_EQ(mode->statusTip(), QString::fromLatin1(tools[i].statusTip)) << i;
        EXPECT_FALSE(mode->icon().isNull()) << i;
        EXPECT_NE(canvas->FindModeButton(mode), nullptr) << i;
    }
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/Ribbon/OstrelEdit.png")));
    EXPECT_EQ(canvas->GetDoubleClickMode(), modes[first]);
    EXPECT_TRUE(modes[first]->ActsAtOnce());
    EXPECT_TRUE(modes[first + 1]->ActsAtOnce());
    EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kCanvasModeKey), canvas->GetDefaultModeIndex());

    // The region templates R1, R2, R3 of shapes 0, 1, 2, made through the class registry.
    std::unique_ptr<CIdentificationSystem> probe(CIdentificationSystem::CreateObject(zv::ClassIdOf("CZV_Drag2PRegionTSNE")));
    for (qint32 i = 0; i < 3; ++i) {
        auto* creation = dynamic_cast<CCanvasCreationMode*>(modes[first + 2 + i]);
        ASSERT_NE(creation, nullptr) << i;
        CDragWidget* prototype = creation->GetPrototype();
        if (!probe) {
            EXPECT_EQ(prototype, nullptr) << "no map region class is registered";
            continue;
        }
        ASSERT_NE(prototype, nullptr) << i;
        EXPECT_EQ(prototype->GetClassName(), QStringLiteral("CZV_Drag2PRegionTSNE"));
        EXPECT_EQ(prototype->GetName(), QStringLiteral("R%1").arg(i + 1));
        EXPECT_EQ(prototype->GetIntProperty(CDrag2PRegion::kRegionShapeKey), i);
    }
}

TEST(TSNEGraphTools, BuildToolBuildsForAllEventsAtOnceAndIgnoresAPressWhileBusy)
{
    MapFixture f;
    f.QuickSettings();
    f.Engine()->SetIntProperty(CSmartTSNE::kMaxEventsKey, 300, CPropertyManager::kSilent);
    CZV_TSNEGraph* graph = f.Graph();
    CPlotsWidget* canvas = graph->GetPlotsWidget();
    auto* build = dynamic_cast<CBuildTSNEMode*>(ModeNamed(canvas, QStringLiteral("Build Ostrel for All Events")));
    ASSERT_NE(build, nullptr);
    QToolButton* button = canvas->FindModeButton(build);
    ASSERT_NE(button, nullptr);
    qint32 pressesWhileBusy = 0;
    bool handledWhileBusy = true;
    CDuringBuild during(static_cast<QWidget*>(graph->GetXAxisArea()), [&] {
        ++pressesWhileBusy;
        EXPECT_TRUE(build->IsBusy());
        handledWhileBusy = build->HandleMousePress(nullptr);
    });
    button->click();
    ASSERT_TRUE(during.ran) << "the press built the map at once";
    EXPECT_EQ(pressesWhileBusy, 1);
    EXPECT_FALSE(handledWhileBusy);
    EXPECT_FALSE(build->IsBusy());
    EXPECT_EQ(graph->GetLastRunCode(), 0);
    // For all events: a new map, then every event placed on it.
    EXPECT_EQ(graph->GetPacketRows().size(), size_t(kRows));
    qint32 placed = 0;
    for (qint32 r = 0; r < kRows; ++r)
        placed += f.Cell(r, f.host->GetNameA()) > -1000.0f;
    EXPECT_EQ(placed, kRows);
    EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kCanvasModeKey), canvas->GetDefaultModeIndex());
    EXPECT_FALSE(build->isChecked());
    EXPECT_FALSE(button->isChecked());
}

TEST(TSNEGraphTools, ContextMenuIsMadeAnewEachTimeAndOffersTheNeighbourReportWithAlt)
{
    MapFixture f;
    CZV_TSNEGraph* graph = f.Graph();
    CPlotsWidget* canvas = graph->GetPlotsWidget();
    const QStringList plain = {QStringLiteral("Edit Graphics..."), QStringLiteral("Edit Frame..."), QStringLiteral("-"),
                               QStringLiteral("Rebuild Ostrel' for All Events...")};
    graph->CreateContextMenuActions(0);
    EXPECT_EQ(MenuTexts(canvas), plain);
    QPointer<QAction> previous = canvas->GetContextMenuActions().value(0);
    graph->CreateContextMenuActions(int(Qt::AltModifier));
    EXPECT_TRUE(previous.isNull()) << "the previous menu's entries are deleted";
    EXPECT_EQ(MenuTexts(canvas), plain + QStringList({QStringLiteral("-"), QStringLiteral("Show Nearest Neighbor Distances...")}));
    EXPECT_EQ(canvas->GetContextMenuActions().last()->statusTip(),
              QStringLiteral("Finds the closest event to cursor and then shows the nearest neighbor distances."));
    EXPECT_EQ(canvas->GetContextMenuActions().value(3)->statusTip(), QStringLiteral("Rebuild the Ostrel' for all events."));

    // A graph outside a frame has no frame to edit.
    CZV_TSNEGraph loose(nullptr, QStringLiteral("Loose"), QString());
    if (CPlotsWidget* looseCanvas = loose.GetPlotsWidget()) {
        loose.CreateContextMenuActions(0);
        EXPECT_FALSE(MenuTexts(looseCanvas).contains(QStringLiteral("Edit Frame...")));
        EXPECT_EQ(MenuTexts(looseCanvas).size(), 3);
    }
}

TEST(TSNEGraphTools, NeighbourReportNamesTheEventNearestToWhereTheMenuOpened)
{
    MapFixture f;
    f.QuickSettings();
    f.Engine()->SetIntProperty(CSmartTSNE::kMaxEventsKey, 300, CPropertyManager::kSilent);
    CZV_TSNEGraph* graph = f.Graph();
    graph->BuildMap(false, true, false);
    ASSERT_EQ(graph->GetLastRunCode(), 0);
    graph->RescaleAxes();
    CPlotsWidget* canvas = graph->GetPlotsWidget();
    CSmartTSNE* engine = f.Engine();
    ASSERT_GT(engine->YData.GetRows(), 10);

    // The menu opens over map event 7.
    QPoint pixel;
    {
        CTransformation* tx = canvas->GetXTransform().AcquireTransformation();
        CTransformation* ty = canvas->GetYTransform().AcquireTransformation();
        pixel = QPoint(int(std::lround(tx->LinearToScale(tx->LinearToQuantitated(engine->YData.At(7, 0))))),
                       int(std::lround(ty->LinearToScale(ty->LinearToQuantitated(engine->YData.At(7, 1))))));
        canvas->GetXTransform().ReleaseTransformation();
        canvas->GetYTransform().ReleaseTransformation();
    }
    zvtest::ScriptedPrompts prompts;
    prompts.service->Expect(CScriptedPromptService::Answer::Cancel());
    const QPoint global = canvas->mapToGlobal(pixel);
    QContextMenuEvent event(QContextMenuEvent::Mouse, canvas->viewport()->mapFromGlobal(global), global, Qt::AltModifier);
    QCoreApplication::sendEvent(canvas->viewport(), &event);
    ASSERT_EQ(canvas->GetLastContextMenuPosition(), global);
    EXPECT_TRUE(MenuTexts(canvas).contains(QStringLiteral("Show Nearest Neighbor Distances...")));

    DebugLines debug;
    graph->ShowNearestNeighborDistances();
    const QStringList& lines = debug.lines;
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QString::asprintf("\nLocation in screen coordinates x: %d y: %d", global.x(), global.y()));
    EXPECT_EQ(lines[1], QString::asprintf("\nCursor in widget coordinates x: %d y: %d", pixel.x(), pixel.y()));
    ASSERT_TRUE(lines[2].startsWith(QStringLiteral("\nCursor in quant coordinates x: ")));
    const QStringList quant = lines[2].split(QLatin1Char(' '));
    const double qx = quant.value(quant.size() - 3).toDouble();
    const double qy = quant.value(quant.size() - 1).toDouble();
    // Within a pixel of event 7, and the named event is the nearest one to the cursor.
    EXPECT_NEAR(qx, engine->YData.At(7, 0), 0.5);
    EXPECT_NEAR(qy, engine->YData.At(7, 1), 0.5);
    qint32 nearest = -1;
    double best = 1000;
    for (qint32 r = 0; r < engine->YData.GetRows(); ++r) {
        const double d = std::pow(engine->YData.At(r, 0) - qx, 2) + std::pow(engine->YData.At(r, 1) - qy, 2);
        if (d < best) {
            best = d;
            nearest = r;
        }
    }
    // The named event is (one of) the nearest to the cursor's map values as reported.
    const QString prefix = QStringLiteral("\nNearest Neighbor Similarities to Event: ");
    ASSERT_TRUE(lines[3].startsWith(prefix));
    const qint32 named = lines[3].mid(prefix.size()).toInt();
    ASSERT_GE(named, 0);
    ASSERT_GE(nearest, 0);
    const auto distance = [&](qint32 r) {
        return std::pow(engine->YData.At(r, 0) - qx, 2) + std::pow(engine->YData.At(r, 1) - qy, 2);
    };
    EXPECT_NEAR(distance(named), distance(nearest), 1e-3);
    EXPECT_TRUE(lines.contains(QStringLiteral("\nNearest Neighbor Distances")));
    const qint32 k = engine->Similarity.GetCols();
    EXPECT_EQ(lines.size(), k > 0 ? 5 + 2 * k + 1 : 7) << lines.join(QLatin1Char('|')).toStdString();

    // Without the engine nothing is written.
    debug.lines.clear();
    graph->DeleteChildByName(CZV_TSNEGraph::EngineName(), false, false);
    graph->ShowNearestNeighborDistances();
    EXPECT_TRUE(debug.lines.isEmpty());
}

namespace {

// A built map with its summary map, its labels on and the legend in the frequency heat map.
struct OverlayFixture
{
    MapFixture f;
    QWidget mapsPage{&f.page.window};
    CZV_TSNEGraph* graph = nullptr;
    CZV_TSNEAllPlots* options = nullptr;
    IZV_SummaryMapPage* summary = nullptr;

    void SetUp()
    {
        ASSERT_NO_FATAL_FAILURE(BuildSummaryMap(f, mapsPage));
        f.QuickSettings();
        f.Engine()->SetIntProperty(CSmartTSNE::kMaxEventsKey, 300, CPropertyManager::kSilent);
        graph = f.Graph();
        graph->BuildMap(false, true, false);
        ASSERT_EQ(graph->GetLastRunCode(), 0);
        graph->RefreshGraph();
        ASSERT_TRUE(graph->IsMapDataReady());
        options = graph->FindOptionSet();
        summary = graph->FindSummaryMap();
        ASSERT_NE(options, nullptr);
        ASSERT_NE(summary, nullptr);
        ASSERT_EQ(graph->GetNodeStatistics().GetRows(), qint32(summary->GetNodeTable().size()));
    }

    CPaintRecord Paint()
    {
        CRecordingPaintDevice device(QSize(800, 800));
        QPainter painter(&device);
        options->PaintLast(&painter);
        painter.end();
        return device.engine.record;
    }

    // The nodes with a drawable and events on the map, in table order.
    std::vector<qint32> NodesWithEvents(bool withEvents) const
    {
        std::vector<qint32> nodes;
        const auto& table = summary->GetNodeTable();
        for (qint32 i = 0; i < qint32(table.size()); ++i) {
            const auto* node = dynamic_cast<const CFDNode*>(table[size_t(i)].node);
            if (node && node->GetDrawable() && (graph->GetNodeStatistics().At(i, 0) > 0) == withEvents)
                nodes.push_back(i);
        }
        return nodes;
    }

    void Select(const std::vector<qint32>& nodes)
    {
        for (CFDNodeTableEntry& entry : summary->GetNodeTable())
            entry.selected = false;
        for (qint32 i : nodes)
            summary->GetNodeTable()[size_t(i)].selected = true;
    }

    QString LabelOf(qint32 i) const
    {
        return dynamic_cast<const CFDNode*>(summary->GetNodeTable()[size_t(i)].node)->GetDrawable()->GetFullLabel();
    }
};

bool HasText(const CPaintRecord& record, const QString& text)
{
    return std::any_of(record.texts.begin(), record.texts.end(), [&](const CPaintRecord::Text& t) { return t.text == text; });
}

}  // namespace

TEST(TSNEGraphOverlays, LegendLineAndColourBarFollowTheLegendSwitchAndTheColourScheme)
{
    OverlayFixture o;
    ASSERT_NO_FATAL_FAILURE(o.SetUp());
    CZV_PlotParamTSNEGraph* dots = o.graph->FindMapPlot();
    o.Select({});
    o.options->SetDoubleProperty(CZV_TSNEAllPlots::kClusteringIndexKey, 1.234, CPropertyManager::kSilent);
    o.options->SetDoubleProperty(CZV_TSNEAllPlots::kBetaClusteringIndexKey, 0.456, CPropertyManager::kSilent);
    dots->SetDoubleProperty(CZV_PlotParamTSNEGraph::kHeatMapLinearHighKey, 1234.5, CPropertyManager::kSilent);
    dots->SetDoubleProperty(CZV_PlotParamTSNEGraph::kHeatMapLinearLowKey, 12.345, CPropertyManager::kSilent);
    const qint64 rows = o.f.Engine()->YData.GetRows();
    const double density = CBivariateSmoothing::GridSum(dots->GetDensityGrid().GetInput());
    const QString legend = QStringLiteral("#Events: %1 NN Size: %2 DI: 1.23 Beta: 0.46")
                               .arg(std::max<qint64>(rows, qint64(density)))
                               .arg(o.f.Engine()->GetIntProperty(CSmartTSNE::kNeighborhoodSizeKey));
    const struct
    {
        bool legendOn;
        qint32 scheme;
        bool line, bar;
        const char* caption;
    } cases[] = {
        {true, CZV_PlotParamTSNEGraph::kFrequencyHeatmap, true, true, "Count "},
        {false, CZV_PlotParamTSNEGraph::kFrequencyHeatmap, false, true, "Count "},
        {true, CZV_PlotParamTSNEGraph::kIntensityHeatmap, true, true, nullptr},
        {true, CZV_PlotParamTSNEGraph::kSummaryMapColors, true, false, nullptr},
        {false, CZV_PlotParamTSNEGraph::kAlternativeColor, false, false, nullptr},
    };
    for (const auto& c : cases) {
        o.options->SetBoolProperty(CZV_TSNEAllPlots::kDrawLegendKey, c.legendOn, CPropertyManager::kSilent);
        dots->SetIntProperty(CZV_PlotParamTSNEGraph::kColorSchemeKey, c.scheme, CPropertyManager::kSilent);
        const CPaintRecord record = o.Paint();
        EXPECT_EQ(HasText(record, legend), c.line) << c.scheme << " " << c.legendOn << " "
                                                   << record.TextList().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(record.fills.size(), c.bar ? 100u : 0u) << c.scheme;
        if (c.caption) {
            EXPECT_TRUE(HasText(record, QString::fromLatin1(c.caption))) << c.scheme;
        }
        if (c.scheme == CZV_PlotParamTSNEGraph::kIntensityHeatmap) {
            EXPECT_TRUE(HasText(record, dots->GetStringProperty(CZV_PlotParamTSNEGraph::kHeatMapStringKey) + QLatin1Char(' ')));
        }
        EXPECT_EQ(HasText(record, QStringLiteral("1235 ")), c.bar && c.legendOn) << c.scheme;
        EXPECT_EQ(HasText(record, QStringLiteral("12.35 ")), c.bar && c.legendOn) << c.scheme;
        if (c.bar && !record.fills.empty()) {
            // Top band at the rainbow's 1, the bar on the right of the data area.
            const QRectF top = record.fills.front().rect;
            const QRectF bottom = record.fills.back().rect;
            EXPECT_LT(top.top(), bottom.top());
            EXPECT_EQ(record.fills.front().brush.color(), CColorPalette::RainbowColor(1.0, false));
            EXPECT_EQ(record.fills.back().brush.color(), CColorPalette::RainbowColor(0.01, false));
            CSmartTransform& x = o.graph->GetPlotsWidget()->GetXTransform();
            const CTransformation* tx = x.AcquireTransformation();
            EXPECT_NEAR(top.right(), tx->highScale2, 1e-6);
            EXPECT_NEAR(top.left(), tx->highScale2 - 0.025 * (tx->highScale2 - tx->lowScale2), 1e-6);
            x.ReleaseTransformation();
        }
    }


    // While the passes run the map data are not ready: no legend.
    o.options->SetBoolProperty(CZV_TSNEAllPlots::kDrawLegendKey, true, CPropertyManager::kSilent);
    o.graph->RefreshPlotData();
    ASSERT_FALSE(o.graph->IsMapDataReady());
    EXPECT_FALSE(HasText(o.Paint(), legend));
    o.graph->RefreshGraph();
    EXPECT_TRUE(HasText(o.Paint(), legend));
}

TEST(TSNEGraphOverlays, AMapWithoutSummaryMapPaintsNoLegend)
{
    MapFixture f;
    f.QuickSettings();
    f.Engine()->SetIntProperty(CSmartTSNE::kMaxEventsKey, 300, CPropertyManager::kSilent);
    CZV_TSNEGraph* graph = f.Graph();
    graph->BuildMap(false, true, false);
    graph->RefreshGraph();
    ASSERT_TRUE(graph->IsMapDataReady());
    ASSERT_EQ(graph->FindSummaryMap(), nullptr);
    CZV_TSNEAllPlots* options = graph->FindOptionSet();
    options->SetBoolProperty(CZV_TSNEAllPlots::kDrawLegendKey, true, CPropertyManager::kSilent);
    graph->FindMapPlot()->SetIntProperty(CZV_PlotParamTSNEGraph::kColorSchemeKey,
                                         CZV_PlotParamTSNEGraph::kFrequencyHeatmap, CPropertyManager::kSilent);
    CRecordingPaintDevice device(QSize(800, 800));
    QPainter painter(&device);
    options->PaintLast(&painter);
    painter.end();
    EXPECT_TRUE(device.engine.record.texts.empty());
    EXPECT_TRUE(device.engine.record.fills.empty());
}

TEST(TSNEGraphOverlays, SelectedNodesWithEventsGetFramedLabelsWithLinesToCrossesAtTheirEvents)
{
    OverlayFixture o;
    ASSERT_NO_FATAL_FAILURE(o.SetUp());
    o.options->SetBoolProperty(CZV_TSNEAllPlots::kDrawLegendKey, false, CPropertyManager::kSilent);
    o.graph->FindMapPlot()->SetIntProperty(CZV_PlotParamTSNEGraph::kColorSchemeKey,
                                           CZV_PlotParamTSNEGraph::kSummaryMapColors, CPropertyManager::kSilent);
    EXPECT_EQ(o.options->LabelFont().pixelSize(), 111);
    const std::vector<qint32> withEvents = o.NodesWithEvents(true);
    ASSERT_GE(withEvents.size(), 2u);
    const std::vector<qint32> chosen = {withEvents[0], withEvents[1]};
    const std::vector<qint32> empty = o.NodesWithEvents(false);
    std::vector<qint32> selected = chosen;
    if (!empty.empty())
        selected.push_back(empty[0]);  // selected, but no event on the map: no label
    o.Select(selected);

    const qint32 before = o.options->GetLabelArrangements();
    o.graph->RescaleAxes();
    EXPECT_EQ(o.options->GetLabelArrangements(), before + 1);
    const CPaintRecord record = o.Paint();
    o.Paint();
    EXPECT_EQ(o.options->GetLabelArrangements(), before + 1) << "painting only reads the places";

    const double point = 1000.0 / 72.0;
    const quint32 lineColor = CColorPalette::InvertColor(o.options->GetUIntProperty(CAllPlots::kPlotsBackgroundColorKey));
    for (qint32 i : chosen) {
        // A label of several lines is drawn line by line.
        const QStringList labelLines = o.LabelOf(i).split(QLatin1Char('\n'));
        for (const QString& line : labelLines)
            ASSERT_TRUE(HasText(record, line)) << i << " " << line.toStdString();
        const auto text = std::find_if(record.texts.begin(), record.texts.end(),
                                       [&](const CPaintRecord::Text& t) { return t.text == labelLines.first(); });
        EXPECT_EQ(text->color, QColor(Qt::black));
        EXPECT_EQ(text->font.pixelSize(), 111);
        QRectF placed;
        QPointF attach;
        bool inside = false;
        ASSERT_EQ(o.options->GetLabelPlacer().GetPlacement(i, placed, attach, inside), CNoOverlap::Done);
        ASSERT_TRUE(o.options->GetLabelPlacer().IsPlaced(i));
        // The white frame, one point larger, outlined in the node's colour 13 units wide.
        const quint32 fill = dynamic_cast<const CFDNode*>(o.summary->GetNodeTable()[size_t(i)].node)
                                 ->GetDrawable()
                                 ->GetUIntProperty(CDragRectangle::kFillColorKey);
        const bool framed = std::any_of(record.paths.begin(), record.paths.end(), [&](const CPaintRecord::Path& p) {
            const QRectF box = p.path.boundingRect();
            return std::fabs(box.left() - (placed.left() - point)) < 0.5 && std::fabs(box.top() - (placed.top() - point)) < 0.5 &&
                   std::fabs(box.width() - (placed.width() + 2 * point)) < 0.5 && p.brush.color() == QColor(Qt::white) &&
                   p.pen.color() == QColor::fromRgba(fill) && p.pen.widthF() == 13;
        });
        EXPECT_TRUE(framed) << i;
        QPointF anchor;
        ASSERT_EQ(o.options->GetLabelPlacer().GetAnchor(i, anchor), CNoOverlap::Done);
        const auto hasLine = [&](QPointF a, QPointF b, double width) {
            return std::any_of(record.lines.begin(), record.lines.end(), [&](const CPaintRecord::Line& l) {
                return QLineF(l.line.p1(), a).length() < 0.01 && QLineF(l.line.p2(), b).length() < 0.01 &&
                       std::fabs(l.pen.widthF() - width) < 1e-9 && l.pen.color() == QColor::fromRgba(lineColor);
            });
        };
        EXPECT_TRUE(hasLine(attach, anchor, point)) << i;
        EXPECT_TRUE(hasLine(anchor - QPointF(5 * point, 0), anchor + QPointF(5 * point, 0), 2 * point)) << i;
        EXPECT_TRUE(hasLine(anchor - QPointF(0, 5 * point), anchor + QPointF(0, 5 * point), 2 * point)) << i;
    }
    EXPECT_EQ(record.paths.size(), chosen.size()) << "one frame per selected node with events";
    if (!empty.empty()) {
        EXPECT_FALSE(HasText(record, o.LabelOf(empty[0]).split(QLatin1Char('\n')).first()));
    }
    // The two labels do not overlap.
    QRectF a, b;
    QPointF p;
    bool in = false;
    o.options->GetLabelPlacer().GetPlacement(chosen[0], a, p, in);
    o.options->GetLabelPlacer().GetPlacement(chosen[1], b, p, in);
    EXPECT_FALSE(a.intersects(b));

    // The registry's rebuilt notification arranges the labels again.
    const qint32 beforeNotice = o.options->GetLabelArrangements();
    auto* registry = dynamic_cast<CZV_TreeManager*>(o.f.page.model.document->GetTreeManager());
    o.f.host->OnNotify(registry, CZV_TreeManager::MAP_REBUILT, 1, nullptr);
    EXPECT_GT(o.options->GetLabelArrangements(), beforeNotice);

    // Labels off: nothing placed anew and nothing drawn.
    o.options->SetBoolProperty(CZV_TSNEAllPlots::kShowSelectedNodeLabelsKey, false, CPropertyManager::kSilent);
    EXPECT_TRUE(o.Paint().paths.empty());
}

TEST(TSNEGraphOverlays, NodeTableOfAnotherSizeThanTheStatisticsDrawsNoLabel)
{
    OverlayFixture o;
    ASSERT_NO_FATAL_FAILURE(o.SetUp());
    const std::vector<qint32> withEvents = o.NodesWithEvents(true);
    ASSERT_FALSE(withEvents.empty());
    o.Select({withEvents[0]});
    o.graph->RescaleAxes();
    ASSERT_EQ(o.Paint().paths.size(), 1u);
    // The summary map was rebuilt with one node more; the statistics have not followed yet.
    std::vector<CFDNodeTableEntry>& table = o.summary->GetNodeTable();
    table.push_back(table.back());
    const qint32 before = o.options->GetLabelArrangements();
    o.options->ArrangeNodeLabels();
    EXPECT_EQ(o.options->GetLabelArrangements(), before);
    EXPECT_TRUE(o.Paint().paths.empty());
    table.pop_back();
}
