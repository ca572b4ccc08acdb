// Operations a cell type applies to every profile of its profile list, in list order.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

namespace {

template <typename Step>
void ForEachProfile(const CZV_CellType& cellType, Step step)
{
    CZV_AllCellTypeParameters* profiles = cellType.GetAllCellTypeParameters();
    if (!profiles)
        return;
    for (CDumbObject* child : profiles->GetChildren())
        if (auto* profile = dynamic_cast<CZV_CellTypeParameter*>(child))
            step(*profile);
}

} // namespace

void CZV_CellType::SetMatchStatusOfAll(bool status, bool analyze)
{
    ForEachProfile(*this, [status](CZV_CellTypeParameter& profile) {
        if (profile.GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) != 0)
            profile.SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, status, kNotifyPartnersOnly);
    });
    if (!analyze)
        return;
    CSmartObject* parent = GetParentObject();
    if (auto* model = parent ? dynamic_cast<CZV_CellTypeMap*>(parent->GetParentObject()) : nullptr)
        model->Analyze();
}

void CZV_CellType::UpdateDatabaseFromParameters()
{
    ForEachProfile(*this, [](CZV_CellTypeParameter& profile) { profile.UpdateDatabaseParameter(); });
}

void CZV_CellType::KeepPointSets(qint32 slot)
{
    ForEachProfile(*this, [slot](CZV_CellTypeParameter& profile) { profile.KeepPointSet(slot); });
}

void CZV_CellType::RestorePointSets(qint32 slot)
{
    ForEachProfile(*this, [slot](CZV_CellTypeParameter& profile) { profile.RestorePointSet(slot); });
}
