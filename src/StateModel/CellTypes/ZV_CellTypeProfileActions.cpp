// Operations of the cell type that apply one profile operation to every expression profile, and
// the profile the cell type's page shows.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "SmartSystem/CLiveObjects.h"

QList<CZV_CellTypeParameter*> CZV_CellType::GetProfiles() const
{
    QList<CZV_CellTypeParameter*> profiles;
    if (const CZV_AllCellTypeParameters* list = GetAllCellTypeParameters()) {
        for (CDumbObject* child : list->GetChildren()) {
            if (auto* profile = dynamic_cast<CZV_CellTypeParameter*>(child))
                profiles.append(profile);
        }
    }
    return profiles;
}

void CZV_CellType::MarkAllFittablePoints()
{
    for (CZV_CellTypeParameter* profile : GetProfiles())
        profile->MarkFittablePoints();
    m_rebuildRequest = true;
}

void CZV_CellType::SetPointsFromStatistics(bool random)
{
    for (CZV_CellTypeParameter* profile : GetProfiles()) {
        if (!profile->GetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey))
            profile->SetPointsFromStatistics(random);
    }
}

CZV_CellTypeParameter* CZV_CellType::GetShownProfile() const
{
    return dynamic_cast<CZV_CellTypeParameter*>(m_shownProfile.Get());
}

void CZV_CellType::ShowParameterProperties(CZV_CellTypeParameter* profile)
{
    if (!profile)
        return;
    // The page's sheet first: it may have been built after the profile was shown.
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        layer->ShowParameterSheet(*this, profile);
    CZV_CellTypeParameter* shown = GetShownProfile();
    if (shown == profile)
        return;
    if (shown)
        shown->SetBoolProperty(CZV_CellTypeParameter::kParameterSelectedKey, false, kNotifyWhenKeyNotifies);
    profile->SetBoolProperty(CZV_CellTypeParameter::kParameterSelectedKey, true, kNotifyWhenKeyNotifies);
    m_shownProfile.Set(profile);
}

void CZV_CellType::SetStateIndexMarkers(CDumbObject* low, CDumbObject* high)
{
    m_lowMarker.Set(low);
    m_highMarker.Set(high);
}

CDumbObject* CZV_CellType::GetLowStateIndexMarker() const
{
    return dynamic_cast<CDumbObject*>(m_lowMarker.Get());
}

CDumbObject* CZV_CellType::GetHighStateIndexMarker() const
{
    return dynamic_cast<CDumbObject*>(m_highMarker.Get());
}

void CZV_CellType::RefreshPageHeader()
{
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        layer->RefreshPageHeader(*this);
}
