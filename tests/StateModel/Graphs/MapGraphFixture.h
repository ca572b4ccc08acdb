#pragma once
// An Ostrel' map on a model's page: a page of the model with a file manager and one map host,
// whose packet holds three groups of events (cell types 1 and 2 and unclassified) apart in
// FL1 .. FL3, and the model's summary map built on a Maps page of its own.

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CActionManager.h"
#include "StateModel/CanvasObjects/CellTypePageFixture.h"
#include "StateModel/CanvasObjects/ZV_DragTSNEGraph.h"
#include "StateModel/Graphs/ZV_TSNEAllPlots.h"
#include "StateModel/Graphs/ZV_TSNEGraph.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "filesystem/CFCSFileManager.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace mapgraphtest {

constexpr qint32 kRows = 600;

struct MapFixture
{
    pagetest::PageFixture page;
    CFCSFileManager* files = new CFCSFileManager(QStringLiteral("FCS_FM"), QStringLiteral("File management system"));
    CZV_DragTSNEGraph* host = nullptr;

    MapFixture()
    {
        page.model.tree.root->AddChild(files);
        page.model.tree.root->fileManager = files;
        page.model.document->CreateAllCommunications();
        SetFileId(11);
        host = AddHost();
        AddMeasurementColumns();
        FillEvents(kRows);
        Graph()->FindOptionSet()->RebuildMeasurementList(true, false);
    }

    // The host's engine entries rebuild the packet's groups from the engine, which has no data set
    // here: the measurements go behind the map columns again, and, as in a packet read from a
    // file, every column of "Transformed" has its linear column.
    void AddMeasurementColumns()
    {
        CSmartListMode* packet = page.model.packet;
        CRCGroup* transformed = packet->GetTransformed();
        const qint32 first = transformed->GetChildCount();
        const qint32 width = first + qint32(page.model.measurements.size());
        for (CRCGroup* group : {transformed, packet->GetLinParams()}) {
            group->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, width, CPropertyManager::kNotifyAlways);
            group->SetNumberOfColumns(width);
        }
        for (qint32 i = 0; i < qint32(page.model.measurements.size()); ++i)
            transformed->RenameColumn(first + i, page.model.measurements[i]);
        page.model.firstMeasurementColumn = first;
        packet->PerformMemoryAllocations();
    }

    CZV_DragTSNEGraph* AddHost()
    {
        auto* added = new CZV_DragTSNEGraph(nullptr, page.canvas->MakeUniqueChildName(nullptr, QStringLiteral("t-SNE")));
        return page.Add(added, QRectF(20, 20, 480, 480));
    }

    void SetFileId(qint32 id) { files->SetIntProperty(CFCSFileManager::kUniqueFileIDKey, id, CPropertyManager::kSilent); }

    CZV_TSNEGraph* Graph(CZV_DragTSNEGraph* h = nullptr) const
    {
        return dynamic_cast<CZV_TSNEGraph*>((h ? h : host)->GetMapGraphWidget());
    }
    CSmartTSNE* Engine() const { return Graph()->FindTSNESystem(); }

    // Cell type of row r: Lymphocytes for r % 3 == 0, Blasts for r % 3 == 1, unclassified otherwise.
    qint32 CellTypeOf(qint32 r) const
    {
        return r % 3 == 2 ? 0 : (r % 3 == 0 ? page.other : page.cellType)->GetID();
    }

    void FillEvents(qint32 rows)
    {
        std::mt19937 engine(5);
        std::normal_distribution<float> noise(0.0f, 2.0f);
        std::vector<std::vector<float>> values;
        for (qint32 r = 0; r < rows; ++r) {
            const float centre = 20.0f + 30.0f * float(r % 3);
            values.push_back({centre + noise(engine), 80.0f - centre + noise(engine), 50.0f + noise(engine)});
        }
        page.model.Fill(values);
        page.model.document->GetAllCellTypes()->RenumberCellTypes();
        const qint32 column = page.model.Column(QStringLiteral("CellType IDs"));
        ASSERT_GE(column, 0);
        CRowColumn::RowTable data = page.model.packet->LockData();
        for (qint32 r = 0; r < rows; ++r)
            reinterpret_cast<float*>(data[r][page.model.packet->GetTransformedIndex()])[column] = float(CellTypeOf(r));
        page.model.packet->UnlockData();
    }

    // A short build: few iterations, a small neighbourhood, one thread.
    void QuickSettings()
    {
        CSmartTSNE* engine = Engine();
        engine->SetIntProperty(CSmartTSNE::kMaxIterKey, 60, CPropertyManager::kSilent);
        engine->SetIntProperty(CSmartTSNE::kUseRealProbIterKey, 20, CPropertyManager::kSilent);
        engine->SetDoubleProperty(CSmartTSNE::kPerplexityKey, 10, CPropertyManager::kSilent);
        engine->SetIntProperty(CSmartTSNE::kNeighborhoodSizeKey, 30, CPropertyManager::kSilent);
        engine->SetIntProperty(CSmartTSNE::kMultipleProcessorsOptionKey, 0, CPropertyManager::kSilent);
    }

    CDataTransfer RunHostCommand(const char* command, const QStringList& arguments)
    {
        CDataTransfer transfer;
        for (qint32 i = 0; i < qint32(arguments.size()); ++i)
            transfer.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
        CRegisterAction* action =
            CActionManager::FindAction(QStringLiteral("CZV_DragTSNEGraph"), QString::fromLatin1(command));
        EXPECT_NE(action, nullptr) << command;
        if (action)
            action->handler(host, &transfer);
        return transfer;
    }

    float Cell(qint32 row, const QString& column) { return page.model.Cell(row, page.model.Column(column)); }
};

// The model's summary map, built on a Maps page of its own.
inline void BuildSummaryMap(MapFixture& f, QWidget& mapsPage)
{
    f.page.model.tree.root->namedAnswers.insert(CZV_TreeManager::MAP_TAB_REQUEST,
                                                {QStringLiteral("Map Tab"), modeltest::AddressOf(&mapsPage)});
    f.page.model.tree.root->namedAnswers.insert(
        CListModeEngine::ENGINE_REQUEST, {QStringLiteral("ListModeEnginePtr"), ObjectAddress(f.page.model.tree.engine)});
    f.page.model.tree.engine->SetCurrentPacket(f.page.model.packet);
    auto* registry = dynamic_cast<CZV_TreeManager*>(f.page.model.document->GetTreeManager());
    ASSERT_NE(registry, nullptr);
    ASSERT_EQ(registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
}

}  // namespace mapgraphtest
