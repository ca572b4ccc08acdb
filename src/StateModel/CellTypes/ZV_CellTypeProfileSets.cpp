// Operations a cell type applies to every profile of its profile list, in list order.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

void CZV_CellType::SetMatchStatusOfAll(bool status, bool analyze)
{
    for (CZV_CellTypeParameter* profile : GetProfiles()) {
        if (profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) == 0)
            continue;
        // Partners only: the profile's own reaction would analyse once per profile.
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, status, kNotifyPartnersOnly);
        profile->MarkFittablePoints();
        profile->CallGraph("UpdateMatchStatusIcon");
    }
    if (!analyze)
        return;
    if (CZV_CellTypeMap* model = GetModelDocument())
        model->Analyze();
}

void CZV_CellType::UpdateDatabaseFromParameters()
{
    for (CZV_CellTypeParameter* profile : GetProfiles())
        profile->UpdateDatabaseParameter();
}

void CZV_CellType::KeepPointSets(qint32 slot)
{
    for (CZV_CellTypeParameter* profile : GetProfiles())
        profile->KeepPointSet(slot);
}

void CZV_CellType::RestorePointSets(qint32 slot)
{
    for (CZV_CellTypeParameter* profile : GetProfiles())
        profile->RestorePointSet(slot);
}
