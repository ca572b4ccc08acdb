// Compensation refinement and statistics tracking.
//
// The pair pass of compensation refinement (the rows x C x C part: the residual sums of every
// ordered pair of compensated measurements over the events above the primary's mean) on 300 000
// rows of C = 20 and 50 measurements in four cell types, against the limit: a plain loop that
// accumulates the same four sums per ordered pair over the same row-major floats and state means
// (BenchLimits.cpp, -O3 -march=native).  Ours runs the production pass over blocks of 4096 rows.
//
// SyncCorrelationStatistics for T = 200, 400 and 1000 tracked values: the first sync, which makes the
// T x (T - 1) correlation statistics, and a sync with all of them in place (the usual case after a
// change of the value set).  Time and the heap the statistics take are printed beside the heap of
// an empty tree object, which every statistic pays first; there is no reference.  The aim is 1 kB
// per statistic.  Each statistic is a full tree object, so T = 1000 (999 000 statistics) needs
// some GB: a size the free memory of the machine cannot hold (keeping 6 GB for others) is skipped
// with the estimate printed.
//
// Building a tree of empty objects, and linking many partners to one object, show what the object
// system costs per object and per link.

#include "BenchApplication.h"
#include "BenchLimits.h"
#include "BenchRounds.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "Data/CRandomArray.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/CellTypes/CompensationPairs.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_AllStats.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

// --- The pair pass -----------------------------------------------------------------------------

constexpr qint32 kRows = 300'000;
constexpr qint32 kCellTypes = 4;
constexpr qint32 kBlock = 4096;

struct PairData
{
    qint32 c = 0;
    std::vector<float> values;
    std::vector<qint32> cellTypes;
    std::vector<qint32> states;
    zv::comp::PairAccumulator sums;
    // The limit's tables: the same means, and its own sums.
    std::vector<double> globalMean;
    std::vector<double> stateMean;
    std::vector<std::int64_t> count;
    std::vector<double> sxx, syy, sxy;

    explicit PairData(qint32 measurements) : c(measurements)
    {
        std::mt19937 generator(17);
        std::normal_distribution<float> noise(0.0f, 1.0f);
        std::uniform_int_distribution<qint32> state(0, 99);
        values.resize(size_t(kRows) * size_t(c));
        cellTypes.resize(size_t(kRows));
        states.resize(size_t(kRows));
        for (qint32 r = 0; r < kRows; ++r) {
            cellTypes[size_t(r)] = r % kCellTypes;
            states[size_t(r)] = state(generator);
            const float base = 100.0f + 3.0f * float(states[size_t(r)]) + 10.0f * noise(generator);
            for (qint32 j = 0; j < c; ++j)
                values[size_t(r) * size_t(c) + size_t(j)] = base * (0.05f * float(j % 7)) + 20.0f * noise(generator);
        }
        sums.Reset(c, kCellTypes);
        // The first two passes once: the pair pass reads their means.
        ForEachBlock([this](const float* v, const qint32*, const qint32*, qint32 n) { sums.AddGlobalSums(v, n); });
        sums.FinishGlobalMeans();
        ForEachBlock([this](const float* v, const qint32* t, const qint32* s, qint32 n) { sums.AddStateSums(v, t, s, n); });
        sums.FinishStateMeans();
        globalMean.resize(size_t(c));
        for (qint32 j = 0; j < c; ++j)
            globalMean[size_t(j)] = sums.GlobalMean(j);
        stateMean.resize(size_t(kCellTypes) * 100 * size_t(c));
        for (qint32 t = 0; t < kCellTypes; ++t)
            for (qint32 s = 0; s < 100; ++s)
                for (qint32 j = 0; j < c; ++j)
                    stateMean[(size_t(t) * 100 + size_t(s)) * size_t(c) + size_t(j)] = sums.StateMean(t, s, j);
        count.assign(size_t(c) * size_t(c), 0);
        sxx.assign(size_t(c) * size_t(c), 0.0);
        syy.assign(size_t(c) * size_t(c), 0.0);
        sxy.assign(size_t(c) * size_t(c), 0.0);
    }

    template <class Pass>
    void ForEachBlock(Pass&& pass)
    {
        for (qint32 first = 0; first < kRows; first += kBlock) {
            const qint32 n = std::min(kBlock, kRows - first);
            pass(values.data() + size_t(first) * size_t(c), cellTypes.data() + first, states.data() + first, n);
        }
    }

    void Ours()
    {
        ForEachBlock([this](const float* v, const qint32* t, const qint32* s, qint32 n) { sums.AddPairs(v, t, s, n); });
        benchmark::DoNotOptimize(sums.SumXY(0, 1));
    }
    void Limit()
    {
        zvbench::PairSumsLimit(values.data(), cellTypes.data(), states.data(), size_t(kRows), size_t(c),
                               globalMean.data(), stateMean.data(), count.data(), sxx.data(), syy.data(), sxy.data());
        benchmark::DoNotOptimize(sxy[1]);
    }
};

void BM_CompensationPairPass(benchmark::State& state)
{
    PairData data(qint32(state.range(0)));
    const zvbench::InterleavedRounds rounds =
        zvbench::RunRounds(state, [&data] { data.Ours(); }, [&data] { data.Limit(); }, 0.2);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.3);
    rounds.ReportRate(state, "rows_per_s", double(kRows));
}
BENCHMARK(BM_CompensationPairPass)->Arg(20)->Arg(50)->Apply(zvbench::Rounds<>);

// --- Syncing the correlation statistics ---------------------------------------------------------


// A model whose tracked values are the fitted Param values of profiles of ten points each.
struct TrackedModel
{
    zvbench::CBenchApplication application{1000};
    CZV_CellTypeMap* document = nullptr;
    std::vector<CZV_Value*> tracked;

    explicit TrackedModel(qint32 values)
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        application.AddChild(document);
        document->Flags().updateInformation = false;
        constexpr qint32 kPoints = 10;
        constexpr qint32 kProfilesPerCellType = 10;
        CZV_CellType* cellType = nullptr;
        for (qint32 p = 0; p * kPoints < values; ++p) {
            if (p % kProfilesPerCellType == 0) {
                cellType = document->AddNewCellType(QStringLiteral("CT%1").arg(p / kProfilesPerCellType));
                cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
            }
            const QString name = QStringLiteral("E%1").arg(p % kProfilesPerCellType);
            auto* profile = new CZV_CellTypeParameter(name, name);
            cellType->GetAllCellTypeParameters()->AddChild(profile);
            profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
            for (qint32 i = 0; i < kPoints; ++i) {
                auto* point = new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(i), 50.0, 10.0 * i, 5.0);
                profile->GetAllDefinitionPoints()->AddChild(point);
                point->GetParam()->SetBoolProperty(CZV_Value::kFitStatusKey, true, CPropertyManager::kSilent);
                tracked.push_back(point->GetParam());
            }
        }
    }

    qint64 StatisticsCount() const
    {
        qint64 n = 0;
        for (const CZV_Value* value : tracked)
            n += value->GetStatistics()->GetChildCount();
        return n;
    }
    void RemoveStatistics()
    {
        for (CZV_Value* value : tracked)
            value->GetStatistics()->RemoveChildren(false);
    }
};

std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
double AvailableMemory()
{
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file)
        return 0;
    char line[256];
    double kilobytes = 0;
    while (std::fgets(line, sizeof line, file)) {
        if (std::sscanf(line, "MemAvailable: %lf kB", &kilobytes) == 1)
            break;
    }
    std::fclose(file);
    return kilobytes * 1024.0;
}

// The heap one correlation statistic takes, from a first sync of 40 tracked values.
double BytesPerStatistic()
{
    static const double bytes = [] {
        TrackedModel probe(40);
        malloc_trim(0);
        const std::size_t before = HeapInUse();
        probe.document->GetAllCellTypes()->SyncCorrelationStatistics();
        return (double(HeapInUse()) - double(before)) / double(probe.StatisticsCount());
    }();
    return bytes;
}

// The heap one empty tree object takes (named, part of no tree), from 2000 of them: what every
// statistic pays before its own members.
double BytesPerBareObject()
{
    static const double bytes = [] {
        constexpr int kObjects = 2000;
        std::vector<CSmartObject*> objects;
        objects.reserve(kObjects);
        malloc_trim(0);
        const std::size_t before = HeapInUse();
        for (int i = 0; i < kObjects; ++i)
            objects.push_back(new CSmartObject(QStringLiteral("Object%1").arg(i), QString()));
        const double perObject = (double(HeapInUse()) - double(before)) / kObjects;
        qDeleteAll(objects);
        return perObject;
    }();
    return bytes;
}

// Memory the machine must keep for the others sharing it.
constexpr double kSpareMemory = 6e9;

void BM_SyncCorrelationStatistics(benchmark::State& state)
{
    const qint32 t = qint32(state.range(0));
    const double expected = double(t) * double(t - 1);
    const double needed = expected * BytesPerStatistic() * 1.15;
    const double available = AvailableMemory();
    std::printf("SyncCorrelationStatistics T=%d: %.0f statistics of about %.0f bytes each need about %.1f GB "
                "(%.1f GB available)\n",
                t, expected, BytesPerStatistic(), needed / 1e9, available / 1e9);
    if (available > 0 && needed > available - kSpareMemory) {
        state.SkipWithError("not enough free memory on this machine for the statistics (estimate printed)");
        for (auto _ : state) {
        }
        return;
    }
    TrackedModel model(t);
    CZV_AllCellTypes* list = model.document->GetAllCellTypes();
    std::vector<double> first;
    std::vector<double> steady;
    double bytes = 0;
    for (auto _ : state) {
        model.RemoveStatistics();
        malloc_trim(0);
        const std::size_t before = HeapInUse();
        double start = zvbench::ThreadSeconds();
        list->SyncCorrelationStatistics();
        first.push_back(zvbench::ThreadSeconds() - start);
        bytes = double(HeapInUse()) - double(before);
        start = zvbench::ThreadSeconds();
        list->SyncCorrelationStatistics();
        steady.push_back(zvbench::ThreadSeconds() - start);
        state.SetIterationTime(first.back());
    }
    const qint64 statistics = model.StatisticsCount();
    if (double(statistics) != expected)
        state.SkipWithError("the sync did not make T x (T - 1) statistics");
    state.counters["statistics"] = double(statistics);
    state.counters["first_s"] = zvbench::Median(first);
    state.counters["steady_s"] = zvbench::Median(steady);
    state.counters["first_us_per_stat"] = 1e6 * zvbench::Median(first) / expected;
    state.counters["steady_us_per_stat"] = 1e6 * zvbench::Median(steady) / expected;
    state.counters["heap_MB"] = bytes / 1e6;
    state.counters["bytes_per_stat"] = bytes / expected;
    state.counters["bytes_per_object"] = BytesPerBareObject();
    std::printf("SyncCorrelationStatistics T=%d: %lld statistics, first sync %.3f s, steady sync %.3f s, heap %.1f MB "
                "(%.0f bytes per statistic, %.0f per empty tree object; aim 1000 per statistic)\n",
                t, static_cast<long long>(statistics), zvbench::Median(first), zvbench::Median(steady), bytes / 1e6,
                bytes / expected, BytesPerBareObject());
}
BENCHMARK(BM_SyncCorrelationStatistics)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
// A middle size, to see how the cost grows towards 1000.
BENCHMARK(BM_SyncCorrelationStatistics)->Arg(400)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SyncCorrelationStatistics)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Building a tree of empty objects under the attached application root: 100 branches of 100
// leaves each, added as a document's reading adds them (parent first, then its children), and
// removed again.  The time per object added and the heap each one takes in the tree are printed.
void BM_BuildObjectTree(benchmark::State& state)
{
    constexpr qint32 kBranches = 100;
    constexpr qint32 kLeaves = 100;
    constexpr double kObjects = double(kBranches) * double(kLeaves + 1);
    zvbench::CBenchApplication application{1000};
    auto* top = new CSmartObject(QStringLiteral("Tree"), QString());
    application.AddChild(top);
    std::vector<double> build;
    std::vector<double> remove;
    double bytes = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = HeapInUse();
        double start = zvbench::ThreadSeconds();
        for (qint32 b = 0; b < kBranches; ++b) {
            auto* branch = new CSmartObject(QStringLiteral("B%1").arg(b), QString());
            top->AddChild(branch);
            for (qint32 l = 0; l < kLeaves; ++l)
                branch->AddChild(new CSmartObject(QStringLiteral("L%1").arg(l), QString()));
        }
        build.push_back(zvbench::ThreadSeconds() - start);
        bytes = double(HeapInUse()) - double(before);
        start = zvbench::ThreadSeconds();
        top->RemoveChildren(false);
        remove.push_back(zvbench::ThreadSeconds() - start);
        state.SetIterationTime(build.back());
    }
    state.counters["build_us_per_object"] = 1e6 * zvbench::Median(build) / kObjects;
    state.counters["remove_us_per_object"] = 1e6 * zvbench::Median(remove) / kObjects;
    state.counters["bytes_per_object"] = bytes / kObjects;
    std::printf("BuildObjectTree: %.0f objects, %.2f us each to add, %.2f us each to remove, %.0f bytes each\n",
                kObjects, 1e6 * zvbench::Median(build) / kObjects, 1e6 * zvbench::Median(remove) / kObjects,
                bytes / kObjects);
}
BENCHMARK(BM_BuildObjectTree)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Linking N partners to one object (as the statistics of many values link to one value), each
// with a notification and its back link, then tearing the partners down.  The time per link should
// not grow with N: the aim is that 16 000 partners cost at most 1.5 times as much per link as 1 000.
void BM_LinkManyPartners(benchmark::State& state)
{
    const qint64 partners = state.range(0);
    constexpr qint64 kNotification = 5000;
    std::vector<double> link;
    std::vector<double> unlink;
    for (auto _ : state) {
        CCommonInterface source;
        std::vector<std::unique_ptr<CCommonInterface>> listeners;
        listeners.reserve(size_t(partners));
        for (qint64 i = 0; i < partners; ++i)
            listeners.push_back(std::make_unique<CCommonInterface>());
        double start = zvbench::ThreadSeconds();
        for (const auto& listener : listeners)
            listener->CIRegisterNotify(&source, kNotification);
        link.push_back(zvbench::ThreadSeconds() - start);
        start = zvbench::ThreadSeconds();
        listeners.clear();
        unlink.push_back(zvbench::ThreadSeconds() - start);
        state.SetIterationTime(link.back());
    }
    state.counters["link_us"] = 1e6 * zvbench::Median(link) / double(partners);
    state.counters["unlink_us"] = 1e6 * zvbench::Median(unlink) / double(partners);
    std::printf("LinkManyPartners N=%lld: %.3f us per link, %.3f us per partner torn down\n",
                static_cast<long long>(partners), 1e6 * zvbench::Median(link) / double(partners),
                1e6 * zvbench::Median(unlink) / double(partners));
}
BENCHMARK(BM_LinkManyPartners)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

