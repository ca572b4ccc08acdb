// Cluster identifiers on an engine-shaped tree: the colour-event columns computed from flagged
// region states, the per-pass table of identifiers, the limit of 64 flagged items and the named
// columns that other objects own.

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CClusterID.h"
#include "ListModeEngine/CClusterIDGroup.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CRegionState.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "Analysis/CRegionDefinition.h"

#include <gtest/gtest.h>

namespace {

// Row r has the transformed value r; 100 rows.
class ClusterIDs : public ::testing::Test
{
protected:
    static constexpr int kRows = 100;

    void SetUp() override
    {
        m_store = new CSmartListMode(QStringLiteral("SmartListModeName"), kRows, 1, 0, 0, 0);
        m_engine.AddChild(m_store);
        m_store->CreateChildren();
        m_regions = new CRegionStateGroup(QStringLiteral("RegionStateGroup"), QString());
        m_gates = new CGateStateGroup(QStringLiteral("GateStateGroup"), QString());
        m_ids = new CClusterIDGroup(QStringLiteral("ClusterIDGroup"), QString());
        m_engine.AddChild(m_regions);
        m_engine.AddChild(m_gates);
        m_engine.AddChild(m_ids);
        CRowColumn::RowTable data = m_store->LockData();
        ASSERT_NE(data, nullptr);
        m_store->SetUsedRows(kRows);
        for (int r = 0; r < kRows; ++r)
            reinterpret_cast<float*>(data[r][m_store->GetTransformedIndex()])[0] = float(r);
        m_store->UnlockData();
    }

    CRegionState* Flagged(const QString& name, int low, int high, quint32 color, int parameter = 0)
    {
        CRegionDefinition definition;
        definition.SetParameters({parameter});
        CMatrix<double> points(2, 2);
        points[0][0] = low;
        points[1][0] = high;
        definition.SetVertices(points);
        CRegionState* state = m_regions->AddRegionState(name, definition, true);
        state->SetUIntProperty(CDumbObject::kColorKey, color, CPropertyManager::kSilent);
        state->SetBoolProperty(CRegionState::kColorEventOnKey, true, CPropertyManager::kSilent);
        return state;
    }

    void SwitchOn(bool on)
    {
        m_ids->SetBoolProperty(CClusterIDGroup::kColorEventOnKey, on, CPropertyManager::kNotifyAlways);
        m_ids->SetupFromDataSet();
        m_ids->ClearPending();
    }

    void Pass()
    {
        CLMGroup* groups[] = {m_regions, m_gates, m_ids};
        for (CLMGroup* group : groups)
            group->BeginPass();
        for (CLMGroup* group : groups)
            group->SetUpdateFlag(true);
        for (CLMGroup* group : groups)
            group->ProcessPacket();
        for (CLMGroup* group : groups)
            group->EndPass();
    }

    std::pair<quint64, quint64> Values(int row)
    {
        CRowColumn::RowTable data = m_store->LockData();
        const auto* values = reinterpret_cast<const quint64*>(data[row][m_store->GetClusterIDsIndex()]);
        const std::pair<quint64, quint64> result{values[0], values[1]};
        m_store->UnlockData();
        return result;
    }

    CSmartObject m_engine{QStringLiteral("Engine"), QString()};
    CSmartListMode* m_store = nullptr;
    CRegionStateGroup* m_regions = nullptr;
    CGateStateGroup* m_gates = nullptr;
    CClusterIDGroup* m_ids = nullptr;
};

TEST_F(ClusterIDs, IdentifierHasABitAndColourAChannelSumPerContainingRegion)
{
    Flagged(QStringLiteral("Red"), 0, 30, 0xFFFF0000u);
    Flagged(QStringLiteral("Blue"), 20, 50, 0xFF0000FFu);
    SwitchOn(true);
    ASSERT_EQ(m_ids->GetChildCount(), 2);
    EXPECT_EQ(m_store->GetClusterIDs()->GetChildren().at(0)->GetName(), CClusterIDGroup::kIdColumn);
    EXPECT_EQ(m_store->GetClusterIDs()->GetChildren().at(1)->GetName(), CClusterIDGroup::kColorColumn);
    Pass();
    EXPECT_EQ(Values(25), (std::pair<quint64, quint64>{3, 0xFFFF00FFu}));
    EXPECT_EQ(Values(5), (std::pair<quint64, quint64>{1, 0xFFFF0000u}));
    EXPECT_EQ(Values(45), (std::pair<quint64, quint64>{2, 0xFF0000FFu}));
    EXPECT_EQ(Values(60), (std::pair<quint64, quint64>{0, 0}));

    const auto& table = m_ids->GetClusterTable();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(m_ids->GetTotal(), kRows);
    EXPECT_EQ(table.at(1).count, 20);
    EXPECT_EQ(table.at(1).percent, 20);
    EXPECT_EQ(table.at(1).color, 0xFFFF0000u);
    EXPECT_EQ(table.at(3).count, 10);
    EXPECT_EQ(table.at(2).count, 20);
    EXPECT_EQ(table.at(0).count, 50);
    EXPECT_EQ(table.at(0).percent, 50);
    // A second pass counts afresh.
    Pass();
    EXPECT_EQ(m_ids->GetClusterTable().at(1).count, 20);
}

TEST_F(ClusterIDs, ChannelsAddModulo256AndDisabledRegionsTakeNoBit)
{
    Flagged(QStringLiteral("Missing"), 0, 100, 0xFF00FF00u, 5);
    Flagged(QStringLiteral("A"), 0, 30, 0xFFC80000u);
    Flagged(QStringLiteral("B"), 10, 30, 0xFFC80000u);
    SwitchOn(true);
    Pass();
    EXPECT_FALSE(m_regions->GetRegionState(0)->GetBoolProperty(CGroupChild::kEnableKey));
    EXPECT_EQ(Values(15), (std::pair<quint64, quint64>{3, 0xFF900000u}));
    EXPECT_EQ(Values(5), (std::pair<quint64, quint64>{1, 0xFFC80000u}));
}

TEST_F(ClusterIDs, TheSixtyFifthFlaggedItemLosesItsFlag)
{
    for (int i = 0; i < 65; ++i)
        Flagged(QStringLiteral("R%1").arg(i + 1), i, i + 1, 0xFF010101u);
    SwitchOn(true);
    Pass();
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(m_regions->GetRegionState(i)->GetBoolProperty(CRegionState::kColorEventOnKey)) << i;
    EXPECT_FALSE(m_regions->GetRegionState(64)->GetBoolProperty(CRegionState::kColorEventOnKey));
    EXPECT_EQ(Values(63).first, quint64(1) << 63);
    EXPECT_EQ(Values(64).first, 0u);
}

TEST_F(ClusterIDs, SwitchingOffDeletesOnlyTheColourEventColumns)
{
    CClusterID* named = m_ids->AddClusterID(QStringLiteral("Halvex"));
    EXPECT_EQ(m_ids->AddClusterID(QStringLiteral("Halvex")), named);
    EXPECT_TRUE(m_ids->IsPendingSetUp());
    SwitchOn(true);
    EXPECT_EQ(m_ids->GetChildCount(), 3);
    EXPECT_EQ(m_store->GetClusterIDs()->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), 3);
    m_ids->SetUpdateFlag(false);
    SwitchOn(false);
    ASSERT_EQ(m_ids->GetChildCount(), 1);
    EXPECT_EQ(m_ids->GetChildren().at(0), named);
    EXPECT_TRUE(m_ids->GetUpdateFlag());
    EXPECT_EQ(m_store->GetClusterIDs()->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), 1);
    m_ids->RemoveClusterID(QStringLiteral("Nothing"));
    EXPECT_EQ(m_ids->GetChildCount(), 1);
    m_ids->RemoveAllColumns();
    EXPECT_EQ(m_ids->GetChildCount(), 0);
}

}  // namespace
