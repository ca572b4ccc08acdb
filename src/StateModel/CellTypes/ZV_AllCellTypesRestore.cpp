// The cell-type list's restore of the values its cell types were loaded with.

#include "StateModel/CellTypes/ZV_AllCellTypes.h"

#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

bool CZV_AllCellTypes::RestoreInitialValues(bool keepCurrent)
{
    bool all = true;
    for (CDumbObject* child : GetChildren()) {
        auto* cellType = dynamic_cast<CZV_CellType*>(child);
        if (!cellType) {
            all = false;
            continue;
        }
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, cellType->GetKeptExclusionProbability(),
                                    kNotifyWhenKeyNotifies);
        CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
        if (!profiles) {
            all = false;
            continue;
        }
        for (CDumbObject* item : profiles->GetChildren()) {
            auto* profile = dynamic_cast<CZV_CellTypeParameter*>(item);
            if (profile && !profile->RestorePointValues(keepCurrent))
                all = false;
        }
    }
    if (CZV_CellTypeMap* model = GetOwner())
        model->Flags().pointValueChanged = false;
    return all;
}
