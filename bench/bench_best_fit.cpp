// The model document's best fit on a 300 000-event packet of two cell types told apart by one
// measurement ("FL2") and laid along another ("FL1"), where the first cell type's progression
// ends short of its events: the fit moves the States and Params of both progressions.
//
//   BM_BestFit/<workers>: one best fit (one pass: preparation, initialisation, the minimisation
//     whose every evaluation classifies all events, finishing) from the same start in every
//     round, by the wall clock, beside one analysis of as many plain ClassifyAllEvents runs
//     (initialisation, the runs as quiet as the fit's evaluations, finishing) as the fit
//     evaluated the model: the limit.  Counters: the evaluations (the search's and the final one), seconds per evaluation
//     and in total of both, the ratio; aim 1.05, so that the minimiser's own work and the
//     pass's preparation and finishing stay under 5 %.

#include "BenchApplication.h"
#include "BenchRounds.h"

#include "Analysis/CSmartMinimization.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr qint32 kEvents = 300'000;
// The minimiser's evaluations are capped so that a round stays within seconds.
constexpr qint32 kMaxEvaluations = 60;

using Profile = CZV_CellTypeParameter;

class BestFitFixture
{
public:
    explicit BestFitFixture(qint32 workers)
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        m_application.AddChild(document);
        document->SetClassificationWorkers(workers);
        CSmartListMode* packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet->GetTransformed();
        const qint32 first = transformed->GetChildCount();
        const QStringList names = {QStringLiteral("FL1"), QStringLiteral("FL2")};
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + 2, CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(first + 2);
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kEvents, CPropertyManager::kSilent);
        for (qint32 c = 0; c < 2; ++c) {
            transformed->RenameColumn(first + c, names[c]);
            CCommonParameter* entry = m_application.database->FindOrCreateParameter(names[c], names[c]);
            entry->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
            entry->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, first + c, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kMaxParamResolutionKey, 101, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kNegativeNumberOffsetKey, 0, CPropertyManager::kSilent);
        }
        packet->PerformMemoryAllocations();
        // Low: FL1 10 .. 40, FL2 near 20; High: FL1 60 .. 90, FL2 near 80.
        std::mt19937 generator(5);
        std::uniform_real_distribution<double> along(0.0, 30.0);
        std::normal_distribution<double> noise(0.0, 2.0);
        CRowColumn::RowTable data = packet->LockData();
        const qint32 t = packet->GetTransformedIndex();
        for (qint32 r = 0; r < kEvents; ++r) {
            const bool high = r % 2 == 0;
            auto* v = reinterpret_cast<float*>(data[r][t]);
            v[first] = float((high ? 60.0 : 10.0) + along(generator));
            v[first + 1] = float(std::clamp((high ? 80.0 : 20.0) + noise(generator), 0.0, 100.0));
        }
        packet->SetUsedRows(kEvents);
        packet->UnlockData();

        AddCellType(QStringLiteral("Low"), 20.0, 10.0, 28.0);
        AddCellType(QStringLiteral("High"), 80.0, 60.0, 90.0);
        m_minimizer = document->GetSmartMinimization();
        m_minimizer->SetIntProperty(CSmartMinimization::kMaxFunctionEvaluationsKey, kMaxEvaluations,
                                    CPropertyManager::kSilent);
        document->Flags().updateInformation = false;
        document->Analyze();
    }

    bool Ready() const { return m_minimizer != nullptr && !m_start.empty(); }

    // One best fit from the start; the model's evaluations, the final one included.
    qint32 BestFit()
    {
        for (const auto& [value, start] : m_start)
            value->SetDoubleProperty(CZV_Value::kCurrentValueKey, start, CPropertyManager::kSilent);
        m_ran = document->RunBestFit(false);
        return m_minimizer->GetIntProperty(CSmartMinimization::kNumberOfFunctionEvaluationsKey) + 1;
    }

    // Whether the last best fit ran to its end.
    bool Ran() const { return m_ran; }

    // The limit: one analysis with the same number of classification runs and nothing else.
    void Plain(qint32 runs)
    {
        if (document->InitializeAnalysis() != 0)
            return;
        document->Flags().quiet = true;
        for (qint32 i = 0; i < runs; ++i)
            document->ClassifyAllEvents();
        document->Flags().quiet = false;
        document->FinishAnalysis();
    }

    CZV_CellTypeMap* document = nullptr;

private:
    void AddCellType(const QString& name, double level, double from, double to)
    {
        CZV_CellType* cellType = document->AddNewCellType(name);
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        const auto add = [&](const QString& measurement, qint32 type, std::vector<std::pair<double, double>> points) {
            auto* profile = new Profile(measurement, measurement);
            cellType->GetAllCellTypeParameters()->AddChild(profile);
            profile->SetStringProperty(Profile::kLookupParamNameKey, measurement, CPropertyManager::kSilent);
            profile->SetIntProperty(Profile::kProfileTypeKey, type, CPropertyManager::kSilent);
            profile->SetBoolProperty(Profile::kMatchStatusKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(Profile::kEnableParameterKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(Profile::kUseForClassifyingKey, true, CPropertyManager::kSilent);
            qint32 i = 0;
            for (const auto& [param, state] : points)
                profile->GetAllDefinitionPoints()->AddChild(
                    new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(i++), param, state, 3.0));
            return profile;
        };
        add(QStringLiteral("FL2"), zv::layouts::kConstant, {{level, 0.0}, {level, 100.0}});
        Profile* progression = add(QStringLiteral("FL1"), zv::layouts::kIncreasing, {{from, 0.0}, {to, 100.0}});
        for (qint32 i = 0; i < progression->GetPointCount(); ++i) {
            const CZV_ParameterDefinitionPoint* point = progression->GetDefinitionPointAt(i);
            for (CZV_Value* value : {point->GetState(), point->GetParam()}) {
                value->SetBoolProperty(CZV_Value::kFitStatusKey, true, CPropertyManager::kSilent);
                value->SetBoolProperty(CZV_Value::kCanChangeKey, true, CPropertyManager::kSilent);
                m_start.emplace_back(value, value->GetCurrentValue());
            }
        }
    }

    zvbench::CBenchApplication m_application;
    CSmartMinimization* m_minimizer = nullptr;
    bool m_ran = false;
    std::vector<std::pair<CZV_Value*, double>> m_start;
};

void BM_BestFit(benchmark::State& state)
{
    BestFitFixture fixture(qint32(state.range(0)));
    if (!fixture.Ready()) {
        state.SkipWithError("the model has nothing to fit");
        return;
    }
    qint32 evaluations = fixture.BestFit();
    fixture.Plain(evaluations);
    zvbench::InterleavedRounds rounds;
    for (auto _ : state) {
        double start = zvbench::WallSeconds();
        evaluations = fixture.BestFit();
        const double ours = zvbench::WallSeconds() - start;
        if (!fixture.Ran()) {
            state.SkipWithError("the best fit did not run");
            return;
        }
        start = zvbench::WallSeconds();
        fixture.Plain(evaluations);
        const double reference = zvbench::WallSeconds() - start;
        rounds.Add(ours, reference);
        state.SetIterationTime(ours);
    }
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.05);
    const zvbench::RoundFigures figures = rounds.Figures();
    state.counters["evaluations"] = evaluations;
    state.counters["total_s"] = figures.oursSeconds;
    state.counters["ref_total_s"] = figures.referenceSeconds;
    state.counters["s_per_eval"] = figures.oursSeconds / evaluations;
    state.counters["ref_s_per_eval"] = figures.referenceSeconds / evaluations;
}

}  // namespace

BENCHMARK(BM_BestFit)->Arg(4)->Apply(zvbench::Rounds<7>);
