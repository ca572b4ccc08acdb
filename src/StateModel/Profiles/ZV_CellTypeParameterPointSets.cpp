// The expression profile's kept point sets: scratch copies of its definition points that a
// caller takes before trying a change and restores afterwards (slot 2 carries the fit of a
// panel's first tube over to the following tubes).

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

namespace {

QString PointSetName(qint32 slot)
{
    return QStringLiteral("TempAllDefPts") + QString::number(slot);
}

}  // namespace

CZV_AllDefinitionPoints* CZV_CellTypeParameter::FindPointSet(qint32 slot) const
{
    return dynamic_cast<CZV_AllDefinitionPoints*>(GetChild(PointSetName(slot)));
}

void CZV_CellTypeParameter::KeepPointSet(qint32 slot)
{
    CZV_AllDefinitionPoints* kept = FindPointSet(slot);
    if (!kept) {
        kept = new CZV_AllDefinitionPoints(PointSetName(slot), QString());
        if (!AddChild(kept)) {
            delete kept;
            return;
        }
    }
    // Marked before the copy, so that the copied values tell the model nothing.
    kept->SetTemporary(true);
    CZV_AllDefinitionPoints* points = GetAllDefinitionPoints();
    if (!points)
        return;
    kept->CopyFrom(points);
    kept->SetBoolProperty(kSerializeChildrenKey, false, kSilent);
    kept->SetIntProperty(kProfileTypeKey, GetIntProperty(kProfileTypeKey), kSilent);
}

void CZV_CellTypeParameter::RestorePointSet(qint32 slot)
{
    CZV_AllDefinitionPoints* points = GetAllDefinitionPoints();
    CZV_AllDefinitionPoints* kept = FindPointSet(slot);
    if (!points || !kept)
        return;
    SetIntProperty(kProfileTypeKey, kept->GetIntProperty(kProfileTypeKey), kNotifyPartnersOnly);
    if (points->GetChildCount() != kept->GetChildCount())
        return;
    for (qint32 i = 0; i < points->GetChildCount(); ++i) {
        const CSmartObject* point = AsTree(points->GetChildAt(i));
        const CSmartObject* copy = AsTree(kept->GetChildAt(i));
        if (!point || !copy || point->GetChildCount() != copy->GetChildCount())
            continue;
        for (qint32 v = 0; v < point->GetChildCount(); ++v) {
            CDumbObject* value = point->GetChildAt(v);
            const CDumbObject* from = copy->GetChildAt(v);
            if (value && from)
                value->SetDoubleProperty(CZV_Value::kCurrentValueKey, from->GetDoubleProperty(CZV_Value::kCurrentValueKey),
                                         kNotifyWhenKeyNotifies);
        }
    }
    points->SetBoolProperty(kSerializeChildrenKey, true, kSilent);
    ClearGraphHandles();
}
