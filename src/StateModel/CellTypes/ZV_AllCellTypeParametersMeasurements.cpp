// The measurements of the analysed packet that the profile list does not measure yet.

#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtCore/QSet>

QStringList CZV_AllCellTypeParameters::GetUnassignedMeasurementNames() const
{
    QStringList names;
    CZV_CellType* cellType = GetCellType();
    CSmartListMode* packet = cellType ? cellType->GetModelListModePacket() : nullptr;
    CAllCommonParameters* database = cellType ? cellType->GetParameterDatabase() : nullptr;
    const CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
    if (!transformed || !database)
        return names;
    // The entries the profiles measure, each found once.
    QSet<const CCommonParameter*> measured;
    for (const CDumbObject* child : GetChildren()) {
        if (const auto* profile = dynamic_cast<const CZV_CellTypeParameter*>(child)) {
            if (const CCommonParameter* entry =
                    database->FindParameter(profile->GetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey)))
                measured.insert(entry);
        }
    }
    for (const CDumbObject* column : transformed->GetChildren()) {
        const CCommonParameter* entry = database->FindParameter(column->GetName());
        if (entry && !measured.contains(entry))
            names.append(column->GetName());
    }
    return names;
}
