// The expression profile's reactions to changes of its own keys: the reaction rows in the order
// they are tested, the follow-up of a new profile type, the status label of the graph's panel,
// and the point operations that only these reactions use (line spread, the intensity shift of
// cell tracking, the maximum transition of level profiles, the points placed on the found peaks).
//
// The reactions run on the GUI thread inside the setter that changed the key.  A follow-up write
// with mode 2 of a key that notifies runs that key's reaction before the current one goes on;
// mode 3 writes only tell the partners.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "SmartSystem/CArchive.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/PeakLogic.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Profiles/ZV_Relation.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

namespace L = zv::layouts;
using EP = CZV_CellTypeParameter;

constexpr qint32 kLabelStateKey = zv::KeyIdOf("LabelState");
constexpr qint32 kLabelColorKey = zv::KeyIdOf("LabelColor");
constexpr qint32 kLabelToolTipKey = zv::KeyIdOf("LabelToolTip");

// Status-label colours (opaque ARGB).
constexpr quint32 kNormalColor = 0xFF000000u;
constexpr quint32 kNotFoundColor = 0xFF808080u;
constexpr quint32 kExcludedColor = 0xFFFF0000u;
constexpr quint32 kNotClassifyingColor = 0xFF0000FFu;
constexpr quint32 kNoProfileColor = 0xFF00FF00u;

const QString kAnalyzeLine = QStringLiteral("AnalyzeData();");

bool IsCellTracking(qint32 type)
{
    return (type >= L::kCellTracking5 && type <= L::kCellTracking8) || type == L::kCellTracking;
}

bool IsPeakDetectionKey(qint32 key)
{
    switch (key) {
    case EP::kSmoothingBandWidthKey:
    case EP::kAutoSmoothingKey:
    case EP::kPercentNegativeThresholdKey:
    case EP::kMeanDifferenceRatioKey:
    case EP::kMinPeakHeightThresholdKey:
    case EP::kMinStatePeakHeightThresholdKey:
    case EP::kFitDifferenceDistanceKey:
    case EP::kMinPeakDeflectionThresholdKey:
    case EP::kSteeperSideFitKey:
    case EP::kWeightSmoothingKey:
    case EP::kTryNewPeakCodeKey:
        return true;
    default:
        return false;
    }
}

// The collapsible tool panel that holds the graph, or null when the graph sits elsewhere.
CDumbObject* ToolPanelOf(QObject* graph)
{
    // The parent object of a widget is its parent widget.
    auto* panel = graph && graph->isWidgetType() ? dynamic_cast<CDumbObject*>(graph->parent()) : nullptr;
    return panel && CIdentificationSystem::IsKindOfName(panel, QStringLiteral("CShrinkWidgetTool")) ? panel : nullptr;
}

// The status of a profile as its graph's panel shows it: the colour and the text before the
// legend of the tool tip.
struct ProfileStatus
{
    quint32 color;
    QString lead;
};

enum class StatusCode : qint32 { kNotFound, kExcluded, kNormal, kNoProfile, kNotClassifying };

StatusCode StatusCodeOf(const CZV_CellTypeParameter* profile)
{
    const qint32 type = profile->GetIntProperty(EP::kProfileTypeKey);
    if (!profile->GetBoolProperty(EP::kEnableParameterKey))
        return StatusCode::kNotFound;
    if (profile->GetBoolProperty(EP::kDisableParameterOverrideKey))
        return StatusCode::kExcluded;
    if (profile->GetBoolProperty(EP::kUseForClassifyingKey) || type == L::kNone)
        return type != L::kNone ? StatusCode::kNormal : StatusCode::kNoProfile;
    return StatusCode::kNotClassifying;
}

ProfileStatus StatusOf(StatusCode code)
{
    switch (code) {
    case StatusCode::kNotFound:
        return {kNotFoundColor, EP::tr("Measurement not found\n\n")};
    case StatusCode::kExcluded:
        return {kExcludedColor, EP::tr("Expression profile excluded\n\n")};
    case StatusCode::kNormal:
        return {kNormalColor, QString()};
    case StatusCode::kNoProfile:
        return {kNoProfileColor, EP::tr("No expression profile currently assigned\n\n")};
    case StatusCode::kNotClassifying:
        break;
    }
    return {kNotClassifyingColor, EP::tr("Expression profile not classifying\n\n")};
}

// The relations of a value of the kind whose linked value is at the path (compared as stored).
QList<CZV_Relation*> RelationsTo(const CZV_Value* value, qint32 kind, const CZV_Value* linked)
{
    QList<CZV_Relation*> found;
    const CZV_AllRelations* relations = value ? value->GetRelations() : nullptr;
    if (!relations || !linked)
        return found;
    const QString path = CLinkageSystem::BuildObjectPath(linked);
    for (CZV_Relation* relation : relations->GetRelationList()) {
        if (relation->GetIntProperty(CZV_Relation::kRelationKey) == kind &&
            relation->GetStringProperty(CZV_Relation::kRelationLinkPathKey).compare(path, Qt::CaseSensitive) == 0)
            found.append(relation);
    }
    return found;
}

// What marking the fittable values asks of the cell type, without the marks: its events' bins
// are built again at its next preparation when the profile is in use with at least two points.
// A wider test than the marking's (which also needs a value of a marked kind): at worst the bins
// are built once more than needed.
void RequestRebuildWhenFittable(const CZV_CellTypeParameter* profile)
{
    if (profile->GetPointCount() < 2 || !profile->GetBoolProperty(EP::kEnableParameterKey) ||
        !profile->GetBoolProperty(EP::kMatchStatusKey))
        return;
    if (CZV_CellType* cellType = profile->GetCellType())
        cellType->SetRebuildRequest(true);
}

void SetCurrent(CZV_Value* value, double v)
{
    if (value)
        value->SetDoubleProperty(CZV_Value::kCurrentValueKey, v, CPropertyManager::kNotifyWhenKeyNotifies);
}

}  // namespace

// --- The reaction rows ----------------------------------------------------------------------------

void CZV_CellTypeParameter::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    if (!packet || CArchive::IsArchiveActive())
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    if (!id)
        return;
    const qint32 key = id->toInt();
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    const QVariant* changedEntry = packet->GetArg(QStringLiteral("PropChanged"));
    const bool quiet = control && control->toInt() == kNotifyLoaded;
    const bool changed = changedEntry && changedEntry->toBool();

    const auto matchedButDisabled = [this] {
        return GetBoolProperty(kMatchStatusKey) && GetBoolProperty(kDisableParameterOverrideKey);
    };

    // Keys that react to quiet changes too, and the keys whose reaction a quiet change skips.
    if (key == kMatchStatusKey) {
        // An excluded profile cannot be switched on: the partners see it off again.
        if (matchedButDisabled())
            SetBoolProperty(kMatchStatusKey, false, kNotifyPartnersOnly);
        CallGraph("UpdateMatchStatusIcon");
        if (quiet)
            return;
        MarkFittablePoints();
        SubmitAnalyzeData();
        return;
    }
    if (key == kInverseProfileKey && !quiet) {
        MarkFittablePoints();
        UpdatePhenotype();
        if (GetBoolProperty(kMatchStatusKey))
            SubmitAnalyzeData();
        return;
    }
    if (key == kParameterNormalRangeKey && !quiet) {
        SubmitAnalyzeData();
        return;
    }
    if (key == kDisableParameterOverrideKey && !quiet) {
        // MatchStatus notifies, so its own reaction follows.
        if (matchedButDisabled())
            SetBoolProperty(kMatchStatusKey, false, kNotifyWhenKeyNotifies);
        return;
    }
    if (key == kEnableParameterKey && !quiet) {
        // Every analysis writes the flag again, mostly with the value it has: the values then keep
        // the marks they have, but the cell type still builds the events' bins again, as a changed
        // flag asks, since the packet's rows may have been rewritten in place.  The label may be
        // stale from a change of another of its keys.
        if (changed)
            MarkFittablePoints();
        else
            RequestRebuildWhenFittable(this);
        UpdateStatusLabel();
        return;
    }
    if (key == kLogLikeKey) {
        // Log-like measurements spread by a constant SD only.
        if (GetBoolProperty(kLogLikeKey)) {
            SetIntProperty(kCVModeKey, 0, kNotifyWhenKeyNotifies);
            NotifyPropertyState(kCVModeKey, false);
        } else {
            NotifyPropertyState(kCVModeKey, true);
        }
        return;
    }
    if (quiet)
        return;

    CSmartObject* model = GetCellTypeMap();
    if (key == kParameterSelectedKey) {
        UpdateStatusLabel();
        if (!GetBoolProperty(kMatchStatusKey) && GetBoolProperty(kParameterSelectedKey))
            CallGraph("InvalidatePlots");
        return;
    }
    if (key == kParameterColorKey || key == kParameterAbbreviationKey) {
        const bool color = key == kParameterColorKey;
        if (!color)
            UpdatePhenotype();
        if (model) {
            CDataTransfer notice;
            notice.SetArg(CDataTransfer::ArgName(1), GetName());
            if (color)
                notice.SetArg(CDataTransfer::ArgName(2), GetUIntProperty(kParameterColorKey));
            else
                notice.SetArg(CDataTransfer::ArgName(2), GetStringProperty(kParameterAbbreviationKey));
            model->Notify(CZV_CellTypeMap::MODEL_NOTIFICATION, color ? kColorChanged : kAbbreviationChanged, &notice);
        }
        return;
    }
    if (key == kVarianceSourceKey && changed) {
        const qint32 source = GetIntProperty(kVarianceSourceKey);
        // The observed sources take their spread from the data, not from LineSpreadValue.
        NotifyPropertyState(kLineSpreadValueKey, source != 1 && source != 3);
        ApplyLineSpread(false);
        CallGraph("InvalidatePlots");
        MarkFittablePoints();
        const CZV_CellType* cellType = GetCellType();
        if (auto* document = dynamic_cast<CZV_CellTypeMap*>(model);
            document && cellType && cellType->GetBoolProperty(CZV_CellType::kImmediateAnalysisModeKey))
            document->Analyze();
        return;
    }
    if (key == kLineSpreadValueKey && changed) {
        ApplyLineSpread(true);
        CallGraph("UpdatePlotArea");
        MarkFittablePoints();
        return;
    }
    if (key == kFactor1Key && changed) {
        if (IsCellTracking(GetIntProperty(kProfileTypeKey)))
            ApplyIntensityShift();
        return;
    }
    if ((key == kParameterLowFractionKey || key == kParameterHighFractionKey) && changed) {
        CZV_CellType* cellType = GetCellType();
        if (!cellType)
            return;
        if (CZV_CellTypeTable* table = cellType->GetTable())
            table->ComputeFractionIntensities(this);
        CallGraph("UpdatePlotArea");
        Notify(PROFILE_NOTIFICATION, kNotifyPlain, nullptr);
        return;
    }
    if (key == kProfileTypeKey) {
        ReactToProfileType(changed);
        return;
    }
    if (key == kUseForEnrichingKey) {
        // Enriching is a kind of classifying.
        if (GetBoolProperty(kUseForEnrichingKey))
            SetBoolProperty(kUseForClassifyingKey, true, kNotifyPartnersOnly);
        return;
    }
    if (key == kUseForClassifyingKey) {
        if (!GetBoolProperty(kUseForClassifyingKey))
            SetBoolProperty(kUseForEnrichingKey, false, kNotifyPartnersOnly);
        UpdatePhenotype();
        if (GetBoolProperty(kMatchStatusKey))
            SubmitAnalyzeData();
        return;
    }
    if (IsPeakDetectionKey(key)) {
        AutoChooseProfileType();
        // The band width the automatic smoothing chose is shown to the partners.
        if (key == kAutoSmoothingKey)
            SetIntProperty(kSmoothingBandWidthKey, GetIntProperty(kSmoothingBandWidthKey), kNotifyPartnersOnly);
        if (model)
            model->Notify(CZV_CellTypeMap::MODEL_NOTIFICATION, kPeakSettingsChanged, nullptr);
        return;
    }
    if (key == kMaximumTransitionKey) {
        ApplyMaximumTransition();
        return;
    }
    if (key == kBranchedKey)
        return;
    if (key == kParameterUtilityActionsKey && changed)
        RunUtilityAction(GetIntProperty(kParameterUtilityActionsKey));
}

void CZV_CellTypeParameter::ReactToProfileType(bool changed)
{
    const qint32 type = GetIntProperty(kProfileTypeKey);
    if (changed)
        UpdateDragPointsForType(type);
    AutoChooseProfileType();
    SetIntProperty(kVarianceSourceKey, 0, kNotifyPartnersOnly);
    MergePeaksToLevelCount();
    PlacePointsOnPeaks();
    if (type == L::kConstant) {
        // Only Constant profiles may enrich.
        NotifyPropertyState(kUseForEnrichingKey, true);
        UpdatePhenotype();
        return;
    }
    SetBoolProperty(kUseForEnrichingKey, false, kNotifyPartnersOnly);
    NotifyPropertyState(kUseForEnrichingKey, false);
    if (type != L::kNone) {
        // Both notify: their own reactions follow (and each re-analyses a matched profile).
        SetIntProperty(kInverseProfileKey, 0, kNotifyWhenKeyNotifies);
        SetBoolProperty(kUseForClassifyingKey, true, kNotifyWhenKeyNotifies);
        // A progression needs more than the two states of a constant-only cell type.
        if (CZV_CellType* cellType = GetCellType();
            cellType && cellType->GetIntProperty(CZV_CellType::kChooseStateResolutionKey) == 0)
            cellType->SetIntProperty(CZV_CellType::kChooseStateResolutionKey, 1, kNotifyWhenKeyNotifies);
    }
    UpdatePhenotype();
}

void CZV_CellTypeParameter::SubmitAnalyzeData()
{
    Submit(kAnalyzeLine, true);
}

void CZV_CellTypeParameter::CallGraph(const char* operation) const
{
    if (m_graph)
        QMetaObject::invokeMethod(m_graph, operation);
}

// --- Status label ---------------------------------------------------------------------------------

void CZV_CellTypeParameter::UpdateStatusLabel()
{
    // Every analysis asks for the label again.  The panel found last is the answer for the same
    // parent of the same type; the label is made again only when what it shows changed or the
    // panel changed any of its values since the label was last made.
    ShownStatus& shown = m_shownStatus;
    QObject* parent = m_graph && m_graph->isWidgetType() ? m_graph->parent() : nullptr;
    const std::type_info* parentType = parent ? &typeid(*parent) : nullptr;
    if (!parent || parent != shown.parent || parentType != shown.parentType)
        shown = {parent, parentType, ToolPanelOf(m_graph)};
    CDumbObject* panel = shown.panel;
    if (!panel)
        return;
    const qint32 selected = GetBoolProperty(kParameterSelectedKey) ? 1 : 0;
    const StatusCode code = StatusCodeOf(this);
    if (shown.made && shown.panelStamp == panel->GetValueStamp() && shown.selected == selected
        && shown.code == qint32(code))
        return;
    // A value the panel already holds is not written again: its reaction would find nothing changed.
    const auto holds = [panel](qint32 key, const QVariant& value) {
        return panel->HasProperty(key) && panel->GetPropertyValue(key) == value;
    };
    const QVariant state(selected);
    if (!holds(kLabelStateKey, state))
        panel->SetVariantProperty(kLabelStateKey, state, kNotifyWhenKeyNotifies);
    const QString legend = tr("Black:\tnormal\nGray:\tnot found\nRed:\texcluded\nBlue:\tnot classifying\nGreen:\tno profile");
    const ProfileStatus status = StatusOf(code);
    const QVariant color(status.color);
    if (!holds(kLabelColorKey, color))
        panel->SetVariantProperty(kLabelColorKey, color, kNotifyWhenKeyNotifies);
    const QString tip = status.lead + legend;
    if (!holds(kLabelToolTipKey, tip))
        SetLabelToolTip(tip, kNotifyWhenKeyNotifies);
    // Kept only when the panel's reactions left the label as made.
    shown.made = holds(kLabelStateKey, state) && holds(kLabelColorKey, color) && holds(kLabelToolTipKey, tip);
    shown.panelStamp = panel->GetValueStamp();
    shown.selected = selected;
    shown.code = qint32(code);
}

void CZV_CellTypeParameter::SetLabelToolTip(const QString& text, quint32 mode)
{
    if (CDumbObject* panel = ToolPanelOf(m_graph))
        panel->SetStringProperty(kLabelToolTipKey, text, mode);
}

// --- Line spread ------------------------------------------------------------------------------------

bool CZV_CellTypeParameter::ObservedSDAtState(double stateValue, double& sd) const
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    const qint32 column = GetIntProperty(kParameterIndexKey);
    const qint32 states = cellType ? cellType->GetIntProperty(CZV_CellType::kStateResolutionKey) : 0;
    const double range = cellType ? cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey) : 0.0;
    if (!table || column < 0 || states <= 0 || !(range > 0.0) || !std::isfinite(stateValue))
        return false;
    const qint32 group = CRCGroup::FindChildIndex(table, QStringLiteral("Parameter Observed SDs"));
    const CRCGroup* block = group >= 0 ? table->GetGroup(group) : nullptr;
    if (!block || column >= block->GetAllocatedColumns())
        return false;
    const qint32 state = std::clamp(qint32(std::floor(stateValue * states / range)), 0, states - 1);
    CRowColumn::RowTable rows = table->LockData();
    if (!rows)
        return false;
    bool found = false;
    if (state < table->GetAllocatedRows()) {
        const double value = reinterpret_cast<const double*>(rows[state][group])[column];
        // A state without events has no observed spread.
        if (std::isfinite(value) && value > 0.0) {
            sd = value;
            found = true;
        }
    }
    table->UnlockData();
    return found;
}

void CZV_CellTypeParameter::ApplyLineSpread(bool applyToHandles)
{
    const qint32 n = GetPointCount();
    if (!GetAllDefinitionPoints() || n < 2)
        return;
    const double spread = GetDoubleProperty(kLineSpreadValueKey);
    const bool constantSD = GetBoolProperty(kLogLikeKey) || GetIntProperty(kCVModeKey) == 0;
    const double constant = constantSD ? spread : 0.0;
    const double percent = constantSD ? 0.0 : spread;
    const auto estimated = [&](const CZV_Value* param) { return param->GetCurrentValue() * percent / 100.0 + constant; };

    const qint32 source = GetIntProperty(kVarianceSourceKey);
    if (source == 2) {
        // Manual entry: only the points the user sees by their handles follow the line spread.
        if (!applyToHandles || !m_graph)
            return;
        for (qint32 i = 0; i < n; ++i) {
            CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(i);
            if (point && point->GetHandle() && point->GetParam() && point->GetSD())
                SetCurrent(point->GetSD(), estimated(point->GetParam()));
        }
        return;
    }
    const bool validStatistics = GetBoolProperty(kHasValidStatsKey);
    // The observed SDs come from the last analysis; without one the points keep their SDs.
    if (source == 3 && !validStatistics)
        return;
    for (qint32 i = 0; i < n; ++i) {
        CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(i);
        CZV_Value* param = point ? point->GetParam() : nullptr;
        CZV_Value* sd = point ? point->GetSD() : nullptr;
        if (!param || !sd)
            continue;
        double s = 0.0;
        switch (source) {
        case 0:
            s = estimated(param);
            break;
        case 1:
            s = validStatistics ? sd->GetDoubleProperty(CZV_Value::kAverageValueKey) : estimated(param);
            break;
        case 3: {
            const CZV_Value* state = point->GetState();
            if (!state || !ObservedSDAtState(state->GetCurrentValue(), s))
                s = sd->GetDoubleProperty(CZV_Value::kAverageValueKey);
            break;
        }
        default:
            continue;
        }
        SetCurrent(sd, s);
    }
}

// --- Intensity shift and maximum transition -------------------------------------------------------

void CZV_CellTypeParameter::ApplyIntensityShift()
{
    const qint32 n = GetPointCount();
    if (n < 4)
        return;
    const double factor = GetDoubleProperty(kFactor1Key);
    // Each generation's end point is tied "Linear to" the next generation's start.
    for (qint32 i = 1; i < n - 1; i += 2) {
        const CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(i);
        const CZV_ParameterDefinitionPoint* next = GetDefinitionPointAt(i + 1);
        if (!point || !next)
            continue;
        for (CZV_Relation* relation : RelationsTo(point->GetParam(), CZV_Relation::kLinearTo, next->GetParam()))
            relation->SetDoubleProperty(CZV_Relation::kOffsetKey, factor, kNotifyWhenKeyNotifies);
    }
    // A small move of the first end lets every relation apply the new offset.
    if (const CZV_ParameterDefinitionPoint* first = GetDefinitionPointAt(1); first && first->GetParam())
        SetCurrent(first->GetParam(), first->GetParam()->GetCurrentValue() + 0.1);
    CallGraph("UpdatePlotArea");
    MarkFittablePoints();
}

void CZV_CellTypeParameter::ApplyMaximumTransition()
{
    const qint32 n = GetPointCount();
    if (n < 4)
        return;
    const double maximum = GetDoubleProperty(kMaximumTransitionKey);
    const auto bound = [maximum](CZV_Relation* relation, double offset) {
        if (maximum < 0.0) {
            relation->SetBoolProperty(CZV_Relation::kEnableKey, false, kNotifyWhenKeyNotifies);
            return;
        }
        relation->SetDoubleProperty(CZV_Relation::kOffsetKey, offset, kNotifyWhenKeyNotifies);
        if (!relation->GetBoolProperty(CZV_Relation::kEnableKey))
            relation->SetBoolProperty(CZV_Relation::kEnableKey, true, kNotifyWhenKeyNotifies);
    };
    // Transition pairs (i, i + 1): the end of one level and the start of the next.
    qint32 last = -1;
    for (qint32 i = 1; i < n - 1; i += 2) {
        last = i;
        const CZV_ParameterDefinitionPoint* end = GetDefinitionPointAt(i);
        const CZV_ParameterDefinitionPoint* start = GetDefinitionPointAt(i + 1);
        CZV_Value* si = end ? end->GetState() : nullptr;
        CZV_Value* sj = start ? start->GetState() : nullptr;
        if (!si || !sj)
            continue;
        for (CZV_Relation* relation : RelationsTo(si, CZV_Relation::kGreaterThan, sj))
            bound(relation, -maximum);
        for (CZV_Relation* relation : RelationsTo(sj, CZV_Relation::kLessThan, si))
            bound(relation, maximum);
    }
    const CZV_ParameterDefinitionPoint* end = GetDefinitionPointAt(last);
    const CZV_ParameterDefinitionPoint* start = GetDefinitionPointAt(last + 1);
    CZV_Value* si = end ? end->GetState() : nullptr;
    CZV_Value* sj = start ? start->GetState() : nullptr;
    if (!si || !sj)
        return;
    const double a = si->GetCurrentValue();
    const double b = sj->GetCurrentValue();
    if (maximum == 0.0)
        SetCurrent(si, (a + b) / 2.0);
    else if (a - b > maximum)
        SetCurrent(sj, a + maximum);
}

// --- Points on the peaks ------------------------------------------------------------------------------

bool CZV_CellTypeParameter::PlacePointsOnPeaks()
{
    const zv::ProfilePeakList& peaks = GetPeaks();
    const qint32 type = GetIntProperty(kProfileTypeKey);
    const bool step = type == L::kStepUp || type == L::kStepDown;
    const bool levels = type >= L::kThreeLevels && type <= L::kFiveLevels;
    if (peaks.empty() || (type != L::kConstant && !step && !levels))
        return false;
    const qint32 count = qint32(peaks.size());
    const auto take = [this](qint32 k, const CSplinePeak& peak) {
        if (const CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(k)) {
            SetCurrent(point->GetParam(), zv::peaks::Mean(peak));
            SetCurrent(point->GetSD(), zv::peaks::SD(peak));
        }
    };
    if (type == L::kConstant) {
        const qint32 predicted = GetIntProperty(kPredictedPeakKey);
        take(0, *peaks[size_t(predicted >= 0 && predicted < count ? predicted : 0)]);
        return true;
    }
    const CZV_CellType* cellType = GetCellType();
    const bool progression = cellType && cellType->HasMatchedProgression();
    const bool events = cellType && cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey) > 0;
    const qint32 states = cellType ? cellType->GetIntProperty(CZV_CellType::kStateResolutionKey) : 100;
    const double range = cellType ? cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey) : 100.0;
    // The inner States are those the fitting's level estimation places, on the 0 .. 100 axis.
    const std::vector<zv::peaks::LevelStateWrite> writes =
        zv::peaks::LevelStateWrites(peaks, type, progression, events, states);
    const auto placeState = [&](const zv::peaks::LevelStateWrite& write) {
        if (const CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(write.position))
            SetCurrent(point->GetState(), write.value * range / 100.0);
    };
    if (step) {
        if (count < 2)
            return true;
        const bool forward = progression || type == L::kStepUp;
        take(0, forward ? *peaks.front() : *peaks.back());
        take(3, forward ? *peaks.back() : *peaks.front());
        for (const zv::peaks::LevelStateWrite& write : writes)
            placeState(write);
        return true;
    }
    if (count < 3)
        return true;
    // Level by level: the end of one level, then the start of the next, which takes its peak.
    take(0, *peaks[0]);
    for (const zv::peaks::LevelStateWrite& write : writes) {
        placeState(write);
        if (write.position % 2 == 0)
            take(write.position, *peaks[size_t(write.position / 2)]);
    }
    return true;
}
