// An expression profile's restore of its definition points' values.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

bool CZV_CellTypeParameter::RestorePointValues(bool keepCurrent)
{
    if (!GetAllDefinitionPoints())
        return false;
    const qint32 points = GetPointCount();
    for (qint32 p = 0; p < points; ++p) {
        CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(p);
        if (!point)
            continue;
        for (CDumbObject* child : point->GetChildren()) {
            auto* value = dynamic_cast<CZV_Value*>(child);
            if (!value || !value->CanChange())
                continue;
            double restored = value->GetPutAsideValue();
            if (keepCurrent) {
                value->SetPutAsideValue(value->GetCurrentValue());
                restored = value->GetDoubleProperty(CZV_Value::kInitialValueKey);
            }
            value->SetDoubleProperty(CZV_Value::kCurrentValueKey, restored, kNotifyPartnersOnly);
            value->SetDoubleProperty(CZV_Value::kLastLegalValueKey, restored, kNotifyPartnersOnly);
        }
    }
    return true;
}
