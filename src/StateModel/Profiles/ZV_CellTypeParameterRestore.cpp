// An expression profile's restore of its definition points' values.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

bool CZV_CellTypeParameter::RestorePointValues(bool keepCurrent)
{
    if (!GetAllDefinitionPoints())
        return false;
    // The fitting's restore, for this profile alone.
    return RestorePointValues(keepCurrent, false);
}
