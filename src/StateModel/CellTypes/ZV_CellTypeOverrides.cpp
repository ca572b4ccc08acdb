// The cell type's match-status override and the registration of its gate and cluster states.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "ListModeEngine/CClusterStateGroup.h"
#include "ListModeEngine/CGateState.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

void CZV_CellType::OverrideMatchStatus(bool status)
{
    m_rememberedMatchStatus.clear();
    CZV_AllCellTypeParameters* profiles = GetAllCellTypeParameters();
    if (!profiles)
        return;
    for (CDumbObject* child : profiles->GetChildren()) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(child);
        if (!profile)
            continue;
        m_rememberedMatchStatus.append(profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey));
        if (profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) != 0)
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, status, kNotifyPartnersOnly);
    }
}

void CZV_CellType::RestoreMatchStatus()
{
    CZV_AllCellTypeParameters* profiles = GetAllCellTypeParameters();
    if (!profiles)
        return;
    qint32 i = 0;
    for (CDumbObject* child : profiles->GetChildren()) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(child);
        if (!profile)
            continue;
        if (i < m_rememberedMatchStatus.size())
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, m_rememberedMatchStatus[i],
                                     kNotifyPartnersOnly);
        ++i;
    }
}

void CZV_CellType::RegisterGateAndClusterStates()
{
    CZV_CellTypeMap* model = GetModelDocument();
    CListModeEngine* engine = model ? model->GetListModeEngine() : nullptr;
    if (!engine)
        return;
    const qint32 position = GetParentObject()->IndexOfChild(this);
    const QString name = QStringLiteral("G%1").arg(position + 1);
    if (auto* gates = dynamic_cast<CGateStateGroup*>(engine->GetGateStateGroup())) {
        const bool existed = gates->GetChild(name) != nullptr;
        CGateState* gate = gates->AddGateState(name, GetStringProperty(kCellTypeGateExpressionKey), true);
        if (existed && gate)
            gate->SetBoolProperty(CGateState::kColorEventOnKey, false, kNotifyWhenKeyNotifies);
    }
    if (auto* clusters = dynamic_cast<CClusterStateGroup*>(engine->GetClusterStateGroup()))
        clusters->AddClusterState(name, position + 1, false);
}

void CZV_CellType::ClearInformationSections()
{
    CZV_CellTypeMap* model = GetModelDocument();
    if (!model || model->Flags().quiet || !model->Flags().updateInformation)
        return;
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    if (!information)
        return;
    // The analysis makes them again: each waits aside to be filled anew in place of a new one.
    for (const QString& path : m_informationSections) {
        CSmartObject* section = information->FindSection(path);
        if (section && !section->GetBoolProperty(CInfoSection::kKeepInfoSectionKey))
            information->SetSectionAside(path);
    }
    m_informationSections.clear();
}
