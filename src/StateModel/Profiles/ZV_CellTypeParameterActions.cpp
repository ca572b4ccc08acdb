// The expression profile's rarely used actions (the choices of ParameterUtilityActions), the
// operations on its points' handles, and the script command SetDefinitionPoint.
//
// A choice runs its action once: the key is set back to 0 before the action runs (the partners
// see it, the profile's own reaction does not), so the same choice made again runs again.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "Utilities/ScriptQuoting.h"
#include "CommonParameterSystem/CAllParameterConditions.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/CPromptService.h"
#include "Utilities/TextDialog.h"
#include "mathematics/CSplinesAndPolys.h"

#include <algorithm>
#include <vector>

namespace {

namespace L = zv::layouts;

constexpr qint32 kSelectedKey = zv::KeyIdOf("Selected");

// Choices of ParameterUtilityActions.
enum UtilityAction : qint32 {
    kNoAction = 0,
    kResetProfile = 1,
    kHidePoints = 2,
    kShowPoints = 3,
    kUpdateFromDatabase = 4,
    kExportPointValues = 5,
    kEditConditions = 6,
    kShowPeaks = 7,
    kShowPeaksAtState = 8,
    kDistributePoints = 9,
    kLevelPoints = 10,
    kStackPoints = 11,
};

// How far above a point the stacked point two places on sits, in that point's SDs.
constexpr double kStackDistance = 3.9;

bool IsCellTracking(qint32 type)
{
    return (type >= L::kCellTracking5 && type <= L::kCellTracking8) || type == L::kCellTracking;
}

void SetCurrent(CZV_Value* value, double v)
{
    if (value)
        value->SetDoubleProperty(CZV_Value::kCurrentValueKey, v, CPropertyManager::kNotifyWhenKeyNotifies);
}

// The handle of a point as a persisted object (its keys) and as a widget.
CDumbObject* HandleObject(const CZV_ParameterDefinitionPoint* point)
{
    return point ? dynamic_cast<CDumbObject*>(point->GetHandle()) : nullptr;
}

// Inner States of an even spread over the axis 0 .. range for n points, as (position, State):
// every inner point, or with cellTracking each generation's end (the odd positions), the last
// one reaching the end of the axis.  Nothing below 3 points.
std::vector<std::pair<qint32, double>> DistributedStates(qint32 n, bool cellTracking, double range)
{
    std::vector<std::pair<qint32, double>> states;
    if (n < 3)
        return states;
    if (cellTracking) {
        const double step = range / double(n / 2);
        for (qint32 i = 1; i < n - 1; i += 2)
            states.emplace_back(i, double((i + 1) / 2) * step);
    } else {
        const double step = range / double(n - 1);
        for (qint32 i = 1; i <= n - 2; ++i)
            states.emplace_back(i, double(i) * step);
    }
    return states;
}

}  // namespace

// --- Dispatch -------------------------------------------------------------------------------------

void CZV_CellTypeParameter::RunUtilityAction(qint32 action)
{
    const CZV_CellType* cellType = GetCellType();
    const QString prefix = QStringLiteral("cellType = GetCellType(") + ScriptQuote(cellType ? cellType->GetName() : QString()) +
                           QStringLiteral("); param = cellType.GetParameter(") + ScriptQuote(GetName()) +
                           QStringLiteral("); ");
    SetIntProperty(kParameterUtilityActionsKey, kNoAction, kNotifyPartnersOnly);
    switch (action) {
    case kResetProfile:
        // Not forced: while another line runs the command processor may refuse it.
        Submit(prefix + QStringLiteral("param.ResetParameterProfile();"));
        break;
    case kHidePoints:
    case kShowPoints:
        ShowPointEditors(action == kShowPoints);
        break;
    case kUpdateFromDatabase:
        UpdateFromDatabaseParameter(true);
        break;
    case kExportPointValues:
        ExportModelPointValues();
        break;
    case kEditConditions:
        if (CAllParameterConditions* conditions = GetAllParameterConditions())
            conditions->Edit(true, nullptr);
        break;
    case kShowPeaks:
        ShowAllPeaks();
        break;
    case kShowPeaksAtState:
        ShowAllPeaksAtState();
        break;
    case kDistributePoints:
        DistributeControlPoints();
        break;
    case kLevelPoints:
        LevelControlPoints();
        break;
    case kStackPoints:
        StackControlPoints();
        break;
    default:
        break;
    }
}

// --- Handles --------------------------------------------------------------------------------------

void CZV_CellTypeParameter::ShowPointEditors(bool show)
{
    for (qint32 i = 0; i < GetPointCount(); ++i) {
        const CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(i);
        // A handle is a widget of the page; it is shown and hidden through the property it has.
        QObject* handle = point ? point->GetHandle() : nullptr;
        if (handle && handle->isWidgetType())
            handle->setProperty("visible", show);
    }
}

void CZV_CellTypeParameter::DeselectAllPoints()
{
    for (qint32 i = 0; i < GetPointCount(); ++i) {
        if (CDumbObject* handle = HandleObject(GetDefinitionPointAt(i)))
            handle->SetBoolProperty(kSelectedKey, false, kNotifyWhenKeyNotifies);
    }
}

void CZV_CellTypeParameter::SetPointsEditable(bool editable)
{
    for (qint32 i = 0; i < GetPointCount(); ++i) {
        if (CDumbObject* handle = HandleObject(GetDefinitionPointAt(i)))
            handle->SetBoolProperty(kEditEnableKey, editable, kNotifyWhenKeyNotifies);
    }
}

// --- Peak tables ----------------------------------------------------------------------------------

void CZV_CellTypeParameter::ShowAllPeaks()
{
    CSplinesAndPolys& finder = GetWholeHistogramFinder();
    if (finder.m_bBusy)
        return;
    // Searched again on the histogram it holds, this time with the reasons of every rejection.
    finder.m_bRecordFilterInfo = true;
    finder.FindPeaks(GetIntProperty(kSmoothingBandWidthKey));
    zv::ShowTextDialog(QCoreApplication::translate("CSplinesAndPolys", "Show All Peaks"), finder.AllPeaksText());
    finder.m_bRecordFilterInfo = false;
}

void CZV_CellTypeParameter::ShowAllPeaksAtState()
{
    const CZV_CellType* cellType = GetCellType();
    CSplinesAndPolys& finder = GetStateFinder();
    if (!cellType || finder.m_bBusy)
        return;
    const qint32 states = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    if (states <= 0)
        return;
    const std::optional<int> state =
        CPromptService::AskInteger(GetMainWindow(), tr("User Input"), tr("Enter State"), states / 2, 0, states - 1, 1);
    if (!state)
        return;
    const CMatrix<double>& observed = ObservedBinStateMatrix();
    const qint32 bins = std::min(GetIntProperty(kMaxParamResolutionKey), observed.GetRows());
    if (observed.IsEmpty() || bins <= 0 || *state < 0 || *state >= observed.GetCols())
        return;
    std::vector<double> column(static_cast<size_t>(bins));
    for (qint32 b = 0; b < bins; ++b)
        column[size_t(b)] = observed[b][*state];
    finder.SetY(column.data(), bins);
    finder.m_bRecordFilterInfo = true;
    finder.FindPeaks(GetIntProperty(kSmoothingBandWidthKey) + 1);
    zv::ShowTextDialog(QCoreApplication::translate("CSplinesAndPolys", "Show All Peaks"), finder.AllPeaksText());
    finder.m_bRecordFilterInfo = false;
}

// --- Point arrangements ---------------------------------------------------------------------------

void CZV_CellTypeParameter::DistributeControlPoints()
{
    const CZV_CellType* cellType = GetCellType();
    const double range = cellType ? cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey) : 100.0;
    for (const auto& [position, state] : DistributedStates(
             GetPointCount(), IsCellTracking(GetIntProperty(kProfileTypeKey)), range)) {
        if (const CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(position))
            SetCurrent(point->GetState(), state);
    }
}

void CZV_CellTypeParameter::LevelControlPoints()
{
    const qint32 n = GetPointCount();
    if (n < 2)
        return;
    // Each point copies its neighbour as the neighbour stands after its own copy (relations may
    // have bent it), so a chain of relations is followed point by point.
    for (qint32 i = 1; i < n; ++i) {
        const CZV_ParameterDefinitionPoint* previous = GetDefinitionPointAt(i - 1);
        const CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(i);
        if (!previous || !point)
            continue;
        if (previous->GetParam())
            SetCurrent(point->GetParam(), previous->GetParam()->GetCurrentValue());
        if (previous->GetSD())
            SetCurrent(point->GetSD(), previous->GetSD()->GetCurrentValue());
    }
}

void CZV_CellTypeParameter::StackControlPoints()
{
    const qint32 n = GetPointCount();
    if (n < 2)
        return;
    for (qint32 i = 2; i < n; i += 2) {
        const CZV_ParameterDefinitionPoint* below = GetDefinitionPointAt(i - 2);
        const CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(i);
        if (!below || !point || !below->GetParam() || !below->GetSD())
            continue;
        SetCurrent(point->GetParam(),
                   below->GetParam()->GetCurrentValue() + kStackDistance * below->GetSD()->GetCurrentValue());
    }
}

// --- Script command -------------------------------------------------------------------------------

void CZV_CellTypeParameter::DoSetDefinitionPoint(CDataTransfer* packet)
{
    const auto fail = [packet](const QString& message) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = message;
    };
    const QVariant* index = packet->GetArg(CDataTransfer::ArgName(1));
    const QVariant* state = packet->GetArg(CDataTransfer::ArgName(2));
    const QVariant* param = packet->GetArg(CDataTransfer::ArgName(3));
    if (!index)
        return fail(tr("Must have the Definition Point's index as the first argument."));
    if (!state)
        return fail(tr("Must have the state index value as the second argument."));
    if (!param)
        return fail(tr("Must have the parameter value as the third argument."));
    const qint32 i = index->toInt();
    const CZV_ParameterDefinitionPoint* point = i >= 0 && i < GetPointCount() ? GetDefinitionPointAt(i) : nullptr;
    if (!point)
        return fail(tr("Definition point's index is out of range."));
    SetCurrent(point->GetState(), state->toDouble());
    SetCurrent(point->GetParam(), param->toDouble());
}
