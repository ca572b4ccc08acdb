// The classification workers and their controller: the split of rows and chunks, runs over a
// synthetic packet with three cell types of the three classification types whose every result
// and sum is byte-identical for any worker count, the merge into the Waste and the diagnostic
// matrix, no allocation inside the per-event calls, workers that share the chunks through a
// counter, and accumulators that own their cache lines.

#include "StateModel/CellTypes/ClassifyTestTree.h"

#include "StateModel/Profiles/ZV_Thread.h"
#include "StateModel/Profiles/ZV_ThreadControl.h"
#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using classifytest::ClassifyTree;

TEST(ThreadControl, SplitGivesEveryPartItsShareAndTheLastTheRest)
{
    struct Case
    {
        qint32 items;
        qint32 count;
        std::vector<std::pair<qint32, qint32>> parts;
    };
    const std::vector<Case> cases = {
        {10, 4, {{0, 1}, {2, 3}, {4, 5}, {6, 9}}},
        {3, 8, {{0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, 2}}},
        {7, 0, {{0, 6}}},
        {7, -3, {{0, 6}}},
        {0, 2, {{0, -1}, {0, -1}}},
        {16, 16, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11},
                  {12, 12}, {13, 13}, {14, 14}, {15, 15}}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.parts.size(); ++i) {
            qint32 first = -9;
            qint32 last = -9;
            CZV_ThreadControl::SplitRange(c.items, c.count, qint32(i), first, last);
            if (c.parts[i].second < c.parts[i].first) {
                EXPECT_LT(last, first) << c.items << "/" << c.count << " part " << i;
            } else {
                EXPECT_EQ(first, c.parts[i].first) << c.items << "/" << c.count << " part " << i;
                EXPECT_EQ(last, c.parts[i].second) << c.items << "/" << c.count << " part " << i;
            }
        }
    }
    EXPECT_EQ(CZV_ThreadControl::WorkerCount(0), 1);
    EXPECT_EQ(CZV_ThreadControl::WorkerCount(-4), 1);
    EXPECT_EQ(CZV_ThreadControl::WorkerCount(5), 5);
    EXPECT_EQ(CZV_ThreadControl::WorkerCount(16), 16);
    EXPECT_EQ(CZV_ThreadControl::WorkerCount(64), 16);
}

namespace {

// Three cell types: a Selective one with a constant profile (it only filters: the events it
// rejects are unclassified), a Competitive one with two progressions (one of them branched) and a
// profile that does not classify, a NonCompetitive one with a progression and a constant profile and exclusion off, over
// a packet whose rows lie on the competitive profiles, on the noncompetitive ones or outside the
// selective one.
struct Synthetic
{
    static constexpr qint32 kColumns = 3;
    ClassifyTree t;
    CZV_CellType* selective = t.AddCellType(QStringLiteral("Sel"), 20, 1);
    CZV_CellType* competitive = t.AddCellType(QStringLiteral("Comp"), 100, 0);
    CZV_CellType* noncompetitive = t.AddCellType(QStringLiteral("NonComp"), 50, 2);
    CZV_CellTypeParameter* branched = nullptr;

    explicit Synthetic(qint32 events) : t(events, kColumns)
    {
        ClassifyTree::AddProfile(selective, QStringLiteral("S0"), 2, {{0, 20, 6}, {100, 20, 6}}, 1);
        branched = ClassifyTree::AddProfile(competitive, QStringLiteral("C0"), 0, {{0, 10, 4}, {50, 40, 5}, {100, 80, 4}});
        // Half of the population leaves the progression at the middle point and stays there.
        branched->GetDefinitionPointAt(1)->SetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey, true,
                                                           CPropertyManager::kNotifyAlways);
        ClassifyTree::AddProfile(competitive, QStringLiteral("C1"), 1, {{0, 70, 5}, {100, 20, 5}});
        ClassifyTree::AddProfile(competitive, QStringLiteral("C2"), 2, {{0, 20, 5}, {100, 60, 5}}, 2, false);
        noncompetitive->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.0, CPropertyManager::kSilent);
        ClassifyTree::AddProfile(noncompetitive, QStringLiteral("N0"), 0, {{0, 60, 6}, {100, 20, 6}});
        ClassifyTree::AddProfile(noncompetitive, QStringLiteral("N1"), 1, {{0, 30, 6}, {100, 30, 6}}, 1);
        CZV_AllCellTypeZones* zones = competitive->GetAllCellTypeZones();
        auto* stage = new CZV_CellTypeZone(QStringLiteral("Mid"), QString());
        zones->AddChild(stage);
        stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, 30, CPropertyManager::kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, 70, CPropertyManager::kSilent);
        stage->SetIntProperty(CZV_CellTypeZone::kZoneParamIntensityStatsKey, 1, CPropertyManager::kSilent);
        stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, 0xFF123456u, CPropertyManager::kSilent);
        t.Fill(kColumns, [](qint32 r, qint32 c) {
            const qint32 kind = r % 3;
            const double f = double((r * 7919) % 1000) / 1000.0;
            if (c == 2)
                return kind == 2 ? 95.0 : 15.0 + (r % 11);
            if (kind == 0)  // on the competitive progression
                return c == 0 ? 10 + 70 * f : 70 - 50 * f;
            if (kind == 1)  // on the noncompetitive one
                return c == 0 ? 60 - 40 * f : 30.0 + (r % 5);
            return 50.0;
        });
        t.model->diagnostic = true;
        t.model->cellTypeMatrix.SetSize(3, 3, true, true);
        t.Prepare();
    }

    // Every byte of the three tables, the stage counts and medians, the profiles' observed data,
    // the Waste count, the diagnostic matrix and the rows' results after a run with `workers`,
    // which starts a thread for every `rowsPerThread` rows (by default every worker it is given).
    std::vector<unsigned char> Run(qint32 workers, qint32* used = nullptr, qint32 rowsPerThread = 1,
                                   qint32* started = nullptr)
    {
        t.PrepareRun();
        t.model->cellTypeMatrix.SetSize(3, 3, true, true);
        t.model->BeginRun();
        CZV_ThreadControl control;
        control.SetRowsPerThread(rowsPerThread);
        const qint32 n = control.Run(t.model, t.packet.GetUsedRows(), workers);
        t.model->EndRun();
        if (used)
            *used = n;
        if (started)
            *started = control.StartedThreads();
        std::vector<unsigned char> bytes;
        const auto add = [&bytes](const void* p, size_t size) {
            const auto* b = static_cast<const unsigned char*>(p);
            bytes.insert(bytes.end(), b, b + size);
        };
        for (CZV_CellType* cellType : t.model->cellTypes) {
            CZV_CellTypeTable* table = cellType->GetTable();
            CRowColumn::RowTable rows = table->LockData();
            for (qint32 g = 0; g < table->GetChildCount(); ++g) {
                const CRowColumn::GroupSpan span = table->GetGroupSpan(g);
                for (qint32 s = 0; s < table->GetStateCount(); ++s)
                    add(rows[s][g], size_t(span.stride));
            }
            table->UnlockData();
            const qint32 total = table->GetTotalEvents();
            add(&total, sizeof total);
            const double share = cellType->GetCellTypeShareTotal();
            add(&share, sizeof share);
            CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
            for (qint32 i = 0; CZV_CellTypeZone* stage = zones->GetZoneAt(i); ++i) {
                const qint32 count = stage->GetEventCounter();
                add(&count, sizeof count);
                for (CRunningMedian* median : stage->IntensityStats()) {
                    const double values[] = {median->GetMean(), median->GetStdDev(), median->GetMedian(),
                                             double(median->GetCount())};
                    add(values, sizeof values);
                }
            }
            for (CZV_CellTypeParameter* profile : cellType->GetEnabledProfiles()) {
                for (const double v : profile->IntensityHistogram())
                    add(&v, sizeof v);
                const CMatrix<double>& m = profile->ObservedBinStateMatrix();
                for (qint32 b = 0; b < m.GetRows(); ++b)
                    add(m[b], sizeof(double) * size_t(m.GetCols()));
            }
        }
        const quint32 waste = t.waste->GetUnclassifiedCount();
        add(&waste, sizeof waste);
        for (qint32 i = 0; i < 3; ++i)
            add(t.model->cellTypeMatrix[i], 3 * sizeof(double));
        for (const classifytest::RowResult& r : t.model->results) {
            add(&r.cellType, sizeof r.cellType);
            add(&r.stateValue, sizeof r.stateValue);
            add(&r.stage, sizeof r.stage);
            add(&r.color, sizeof r.color);
            add(&r.rootChi, sizeof r.rootChi);
        }
        return bytes;
    }
};

}  // namespace

TEST(ThreadControl, ResultsAreByteIdenticalForEveryWorkerCount)
{
    Synthetic synthetic(6000);
    qint32 used = 0;
    const std::vector<unsigned char> one = synthetic.Run(1, &used);
    EXPECT_EQ(used, 1);
    EXPECT_TRUE(synthetic.branched->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey));

    // The run classified events into every cell type and left some unclassified; every row was
    // counted once.
    qint64 counted = synthetic.t.waste->GetUnclassifiedCount();
    for (CZV_CellType* cellType : synthetic.t.model->cellTypes)
        counted += cellType->GetTable()->GetTotalEvents();
    EXPECT_EQ(synthetic.selective->GetTable()->GetTotalEvents(), 0);
    EXPECT_GT(synthetic.competitive->GetTable()->GetTotalEvents(), 1000);
    EXPECT_GT(synthetic.noncompetitive->GetTable()->GetTotalEvents(), 100);
    EXPECT_GE(synthetic.t.waste->GetUnclassifiedCount(), 2000u);
    EXPECT_EQ(counted, 6000);
    double diagonal = 0.0;
    double all = 0.0;
    for (qint32 i = 0; i < 3; ++i)
        for (qint32 j = 0; j < 3; ++j) {
            all += synthetic.t.model->cellTypeMatrix[i][j];
            diagonal += i == j ? synthetic.t.model->cellTypeMatrix[i][j] : 0.0;
        }
    EXPECT_NEAR(all, double(6000 - synthetic.t.waste->GetUnclassifiedCount()), 1e-6);
    EXPECT_GT(diagonal, 0.0);

    for (const qint32 workers : {2, 4, 8, 16}) {
        const std::vector<unsigned char> other = synthetic.Run(workers, &used);
        EXPECT_EQ(used, workers);
        ASSERT_EQ(other.size(), one.size());
        EXPECT_TRUE(std::memcmp(other.data(), one.data(), one.size()) == 0) << workers << " workers";
    }
    synthetic.t.Finish();
}

TEST(ThreadControl, FewerRowsThanChunksAndNoDiagnosticMatrix)
{
    Synthetic synthetic(5);
    synthetic.t.model->diagnostic = false;
    const std::vector<unsigned char> one = synthetic.Run(1);
    EXPECT_EQ(synthetic.Run(8), one);
    qint64 counted = synthetic.t.waste->GetUnclassifiedCount();
    for (CZV_CellType* cellType : synthetic.t.model->cellTypes)
        counted += cellType->GetTable()->GetTotalEvents();
    EXPECT_EQ(counted, 5);
    for (qint32 i = 0; i < 3; ++i)
        for (qint32 j = 0; j < 3; ++j)
            EXPECT_EQ(synthetic.t.model->cellTypeMatrix[i][j], 0.0);
    CZV_ThreadChunk chunk(synthetic.t.model->cellTypes, 0, 4, false);
    EXPECT_FALSE(chunk.HasDiagnosticMatrix());
    synthetic.t.Finish();
}

// A run starts a thread for every rows-per-thread rows begun, within 1 .. its workers; with one it
// classifies on the calling thread.  Either way the results are those of a run on every worker.
TEST(ThreadControl, FewRowsStartFewerThreadsWithTheSameResults)
{
    struct Case
    {
        qint32 rows;
        qint32 workers;
        qint32 rowsPerThread;
        qint32 threads;
    };
    const std::vector<Case> cases = {
        {1000, 8, CZV_ThreadControl::kRowsPerThread, 1},
        {0, 8, 100, 1},
        {100, 8, 100, 1},
        {101, 8, 100, 2},
        {450, 4, 100, 4},
        {100000, 8, CZV_ThreadControl::kRowsPerThread, 8},
        {100000, 64, CZV_ThreadControl::kRowsPerThread, CZV_ThreadControl::kMaxWorkers},
        {5, 0, 0, 1},
        {5, 8, 0, 5},
    };
    for (const Case& c : cases) {
        CZV_ThreadControl control;
        control.SetRowsPerThread(c.rowsPerThread);
        EXPECT_EQ(control.ThreadsFor(c.rows, c.workers), c.threads) << c.rows << " rows, " << c.workers << " workers";
    }

    Synthetic synthetic(3000);
    qint32 started = 0;
    qint32 used = 0;
    const std::vector<unsigned char> everyWorker = synthetic.Run(8, &used, 1, &started);
    EXPECT_EQ(started, 8);
    for (const qint32 rowsPerThread : {1000, 3000}) {
        const std::vector<unsigned char> fewer = synthetic.Run(8, &used, rowsPerThread, &started);
        // The run is still one of 8 workers (the model reports them), on fewer threads.
        EXPECT_EQ(used, 8);
        EXPECT_EQ(started, rowsPerThread == 1000 ? 3 : 1);
        ASSERT_EQ(fewer.size(), everyWorker.size());
        EXPECT_TRUE(std::memcmp(fewer.data(), everyWorker.data(), fewer.size()) == 0) << rowsPerThread;
    }
    synthetic.t.Finish();
}

TEST(ThreadControl, PerEventCallsAllocateNothing)
{
    Synthetic synthetic(600);
    synthetic.t.PrepareRun();
    synthetic.t.model->BeginRun();
    CZV_ThreadChunk chunk(synthetic.t.model->cellTypes, 0, 599, true);
    std::int64_t allocations = 0;
    {
        zvtest::AllocationCounter counter;
        synthetic.t.model->ClassifyEventRange(0, 599, chunk);
        allocations = counter.Count();
    }
    synthetic.t.model->EndRun();
    EXPECT_EQ(allocations, 0);
    // The loop did classify: the stage with intensity statistics took events.
    EXPECT_GT(chunk.Accumulator(1).eventCount, 0);
    EXPECT_GT(chunk.Accumulator(1).stages[1]->eventCount, 0);
    EXPECT_EQ(chunk.Accumulator(1).stages[1]->entries.size(), 3u);
    synthetic.t.Finish();
}

TEST(ThreadControl, WorkersClassifyTheirChunksWithTheirOwnCrashHandler)
{
    Synthetic synthetic(64);
    synthetic.t.PrepareRun();
    synthetic.t.model->BeginRun();
    // Two chunks of a hand-made grid, classified by one worker thread.
    CZV_ThreadChunk a(synthetic.t.model->cellTypes, 0, 31, false);
    CZV_ThreadChunk b(synthetic.t.model->cellTypes, 32, 63, false);
    CZV_ThreadChunk* chunks[] = {&a, &b};
    CZV_Thread worker(synthetic.t.model, chunks, 0, 1);
    worker.start();
    worker.wait();
    synthetic.t.model->EndRun();
    EXPECT_TRUE(worker.CrashHandlerInstalled());
    qint64 counted = a.UnclassifiedCount() + b.UnclassifiedCount();
    for (qint32 k = 0; k < 3; ++k)
        counted += a.Accumulator(k).eventCount + b.Accumulator(k).eventCount;
    EXPECT_EQ(counted, 64);
    // A count of 0 runs one worker.
    synthetic.t.PrepareRun();
    synthetic.t.model->BeginRun();
    CZV_ThreadControl control;
    EXPECT_EQ(control.Run(synthetic.t.model, 64, 0), 1);
    synthetic.t.model->EndRun();
    synthetic.t.Finish();
}

// What the events of a chunk write starts on a cache line of its own (the blocks are whole lines),
// so chunks that two workers classify at once share none.
TEST(ThreadControl, AccumulatorsOwnTheirCacheLines)
{
    Synthetic synthetic(64);
    synthetic.t.PrepareRun();
    const auto chunk = std::make_unique<CZV_ThreadChunk>(synthetic.t.model->cellTypes, 0, 63, false);
    std::vector<std::pair<const char*, const void*>> starts = {{"chunk", chunk.get()}, {"weights", chunk->Weights()}};
    for (qint32 k = 0; k < chunk->CellTypeCount(); ++k) {
        const CZV_ThreadData& data = chunk->Accumulator(k);
        starts.insert(starts.end(), {{"accumulator", &data},
                                     {"probabilities", data.stateProbabilities.data()},
                                     {"posterior sums", data.posteriorSums.data()},
                                     {"pick shares", data.pickShareSums.data()},
                                     {"state counts", data.stateCounts.data()}});
        for (const auto& profile : data.profiles)
            starts.insert(starts.end(), {{"profile", profile.get()},
                                         {"weighted sums", profile->weightedSum.data()},
                                         {"squares", profile->weightedSumSq.data()},
                                         {"minima", profile->minimum.data()},
                                         {"maxima", profile->maximum.data()},
                                         {"histogram", profile->binHistogram.data()}});
        for (const auto& stage : data.stages)
            starts.push_back({"stage", stage.get()});
    }
    for (const auto& [what, start] : starts)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % 64, 0u) << what;
    synthetic.t.Finish();
}

TEST(ThreadControl, WorkersSharingACounterClassifyEveryChunkOnce)
{
    Synthetic synthetic(100);
    synthetic.t.PrepareRun();
    synthetic.t.model->BeginRun();
    // Five chunks of unequal length, one empty, taken by three workers.
    const std::vector<std::pair<qint32, qint32>> ranges = {{0, 9}, {10, 10}, {11, 10}, {11, 60}, {61, 99}};
    std::vector<std::unique_ptr<CZV_ThreadChunk>> chunks;
    std::vector<CZV_ThreadChunk*> table;
    for (const auto& [first, last] : ranges) {
        chunks.push_back(std::make_unique<CZV_ThreadChunk>(synthetic.t.model->cellTypes, first, last, false));
        table.push_back(chunks.back().get());
    }
    std::atomic<qint32> next{0};
    std::vector<std::unique_ptr<CZV_Thread>> workers;
    for (int w = 0; w < 3; ++w)
        workers.push_back(std::make_unique<CZV_Thread>(synthetic.t.model, table.data(), qint32(table.size()), &next));
    for (auto& worker : workers)
        worker->start();
    for (auto& worker : workers)
        worker->wait();
    synthetic.t.model->EndRun();
    // Each chunk holds its own events exactly: a chunk classified twice would count them twice.
    for (size_t c = 0; c < chunks.size(); ++c) {
        qint64 counted = chunks[c]->UnclassifiedCount();
        for (qint32 k = 0; k < chunks[c]->CellTypeCount(); ++k)
            counted += chunks[c]->Accumulator(k).eventCount;
        EXPECT_EQ(counted, std::max(0, ranges[c].second - ranges[c].first + 1)) << "chunk " << c;
    }
    synthetic.t.Finish();
}

// The run's merge reads only the bins × states rows its chunks' events reached; what it gives is
// what one accumulator over all the rows gives when merged whole (up to the order of the sums),
// for a packet of many events and for one of fewer events than bins.
TEST(ThreadControl, TheChunkMergeGivesTheObservedMatricesOfOneWholeAccumulator)
{
    for (const qint32 events : {6000, 40}) {
        Synthetic synthetic(events);
        const auto observed = [&synthetic] {
            std::vector<CMatrix<double>> matrices;
            for (CZV_CellType* cellType : synthetic.t.model->cellTypes)
                for (CZV_CellTypeParameter* profile : cellType->GetEnabledProfiles())
                    matrices.push_back(profile->ObservedBinStateMatrix());
            return matrices;
        };
        synthetic.Run(4);
        const std::vector<CMatrix<double>> chunked = observed();

        synthetic.t.PrepareRun();
        synthetic.t.model->BeginRun();
        CZV_ThreadChunk whole(synthetic.t.model->cellTypes, 0, events - 1, false);
        synthetic.t.model->ClassifyEventRange(0, events - 1, whole);
        synthetic.t.model->EndRun();
        for (qint32 k = 0; k < whole.CellTypeCount(); ++k)
            synthetic.t.model->cellTypes[k]->GetTable()->MergeThreadData(whole.Accumulator(k));
        const std::vector<CMatrix<double>> plain = observed();

        ASSERT_EQ(chunked.size(), plain.size());
        double total = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            ASSERT_EQ(chunked[i].GetRows(), plain[i].GetRows()) << events << " events, profile " << i;
            ASSERT_EQ(chunked[i].GetCols(), plain[i].GetCols()) << events << " events, profile " << i;
            for (qint32 b = 0; b < plain[i].GetRows(); ++b)
                for (qint32 s = 0; s < plain[i].GetCols(); ++s) {
                    total += plain[i][b][s];
                    ASSERT_NEAR(chunked[i][b][s], plain[i][b][s], 1e-9 * (1 + plain[i][b][s]))
                        << events << " events, profile " << i << ", bin " << b << ", state " << s;
                }
        }
        EXPECT_GT(total, 0.5 * events / 10) << events << " events";
        synthetic.t.Finish();
    }
}
