// How a cell type reacts to its property changes and to the object model's fixed moments (built,
// copied, removed, stored, read, converted from an older version, processed), its identity
// texts, and the small whole-cell-type operations the reactions and other objects call.

#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/CellTypes/ZV_CellType.h"

#include "Utilities/ScriptQuoting.h"
#include "ListModeEngine/CClusterStateGroup.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CCommonInterface.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "Utilities/CPromptService.h"

#include <cmath>

namespace {

constexpr qint32 kQlxCheckBoxKey = zv::KeyIdOf("QlxCheckBox");
constexpr qint32 kIsHiddenKey = zv::KeyIdOf("IsHidden");
constexpr qint32 kPanelShown = 4096;
constexpr qint32 kPanelHidden = 4097;

// The "State" value of every definition point of every profile, in list order.
QList<CZV_Value*> StateValuesOf(const CZV_CellType* cellType)
{
    QList<CZV_Value*> values;
    for (CZV_CellTypeParameter* profile : cellType->GetProfiles()) {
        for (qint32 i = 0; i < profile->GetPointCount(); ++i) {
            CZV_ParameterDefinitionPoint* point = profile->GetDefinitionPointAt(i);
            if (CZV_Value* state = point ? point->GetState() : nullptr)
                values.append(state);
        }
    }
    return values;
}

// The collapsible panel that holds a profile's graph shows or hides it; profiles without a graph
// in a panel are passed over.
void SetGraphPanelShown(CZV_CellTypeParameter* profile, bool shown)
{
    QObject* graph = profile ? profile->GetGraph() : nullptr;
    if (auto* panel = graph ? dynamic_cast<CPropertyManager*>(graph->parent()) : nullptr)
        panel->SetIntProperty(kIsHiddenKey, shown ? kPanelShown : kPanelHidden, CPropertyManager::kNotifyWhenKeyNotifies);
}

}  // namespace

// --- Construction and identity ------------------------------------------------------------------

void CZV_CellType::InitMembers()
{
    SetBoolProperty(kCellTypeEnableKey, false, kNotifyWhenKeyNotifies);
    SetStringProperty(kBinaryExtensionKey, QStringLiteral("typ"), kNotifyWhenKeyNotifies);
    SetStringProperty(kFileDescriptionKey, tr("Cell Type"), kNotifyWhenKeyNotifies);
    SetIntProperty(kFileFormatKey, 0, kNotifyWhenKeyNotifies);
    SetUIntProperty(kColorKey, GetUIntProperty(kCellTypeColorKey), kNotifyWhenKeyNotifies);
    // Written back to themselves so that the reaction fills the cached copies.
    SetIntProperty(kStateResolutionKey, GetIntProperty(kStateResolutionKey), kNotifyWhenKeyNotifies);
    SetDoubleProperty(kStateDynamicRangeKey, GetDoubleProperty(kStateDynamicRangeKey), kNotifyWhenKeyNotifies);
    m_stateCount = GetIntProperty(kStateResolutionKey);
    m_dynamicRange = GetDoubleProperty(kStateDynamicRangeKey);
    m_progressionTimer = -1;
    m_progressionTick = 0;
    m_progressionWindow = {0, 100};
    m_animationTimer = -1;
    m_animationTick = 0;
    m_rebuildRequest = false;
    m_keptExclusionProbability = 0.0;
    m_editingUnlocked = true;
}

QString CZV_CellType::GetDescription()
{
    const QString gap(12, QLatin1Char(' '));
    return tr("This editor contains properties and actions that relate to the current Cell Type tab. <br><br>") + gap +
           tr("A Zorvane model can contain any number of Cell Types. Each Cell Type has its own collection") + gap +
           tr("of expression profiles that define the attributes of events that") + gap +
           tr("will be selected into that Cell Type. Edit the User Name with a short description of the cell type.") +
           gap + tr("Use the description field for more information.") + gap +
           tr("Each event (cell) can be classified into one of the enabled Cell Types or assigned as an") + gap +
           tr("unclassified event. An event cannot be assigned to more than one Cell Type.");
}

CZV_CellTypeMap* CZV_CellType::GetModelDocument() const
{
    const CSmartObject* parent = GetParentObject();
    return parent ? dynamic_cast<CZV_CellTypeMap*>(parent->GetParentObject()) : nullptr;
}

QString CZV_CellType::GetGateStateName() const
{
    const CSmartObject* parent = GetParentObject();
    return QStringLiteral("G%1").arg((parent ? parent->IndexOfChild(this) : -1) + 1);
}

qint32 CZV_CellType::GetEventCount() const
{
    CZV_CellTypeMap* model = GetModelDocument();
    if (model && model->GetAnalysisCellTypes().contains(const_cast<CZV_CellType*>(this)))
        return GetIntProperty(kCellTypeTotalEventsKey);
    const CZV_OtherCellType* waste = model ? model->GetWaste() : nullptr;
    return waste ? waste->GetIntProperty(CZV_OtherCellType::kUnclassifiedNumEventsKey) : 0;
}

CSmartListMode* CZV_CellType::GetModelListModePacket() const
{
    CZV_CellTypeMap* model = GetModelDocument();
    return model ? model->GetCurrentPacket() : nullptr;
}

bool CZV_CellType::IsUsedByMaps() const
{
    CZV_CellTypeMap* model = GetModelDocument();
    if (!model)
        return false;
    QList<CDumbObject*> maps;
    model->CollectMatchingDescendants(maps, QStringLiteral("CZV_TSNEAllPlots"));
    const QString userName = GetStringProperty(kUserNameKey);
    for (CDumbObject* map : std::as_const(maps)) {
        const auto* tree = dynamic_cast<const CSmartObject*>(map);
        const CDumbObject* item = tree ? tree->FindChildRecursive(userName, true, false) : nullptr;
        if (item && item->GetName() == userName && item->GetBoolProperty(kQlxCheckBoxKey))
            return true;
    }
    return false;
}

// --- Property reactions ---------------------------------------------------------------------------

void CZV_CellType::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (!id)
        return;
    const qint32 key = id->toInt();
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    // A quiet write (archives and copies) has no side effects for most keys.
    const bool quiet = control && control->toInt() == kNotifyLoaded;

    switch (key) {
    case kUserNameKey:
        if (!quiet) {
            CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get();
            QWidget* window = layer ? GetMainWindow() : nullptr;
            if (window && layer->HasCellTypeTabs(window)) {
                const qint32 tab = layer->IndexOfTab(window, layer->PageOf(*this));
                if (tab >= 0)
                    layer->RefreshTab(window, tab, *this);
            }
            RefreshPageTitle();
        }
        return;
    case kCellTypeColorKey:
        if (!quiet)
            SyncColorWithFirstStage(true, true);
        return;
    case kCellTypeTotalEventsKey:
        return;
    case kCellTypePercentKey:
        if (!quiet)
            if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
                layer->ShowCellTypePercent(*this);
        return;
    case kChooseStateResolutionKey:
        if (!quiet) {
            const qint32 states = StatesOfResolutionChoice(GetIntProperty(kChooseStateResolutionKey));
            if (states > 0)
                SetIntProperty(kStateResolutionKey, states, kNotifyWhenKeyNotifies);
        }
        return;
    case kStateResolutionKey:
        if (GetIntProperty(kStateResolutionKey) < 2)
            SetIntProperty(kStateResolutionKey, 2, kNotifyPartnersOnly);
        m_stateCount = GetIntProperty(kStateResolutionKey);
        MarkAllFittablePoints();
        return;
    case kExclusionProbabilityKey:
        if (!quiet && GetDoubleProperty(kExclusionProbabilityKey) > 0.0)
            SetDoubleProperty(kOldExclusionProbabilityKey, GetDoubleProperty(kExclusionProbabilityKey),
                              kNotifyWhenKeyNotifies);
        return;
    case kStateDynamicRangeKey:
        if (GetDoubleProperty(kStateDynamicRangeKey) < 1.0)
            SetDoubleProperty(kStateDynamicRangeKey, 1.0, kSilent);
        m_dynamicRange = GetDoubleProperty(kStateDynamicRangeKey);
        return;
    case kStateIndexRCSKey:
        UpdateStateFrequencyLabel();
        return;
    case kShowParameterXAxesKey:
        if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
            layer->LayoutDesignGraphs(*this);
        return;
    case kStartAnimationKey:
        // A stored value starts no timer halfway through reading; ProcessObject starts it later.
        if (!CArchive::IsArchiveActive())
            UpdateProgressionAnimation();
        return;
    case kAnimationClassificationSpeedKey:
        if (!CArchive::IsArchiveActive() && m_animationTimer != -1) {
            killTimer(m_animationTimer);
            m_animationTimer = startTimer(qMax(1, GetIntProperty(kAnimationClassificationSpeedKey)), Qt::CoarseTimer);
            m_animationTick = 0;
        }
        return;
    default:
        break;
    }
    if (quiet)
        return;
    if (key == kCellTypeUtilityActionsKey) {
        if (!changed || !changed->toBool())
            return;
        // A one-shot menu: it always rests on "Click to see actions", so choosing the same entry
        // again runs it again.
        const qint32 action = GetIntProperty(kCellTypeUtilityActionsKey);
        SetIntProperty(kCellTypeUtilityActionsKey, 0, kNotifyPartnersOnly);
        RunUtilityAction(action);
        if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
            layer->LayoutDesignGraphs(*this);
        return;
    }
    if (key == kDefaultPageWidthKey || key == kDefaultPageHeightKey) {
        if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
            layer->ApplyPageSize(*this);
    }
}

void CZV_CellType::RunUtilityAction(qint32 action)
{
    switch (action) {
    case 1:
        for (CZV_CellTypeParameter* profile : GetProfiles())
            profile->UpdateFromDatabaseParameter(false);
        CPromptService::Information(GetMainWindow(), tr("Update from database parameters"),
                                    tr("All parameters were updated from the corresponding database parameters, "
                                       "including transforms."));
        break;
    case 2:
        for (CZV_CellTypeParameter* profile : GetProfiles())
            profile->DeselectAllPoints();
        break;
    case 3:
        for (CZV_CellTypeParameter* profile : GetProfiles())
            profile->SetBoolProperty(CZV_CellTypeParameter::kUseForEnrichingKey, false, kNotifyWhenKeyNotifies);
        break;
    case 4:
    case 5:
        LinkSelectedPoints(action == 4);
        break;
    case 6:
        for (CZV_CellTypeParameter* profile : GetProfiles())
            SetGraphPanelShown(profile, profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey));
        break;
    case 7:
        for (CZV_CellTypeParameter* profile : GetProfiles())
            SetGraphPanelShown(profile, false);
        break;
    case 8:
    case 9:
        ShowPointEditors(action == 8);
        break;
    case 10:
        DelayedSubmit(QStringLiteral("cellType = GetCellType(") + ScriptQuote(GetName()) +
                      QStringLiteral("); cellType.FidelityAnalysis();"));
        break;
    case 11:
        for (CZV_Value* state : StateValuesOf(this))
            state->SetDoubleProperty(CZV_Value::kCurrentValueKey, std::round(state->GetCurrentValue()),
                                     kNotifyPartnersOnly);
        break;
    case 12:
        for (CZV_Value* state : StateValuesOf(this)) {
            state->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, 0, kNotifyPartnersOnly);
            state->SetBoolProperty(CZV_Value::kFitStatusKey, false, kNotifyPartnersOnly);
        }
        break;
    default:
        break;
    }
}

void CZV_CellType::ShowParameterPanels(bool showEnabled)
{
    for (CZV_CellTypeParameter* profile : GetProfiles())
        SetGraphPanelShown(profile,
                           showEnabled && profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey));
}

void CZV_CellType::ShowPointEditors(bool show)
{
    for (CZV_CellTypeParameter* profile : GetProfiles())
        profile->ShowPointEditors(show);
}

void CZV_CellType::UpdateStateFrequencyLabel()
{
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        layer->UpdateStateFrequencyLabel(*this);
}

void CZV_CellType::RefreshPageTitle()
{
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        layer->RefreshPageTitle(*this);
}

// --- Linked points and relations ------------------------------------------------------------------

void CZV_CellType::LinkSelectedPoints(bool link)
{
    QList<CZV_Value*> values;
    for (CZV_CellTypeParameter* profile : GetProfiles())
        profile->CollectFittablePoints(values,
                                       CZV_CellTypeParameter::kFitEnabled | CZV_CellTypeParameter::kFitSelectedHandle |
                                           CZV_CellTypeParameter::kFitState,
                                       true);
    if (values.size() < 2)
        return;
    CZV_Value* reference = nullptr;
    for (CZV_Value* value : std::as_const(values)) {
        if (value->GetBoolProperty(CZV_Value::kFitStatusKey)) {
            reference = value;
            break;
        }
    }
    if (!reference)
        return;
    for (CZV_Value* value : std::as_const(values)) {
        if (value == reference)
            continue;
        // The others follow the fitted one at their present distance.
        if (link)
            reference->SetRelation(value, CZV_Relation::kLinearTo, 1.0,
                                   reference->GetCurrentValue() - value->GetCurrentValue(), true);
        else
            reference->RemoveRelation(value, CZV_Relation::kLinearTo, true);
    }
}

void CZV_CellType::RemoveDuplicateRelations()
{
    for (CZV_CellTypeParameter* profile : GetProfiles()) {
        for (qint32 i = 0; i < profile->GetPointCount(); ++i) {
            CZV_ParameterDefinitionPoint* point = profile->GetDefinitionPointAt(i);
            if (!point)
                continue;
            for (CDumbObject* child : point->GetChildren()) {
                auto* value = dynamic_cast<CZV_Value*>(child);
                if (CZV_AllRelations* relations = value ? value->GetRelations() : nullptr)
                    relations->EliminateDuplicateRelations();
            }
        }
    }
}

void CZV_CellType::UpdateRelationLinkPaths()
{
    QList<CDumbObject*> relations;
    CollectMatchingDescendants(relations, QString::fromLatin1(CZV_Relation::s_className));
    for (CDumbObject* object : std::as_const(relations)) {
        if (auto* relation = dynamic_cast<CZV_Relation*>(object))
            relation->UpdateLinkPath();
    }
}

// --- Object-model moments -------------------------------------------------------------------------

void CZV_CellType::OnCopied(CDumbObject* source)
{
    CSmartObject::OnCopied(source);
    // A copy is told apart by its own unique name.
    if (source && GetAttached() != kDetached && source->GetAttached() != kDetached)
        SetStringProperty(kUserNameKey, GetName(), kNotifyWhenKeyNotifies);
}

void CZV_CellType::OnRemoveFromParent()
{
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        layer->HidePage(*this);
    if (GetBoolProperty(kStartAnimationKey))
        SetBoolProperty(kStartAnimationKey, false, kNotifyWhenKeyNotifies);
    CZV_CellTypeMap* model = GetModelDocument();
    CListModeEngine* engine = model ? model->GetListModeEngine() : nullptr;
    if (auto* gates = engine ? dynamic_cast<CGateStateGroup*>(engine->GetGateStateGroup()) : nullptr) {
        const QString name = GetGateStateName();
        gates->RemoveGateState(name);
        if (auto* clusters = dynamic_cast<CClusterStateGroup*>(engine->GetClusterStateGroup()))
            clusters->RemoveClusterState(name);
    }
    // The page leaves the tabs whatever the engine holds; the tab that was current stays so.
    if (model)
        model->RemoveCellTypeTab(this);
    CSmartObject::OnRemoveFromParent();
}

void CZV_CellType::ProcessObject(CDataTransfer* packet)
{
    CSmartObject::ProcessObject(packet);
    RemoveDuplicateRelations();
    UpdateProgressionAnimation();
}

void CZV_CellType::PrepareSerialize(CArchive& archive)
{
    // The selection mark of the measurement wizard is never stored.
    if (archive.IsStoring()) {
        if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
            layer->PrepareStore(*this);
        RemoveProperty(kSelectedKey);
    }
    CSmartObject::PrepareSerialize(archive);
}

void CZV_CellType::ConvertFromVersion(quint16 storedVersion)
{
    CSmartObject::ConvertFromVersion(storedVersion);
    m_readOlderVersion = storedVersion < GetClassVersion();
    if (storedVersion <= 0) {
        // The choice the stored number of states stands for; the exact numbers keep their value,
        // the others move to the nearest choice (and StateResolution with it).
        const qint32 states = GetIntProperty(kStateResolutionKey);
        if (states == 2)
            SetIntProperty(kChooseStateResolutionKey, 0, kNotifyPartnersOnly);
        else if (states == 100)
            SetIntProperty(kChooseStateResolutionKey, 1, kNotifyPartnersOnly);
        else if (states == 1000)
            SetIntProperty(kChooseStateResolutionKey, 2, kNotifyPartnersOnly);
        else if (states >= 3 && states < 500)
            SetIntProperty(kChooseStateResolutionKey, 1, kNotifyWhenKeyNotifies);
        else if (states > 500)
            SetIntProperty(kChooseStateResolutionKey, 2, kNotifyWhenKeyNotifies);
    }
    if (storedVersion <= 1) {
        SetStringProperty(kCellTypeDescriptionKey, GetStringProperty(kDescriptionKey), kNotifyWhenKeyNotifies);
        SetStringProperty(kDescriptionKey, QString(), kNotifyWhenKeyNotifies);
    }
}

bool CZV_CellType::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    // The page's menus and editing follow the system's lock.
    if (id == SYSTEM_LOCKED)
        m_editingUnlocked = false;
    else if (id == SYSTEM_UNLOCKED)
        m_editingUnlocked = true;
    return CSmartObject::OnNotify(sender, id, code, packet);
}
