// The cell type's preparation for classification: which profiles take part and where their
// intensities lie in the packet, the ties to the gate and cluster states, and the sizing and
// preparation of the per-state table before each run.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CClusterState.h"
#include "ListModeEngine/CClusterStateGroup.h"
#include "ListModeEngine/CGateState.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"

#include <algorithm>

namespace {

constexpr qint32 kCellTypesColorEventOnKey = zv::KeyIdOf("CellTypesColorEventOn");

// The model's engine is the application's child, a sibling of the model.
CListModeEngine* FindEngine(CSmartObject* model)
{
    CSmartObject* application = model ? model->GetParentObject() : nullptr;
    return application ? dynamic_cast<CListModeEngine*>(application->GetChild(QStringLiteral("ListModeEngine")))
                       : nullptr;
}

}  // namespace

bool CZV_CellType::IsMatchedProfile(CZV_CellTypeParameter* profile)
{
    return profile && profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey)
           && profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey)
           && !profile->GetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey)
           && profile->GetPointCount() >= 2;
}

bool CZV_CellType::PrepareGate()
{
    CSmartObject* model = CZV_ModelDocumentMarks::FindModel(this);
    const bool colourEvents = model && model->GetBoolProperty(kCellTypesColorEventOnKey);
    CListModeEngine* engine = FindEngine(model);
    auto* gates = engine ? dynamic_cast<CGateStateGroup*>(engine->GetGateStateGroup()) : nullptr;
    auto* clusters = engine ? dynamic_cast<CClusterStateGroup*>(engine->GetClusterStateGroup()) : nullptr;
    if (!gates || !clusters)
        return false;

    CSmartObject* parent = GetParentObject();
    const qint32 gateIndex = parent ? parent->IndexOfChild(this) : -1;
    auto* gate = gateIndex >= 0 ? dynamic_cast<CGateState*>(gates->GetChildAt(gateIndex)) : nullptr;
    if (!gate)
        return false;
    m_gateIndex = gateIndex;
    const QString name = gate->GetName();
    const bool gateOn = GetBoolProperty(kCellTypeGateOnKey);
    if (gateOn)
        gates->SetGateEquation(name, GetStringProperty(kCellTypeGateExpressionKey));

    CClusterState* cluster = clusters->SetClusterStateUpdated(name, m_id);
    if (!cluster)
        cluster = clusters->AddClusterState(name, -1, false);
    if (cluster) {
        m_clusterStateColumn = clusters->IndexOfChild(cluster);
        cluster->SetBoolProperty(CGroupChild::kEnableKey, true, kSilent);
        cluster->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kSilent);
    }

    bool result = false;
    if (gate->GetBoolProperty(CGroupChild::kEnableKey) && gateOn) {
        gate->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kSilent);
        result = true;
    }
    return result || colourEvents;
}

void CZV_CellType::PrepareParameterColumns(CSmartListMode* packet)
{
    m_enabledProfiles.clear();
    m_matchedProfiles.clear();
    m_transformedColumns.clear();

    CRCGroup* transformed = CSmartListMode::GetTransformed(packet);
    const qint32 columns = transformed ? transformed->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey) : 0;
    CZV_AllCellTypeParameters* list = GetAllCellTypeParameters();
    const qint32 count = list ? list->GetChildCount() : 0;
    for (qint32 i = 0; i < count; ++i) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(list->GetParameterAt(i));
        if (!profile)
            continue;
        const qint32 a = profile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey);
        if (profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey) && a >= 0) {
            if (a < columns)
                m_transformedColumns.append(a);
            else
                profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, false, kNotifyWhenKeyNotifies);
        } else {
            profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, false, kNotifyWhenKeyNotifies);
        }
        profile->SetIntProperty(CZV_CellTypeParameter::kParameterIndexKey, i, kSilent);
        if (!profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey))
            continue;
        m_enabledProfiles.append(profile);
        if (IsMatchedProfile(profile))
            m_matchedProfiles.append(profile);
    }

    const qint32 matched = qint32(m_matchedProfiles.size());
    if (matched > 0) {
        // Reuses the rows when the size is unchanged.
        m_profileIndexRows.SetSize(matched, 2, true, true);
        for (qint32 r = 0; r < matched; ++r) {
            m_profileIndexRows[r][0] = m_matchedProfiles[r]->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey);
            m_profileIndexRows[r][1] = m_matchedProfiles[r]->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey);
        }
    } else {
        m_profileIndexRows.Free();
    }
    m_gateOn = GetBoolProperty(kCellTypeGateOnKey);
    if (m_table)
        m_table->PrepareAnalysis();
}

void CZV_CellType::SetTableColumnCounts(CZV_CellTypeTable* table, qint32 count)
{
    if (!table)
        return;
    const QStringList& names = CZV_CellTypeTable::GroupNames();
    for (qint32 g = CZV_CellTypeTable::kParameterMeans; g <= CZV_CellTypeTable::kAdjustmentValues; ++g) {
        if (auto* group = dynamic_cast<CRCGroup*>(table->GetChild(names[g])))
            group->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, std::max(1, count), kNotifyWhenKeyNotifies);
    }
}

void CZV_CellType::BuildSameAsBeforeColumn(CZV_CellTypeTable* table)
{
    // A run after the analysis was released (a fitting pass) prepares the profiles again.
    if (table)
        table->RestoreAfterRelease();
    for (CZV_CellTypeParameter* profile : m_matchedProfiles)
        profile->BuildStateDistributions();
    if (!table)
        return;
    CRowColumn::RowTable rows = table->LockData();
    if (!rows)
        return;
    const qint32 group = CRCGroup::FindChildIndex(table, CZV_CellTypeTable::GroupNames()[CZV_CellTypeTable::kSameAsBefore]);
    const qint32 states = std::min(GetIntProperty(kStateResolutionKey), table->GetAllocatedRows());
    if (group >= 0) {
        for (qint32 s = 0; s < states; ++s) {
            bool repeats = s > 0 && !m_matchedProfiles.isEmpty();
            for (CZV_CellTypeParameter* profile : m_matchedProfiles) {
                if (!repeats)
                    break;
                repeats = profile->RepeatsPreviousState(s);
            }
            rows[s][group][0] = repeats ? 1 : 0;
        }
    }
    table->UnlockData();
}

void CZV_CellType::PrepareForClassification()
{
    m_cachedBranchLinkage = GetDoubleProperty(kBranchLinkageKey);
    m_cachedClassificationType = GetIntProperty(kClassificationTypeKey);
    m_cellTypeShareTotal = 0.0;
    if (m_table) {
        // The locks of a run that was never finished would keep the table from being resized.
        m_table->UnlockAnalysis();
        const qint32 states = GetIntProperty(kStateResolutionKey);
        m_table->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, states, kNotifyWhenKeyNotifies);
        m_table->SetIntProperty(CRowColumn::kUsedNumberOfRowsKey, states, kNotifyWhenKeyNotifies);
        CZV_AllCellTypeParameters* list = GetAllCellTypeParameters();
        SetTableColumnCounts(m_table, list ? list->GetChildCount() : 0);
        BuildSameAsBeforeColumn(m_table);
        m_table->PrepareColumns();
    }
}

void CZV_CellType::ResetAllRunningStatistics()
{
    if (CZV_AllCellTypeParameters* list = GetAllCellTypeParameters()) {
        for (qint32 i = 0; i < list->GetChildCount(); ++i) {
            if (auto* profile = dynamic_cast<CZV_CellTypeParameter*>(list->GetParameterAt(i)))
                profile->ResetValueStatistics();
        }
    }
    if (CZV_AllCellTypeZones* zones = GetAllCellTypeZones()) {
        for (qint32 i = 0; CZV_CellTypeZone* stage = zones->GetZoneAt(i); ++i)
            stage->ResetRunningStatistics();
    }
}
