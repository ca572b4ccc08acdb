// The cell type's x-position estimation: the fitted State values of all its matched, classifying
// progression profiles move together in one Marquardt minimisation of the cell type's degree of
// uniformity, so that the classified events spread evenly along its states.  Every evaluation
// classifies the model's events once.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "Analysis/CSmartMinimization.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ProfileFitState.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/UserAbort.h"

#include <algorithm>

using zv::profilefit::MinimizerOf;
using zv::profilefit::ShowStatus;

namespace {

// Value kind "State" of the fitted-value count.
constexpr qint32 kStateKind = 1;
// Minimisation method 2: Marquardt.
constexpr qint32 kMarquardt = 2;

// A profile whose State positions take part: enabled, matched, a progression type and at least
// one State value marked for fitting.
bool TakesPart(const CZV_CellTypeParameter* profile)
{
    const qint32 type = profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey);
    const CZV_AllDefinitionPoints* points = profile->GetAllDefinitionPoints();
    return profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey) &&
           CZV_CellType::IsMatchedProfile(const_cast<CZV_CellTypeParameter*>(profile)) && type != 0 && type != 1 &&
           points && points->CountFittedValues(kStateKind) > 0;
}

// Copies the table's expected events and observed weight per state into the function data (as
// far as both reach; missing states read 0).
void CopyStateRows(CZV_CellTypeTable* table, std::vector<double>& expected, std::vector<double>& observed)
{
    std::fill(expected.begin(), expected.end(), 0.0);
    std::fill(observed.begin(), observed.end(), 0.0);
    if (!table)
        return;
    const std::vector<double>& expectedRow = table->ExpectedRow();
    const std::vector<double>& weightRow = table->WeightRow();
    std::copy_n(expectedRow.begin(), std::min(expected.size(), expectedRow.size()), expected.begin());
    std::copy_n(weightRow.begin(), std::min(observed.size(), weightRow.size()), observed.begin());
}

}  // namespace

void CZV_CellType::DoClassifyForXPositions(CDataTransfer* packet)
{
    CZV_CellTypeMap* model = GetModelDocument();
    if (!model || !model->Flags().busy)
        return;
    const QVariant* final = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
    // Only the last evaluation of a minimisation is a full run.
    model->Flags().quiet = !(final && final->toBool());
    model->ClassifyAllEvents();
    // The minimiser keeps the addresses of the two arrays; their contents follow the table.
    CopyStateRows(m_table, m_expectedPerState, m_observedPerState);
}

void CZV_CellType::EstimateXPositions()
{
    CZV_CellTypeMap* model = GetModelDocument();
    CZV_AllCellTypeParameters* list = GetAllCellTypeParameters();
    if (!model || !list || model->GetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey))
        return;

    QList<CZV_Value*> values;
    for (CDumbObject* child : list->GetChildren()) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(child);
        if (!profile || !TakesPart(profile))
            continue;
        list->OrganizeParameterGraphs(profile);
        if (profile->RefineValuesAndSDs(true)) {
            SetUserAbort();
            return;
        }
        if (profile->GetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey))
            profile->CollectFittablePoints(values,
                                           CZV_CellTypeParameter::kFitFitted | CZV_CellTypeParameter::kFitState |
                                               CZV_CellTypeParameter::kFitMatched | CZV_CellTypeParameter::kFitEnabled,
                                           true);
        profile->MarkFittablePoints();
    }
    list->OrganizeParameterGraphs(model->Flags().running ? GetShownProfile() : nullptr);
    ShowStatus(this, tr("Estimating All X-Positions For %1.").arg(GetStringProperty(kUserNameKey)));

    if (model->InitializeAnalysis() != 0) {
        SetUserAbort();
        return;
    }
    CSmartMinimization* minimizer = MinimizerOf(model);
    if (!minimizer) {
        model->FinishAnalysis();
        return;
    }
    minimizer->ClearParameters();
    for (CZV_Value* value : std::as_const(values))
        minimizer->AddParameter(CZV_Value::kCurrentValueKey, value);
    const QVariant method = minimizer->GetVariantProperty(CSmartMinimization::kMinimizeMethodTypeKey);
    const QVariant multiply = minimizer->GetVariantProperty(CSmartMinimization::kMultiplyForDerivativesKey);
    // The States stay inside the axis, whatever its range.
    const double range = GetDoubleProperty(kStateDynamicRangeKey);
    minimizer->SetMinimumAndMaximumValues(0.01 * range, 0.99 * range);
    minimizer->SetIntProperty(CSmartMinimization::kMinimizeMethodTypeKey, kMarquardt, kNotifyWhenKeyNotifies);
    minimizer->SetBoolProperty(CSmartMinimization::kMultiplyForDerivativesKey, false, kNotifyWhenKeyNotifies);
    minimizer->SetResponse(kDegreeOfUniformityKey, this);
    minimizer->SetCallback(this, ZV_ACTION_HANDLER(CZV_CellType, DoClassifyForXPositions));
    minimizer->SetProgressParent(GetMainWindow());

    const qint32 states = std::max(1, GetIntProperty(kStateResolutionKey));
    m_expectedPerState.assign(size_t(states), 0.0);
    m_observedPerState.assign(size_t(states), 0.0);
    CopyStateRows(m_table, m_expectedPerState, m_observedPerState);
    minimizer->SetFunctionData(0, states - 1, m_expectedPerState.data(), m_observedPerState.data(), nullptr);
    minimizer->Minimize();
    minimizer->SetFunctionData(0, 0, nullptr, nullptr, nullptr);
    model->FinishAnalysis();
    minimizer->SetVariantProperty(CSmartMinimization::kMinimizeMethodTypeKey, method, kNotifyWhenKeyNotifies);
    minimizer->SetVariantProperty(CSmartMinimization::kMultiplyForDerivativesKey, multiply, kNotifyWhenKeyNotifies);
    minimizer->ResetMinimumAndMaximumValues();
}
