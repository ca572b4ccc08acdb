// The engine's passes on several workers: a file of packets of many blocks of rows (none a whole
// number of blocks), with a calculated linear parameter, compensated through a spill matrix, with
// regions, a gate and calculated parameters (one read before the transformed group, one after the
// regions and gates), gives the same stored bytes, ranges and medians for every worker count.

#include "Analysis/CRegionDefinition.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CCalculatedLinParam.h"
#include "ListModeEngine/CCalculatedLinParamGroup.h"
#include "ListModeEngine/CCalculatedParamGroup.h"
#include "ListModeEngine/CClusterState.h"
#include "ListModeEngine/CClusterStateGroup.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/EngineRowBlocks.h"
#include "ListModeEngine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace zvtest;

constexpr qint32 kWorkerPacketEvents = 40000;

// Everything a run leaves that the workers could change: the stored rows of every group, byte for
// byte, and every column's range and median as bits.
struct Outcome
{
    qint32 usedRows = 0;
    std::map<std::string, QByteArray> rows;
    std::map<std::string, std::vector<quint64>> figures;
};

void Bits(std::vector<quint64>& out, double value)
{
    out.push_back(std::bit_cast<quint64>(value));
}

Outcome Capture(CListModeEngine* engine)
{
    Outcome outcome;
    CSmartListMode* store = engine->GetStore();
    outcome.usedRows = store->GetUsedRows();
    if (store->LockBlocks()) {
        for (qint32 g = 0; g < store->GetChildCount(); ++g) {
            const auto* group = dynamic_cast<const CRCGroup*>(store->GetChildAt(g));
            const CRowColumn::GroupSpan span = store->GetGroupSpan(g);
            if (!group || !span.row0)
                continue;
            const qsizetype bytes = group->GetBytesPerRow();
            QByteArray& held = outcome.rows[group->GetName().toStdString()];
            for (qint32 r = 0; r < outcome.usedRows && r < span.rows; ++r)
                held.append(reinterpret_cast<const char*>(span.row0 + qsizetype(r) * span.stride), bytes);
        }
        store->UnlockData();
    }
    for (CLMGroup* group : engine->Groups()) {
        for (CDumbObject* child : group->GetChildren()) {
            std::vector<quint64>& figures = outcome.figures[(group->GetName() + '/' + child->GetName()).toStdString()];
            for (const qint32 key : {CGroupChild::kLMDataLowRangeKey, CGroupChild::kLMDataHighRangeKey,
                                     CGroupChild::kLMDataMinLowRangeKey, CGroupChild::kLMDataMaxHighRangeKey})
                Bits(figures, child->GetDoubleProperty(key));
            if (auto* transformed = dynamic_cast<CTransformedParam*>(child); transformed && transformed->MedianHasBins()) {
                CRunningMedian& median = transformed->GetMedian();
                figures.push_back(quint64(median.GetCount()));
                for (const double value : {median.GetMean(), median.GetStdDev(), median.GetMinimum(),
                                           median.GetMaximum(), median.GetComputedMedian()})
                    Bits(figures, value);
                for (const int count : median.GetBins())
                    figures.push_back(quint64(count));
            }
        }
    }
    return outcome;
}

void Interval(CRegionDefinition& interval, int parameter, double low, double high)
{
    interval.SetParameters({parameter});
    CMatrix<double> vertices(2, 2);
    vertices[0][0] = low;
    vertices[1][0] = high;
    vertices[0][1] = vertices[1][1] = 0;
    interval.SetVertices(vertices);
    interval.SetDoubleProperty(CRegionDefinition::kParameterDynamicRangeKey, 1024, CPropertyManager::kSilent);
}

// The middle part of the observed range of a transformed column.
void MiddleOf(CListModeEngine* engine, int column, double& low, double& high)
{
    const CDumbObject* child = engine->GetTransformedParamGroup()->GetChildAt(column);
    const double lo = child->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey);
    const double hi = child->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey);
    low = lo + 0.3 * (hi - lo);
    high = lo + 0.7 * (hi - lo);
}

// Values over several decades that differ from event to event without a pattern of the blocks;
// `salt` gives another file.
std::function<float(qint64)> Wave(int p, quint64 salt = 0)
{
    return [p, salt](qint64 e) {
        const quint64 h = quint64(e + 1) * 2654435761u + quint64(p) * 40503u + salt * 977u;
        return float(double(h % 900000u) + 0.25 * double(h % 7u) - 2000.0);
    };
}

// A file of `columns` columns of waves, processed on the engine: its outcome.
Outcome ProcessFile(CListModeEngine* engine, qint64 events, int columns, quint64 salt)
{
    std::vector<std::function<float(qint64)>> waves;
    for (int p = 0; p < columns; ++p)
        waves.push_back(Wave(p, salt));
    TestFile file;
    EXPECT_TRUE(file.Open(FloatPlan(events, waves)));
    engine->SetDataSetObject(file.dataSet.get());
    EXPECT_TRUE(engine->ProcessAllPackets());
    Outcome outcome = Capture(engine);
    engine->SetDataSetObject(nullptr);
    return outcome;
}

// The file read twice at `workers`: once bare (the transforms are chosen), once with the regions,
// the gate and the calculated parameters, then the packet processed again; the outcome of each.
std::vector<Outcome> RunAt(qint32 workers, qint64 events)
{
    CScriptedPromptGuard prompts;
    CEngineOwner owner;
    CListModeEngine* engine = owner.engine;
    engine->SetWorkerCount(workers);
    engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, kWorkerPacketEvents, CPropertyManager::kSilent);
    const FcsKeywordPairs spill = {{"$P1N", "FL1"},
                                   {"$P2N", "FL2"},
                                   {"$P3N", "FL3"},
                                   {"$SPILLOVER", "3,FL1,FL2,FL3,1,0.1,0.02,0.2,1,0.05,0.01,0.3,1"}};
    // A calculated linear parameter, which the compensation takes as its fifth column.
    if (auto* linearCalculated = dynamic_cast<CCalculatedLinParamGroup*>(engine->GetCalculatedLinParamGroup())) {
        auto* ratio = dynamic_cast<CCalculatedLinParam*>(linearCalculated->CreateChild());
        ratio->SetStringProperty(CCalculatedLinParam::kParameterEquationKey, QStringLiteral("L1/(L2+3000)*100"),
                                 CPropertyManager::kSilent);
        EXPECT_NE(linearCalculated->AddChild(ratio), nullptr);
    }
    TestFile file;
    EXPECT_TRUE(file.Open(FloatPlan(events, {Wave(0), Wave(1), Wave(2), Wave(3)}, 1048576, spill)));
    engine->SetDataSetObject(file.dataSet.get());
    std::vector<Outcome> outcomes;
    EXPECT_TRUE(engine->ProcessAllPackets());
    outcomes.push_back(Capture(engine));

    auto* regions = dynamic_cast<CRegionStateGroup*>(engine->GetChild(QStringLiteral("RegionStateGroup")));
    auto* gates = dynamic_cast<CGateStateGroup*>(engine->GetChild(QStringLiteral("GateStateGroup")));
    auto* calculated = dynamic_cast<CCalculatedParamGroup*>(engine->GetCalculatedParamGroup());
    EXPECT_NE(regions, nullptr);
    EXPECT_NE(gates, nullptr);
    EXPECT_NE(calculated, nullptr);
    if (!regions || !gates || !calculated)
        return outcomes;
    double low = 0;
    double high = 0;
    CRegionDefinition first;
    MiddleOf(engine, 0, low, high);
    Interval(first, 0, low, high);
    EXPECT_NE(regions->AddRegionState(QStringLiteral("R1"), first, true), nullptr);
    CRegionDefinition second;
    MiddleOf(engine, 1, low, high);
    Interval(second, 1, low, high);
    EXPECT_NE(regions->AddRegionState(QStringLiteral("R2"), second, true), nullptr);
    EXPECT_NE(gates->AddGateState(QStringLiteral("G1"), QStringLiteral("R1&!R2"), true), nullptr);
    EXPECT_NE(calculated->AddCalculatedParameter(QStringLiteral("Early"), QStringLiteral("L1*0.5+L2-C3"), false),
              nullptr);
    EXPECT_NE(calculated->AddCalculatedParameter(QStringLiteral("Late"), QStringLiteral("P1+FCOM(R1,R2,G1)"), false),
              nullptr);
    // Cluster states: an enabled one clears its bit in every row, a disabled one sets it.
    auto* clusters = dynamic_cast<CClusterStateGroup*>(engine->GetClusterStateGroup());
    EXPECT_NE(clusters, nullptr);
    if (clusters) {
        EXPECT_NE(clusters->AddClusterState(QStringLiteral("Kept"), -1, false), nullptr);
        CClusterState* off = clusters->AddClusterState(QStringLiteral("Off"), -1, false);
        EXPECT_NE(off, nullptr);
        if (off)
            off->SetBoolProperty(CGroupChild::kEnableKey, false, CPropertyManager::kSilent);
    }
    EXPECT_TRUE(engine->ProcessAllPackets());
    // Every equation evaluated (none disabled by an error).
    for (CLMGroup* group : {static_cast<CLMGroup*>(calculated), engine->GetCalculatedLinParamGroup()})
        for (CDumbObject* child : group->GetChildren())
            EXPECT_TRUE(child->GetBoolProperty(CGroupChild::kEnableKey)) << child->GetName().toStdString();
    outcomes.push_back(Capture(engine));
    // The groups after the linear one again over the rows kept, as a changed setting has them:
    // the medians are those of the passes now, not refilled from the kept rows.
    engine->SetUpdateFlags(true, CListModeEngine::kCompensatedGroup);
    engine->ProcessCurrentPacket();
    outcomes.push_back(Capture(engine));
    return outcomes;
}

// The grid of blocks is the row count's alone.
TEST(EngineWorkers, BlocksOfAPassDependOnTheRowsAlone)
{
    EXPECT_EQ(zv::lm::EngineBlockCount(0), 1);
    EXPECT_EQ(zv::lm::EngineBlockCount(1), 1);
    EXPECT_EQ(zv::lm::EngineBlockCount(zv::lm::kEngineBlockRows), 1);
    EXPECT_EQ(zv::lm::EngineBlockCount(zv::lm::kEngineBlockRows + 1), 2);
    for (const qint32 workers : {1, 3, 16}) {
        std::vector<std::pair<qint32, qint32>> seen(std::size_t(zv::lm::EngineBlockCount(kWorkerPacketEvents + 7)));
        zv::lm::RunEngineBlocks(kWorkerPacketEvents + 7, workers, [&](qint32 block, qint32 first, qint32 end) {
            seen[std::size_t(block)] = {first, end};
        });
        qint32 next = 0;
        for (const auto& [first, end] : seen) {
            EXPECT_EQ(first, next) << workers;
            EXPECT_GT(end, first) << workers;
            next = end;
        }
        EXPECT_EQ(next, kWorkerPacketEvents + 7) << workers;
    }
}

TEST(EngineWorkers, EveryWorkerCountGivesTheSameBytesRangesAndMedians)
{
    const struct
    {
        const char* name;
        qint64 events;
    } files[] = {
        {"three packets, sampled", 2 * kWorkerPacketEvents + 20003},
        {"one packet, kept whole", kWorkerPacketEvents - 9989},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::vector<Outcome> reference = RunAt(1, f.events);
        ASSERT_EQ(reference.size(), 3u);
        EXPECT_EQ(reference[1].usedRows, std::min<qint64>(f.events, kWorkerPacketEvents));
        // The regions and the gate split the rows (neither all nor none inside), so the bits tell.
        EXPECT_NE(reference[1].rows.at("LinCalculated").count('\0'), reference[1].rows.at("LinCalculated").size());
        const QByteArray& gateRows = reference[1].rows.at("GateStates");
        EXPECT_NE(gateRows.count('\0'), gateRows.size());
        EXPECT_NE(gateRows.count('\0'), 0);
        // Every row has the enabled state's bit clear and the disabled one's set.
        const QByteArray& clusterRows = reference[1].rows.at("ClusterStates");
        ASSERT_GT(reference[1].usedRows, 0);
        const qsizetype clusterBytes = clusterRows.size() / reference[1].usedRows;
        ASSERT_EQ(clusterRows.size(), clusterBytes * reference[1].usedRows);
        qint32 wrongClusterRows = 0;
        for (qint32 r = 0; r < reference[1].usedRows; ++r)
            wrongClusterRows += (quint8(clusterRows.at(r * clusterBytes)) & 3) != 2;
        EXPECT_EQ(wrongClusterRows, 0);
        for (const qint32 workers : {2, 3, 8, 16}) {
            SCOPED_TRACE(workers);
            const std::vector<Outcome> outcomes = RunAt(workers, f.events);
            ASSERT_EQ(outcomes.size(), reference.size());
            for (std::size_t run = 0; run < outcomes.size(); ++run) {
                SCOPED_TRACE(run == 0   ? "first run"
                             : run == 1 ? "with regions, gate and calculated parameters"
                                        : "the packet processed again");
                EXPECT_EQ(outcomes[run].usedRows, reference[run].usedRows);
                ASSERT_EQ(outcomes[run].rows.size(), reference[run].rows.size());
                for (const auto& [group, bytes] : reference[run].rows)
                    EXPECT_TRUE(outcomes[run].rows.at(group) == bytes) << group;
                for (const auto& [column, figures] : reference[run].figures)
                    EXPECT_EQ(outcomes[run].figures.at(column), figures) << column;
            }
        }
    }
}

// The engine keeps the sample table of a file of several packets for the next file: a file read
// after another (of more or fewer events, of the same or another layout, within one packet or
// not) leaves the bytes, ranges and medians it leaves on an engine of its own.
TEST(EngineWorkers, AFileAfterAnotherLeavesWhatItLeavesAlone)
{
    const struct
    {
        const char* name;
        qint64 firstEvents;
        int firstColumns;
        qint64 events;
        int columns;
    } cases[] = {
        {"fewer events, same layout", 3 * kWorkerPacketEvents + 11, 4, 2 * kWorkerPacketEvents + 20003, 4},
        {"more events, same layout", kWorkerPacketEvents + 5003, 4, 3 * kWorkerPacketEvents + 17, 4},
        {"another layout", 2 * kWorkerPacketEvents + 20003, 4, 2 * kWorkerPacketEvents + 7001, 6},
        {"one packet between", kWorkerPacketEvents - 9989, 4, 2 * kWorkerPacketEvents + 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const qint32 workers : {1, 8}) {
            SCOPED_TRACE(workers);
            Outcome alone;
            {
                CScriptedPromptGuard prompts;
                CEngineOwner owner;
                owner.engine->SetWorkerCount(workers);
                owner.engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, kWorkerPacketEvents,
                                             CPropertyManager::kSilent);
                alone = ProcessFile(owner.engine, c.events, c.columns, 2);
            }
            CScriptedPromptGuard prompts;
            CEngineOwner owner;
            owner.engine->SetWorkerCount(workers);
            owner.engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, kWorkerPacketEvents,
                                         CPropertyManager::kSilent);
            // A file of several packets first, so that a sample is left over, then the case's
            // first file, then the file itself.
            ProcessFile(owner.engine, 2 * kWorkerPacketEvents + 20003, 4, 7);
            ProcessFile(owner.engine, c.firstEvents, c.firstColumns, 1);
            const Outcome after = ProcessFile(owner.engine, c.events, c.columns, 2);
            EXPECT_EQ(after.usedRows, alone.usedRows);
            EXPECT_EQ(after.usedRows, std::min<qint64>(c.events, kWorkerPacketEvents));
            ASSERT_EQ(after.rows.size(), alone.rows.size());
            for (const auto& [group, bytes] : alone.rows)
                EXPECT_TRUE(after.rows.at(group) == bytes) << group;
            ASSERT_EQ(after.figures.size(), alone.figures.size());
            for (const auto& [column, figures] : alone.figures)
                EXPECT_EQ(after.figures.at(column), figures) << column;
        }
    }
}

}  // namespace
