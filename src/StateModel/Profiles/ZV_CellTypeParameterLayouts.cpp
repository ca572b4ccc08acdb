// An expression profile's profile types: laying out the starting points of a type, the counts the
// user is asked for, choosing a type by keyword and the marker kind.  The layouts themselves are
// plain data (ProfileLayouts.h); this file turns them into points, flags and relations.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ProfileFitState.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/CPromptService.h"

#include <vector>

namespace L = zv::layouts;

namespace {

CZV_Value* ValueOf(CZV_ParameterDefinitionPoint* point, L::ValueKind kind)
{
    if (!point)
        return nullptr;
    switch (kind) {
    case L::ValueKind::Param:
        return point->GetParam();
    case L::ValueKind::State:
        return point->GetState();
    case L::ValueKind::SD:
        return point->GetSD();
    }
    return nullptr;
}

}  // namespace

QString CZV_CellTypeParameter::GetProfileTypeName(qint32 type)
{
    return L::ProfileTypeName(type);
}

qint32 CZV_CellTypeParameter::ParseProfileTypeKeyword(const QString& text, qint32& peak)
{
    return L::ParseProfileTypeKeyword(text, qint32(FitState().peaks.size()), peak);
}

qint32 CZV_CellTypeParameter::GetMarkerKind() const
{
    return L::MarkerKind(GetIntProperty(kProfileTypeKey), GetBoolProperty(kUseForClassifyingKey));
}

CZV_ParameterDefinitionPoint* CZV_CellTypeParameter::AddDefinitionPoint(const QString& name, double intensity,
                                                                        double state)
{
    CZV_AllDefinitionPoints* list = GetAllDefinitionPoints();
    if (!list)
        return nullptr;
    auto* point = new CZV_ParameterDefinitionPoint(name, intensity, state, 3.0, 50.0);
    if (!list->AddChild(point)) {
        delete point;
        return nullptr;
    }
    return point;
}

namespace {

L::LayoutSettings SettingsOf(const CZV_CellTypeParameter* profile)
{
    L::LayoutSettings settings;
    const CZV_CellType* cellType = profile->GetCellType();
    settings.dynamicRange = cellType ? cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey) : 0.0;
    settings.maximumTransition = profile->GetDoubleProperty(CZV_CellTypeParameter::kMaximumTransitionKey);
    settings.factor = profile->GetDoubleProperty(CZV_CellTypeParameter::kFactor1Key);
    return settings;
}

}  // namespace

namespace {

// Carries out the steps of a layout on the points that pointAt finds by layout position.
template <typename PointAt>
void ApplySteps(const std::vector<L::LayoutStep>& steps, PointAt pointAt)
{
    using Op = L::LayoutStep::Op;
    constexpr quint32 kNotifyAlways = CPropertyManager::kNotifyAlways;
    for (const L::LayoutStep& step : steps) {
        CZV_Value* value = ValueOf(pointAt(step.point), step.kind);
        if (!value)
            continue;
        switch (step.op) {
        case Op::FitStatus:
            value->SetBoolProperty(CZV_Value::kFitStatusKey, step.value != 0, kNotifyAlways);
            break;
        case Op::CanChange:
            value->SetBoolProperty(CZV_Value::kCanChangeKey, step.value != 0, CPropertyManager::kNotifyWhenKeyNotifies);
            break;
        case Op::Estimate:
            value->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, qint32(step.value), kNotifyAlways);
            break;
        case Op::Relate:
            value->SetRelation(ValueOf(pointAt(step.linkedPoint), step.linkedKind), step.relation, step.multiplier,
                               step.offset, true);
            break;
        case Op::SetState:
            // The relations of the layout are not made yet: the rescaled State is stored as it is.
            value->SetDoubleProperty(CZV_Value::kCurrentValueKey, step.value, CPropertyManager::kNotifyPartnersOnly);
            value->SetDoubleProperty(CZV_Value::kLastLegalValueKey, step.value, CPropertyManager::kNotifyPartnersOnly);
            break;
        }
    }
}

}  // namespace

void CZV_CellTypeParameter::ApplyLayout(const L::ProfileLayout& layout, qint32 type)
{
    if (!GetAllDefinitionPoints())
        return;
    std::vector<CZV_ParameterDefinitionPoint*> points;
    points.reserve(layout.points.size());
    for (const L::LayoutPoint& p : layout.points)
        points.push_back(AddDefinitionPoint(p.name, p.intensity, p.state));
    ApplySteps(layout.steps, [&points](qint32 i) {
        return i >= 0 && size_t(i) < points.size() ? points[size_t(i)] : nullptr;
    });
    if (layout.noInterpolation)
        SetBoolProperty(kParameterInterpolateKey, false, kNotifyAlways);
    if (layout.finished)
        NotifyPropertyState(kUseForEnrichingKey, type == L::kConstant);
    // A random profile has no modelled shape to draw.
    if (layout.plotsOff)
        CallGraph("SwitchOffMeansLimitsAndModel");
}

void CZV_CellTypeParameter::FinishDefinitionPointLayout()
{
    if (!GetAllDefinitionPoints())
        return;
    // The points as they stand; only the finishing steps are carried out.
    L::ProfileLayout layout;
    const qint32 points = GetPointCount();
    for (qint32 i = 0; i < points; ++i) {
        CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(i);
        const CZV_Value* state = point ? point->GetState() : nullptr;
        layout.points.push_back({QString(), 0.0, state ? state->GetCurrentValue() : 0.0});
    }
    L::AppendFinishingSteps(layout, SettingsOf(this).dynamicRange);
    ApplySteps(layout.steps, [this](qint32 i) { return GetDefinitionPointAt(i); });
    NotifyPropertyState(kUseForEnrichingKey, GetIntProperty(kProfileTypeKey) == L::kConstant);
}

void CZV_CellTypeParameter::CreateCustomPoints(qint32 points)
{
    ApplyLayout(L::CustomLayout(points, SettingsOf(this)), L::kCustom2Pts + points - 2);
}

void CZV_CellTypeParameter::CreateNLevelsPoints()
{
    // A cancelled prompt keeps the number it offered.
    const qint32 levels =
        CPromptService::AskInteger(GetMainWindow(), tr("Number of Levels"), tr("Number of levels (2 to 30)"), 6, 2, 30, 1)
            .value_or(6);
    ApplyLayout(L::LevelsLayout(levels, SettingsOf(this)), L::kNLevels);
}

void CZV_CellTypeParameter::CreateCellTrackingPoints(qint32 generations)
{
    if (generations < 2) {
        const std::optional<int> asked = CPromptService::AskInteger(
            GetMainWindow(), tr("Number of Generations"), tr("Number of Generations (2 to 10)"), 8, 2, 10, 1);
        if (!asked)
            return;
        generations = *asked;
    }
    ApplyLayout(L::CellTrackingLayout(generations, GetDoubleProperty(kFactor1Key)), L::kCellTracking);
}

void CZV_CellTypeParameter::CreatePhenotypePoints()
{
    auto* list = dynamic_cast<CZV_AllCellTypeParameters*>(GetParent());
    if (!list)
        return;
    // Phenotype profiles of one cell type share their phenotypes: the layout comes from the first.
    if (list->FindOtherPhenotypeProfile(this)) {
        list->SyncPhenotypeProfiles(this);
        return;
    }
    const qint32 phenotypes =
        CPromptService::AskInteger(GetMainWindow(), tr("Phenotype Number Entry"), tr("Number of phenotypes"), 5, 2, 100, 1)
            .value_or(5);
    ApplyLayout(L::PhenotypeLayout(phenotypes), L::kPhenotypeProfile);
}

void CZV_CellTypeParameter::UpdateDragPointsForType(qint32 type)
{
    CZV_AllDefinitionPoints* list = GetAllDefinitionPoints();
    if (!list)
        return;
    list->RemoveChildren(true);
    ClearGraphHandles();

    const L::LayoutSettings settings = SettingsOf(this);
    if (type == L::kNone) {
        SetBoolProperty(kMatchStatusKey, false, kNotifyAlways);
    } else if (type >= L::kCellTracking5 && type <= L::kCellTracking8) {
        CreateCellTrackingPoints(type - L::kCellTracking5 + 5);
    } else if (type >= L::kCustom2Pts && type <= L::kCustom10Pts) {
        CreateCustomPoints(type - 17);
    } else if (type == L::kPhenotypeProfile) {
        CreatePhenotypePoints();
    } else if (type == L::kNLevels) {
        CreateNLevelsPoints();
    } else if (type == L::kCellTracking) {
        CreateCellTrackingPoints(0);
    } else if (type > 0 && type <= L::kLastProfileType) {
        ApplyLayout(L::FixedLayout(type, settings), type);
    }

    ClearGraphHandles();
    // Partners learn the type; the profile's own reaction would build the layout a second time.
    SetIntProperty(kProfileTypeKey, type, kNotifyPartnersOnly);
    CallGraph("InvalidatePlots");
}

bool CZV_CellTypeParameter::ApplyProfileTypeKeyword(const QString& text)
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return false;
    qint32 peak = 0;
    const qint32 type = ParseProfileTypeKeyword(text, peak);
    SetIntProperty(kPredictedPeakKey, peak, kNotifyAlways);
    SetIntProperty(kProfileTypeKey, type, kNotifyAlways);

    bool result = false;
    if (type == L::kNone) {
        SetBoolProperty(kMatchStatusKey, false, kNotifyAlways);
    } else {
        SetBoolProperty(kMatchStatusKey, true, kNotifyAlways);
        result = true;
        if (type > L::kConstant && cellType->GetBoolProperty(CZV_CellType::kAutoEstimateParametersKey) &&
            GetIntProperty(kProfileTypeKey) != 0) {
            // Each estimator answers true on an error or an abort, which ends the chain.
            (void)(EstimateStateIndexValues() || RefineValuesAndSDs(true) || EstimateStateIndexValues() ||
                   RefineValuesAndSDs(true));
        }
    }
    zv::profilefit::ShowStatus(this, tr("Done with Auto Choose Expression Profile..."));
    return result;
}

void CZV_CellTypeParameter::DoChooseProfileType(CDataTransfer* packet)
{
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    const QString text = argument ? argument->toString() : QString();
    if (text.isEmpty()) {
        packet->m_errorCode = 2;
        packet->m_errorMessage = tr("You must indicate what profile type you want.  e.g. "
                                    "ChooseProfileType(\"StepUp\"); Use same syntax as Auto Choose dropdown.");
        return;
    }
    packet->SetArg(CDataTransfer::ReturnName(), ApplyProfileTypeKeyword(text));
}
