// Region and gate states on an engine-shaped tree (the store and the groups as children of one
// parent) driven through the group protocol, without the engine: shapes and their containment,
// the bits written per packet, column moves after removals, and gates over those bits.

#include "Analysis/CAnalysisRegion.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CGateState.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CRegionState.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "Utilities/CScriptedPromptService.h"
#include "Analysis/CRegionDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<CRegionDefinition> Definition(const QList<int>& parameters, const std::vector<std::pair<double, double>>& points,
                                              double dynamicRange = 1024)
{
    auto definition = std::make_unique<CRegionDefinition>();
    definition->SetParameters(parameters);
    CMatrix<double> vertices(int(points.size()), 2);
    for (int i = 0; i < int(points.size()); ++i) {
        vertices[i][0] = points[size_t(i)].first;
        vertices[i][1] = points[size_t(i)].second;
    }
    definition->SetVertices(vertices);
    definition->SetDoubleProperty(CRegionDefinition::kParameterDynamicRangeKey, dynamicRange, CPropertyManager::kSilent);
    return definition;
}

TEST(AnalysisRegion, IntervalIncludesItsLowEndOnly)
{
    for (const auto& limits : {std::pair{10.0, 20.0}, std::pair{20.0, 10.0}}) {
        CAnalysisRegion region;
        region.SetFromDefinition(*Definition({0}, {{limits.first, 0}, {limits.second, 0}}));
        ASSERT_TRUE(region.IsValid());
        const float values[][1] = {{10.0f}, {20.0f}, {19.999f}, {9.999f}};
        EXPECT_TRUE(region.Contains(values[0], 1));
        EXPECT_FALSE(region.Contains(values[1], 1));
        EXPECT_TRUE(region.Contains(values[2], 1));
        EXPECT_FALSE(region.Contains(values[3], 1));
        EXPECT_FALSE(region.Contains(values[0], 0)) << "an index beyond the values holds nothing";
    }
}

TEST(AnalysisRegion, PolygonFollowsTheEvenOddRuleInsideItsBox)
{
    CAnalysisRegion triangle;
    triangle.SetFromDefinition(*Definition({0, 1}, {{0, 0}, {10, 0}, {0, 10}}));
    EXPECT_TRUE(triangle.PolygonContains(1, 1));
    EXPECT_FALSE(triangle.PolygonContains(9, 9)) << "on the box, outside the polygon";
    EXPECT_FALSE(triangle.PolygonContains(11, 1));
    EXPECT_EQ(triangle.GetHigh(), 10);
    EXPECT_EQ(triangle.GetTop(), 10);
    const float row[] = {7.0f, 2.0f, 1.0f, 1.0f};
    EXPECT_TRUE(triangle.Contains(row, 4));

    // A five-pointed star drawn in one stroke: the centre is covered twice and so lies outside,
    // a tip once and so inside.
    CAnalysisRegion star;
    star.SetFromDefinition(*Definition({0, 1}, {{50, 100}, {79, 10}, {2, 65}, {98, 65}, {21, 10}}));
    EXPECT_FALSE(star.PolygonContains(50, 50));
    EXPECT_TRUE(star.PolygonContains(50, 90));

    // The box starts from the dynamic range: a polygon far above it keeps its bottom at the range.
    CAnalysisRegion high;
    high.SetFromDefinition(*Definition({0, 1}, {{0, 500}, {10, 500}, {10, 600}}, 100));
    EXPECT_EQ(high.GetBottom(), 100);

    CAnalysisRegion three;
    three.SetFromDefinition(*Definition({0, 1, 2}, {{0, 0}, {10, 0}, {0, 10}}));
    EXPECT_TRUE(three.IsValid());
    EXPECT_FALSE(three.Contains(row, 4));
    for (const QList<int>& bad : {QList<int>{}, QList<int>{0, -1}, QList<int>{0, 1, 2, 3}}) {
        CAnalysisRegion region;
        region.SetFromDefinition(*Definition(bad, {{0, 0}, {10, 0}}));
        EXPECT_FALSE(region.IsValid());
        EXPECT_FALSE(region.Contains(row, 4));
    }
}

// The engine's shape: the store "SmartListModeName" with 5 transformed columns, the region and
// gate groups beside it.  Row r has transformed value r in column 0 and 100 - r in column 1.
class StateGroups : public ::testing::Test
{
protected:
    static constexpr int kRows = 100;

    void SetUp() override
    {
        m_store = new CSmartListMode(QStringLiteral("SmartListModeName"), kRows, 5, 0, 0, 0);
        m_engine.AddChild(m_store);
        m_store->CreateChildren();
        m_regions = new CRegionStateGroup(QStringLiteral("RegionStateGroup"), QString());
        m_gates = new CGateStateGroup(QStringLiteral("GateStateGroup"), QString());
        m_engine.AddChild(m_regions);
        m_engine.AddChild(m_gates);
        CRowColumn::RowTable data = m_store->LockData();
        ASSERT_NE(data, nullptr);
        m_store->SetUsedRows(kRows);
        const qint32 t = m_store->GetTransformedIndex();
        for (int r = 0; r < kRows; ++r) {
            auto* values = reinterpret_cast<float*>(data[r][t]);
            values[0] = float(r);
            values[1] = float(100 - r);
        }
        m_store->UnlockData();
    }

    // One pass over the packet: BeginPass, the engine's flags, ProcessPacket.
    void Pass()
    {
        m_regions->BeginPass();
        m_gates->BeginPass();
        m_regions->SetUpdateFlag(true);
        m_gates->SetUpdateFlag(true);
        m_regions->ProcessPacket();
        m_gates->ProcessPacket();
    }

    std::vector<bool> Column(qint32 group, qint32 column)
    {
        std::vector<bool> bits;
        CRowColumn::RowTable data = m_store->LockData();
        for (int r = 0; r < kRows; ++r)
            bits.push_back(CRowColumn::GetBit(m_store, data, r, group, column));
        m_store->UnlockData();
        return bits;
    }
    std::vector<bool> RegionBits(qint32 column) { return Column(m_store->GetRegionStatesIndex(), column); }
    std::vector<bool> GateBits(qint32 column) { return Column(m_store->GetGateStatesIndex(), column); }

    static std::vector<bool> Interval(int low, int high)
    {
        std::vector<bool> bits;
        for (int r = 0; r < kRows; ++r)
            bits.push_back(r >= low && r < high);
        return bits;
    }

    CRegionState* AddInterval(const QString& name, int low, int high, int parameter = 0)
    {
        return m_regions->AddRegionState(name, *Definition({parameter}, {{double(low), 0}, {double(high), 0}}), true);
    }

    CScriptedPromptGuard m_prompts;
    CSmartObject m_engine{QStringLiteral("Engine"), QString()};
    CSmartListMode* m_store = nullptr;
    CRegionStateGroup* m_regions = nullptr;
    CGateStateGroup* m_gates = nullptr;
};

TEST_F(StateGroups, RegionBitsFollowTheStatesAndMoveDownAfterARemoval)
{
    AddInterval(QStringLiteral("A"), 0, 10);
    AddInterval(QStringLiteral("B"), 20, 40);
    // Column 1 holds 100 - r: the polygon over 50 .. 70 of column 1 is rows 31 .. 50.
    m_regions->AddRegionState(QStringLiteral("C"), *Definition({1, 0}, {{50, 0}, {70.5, 0}, {70.5, 200}, {50, 200}}), true);
    EXPECT_EQ(m_store->GetRegionStates()->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), 3);
    Pass();
    EXPECT_EQ(RegionBits(0), Interval(0, 10));
    EXPECT_EQ(RegionBits(1), Interval(20, 40));
    EXPECT_EQ(RegionBits(2), Interval(30, 51));
    EXPECT_EQ(m_store->GetRegionStates()->GetChildren().at(1)->GetName(), QStringLiteral("B"));

    // Without replace the existing state stays as it is.
    EXPECT_EQ(AddInterval(QStringLiteral("A"), 0, 10), m_regions->GetRegionState(0));
    EXPECT_FALSE(m_regions->RemoveRegionState(QStringLiteral("Z")));
    EXPECT_TRUE(m_regions->RemoveRegionState(QStringLiteral("A")));
    EXPECT_EQ(m_store->GetRegionStates()->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), 2);
    EXPECT_TRUE(m_regions->NeedsAnotherPass());
    Pass();
    EXPECT_EQ(RegionBits(0), Interval(20, 40));
    EXPECT_EQ(RegionBits(1), Interval(30, 51));
    EXPECT_EQ(m_store->GetRegionStates()->GetChildCount(), 2);

    m_regions->RemoveAllColumns();
    EXPECT_EQ(m_regions->GetChildCount(), 0);
    EXPECT_EQ(m_store->GetRegionStates()->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), 0);
}

TEST_F(StateGroups, RegionOnAMissingMeasurementIsDisabledAndClearedAndUnflaggedStatesKeepTheirBits)
{
    CRegionState* first = AddInterval(QStringLiteral("R1"), 0, 50);
    CRegionState* missing = AddInterval(QStringLiteral("R2"), 0, 50, 0);
    Pass();
    EXPECT_EQ(RegionBits(1), Interval(0, 50));
    missing->SetRegion(*Definition({5}, {{0, 0}, {50, 0}}));
    Pass();
    EXPECT_FALSE(missing->GetBoolProperty(CGroupChild::kEnableKey));
    EXPECT_TRUE(first->GetBoolProperty(CGroupChild::kEnableKey));
    EXPECT_EQ(RegionBits(1), Interval(0, 0));

    // Between packets only the flagged state is recomputed: R1's bits stay though its shape moved.
    first->SetRegion(*Definition({0}, {{60, 0}, {70, 0}}));
    first->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, CPropertyManager::kSilent);
    missing->SetRegion(*Definition({0}, {{5, 0}, {7, 0}}));
    m_regions->BeginPass();
    m_regions->ProcessPacket();
    EXPECT_EQ(RegionBits(0), Interval(0, 50));
    EXPECT_EQ(RegionBits(1), Interval(5, 7));
    EXPECT_FALSE(m_regions->NeedsAnotherPass());
}

TEST_F(StateGroups, ColorEventOnChangeFlagsTheState)
{
    CRegionState* state = AddInterval(QStringLiteral("R1"), 0, 50);
    Pass();
    EXPECT_FALSE(m_regions->AnyColorEventOn());
    state->SetBoolProperty(CRegionState::kColorEventOnKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_TRUE(state->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    EXPECT_TRUE(m_regions->AnyColorEventOn());
    const std::unique_ptr<CDumbObject> next(m_regions->CreateChild());
    EXPECT_EQ(next->GetName(), QStringLiteral("R2"));
}

TEST_F(StateGroups, GatesReadRegionsAndEarlierGatesOfTheSamePacket)
{
    AddInterval(QStringLiteral("R1"), 0, 50);
    AddInterval(QStringLiteral("R2"), 25, 75);
    CGateState* g1 = m_gates->AddGateState(QStringLiteral("G1"), QStringLiteral("R1"), true);
    CGateState* g2 = m_gates->AddGateState(QStringLiteral("G2"), QStringLiteral("R2"), true);
    CGateState* g3 = m_gates->AddGateState(QStringLiteral("G3"), QStringLiteral("G1&!G2"), true);
    CGateState* empty = m_gates->AddGateState(QStringLiteral("G4"), QString(), true);
    EXPECT_TRUE(m_prompts->Prompts().isEmpty());
    EXPECT_TRUE(empty->GetBoolProperty(CGroupChild::kEnableKey));
    EXPECT_TRUE(empty->GetStringProperty(CGateState::kCompiledEquationKey).isEmpty());
    EXPECT_EQ(m_store->GetGateStates()->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), 4);
    Pass();
    EXPECT_EQ(GateBits(0), Interval(0, 50));
    EXPECT_EQ(GateBits(1), Interval(25, 75));
    EXPECT_EQ(GateBits(2), Interval(0, 25));
    EXPECT_EQ(GateBits(3), Interval(0, 0));
    EXPECT_TRUE(g1->GetBoolProperty(CGroupChild::kEnableKey) && g2->GetBoolProperty(CGroupChild::kEnableKey));

    // A gate that may not use itself fails to compile, is disabled and passes every event.
    EXPECT_EQ(m_gates->SetGateEquation(QStringLiteral("G3"), QStringLiteral("G3")), g3);
    ASSERT_EQ(m_prompts->Prompts().size(), 1);
    EXPECT_EQ(m_prompts->Prompts()[0].title, QStringLiteral("Compiler Error"));
    EXPECT_TRUE(m_prompts->Prompts()[0].text.endsWith(QStringLiteral("Cannot use a gate that has not yet been evaluated.")));
    EXPECT_FALSE(g3->GetBoolProperty(CGroupChild::kEnableKey));
    Pass();
    EXPECT_EQ(GateBits(2), Interval(0, kRows));

    EXPECT_EQ(m_gates->SetGateEquation(QStringLiteral("G9"), QStringLiteral("R1")), nullptr);
    EXPECT_TRUE(m_gates->RemoveGateState(QStringLiteral("G4")));
    EXPECT_FALSE(m_gates->RemoveGateState(QStringLiteral("G4")));
    Pass();
    EXPECT_EQ(m_store->GetGateStates()->GetChildCount(), 3);
    EXPECT_EQ(m_store->GetGateStates()->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), 3);
    const std::unique_ptr<CDumbObject> next(m_gates->CreateChild());
    EXPECT_EQ(next->GetName(), QStringLiteral("G4"));
}

TEST_F(StateGroups, RemovingARegionDisablesTheGatesNamingItAndRecompilesTheOthers)
{
    AddInterval(QStringLiteral("R1"), 0, 50);
    AddInterval(QStringLiteral("R2"), 25, 75);
    AddInterval(QStringLiteral("R3"), 60, 90);
    const char* naming[] = {"R1", "!r1", "R10|R2", "R12&R3"};
    for (const char* equation : naming)
        m_gates->AddGateState(QString::fromLatin1(equation), QString::fromLatin1(equation), true);
    CGateState* other = m_gates->AddGateState(QStringLiteral("Other"), QStringLiteral("R3"), true);
    Pass();
    EXPECT_EQ(GateBits(4), Interval(60, 90));

    EXPECT_TRUE(m_regions->RemoveRegionState(QStringLiteral("R1")));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(m_gates->GetGateState(i)->GetBoolProperty(CGroupChild::kEnableKey)) << naming[i];
    EXPECT_TRUE(other->GetBoolProperty(CGroupChild::kEnableKey));
    Pass();
    // R3 now sits in column 1; the gate reads it there, not the former column 2.
    EXPECT_EQ(GateBits(4), Interval(60, 90));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GateBits(i), Interval(0, kRows)) << naming[i];
}

TEST_F(StateGroups, AnEvaluationErrorDisablesTheGateOnceAndPassesEveryEvent)
{
    for (int i = 1; i <= 4; ++i)
        AddInterval(QStringLiteral("R%1").arg(i), 0, 10 * i);
    CGateState* gate = m_gates->AddGateState(QStringLiteral("Bad"), QStringLiteral("R9"), true);
    EXPECT_TRUE(gate->GetBoolProperty(CGroupChild::kEnableKey));
    Pass();
    EXPECT_FALSE(gate->GetBoolProperty(CGroupChild::kEnableKey));
    EXPECT_EQ(GateBits(0), Interval(0, kRows));
    ASSERT_EQ(m_prompts->Prompts().size(), 1);
    EXPECT_EQ(m_prompts->Prompts()[0].title, QStringLiteral("Interpretor Error"));
    EXPECT_EQ(m_prompts->Prompts()[0].text, QStringLiteral("Bad: Illegal region index found (9)"));
    Pass();
    EXPECT_EQ(m_prompts->Prompts().size(), 1);
    EXPECT_EQ(m_store->GetLockCount(), 0);
}

}  // namespace
