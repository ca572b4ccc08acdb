// Fitting an expression profile.
//
//   BM_EvaluateParameterProfile/<states>: the refinement's objective of a StepUp profile of 120
//     intensity bins after one classification, in interleaved rounds beside a plain loop doing
//     the same work on the same observation: the profile's model table built from its four
//     points (a normal kernel per state with its chi-square beside it, copied from the state
//     before where mean and SD repeat, each state's column normalised, each bin's row scaled by
//     its maximum) and the deviation pass over bins x states (the limit).  Aim: within 1.5x
//     of the loop, and at least 5 000 evaluations per second at 100 states.
//   BM_FitProfile: one FitProfile of a StepUp profile from its starting layout on a 300 000-event
//     packet (40 % of the events at 30, the rest at 70), by the wall clock, with the number of
//     classifications it ran and the levels and transition it found.

#include "BenchApplication.h"
#include "BenchRounds.h"
#include "PlainClassification.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CRandomArray.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kBins = 120;


qint32 AllCores()
{
    return std::clamp(QThread::idealThreadCount(), 1, 16);
}

// One cell type of the given states holding every event, with one StepUp profile of measurement
// "FL1" laid out from its type: 40 % of the events at 30, the rest at 70, SD 3, whole channels.
class FitFixture
{
public:
    FitFixture(qint32 states, qint32 events)
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        m_application.AddChild(document);
        document->SetClassificationWorkers(AllCores());
        CSmartListMode* packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet->GetTransformed();
        const qint32 column = transformed->GetChildCount();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, column + 1, CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(column + 1);
        transformed->RenameColumn(column, QStringLiteral("FL1"));
        CCommonParameter* entry = m_application.database->FindOrCreateParameter(QStringLiteral("FL1"), QStringLiteral("FL1"));
        entry->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
        entry->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
        entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, column, CPropertyManager::kSilent);
        entry->SetIntProperty(CCommonParameter::kMaxParamResolutionKey, kBins, CPropertyManager::kSilent);
        entry->SetIntProperty(CCommonParameter::kNegativeNumberOffsetKey, 0, CPropertyManager::kSilent);
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, events, CPropertyManager::kSilent);
        packet->PerformMemoryAllocations();

        std::mt19937 generator(20261217);
        std::normal_distribution<double> dim(30.0, 3.0);
        std::normal_distribution<double> bright(70.0, 3.0);
        const qint32 dimEvents = qint32(0.4 * events);
        CRowColumn::RowTable data = packet->LockData();
        const qint32 t = packet->GetTransformedIndex();
        for (qint32 r = 0; r < events; ++r) {
            const double value = r < dimEvents ? dim(generator) : bright(generator);
            reinterpret_cast<float*>(data[r][t])[column] = float(std::round(value));
        }
        packet->SetUsedRows(events);
        packet->UnlockData();

        cellType = document->AddNewCellType(QStringLiteral("Cells"));
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        cellType->SetDoubleProperty(CZV_CellType::kInclusionProbabilityThresholdKey, 0.0, CPropertyManager::kSilent);
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.0, CPropertyManager::kSilent);
        cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, states, CPropertyManager::kNotifyAlways);
        profile = new CZV_CellTypeParameter(QStringLiteral("FL1"), QStringLiteral("FL1"));
        cellType->GetAllCellTypeParameters()->AddChild(profile);
        profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, QStringLiteral("FL1"),
                                   CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
        // A linear display transform reaching 19 % of its range below 0: 19 + 101 bins.
        if (CSmartTransform* transform = profile->GetTransform()) {
            const double top = transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey);
            transform->SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::Linear,
                                      CPropertyManager::kNotifyAlways);
            transform->SetIntProperty(CSmartTransform::kMinLinearOptionKey, CSmartTransform::kUserDefinedMin,
                                      CPropertyManager::kNotifyAlways);
            transform->SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, CPropertyManager::kNotifyAlways);
            transform->SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, -0.19 * top, CPropertyManager::kNotifyAlways);
            transform->SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, 0.0, CPropertyManager::kNotifyAlways);
            transform->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, top, CPropertyManager::kNotifyAlways);
        }
        profile->UpdateDragPointsForType(zv::layouts::kStepUp);
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
        document->Flags().updateInformation = false;
    }

    double Param(qint32 i) const { return profile->GetDefinitionPointAt(i)->GetParam()->GetCurrentValue(); }
    double State(qint32 i) const { return profile->GetDefinitionPointAt(i)->GetState()->GetCurrentValue(); }
    double SD(qint32 i) const { return profile->GetDefinitionPointAt(i)->GetSD()->GetCurrentValue(); }

    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* cellType = nullptr;
    CZV_CellTypeParameter* profile = nullptr;

private:
    zvbench::CBenchApplication m_application;
};

// The objective written as one plain loop over the profile's own observation: the model table
// of the four points (linear mean and SD between them, the kernel and its chi-square evaluated
// at each bin's centre, a mean counted from the bin of intensity 0), the column and row
// normalisations, then the deviation of every state.
class PlainObjective
{
public:
    explicit PlainObjective(FitFixture& fixture) : m_fixture(fixture)
    {
        CZV_CellTypeParameter* profile = fixture.profile;
        m_bins = profile->GetTableBins();
        m_offset = profile->GetTableOffset();
        m_states = profile->GetTableStates();
        m_range = fixture.cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
        m_events = fixture.cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
        const CMatrix<double>& observed = profile->ObservedBinStateMatrix();
        m_observed.assign(size_t(m_bins) * size_t(m_states), 0.0);
        for (qint32 b = 0; b < std::min(m_bins, observed.GetRows()); ++b)
            for (qint32 s = 0; s < std::min(m_states, observed.GetCols()); ++s)
                m_observed[size_t(b) * size_t(m_states) + size_t(s)] = observed[b][s];
        m_model.assign(m_observed.size(), 0.0);
        m_chiSquare.assign(m_observed.size(), 0.0);
        m_rowMax.assign(size_t(m_bins), 0.0);
        m_mean.assign(size_t(m_states), 0.0);
        m_sd.assign(size_t(m_states), 0.0);
    }

    double operator()()
    {
        const qint32 points = m_fixture.profile->GetPointCount();
        double state[8], param[8], sd[8];
        for (qint32 i = 0; i < points && i < 8; ++i) {
            state[i] = m_fixture.State(i) * m_states / m_range;
            param[i] = m_fixture.Param(i);
            sd[i] = m_fixture.SD(i);
        }
        // Mean and SD per state, linear between the points.
        qint32 k = 1;
        for (qint32 s = 0; s < m_states; ++s) {
            const double x = s + 0.5;
            while (k + 1 < points && x >= state[k])
                ++k;
            const double width = state[k] - state[k - 1];
            const double f = width > 0 ? std::clamp((x - state[k - 1]) / width, 0.0, 1.0) : 1.0;
            m_mean[size_t(s)] = param[k - 1] + f * (param[k] - param[k - 1]);
            m_sd[size_t(s)] = std::max(0.5, sd[k - 1] + f * (sd[k] - sd[k - 1]));
        }
        // The kernels, column by column, each normalised to 1; a state with the mean and SD of the
        // state before takes its column.
        const size_t n = size_t(m_states);
        for (qint32 s = 0; s < m_states; ++s) {
            const double mean = m_mean[size_t(s)];
            if (s > 0 && mean == m_mean[size_t(s) - 1] && m_sd[size_t(s)] == m_sd[size_t(s) - 1]) {
                for (qint32 b = 0; b < m_bins; ++b) {
                    m_model[size_t(b) * n + size_t(s)] = m_model[size_t(b) * n + size_t(s) - 1];
                    m_chiSquare[size_t(b) * n + size_t(s)] = m_chiSquare[size_t(b) * n + size_t(s) - 1];
                }
                continue;
            }
            const double inverse = 1.0 / m_sd[size_t(s)];
            const double centre = m_offset + mean;
            double sum = 0;
            for (qint32 b = 0; b < m_bins; ++b) {
                const double z = (b - 0.5 - centre) * inverse;
                const double p = std::exp(-0.5 * z * z);
                m_model[size_t(b) * n + size_t(s)] = p;
                m_chiSquare[size_t(b) * n + size_t(s)] = std::min(100.0, z * z);
                sum += p;
            }
            const double scale = sum > 0 ? 1.0 / sum : 0.0;
            for (qint32 b = 0; b < m_bins; ++b)
                m_model[size_t(b) * n + size_t(s)] *= scale;
        }
        // Each row scaled by its maximum.
        for (qint32 b = 0; b < m_bins; ++b) {
            double* row = m_model.data() + size_t(b) * n;
            const double largest = *std::max_element(row, row + n);
            m_rowMax[size_t(b)] = largest;
            const double scale = largest > 0 ? 1.0 / largest : 0.0;
            for (size_t s = 0; s < n; ++s)
                row[s] *= scale;
        }
        // The deviation of every state from its observation.
        const double perState = std::max(1.0, m_events / m_states);
        std::fill(m_mean.begin(), m_mean.end(), 0.0);
        std::fill(m_sd.begin(), m_sd.end(), 0.0);
        for (qint32 b = 0; b < m_bins; ++b) {
            const double* row = m_model.data() + size_t(b) * n;
            const double* observed = m_observed.data() + size_t(b) * n;
            const double scale = perState * m_rowMax[size_t(b)];
            for (size_t s = 0; s < n; ++s) {
                if (row[s] > 0 || observed[s] > 0) {
                    m_mean[s] += std::abs(scale * row[s] - observed[s]);
                    m_sd[s] += observed[s] > 0 ? 1.0 : 0.0;
                }
            }
        }
        double total = 0;
        for (size_t s = 0; s < n; ++s)
            total += m_mean[s] / std::max(1.0, m_sd[s]);
        total /= m_states;
        benchmark::DoNotOptimize(total);
        return total;
    }

private:
    FitFixture& m_fixture;
    qint32 m_bins = 0;
    qint32 m_offset = 0;  // the bin of intensity 0
    qint32 m_states = 0;
    double m_range = 100;
    double m_events = 0;
    std::vector<double> m_observed, m_model, m_chiSquare, m_rowMax, m_mean, m_sd;
};

void BM_EvaluateParameterProfile(benchmark::State& state)
{
    FitFixture fixture(qint32(state.range(0)), 30000);
    if (fixture.document->Analyze() != 0 || fixture.profile->GetTableBins() != kBins) {
        state.SkipWithError("the analysis did not prepare the profile's tables");
        return;
    }
    CZV_CellTypeParameter* profile = fixture.profile;
    PlainObjective plain(fixture);
    const auto ours = [profile] {
        profile->EvaluateParameterProfile();
        benchmark::DoNotOptimize(profile->GetDoubleProperty(CZV_CellTypeParameter::kBestFitResponseVariableKey));
    };
    const auto reference = [&plain] { plain(); };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Microsecond, 1.5);
    rounds.ReportRate(state, "evaluations_per_s", 1.0);
    // Both objectives of the same observation, side by side.
    state.counters["response"] = profile->GetDoubleProperty(CZV_CellTypeParameter::kBestFitResponseVariableKey);
    state.counters["ref_response"] = plain();
    state.counters["states"] = double(state.range(0));
    state.counters["bins"] = kBins;
}
BENCHMARK(BM_EvaluateParameterProfile)->Arg(100)->Arg(1000)->Apply(zvbench::Rounds);

void BM_FitProfile(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        FitFixture fixture(100, zvbench::kClassifyEvents);
        if (fixture.document->Analyze() != 0) {
            state.SkipWithError("the analysis did not initialise");
            return;
        }
        ResetUserAbort();
        const qint64 before = fixture.profile->GetFittingClassifications();
        state.ResumeTiming();
        const double start = zvbench::WallSeconds();
        const bool aborted = fixture.profile->FitProfile(false);
        const double seconds = zvbench::WallSeconds() - start;
        state.SetIterationTime(seconds);
        state.PauseTiming();
        if (aborted)
            state.SkipWithError("the fitting stopped");
        state.counters["fit_s"] = seconds;
        state.counters["classifications"] = double(fixture.profile->GetFittingClassifications() - before);
        state.counters["events"] = zvbench::kClassifyEvents;
        state.counters["workers"] = AllCores();
        state.counters["dim_level"] = fixture.Param(0);
        state.counters["bright_level"] = fixture.Param(3);
        state.counters["step_begin"] = fixture.State(1);
        state.counters["step_end"] = fixture.State(2);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FitProfile)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
