// The stage statistics tree: its shape from the statistic levels, counting events down by their
// cluster keys, sharing the state range out, the published counts, the synthesis draws, and the
// stage's build from the model's packet.

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CGroupChild.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/CellTypes/ZV_ZoneStat.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/ModelTestTree.h"
#include "mathematics/CNRPlus.h"
#include "mathematics/CRunningMedian.h"

#include <boost/math/distributions/chi_squared.hpp>

#include <gtest/gtest.h>

#include <memory>

#include <array>
#include <cmath>
#include <vector>

namespace {

// A row table of two groups as the packet lays it out: group 0 holds two 64-bit cluster keys per
// row, group 1 two 32-bit float measurements.
struct RowTable
{
    std::vector<std::array<qint64, 2>> keys;
    std::vector<std::array<float, 2>> values;
    std::vector<std::array<quint8*, 2>> groups;
    std::vector<quint8**> rows;

    explicit RowTable(int count) : keys(count), values(count), groups(count), rows(count)
    {
        for (int r = 0; r < count; ++r) {
            groups[r] = {reinterpret_cast<quint8*>(keys[r].data()), reinterpret_cast<quint8*>(values[r].data())};
            rows[r] = groups[r].data();
        }
    }
    CRowColumn::RowTable Table() { return rows.data(); }
};

// Two measurements with the ranges 0 .. 100 and -50 .. 50.
struct Ranges
{
    CSmartObject params{QStringLiteral("Transformed"), QString()};
    Ranges()
    {
        const double ranges[2][2] = {{0, 100}, {-50, 50}};
        for (int i = 0; i < 2; ++i) {
            auto* p = new CGroupChild(QStringLiteral("P%1").arg(i), QString());
            p->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, ranges[i][0], CPropertyManager::kSilent);
            p->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, ranges[i][1], CPropertyManager::kSilent);
            params.AddChild(p);
        }
    }
};

// The context set as a tree build would set it, restored afterwards.
struct ContextScope
{
    CZV_ZoneStatContext saved = CZV_ZoneStat::Context();
    ContextScope(RowTable& table, Ranges& ranges, CAllInformation* information = nullptr)
    {
        CZV_ZoneStatContext& c = CZV_ZoneStat::Context();
        c.rows = table.Table();
        c.clusterGroup = 0;
        c.transformedGroup = 1;
        c.measurementCount = 2;
        c.transformedParams = &ranges.params;
        c.information = information;
    }
    ~ContextScope() { CZV_ZoneStat::Context() = saved; }
};

// Two graphs: the first (cluster column 0) with statistics 10 and 11, the second (column 1)
// with 20, 21 and 22.
void AddTwoGraphs(CZV_ZoneStat& root)
{
    root.Reset();
    root.AddStatisticLevel(0, 10, QStringLiteral("A"));
    root.AddStatisticLevel(0, 11, QStringLiteral("B"));
    root.AddStatisticLevel(1, 20, QStringLiteral("C"));
    root.AddStatisticLevel(1, 21, QStringLiteral("D"));
    root.AddStatisticLevel(1, 22, QStringLiteral("E"));
}

}  // namespace

TEST(ZoneStat, TwoGraphsGiveOneDepthEachWithCatchAll)
{
    CZV_ZoneStat root;
    AddTwoGraphs(root);
    EXPECT_EQ(root.GetLevel(), 0);
    ASSERT_EQ(root.GetChildren().size(), 3u);
    std::vector<qint64> keys;
    for (const auto& [key, child] : root.GetChildren()) {
        keys.push_back(key);
        EXPECT_EQ(child->GetLevel(), 1);
        ASSERT_EQ(child->GetChildren().size(), 4u);
        EXPECT_EQ(child->GetChildren().begin()->second->GetName(), QStringLiteral("X"));
        for (const auto& [leafKey, leaf] : child->GetChildren()) {
            EXPECT_EQ(leaf->GetLevel(), -1);
            EXPECT_TRUE(leaf->GetChildren().empty());
        }
    }
    EXPECT_EQ(keys, (std::vector<qint64>{-1, 10, 11}));
    EXPECT_EQ(root.GetChildren().at(11)->GetName(), QStringLiteral("B"));
    EXPECT_EQ(root.GetChildren().at(11)->GetChildren().at(21)->GetName(), QStringLiteral("D"));

    // Two graphs on the same cluster column share one depth.
    CZV_ZoneStat shared;
    shared.Reset();
    shared.AddStatisticLevel(3, 10, QStringLiteral("A"));
    shared.AddStatisticLevel(3, 11, QStringLiteral("B"));
    shared.AddStatisticLevel(3, 12, QStringLiteral("C"));
    EXPECT_EQ(shared.GetChildren().size(), 4u);
    for (const auto& [key, child] : shared.GetChildren())
        EXPECT_TRUE(child->GetChildren().empty());

    // Reset keeps key, low and high but drops the rest.
    root.AssignStateRanges(5, 9);
    root.Reset();
    EXPECT_TRUE(root.GetChildren().empty());
    EXPECT_EQ(root.GetName(), QStringLiteral("Zone Root"));
    EXPECT_DOUBLE_EQ(root.GetFraction(), 1.0);
    EXPECT_EQ(root.GetLevel(), -1);
    EXPECT_DOUBLE_EQ(root.GetLow(), 5);
    EXPECT_DOUBLE_EQ(root.GetHigh(), 9);
}

TEST(ZoneStat, EventsCountDownByKeyAndUnknownKeysGoToCatchAll)
{
    RowTable table(6);
    const qint64 keys[6][2] = {{10, 20}, {10, 21}, {11, 99}, {77, 22}, {10, 20}, {11, 22}};
    for (int r = 0; r < 6; ++r) {
        table.keys[r] = {keys[r][0], keys[r][1]};
        table.values[r] = {float(10 * r + 5), float(r - 20)};
    }
    Ranges ranges;
    ContextScope scope(table, ranges);
    CZV_ZoneStat root;
    AddTwoGraphs(root);
    root.CreateLeafAccumulators();
    for (int r = 0; r < 6; ++r)
        root.AccumulateEvent(r);

    EXPECT_EQ(root.GetAnalyzedCount(), 6);
    const auto& first = root.GetChildren();
    EXPECT_EQ(first.at(10)->GetAnalyzedCount(), 3);
    EXPECT_EQ(first.at(11)->GetAnalyzedCount(), 2);
    EXPECT_EQ(first.at(-1)->GetAnalyzedCount(), 1);  // key 77 is no statistic of the first graph
    EXPECT_EQ(first.at(10)->GetChildren().at(20)->GetAnalyzedCount(), 2);
    EXPECT_EQ(first.at(11)->GetChildren().at(-1)->GetAnalyzedCount(), 1);  // key 99
    EXPECT_EQ(first.at(-1)->GetChildren().at(22)->GetAnalyzedCount(), 1);

    // The leaf (10, 20) holds rows 0 and 4 in binned accumulators over each measurement's range.
    const CZV_ZoneStat& leaf = *first.at(10)->GetChildren().at(20);
    ASSERT_EQ(leaf.GetLeafAccumulators().size(), 2u);
    const CRunningMedian& m0 = *leaf.GetLeafAccumulators()[0];
    EXPECT_EQ(m0.GetCount(), 2);
    EXPECT_DOUBLE_EQ(m0.GetMean(), (5 + 45) / 2.0);
    EXPECT_DOUBLE_EQ(m0.GetLow(), 0);
    EXPECT_DOUBLE_EQ(m0.GetBinsPerUnit(), 1.0);
    EXPECT_DOUBLE_EQ(leaf.GetLeafAccumulators()[1]->GetLow(), -50);
    EXPECT_TRUE(root.GetLeafAccumulators().empty());
}

TEST(ZoneStat, StateRangesFollowCountsAndEmptyRootGivesEmptyRanges)
{
    RowTable table(4);
    const qint64 first[4] = {10, 11, 11, 11};
    for (int r = 0; r < 4; ++r)
        table.keys[r] = {first[r], 0};
    Ranges ranges;
    ContextScope scope(table, ranges);
    CZV_ZoneStat root;
    root.Reset();
    root.AddStatisticLevel(0, 10, QStringLiteral("A"));
    root.AddStatisticLevel(0, 11, QStringLiteral("B"));
    root.CreateLeafAccumulators();
    for (int r = 0; r < 4; ++r)
        root.AccumulateEvent(r);
    root.AssignStateRanges(20, 60);
    const auto& c = root.GetChildren();
    // X has no event: an empty range at the start; A one quarter, B three quarters.
    EXPECT_DOUBLE_EQ(c.at(-1)->GetLow(), 20);
    EXPECT_DOUBLE_EQ(c.at(-1)->GetHigh(), 20);
    EXPECT_DOUBLE_EQ(c.at(10)->GetLow(), 20);
    EXPECT_DOUBLE_EQ(c.at(10)->GetHigh(), 30);
    EXPECT_DOUBLE_EQ(c.at(11)->GetLow(), 30);
    EXPECT_DOUBLE_EQ(c.at(11)->GetHigh(), 60);
    EXPECT_DOUBLE_EQ(c.at(11)->GetFraction(), 0.75);

    // A freshly built tree that counted nothing: children keep fraction 0, every range is empty
    // and synthesis writes nothing.
    CZV_ZoneStat empty;
    empty.Reset();
    empty.AddStatisticLevel(0, 10, QStringLiteral("A"));
    empty.CreateLeafAccumulators();
    empty.AssignStateRanges(0, 100);
    for (const auto& [key, child] : empty.GetChildren())
        EXPECT_DOUBLE_EQ(child->GetHigh() - child->GetLow(), 0.0);
    RowTable out(1);
    out.values[0] = {-7.0f, -7.0f};
    empty.SynthesizeEventValues(0, 2, 50, out.Table(), 1);
    EXPECT_EQ(out.values[0][0], -7.0f);
    EXPECT_EQ(out.values[0][1], -7.0f);
    EXPECT_EQ(empty.GetSynthesizedCount(), 1);  // the root counted the attempt
}

// The context is shared by every tree and kept after its build: a collection or parameter list
// deleted since (with the model of an earlier build) is neither written to nor read.
TEST(ZoneStat, AContextLeftByADeletedModelIsNotFollowed)
{
    RowTable table(1);
    table.keys[0] = {10, 0};
    auto ranges = std::make_unique<Ranges>();
    auto information = std::make_unique<CAllInformation>(QStringLiteral("All Information"), QString());
    ContextScope scope(table, *ranges, information.get());
    information.reset();
    ranges.reset();
    CZV_ZoneStat root;
    root.Reset();
    root.AddStatisticLevel(0, 10, QStringLiteral("A"));
    root.CreateLeafAccumulators();
    root.AccumulateEvent(0);
    root.AddStatisticsKeywords(QStringLiteral("T Cells"), false);
    EXPECT_EQ(root.GetAnalyzedCount(), 1);
}

TEST(ZoneStat, KeywordsNameEveryNodeHighestKeyFirst)
{
    RowTable table(3);
    table.keys[0] = {10, 0};
    table.keys[1] = {11, 0};
    table.keys[2] = {11, 0};
    Ranges ranges;
    CAllInformation information(QStringLiteral("All Information"), QString());
    ContextScope scope(table, ranges, &information);
    CZV_ZoneStat root;
    root.Reset();
    root.AddStatisticLevel(0, 10, QStringLiteral("A"));
    root.AddStatisticLevel(0, 11, QStringLiteral("B"));
    for (int r = 0; r < 3; ++r)
        root.AccumulateEvent(r);
    root.SetName(QStringLiteral("Early"));
    root.AddStatisticsKeywords(QStringLiteral("T Cells"), false);

    const QString section = QStringLiteral("All Analyzed Values");
    struct Entry
    {
        const char* name;
        const char* value;
    };
    const Entry entries[] = {{"T Cells_Early_NumAnalyzed", "3"},
                             {"T Cells_Early_B_NumAnalyzed", "2"},
                             {"T Cells_Early_A_NumAnalyzed", "1"},
                             {"T Cells_Early_X_NumAnalyzed", "0"}};
    const CSmartObject* holder = information.FindSection(section);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->GetChildCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const CDumbObject* unit = holder->GetChildAt(i);
        EXPECT_EQ(unit->GetName(), QString::fromLatin1(entries[i].name)) << i;
        EXPECT_EQ(unit->GetVariantProperty(CDumbObject::kValueKey).toString(), QString::fromLatin1(entries[i].value));
        EXPECT_EQ(unit->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("Number of analyzed events"));
    }

    root.AddStatisticsKeywords(QStringLiteral("T Cells"), true);
    const CInformationUnit* synthesized = information.FindUnitInSection(
        QStringLiteral("All Synthesized Truth Values"), QStringLiteral("T Cells_Early_A_NumSynthesized"));
    ASSERT_NE(synthesized, nullptr);
    EXPECT_EQ(synthesized->GetVariantProperty(CDumbObject::kValueKey).toString(), QStringLiteral("0"));
    EXPECT_EQ(synthesized->GetStringProperty(CDumbObject::kDescriptionKey),
              QStringLiteral("Number of synthesized events"));
}

TEST(ZoneStat, DrawsReproduceTheLeafHistogram)
{
    // One leaf (no level) fed with a skewed distribution over measurement 0 (range 0 .. 100,
    // one bin per unit) and a narrow one over measurement 1.
    const int events = 20000;
    RowTable table(events);
    for (int r = 0; r < events; ++r) {
        const double t = (r + 0.5) / events;
        table.values[r] = {float(100 * t * t), float(-10 + 20 * t)};
    }
    Ranges ranges;
    ContextScope scope(table, ranges);
    CZV_ZoneStat root;
    root.Reset();
    root.CreateLeafAccumulators();
    for (int r = 0; r < events; ++r)
        root.AccumulateEvent(r);
    root.AssignStateRanges(0, 100);
    const QList<int>& bins = root.GetLeafAccumulators()[0]->GetBins();
    ASSERT_EQ(bins.size(), 100);

    CNRPlus::SetRandomSeed(-4321);
    const int draws = 100000;
    std::vector<double> drawn(100, 0.0);
    RowTable out(1);
    for (int i = 0; i < draws; ++i) {
        root.SynthesizeEventValues(0, 2, 30, out.Table(), 1);
        const float v = out.values[0][0];
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 100.0f);
        drawn[int(v)] += 1;
        ASSERT_GE(out.values[0][1], -10.5f);
        ASSERT_LE(out.values[0][1], 10.5f);
    }
    EXPECT_EQ(root.GetSynthesizedCount(), draws);

    double chi = 0;
    int used = 0;
    for (int b = 0; b < 100; ++b) {
        const double expected = draws * double(bins[b]) / events;
        if (expected <= 0) {
            EXPECT_EQ(drawn[b], 0) << b;
            continue;
        }
        chi += (drawn[b] - expected) * (drawn[b] - expected) / expected;
        ++used;
    }
    const boost::math::chi_squared reference(used - 1);
    EXPECT_LT(chi, boost::math::quantile(reference, 0.999)) << used;

    // A count that does not match the leaf's measurements writes nothing.
    out.values[0] = {-1.0f, -1.0f};
    root.SynthesizeEventValues(0, 3, 30, out.Table(), 1);
    EXPECT_EQ(out.values[0][0], -1.0f);
}

namespace {

// A document with one cell type (range R) and its "Total" stage, under the test application;
// with batch the application has the batch system's "Batch File Columns".
struct StageFixture
{
    modeltest::ModelTestTree tree;
    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* cellType = nullptr;
    CZV_CellTypeZone* stage = nullptr;

    explicit StageFixture(bool batch, double range = 100)
    {
        if (batch) {
            auto* system = new CSmartObject(QStringLiteral("Batch System"), QString());
            tree.root->AddChild(system);
            system->AddChild(new CSmartObject(QStringLiteral("Batch File Columns"), QString()));
        }
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        tree.root->AddChild(document);
        auto* list = dynamic_cast<CSmartObject*>(document->GetChild(QStringLiteral("AllCellTypes")));
        cellType = new CZV_CellType(nullptr, QStringLiteral("CT"), QString());
        list->AddChild(cellType);
        cellType->SetDoubleProperty(CZV_CellType::kStateDynamicRangeKey, range, CPropertyManager::kSilent);
        stage = cellType->GetAllCellTypeZones()->GetZoneAt(0);
    }
};

}  // namespace

TEST(ZoneStat, StageBuildWithoutHalvexGraphsLeavesTheTreeWithoutChildren)
{
    {
        StageFixture f(false);
        ASSERT_NE(f.stage, nullptr);
        f.stage->BuildStatisticsTree();
        EXPECT_FALSE(f.stage->IsStatisticsTreeReady());
    }
    StageFixture f(true);
    ASSERT_NE(f.stage, nullptr);
    CSmartListMode* packet = f.document->GetCurrentPacket();
    ASSERT_NE(packet, nullptr);
    const qint32 locks = packet->GetLockCount();
    f.stage->BuildStatisticsTree();
    ASSERT_TRUE(f.stage->IsStatisticsTreeReady());
    EXPECT_TRUE(f.stage->GetStatisticsRoot().GetChildren().empty());
    EXPECT_EQ(f.stage->GetStatisticsRoot().GetName(), QStringLiteral("Zone Root"));
    EXPECT_EQ(packet->GetLockCount(), locks + 2);
    EXPECT_EQ(CZV_ZoneStat::Context().information, f.tree.information);
    f.stage->FinalizeStatistics(0, 100);
    EXPECT_EQ(packet->GetLockCount(), locks);

    // The same stage with the levels of two graphs.
    QList<CZV_CellTypeZone::StatisticLevel> levels(2);
    levels[0].clusterColumn = 0;
    levels[0].statistics = {{10, QStringLiteral("A")}, {11, QStringLiteral("B")}};
    levels[1].clusterColumn = 1;
    levels[1].statistics = {{20, QStringLiteral("C")}};
    f.stage->BuildStatisticsTree(levels);
    EXPECT_EQ(f.stage->GetStatisticsRoot().GetChildren().size(), 3u);
    EXPECT_EQ(f.stage->GetStatisticsRoot().GetChildren().at(10)->GetChildren().size(), 2u);
    f.stage->FinalizeStatistics(0, 100);
    EXPECT_EQ(packet->GetLockCount(), locks);
}

TEST(ZoneStat, StageSynthesisAcceptsStateValuesUpToTheDynamicRange)
{
    StageFixture f(true, 1000);
    f.stage->BuildStatisticsTree();
    ASSERT_TRUE(f.stage->IsStatisticsTreeReady());
    RowTable table(3);
    table.values = {{{20, 0}}, {{22, 5}}, {{24, -5}}};
    Ranges ranges;
    ContextScope scope(table, ranges);
    CZV_ZoneStat& root = f.stage->GetStatisticsRoot();
    root.CreateLeafAccumulators();
    for (int r = 0; r < 3; ++r)
        root.AccumulateEvent(r);
    f.stage->FinalizeStatistics(0, 1000);

    RowTable out(1);
    struct Case
    {
        double state;
        bool writes;
    };
    // With a range of 1000 a state value of 900 is inside the stage; 1000 and beyond are not.
    for (const Case c : {Case{900, true}, Case{150, true}, Case{1000, false}, Case{-1, false}}) {
        out.values[0] = {-99.0f, -99.0f};
        f.stage->SynthesizeEventValues(0, 2, c.state, out.Table(), 1);
        EXPECT_EQ(out.values[0][0] != -99.0f, c.writes) << c.state;
        if (c.writes) {
            EXPECT_GE(out.values[0][0], 20.0f);
            EXPECT_LT(out.values[0][0], 25.0f);
        }
    }
    // Bad arguments write nothing.
    out.values[0] = {-99.0f, -99.0f};
    f.stage->SynthesizeEventValues(-1, 2, 10, out.Table(), 1);
    f.stage->SynthesizeEventValues(0, 0, 10, out.Table(), 1);
    f.stage->SynthesizeEventValues(0, 2, 10, nullptr, 1);
    f.stage->SynthesizeEventValues(0, 2, 10, out.Table(), -1);
    EXPECT_EQ(out.values[0][0], -99.0f);
}

TEST(ZoneStat, AStageRemovedBeforeItsTreeIsClosedGivesBackThePacketLocks)
{
    StageFixture f(true);
    auto* stage = new CZV_CellTypeZone(QStringLiteral("Late"), QString());
    f.cellType->GetAllCellTypeZones()->AddChild(stage);
    CSmartListMode* packet = f.document->GetCurrentPacket();
    const qint32 locks = packet->GetLockCount();
    stage->BuildStatisticsTree();
    ASSERT_TRUE(stage->IsStatisticsTreeReady());
    // A second build without closing does not pile the locks up.
    stage->BuildStatisticsTree();
    EXPECT_EQ(packet->GetLockCount(), locks + 2);
    f.cellType->GetAllCellTypeZones()->DeleteChild(stage, false, false);
    EXPECT_EQ(packet->GetLockCount(), locks);
}

TEST(ZoneStat, StageCountsItsCellTypesEventsFromThePacket)
{
    StageFixture f(true);
    f.cellType->SetID(1);
    auto* late = new CZV_CellTypeZone(QStringLiteral("Late"), QString());
    f.cellType->GetAllCellTypeZones()->AddChild(late);
    late->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, 50, CPropertyManager::kSilent);
    late->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, 100, CPropertyManager::kSilent);
    late->UpdateStateRange();

    CSmartListMode packet(QStringLiteral("Packet"), 8, 5, 1, 4, 4);
    packet.CreateChildren();
    CRowColumn::RowTable rows = packet.LockData();
    ASSERT_NE(rows, nullptr);
    CRCGroup* transformed = packet.GetTransformed();
    transformed->RenameColumn(2, QStringLiteral("CellType IDs"));
    transformed->RenameColumn(3, QStringLiteral("Zone IDs"));
    transformed->RenameColumn(4, QStringLiteral("StateIndex"));
    // (cell type, state value, cluster key of column 0)
    const double events[8][3] = {{1, 60, 10}, {1, 70, 11}, {1, 20, 10}, {2, 80, 10},
                                 {1, 99, 42}, {1, 55, 11}, {1, 50, 11}, {1, 100, 10}};
    const qint32 t = packet.GetTransformedIndex();
    const qint32 c = packet.GetClusterIDsIndex();
    for (int r = 0; r < 8; ++r) {
        auto* v = reinterpret_cast<float*>(rows[r][t]);
        v[2] = float(events[r][0]);
        v[4] = float(events[r][1]);
        reinterpret_cast<qint64*>(rows[r][c])[0] = qint64(events[r][2]);
    }
    packet.UnlockData();
    packet.SetUsedRows(8);
    f.document->SetCurrentPacket(&packet);

    QList<CZV_CellTypeZone::StatisticLevel> levels(1);
    levels[0].clusterColumn = 0;
    levels[0].statistics = {{10, QStringLiteral("A")}, {11, QStringLiteral("B")}};
    late->BuildStatisticsTree(levels);
    ASSERT_TRUE(late->IsStatisticsTreeReady());
    late->RecomputeStatistics();
    EXPECT_EQ(f.tree.statusBar.currentMessage(), QStringLiteral("Finished updating stage stats"));
    // Cell type 1 at state values 50 .. 100 (100 itself is outside): rows 0, 1, 4, 5 and 6.
    const CZV_ZoneStat& root = late->GetStatisticsRoot();
    EXPECT_EQ(root.GetAnalyzedCount(), 5);
    EXPECT_EQ(root.GetChildren().at(10)->GetAnalyzedCount(), 1);
    EXPECT_EQ(root.GetChildren().at(11)->GetAnalyzedCount(), 3);
    EXPECT_EQ(root.GetChildren().at(-1)->GetAnalyzedCount(), 1);
    late->FinalizeStatistics(50, 100);
    EXPECT_EQ(f.tree.statusBar.currentMessage(), QStringLiteral("Finished stage stats"));
    EXPECT_DOUBLE_EQ(root.GetChildren().at(-1)->GetHigh(), 60);
    EXPECT_DOUBLE_EQ(root.GetChildren().at(10)->GetHigh(), 70);
    EXPECT_DOUBLE_EQ(root.GetChildren().at(11)->GetHigh(), 100);
    EXPECT_EQ(packet.GetLockCount(), 0);
    f.document->SetCurrentPacket(nullptr);
}
