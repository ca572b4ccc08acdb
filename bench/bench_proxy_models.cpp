// Proxy models.
//
//   BM_AverageProxyModels/100: group 0 holding 100 proxy models of 10 cell types x 8 parameters
//     x 6 points and 4 stages each, the same names and values drawn from a fixed seed, averaged
//     by AverageProxyModels without a model document (the report's dialog cancelled by the
//     scripted prompts, the synthesis line kept by the command processor), against the plain
//     loop that walks the same trees by position, folds the same keys into flat accumulators and
//     writes means and spreads into a prebuilt average tree by position: the limit of the reads
//     and the arithmetic.  Aim: within 2x.

#include "BenchRounds.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Export/ProxyModelKernels.h"
#include "StateModel/Export/ZV_ProxyModel.h"
#include "StateModel/Export/ZV_ProxyModelGroup.h"
#include "StateModel/Export/ZV_ProxyModelManager.h"
#include "Utilities/CScriptedPromptService.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kCellTypes = 10;
constexpr int kParameters = 8;
constexpr int kPoints = 6;
constexpr int kStages = 4;
constexpr auto kSilent = CPropertyManager::kSilent;

// Keeps the lines submitted instead of running them.
class CKeepingProcessor : public CActionManager
{
public:
    CDataTransfer Submit(const QString& text, bool) override
    {
        ++submitted;
        benchmark::DoNotOptimize(text.size());
        return CDataTransfer();
    }
    qint64 submitted = 0;
};

class CProxyBenchRoot : public CSmartObject
{
public:
    CProxyBenchRoot() : CSmartObject(QStringLiteral("AppRoot"), QString())
    {
        CDumbObject::ResetWellKnownObjects();
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
        AttachToTree(this, &processor);
    }
    ~CProxyBenchRoot() override
    {
        RemoveChildren(false);
        AttachToTree(nullptr, nullptr);
        CDumbObject::ResetWellKnownObjects();
    }
    CKeepingProcessor processor;
};

CZV_ProxyModel* BuildModel(const QString& name, std::mt19937& generator)
{
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    auto* model = new CZV_ProxyModel(name, QString());
    for (int c = 0; c < kCellTypes; ++c) {
        auto* cellType = new CZV_ProxyCellType(QStringLiteral("CT%1").arg(c), QString());
        model->AddChild(cellType);
        cellType->SetDoubleProperty(CZV_ProxyCellType::kProxyCellTypeEventsKey, 500 + 1000 * uniform(generator), kSilent);
        for (int z = 0; z < kStages; ++z) {
            auto* zone = new CZV_ProxyZone(QStringLiteral("Stage%1").arg(z), QString());
            cellType->GetAllZones()->AddChild(zone);
            zone->SetDoubleProperty(CZV_ProxyZone::kProxyZonePercentKey, 25 * uniform(generator), kSilent);
        }
        for (int p = 0; p < kParameters; ++p) {
            auto* parameter = new CZV_ProxyParameter(QStringLiteral("M%1").arg(p), QString());
            cellType->GetAllParameters()->AddChild(parameter);
            parameter->SetIntProperty(CZV_ProxyParameter::kProxyParameterTypeKey, 2, kSilent);
            for (int q = 0; q < kPoints; ++q) {
                auto* point = new CZV_ProxyParamPoint(QStringLiteral("P%1").arg(q), QString());
                parameter->AddChild(point);
                point->SetDoubleProperty(CZV_ProxyParamPoint::kProxyStateValueKey, 20.0 * q + 5 * uniform(generator), kSilent);
                point->SetDoubleProperty(CZV_ProxyParamPoint::kProxyParamValueKey, 100 * uniform(generator), kSilent);
                point->SetDoubleProperty(CZV_ProxyParamPoint::kProxySDValueKey, 5 * uniform(generator), kSilent);
            }
        }
    }
    return model;
}

template <class Child>
Child* At(const CSmartObject* parent, qint32 index)
{
    return static_cast<Child*>(parent->GetChildAt(index));
}

// The limit: the same reads, by position, into flat accumulators; the results written by
// position into a prebuilt tree of the average's shape.
class PlainAverage
{
public:
    explicit PlainAverage(CZV_ProxyModel* shape) : m_average(shape)
    {
        m_accumulators.resize(size_t(kCellTypes) * (1 + kStages + kParameters * kPoints * 3));
    }

    void Run(const CZV_ProxyModelGroup* group)
    {
        using A = zv::proxy::Accumulator;
        for (A& a : m_accumulators)
            a = A();
        for (CDumbObject* member : group->GetChildren()) {
            const auto* model = static_cast<const CZV_ProxyModel*>(member);
            A* a = m_accumulators.data();
            for (qint32 c = 0; c < kCellTypes; ++c) {
                const auto* cellType = At<CZV_ProxyCellType>(model, c);
                (a++)->Add(cellType->GetDoubleProperty(CZV_ProxyCellType::kProxyCellTypeEventsKey));
                const CSmartObject* zones = At<CSmartObject>(cellType, 1);
                for (qint32 z = 0; z < kStages; ++z)
                    (a++)->Add(At<CZV_ProxyZone>(zones, z)->GetDoubleProperty(CZV_ProxyZone::kProxyZonePercentKey));
                const CSmartObject* parameters = At<CSmartObject>(cellType, 0);
                for (qint32 p = 0; p < kParameters; ++p) {
                    const auto* parameter = At<CZV_ProxyParameter>(parameters, p);
                    for (qint32 q = 0; q < kPoints; ++q) {
                        const auto* point = At<CZV_ProxyParamPoint>(parameter, q);
                        (a++)->Add(point->GetDoubleProperty(CZV_ProxyParamPoint::kProxyStateValueKey));
                        (a++)->Add(point->GetDoubleProperty(CZV_ProxyParamPoint::kProxyParamValueKey));
                        (a++)->Add(point->GetDoubleProperty(CZV_ProxyParamPoint::kProxySDValueKey));
                    }
                }
            }
        }
        const A* a = m_accumulators.data();
        using Q = CZV_ProxyParamPoint;
        for (qint32 c = 0; c < kCellTypes; ++c) {
            auto* cellType = At<CZV_ProxyCellType>(m_average, c);
            cellType->SetDoubleProperty(CZV_ProxyCellType::kProxyCellTypeEventsKey, a->Mean(), kSilent);
            cellType->SetDoubleProperty(CZV_ProxyCellType::kProxyCellTypeEventsSDKey, a->Spread(), kSilent);
            cellType->SetDoubleProperty(CZV_ProxyCellType::kProxyCellTypeEventsLowKey, a->low, kSilent);
            cellType->SetDoubleProperty(CZV_ProxyCellType::kProxyCellTypeEventsHighKey, a->high, kSilent);
            ++a;
            const CSmartObject* zones = At<CSmartObject>(cellType, 1);
            for (qint32 z = 0; z < kStages; ++z, ++a) {
                auto* zone = At<CZV_ProxyZone>(zones, z);
                zone->SetDoubleProperty(CZV_ProxyZone::kProxyZonePercentKey, a->Mean(), kSilent);
                zone->SetDoubleProperty(CZV_ProxyZone::kProxyZonePercentSDKey, a->Spread(), kSilent);
                zone->SetDoubleProperty(CZV_ProxyZone::kProxyPercentLowKey, a->low, kSilent);
                zone->SetDoubleProperty(CZV_ProxyZone::kProxyPercentHighKey, a->high, kSilent);
            }
            const CSmartObject* parameters = At<CSmartObject>(cellType, 0);
            for (qint32 p = 0; p < kParameters; ++p) {
                const auto* parameter = At<CZV_ProxyParameter>(parameters, p);
                for (qint32 q = 0; q < kPoints; ++q, a += 3) {
                    auto* point = At<Q>(parameter, q);
                    point->SetDoubleProperty(Q::kProxyStateValueKey, a[0].Mean(), kSilent);
                    point->SetDoubleProperty(Q::kProxyParamValueKey, a[1].Mean(), kSilent);
                    point->SetDoubleProperty(Q::kProxySDValueKey, a[2].Mean(), kSilent);
                    point->SetDoubleProperty(Q::kProxyStateValueSDKey, a[0].Spread(), kSilent);
                    point->SetDoubleProperty(Q::kProxyParamValueSDKey, a[1].Spread(), kSilent);
                    point->SetDoubleProperty(Q::kProxySDValueSDKey, a[2].Spread(), kSilent);
                }
            }
        }
    }

private:
    CZV_ProxyModel* m_average;
    std::vector<zv::proxy::Accumulator> m_accumulators;
};

void BM_AverageProxyModels(benchmark::State& state)
{
    const int members = int(state.range(0));
    CScriptedPromptGuard prompts;
    CProxyBenchRoot root;
    auto* manager = new CZV_ProxyModelManager(QStringLiteral("Proxy Model Manager"), QString());
    root.AddChild(manager);
    std::mt19937 generator(29);
    for (int m = 0; m < members; ++m)
        manager->AddModelToGroup(BuildModel(QStringLiteral("tube%1").arg(m), generator), 0, false);
    std::unique_ptr<CZV_ProxyModel> shape(BuildModel(QStringLiteral("Average"), generator));
    PlainAverage plain(shape.get());
    CZV_ProxyModelGroup* group = manager->GetGroup(0);

    auto ours = [&] {
        manager->AverageProxyModels(group);
        prompts->ClearPrompts();
    };
    auto reference = [&] { plain.Run(group); };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["submitted"] = double(root.processor.submitted);
}

}  // namespace

BENCHMARK(BM_AverageProxyModels)->Arg(100)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
