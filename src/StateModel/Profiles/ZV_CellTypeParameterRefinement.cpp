// An expression profile's minimising estimators: the refinement of its values against the
// histograms of the last classification (objective EvaluateParameterProfile, no reclassification)
// and the state-index estimation (histogram equalisation, then a Marquardt minimisation of the
// cell type's degree of uniformity with a classification per evaluation).  The arithmetic is
// ProfileRefinement's.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "Analysis/CSmartMinimization.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ProfileFitState.h"
#include "StateModel/Profiles/ProfileRefinement.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "Utilities/CPromptService.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <memory>

using zv::profilefit::BusySection;
using zv::profilefit::MinimizerOf;
using zv::profilefit::ModelOf;
using zv::profilefit::ShowStatus;

namespace {

// Value kind "State" of the fitted-value count.
constexpr qint32 kStateValueKind = 1;

// Keeps the minimiser settings a run changes and puts them back afterwards.
class SavedSettings
{
public:
    SavedSettings(CSmartMinimization* minimizer, std::initializer_list<qint32> keys) : m_minimizer(minimizer)
    {
        for (qint32 key : keys)
            m_values.push_back({key, minimizer->GetVariantProperty(key)});
    }
    ~SavedSettings()
    {
        for (const auto& [key, value] : m_values)
            m_minimizer->SetVariantProperty(key, value, CPropertyManager::kNotifyWhenKeyNotifies);
    }
    SavedSettings(const SavedSettings&) = delete;
    SavedSettings& operator=(const SavedSettings&) = delete;

private:
    CSmartMinimization* m_minimizer;
    std::vector<std::pair<qint32, QVariant>> m_values;
};

}  // namespace

// --- The refinement -----------------------------------------------------------------------------

void CZV_CellTypeParameter::EvaluateParameterProfile()
{
    BuildStateDistributions();
    const CMatrix<double>& observed = ObservedBinStateMatrix();
    CMatrix<double>& perState = EvaluationTable();
    if (observed.IsEmpty() || m_tables.empty() || m_binStatistics.empty() || perState.IsEmpty() ||
        perState.GetRows() < 2 || perState.GetCols() < m_tableStates)
        return;
    const CZV_CellType* cellType = GetCellType();

    zv::refinement::DeviationInput input;
    input.bins = std::min(observed.GetRows(), m_tableBins);
    input.states = std::min(observed.GetCols(), m_tableStates);
    input.observed = observed.GetRowPointers();
    input.model = m_tables.data();
    input.modelStride = m_tableStride;
    input.rowMax = m_binStatistics.data();
    input.rowMean = m_binStatistics.data() + 1;
    input.statStride = 3;
    input.events = cellType ? cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey) : 0;
    input.branched = GetBoolProperty(kBranchedKey);
    if (GetBoolProperty(kFitProjectionKey)) {
        input.projected = m_intensityHistogram.constData();
        input.projectedBins = qint32(m_intensityHistogram.size());
    }
    // The table's two rows keep each state's deviation and its divisor.
    const double total = zv::refinement::ProfileDeviation(input, perState[0], perState[1]);
    SetDoubleProperty(kBestFitResponseVariableKey, total, kNotifyAlways);
}

void CZV_CellTypeParameter::DoEvaluateParameterProfile(CDataTransfer* /*packet*/)
{
    EvaluateParameterProfile();
}

bool CZV_CellTypeParameter::RefineValuesAndSDs(bool reanalyse)
{
    const BusySection busy(this);
    CZV_CellTypeMap* model = ModelOf(this);
    quint32 bits = kFitFitted | kFitParam | kFitSD;
    if (!model || model->GetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey))
        bits = kFitFitted | kFitParam;
    else if (GetBoolProperty(kBranchedKey) || !GetBoolProperty(kUseForClassifyingKey))
        bits = kFitFitted | kFitState | kFitParam | kFitSD | kFitResponderFraction;

    bool result = false;
    QList<CZV_Value*> values;
    if (CollectFittablePoints(values, bits, true)) {
        ShowStatus(this, tr("Refining %1 estimates for values and SDs...").arg(GetStringProperty(kUserNameKey)));
        // A profile outside a model document refines with a minimiser of its own.
        std::unique_ptr<CSmartMinimization> own;
        CSmartMinimization* minimizer = MinimizerOf(model);
        if (!minimizer) {
            own = std::make_unique<CSmartMinimization>();
            minimizer = own.get();
        }
        minimizer->ClearParameters();
        MarkFittablePoints();
        for (CZV_Value* value : values)
            minimizer->AddParameter(CZV_Value::kCurrentValueKey, value);
        minimizer->SetCallback(this, ZV_ACTION_HANDLER(CZV_CellTypeParameter, DoEvaluateParameterProfile));
        minimizer->SetResponse(kBestFitResponseVariableKey, this);
        minimizer->SetProgressParent(GetMainWindow());
        {
            const SavedSettings saved(minimizer, {CSmartMinimization::kMaxFunctionEvaluationsKey,
                                                  CSmartMinimization::kMinResponseValueChangeKey,
                                                  CSmartMinimization::kDeltaParamKey});
            minimizer->SetIntProperty(CSmartMinimization::kMaxFunctionEvaluationsKey, 2000, kNotifyWhenKeyNotifies);
            minimizer->SetDoubleProperty(CSmartMinimization::kMinResponseValueChangeKey, 0.001, kNotifyWhenKeyNotifies);
            minimizer->SetDoubleProperty(CSmartMinimization::kDeltaParamKey, 0.05, kNotifyWhenKeyNotifies);
            PrepareForClassification();
            BuildStateDistributions();
            minimizer->Minimize();
            result = minimizer->GetAborted();
        }
        ResetFittingState();
    }
    if (reanalyse && model)
        ReanalyseModel();
    return result;
}

// --- The state-index estimation -----------------------------------------------------------------

void CZV_CellTypeParameter::SetupStateIndexMinimization(quint32 bits)
{
    CZV_CellTypeMap* model = ModelOf(this);
    CSmartMinimization* minimizer = MinimizerOf(model);
    if (!minimizer)
        return;
    minimizer->ClearParameters();
    MarkFittablePoints();
    QList<CZV_Value*> values;
    CollectFittablePoints(values, bits, true);
    for (CZV_Value* value : values)
        minimizer->AddParameter(CZV_Value::kCurrentValueKey, value);
    minimizer->SetResponse(CZV_CellTypeMap::kOverallDegreeOfUniformityKey, model);
    minimizer->SetCallback(this, ZV_ACTION_HANDLER(CZV_CellTypeParameter, DoClassifyForFitting));
    minimizer->SetProgressParent(GetMainWindow());
}

void CZV_CellTypeParameter::DoClassifyForFitting(CDataTransfer* packet)
{
    const QVariant* final = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
    ClassifyModel(final && final->toBool());
    // The minimiser compares the events per state with the even share of every state.
    CZV_ProfileFitState& fit = FitState();
    const CZV_CellType* cellType = GetCellType();
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    if (!table)
        return;
    const std::vector<double>& expected = table->ExpectedRow();
    const std::vector<double>& weights = table->WeightRow();
    for (size_t s = 0; s < fit.expectedPerState.size(); ++s) {
        fit.expectedPerState[s] = s < expected.size() ? expected[s] : 0.0;
        fit.observedPerState[s] = s < weights.size() ? weights[s] : 0.0;
    }
}

qint32 CZV_CellTypeParameter::DistributeStateIndices()
{
    MarkFittablePoints();
    QList<CZV_Value*> values;
    if (!CollectFittablePoints(values, kFitEnabled | kFitPeakEstimated | kFitState, true))
        return 0;
    CZV_CellTypeMap* model = ModelOf(this);
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    if (!model || !table)
        return 2;
    const qint32 states = std::max(0, cellType->GetIntProperty(CZV_CellType::kStateResolutionKey));
    const double range = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);

    ReanalyseModel();
    if (model->InitializeAnalysis() != 0)
        return 2;

    const qint32 group = table->GetProbabilityWeightsColumn();
    const QString userName = GetStringProperty(kUserNameKey);
    std::vector<double> weights(size_t(states), 0.0);
    bool aborted = false;
    for (qint32 pass = 1; pass <= 3 && !aborted; ++pass) {
        ShowStatus(this, tr("Estimating %1 state index values (pass %2)...").arg(userName).arg(pass));
        for (qint32 count = 1; count <= qint32(values.size()) && !aborted; ++count) {
            QCoreApplication::processEvents();
            std::fill(weights.begin(), weights.end(), 0.0);
            if (CRowColumn::RowTable rows = group >= 0 ? table->LockData() : nullptr) {
                const qint32 n = std::min({states, table->GetAllocatedRows(), table->GetCurrentRows()});
                for (qint32 s = 0; s < n; ++s)
                    if (const quint8* cell = rows[s][group])
                        weights[size_t(s)] = reinterpret_cast<const double*>(cell)[1];
                table->UnlockData();
            }
            const std::vector<double> cumulative = zv::refinement::CumulativeStates(weights);
            // Nothing classified: no distribution to follow.
            if (!cumulative.empty() && cumulative.back() > 0.0) {
                for (qint32 i = 0; i < count; ++i) {
                    CZV_Value* value = values[i];
                    value->SetDoubleProperty(
                        CZV_Value::kCurrentValueKey,
                        zv::refinement::EqualisedState(value->GetCurrentValue(), cumulative, range), kNotifyAlways);
                    if ((aborted = IsUserAbortSet()))
                        break;
                }
            }
            if (!aborted)
                ClassifyModel(false);
        }
    }
    ClassifyModel(false);
    model->FinishAnalysis();
    return aborted ? 1 : 0;
}

bool CZV_CellTypeParameter::EstimateStateIndexValues()
{
    CZV_CellTypeMap* model = ModelOf(this);
    const CZV_AllDefinitionPoints* points = GetAllDefinitionPoints();
    if (!model || model->GetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey) ||
        !GetBoolProperty(kUseForClassifyingKey) || !points || points->CountFittedValues(kStateValueKind) == 0)
        return false;

    const BusySection busy(this);
    CZV_ProfileFitState& fit = FitState();
    fit.stateAwareChoice = true;
    const QString userName = GetStringProperty(kUserNameKey);

    bool error = false;
    bool ran = false;
    bool abortMark = false;
    const qint32 distributed = DistributeStateIndices();
    if (distributed == 2) {
        CPromptService::Critical(GetMainWindow(), tr("Error"), tr("Error in distributing the definition points"));
        error = true;
    }
    ShowStatus(this, tr("Estimating %1 state index values...").arg(userName));

    CZV_CellType* cellType = GetCellType();
    CSmartMinimization* minimizer = MinimizerOf(model);
    if (distributed != 1 && !IsUserAbortSet() && cellType && minimizer) {
        ran = true;
        SetupStateIndexMinimization(kFitFitted | kFitState | kFitMatched | kFitAsymmetry | kFitFlatten |
                                    kFitSplice1 | kFitSplice2 | kFitEnabled);
        const qint32 code = model->InitializeAnalysis();
        if (code != 0) {
            CPromptService::Critical(GetMainWindow(), tr("Error in initializing"),
                                     tr("InitAnalyzeData returned a error code of %1").arg(code));
            error = true;
        } else {
            const qint32 states = std::max(1, cellType->GetIntProperty(CZV_CellType::kStateResolutionKey));
            const double range = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
            {
                const SavedSettings saved(minimizer, {CSmartMinimization::kMinimizeMethodTypeKey,
                                                      CSmartMinimization::kMultiplyForDerivativesKey});
                // The States stay inside the axis, whatever its range.
                minimizer->SetMinimumAndMaximumValues(0.01 * range, 0.99 * range);
                minimizer->SetIntProperty(CSmartMinimization::kMinimizeMethodTypeKey, 2, kNotifyWhenKeyNotifies);
                minimizer->SetBoolProperty(CSmartMinimization::kMultiplyForDerivativesKey, false,
                                           kNotifyWhenKeyNotifies);
                minimizer->SetResponse(CZV_CellType::kDegreeOfUniformityKey, cellType);
                const double even = cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey) / double(states);
                fit.expectedPerState.assign(size_t(states), even);
                fit.observedPerState.assign(size_t(states), 0.0);
                if (CZV_CellTypeTable* table = cellType->GetTable()) {
                    const std::vector<double>& weights = table->WeightRow();
                    for (size_t s = 0; s < std::min(weights.size(), fit.observedPerState.size()); ++s)
                        fit.observedPerState[s] = weights[s];
                }
                minimizer->SetFunctionData(0, states - 1, fit.expectedPerState.data(), fit.observedPerState.data(),
                                           nullptr);
                minimizer->Minimize();
                abortMark = minimizer->GetAborted();
                minimizer->SetFunctionData(0, 0, nullptr, nullptr, nullptr);
            }
            minimizer->ResetMinimumAndMaximumValues();
            model->FinishAnalysis();
        }
    }
    ShowStatus(this, tr("Done estimating %1 state index values.").arg(userName));
    return error || !ran || abortMark;
}
