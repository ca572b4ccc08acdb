// Gate states read back from a document: the gates the class factory makes while reading get the
// group's equation object, so that their equations compile and later changes take effect.

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CGateState.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "Utilities/CScriptedPromptService.h"
#include "Analysis/CRegionDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kArchivedRows = 64;

// An engine-shaped tree: the store with one transformed column holding the row number, two
// interval regions R1 = [0, 20) and R2 = [10, 40) and a gate group.
struct StateTree
{
    explicit StateTree(CGateStateGroup* gateGroup = nullptr)
    {
        store = new CSmartListMode(QStringLiteral("SmartListModeName"), kArchivedRows, 1, 0, 0, 0);
        engine.AddChild(store);
        store->CreateChildren();
        regions = new CRegionStateGroup(QStringLiteral("RegionStateGroup"), QString());
        engine.AddChild(regions);
        gates = gateGroup ? gateGroup : new CGateStateGroup(QStringLiteral("GateStateGroup"), QString());
        engine.AddChild(gates);
        CRowColumn::RowTable data = store->LockData();
        store->SetUsedRows(kArchivedRows);
        for (int r = 0; r < kArchivedRows; ++r)
            reinterpret_cast<float*>(data[r][store->GetTransformedIndex()])[0] = float(r);
        store->UnlockData();
        AddInterval(QStringLiteral("R1"), 0, 20);
        AddInterval(QStringLiteral("R2"), 10, 40);
    }

    void AddInterval(const QString& name, double low, double high)
    {
        CRegionDefinition definition;
        definition.SetParameters({0});
        CMatrix<double> points(2, 2);
        points[0][0] = low;
        points[1][0] = high;
        definition.SetVertices(points);
        regions->AddRegionState(name, definition, true);
    }

    void Pass()
    {
        regions->BeginPass();
        gates->BeginPass();
        regions->SetUpdateFlag(true);
        gates->SetUpdateFlag(true);
        regions->ProcessPacket();
        gates->ProcessPacket();
    }

    std::vector<bool> GateBits(qint32 column)
    {
        std::vector<bool> bits;
        CRowColumn::RowTable data = store->LockData();
        for (int r = 0; r < kArchivedRows; ++r)
            bits.push_back(CRowColumn::GetBit(store, data, r, store->GetGateStatesIndex(), column));
        store->UnlockData();
        return bits;
    }

    CSmartObject engine{QStringLiteral("Engine"), QString()};
    CSmartListMode* store = nullptr;
    CRegionStateGroup* regions = nullptr;
    CGateStateGroup* gates = nullptr;
};

std::vector<bool> RowRange(int low, int high)
{
    std::vector<bool> bits;
    for (int r = 0; r < kArchivedRows; ++r)
        bits.push_back(r >= low && r < high);
    return bits;
}

}  // namespace

TEST(GateStateArchive, GatesReadFromADocumentCompileAndFollowLaterChanges)
{
    CScriptedPromptGuard prompts;
    StateTree saved;
    saved.gates->AddGateState(QStringLiteral("G1"), QStringLiteral("R1&!R2"), true);
    saved.gates->AddGateState(QStringLiteral("G2"), QStringLiteral("R2|G1"), true);
    const QByteArray bytes = archivetest::SaveBytes(saved.gates);
    ASSERT_FALSE(bytes.isEmpty());

    // The reading group starts empty, so both gates are made by the class factory.
    StateTree read;
    ASSERT_EQ(read.gates->GetChildCount(), 0);
    ASSERT_EQ(archivetest::LoadBytes(read.gates, bytes), 0);
    ASSERT_EQ(read.gates->GetChildCount(), 2);
    CGateState* g1 = read.gates->GetGateState(0);
    CGateState* g2 = read.gates->GetGateState(1);
    ASSERT_TRUE(g1 && g2);
    EXPECT_EQ(g1->GetEquationObject(), read.gates->GetEquations());
    EXPECT_EQ(g2->GetEquationObject(), read.gates->GetEquations());
    EXPECT_TRUE(g1->GetBoolProperty(CGroupChild::kEnableKey));
    EXPECT_TRUE(g2->GetBoolProperty(CGroupChild::kEnableKey));
    read.Pass();
    EXPECT_EQ(read.GateBits(0), RowRange(0, 10));
    EXPECT_EQ(read.GateBits(1), RowRange(0, 40));

    // A new equation is compiled: the gate follows it, and a gate it may not use fails.
    EXPECT_EQ(read.gates->SetGateEquation(QStringLiteral("G1"), QStringLiteral("R2&!R1")), g1);
    read.Pass();
    EXPECT_EQ(read.GateBits(0), RowRange(20, 40));
    EXPECT_TRUE(prompts->Prompts().isEmpty());
    read.gates->SetGateEquation(QStringLiteral("G1"), QStringLiteral("G2"));
    EXPECT_FALSE(g1->GetBoolProperty(CGroupChild::kEnableKey));
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_TRUE(prompts->Prompts()[0].text.endsWith(QStringLiteral("Cannot use a gate that has not yet been evaluated.")));
    read.Pass();
    EXPECT_EQ(read.GateBits(0), RowRange(0, kArchivedRows));
}

TEST(GateStateArchive, AGateReadWithABrokenEquationIsDisabled)
{
    CScriptedPromptGuard prompts;
    StateTree saved;
    CGateState* gate = saved.gates->AddGateState(QStringLiteral("G1"), QStringLiteral("R1"), true);
    // Written behind the compiler's back, as an older document or a hand edit could hold it.
    gate->SetStringProperty(CGateState::kGateEquationKey, QStringLiteral("(R1&R2"), CPropertyManager::kSilent);
    const QByteArray bytes = archivetest::SaveBytes(saved.gates);

    StateTree read;
    ASSERT_EQ(archivetest::LoadBytes(read.gates, bytes), 0);
    ASSERT_EQ(read.gates->GetChildCount(), 1);
    EXPECT_FALSE(read.gates->GetGateState(0)->GetBoolProperty(CGroupChild::kEnableKey));
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_TRUE(prompts->Prompts()[0].text.endsWith(QStringLiteral("No right parenthesis found")));
    read.Pass();
    EXPECT_EQ(read.GateBits(0), RowRange(0, kArchivedRows));
}
