// The cell type's preparation for classification: which profiles are enabled and matched and
// where their intensities lie, the event bins and when they are built again, and the ties to the
// gate and cluster states.

#include "StateModel/CellTypes/ClassifyTestTree.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "ListModeEngine/CClusterState.h"
#include "ListModeEngine/CClusterStateGroup.h"
#include "ListModeEngine/CGateState.h"
#include "ListModeEngine/CGateStateGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using classifytest::ClassifyTree;

TEST(CellTypePreparation, EnabledAndMatchedProfilesAndTheirColumns)
{
    ClassifyTree t(10, 3);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 20);
    auto* missing = ClassifyTree::AddProfile(cellType, QStringLiteral("Missing"), -1, {{0, 10, 3}, {100, 50, 3}});
    auto* beyond = ClassifyTree::AddProfile(cellType, QStringLiteral("Beyond"), 5, {{0, 10, 3}, {100, 50, 3}});
    auto* matched = ClassifyTree::AddProfile(cellType, QStringLiteral("Matched"), 2, {{0, 10, 3}, {100, 50, 3}});
    auto* unmatched = ClassifyTree::AddProfile(cellType, QStringLiteral("Unmatched"), 0, {{0, 10, 3}, {100, 50, 3}});
    auto* onePoint = ClassifyTree::AddProfile(cellType, QStringLiteral("OnePoint"), 1, {{0, 10, 3}});
    auto* overridden = ClassifyTree::AddProfile(cellType, QStringLiteral("Overridden"), 1, {{0, 10, 3}, {100, 5, 3}});
    unmatched->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, CPropertyManager::kSilent);
    overridden->SetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey, true, CPropertyManager::kSilent);
    missing->SetIntProperty(CZV_CellTypeParameter::kParameterIndexKey, 0, CPropertyManager::kSilent);

    cellType->PrepareParameterColumns(&t.packet);

    EXPECT_FALSE(missing->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey));
    EXPECT_FALSE(beyond->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey));
    // Every profile takes its position in the list as its column of the profile groups.
    const QList<CZV_CellTypeParameter*> all = {missing, beyond, matched, unmatched, onePoint, overridden};
    for (qint32 i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey), i);
    EXPECT_EQ(cellType->GetEnabledProfiles(), (QList<CZV_CellTypeParameter*>{matched, unmatched, onePoint, overridden}));
    EXPECT_EQ(cellType->GetMatchedProfiles(), (QList<CZV_CellTypeParameter*>{matched}));
    EXPECT_EQ(cellType->GetTransformedColumns(), (QList<qint32>{2, 0, 1, 1}));
    const CMatrix<int>& rows = cellType->GetProfileIndexRows();
    ASSERT_EQ(rows.GetRows(), 1);
    EXPECT_EQ(rows[0][0], 2);
    EXPECT_EQ(rows[0][1], 2);
    // A profile switched off stays off at the next preparation.
    missing->SetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey, 0, CPropertyManager::kSilent);
    cellType->PrepareParameterColumns(&t.packet);
    EXPECT_FALSE(missing->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey));
    EXPECT_EQ(cellType->GetEnabledProfiles().size(), 4);

    // The table takes the offset and bin count of the default display transform.
    EXPECT_EQ(matched->GetIntProperty(CZV_CellTypeParameter::kNegativeNumberOffsetKey), 0);
    EXPECT_EQ(matched->GetIntProperty(CZV_CellTypeParameter::kMaxParamResolutionKey), 101);
    EXPECT_EQ(unmatched->IntensityHistogram().size(), 101);
    EXPECT_EQ(unmatched->ObservedBinStateMatrix().GetRows(), 101);
    EXPECT_EQ(unmatched->ObservedBinStateMatrix().GetCols(), 20);
    matched->ResetFittingState();
}

TEST(CellTypePreparation, RunPreparationSizesTheTable)
{
    ClassifyTree t(10, 2);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 20);
    for (int i = 0; i < 3; ++i)
        ClassifyTree::AddProfile(cellType, QStringLiteral("E%1").arg(i), i % 2, {{0, 10, 3}, {100, 50, 3}});
    cellType->SetDoubleProperty(CZV_CellType::kBranchLinkageKey, 0.4, CPropertyManager::kSilent);
    cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 2, CPropertyManager::kSilent);
    cellType->AddCellTypeShare(3.0);
    t.Prepare();
    CZV_CellTypeTable* table = cellType->GetTable();
    EXPECT_EQ(table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), 20);
    EXPECT_EQ(table->GetUsedRows(), 20);
    for (const QString& name : {QStringLiteral("Parameter Means"), QStringLiteral("Parameter Sums"),
                                QStringLiteral("Adjustment Values"), QStringLiteral("Max Values")})
        EXPECT_EQ(dynamic_cast<CRCGroup*>(table->GetChild(name))->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), 3);
    EXPECT_DOUBLE_EQ(cellType->GetCachedBranchLinkage(), 0.4);
    EXPECT_EQ(cellType->GetCachedClassificationType(), 2);
    EXPECT_EQ(cellType->GetCellTypeShareTotal(), 0.0);
    t.Finish();
}

TEST(CellTypePreparation, EventBinsAreBuiltAgainWhenStatesOrProfileColumnsChange)
{
    ClassifyTree t(12, 2);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 20);
    auto* profile = ClassifyTree::AddProfile(cellType, QStringLiteral("A"), 0, {{0, 10, 3}, {100, 50, 3}});
    t.Fill(2, [](qint32 r, qint32 c) { return c == 0 ? 5.0 + r : 90.0 - r; });
    t.Prepare();
    CZV_CellTypeTable* table = cellType->GetTable();
    ASSERT_TRUE(table->EventBinsValid());
    EXPECT_EQ(table->EventBin(3, 0), 8);
    EXPECT_FALSE(cellType->IsRebuildRequested());

    // New values in the same packet (same signature) leave the bins as they are...
    t.Fill(2, [](qint32 r, qint32 c) { return c == 0 ? 40.0 + r : 90.0 - r; });
    table->PrepareGateStates(&t.packet);
    EXPECT_EQ(table->EventBin(3, 0), 8);
    // ...until the number of states changes,
    cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, 100, CPropertyManager::kNotifyAlways);
    EXPECT_TRUE(cellType->IsRebuildRequested());
    table->PrepareGateStates(&t.packet);
    EXPECT_EQ(table->EventBin(3, 0), 43);
    EXPECT_FALSE(cellType->IsRebuildRequested());
    // ...or the classifying profile reads another column,
    profile->SetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey, 1, CPropertyManager::kSilent);
    cellType->PrepareParameterColumns(&t.packet);
    table->PrepareGateStates(&t.packet);
    EXPECT_EQ(table->EventBin(3, 0), 87);
    // ...or the packet is a new one.
    t.Fill(2, [](qint32 r, qint32 c) { return c == 0 ? 40.0 + r : 20.0 + r; });
    table->PrepareGateStates(&t.packet);
    EXPECT_EQ(table->EventBin(3, 0), 87);
    t.packet.SetSignature(t.packet.GetSignature() + 1);
    table->PrepareGateStates(&t.packet);
    EXPECT_EQ(table->EventBin(3, 0), 23);
    // Intensities beyond the bins count in the edge bins.
    t.Fill(2, [](qint32 r, qint32) { return r == 0 ? -30.0 : 400.0; });
    t.packet.SetSignature(t.packet.GetSignature() + 1);
    table->PrepareGateStates(&t.packet);
    EXPECT_EQ(table->EventBin(0, 0), 0);
    EXPECT_EQ(table->EventBin(1, 0), 100);
    profile->ResetFittingState();
}

TEST(CellTypePreparation, GateAndClusterStates)
{
    ClassifyTree t(6, 1);
    auto* gates = dynamic_cast<CGateStateGroup*>(t.tree.engine->GetGateStateGroup());
    auto* clusters = dynamic_cast<CClusterStateGroup*>(t.tree.engine->GetClusterStateGroup());
    ASSERT_NE(gates, nullptr);
    ASSERT_NE(clusters, nullptr);
    CZV_CellType* first = t.AddCellType(QStringLiteral("First"), 20);
    CZV_CellType* second = t.AddCellType(QStringLiteral("Second"), 20);
    gates->AddGateState(QStringLiteral("G0"), QString(), true);
    gates->AddGateState(QStringLiteral("G1"), QString(), true);
    clusters->AddClusterState(QStringLiteral("Other"), -1, false);
    clusters->AddClusterState(QStringLiteral("G1"), -1, false);

    // Gate off: the cluster state is still made, enabled and positioned, the result false.
    EXPECT_FALSE(first->PrepareGate());
    EXPECT_EQ(first->GetGateIndex(), 0);
    auto* g0 = dynamic_cast<CClusterState*>(clusters->GetChild(QStringLiteral("G0")));
    ASSERT_NE(g0, nullptr);
    EXPECT_TRUE(g0->GetBoolProperty(CGroupChild::kEnableKey));
    EXPECT_FALSE(g0->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    EXPECT_EQ(first->GetClusterStateColumn(), clusters->IndexOfChild(g0));

    // Gate on: the equation is set and the gate marked for update; the existing cluster state
    // is taken.
    second->SetBoolProperty(CZV_CellType::kCellTypeGateOnKey, true, CPropertyManager::kSilent);
    second->SetStringProperty(CZV_CellType::kCellTypeGateExpressionKey, QStringLiteral("R1"), CPropertyManager::kSilent);
    auto* gate = dynamic_cast<CGateState*>(gates->GetChild(QStringLiteral("G1")));
    gate->SetBoolProperty(CGroupChild::kEnableKey, true, CPropertyManager::kSilent);
    EXPECT_TRUE(second->PrepareGate());
    EXPECT_EQ(gate->GetStringProperty(CGateState::kGateEquationKey), QStringLiteral("R1"));
    EXPECT_TRUE(gate->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    EXPECT_EQ(second->GetClusterStateColumn(), clusters->IndexOfChild(clusters->GetChild(QStringLiteral("G1"))));
    EXPECT_TRUE(clusters->GetChild(QStringLiteral("G1"))->GetBoolProperty(CGroupChild::kEnableKey));

    // A third cell type has no gate state at its position.
    CZV_CellType* third = t.AddCellType(QStringLiteral("Third"), 20);
    EXPECT_FALSE(third->PrepareGate());
    EXPECT_EQ(third->GetGateIndex(), -1);
    EXPECT_EQ(third->GetClusterStateColumn(), -1);
}

TEST(CellTypePreparation, GateRowFollowsTheGateBits)
{
    ClassifyTree t(8, 1);
    auto* gates = dynamic_cast<CGateStateGroup*>(t.tree.engine->GetGateStateGroup());
    gates->AddGateState(QStringLiteral("G0"), QString(), true);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 20);
    ClassifyTree::AddProfile(cellType, QStringLiteral("A"), 0, {{0, 10, 3}, {100, 50, 3}});
    CRowColumn::RowTable rows = t.packet.LockData();
    const qint32 g = t.packet.GetGateStatesIndex();
    for (qint32 r = 0; r < 8; ++r)
        CRowColumn::SetBit(&t.packet, rows, r, g, 0, r % 3 == 0);
    t.packet.UnlockData();
    t.Prepare();
    CZV_CellTypeTable* table = cellType->GetTable();
    for (qint32 r = 0; r < 8; ++r)
        EXPECT_TRUE(table->EventPassesGate(r));
    cellType->SetBoolProperty(CZV_CellType::kCellTypeGateOnKey, true, CPropertyManager::kSilent);
    table->PrepareGateStates(&t.packet);
    for (qint32 r = 0; r < 8; ++r)
        EXPECT_EQ(table->EventPassesGate(r), r % 3 == 0) << r;
    EXPECT_FALSE(table->EventPassesGate(8));
    t.Finish();
}

// The bins and the gate row of a packet larger than one block of rows are the same whether one
// thread or several build them, and each is the bin of its own row's value.
TEST(CellTypePreparation, EventBinsAndGateRowDoNotDependOnTheWorkers)
{
    constexpr qint32 kEvents = 70001;
    ClassifyTree t(kEvents, 3);
    auto* gates = dynamic_cast<CGateStateGroup*>(t.tree.engine->GetGateStateGroup());
    gates->AddGateState(QStringLiteral("G0"), QString(), true);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 20);
    ClassifyTree::AddProfile(cellType, QStringLiteral("A"), 0, {{0, 10, 3}, {100, 50, 3}});
    ClassifyTree::AddProfile(cellType, QStringLiteral("B"), 2, {{0, 60, 3}, {100, 20, 3}});
    // Values inside the bins and beyond both edges.
    const auto value = [](qint32 r, qint32 c) { return double((r * 7 + c * 13) % 160) - 30.0 + 0.5; };
    t.Fill(3, value);
    CRowColumn::RowTable rows = t.packet.LockData();
    const qint32 g = t.packet.GetGateStatesIndex();
    for (qint32 r = 0; r < kEvents; ++r)
        CRowColumn::SetBit(&t.packet, rows, r, g, 0, r % 5 != 1);
    t.packet.UnlockData();
    cellType->SetBoolProperty(CZV_CellType::kCellTypeGateOnKey, true, CPropertyManager::kSilent);
    t.Prepare();
    CZV_CellTypeTable* table = cellType->GetTable();
    const auto expectedBin = [&](qint32 r, qint32 c) { return std::clamp(qint32(std::trunc(value(r, c))), 0, 100); };
    for (const qint32 workers : {1, 3, 16}) {
        // A new packet signature makes the bins be built again.
        t.packet.SetSignature(t.packet.GetSignature() + 1);
        table->PrepareGateStates(&t.packet, workers);
        ASSERT_TRUE(table->EventBinsValid());
        qint32 wrongBins = 0;
        qint32 wrongGates = 0;
        for (qint32 r = 0; r < kEvents; ++r) {
            wrongBins += table->EventBin(r, 0) != expectedBin(r, 0) ? 1 : 0;
            wrongBins += table->EventBin(r, 1) != expectedBin(r, 2) ? 1 : 0;
            wrongGates += table->EventPassesGate(r) != (r % 5 != 1) ? 1 : 0;
        }
        EXPECT_EQ(wrongBins, 0) << workers << " workers";
        EXPECT_EQ(wrongGates, 0) << workers << " workers";
        EXPECT_EQ(table->EventBin(kEvents, 0), -1);
    }
    t.Finish();
}
