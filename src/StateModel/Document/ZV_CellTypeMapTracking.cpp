// The model document's side of the statistics tracking: its tracked values, all values of the
// model's definition points, the FCS file manager and the tracking notifications.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "filesystem/CFCSFileManager.h"

namespace {

// State, Param and SD values and the five special values, each with FitStatus and CanChange.
constexpr qint32 kTrackedValueBits = 0xF8F;

}  // namespace

CFCSFileManager* CZV_CellTypeMap::GetFCSFileManager() const
{
    return dynamic_cast<CFCSFileManager*>(GetFileManager());
}

const QList<CZV_Value*>& CZV_CellTypeMap::CollectTrackedValues()
{
    m_trackedValues.clear();
    QList<CZV_CellType*> ordered;
    if (CZV_AllCellTypes* list = GetAllCellTypes())
        list->CollectEnabledCellTypesInOrder(ordered);
    for (const CZV_CellType* cellType : ordered)
        for (CZV_CellTypeParameter* profile : cellType->GetProfiles())
            profile->CollectFittablePoints(m_trackedValues, kTrackedValueBits, true);
    return m_trackedValues;
}

void CZV_CellTypeMap::CollectAllProfileValues(QList<CZV_Value*>& values)
{
    values.clear();
    QList<CZV_CellType*> members;
    if (CZV_AllCellTypes* list = GetAllCellTypes())
        list->CollectCellTypes(members);
    for (const CZV_CellType* cellType : members)
        for (CZV_CellTypeParameter* profile : cellType->GetProfiles())
            profile->CollectAllValues(values);
}

void CZV_CellTypeMap::NotifyModelChange(qint32 code, CDataTransfer* packet)
{
    CDataTransfer empty;
    Notify(MODEL_NOTIFICATION, code, packet ? packet : &empty);
}
