// An expression profile's fitting passes: the whole fitting of the profile (FitProfile), the
// estimators that read peaks and statistics, the choice of the values that may move, and the
// housekeeping around them.  The minimising estimators live in ZV_CellTypeParameterRefinement.cpp,
// the peak list they read in ZV_CellTypeParameterAutoChoice.cpp.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "ActionSystem/CCommandProcessor.h"
#include "Analysis/CSmartMinimization.h"
#include "SmartSystem/CCommonInterface.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ProfileFitState.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/UserAbort.h"
#include "SmartSystem/CWidgetServices.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace L = zv::layouts;

// --- What the fitting keeps ---------------------------------------------------------------------

void CZV_ProfileFitStateDeleter::operator()(CZV_ProfileFitState* state) const
{
    delete state;
}

CZV_ProfileFitState& CZV_CellTypeParameter::FitState()
{
    if (!m_fitState)
        m_fitState.reset(new CZV_ProfileFitState);
    return *m_fitState;
}

namespace zv::profilefit {

CZV_CellTypeMap* ModelOf(const CZV_CellTypeParameter* profile)
{
    return profile ? dynamic_cast<CZV_CellTypeMap*>(profile->GetCellTypeMap()) : nullptr;
}

CSmartMinimization* MinimizerOf(CZV_CellTypeMap* model)
{
    return model ? dynamic_cast<CSmartMinimization*>(model->GetChild(QStringLiteral("SmartMinimization"))) : nullptr;
}

void ShowStatus(CDumbObject* from, const QString& text)
{
    if (from)
        from->ShowStatusText(text);
}

BusySection::BusySection(CDumbObject* from) : m_from(from)
{
    if (m_from)
        m_from->SendMessage(BUSY_STATE, 1, nullptr);
}

BusySection::~BusySection()
{
    if (m_from)
        m_from->SendMessage(BUSY_STATE, 0, nullptr);
}

}  // namespace zv::profilefit

using zv::profilefit::BusySection;
using zv::profilefit::ModelOf;
using zv::profilefit::ShowStatus;

qint32 CZV_CellTypeParameter::ReanalyseModel()
{
    CZV_CellTypeMap* model = ModelOf(this);
    if (!model)
        return 1;
    model->Flags().quiet = false;
    const qint32 code = model->Analyze();
    if (code == 0)
        ++FitState().classifications;
    return code;
}

void CZV_CellTypeParameter::ClassifyModel(bool final)
{
    CZV_CellTypeMap* model = ModelOf(this);
    if (!model || !model->Flags().busy)
        return;
    // A fitting pass only finds the states; the last run of a minimisation is a full one.
    model->Flags().quiet = !final;
    model->ClassifyAllEvents();
    ++FitState().classifications;
}

qint64 CZV_CellTypeParameter::GetFittingClassifications()
{
    return FitState().classifications;
}

bool CZV_CellTypeParameter::IsStateAwarePeakChoice()
{
    return FitState().stateAwareChoice;
}

// --- Choosing the values ------------------------------------------------------------------------

void CZV_CellTypeParameter::ScaleFittablePoints(double factor)
{
    QList<CZV_Value*> values;
    CollectFittablePoints(values, kFitSD | kFitEnabled, true);
    for (CZV_Value* value : values)
        value->SetDoubleProperty(CZV_Value::kCurrentValueKey, value->GetCurrentValue() * factor, kNotifyAlways);
    DelayedSubmit(QStringLiteral("AnalyzeData();"));
}

// --- Restoring ----------------------------------------------------------------------------------

bool CZV_CellTypeParameter::HasLinkedConstantPoints(CZV_CellTypeParameter* other)
{
    if (!other || other == this || !GetAllDefinitionPoints() || !other->GetAllDefinitionPoints())
        return false;
    const qint32 points = GetPointCount();
    if (points != other->GetPointCount())
        return false;
    const auto linked = [](CZV_Value* a, CZV_Value* b) {
        return a && b && (a->FindRelation(b, L::kEqualTo) || b->FindRelation(a, L::kEqualTo));
    };
    for (qint32 p = 0; p < points; p += 2) {
        CZV_ParameterDefinitionPoint* mine = GetDefinitionPointAt(p);
        CZV_ParameterDefinitionPoint* theirs = other->GetDefinitionPointAt(p);
        if (!mine || !theirs || !linked(mine->GetParam(), theirs->GetParam()) || !linked(mine->GetSD(), theirs->GetSD()))
            return false;
    }
    return true;
}

bool CZV_CellTypeParameter::RestorePointValues(bool fromInitial, bool propagate)
{
    QList<CZV_Value*> values;
    CollectAllValues(values);
    for (CZV_Value* value : values) {
        // Only values that know where they started.
        if (!value->HasProperty(CZV_Value::kInitialValueKey) || !value->CanChange())
            continue;
        double restored = value->GetPutAsideValue();
        if (fromInitial) {
            value->SetPutAsideValue(value->GetCurrentValue());
            restored = value->GetDoubleProperty(CZV_Value::kInitialValueKey);
        }
        value->SetDoubleProperty(CZV_Value::kCurrentValueKey, restored, kNotifyPartnersOnly);
        value->SetDoubleProperty(CZV_Value::kLastLegalValueKey, restored, kNotifyPartnersOnly);
    }

    if (propagate && GetIntProperty(kProfileTypeKey) == L::kConstant) {
        CZV_CellTypeMap* model = ModelOf(this);
        CZV_AllCellTypes* cellTypes = model ? model->GetAllCellTypes() : nullptr;
        const QString name = GetStringProperty(kLookupParamNameKey);
        for (qint32 i = 0; cellTypes && i < cellTypes->GetChildCount(); ++i) {
            CZV_CellType* cellType = cellTypes->GetCellTypeAt(i);
            CZV_AllCellTypeParameters* list = cellType && cellType != GetCellType() ? cellType->GetAllCellTypeParameters()
                                                                                   : nullptr;
            qint32 start = 0;
            while (CZV_CellTypeParameter* other = list ? list->FindParameterByLookupName(name, &start) : nullptr) {
                if (other->GetIntProperty(kProfileTypeKey) == L::kConstant &&
                    !other->GetBoolProperty(kDisableParameterOverrideKey) && other->HasLinkedConstantPoints(this))
                    other->RestorePointValues(fromInitial, false);
            }
        }
    }
    ClearGraphHandles();
    FitState().stateAwareChoice = false;
    return true;
}

void CZV_CellTypeParameter::ClearPeaks()
{
    FitState().peaks.clear();
}

// --- Estimation from peaks and statistics -------------------------------------------------------

double CZV_CellTypeParameter::ChoosePeakForValue(qint32 finder, bool isParameter, const CSplinePeak* excluded,
                                                 double currentValue, double range, bool& found, double state)
{
    return zv::peaks::ChoosePeakForValue(FitState().peaks, finder, isParameter, excluded, currentValue, range, found,
                                         state);
}

bool CZV_CellTypeParameter::MergePeaksToLevelCount()
{
    return zv::peaks::MergePeaksToLevelCount(FitState().peaks, GetIntProperty(kProfileTypeKey));
}

bool CZV_CellTypeParameter::EstimateFromPeaks(bool reanalyse)
{
    CZV_CellType* cellType = GetCellType();
    if (!GetBoolProperty(kEnableParameterKey) || GetIntProperty(kAssociatedParameterKey) < 0 || !cellType)
        return true;
    const QString userName = GetStringProperty(kUserNameKey);
    ShowStatus(this, tr("Estimating %1 values from peaks...").arg(userName));

    CZV_CellTypeMap* model = ModelOf(this);
    const bool statesLocked = !model || model->GetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey);
    // A value is estimated from its peak finder alone, whether or not it takes part in minimisation.
    const quint32 bits = statesLocked ? kFitEnabled | kFitPeakEstimated | kFitParam
                                      : kFitEnabled | kFitPeakEstimated | kFitParam | kFitSD | kFitAsymmetry |
                                            kFitFlatten | kFitResponderFraction | kFitSplice1 | kFitSplice2;
    QList<CZV_Value*> values;
    if (!CollectFittablePoints(values, bits, true))
        return true;

    const BusySection busy(this);
    CZV_ProfileFitState& fit = FitState();
    for (const std::unique_ptr<CSplinePeak>& peak : fit.peaks) {
        zv::peaks::SetClaim(*peak, 0);
        peak->m_bSDUsed = false;
        peak->m_bFiltered = false;
    }

    const double range = GetDoubleProperty(kEstimationRangeKey);
    bool changed = false;
    for (CZV_Value* value : values) {
        CZV_ParameterDefinitionPoint* point = value->GetPoint();
        const QString name = value->GetName();
        // The shape values start from their middle positions.
        static const std::pair<const char*, double> kShapeStarts[] = {
            {"Asymmetry", 50}, {"Flatten", 25}, {"Splice1", 33}, {"Splice2", 67}, {"Responder Fraction", 50}};
        for (const auto& [shape, start] : kShapeStarts)
            if (name == QLatin1String(shape))
                value->SetDoubleProperty(CZV_Value::kCurrentValueKey, start, kNotifyPartnersOnly);

        const qint32 kind = value->GetValueType();
        CZV_Value* reference = nullptr;
        if (kind == CZV_Value::kIntensity)
            reference = value;
        else if (kind == CZV_Value::kStandardDeviation)
            reference = point ? point->GetParam() : nullptr;
        if (!reference)
            continue;
        const CZV_Value* stateValue = point ? point->GetState() : nullptr;
        const double state = fit.stateAwareChoice && stateValue ? stateValue->GetCurrentValue() : -1.0;
        bool found = false;
        const double estimate =
            ChoosePeakForValue(value->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey),
                               kind == CZV_Value::kIntensity, nullptr, reference->GetCurrentValue(), range, found, state);
        if (found) {
            if (estimate != value->GetCurrentValue()) {
                value->SetDoubleProperty(CZV_Value::kCurrentValueKey, estimate, kNotifyAlways);
                changed = true;
            }
            continue;
        }
        const QString problem = QStringLiteral("%1_%2_%3_%4 (%5,%6)")
                                    .arg(cellType->GetStringProperty(kUserNameKey), userName,
                                         point ? point->GetName() : QString(), name)
                                    .arg(cellType->GetID())
                                    .arg(GetIntProperty(kParameterIndexKey));
        SetStringProperty(kAnalyzedProblemEPKey, problem, kNotifyAlways);
        if (model && model->Flags().running && !model->Problems().contains(problem))
            model->Problems().append(problem);
        ShowStatus(this, tr("Possible EP fitting problem: ") + problem);
    }
    if (changed && reanalyse && model)
        ReanalyseModel();
    return false;
}

bool CZV_CellTypeParameter::EstimateSDsFromStatistics(bool reanalyse)
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return true;
    ShowStatus(this, tr("Estimating %1 values...").arg(GetStringProperty(kUserNameKey)));
    QList<CZV_Value*> values;
    if (!CollectFittablePoints(values, kFitEnabled | kFitPeakEstimated | kFitParam | kFitSD, true))
        return true;
    const BusySection busy(this);
    if (!cellType->HasMatchedProfile() || !GetBoolProperty(kHasValidStatsKey))
        return false;
    bool changed = false;
    const auto takeAverage = [&changed](CZV_Value* value) {
        if (!value || !value->CanChange() || value->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey) <= 0)
            return;
        value->SetDoubleProperty(CZV_Value::kCurrentValueKey,
                                 std::max(1.0, value->GetDoubleProperty(CZV_Value::kAverageValueKey)), kNotifyAlways);
        changed = true;
    };
    for (CZV_Value* value : values) {
        takeAverage(value);
        if (CZV_ParameterDefinitionPoint* point = value->GetPoint(); point && point->GetParam() != value)
            takeAverage(point->GetParam());
    }
    if (changed) {
        SetIntProperty(kVarianceSourceKey, 2, kNotifyAlways);
        if (reanalyse && ModelOf(this))
            ReanalyseModel();
    }
    return false;
}

void CZV_CellTypeParameter::EstimateLevelStates()
{
    MergePeaksToLevelCount();
    const CZV_CellTypeMap* model = ModelOf(this);
    const qint32 type = GetIntProperty(kProfileTypeKey);
    CZV_ProfileFitState& fit = FitState();
    if ((model && model->GetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey)) || fit.peaks.empty() ||
        type < L::kStepUp || type > L::kFiveLevels)
        return;
    const CZV_CellType* cellType = GetCellType();
    const qint32 states = cellType ? cellType->GetIntProperty(CZV_CellType::kStateResolutionKey) : 100;
    const double range = cellType ? cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey) : 100.0;
    const bool progression = cellType && cellType->HasMatchedProgression();
    const bool events = cellType && cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey) > 0;
    // The writes are on the 0 .. 100 axis; the points' States on the cell type's range.
    for (const zv::peaks::LevelStateWrite& write : zv::peaks::LevelStateWrites(fit.peaks, type, progression, events, states)) {
        CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(write.position);
        CZV_Value* state = point ? point->GetState() : nullptr;
        if (state && state->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey) > 0)
            state->SetDoubleProperty(CZV_Value::kCurrentValueKey, write.value * range / 100.0, kNotifyAlways);
    }
}

bool CZV_CellTypeParameter::EstimateValues(qint32 kind)
{
    if (GetIntProperty(kProfileTypeKey) == L::kNone)
        return false;
    switch (kind) {
    case 0:
        SetBoolProperty(kMatchStatusKey, true, kNotifyAlways);
        return EstimateStateIndexValues();
    case 1:
        return EstimateFromPeaks(true);
    case 2:
        SetBoolProperty(kMatchStatusKey, true, kNotifyAlways);
        return EstimateStateIndexValues() || RefineValuesAndSDs(true) || EstimateStateIndexValues() ||
               RefineValuesAndSDs(true);
    case 3:
        return EstimateSDsFromStatistics(true);
    case 4:
        return RefineValuesAndSDs(true);
    case 5:
        return FitProfile(false);
    default:
        return false;
    }
}

// --- The passes ---------------------------------------------------------------------------------

bool CZV_CellTypeParameter::ShowFittingStep(const QString& text)
{
    auto* processor = dynamic_cast<CCommandProcessor*>(GetCommandProcessor());
    // Script lines held back while the fitting ran may run during the pause.
    const bool recursion = processor ? processor->SetAllowSubmitRecursion(true) : false;
    QCoreApplication::processEvents();
    CZV_CellType* cellType = GetCellType();
    QWidget* parent = cellType ? cellType->GetPageWidget() : nullptr;
    if (!parent)
        parent = GetMainWindow();
    CWidgetServices::Pause({.parent = parent,
                            .title = tr("Pause Auto Fitting"),
                            .message = text + QStringLiteral("\n") +
                                       tr("Press Continue when ready or Escape to abort parameter fitting."),
                            .settings = GetAppInfo(),
                            .seconds = 5});
    if (processor)
        processor->SetAllowSubmitRecursion(recursion);
    return IsUserAbortSet();
}

bool CZV_CellTypeParameter::FitProfile(bool organizeGraphs)
{
    CZV_CellType* cellType = GetCellType();
    const QString where = (cellType ? cellType->GetStringProperty(kUserNameKey) : QString()) + QStringLiteral(":") + GetName();
    ShowStatus(this, tr("Fitting: ") + where);
    if (!cellType || !cellType->GetAllCellTypeParameters())
        return true;

    const BusySection busy(this);
    AutoChooseProfileType();
    if (organizeGraphs)
        cellType->GetAllCellTypeParameters()->OrganizeParameterGraphs(this);
    cellType->ShowParameterProperties(this);

    CZV_CellTypeMap* model = ModelOf(this);
    const qint32 type = GetIntProperty(kProfileTypeKey);
    const auto aborted = [] { return IsUserAbortSet(); };
    const auto pass = [this](const QString& text) {
        if (GetBoolProperty(kDebugFittingKey))
            ShowFittingStep(text);
    };

    bool result = false;
    if (GetPointCount() >= 2) {
        if (GetBoolProperty(kMatchStatusKey))
            SetBoolProperty(kMatchStatusKey, false, kNotifyAlways);
        EstimateFromPeaks(false);
        pass(tr("1. Estimated parameter values with match status off."));
        result = true;
        bool stop = aborted();
        if (!stop && type != L::kConstant) {
            EstimateLevelStates();
            pass(tr("2. Estimated the state indices with match status off."));
        }
        if (!stop && !aborted()) {
            result = false;
            if (GetBoolProperty(kBranchedKey)) {
                result = RefineValuesAndSDs(true);
                if (!result) {
                    pass(tr("2B. Branched.  Estimate SD and Y values of branches with match status off."));
                    if (aborted())
                        result = true;
                }
                stop = result;
            }
            if (!stop) {
                SetBoolProperty(kMatchStatusKey, true, kNotifyAlways);
                pass(tr("3. New peak locations with match status on."));
                if (aborted()) {
                    result = true;
                } else {
                    if (GetIntProperty(kInverseProfileKey) == 0)
                        EstimateFromPeaks(false);
                    pass(tr("4. Estimate parameter values with match status on."));
                    if (aborted()) {
                        result = true;
                    } else if (type == L::kConstant) {
                        result = RefineValuesAndSDs(true);
                        pass(tr("Constant: 6. Estimate SD and Y values constants with match status on."));
                        if (aborted())
                            result = true;
                    } else {
                        EstimateLevelStates();
                        pass(tr("5. Estimated the state indices with match status on."));
                        if (aborted()) {
                            result = true;
                        } else if (type == L::kIncreasing || type == L::kDecreasing || type == L::kCustom2Pts) {
                            if (model)
                                ReanalyseModel();
                        } else {
                            result = EstimateValues(2);
                            pass(tr("Not Constant: 6. Estimate the state indices and parameter values with match "
                                    "status on."));
                            if (aborted())
                                result = true;
                        }
                    }
                }
            }
        }
    }
    if (result && model && !aborted())
        ReanalyseModel();
    ShowStatus(this, tr("Done fitting: ") + where);
    return result;
}

// --- Script commands ----------------------------------------------------------------------------

void CZV_CellTypeParameter::DoEstimatePointValues(CDataTransfer* packet)
{
    if (GetBoolProperty(kDisableParameterOverrideKey)) {
        ShowStatus(this, tr("Parameter: ") + GetName() + tr(" is explicitly disabled"));
        return;
    }
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    const qint32 kind = argument && !argument->isNull() ? argument->toInt() : 0;
    packet->SetArg(CDataTransfer::ReturnName(), EstimateValues(kind));
}

void CZV_CellTypeParameter::DoResetParameterProfile(CDataTransfer* packet)
{
    const bool result = RestorePointValues(true, false);
    if (ModelOf(this))
        ReanalyseModel();
    packet->SetArg(CDataTransfer::ReturnName(), result);
}
