// The per-event likelihood and accumulation of the per-state tables over a 300 000-event packet:
// three Competitive cell types of eight classifying profiles each (and two more enabled ones that
// are only accumulated), at 100 and 1000 states, against a plain loop doing the same table
// arithmetic on the same profile tables and event bins (gather of each profile's bin row, product
// and sum per state, cumulative pick, tail probability, the pick among cell types and the
// accumulation of the winner: posterior sums and, per enabled profile, the weighted sums, the
// bin × state weights, the extremes and the histogram) — the limit.  One worker is timed in rounds against the
// reference; the run on all cores (the thread controller with the machine's thread count), the
// preparation that builds the tables and the merge of the chunks are timed by the wall clock and
// reported beside it.

#include "BenchRounds.h"
#include "PlainClassification.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_ThreadData.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_EventRangeClassifier.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Profiles/ZV_ThreadChunk.h"
#include "StateModel/Profiles/ZV_ThreadControl.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QThread>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kEvents = zvbench::kClassifyEvents;
constexpr int kCellTypes = zvbench::kClassifyCellTypes;
constexpr int kClassifying = zvbench::kClassifyingProfiles;
constexpr int kEnabled = zvbench::kEnabledProfiles;

class CBenchRoot : public CSmartObject
{
public:
    CBenchRoot() : CSmartObject(QStringLiteral("AppRoot"), QString())
    {
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
        AttachToTree(this, &processor);
    }
    ~CBenchRoot() override
    {
        RemoveChildren(false);
        AttachToTree(nullptr, nullptr);
    }
    CActionManager processor;
};

// The model: the cell types, the packet and a Competitive per-event loop.
class CBenchModel : public CSmartObject, public CZV_ModelDocumentMarks, public CZV_EventRangeClassifier
{
public:
    CBenchModel() : CSmartObject(QStringLiteral("CT_Map"), QString())
    {
        std::mt19937 generator(7);
        std::uniform_real_distribution<float> uniform(0.0f, 0.99999f);
        random.resize(65521);
        for (float& v : random)
            v = uniform(generator);
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == ModelRequestId() && packet) {
            packet->SetArg(QString::fromLatin1(kModelAddressEntry), ObjectAddress(this));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    void MarkValueSetChanged() override {}
    void MarkProfileNamesNeedRepair() override {}
    const QList<CZV_CellType*>& ClassificationCellTypes() const override { return cellTypes; }
    bool ClassificationDiagnostic() const override { return false; }
    CMatrix<double>* ClassificationCellTypeMatrix() override { return nullptr; }
    CZV_OtherCellType* ClassificationWaste() const override { return nullptr; }
    CSmartListMode* ClassificationPacket() const override { return packet; }
    bool ClassificationFittingPass() const override { return false; }
    bool ClassificationKeepSums() const override { return false; }
    qint32 ClassificationChiMode() const override { return 1; }

    float Random(qint32 row, qint32 k) const { return random[size_t((3 * qint64(row) + k) % qint64(random.size()))]; }

    void ClassifyEventRange(qint32 first, qint32 last, CZV_ThreadChunk& chunk) override
    {
        double* weights = chunk.Weights();
        const qint32 count = qint32(cellTypes.size());
        for (qint32 row = first; row <= last; ++row) {
            double sum = 0.0;
            for (qint32 j = 0; j < count; ++j) {
                weights[j] = tables[size_t(j)]->ComputeEventLikelihood(Random(row, 0), row, chunk.Accumulator(j));
                sum += weights[j];
            }
            if (!(sum > 0.0)) {
                chunk.CountUnclassified();
                continue;
            }
            double share = 0.0;
            const qint32 picked = CNRPlus::IndexAtCumulativeFraction(Random(row, 1), weights, count, &share, sum);
            CZV_ThreadData& data = chunk.Accumulator(picked);
            data.cellTypeShareTotal += share;
            double stateValue = 0.0;
            qint32 stage = 0;
            quint32 colour = 0;
            double root = 0.0;
            tables[size_t(picked)]->AccumulateEvent(data, reinterpret_cast<const float*>(rows[row][transformed]),
                                                    data.pickedState, Random(row, 2), stateValue, stage, colour, root);
        }
    }

    QList<CZV_CellType*> cellTypes;
    std::vector<CZV_CellTypeTable*> tables;
    CSmartListMode* packet = nullptr;
    CRowColumn::RowTable rows = nullptr;
    qint32 transformed = -1;
    std::vector<float> random;
};

class ClassifyFixture
{
public:
    explicit ClassifyFixture(qint32 states)
        : m_states(states), m_packet(QStringLiteral("Packet"), kEvents, kEnabled, 1, 1, 4)
    {
        m_root.AddChild(m_model);
        m_model->AddChild(m_list);
        m_model->packet = &m_packet;
        m_packet.CreateChildren();
        std::mt19937 generator(11);
        std::uniform_real_distribution<double> along(0.0, 1.0);
        std::normal_distribution<double> noise(0.0, 4.0);
        CRowColumn::RowTable data = m_packet.LockData();
        m_packet.SetUsedRows(kEvents);
        const qint32 t = m_packet.GetTransformedIndex();
        // Each event lies on one cell type's profiles at a random state.
        for (int r = 0; r < kEvents; ++r) {
            const int type = r % kCellTypes;
            const double f = along(generator);
            auto* v = reinterpret_cast<float*>(data[r][t]);
            for (int c = 0; c < kEnabled; ++c)
                v[c] = float(Mean(type, c, f) + noise(generator));
        }
        m_packet.UnlockData();

        for (int k = 0; k < kCellTypes; ++k) {
            auto* cellType = new CZV_CellType(nullptr, QStringLiteral("CT%1").arg(k), QString());
            m_list->AddChild(cellType);
            cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, states, CPropertyManager::kNotifyAlways);
            cellType->SetID(k + 1);
            for (int c = 0; c < kEnabled; ++c) {
                auto* profile = new CZV_CellTypeParameter(QStringLiteral("E%1").arg(c), QStringLiteral("E%1").arg(c));
                cellType->GetAllCellTypeParameters()->AddChild(profile);
                for (int p = 0; p < 3; ++p) {
                    const double f = p / 2.0;
                    profile->GetAllDefinitionPoints()->AddChild(
                        new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(p), Mean(k, c, f), 100.0 * f, 5.0));
                }
                profile->SetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey, c, CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, c < kClassifying,
                                         CPropertyManager::kSilent);
                profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 2, CPropertyManager::kSilent);
            }
            m_model->cellTypes.append(cellType);
            m_model->tables.push_back(cellType->GetTable());
        }
        for (CZV_CellType* cellType : m_model->cellTypes) {
            cellType->PrepareParameterColumns(&m_packet);
            cellType->GetTable()->PrepareGateStates(&m_packet);
        }
        Prepare();
        m_model->rows = m_packet.LockData();
        m_model->transformed = t;
    }
    ~ClassifyFixture()
    {
        m_packet.UnlockData();
        for (CZV_CellType* cellType : m_model->cellTypes) {
            cellType->GetTable()->UnlockAnalysis();
            cellType->GetTable()->ReleaseAnalysis();
        }
    }

    // The mean of measurement c of cell type k at the fraction f of its progression: a rising,
    // a falling or a bent course by measurement and cell type.
    static double Mean(int k, int c, double f)
    {
        const int shape = (k + c) % 3;
        const double low = 10 + 7 * ((c + 2 * k) % 5);
        return shape == 0 ? low + 50 * f : shape == 1 ? low + 50 * (1 - f) : low + 40 * 4 * f * (1 - f);
    }

    // The tables are built: one run's preparation of every cell type.
    double Prepare()
    {
        const double start = zvbench::WallSeconds();
        for (CZV_CellType* cellType : m_model->cellTypes)
            cellType->PrepareForClassification();
        return zvbench::WallSeconds() - start;
    }

    // One worker over every row (the controller's chunks made by hand: one chunk).
    void Ours()
    {
        CZV_ThreadChunk chunk(m_model->cellTypes, 0, kEvents - 1, false);
        m_model->ClassifyEventRange(0, kEvents - 1, chunk);
        benchmark::DoNotOptimize(chunk.UnclassifiedCount());
    }

    // The controller on every core; its wall time.
    double AllCores(qint32 workers)
    {
        for (CZV_CellType* cellType : m_model->cellTypes)
            cellType->GetTable()->PrepareColumns();
        CZV_ThreadControl control;
        const double start = zvbench::WallSeconds();
        control.Run(m_model, kEvents, workers);
        return zvbench::WallSeconds() - start;
    }

    // The merge of sixteen chunks of accumulators into the tables.
    double Merge()
    {
        std::vector<std::unique_ptr<CZV_ThreadChunk>> chunks;
        for (int c = 0; c < 16; ++c)
            chunks.push_back(std::make_unique<CZV_ThreadChunk>(m_model->cellTypes, 0, -1, false));
        const double start = zvbench::WallSeconds();
        for (auto& chunk : chunks)
            for (qint32 k = 0; k < kCellTypes; ++k)
                m_model->tables[size_t(k)]->MergeThreadData(chunk->Accumulator(k));
        return zvbench::WallSeconds() - start;
    }

    // The plain loop on the same tables and bins.
    void Reference()
    {
        if (m_plain.empty())
            SetUpReference();
        const size_t n = size_t(m_states);
        for (auto& sums : m_posteriorSums)
            std::fill(sums.begin(), sums.end(), 0.0);
        double weights[kCellTypes];
        unsigned unclassified = 0;
        for (qint32 row = 0; row < kEvents; ++row) {
            const double x = m_model->Random(row, 0);
            double total = 0.0;
            const zvbench::PlainTail tail{m_threshold, m_tailA, m_tailB, double(kClassifying)};
            for (int k = 0; k < kCellTypes; ++k) {
                const Plain& plain = m_plain[size_t(k)];
                weights[k] = zvbench::PlainScore(plain.profiles.data(), plain.bins + size_t(row) * size_t(plain.columns),
                                                 kClassifying, n, x, tail, m_probability[size_t(k)].data(),
                                                 m_chi[size_t(k)].data(), m_dividers[size_t(k)]);
                total += weights[k];
            }
            if (!(total > 0.0)) {
                ++unclassified;
                continue;
            }
            const int picked = zvbench::PlainPickIndex(weights, kCellTypes, m_model->Random(row, 1) * total);
            const double divider = m_dividers[size_t(picked)];
            double* p = m_probability[size_t(picked)].data();
            double* sums = m_posteriorSums[size_t(picked)].data();
            for (size_t s = 0; s < n; ++s) {
                p[s] /= divider;
                sums[s] += p[s];
            }
            // The winner's intensities: weighted sums, bin × state weights and extremes of every
            // enabled profile.
            const auto* v = reinterpret_cast<const float*>(m_model->rows[row][m_model->transformed]);
            const qint32 state = m_model->Random(row, 0) < 2.0f ? 0 : 1;  // the extremes' state: any
            for (int e = 0; e < kEnabled; ++e) {
                const double value = v[e];
                const int bin = std::clamp(int(value), 0, 100);
                Accumulated& a = m_accumulated[size_t(picked) * kEnabled + size_t(e)];
                double* row = a.binState.data() + size_t(bin) * n;
                for (size_t s = 0; s < n; ++s) {
                    a.sum[s] += p[s] * value;
                    a.sumSq[s] += value * (p[s] * value);
                    row[s] += p[s];
                }
                a.low[size_t(state)] = std::min(a.low[size_t(state)], value);
                a.high[size_t(state)] = std::max(a.high[size_t(state)], value);
                ++a.histogram[size_t(bin)];
            }
        }
        benchmark::DoNotOptimize(unclassified);
    }

private:
    struct Accumulated
    {
        std::vector<double> sum, sumSq, low, high, binState;
        std::vector<qint32> histogram;
    };
    struct Plain
    {
        std::vector<const CZV_CellTypeParameter*> profiles;
        std::vector<qint16> binStore;
        const qint16* bins = nullptr;
        qint32 columns = 0;
    };
    void SetUpReference()
    {
        for (int k = 0; k < kCellTypes; ++k) {
            CZV_CellTypeTable* table = m_model->tables[size_t(k)];
            Plain plain;
            for (CZV_CellTypeParameter* profile : table->GetClassifyingProfiles())
                plain.profiles.push_back(profile);
            plain.columns = kClassifying;
            plain.binStore.resize(size_t(kEvents) * kClassifying);
            for (qint32 r = 0; r < kEvents; ++r)
                for (qint32 j = 0; j < kClassifying; ++j)
                    plain.binStore[size_t(r) * kClassifying + size_t(j)] = qint16(table->EventBin(r, j));
            plain.bins = plain.binStore.data();
            m_plain.push_back(std::move(plain));
            m_probability.emplace_back(size_t(m_states), 0.0);
            m_chi.emplace_back(size_t(m_states), 0.0);
            m_posteriorSums.emplace_back(size_t(m_states), 0.0);
            m_dividers.push_back(1.0);
            for (int e = 0; e < kEnabled; ++e) {
                Accumulated a;
                a.sum.assign(size_t(m_states), 0.0);
                a.sumSq.assign(size_t(m_states), 0.0);
                a.low.assign(size_t(m_states), 100.0);
                a.high.assign(size_t(m_states), -100.0);
                a.binState.assign(size_t(m_states) * 101, 0.0);
                a.histogram.assign(101, 0);
                m_accumulated.push_back(std::move(a));
            }
            m_threshold = table->GetExclusionThreshold();
            m_tailA = table->GetTailA();
            m_tailB = table->GetTailB();
        }
    }

    qint32 m_states;
    CBenchRoot m_root;
    CBenchModel* m_model = new CBenchModel;
    CSmartObject* m_list = new CSmartObject(QStringLiteral("AllCellTypes"), QString());
    CSmartListMode m_packet;
    std::vector<Plain> m_plain;
    std::vector<std::vector<double>> m_probability, m_chi, m_posteriorSums;
    std::vector<double> m_dividers;
    std::vector<Accumulated> m_accumulated;
    double m_threshold = 0.0, m_tailA = 0.0, m_tailB = 0.0;
};

void BM_ClassifyTable(benchmark::State& state)
{
    ClassifyFixture fixture(qint32(state.range(0)));
    auto ours = [&] { fixture.Ours(); };
    auto reference = [&] { fixture.Reference(); };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference, 0.0);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    rounds.ReportRate(state, "events_per_s", kEvents);

    const qint32 cores = std::max(1, QThread::idealThreadCount());
    std::vector<double> all, build, merge;
    for (int i = 0; i < 3; ++i) {
        build.push_back(fixture.Prepare());
        all.push_back(fixture.AllCores(std::min(cores, CZV_ThreadControl::kMaxWorkers)));
        merge.push_back(fixture.Merge());
    }
    state.counters["cores"] = std::min(cores, CZV_ThreadControl::kMaxWorkers);
    state.counters["all_cores_events_per_s"] = kEvents / zvbench::Median(all);
    state.counters["table_build_ms"] = zvbench::Median(build) * 1e3;
    state.counters["merge_ms"] = zvbench::Median(merge) * 1e3;
}
BENCHMARK(BM_ClassifyTable)->Arg(100)->Arg(1000)->Apply(zvbench::Rounds<7>);

}  // namespace
