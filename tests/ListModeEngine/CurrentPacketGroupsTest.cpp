// The state groups of an engine whose current packet is another one than its own store (the
// model's buffer, made current by an open or an analysis): the regions and gates are sized in and
// written to the packet the engine reads into, and the packet that is not current keeps its
// layout and rows.

#include "Analysis/CRegionDefinition.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRows = 100;

// Transformed column 0 of row r holds r + offset.
void FillTransformed(CSmartListMode* packet, float offset)
{
    if (packet->GetChildCount() == 0)
        packet->CreateChildren();
    CRowColumn::RowTable data = packet->LockData();
    ASSERT_NE(data, nullptr);
    packet->SetUsedRows(kRows);
    const qint32 t = packet->GetTransformedIndex();
    for (int r = 0; r < kRows; ++r)
        reinterpret_cast<float*>(data[r][t])[0] = float(r) + offset;
    packet->UnlockData();
}

std::vector<int> SetRows(CSmartListMode* packet, qint32 group, qint32 column)
{
    std::vector<int> rows;
    CRCGroup* columns = packet->GetGroup(group);
    if (!columns || column >= columns->GetChildCount())
        return rows;
    CRowColumn::RowTable data = packet->LockData();
    if (!data)
        return rows;
    for (int r = 0; r < packet->GetUsedRows(); ++r)
        if (CRowColumn::GetBit(packet, data, r, group, column))
            rows.push_back(r);
    packet->UnlockData();
    return rows;
}

std::vector<int> Range(int low, int high)
{
    std::vector<int> rows;
    for (int r = low; r < high; ++r)
        rows.push_back(r);
    return rows;
}

qint32 Requested(CRCGroup* group)
{
    return group ? group->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey) : -1;
}

}  // namespace

// The own store holds values r, the other packet r + 30.  The interval 0 .. 50 on transformed
// column 0 is rows 0 .. 49 of the own store and rows 0 .. 19 of the other packet; the gate "!R1"
// the rest.  Whichever packet is current gets the columns and the bits of its own rows.
TEST(CurrentPacketGroups, StatesAreSizedAndWrittenInThePacketTheEngineReadsInto)
{
    const struct
    {
        const char* name;
        bool otherCurrent;
    } cases[] = {
        {"the own store current", false},
        {"another packet current", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedPromptGuard prompts;
        CSmartObject owner(QStringLiteral("App"), QString());
        auto* engine = new CListModeEngine(QStringLiteral("ListModeEngine"), QString());
        owner.AddChild(engine);
        auto* regions = dynamic_cast<CRegionStateGroup*>(engine->GetChild(QStringLiteral("RegionStateGroup")));
        auto* gates = dynamic_cast<CGateStateGroup*>(engine->GetChild(QStringLiteral("GateStateGroup")));
        ASSERT_NE(regions, nullptr);
        ASSERT_NE(gates, nullptr);

        CSmartListMode* own = engine->GetOwnPacket();
        ASSERT_NE(own, nullptr);
        auto other = std::make_unique<CSmartListMode>(QStringLiteral("Buffer"), kRows, 5, 0, 0, 0);
        FillTransformed(own, 0.0f);
        FillTransformed(other.get(), 30.0f);
        if (c.otherCurrent)
            engine->SetCurrentPacket(other.get());
        CSmartListMode* current = c.otherCurrent ? other.get() : own;
        CSmartListMode* idle = c.otherCurrent ? own : other.get();
        ASSERT_EQ(engine->GetStore(), current);
        const qint32 idleRegions = Requested(idle->GetRegionStates());
        const qint32 idleGates = Requested(idle->GetGateStates());
        const qint32 idleRegionColumns = idle->GetRegionStates()->GetChildCount();

        CRegionDefinition interval;
        interval.SetParameters({0});
        CMatrix<double> vertices(2, 2);
        vertices[0][0] = 0;
        vertices[1][0] = 50;
        vertices[0][1] = vertices[1][1] = 0;
        interval.SetVertices(vertices);
        interval.SetDoubleProperty(CRegionDefinition::kParameterDynamicRangeKey, 1024, CPropertyManager::kSilent);
        ASSERT_NE(regions->AddRegionState(QStringLiteral("R1"), interval, true), nullptr);
        ASSERT_NE(gates->AddGateState(QStringLiteral("G1"), QStringLiteral("!R1"), true), nullptr);
        EXPECT_TRUE(prompts->Prompts().isEmpty());

        EXPECT_EQ(Requested(current->GetRegionStates()), 1);
        EXPECT_EQ(Requested(current->GetGateStates()), 1);
        EXPECT_EQ(Requested(idle->GetRegionStates()), idleRegions) << "the packet that is not current";
        EXPECT_EQ(Requested(idle->GetGateStates()), idleGates) << "the packet that is not current";

        regions->BeginPass();
        gates->BeginPass();
        regions->SetUpdateFlag(true);
        gates->SetUpdateFlag(true);
        regions->ProcessPacket();
        gates->ProcessPacket();
        const int inside = c.otherCurrent ? 20 : 50;
        EXPECT_EQ(SetRows(current, current->GetRegionStatesIndex(), 0), Range(0, inside));
        EXPECT_EQ(SetRows(current, current->GetGateStatesIndex(), 0), Range(inside, kRows));
        EXPECT_EQ(idle->GetRegionStates()->GetChildCount(), idleRegionColumns) << "the packet that is not current";
    }
}
