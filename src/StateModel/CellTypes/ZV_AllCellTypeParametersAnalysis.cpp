// The expression-profile list's part of an analysis: binding the profiles to the packet's
// columns and the flags the classification reads afterwards.

#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "filesystem/CFCSFileManager.h"

namespace {

using Profile = CZV_CellTypeParameter;

bool InUse(const Profile* profile)
{
    return profile->GetBoolProperty(Profile::kMatchStatusKey) && profile->GetBoolProperty(Profile::kEnableParameterKey) &&
           !profile->GetBoolProperty(Profile::kDisableParameterOverrideKey);
}

// The Transformed column of the entry: the column named by its LookupParamName, else the first
// column whose name the database resolves to the entry; -1 when none.
qint32 ColumnOfEntry(CRCGroup* transformed, CAllCommonParameters* database, CCommonParameter* entry)
{
    if (!transformed)
        return -1;
    const qint32 named =
        CRCGroup::FindChildIndex(transformed, entry->GetStringProperty(CCommonParameter::kLookupParamNameKey));
    if (named >= 0)
        return named;
    if (!database)
        return -1;
    const qint32 columns = transformed->GetChildCount();
    for (qint32 c = 0; c < columns; ++c) {
        CDumbObject* column = transformed->GetChildAt(c);
        if (column && database->FindParameter(column->GetName()) == entry)
            return c;
    }
    return -1;
}

}  // namespace

void CZV_AllCellTypeParameters::PrepareForAnalysis(CSmartListMode* packet)
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    CAllCommonParameters* database = cellType->GetParameterDatabase();
    CRCGroup* transformed = CSmartListMode::GetTransformed(packet);
    // A profile bound while a file is open remembers the file its data came from.
    const CZV_CellTypeMap* model = cellType->GetModelDocument();
    const CFCSFileManager* files = model ? model->GetFCSFileManager() : nullptr;
    const bool fileOpen = files && files->IsOpen();
    for (CDumbObject* child : GetChildren()) {
        auto* profile = dynamic_cast<Profile*>(child);
        if (!profile)
            continue;
        // The flag and its notice follow the points; a flag that already agrees with them stays.
        if (const bool branched = profile->HasBranchPoint(); branched != profile->GetBoolProperty(Profile::kBranchedKey))
            profile->SetBoolProperty(Profile::kBranchedKey, branched, kNotifyWhenKeyNotifies);
        qint32 column = -1;
        if (CCommonParameter* entry = profile->FindDatabaseParameter(false)) {
            entry->SetBoolProperty(CCommonParameter::kUsedKey, true, kSilent);
            if (entry->GetBoolProperty(CCommonParameter::kLiveKey)) {
                column = ColumnOfEntry(transformed, database, entry);
                if (column < 0)
                    entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, -1, kNotifyWhenKeyNotifies);
                else
                    entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, column, kNotifyWhenKeyNotifies);
            }
        }
        profile->SetBoolProperty(Profile::kEnableParameterKey, column >= 0, kNotifyWhenKeyNotifies);
        profile->SetIntProperty(Profile::kAssociatedParameterKey, column, kNotifyWhenKeyNotifies);
        if (column >= 0 && fileOpen)
            profile->RecordSourceFile(files->GetUniqueFileID(), files->GetStringProperty(kFileNameKey));
    }
}

bool CZV_AllCellTypeParameters::HasMatchedProfile() const
{
    for (CDumbObject* child : GetChildren()) {
        const auto* profile = dynamic_cast<const Profile*>(child);
        if (profile && InUse(profile) && profile->GetIntProperty(Profile::kProfileTypeKey) > 0)
            return true;
    }
    return false;
}

bool CZV_AllCellTypeParameters::HasMatchedProgression() const
{
    for (CDumbObject* child : GetChildren()) {
        const auto* profile = dynamic_cast<const Profile*>(child);
        if (profile && InUse(profile) && profile->GetIntProperty(Profile::kProfileTypeKey) > 1)
            return true;
    }
    return false;
}

bool CZV_AllCellTypeParameters::HasProjectionFit() const
{
    for (CDumbObject* child : GetChildren()) {
        const auto* profile = dynamic_cast<const Profile*>(child);
        if (profile && InUse(profile) && profile->GetBoolProperty(Profile::kUseForClassifyingKey) &&
            profile->GetBoolProperty(Profile::kFitProjectionKey))
            return true;
    }
    return false;
}
