// A document opened again and analysed: the regions and gates the analysis runs are sized in and
// written to the model's buffer, which the open made the engine's current packet, and so are the
// bits the classification reads.

#include "DocumentTestTree.h"

#include "Analysis/CRegionDefinition.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CRegionStateGroup.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using doctest::DocumentTree;

constexpr int kRows = 60;

std::vector<int> SetRows(CSmartListMode* packet, qint32 group)
{
    std::vector<int> rows;
    CRCGroup* columns = packet->GetGroup(group);
    if (!columns || columns->GetChildCount() < 1)
        return rows;
    CRowColumn::RowTable data = packet->LockData();
    if (!data)
        return rows;
    for (int r = 0; r < packet->GetUsedRows(); ++r)
        if (CRowColumn::GetBit(packet, data, r, group, 0))
            rows.push_back(r);
    packet->UnlockData();
    return rows;
}

}  // namespace

// Transformed column 0 of row r holds r: the region 0 .. 25 on it and the gate "R1" hold rows
// 0 .. 24 of the reopened document's buffer.
TEST(ReopenedDocumentStates, TheAnalysisWritesItsRegionsAndGatesInTheBuffer)
{
    QTemporaryDir kept;
    const QString path = kept.filePath(QStringLiteral("Model.zv"));
    {
        DocumentTree tree;
        CZV_CellType* cellType = tree.AddCellType(QStringLiteral("Blasts"));
        DocumentTree::AddProfile(cellType, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 3}});
        CSmartListMode* buffer = tree.document->GetListModeBuffer();
        buffer->PerformMemoryAllocations();
        ASSERT_GE(buffer->GetAllocatedRows(), kRows);
        ASSERT_GE(buffer->GetTransformed()->GetChildCount(), 1);
        buffer->SetUsedRows(kRows);
        const CDataTransfer save = tree.Run("SaveDocument", {path, "NoShow", "Replace"});
        const QVariant* saved = DocumentTree::Result(save);
        ASSERT_TRUE(saved && saved->toBool());
    }

    DocumentTree tree;
    const CDataTransfer open = tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"});
    const QVariant* opened = DocumentTree::Result(open);
    ASSERT_TRUE(opened && opened->toBool());
    CSmartListMode* buffer = tree.document->GetListModeBuffer();
    CListModeEngine* engine = tree.document->GetListModeEngine();
    ASSERT_EQ(engine->GetStore(), buffer) << "the open makes the buffer current";
    ASSERT_EQ(buffer->GetUsedRows(), kRows);
    auto* regions = dynamic_cast<CRegionStateGroup*>(engine->GetChild(QStringLiteral("RegionStateGroup")));
    auto* gates = dynamic_cast<CGateStateGroup*>(engine->GetChild(QStringLiteral("GateStateGroup")));
    ASSERT_NE(regions, nullptr);
    ASSERT_NE(gates, nullptr);

    // A first run brings every group up to date; then transformed column 0 of row r holds r.
    engine->SetHoldReprocessing(false);  // the test tree holds the engine's re-runs until asked
    engine->ProcessCurrentPacket();
    {
        CRowColumn::RowTable data = buffer->LockData();
        ASSERT_NE(data, nullptr);
        const qint32 t = buffer->GetTransformedIndex();
        for (int r = 0; r < kRows; ++r)
            reinterpret_cast<float*>(data[r][t])[0] = float(r);
        buffer->UnlockData();
    }
    const double low = 0;
    const double high = 25;
    std::vector<int> inside;
    for (int r = 0; r < 25; ++r)
        inside.push_back(r);

    CRegionDefinition interval;
    interval.SetParameters({0});
    CMatrix<double> vertices(2, 2);
    vertices[0][0] = low;
    vertices[1][0] = high;
    vertices[0][1] = vertices[1][1] = 0;
    interval.SetVertices(vertices);
    interval.SetDoubleProperty(CRegionDefinition::kParameterDynamicRangeKey, 1024, CPropertyManager::kSilent);
    ASSERT_NE(regions->AddRegionState(QStringLiteral("R1"), interval, true), nullptr);
    ASSERT_NE(gates->AddGateState(QStringLiteral("G1"), QStringLiteral("R1"), true), nullptr);

    // What the analysis runs first.
    engine->ProcessCurrentPacket();
    EXPECT_EQ(SetRows(buffer, buffer->GetRegionStatesIndex()), inside);
    EXPECT_EQ(SetRows(buffer, buffer->GetGateStatesIndex()), inside);
}
