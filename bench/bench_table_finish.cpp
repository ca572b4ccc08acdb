// Finishing a cell type's per-state table after classification: one analysis of a cell type with
// ten enabled profiles of 120 intensity bins, at 100 and 1000 states, against the limit — a plain
// loop that applies the same precomputed normal kernels (one per bin) to the same observed
// bins x states matrices: scaling by the state weights, spreading, the grand-sum normalisation
// and the copy into per-state rows.  Ours is the whole finishing (uniformity, observed means and
// SDs, smoothing with state data, pick shares, stage statistics and profile averages).

#include "BenchRounds.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/CellTypes/TableStatistics.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_ThreadData.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kProfiles = 10;
constexpr int kWantedBins = 120;

class CFinishRoot : public CSmartObject
{
public:
    CFinishRoot() : CSmartObject(QStringLiteral("AppRoot"), QString())
    {
        SetIntProperty(kSmartSystemTypeKey, 2, CPropertyManager::kSilent);
        AttachToTree(this, &processor);
    }
    ~CFinishRoot() override
    {
        RemoveChildren(false);
        AttachToTree(nullptr, nullptr);
    }
    CActionManager processor;
};

class CFinishModel : public CSmartObject, public CZV_ModelDocumentMarks
{
public:
    CFinishModel() : CSmartObject(QStringLiteral("CT_Map"), QString()) {}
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
};

// One cell type of N states with ten enabled profiles, prepared and merged from an accumulator of
// random observed weights.
struct FinishFixture
{
    CFinishRoot root;
    CFinishModel* model = new CFinishModel;
    CSmartListMode packet{QStringLiteral("Packet"), 16, kProfiles, 1, 1, 4};
    CZV_CellType* cellType = nullptr;
    std::vector<CZV_CellTypeParameter*> profiles;
    int states = 0;
    int bins = 0;

    explicit FinishFixture(int n) : states(n)
    {
        root.AddChild(model);
        auto* list = new CSmartObject(QStringLiteral("AllCellTypes"), QString());
        model->AddChild(list);
        model->SetIntProperty(zv::KeyIdOf("TotalAnalyzedEvents"), 1000000, CPropertyManager::kSilent);
        packet.CreateChildren();
        cellType = new CZV_CellType(nullptr, QStringLiteral("CT"), QString());
        list->AddChild(cellType);
        cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, n, CPropertyManager::kNotifyAlways);
        for (int i = 0; i < kProfiles; ++i) {
            auto* profile = new CZV_CellTypeParameter(QStringLiteral("P%1").arg(i), QStringLiteral("P%1").arg(i));
            cellType->GetAllCellTypeParameters()->AddChild(profile);
            for (int j = 0; j < 3; ++j)
                profile->GetAllDefinitionPoints()->AddChild(new CZV_ParameterDefinitionPoint(
                    QStringLiteral("D%1").arg(j), 20.0 + 20 * j + i, 50.0 * j, 4.0));
            profile->SetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey, i, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, i < 8, CPropertyManager::kSilent);
            profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 2, CPropertyManager::kSilent);
            // A display scale that starts 19 units below 0 puts 19 bins below intensity 0: 120 bins.
            if (CSmartTransform* transform = profile->GetTransform())
                transform->SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, -(kWantedBins - 101.0),
                                             CPropertyManager::kSilent);
            profiles.push_back(profile);
        }
        cellType->PrepareParameterColumns(&packet);
        cellType->PrepareForClassification();
        bins = profiles[0]->GetTableBins();

        CZV_ThreadData data(cellType);
        std::mt19937 generator(11);
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        const qint32 events = 100 * n;
        data.eventCount = events;
        for (int s = 0; s < n; ++s) {
            data.stateCounts[size_t(s)] = 100;
            data.posteriorSums[size_t(s)] = 100;
            data.pickShareSums[size_t(s)] = 50;
        }
        for (auto& p : data.profiles) {
            for (int s = 0; s < n; ++s) {
                const int centre = 30 + (s * 40) / n;
                for (int b = centre - 8; b <= centre + 8; ++b)
                    p->binState[b][s] = 100.0 * uniform(generator) / 17;
                p->weightedSum[size_t(s)] = 100.0 * (centre - 19);
                p->weightedSumSq[size_t(s)] = 100.0 * (centre - 19) * (centre - 19) + 99 * 16;
            }
        }
        cellType->GetTable()->MergeThreadData(data);
    }
    ~FinishFixture()
    {
        cellType->GetTable()->UnlockAnalysis();
        cellType->GetTable()->ReleaseAnalysis();
    }
};

// The limit: the same kernels over the same matrices in plain loops into plain arrays.
struct PlainFinish
{
    zv::CBinKernelSet kernels;
    std::vector<std::vector<double>> observed;  // per profile, bins x states, row-major
    std::vector<double> weights;
    std::vector<double> work, scratch, surface;
    int bins = 0, states = 0;
    double total = 0;

    explicit PlainFinish(FinishFixture& f) : bins(f.bins), states(f.states)
    {
        kernels.Build(bins);
        for (CZV_CellTypeParameter* profile : f.profiles) {
            const CMatrix<double>& m = profile->ObservedBinStateMatrix();
            std::vector<double> copy(size_t(bins) * size_t(states));
            for (int b = 0; b < bins; ++b)
                for (int s = 0; s < states; ++s)
                    copy[size_t(b) * size_t(states) + size_t(s)] = m[b][s];
            observed.push_back(std::move(copy));
        }
        weights.assign(size_t(states), 100.0);
        total = 100.0 * states;
        work.resize(size_t(bins) * size_t(states));
        scratch.resize(work.size());
        surface.resize(work.size());
    }

    void operator()()
    {
        const size_t n = size_t(states);
        for (const std::vector<double>& obs : observed) {
            for (int b = 0; b < bins; ++b)
                for (size_t s = 0; s < n; ++s)
                    work[size_t(b) * n + s] = (total / states) * obs[size_t(b) * n + s] / weights[s] / total;
            std::fill(scratch.begin(), scratch.end(), 0.0);
            double grand = 0;
            for (int b = 0; b < bins; ++b) {
                const double* from = &work[size_t(b) * n];
                const double* k = kernels.Weights(b);
                const int first = kernels.First(b);
                double row = 0;
                for (size_t s = 0; s < n; ++s)
                    row += from[s] > 0 ? from[s] : 0.0;
                for (int j = 0; j < kernels.Count(b); ++j) {
                    double* to = &scratch[size_t(first + j) * n];
                    for (size_t s = 0; s < n; ++s)
                        to[s] += from[s] > 0 ? k[j] * from[s] : 0.0;
                }
                grand += row * kernels.Total(b);
            }
            const double divisor = grand / states;
            for (int b = 0; b < bins; ++b)
                for (size_t s = 0; s < n; ++s)
                    surface[s * size_t(bins) + size_t(b)] = scratch[size_t(b) * n + s] / divisor;
            benchmark::DoNotOptimize(surface.data());
        }
    }
};

void BM_TableFinish(benchmark::State& state)
{
    FinishFixture f(int(state.range(0)));
    PlainFinish plain(f);
    CZV_CellTypeTable* table = f.cellType->GetTable();
    auto ours = [table] { table->UpdateStatistics(); };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, plain);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.5);
    state.counters["bins"] = f.bins;
    state.counters["profiles"] = kProfiles;
    const zvbench::RoundFigures figures = rounds.Figures();
    std::printf("table finish N=%d B=%d: ours %.3f ms, plain kernels %.3f ms, ratio %.2f\n", f.states, f.bins,
                figures.oursSeconds * 1e3, figures.referenceSeconds * 1e3, figures.ratio);
}

}  // namespace

BENCHMARK(BM_TableFinish)->Arg(100)->Arg(1000)->Apply(zvbench::Rounds<>);
