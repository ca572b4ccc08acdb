// Proxy models.
//
//   BM_AverageProxyModels/100: group 0 holding 100 proxy models of 10 cell types x 8 parameters
//     x 6 points and 4 stages each, the same names and values drawn from a fixed seed, averaged
//     by AverageProxyModels without a model document (the report's dialog cancelled by the
//     scripted prompts, the synthesis line kept by the command processor), against the plain
//     loop that walks the same trees by position, folds the same keys into flat accumulators and
//     writes means and spreads into a prebuilt average tree by position: the limit of the reads
//     and the arithmetic.  Aim: within 2x.
//   BM_ApplyProxyModel/1000000: a proxy model of three cell types of eight StepUp and StepDown
//     parameters each, applied with ApplyToCellTypeMap to a headless document (one
//     classification worker), then the analysis (initialisation, classification, finishing) of
//     one fixed packet of 1 000 000 events; against the same packet analysed by a document of the
//     same layout built directly, as bench_classify builds its model.  Counters: the apply time,
//     both analysis times and their ratio (aim 1.10), and the apply's share of the road's
//     analysis (aim below 5 %).

#include "BenchApplication.h"
#include "BenchRounds.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Export/ProxyModelKernels.h"
#include "StateModel/Export/ZV_ProxyModel.h"
#include "StateModel/Export/ZV_ProxyModelGroup.h"
#include "StateModel/Export/ZV_ProxyModelManager.h"
#include "Utilities/CScriptedPromptService.h"

#include <benchmark/benchmark.h>

#include <array>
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

// --- Applying a proxy model ---------------------------------------------------------------------

constexpr int kApplyCellTypes = 3;
constexpr int kApplyParameters = 8;

// Level of measurement c of cell type k before and after its step at mid progression.
double Level(int k, int c, bool after)
{
    const bool up = (k + c) % 2 == 0;
    const double low = 15 + 5 * ((c + k) % 4);
    const double high = low + 40;
    return up == after ? high : low;
}

// The proxy model's points of measurement c of cell type k: (state, intensity, spread).
std::vector<std::array<double, 3>> StepPoints(int k, int c)
{
    return {{0, Level(k, c, false), 4}, {50, Level(k, c, false), 4}, {50, Level(k, c, true), 4}, {100, Level(k, c, true), 4}};
}

// The bench application that also answers the document request the proxy-model manager sends.
class CApplyApplication : public zvbench::CBenchApplication
{
public:
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && document && id == CZV_ModelDocumentMarks::ModelRequestId()) {
            packet->SetArg(QString::fromLatin1(CZV_ModelDocumentMarks::kModelAddressEntry),
                           ObjectAddress(static_cast<CCommonInterface*>(document)));
            return true;
        }
        return CBenchApplication::ProcessRequest(sender, id, packet);
    }
    CZV_CellTypeMap* document = nullptr;
};

// The application with a document request answered, a packet of the events and the database
// entries of the packet's columns.
class ApplyFixture
{
public:
    explicit ApplyFixture(int events) : m_events(events)
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        application.AddChild(document);
        document->SetClassificationWorkers(1);
        manager = new CZV_ProxyModelManager(QStringLiteral("Proxy Model Manager"), QString());
        application.AddChild(manager);
        document->Flags().updateInformation = false;
    }

    // The fixed packet (the same seed every time) in the document's current packet, and the
    // database entries of its columns, as reading the file leaves them.
    void FillPacket()
    {
        packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet->GetTransformed();
        m_first = transformed->GetChildCount();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, m_first + kApplyParameters,
                                    CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(m_first + kApplyParameters);
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, m_events, CPropertyManager::kSilent);
        for (int c = 0; c < kApplyParameters; ++c)
            transformed->RenameColumn(m_first + c, Measurement(c));
        MarkColumns();
        std::mt19937 generator(17);
        std::uniform_real_distribution<double> along(0.0, 1.0);
        std::normal_distribution<double> noise(0.0, 3.0);
        CRowColumn::RowTable data = packet->LockData();
        const qint32 t = packet->GetTransformedIndex();
        for (int r = 0; r < m_events; ++r) {
            const int k = r % kApplyCellTypes;
            const bool after = along(generator) >= 0.5;
            auto* v = reinterpret_cast<float*>(data[r][t]);
            for (int c = 0; c < kApplyParameters; ++c)
                v[m_first + c] = float(std::clamp(Level(k, c, after) + noise(generator), 0.0, 100.0));
        }
        packet->SetUsedRows(m_events);
        packet->UnlockData();
    }

    static QString Measurement(int c) { return QStringLiteral("E%1").arg(c); }

    // The database entries of the packet's columns, as reading the file leaves them.
    void MarkColumns()
    {
        for (int c = 0; c < kApplyParameters; ++c) {
            CCommonParameter* entry = application.database->FindOrCreateParameter(Measurement(c), Measurement(c));
            entry->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
            entry->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, m_first + c, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kMaxParamResolutionKey, 101, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kNegativeNumberOffsetKey, 0, CPropertyManager::kSilent);
        }
    }

    // The road's layout, built directly.
    void BuildDirectly()
    {
        for (int k = 0; k < kApplyCellTypes; ++k) {
            CZV_CellType* cellType = k == 0 ? document->GetFirstCellType() : document->AddNewCellType(QStringLiteral("Synth%1").arg(k + 1));
            cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
            cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
            for (int c = 0; c < kApplyParameters; ++c) {
                auto* profile = new CZV_CellTypeParameter(Measurement(c), Measurement(c));
                cellType->GetAllCellTypeParameters()->AddChild(profile);
                int p = 0;
                for (const auto& [state, intensity, spread] : StepPoints(k, c))
                    profile->GetAllDefinitionPoints()->AddChild(
                        new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(p++), intensity, state, spread));
                profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, Measurement(c), CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
                profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, (k + c) % 2 == 0 ? 4 : 5,
                                        CPropertyManager::kSilent);
            }
        }
    }

    // The same layout as a proxy model of shape codes 1 (StepUp) and 2 (StepDown), in group 0.
    CZV_ProxyModel* MakeProxyModel()
    {
        auto* model = new CZV_ProxyModel(QStringLiteral("random"), QString());
        model->SetStringProperty(CZV_ProxyModel::kProxyModelNameKey, QStringLiteral("Random Model"), kSilent);
        for (int k = 0; k < kApplyCellTypes; ++k) {
            auto* cellType = new CZV_ProxyCellType(QStringLiteral("Synth%1").arg(k + 1), QString());
            model->AddChild(cellType);
            cellType->SetDoubleProperty(CZV_ProxyCellType::kProxyCellTypeEventsKey, m_events / kApplyCellTypes, kSilent);
            for (int c = 0; c < kApplyParameters; ++c) {
                auto* parameter = new CZV_ProxyParameter(Measurement(c), QString());
                cellType->GetAllParameters()->AddChild(parameter);
                parameter->SetIntProperty(CZV_ProxyParameter::kProxyParameterTypeKey, (k + c) % 2 == 0 ? 1 : 2, kSilent);
                int p = 0;
                for (const auto& [state, intensity, spread] : StepPoints(k, c)) {
                    auto* point = new CZV_ProxyParamPoint(QStringLiteral("P%1").arg(p++), QString());
                    parameter->AddChild(point);
                    point->SetDoubleProperty(CZV_ProxyParamPoint::kProxyStateValueKey, state, kSilent);
                    point->SetDoubleProperty(CZV_ProxyParamPoint::kProxyParamValueKey, intensity, kSilent);
                    point->SetDoubleProperty(CZV_ProxyParamPoint::kProxySDValueKey, spread, kSilent);
                }
            }
        }
        manager->AddModelToGroup(model, 0, true);
        return model;
    }

    // One analysis of the packet; its wall time, or a negative time when it did not initialise.
    double Analyse()
    {
        const double start = zvbench::WallSeconds();
        if (document->InitializeAnalysis() != 0)
            return -1;
        document->ClassifyAllEvents();
        document->FinishAnalysis();
        return zvbench::WallSeconds() - start;
    }

    CApplyApplication application;
    CZV_CellTypeMap* document = nullptr;
    CZV_ProxyModelManager* manager = nullptr;
    CSmartListMode* packet = nullptr;

private:
    int m_events;
    qint32 m_first = 0;
};

void BM_ApplyProxyModel(benchmark::State& state)
{
    const int events = int(state.range(0));
    CScriptedPromptGuard prompts;
    std::vector<double> road;
    std::vector<double> applied;
    std::vector<double> applies;
    {
        ApplyFixture fixture(events);
        fixture.BuildDirectly();
        fixture.FillPacket();
        for (int i = 0; i < 5; ++i)
            road.push_back(fixture.Analyse());
    }
    {
        ApplyFixture fixture(events);
        CZV_ProxyModel* model = fixture.MakeProxyModel();
        fixture.application.document = fixture.document;
        for (auto _ : state) {
            const double start = zvbench::WallSeconds();
            model->ApplyToCellTypeMap();
            const double apply = zvbench::WallSeconds() - start;
            applies.push_back(apply);
            // Then the file is read: the packet and its measurements' database entries.
            fixture.FillPacket();
            const double analysis = fixture.Analyse();
            applied.push_back(analysis);
            // The applied layout is the road's: every profile of every cell type classifies.
            qint32 classifying = 0;
            for (CZV_CellType* c : fixture.document->GetAnalysisCellTypes())
                for (CDumbObject* p : c->GetAllCellTypeParameters()->GetChildren())
                    classifying += p->GetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey);
            if (classifying != kApplyCellTypes * kApplyParameters)
                applied.back() = -1;
            state.SetIterationTime(analysis);
        }
    }
    for (const double t : road)
        if (t < 0) {
            state.SkipWithError("the analysis did not initialise");
            return;
        }
    for (const double t : applied)
        if (t < 0) {
            state.SkipWithError("the analysis after the apply did not initialise, or the applied layout differs");
            return;
        }
    const double roadMs = zvbench::Median(road) * 1e3;
    const double oursMs = zvbench::Median(applied) * 1e3;
    const double applyMs = zvbench::Median(applies) * 1e3;
    state.counters["apply_ms"] = applyMs;
    state.counters["analysis_after_apply_ms"] = oursMs;
    state.counters["road_analysis_ms"] = roadMs;
    state.counters["ratio"] = roadMs > 0 ? oursMs / roadMs : 0.0;
    state.counters["aim"] = 1.10;
    state.counters["apply_share"] = roadMs > 0 ? applyMs / roadMs : 0.0;
    state.counters["apply_share_aim"] = 0.05;
}

}  // namespace

BENCHMARK(BM_ApplyProxyModel)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AverageProxyModels)->Arg(100)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
