// The model document's classification run, ClassifyAllEvents, on a 300 000-event packet: three
// Competitive cell types of eight classifying expression profiles each (and two more enabled ones
// that are only accumulated), at 100 and 1000 states.
//
//   BM_ClassifyAllEvents/<states>/<workers>: one run (preparation of the tables, the workers,
//     the merge, the statistics and totals after it) in interleaved rounds beside a plain loop
//     doing the same probability-table arithmetic on the same tables and event bins (gather of
//     each profile's bin row, product and sum per state, cumulative pick, tail probability, the
//     pick among cell types and the posterior accumulation of the winner): the limit.  The plain
//     loop sums every state's chi-square, as a straight reading of the arithmetic does; the
//     program adds up the picked state's alone and excludes an event whose profiles' smallest
//     chi-squares already reach the threshold, so it can come out below the limit.  Workers
//     0 means every core of the machine (at most 16); 2, 4, 8 and 16 workers at 100 states show
//     how the run scales.  Counters: events per second of both, per core for ours, the processor time of
//     all threads per event, and the table build and merge times beside them.
//   BM_InitialiseAndFinish/<states>: initialisation plus finishing against one ClassifyAllEvents
//     on the same packet, both by the wall clock; aim below 10 %.

#include "BenchApplication.h"
#include "BenchRounds.h"
#include "PlainClassification.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CRandomArray.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <QtCore/QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr int kEvents = zvbench::kClassifyEvents;
constexpr int kCellTypes = zvbench::kClassifyCellTypes;
constexpr int kClassifying = zvbench::kClassifyingProfiles;
constexpr int kEnabled = zvbench::kEnabledProfiles;

using zvbench::CBenchApplication;

// The mean of measurement c of cell type k at the fraction f of its progression: rising,
// falling or bent by measurement and cell type.
double Mean(int k, int c, double f)
{
    const int shape = (k + c) % 3;
    const double low = 10 + 7 * ((c + 2 * k) % 5);
    return shape == 0 ? low + 50 * f : shape == 1 ? low + 50 * (1 - f) : low + 40 * 4 * f * (1 - f);
}

class ModelFixture
{
public:
    explicit ModelFixture(qint32 states) : m_states(states)
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        m_application.AddChild(document);
        packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet->GetTransformed();
        const qint32 first = transformed->GetChildCount();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + kEnabled,
                                    CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(first + kEnabled);
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kEvents, CPropertyManager::kSilent);
        for (int c = 0; c < kEnabled; ++c) {
            const QString name = QStringLiteral("E%1").arg(c);
            transformed->RenameColumn(first + c, name);
            CCommonParameter* entry = m_application.database->FindOrCreateParameter(name, name);
            entry->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
            entry->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, first + c, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kMaxParamResolutionKey, 101, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kNegativeNumberOffsetKey, 0, CPropertyManager::kSilent);
        }
        std::mt19937 generator(11);
        std::uniform_real_distribution<double> along(0.0, 1.0);
        std::normal_distribution<double> noise(0.0, 4.0);
        CRowColumn::RowTable data = packet->LockData();
        const qint32 t = packet->GetTransformedIndex();
        for (int r = 0; r < kEvents; ++r) {
            const int type = r % kCellTypes;
            const double f = along(generator);
            auto* v = reinterpret_cast<float*>(data[r][t]);
            for (int c = 0; c < kEnabled; ++c)
                v[first + c] = float(std::clamp(Mean(type, c, f) + noise(generator), 0.0, 100.0));
        }
        packet->SetUsedRows(kEvents);
        packet->UnlockData();

        for (int k = 0; k < kCellTypes; ++k) {
            CZV_CellType* cellType = document->AddNewCellType(QStringLiteral("CT%1").arg(k));
            cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
            cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
            cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, states, CPropertyManager::kNotifyAlways);
            for (int c = 0; c < kEnabled; ++c) {
                const QString name = QStringLiteral("E%1").arg(c);
                auto* profile = new CZV_CellTypeParameter(name, name);
                cellType->GetAllCellTypeParameters()->AddChild(profile);
                for (int p = 0; p < 3; ++p) {
                    const double f = p / 2.0;
                    profile->GetAllDefinitionPoints()->AddChild(
                        new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(p), Mean(k, c, f), 100.0 * f, 5.0));
                }
                profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, name, CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, c < kClassifying,
                                         CPropertyManager::kSilent);
                profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 2, CPropertyManager::kSilent);
            }
        }
        document->Flags().updateInformation = false;
    }

    // One classification run inside an initialised analysis; its wall time.
    double Classify(qint32 workers)
    {
        document->SetClassificationWorkers(workers);
        const double start = zvbench::WallSeconds();
        document->ClassifyAllEvents();
        return zvbench::WallSeconds() - start;
    }

    void SetUpReference()
    {
        m_tables.clear();
        m_bins.clear();
        const QList<CZV_CellType*>& listed = document->GetAnalysisCellTypes();
        for (CZV_CellType* cellType : listed) {
            CZV_CellTypeTable* table = cellType->GetTable();
            m_tables.push_back(table);
            std::vector<const CZV_CellTypeParameter*> profiles(table->GetClassifyingProfiles().begin(),
                                                               table->GetClassifyingProfiles().end());
            m_profiles.push_back(profiles);
            std::vector<qint16> bins(size_t(kEvents) * kClassifying);
            for (qint32 r = 0; r < kEvents; ++r)
                for (qint32 j = 0; j < kClassifying; ++j)
                    bins[size_t(r) * kClassifying + size_t(j)] = qint16(table->EventBin(r, j));
            m_bins.push_back(std::move(bins));
            m_probability.emplace_back(size_t(m_states), 0.0);
            m_chi.emplace_back(size_t(m_states), 0.0);
            m_posteriorSums.emplace_back(size_t(m_states), 0.0);
        }
        m_random = m_application.random->values().constData();
        m_randomCount = m_application.random->size();
    }

    // The plain loop over every event on the same tables and bins.
    void Reference()
    {
        const size_t n = size_t(m_states);
        const int count = int(m_tables.size());
        for (auto& sums : m_posteriorSums)
            std::fill(sums.begin(), sums.end(), 0.0);
        double weights[kCellTypes] = {};
        double dividers[kCellTypes] = {};
        unsigned unclassified = 0;
        for (qint32 row = 0; row < kEvents; ++row) {
            const qint64 k3 = (3 * qint64(row)) % m_randomCount;
            const double x = m_random[k3];
            double total = 0.0;
            for (int k = 0; k < count; ++k) {
                const CZV_CellTypeTable* table = m_tables[size_t(k)];
                const zvbench::PlainTail tail{table->GetExclusionThreshold(), table->GetTailA(), table->GetTailB(),
                                              double(kClassifying)};
                weights[k] = zvbench::PlainScore(m_profiles[size_t(k)].data(),
                                                 m_bins[size_t(k)].data() + size_t(row) * kClassifying, kClassifying,
                                                 n, x, tail, m_probability[size_t(k)].data(), m_chi[size_t(k)].data(),
                                                 dividers[k]);
                total += weights[k];
            }
            if (!(total > 0.0)) {
                ++unclassified;
                continue;
            }
            const int picked = zvbench::PlainPickIndex(weights, count, m_random[(k3 + 1) % m_randomCount] * total);
            const double inverse = 1.0 / dividers[picked];
            const double* p = m_probability[size_t(picked)].data();
            double* sums = m_posteriorSums[size_t(picked)].data();
            for (size_t s = 0; s < n; ++s)
                sums[s] += p[s] * inverse;
        }
        benchmark::DoNotOptimize(unclassified);
    }

    CZV_CellTypeMap* document = nullptr;
    CSmartListMode* packet = nullptr;

private:
    qint32 m_states;
    CBenchApplication m_application;
    std::vector<const CZV_CellTypeTable*> m_tables;
    std::vector<std::vector<const CZV_CellTypeParameter*>> m_profiles;
    std::vector<std::vector<qint16>> m_bins;
    std::vector<std::vector<double>> m_probability, m_chi, m_posteriorSums;
    const double* m_random = nullptr;
    qint64 m_randomCount = 1;
};

// The processor time of every thread of the process.
double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

qint32 AllCores()
{
    return std::clamp(QThread::idealThreadCount(), 1, 16);
}

void BM_ClassifyAllEvents(benchmark::State& state)
{
    ModelFixture fixture(qint32(state.range(0)));
    const qint32 workers = state.range(1) > 0 ? qint32(state.range(1)) : AllCores();
    if (fixture.document->InitializeAnalysis() != 0) {
        state.SkipWithError("the analysis did not initialise");
        return;
    }
    fixture.Classify(workers);
    fixture.SetUpReference();
    fixture.Reference();
    // Interleaved rounds by the wall clock: the run's work is done on worker threads, which the
    // processor time of this thread does not see.
    zvbench::InterleavedRounds rounds;
    std::vector<double> processor;
    for (auto _ : state) {
        const double used = ProcessSeconds();
        const double ours = fixture.Classify(workers);
        processor.push_back(ProcessSeconds() - used);
        const double start = zvbench::WallSeconds();
        fixture.Reference();
        const double reference = zvbench::WallSeconds() - start;
        rounds.Add(ours, reference);
        state.SetIterationTime(ours);
    }
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    rounds.ReportRate(state, "events_per_s", kEvents);
    // The table build alone: the cell types' preparation for a run.
    const double start = zvbench::WallSeconds();
    for (CZV_CellType* cellType : fixture.document->GetAnalysisCellTypes())
        cellType->PrepareForClassification();
    const double build = zvbench::WallSeconds() - start;
    // The workers and their merge without the tables' preparation and the statistics after the
    // run: a further packet classified into the same tables.
    std::vector<double> additional;
    for (int i = 0; i < 3; ++i) {
        const double begin = zvbench::WallSeconds();
        fixture.document->ClassifyAdditionalEvents();
        additional.push_back(zvbench::WallSeconds() - begin);
    }
    state.counters["workers_and_merge_ms"] = zvbench::Median(additional) * 1e3;
    // The processor time of all threads per event: what the run costs apart from how many cores
    // the machine gives it; where it grows with the workers, they hinder one another.
    state.counters["cpu_us_per_event"] = zvbench::Median(processor) / kEvents * 1e6;
    const double ourSeconds = rounds.Figures().oursSeconds;
    state.counters["workers"] = workers;
    state.counters["events_per_s_per_worker"] = ourSeconds > 0 ? kEvents / ourSeconds / workers : 0.0;
    state.counters["table_build_ms"] = build * 1e3;
    fixture.document->FinishAnalysis();
}
BENCHMARK(BM_ClassifyAllEvents)
    ->Args({100, 1})
    ->Args({100, 2})
    ->Args({100, 4})
    ->Args({100, 8})
    ->Args({100, 16})
    ->Args({100, 0})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->UseManualTime()
    ->Iterations(7);

void BM_InitialiseAndFinish(benchmark::State& state)
{
    ModelFixture fixture(qint32(state.range(0)));
    fixture.document->SetClassificationWorkers(AllCores());
    std::vector<double> road, classify;
    for (auto _ : state) {
        const double start = zvbench::WallSeconds();
        if (fixture.document->InitializeAnalysis() != 0) {
            state.SkipWithError("the analysis did not initialise");
            return;
        }
        const double initialised = zvbench::WallSeconds();
        fixture.document->ClassifyAllEvents();
        const double classified = zvbench::WallSeconds();
        fixture.document->FinishAnalysis();
        const double finished = zvbench::WallSeconds();
        road.push_back((initialised - start) + (finished - classified));
        classify.push_back(classified - initialised);
        state.SetIterationTime(road.back());
    }
    const double ours = zvbench::Median(road);
    const double reference = zvbench::Median(classify);
    state.counters["init_finish_ms"] = ours * 1e3;
    state.counters["classify_ms"] = reference * 1e3;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0.0;
    state.counters["aim"] = 0.10;
}
BENCHMARK(BM_InitialiseAndFinish)->Arg(100)->Arg(1000)->UseManualTime()->Iterations(7);

}  // namespace
