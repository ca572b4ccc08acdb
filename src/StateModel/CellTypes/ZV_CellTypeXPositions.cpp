// The cell type's estimation of its state positions: the fitted States of all its matched
// progressions move together, so that the classified events spread evenly along the states.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "Analysis/CSmartMinimization.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/UserAbort.h"


#include <algorithm>

namespace {

using Profile = CZV_CellTypeParameter;

// The fitted State values of a classifying, matched and enabled profile.
constexpr qint32 kFittedStates =
    Profile::kFitFitted | Profile::kFitState | Profile::kFitMatched | Profile::kFitEnabled;
// The value kind "State" of a definition point.
constexpr qint32 kStateValueKind = 1;
// The Marquardt method of the minimiser.
constexpr qint32 kMarquardt = 2;
// The States stay inside this share of the state axis.
constexpr double kLowestPosition = 0.01;
constexpr double kHighestPosition = 0.99;

bool InUse(const Profile* profile)
{
    return profile->GetBoolProperty(Profile::kEnableParameterKey) && profile->GetBoolProperty(Profile::kMatchStatusKey) &&
           !profile->GetBoolProperty(Profile::kDisableParameterOverrideKey);
}

// Puts the minimiser's method, derivative switch and bounds back when the estimation ends.
class MinimizerSettings
{
public:
    explicit MinimizerSettings(CSmartMinimization* minimizer)
        : m_minimizer(minimizer),
          m_method(minimizer->GetIntProperty(CSmartMinimization::kMinimizeMethodTypeKey)),
          m_multiply(minimizer->GetBoolProperty(CSmartMinimization::kMultiplyForDerivativesKey))
    {
    }
    ~MinimizerSettings()
    {
        m_minimizer->SetFunctionData(0, 0, nullptr, nullptr, nullptr);
        m_minimizer->SetIntProperty(CSmartMinimization::kMinimizeMethodTypeKey, m_method,
                                    CPropertyManager::kNotifyWhenKeyNotifies);
        m_minimizer->SetBoolProperty(CSmartMinimization::kMultiplyForDerivativesKey, m_multiply,
                                     CPropertyManager::kNotifyWhenKeyNotifies);
        m_minimizer->ResetMinimumAndMaximumValues();
    }
    MinimizerSettings(const MinimizerSettings&) = delete;
    MinimizerSettings& operator=(const MinimizerSettings&) = delete;

private:
    CSmartMinimization* m_minimizer;
    qint32 m_method;
    bool m_multiply;
};

}  // namespace

void CZV_CellType::EstimateXPositions()
{
    CZV_CellTypeMap* model = GetModelDocument();
    CZV_AllCellTypeParameters* profiles = GetAllCellTypeParameters();
    if (!model || !profiles || model->GetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey))
        return;

    QList<CZV_Value*> states;
    for (qint32 i = 0; i < profiles->GetChildCount(); ++i) {
        auto* profile = dynamic_cast<Profile*>(profiles->GetChildAt(i));
        const CZV_AllDefinitionPoints* points = profile ? profile->GetAllDefinitionPoints() : nullptr;
        if (!points || !InUse(profile) || profile->GetIntProperty(Profile::kProfileTypeKey) <= zv::layouts::kConstant ||
            points->CountFittedValues(kStateValueKind) == 0)
            continue;
        profiles->OrganizeParameterGraphs(profile);
        if (profile->RefineValuesAndSDs(true)) {
            SetUserAbort();
            return;
        }
        if (profile->GetBoolProperty(Profile::kUseForClassifyingKey))
            profile->CollectFittablePoints(states, kFittedStates, true);
        profile->MarkFittablePoints();
    }
    // Inside an automatic analysis the page keeps showing its profile.
    profiles->OrganizeParameterGraphs(model->Flags().running ? GetShownProfile() : nullptr);

    ShowStatusText(tr("Estimating All X-Positions For %1.").arg(GetStringProperty(kUserNameKey)));
    if (model->InitializeAnalysis() != 0) {
        SetUserAbort();
        return;
    }
    CSmartMinimization* minimizer = model->GetSmartMinimization();
    if (!minimizer) {
        model->FinishAnalysis();
        return;
    }
    {
        const MinimizerSettings kept(minimizer);
        minimizer->ClearParameters();
        for (CZV_Value* value : states)
            minimizer->AddParameter(CZV_Value::kCurrentValueKey, value);
        const double range = std::max(1.0, GetDoubleProperty(kStateDynamicRangeKey));
        minimizer->SetMinimumAndMaximumValues(kLowestPosition * range, kHighestPosition * range);
        minimizer->SetIntProperty(CSmartMinimization::kMinimizeMethodTypeKey, kMarquardt, kNotifyWhenKeyNotifies);
        minimizer->SetBoolProperty(CSmartMinimization::kMultiplyForDerivativesKey, false, kNotifyWhenKeyNotifies);
        minimizer->SetResponse(kDegreeOfUniformityKey, this);

        // The minimiser keeps the addresses: the arrays are sized once, here.
        const qint32 stateCount = std::max(2, GetIntProperty(kStateResolutionKey));
        m_expectedPerState.assign(size_t(stateCount), 0.0);
        m_observedPerState.assign(size_t(stateCount), 0.0);
        if (CZV_CellTypeTable* table = GetTable()) {
            const std::vector<double>& expected = table->ExpectedRow();
            const std::vector<double>& weights = table->WeightRow();
            std::copy_n(expected.begin(), std::min(expected.size(), m_expectedPerState.size()),
                        m_expectedPerState.begin());
            std::copy_n(weights.begin(), std::min(weights.size(), m_observedPerState.size()),
                        m_observedPerState.begin());
        }
        minimizer->SetFunctionData(0, stateCount - 1, m_expectedPerState.data(), m_observedPerState.data(),
                                   nullptr);
        minimizer->SetCallback(this, ZV_ACTION_HANDLER(CZV_CellType, DoClassifyForXPositions));
        minimizer->SetProgressParent(GetMainWindow());
        minimizer->Minimize();
    }
    model->FinishAnalysis();
}

void CZV_CellType::DoClassifyForXPositions(CDataTransfer* packet)
{
    CZV_CellTypeMap* model = GetModelDocument();
    if (!model)
        return;
    CDataTransfer ignored;
    model->DoExecuteModel(packet ? packet : &ignored);
    CZV_CellTypeTable* table = GetTable();
    if (!table)
        return;
    const std::vector<double>& expected = table->ExpectedRow();
    const std::vector<double>& weights = table->WeightRow();
    for (size_t s = 0; s < m_expectedPerState.size(); ++s) {
        m_expectedPerState[s] = s < expected.size() ? expected[s] : 0.0;
        m_observedPerState[s] = s < weights.size() ? weights[s] : 0.0;
    }
}
