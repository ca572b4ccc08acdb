// Cluster states and cluster identifiers on an engine-shaped tree (the store and the groups as
// children of one parent), driven through the group protocol without the engine.

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CClusterState.h"
#include "ListModeEngine/CClusterStateGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ClusterGroups : public ::testing::Test
{
protected:
    static constexpr int kRows = 40;

    void SetUp() override
    {
        m_store = new CSmartListMode(QStringLiteral("SmartListModeName"), kRows, 2, 0, 0, 0);
        m_engine.AddChild(m_store);
        m_store->CreateChildren();
        m_states = new CClusterStateGroup(QStringLiteral("ClusterStateGroup"), QString());
        m_engine.AddChild(m_states);
        ASSERT_NE(m_store->LockData(), nullptr);
        m_store->SetUsedRows(kRows);
        m_store->UnlockData();
    }

    std::vector<bool> Bits(qint32 group, qint32 column)
    {
        std::vector<bool> bits;
        CRowColumn::RowTable data = m_store->LockData();
        for (int r = 0; r < kRows; ++r)
            bits.push_back(CRowColumn::GetBit(m_store, data, r, group, column));
        m_store->UnlockData();
        return bits;
    }
    void SetBits(qint32 group, qint32 column, int firstRow, int lastRow)
    {
        CRowColumn::RowTable data = m_store->LockData();
        for (int r = firstRow; r < lastRow; ++r)
            CRowColumn::SetBit(m_store, data, r, group, column, true);
        m_store->UnlockData();
    }
    static std::vector<bool> Rows(int first, int last)
    {
        std::vector<bool> bits;
        for (int r = 0; r < kRows; ++r)
            bits.push_back(r >= first && r < last);
        return bits;
    }

    CSmartObject m_engine{QStringLiteral("Engine"), QString()};
    CSmartListMode* m_store = nullptr;
    CClusterStateGroup* m_states = nullptr;
};

TEST_F(ClusterGroups, StatesTakeColumnsInOrderAndSwapOnMove)
{
    CClusterState* a = m_states->AddClusterState(QStringLiteral("A"), -1, false);
    CClusterState* b = m_states->AddClusterState(QStringLiteral("B"), -1, false);
    CClusterState* c = m_states->AddClusterState(QStringLiteral("C"), -1, false);
    EXPECT_EQ(m_store->GetClusterStates()->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), 3);
    m_states->SetUpdateFlag(false);
    EXPECT_EQ(m_states->AddClusterState(QStringLiteral("C"), 0, false), c);
    EXPECT_EQ(m_states->GetClusterState(2), c);
    EXPECT_FALSE(c->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    EXPECT_EQ(m_states->AddClusterState(QStringLiteral("C"), 0, true), c);
    EXPECT_EQ(m_states->GetClusterState(0), c);
    EXPECT_EQ(m_states->GetClusterState(2), a);
    EXPECT_EQ(m_states->GetClusterState(1), b);
    EXPECT_TRUE(c->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    EXPECT_FALSE(a->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    EXPECT_EQ(m_states->SetClusterStateUpdated(QStringLiteral("Z"), 0), nullptr);
    EXPECT_EQ(m_states->SetClusterStateUpdated(QStringLiteral("B"), 1), b);
    EXPECT_TRUE(b->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    const std::unique_ptr<CDumbObject> next(m_states->CreateChild());
    EXPECT_EQ(next->GetName(), QStringLiteral("C4"));
}

TEST_F(ClusterGroups, ResetClearsEnabledStatesAndSetsDisabledOnes)
{
    const qint32 g = m_store->GetClusterStatesIndex();
    m_states->AddClusterState(QStringLiteral("A"), -1, false);
    CClusterState* b = m_states->AddClusterState(QStringLiteral("B"), -1, false);
    CClusterState* c = m_states->AddClusterState(QStringLiteral("C"), -1, false);
    b->SetBoolProperty(CGroupChild::kEnableKey, false, CPropertyManager::kSilent);
    SetBits(g, 0, 0, kRows);
    m_states->SetUpdateFlag(true);
    m_states->ProcessPacket();
    EXPECT_EQ(Bits(g, 0), Rows(0, 0));
    EXPECT_EQ(Bits(g, 1), Rows(0, kRows));
    EXPECT_EQ(Bits(g, 2), Rows(0, 0));
    EXPECT_FALSE(m_states->NeedsAnotherPass());
    // The owner's bits stay until the state is marked again.
    SetBits(g, 2, 5, 9);
    m_states->ProcessPacket();
    EXPECT_EQ(Bits(g, 2), Rows(5, 9));
    c->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, CPropertyManager::kSilent);
    m_states->ProcessPacket();
    EXPECT_EQ(Bits(g, 2), Rows(0, 0));

    EXPECT_FALSE(m_states->RemoveClusterState(QStringLiteral("Z")));
    EXPECT_TRUE(m_states->RemoveClusterState(QStringLiteral("A")));
    EXPECT_EQ(m_store->GetClusterStates()->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), 2);
    EXPECT_TRUE(m_states->NeedsAnotherPass());
    m_states->SetUpdateFlag(true);
    m_states->ProcessPacket();
    // B, disabled, now owns column 0.
    EXPECT_EQ(Bits(g, 0), Rows(0, kRows));
    EXPECT_EQ(Bits(g, 1), Rows(0, 0));
    m_states->RemoveAllColumns();
    EXPECT_EQ(m_states->GetChildCount(), 0);
    EXPECT_EQ(m_store->GetClusterStates()->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), 0);
    EXPECT_EQ(m_store->GetLockCount(), 0);
}

}  // namespace
