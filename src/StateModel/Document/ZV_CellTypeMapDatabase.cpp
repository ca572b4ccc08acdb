// The model document's ties to its parameter database: the database itself, what the profiles
// do when an entry gets a new name, a new display transform or another property, and the
// collections of cell types, values, used entries and associated files that other parts of the
// model read.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "ActionSystem/CCommandProcessor.h"
#include "ActionSystem/CDelayedCommands.h"
#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "Transforms/CSmartTransform.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

namespace {

using Profile = CZV_CellTypeParameter;

// Visits the profiles of the cell types, in list order, straight from each profile list: the
// engine announces every entry's transform each time it chooses them, so no list is made per visit.
template <class Visit>
void ForEachProfile(const QList<CZV_CellType*>& cellTypes, Visit&& visit)
{
    for (CZV_CellType* cellType : cellTypes) {
        const CZV_AllCellTypeParameters* list = cellType->GetAllCellTypeParameters();
        if (!list)
            continue;
        for (CDumbObject* child : list->GetChildren())
            if (auto* profile = dynamic_cast<Profile*>(child))
                visit(cellType, profile);
    }
}

// The packet of the document notification that a profile's names changed.
void FillNamePacket(CDataTransfer& packet, const QString& first, const QString& second, const QString& lookupName,
                    Profile* profile)
{
    packet.SetArg(CDataTransfer::ArgName(1), first);
    packet.SetArg(CDataTransfer::ArgName(2), second);
    packet.SetArg(CDataTransfer::ArgName(3), lookupName);
    packet.SetArg(CDataTransfer::ArgName(4), profile->GetName());
    packet.SetArg(CDataTransfer::ArgName(5), profile->GetAbbreviation());
}

}  // namespace

CAllCommonParameters* CZV_CellTypeMap::GetParameterDatabase()
{
    if (auto* kept = dynamic_cast<CAllCommonParameters*>(m_parameterDatabase.Get()))
        return kept;
    // A document outside the tree has nobody to ask.
    if (!GetOwner())
        return nullptr;
    CDataTransfer request;
    if (!SendRequest(CAllCommonParameters::LOCAL_DATABASE_REQUEST, &request))
        return nullptr;
    const QVariant* answer = request.GetArg(QStringLiteral("Parameter Database"));
    auto* database = answer ? ::FindLiveObject<CAllCommonParameters>(*answer) : nullptr;
    if (!database)
        return nullptr;
    m_parameterDatabase.Set(database);
    // What the database announces reaches OnNotify.
    if (!database->HasNotify(this, CAllCommonParameters::DATABASE_CHANGED))
        CIRegisterNotify(database, CAllCommonParameters::DATABASE_CHANGED, kAliasSameAsId, 10);
    return database;
}

// --- Reactions to the database ------------------------------------------------------------------

void CZV_CellTypeMap::OnDatabaseEntryRenamed(const QString& lookupName, const QString& name, const QString& userName)
{
    CAllCommonParameters* database = GetParameterDatabase();
    CCommonParameter* entry = database ? database->FindParameter(lookupName) : nullptr;
    if (!entry)
        return;
    bool changed = false;
    ForEachProfile(GetCellTypeList(), [&](CZV_CellType*, Profile* profile) {
        if (profile->FindDatabaseParameter(false) != entry)
            return;
        if (profile->GetStringProperty(kUserNameKey) != userName) {
            changed = true;
            profile->SetStringProperty(kUserNameKey, userName, kNotifyWhenKeyNotifies);
        }
        CDataTransfer packet;
        FillNamePacket(packet, name, userName, lookupName, profile);
        NotifyModelChange(kProfileNamesChanged, &packet);
    });
    if (changed)
        NotifyModelChange(kRefreshGraphs, nullptr);
}

void CZV_CellTypeMap::OnDatabaseTransformChanged(const QString& lookupName, bool update)
{
    CAllCommonParameters* database = GetParameterDatabase();
    CCommonParameter* entry = database ? database->FindParameter(lookupName) : nullptr;
    if (!entry)
        return;
    CSmartTransform* transform = entry->GetNewLinearTransform();
    const bool logLike = transform && transform->GetIntProperty(CSmartTransform::kTransformTypeKey) != 0;
    bool adopted = false;
    ForEachProfile(GetCellTypeList(), [&](CZV_CellType*, Profile* profile) {
        if (profile->FindDatabaseParameter(false) != entry)
            return;
        // A profile that keeps its own transform is left as it is; the others take the entry's
        // (choosing their profile type again when it differed).
        if (transform && !profile->GetBoolProperty(Profile::kParameterLockTransformKey)) {
            profile->AdoptTransform(transform);
            adopted = true;
        }
        profile->SetBoolProperty(Profile::kLogLikeKey, logLike, kNotifyWhenKeyNotifies);
    });
    if (!adopted || !update)
        return;
    // The engine announces every entry's transform each time it chooses them: an analysis already
    // waiting last in the queue stands for this one too (of equal texts in a row only the last runs).
    const QString analyse = QStringLiteral("AnalyzeData();");
    auto* processor = dynamic_cast<CCommandProcessor*>(GetCommandProcessor());
    if (const CDelayedCommands* delayed = processor ? processor->GetDelayedCommands() : nullptr;
        delayed && delayed->EndsWithWaiting(analyse))
        return;
    DelayedSubmit(analyse);
}

void CZV_CellTypeMap::OnDatabasePropertyChanged(CDataTransfer* packet)
{
    if (!packet)
        return;
    const QVariant* lookupArgument = packet->GetArg(QStringLiteral("Lookup Name"));
    const QVariant* idArgument = packet->GetArg(QStringLiteral("PropertyID"));
    const QVariant* valueArgument = packet->GetArg(QStringLiteral("PropertyValue"));
    const QString lookupName = lookupArgument ? lookupArgument->toString() : QString();
    const qint32 propertyId = idArgument ? idArgument->toInt() : 0;
    const QVariant value = valueArgument ? *valueArgument : QVariant();
    CAllCommonParameters* database = GetParameterDatabase();

    for (CZV_CellType* cellType : GetCellTypeList()) {
        CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
        if (!profiles)
            continue;
        if (propertyId == CCommonParameter::kLookupParamNameKey) {
            // Profiles that lost their entry find it under its new lookup name.
            CCommonParameter* entry = database ? database->FindParameter(lookupName) : nullptr;
            if (!entry)
                continue;
            for (qint32 i = 0; i < profiles->GetChildCount(); ++i) {
                auto* profile = dynamic_cast<Profile*>(profiles->GetChildAt(i));
                if (profile && !profile->FindDatabaseParameter(false))
                    profile->CopyFrom(entry);
            }
            continue;
        }
        Profile* profile = profiles->FindParameterByLookupName(lookupName);
        if (!profile)
            continue;
        if (propertyId == CCommonParameter::kAbbreviationKey) {
            profile->SetStringProperty(Profile::kParameterAbbreviationKey, value.toString(), kNotifyWhenKeyNotifies);
            CDataTransfer names;
            FillNamePacket(names, profile->GetName(), profile->GetStringProperty(kUserNameKey), lookupName, profile);
            NotifyModelChange(kProfileNamesChanged, &names);
        } else if (propertyId == CCommonParameter::kCPColorKey) {
            profile->SetUIntProperty(Profile::kParameterColorKey, value.toUInt(), kNotifyWhenKeyNotifies);
        }
    }
}

// --- Collections --------------------------------------------------------------------------------

const QList<CZV_CellType*>& CZV_CellTypeMap::GetCellTypeList()
{
    m_cellTypeList.clear();
    if (CZV_AllCellTypes* list = GetAllCellTypes())
        list->CollectCellTypes(m_cellTypeList);
    return m_cellTypeList;
}

void CZV_CellTypeMap::RelinkRenamedValue(const QString& oldPath, const QString& newPath)
{
    QList<CZV_Value*> values;
    CollectAllProfileValues(values);
    for (CZV_Value* value : values)
        value->ResolveRelationLinks(oldPath, newPath);
}

const QMap<QString, CCommonParameter*>& CZV_CellTypeMap::BuildUsedParameterMap()
{
    m_usedParameters.clear();
    QList<CZV_CellType*> ordered;
    if (CZV_AllCellTypes* list = GetAllCellTypes())
        list->CollectEnabledCellTypesInOrder(ordered);
    ForEachProfile(ordered, [this](CZV_CellType*, Profile* profile) {
        CCommonParameter* entry = profile->FindDatabaseParameter(false);
        if (entry && entry->GetBoolProperty(CCommonParameter::kUsedKey))
            m_usedParameters.insert(entry->GetName(), entry);
    });
    return m_usedParameters;
}

void CZV_CellTypeMap::CollectAssociatedFiles()
{
    QList<CDumbObject*> found;
    CollectMatchingDescendants(found, QString::fromLatin1(Profile::s_className));
    for (CDumbObject* object : found) {
        const auto* profile = dynamic_cast<const Profile*>(object);
        const qint32 id = profile ? profile->GetRecordedFileId() : 0;
        if (id != 0 && !m_fileIds.contains(id))
            m_fileIds.insert(id, profile->GetRecordedFileName());
    }
}
