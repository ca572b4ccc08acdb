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

template <class Visit>
void ForEachProfile(const QList<CZV_CellType*>& cellTypes, Visit&& visit)
{
    for (CZV_CellType* cellType : cellTypes) {
        const CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
        if (!profiles)
            continue;
        for (CDumbObject* child : profiles->GetChildren()) {
            if (auto* profile = dynamic_cast<CZV_CellTypeParameter*>(child))
                visit(profile);
        }
    }
}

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
    ForEachProfile(ordered, [this](CZV_CellTypeParameter* profile) {
        profile->CollectFittablePoints(m_trackedValues, kTrackedValueBits, true);
    });
    return m_trackedValues;
}

void CZV_CellTypeMap::CollectAllProfileValues(QList<CZV_Value*>& values)
{
    values.clear();
    QList<CZV_CellType*> members;
    if (CZV_AllCellTypes* list = GetAllCellTypes())
        list->CollectCellTypes(members);
    ForEachProfile(members, [&values](CZV_CellTypeParameter* profile) { profile->CollectAllValues(values); });
}

void CZV_CellTypeMap::NotifyModelChange(qint32 code, CDataTransfer* packet)
{
    CDataTransfer empty;
    Notify(MODEL_NOTIFICATION, code, packet ? packet : &empty);
}
