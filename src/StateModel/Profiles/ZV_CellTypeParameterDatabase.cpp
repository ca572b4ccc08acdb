// The expression profile's update of its parameter-database entry: the model's own measurements
// written back into the database (used when a document of an older layout is read, whose entries
// are rebuilt from the profiles).

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CAllParameterConditions.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "Graphics/CSmartTransform.h"

void CZV_CellTypeParameter::UpdateDatabaseParameter()
{
    CAllCommonParameters* database = GetParameterDatabase();
    if (!database)
        return;
    const QString lookupName = GetStringProperty(kLookupParamNameKey);
    CSmartTransform* own = GetTransform();
    CCommonParameter* entry = database->FindParameter(lookupName);
    if (entry) {
        entry->SetStringProperty(CCommonParameter::kLookupParamNameKey, lookupName, kNotifyWhenKeyNotifies);
        if (CSmartTransform* transform = entry->GetNewLinearTransform(); transform && own)
            transform->CopyFrom(own);
    } else {
        entry = database->FindOrCreateParameter(GetName(), lookupName);
        if (!entry)
            return;
        entry->SetStringProperty(kUserNameKey, GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
        if (CSmartTransform* transform = entry->GetNewLinearTransform(); transform && own)
            transform->CopyFrom(own);
        entry->SetUIntProperty(CCommonParameter::kCPColorKey, GetUIntProperty(kParameterColorKey), kNotifyWhenKeyNotifies);
        entry->SetStringProperty(CCommonParameter::kAbbreviationKey, GetAbbreviation(), kNotifyWhenKeyNotifies);
    }
    if (CAllParameterConditions* conditions = GetAllParameterConditions()) {
        conditions->SetStringProperty(kDescriptionKey, QStringLiteral("for: ") + GetName(), kNotifyWhenKeyNotifies);
        entry->AdoptConditions(conditions);
    }
}
