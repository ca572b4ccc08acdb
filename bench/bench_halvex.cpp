// The Halvex analysis over 1 000 000 classified events of a model with nine measurements, five
// stages and 100 states (ProgressionModel); ZORVANE_BENCH_EVENTS sets another count.
//
// BM_HalvexEventPass/k, k = 2 and 8 enabled measurements in mode "High and Low" plus one
// measurement that only filters ("Low and High Only"): ours is AccumulateHalvexEvents on one
// worker, the limits copied, the rows counted and each code written into the packet's
// "ClusterIDs" column, and the counts put into the statistics.  The reference is the plain loop
// HalvexCountsLimit (BenchLimits.cpp, -O3 -march=native) over the same rows, columns and limits
// into the same counts and column; before any timing the counts and codes of both are compared
// ("differing": the cells that differ, 0 when they agree).  Both are timed interleaved on the
// thread's processor time; "ratio" is ours / plain loop (aim 2), "ours_ms" is held to 40 ms at
// k = 8.  numpy (bench/reference_halvex.py, /usr/bin/python3) does the same per-event work on
// the same events inside its own process ("numpy_ms", "numpy_over_ours", aim 5, and
// "numpy_identical" when its counts agree).  On a machine of eight cores or more the pass also
// runs on eight workers: "speedup_8" is one worker's wall time over eight workers' (aim 3) and
// "identical" is 1 when the eight workers' counts, statistics and column are the bytes of one.
//
// BM_HalvexPrepare/k, k = 6 and 8, five stages: BuildCombinations and every stage's
// BuildStatistics, first the build from nothing ("build_ms", aim 500 ms at k = 8), then the
// rebuild in place ("rebuild_ms", aim 100 ms), with the process's resident memory after the build
// ("resident_mb").

#include "StateModel/Halvex/HalvexAnalysis.h"
#include "StateModel/Halvex/HalvexEventPass.h"
#include "StateModel/Halvex/ZV_HalvexAllIncludedParameters.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexIncludedParameter.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"

#include "BenchApplication.h"
#include "BenchLimits.h"
#include "BenchRounds.h"
#include "ProgressionModel.h"
#include "SharedUntilApplicationEnds.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace {

const int kEvents = zvbench::BenchEvents(1000000);
constexpr int kMeasurements = 9;
constexpr qint32 kClusterColumn = 0;

// Measurement m rises, falls or holds along the progression, each its own way.
double Mean(int m, double s)
{
    const double t = s / 100.0;
    switch (m % 3) {
    case 0: return 20 + 50 * t + m;
    case 1: return 70 - 40 * t + m;
    default: return 40 + 20 * std::sin(3.0 * t + m);
    }
}

QStringList Names()
{
    QStringList names;
    for (int m = 0; m < kMeasurements; ++m)
        names << QStringLiteral("M%1").arg(m);
    return names;
}

double ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 : 0;
}

// The classified model, made once for all benchmarks.
struct SharedModel
{
    SharedModel()
    {
        model = zvbench::BuildProgressionModel(application, kEvents, Names(), &Mean, 17, {0, 20, 40, 60, 80, 100});
        // The Halvex host's column of combination codes, as the host adds it.
        CRCGroup* ids = model.packet->GetClusterIDs();
        ids->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, kClusterColumn + 1, CPropertyManager::kNotifyAlways);
        ids->SetNumberOfColumns(kClusterColumn + 1);
        ids->RenameColumn(kClusterColumn, QStringLiteral("HalvexBench"));
        if (model.packet->LockData())
            model.packet->UnlockData();
    }
    zvbench::CBenchApplication application;
    zvbench::ProgressionModel model;
};

SharedModel& Shared() { return zvbench::SharedUntilApplicationEnds<SharedModel>(); }

// A graph's two containers over the model's cell type, prepared for k enabled measurements and
// the ninth as a filter.
struct HalvexHost
{
    explicit HalvexHost(int k, bool filter = true)
    {
        SharedModel& shared = Shared();
        cellType = shared.model.cellType;
        packet = shared.model.packet;
        host = new CSmartObject(QStringLiteral("HalvexHost%1").arg(k), QString());
        shared.application.AddChild(host);
        included = new CZV_HalvexAllIncludedParameters(QStringLiteral("Halvex All Included Parameters"), QString());
        host->AddChild(included);
        zones = new CZV_HalvexAllZones(QStringLiteral("Halvex All Zones"), QString());
        host->AddChild(zones);
        options.firstTime = false;
        const CSmartObject* profiles = cellType->GetAllCellTypeParameters();
        for (qint32 i = 0; i < profiles->GetChildCount(); ++i) {
            auto* profile = dynamic_cast<CZV_CellTypeParameter*>(profiles->GetChildAt(i));
            const bool last = i == kMeasurements - 1;
            choices.push_back({profile, i < k, 0,
                               filter && last ? CZV_HalvexIncludedParameter::kLowAndHighOnly : 0});
        }
        Prepare();
    }
    ~HalvexHost() { Shared().application.DeleteChild(host, false, false); }

    void Prepare()
    {
        const CZV_HalvexIncludeResult r =
            BuildHalvexIncludedParameters(cellType, included, zones, choices, options, parameterKey, filterKey);
        parameterKey = r.parameterKey;
        filterKey = r.filterKey;
        BuildHalvexZones(cellType, zones, included, r.rebuild, false);
    }
    bool Pass(qint32 threads) { return AccumulateHalvexEvents(cellType, included, zones, packet, kClusterColumn, options, threads); }

    // The counts of the statistics, stage by stage, by key.
    std::vector<std::uint64_t> StatisticCounts() const
    {
        const qint64 codes = included->GetWalkCount();
        std::vector<std::uint64_t> counts(size_t(zones->GetChildCount()) * size_t(codes), 0);
        for (qint32 s = 0; s < zones->GetChildCount(); ++s) {
            const CZV_HalvexZone* zone = zones->GetZoneAt(s);
            for (qint32 d = 0; d < zone->GetChildCount(); ++d) {
                const CZV_HalvexDegree* degree = zone->GetDegreeAt(d);
                for (qint32 i = 0; i < degree->GetChildCount(); ++i) {
                    const CZV_HalvexStat* stat = degree->GetStatAt(i);
                    counts[size_t(s) * size_t(codes) + stat->combinationKey] = std::uint64_t(stat->events);
                }
            }
        }
        return counts;
    }
    QByteArray Column() const
    {
        CRowColumn::RowTable rows = packet->LockData();
        QByteArray bytes;
        bytes.reserve(kEvents * 8);
        for (int r = 0; r < kEvents; ++r)
            bytes.append(reinterpret_cast<const char*>(rows[r][packet->GetClusterIDsIndex()]) + 8 * kClusterColumn, 8);
        packet->UnlockData();
        return bytes;
    }

    CZV_CellType* cellType = nullptr;
    CSmartListMode* packet = nullptr;
    CSmartObject* host = nullptr;
    CZV_HalvexAllIncludedParameters* included = nullptr;
    CZV_HalvexAllZones* zones = nullptr;
    CZV_HalvexOptions options;
    std::vector<CZV_HalvexMeasurementChoice> choices;
    QString parameterKey;
    QString filterKey;
};

// The plain loop's input, resolved from the same host (columns, limits, spans, stage flags).
struct PlainInput
{
    explicit PlainInput(HalvexHost& h)
    {
        CSmartListMode* packet = h.packet;
        CRCGroup* transformed = packet->GetTransformed();
        for (qint32 i = 0; i < h.included->GetChildCount(); ++i) {
            const CZV_HalvexIncludedParameter* child = h.included->GetIncludedParameterAt(i);
            columns.push_back(child->GetColumn());
            allowLow.push_back(CZV_HalvexIncludedParameter::AllowsLow(child->GetMode()));
            allowHigh.push_back(CZV_HalvexIncludedParameter::AllowsHigh(child->GetMode()));
            const unsigned masks[] = {0b111, 0b001, 0b010, 0b100, 0b110};
            passMasks.push_back(masks[child->GetFilter()]);
            profiles.push_back(child->GetProfile());
        }
        std::uint64_t w = 1;
        for (qint32 i = 0; i < h.included->GetChildCount(); ++i) {
            const bool enabled = h.included->GetIncludedParameterAt(i)->IsIncludeEnabled();
            weights.push_back(enabled ? w : 0);
            if (enabled)
                w *= 3;
        }
        codes = int(w);
        resolution = h.cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
        const int m = int(columns.size());
        limits.assign(size_t(resolution) * size_t(m) * 2, 0.0);
        for (int k = 0; k < m; ++k) {
            CRowColumn::RowTable rows = profiles[size_t(k)]->LockDistributions();
            const qint32 group = profiles[size_t(k)]->GetDoubleStateDataColumn();
            for (int s = 0; s < resolution; ++s) {
                const auto* d = reinterpret_cast<const double*>(rows[s][group]);
                limits[(size_t(s) * size_t(m) + size_t(k)) * 2] = d[18];
                limits[(size_t(s) * size_t(m) + size_t(k)) * 2 + 1] = d[19];
            }
            profiles[size_t(k)]->UnlockDistributions();
        }
        const CZV_AllCellTypeZones* stages = h.cellType->GetAllCellTypeZones();
        for (qint32 i = 1; i < stages->GetChildCount(); ++i) {
            const CZV_CellTypeZone* stage = stages->GetZoneAt(i);
            if (stage->IsCachedActive()) {
                spanStart.push_back(stage->CachedStart());
                spanEnd.push_back(stage->CachedEnd());
                spanStage.push_back(i);
            }
        }
        for (qint32 i = 0; i < h.zones->GetChildCount(); ++i)
            stageActive.push_back(h.zones->GetZoneAt(i)->active ? 1 : 0);
        CZV_HalvexZone* total = h.zones->GetTotalZone();
        const double range = h.cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
        packet->LockBlocks();
        const CRowColumn::GroupSpan span = packet->GetGroupSpan(packet->GetTransformedIndex());
        in = {span.row0,
              size_t(span.stride),
              size_t(packet->GetUsedRows()),
              CRCGroup::FindChildIndex(transformed, QStringLiteral("StateIndex")),
              CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs")),
              h.cellType->GetID(),
              resolution,
              range > 0 ? resolution / range : 1.0,
              m,
              columns.data(),
              allowLow.data(),
              allowHigh.data(),
              passMasks.data(),
              weights.data(),
              limits.data(),
              int(spanStart.size()),
              spanStart.data(),
              spanEnd.data(),
              spanStage.data(),
              int(stageActive.size()),
              stageActive.data(),
              total->GetIndexInParent(),
              total->active,
              codes};
        counts.assign(size_t(in.stages) * size_t(codes), 0);
        codesOut.assign(size_t(kEvents), 0);
        m_packet = packet;
    }
    // The block stays locked while the loop may read it.
    ~PlainInput() { m_packet->UnlockData(); }
    PlainInput(const PlainInput&) = delete;
    PlainInput& operator=(const PlainInput&) = delete;

    void Run() { zvbench::HalvexCountsLimit(in, counts.data(), codesOut.data()); }

    std::vector<int> columns;
    std::vector<unsigned> allowLow;
    std::vector<unsigned> allowHigh;
    std::vector<unsigned> passMasks;
    std::vector<std::uint64_t> weights;
    std::vector<CZV_CellTypeParameter*> profiles;
    std::vector<double> limits;
    std::vector<double> spanStart;
    std::vector<double> spanEnd;
    std::vector<int> spanStage;
    std::vector<unsigned char> stageActive;
    int codes = 1;
    int resolution = 1;
    zvbench::HalvexLimitInput in{};
    std::vector<std::uint32_t> counts;
    std::vector<std::uint64_t> codesOut;

private:
    CSmartListMode* m_packet = nullptr;
};

// numpy's median seconds and the check sum of its counts, or nothing when it did not run.
std::optional<std::pair<double, quint64>> NumpyFigures(HalvexHost& h, const PlainInput& plain)
{
    const QString folder = QStringLiteral(ZORVANE_BENCH_DATA_DIR);
    const QString rowsPath = folder + QStringLiteral("/halvex_rows.f32");
    const QString limitsPath = folder + QStringLiteral("/halvex_limits.f64");
    const QString metaPath = folder + QStringLiteral("/halvex_events.json");
    CSmartListMode* packet = h.packet;
    const qint32 width = packet->GetTransformed()->GetAllocatedColumns();
    {
        QFile rowsFile(rowsPath);
        if (!rowsFile.open(QIODevice::WriteOnly))
            return std::nullopt;
        CRowColumn::RowTable rows = packet->LockData();
        for (int r = 0; r < kEvents; ++r)
            rowsFile.write(reinterpret_cast<const char*>(rows[r][packet->GetTransformedIndex()]), qint64(width) * 4);
        packet->UnlockData();
        QFile limitsFile(limitsPath);
        if (!limitsFile.open(QIODevice::WriteOnly))
            return std::nullopt;
        limitsFile.write(reinterpret_cast<const char*>(plain.limits.data()), qint64(plain.limits.size() * 8));
    }
    const auto ints = [](const auto& values) {
        QJsonArray array;
        for (const auto v : values)
            array.append(qint64(v));
        return array;
    };
    QJsonArray spans;
    for (size_t i = 0; i < plain.spanStart.size(); ++i)
        spans.append(QJsonArray{plain.spanStart[i], plain.spanEnd[i], plain.spanStage[i]});
    QJsonArray active;
    for (const unsigned char a : plain.stageActive)
        active.append(a != 0);
    const QJsonObject meta{
        {"rows", kEvents},
        {"width", width},
        {"rows_file", rowsPath},
        {"limits_file", limitsPath},
        {"resolution", plain.resolution},
        {"columns", ints(plain.columns)},
        {"allow_low", ints(plain.allowLow)},
        {"allow_high", ints(plain.allowHigh)},
        {"pass_masks", ints(plain.passMasks)},
        {"weights", ints(plain.weights)},
        {"spans", spans},
        {"stage_active", active},
        {"codes", plain.codes},
        {"total_stage", plain.in.totalStage},
        {"total_active", plain.in.totalActive},
        {"state_column", plain.in.stateColumn},
        {"cell_type_column", plain.in.cellTypeColumn},
        {"cell_type_id", plain.in.cellTypeId},
        {"state_to_row", plain.in.stateToRow},
        {"repeats", 7},
    };
    QFile metaFile(metaPath);
    if (!metaFile.open(QIODevice::WriteOnly))
        return std::nullopt;
    metaFile.write(QJsonDocument(meta).toJson());
    metaFile.close();
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    QProcess python;
    python.start(interpreter, {QStringLiteral(ZORVANE_BENCH_SOURCE_DIR "/reference_halvex.py"), metaPath});
    if (!python.waitForFinished(600000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = python.readAllStandardOutput().trimmed().split(' ');
    bool ok = fields.size() == 2;
    const double seconds = ok ? fields[0].toDouble(&ok) : 0;
    const quint64 check = ok ? fields[1].toULongLong(&ok) : 0;
    return ok ? std::optional<std::pair<double, quint64>>({seconds, check}) : std::nullopt;
}

quint64 CheckSum(const std::vector<std::uint32_t>& counts)
{
    quint64 sum = 0;
    for (size_t i = 0; i < counts.size(); ++i)
        sum += quint64(counts[i]) * quint64(i + 1);
    return sum;
}

void EventPass(benchmark::State& state)
{
    const int k = int(state.range(0));
    HalvexHost h(k);
    PlainInput plain(h);

    // Counts and codes compared before any timing.
    h.Prepare();
    if (!h.Pass(1)) {
        state.SkipWithError("the event pass did not run");
        return;
    }
    plain.Run();
    const std::vector<std::uint64_t> ours = h.StatisticCounts();
    const QByteArray column = h.Column();
    std::int64_t differing = 0;
    for (size_t i = 0; i < ours.size() && i < plain.counts.size(); ++i)
        differing += ours[i] != plain.counts[i];
    if (std::memcmp(column.constData(), plain.codesOut.data(), size_t(column.size())) != 0)
        ++differing;

    const auto oursCall = [&] { h.Pass(1); };
    const auto plainCall = [&] { plain.Run(); };
    zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, oursCall, plainCall, 0.2);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["differing"] = double(differing);
    const zvbench::RoundFigures figures = rounds.Figures();

    if (const auto numpy = NumpyFigures(h, plain)) {
        state.counters["numpy_ms"] = numpy->first * 1e3;
        state.counters["numpy_over_ours"] = numpy->first / figures.oursSeconds;
        state.counters["numpy_aim"] = 5;
        state.counters["numpy_identical"] = numpy->second == CheckSum(plain.counts) ? 1 : 0;
    } else {
        state.counters["numpy_ms"] = -1;  // /usr/bin/python3 with numpy is missing
    }

    // Eight workers against one, by the wall clock, and the same bytes.
    if (QThread::idealThreadCount() >= 8) {
        const auto wall = [&](qint32 threads) {
            std::vector<double> times;
            for (int i = 0; i < 7; ++i) {
                const double start = zvbench::WallSeconds();
                h.Pass(threads);
                times.push_back(zvbench::WallSeconds() - start);
            }
            return zvbench::Median(times);
        };
        const double one = wall(1);
        const double eight = wall(8);
        state.counters["speedup_8"] = one / eight;
        state.counters["speedup_aim"] = 3;
        h.Prepare();
        h.Pass(8);
        FinishHalvexAnalysis(h.zones, h.included, h.options, nullptr, QStringLiteral("Bench"));
        const std::vector<std::uint64_t> eightCounts = h.StatisticCounts();
        const QByteArray eightColumn = h.Column();
        state.counters["identical"] = eightCounts == ours && eightColumn == column ? 1 : 0;
    }
}

void Prepare(benchmark::State& state)
{
    const int k = int(state.range(0));
    Shared();
    std::vector<double> builds;
    std::vector<double> rebuilds;
    double resident = 0;
    for (auto _ : state) {
        const double start = zvbench::ThreadSeconds();
        auto h = std::make_unique<HalvexHost>(k, false);
        const double built = zvbench::ThreadSeconds();
        resident = ResidentBytes();
        h->included->BuildCombinations();
        for (qint32 s = 0; s < h->zones->GetChildCount(); ++s) {
            CZV_HalvexZone* zone = h->zones->GetZoneAt(s);
            for (qint32 d = 0; d < zone->GetChildCount(); ++d)
                zone->GetDegreeAt(d)->BuildStatistics(false, h->included->GetCombinations()[size_t(d)]);
        }
        const double rebuilt = zvbench::ThreadSeconds();
        builds.push_back(built - start);
        rebuilds.push_back(rebuilt - built);
        state.SetIterationTime(built - start);
        h.reset();
    }
    state.counters["build_ms"] = zvbench::Median(builds) * 1e3;
    state.counters["rebuild_ms"] = zvbench::Median(rebuilds) * 1e3;
    state.counters["build_aim_ms"] = 500;
    state.counters["rebuild_aim_ms"] = 100;
    state.counters["resident_mb"] = resident / (1 << 20);
}

}  // namespace

static void BM_HalvexEventPass(benchmark::State& state) { EventPass(state); }
static void BM_HalvexPrepare(benchmark::State& state) { Prepare(state); }

BENCHMARK(BM_HalvexEventPass)->Arg(2)->Arg(8)->Apply(zvbench::Rounds<>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalvexPrepare)->Arg(6)->Arg(8)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
