// The measurements the model needs that the open file does not bring.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

QStringList CZV_CellTypeMap::GetMissingMeasurements(bool requiredOnly)
{
    QStringList missing;
    CZV_AllCellTypes* all = GetAllCellTypes();
    if (!all)
        return missing;
    QList<CZV_CellType*> enabled;
    all->CollectEnabledCellTypesInOrder(enabled);
    for (CZV_CellType* cellType : enabled) {
        for (CZV_CellTypeParameter* profile : cellType->GetProfiles()) {
            if (!profile || profile->GetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey))
                continue;
            if (requiredOnly && !profile->GetBoolProperty(CZV_CellTypeParameter::kRequiredKey))
                continue;
            const CCommonParameter* entry = profile->FindDatabaseParameter(false);
            if (!entry || entry->GetBoolProperty(CCommonParameter::kLiveKey))
                continue;
            missing.append(entry->GetStringProperty(kUserNameKey));
        }
    }
    return missing;
}
