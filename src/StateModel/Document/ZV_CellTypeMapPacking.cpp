// What the model document adds to the object archive: the run-time tables and the engine's
// compensation packed into byte-array keys before a save, the engine and the file manager brought
// back from them after an open, and the upgrade of documents of older class versions.

#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Document/ModelDocumentArchive.h"
#include "StateModel/Document/ModelOstrelMaps.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "SmartSystem/CAppInfo.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CCalculatedLinParamGroup.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "SmartSystem/ArchiveRun.h"
#include "SmartSystem/ArchiveSetAside.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/TreeCopyMatch.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "filesystem/CFCSFileManager.h"

#include <QtCore/QDataStream>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace zv::modeldoc;

// A result column of a stored packet's "Transformed" group: the four bytes of each row in use.
struct StoredColumn
{
    QString name;
    std::vector<quint32> cells;
};

// The model's result columns as the document stored them.  The open gives "Transformed" the
// engine's layout, in which these columns come back empty; the events the next analysis leaves
// unclassified keep the state index and chi-square they had, so the stored cells are put back.
std::vector<StoredColumn> TakeStoredResultColumns(CSmartListMode* packet, const QStringList& names)
{
    std::vector<StoredColumn> stored;
    CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
    if (!transformed || !transformed->GetBlock() || transformed->GetElementType() != CRCGroup::kFloat)
        return stored;
    const qint32 rows = std::min(packet->GetUsedRows(), transformed->GetAllocatedRows());
    for (const QString& name : names) {
        const qint32 c = CRCGroup::FindChildIndex(transformed, name);
        if (rows <= 0 || c < 0 || qint64(c + 1) * qint64(sizeof(quint32)) > transformed->GetBytesPerRow())
            continue;
        StoredColumn column{name, std::vector<quint32>(size_t(rows))};
        const quint8* cell = transformed->GetBlock() + qsizetype(c) * qsizetype(sizeof(quint32));
        for (qint32 r = 0; r < rows; ++r, cell += transformed->GetStride())
            std::memcpy(&column.cells[size_t(r)], cell, sizeof(quint32));
        stored.push_back(std::move(column));
    }
    return stored;
}

void PutBackResultColumns(CSmartListMode* packet, const std::vector<StoredColumn>& stored)
{
    CRCGroup* transformed = packet && !stored.empty() ? packet->GetTransformed() : nullptr;
    if (!transformed || !transformed->GetBlock() || transformed->GetElementType() != CRCGroup::kFloat)
        return;
    const qint32 used = std::min(packet->GetUsedRows(), transformed->GetAllocatedRows());
    for (const StoredColumn& column : stored) {
        const qint32 c = CRCGroup::FindChildIndex(transformed, column.name);
        if (c < 0 || qint64(c + 1) * qint64(sizeof(quint32)) > transformed->GetBytesPerRow())
            continue;
        const qint32 rows = std::min(used, qint32(column.cells.size()));
        quint8* cell = transformed->GetBlock() + qsizetype(c) * qsizetype(sizeof(quint32));
        for (qint32 r = 0; r < rows; ++r, cell += transformed->GetStride())
            std::memcpy(cell, &column.cells[size_t(r)], sizeof(quint32));
    }
}

// The file-information sections of the analysed file that travel with the model.
const char* const kCopiedSections[] = {"File Attribs", "FCS Keywords", "External Information"};

QString AppNameOf(CAppInfo* info)
{
    return info ? info->GetAppName() : QString();
}

QList<CZV_CellTypeParameter*> AllProfiles(const CZV_AllCellTypes* list)
{
    QList<CZV_CellTypeParameter*> profiles;
    if (!list)
        return profiles;
    QList<CZV_CellType*> members;
    list->CollectCellTypes(members);
    for (const CZV_CellType* cellType : members)
        cellType->CollectParameters(profiles, 0, true);
    return profiles;
}

// The children of `from` replace those of `into`, each one a copy; children that are already
// such copies, one by one in order, stay.
void CloneChildren(const CSmartObject* from, CSmartObject* into)
{
    if (zv::treecopy::HoldsCopiesOfChildren(into, from))
        return;
    into->RemoveChildren(false);
    for (CDumbObject* child : from->GetChildren()) {
        if (CDumbObject* copy = child->Clone(CDumbObject::kDetached); copy && !into->AddChild(copy))
            delete copy;
    }
}

// Whether the model's information already ends with a copy of each of the file's sections that
// travel with the model, in their order: what deleting each and adding it again as a copy gives.
bool HoldsCopiedSections(const CAllInformation* model, const CAllInformation* file)
{
    const CSmartObject* found[std::size(kCopiedSections)] = {};
    qint32 count = 0;
    for (const char* name : kCopiedSections) {
        if (const CSmartObject* section = file->FindSection(QString::fromLatin1(name)))
            found[count++] = section;
    }
    const qint32 first = model->GetChildCount() - count;
    if (first < 0)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        const QString name = CAllInformation::SectionPath(found[i]->GetName());
        const CDumbObject* kept = model->GetChildAt(first + i);
        if (kept != model->GetChild(name) || kept->GetName() != name || !dynamic_cast<const CInfoSection*>(kept)
            || !zv::treecopy::HoldsCopyOf(kept, found[i], zv::treecopy::Target::Fresh))
            return false;
        // A copied unit is current; the result equations read whether a unit is.
        for (const CDumbObject* unit : CSmartObject::AsTree(kept)->GetChildren()) {
            const auto* information = dynamic_cast<const CInformationUnit*>(unit);
            if (information && !information->IsCurrent())
                return false;
        }
    }
    return true;
}

}  // namespace

// --- Compact compensation matrix ---------------------------------------------------------------

void CZV_CellTypeMap::SerializeCompactMatrix(CArchive& archive, CMatrix<double>& matrix)
{
    QDataStream* stream = archive.GetDataStream();
    if (!stream)
        return;
    if (archive.IsStoring())
        WriteCompactMatrix(*stream, matrix);
    else
        ReadCompactMatrix(*stream, archive.BytesLeft(), matrix);
}

// --- Before a save -----------------------------------------------------------------------------

void CZV_CellTypeMap::PrepareSerialize(CArchive& archive)
{
    // An open reads the document after its header and class definition, the one read of the file
    // that tells a model document: a file that is no model document has failed before, with its
    // own message, and left the model as it is.  Only the open roads (which empty a failed read's
    // model) tear the model down, once.
    if (archive.IsLoading() && m_flags.callerEmptiesFailedRead && !m_flags.openEmptiedModel)
        EmptyForRead();
    CSmartObject::PrepareSerialize(archive);
    if (CAppInfo* info = GetAppInfo())
        SetStringProperty(kSavedProgramVersionKey, info->GetAppVersion() + QLatin1Char('.') + info->GetAppBuildVersion(),
                          kSilent);
    if (archive.IsStoring()) {
        PackBeforeSave();
        // The rows of the cell types' tables, the profiles' distributions and the list-mode
        // buffer (in the order the tree writes them) are compressed beside the save, on the
        // machine's threads, from now on, once the packing above has set what is stored: this
        // thread goes on writing the tree and each group takes its bytes as it is written.
        std::vector<CRowColumn*> tables;
        QList<CZV_CellType*> cellTypes;
        if (const CZV_AllCellTypes* list = GetAllCellTypes())
            list->CollectCellTypes(cellTypes);
        for (const CZV_CellType* cellType : cellTypes) {
            tables.push_back(cellType->GetTable());
            QList<CZV_CellTypeParameter*> profiles;
            cellType->CollectParameters(profiles, 0, true);
            for (const CZV_CellTypeParameter* profile : profiles)
                tables.push_back(profile->GetParamDistributions());
        }
        tables.push_back(GetListModeBuffer());
        CRowColumn::StartGroupDataOf(tables, archive);
    } else {
        PrepareLoad();
    }
}

void CZV_CellTypeMap::PackBeforeSave()
{
    // A profile that no packet column feeds carries its distributions in the document.
    for (CZV_CellTypeParameter* profile : AllProfiles(GetAllCellTypes())) {
        if (CRowColumn* distributions = profile->GetParamDistributions())
            distributions->SetBoolProperty(CRowColumn::kSerializeDataKey,
                                           profile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey) < 0,
                                           kSilent);
    }
    SetByteArrayProperty(kSerializeAssociatedFileIDsKey, PackFileIdTable(m_fileIds), kSilent);
    SetByteArrayProperty(kSerializeStatFileIDsKey, PackStatisticsTable(m_trackedStatistics), kSilent);

    CListModeEngine* engine = GetListModeEngine();
    if (CCompensatedParamGroup* compensated = engine ? engine->GetCompensatedParamGroup() : nullptr) {
        const CMatrix<double>& spill = compensated->GetSpillMatrix();
        CMatrix<double> matrix = spill;
        matrix.SetFirstTag(spill.GetFirstTag());
        matrix.SetSecondTag(spill.GetSecondTag());
        QByteArray bytes;
        {
            CArchive packed(&bytes, CArchive::kStoring);
            SerializeCompactMatrix(packed, matrix);
        }
        SetByteArrayProperty(kCompactCrossOverMatrixKey, bytes, kSilent);
        SetByteArrayProperty(kCompactToFullCompIndiciesKey, PackIndexList(compensated->GetCompactToFullIndex()), kSilent);
    }
    CSmartObject* stored = GetStoredLinParamEquations();
    if (CSmartObject* equations = engine ? AsTree(engine->GetCalculatedLinParamGroup()) : nullptr; stored && equations)
        CloneChildren(equations, stored);

    auto* manager = dynamic_cast<CFCSFileManager*>(GetFileManager());
    auto* modelInformation = dynamic_cast<CAllInformation*>(GetInfoForModel());
    CAllInformation* fileInformation = manager ? manager->GetFCSInformation() : nullptr;
    if (modelInformation && fileInformation && !HoldsCopiedSections(modelInformation, fileInformation)) {
        for (const char* name : kCopiedSections) {
            CSmartObject* section = fileInformation->FindSection(QString::fromLatin1(name));
            if (!section)
                continue;
            modelInformation->DeleteSection(section->GetName());
            modelInformation->AddSectionCopy(section);
        }
    }
}

void CZV_CellTypeMap::PrepareLoad()
{
    // The entries read from the document take the place of the user's entries.
    if (CAllCommonParameters* database = GetParameterDatabase()) {
        database->RemoveChildren(true);
        // The look-up must not keep the entries just deleted.
        database->RebuildLookup(false);
    }
}

// --- Before and after an open ------------------------------------------------------------------

void CZV_CellTypeMap::EmptyForRead()
{
    // The archive of the open is set aside: the model is emptied as outside any archive.
    const CArchiveSetAside aside;
    m_flags.openEmptiedModel = true;
    if (auto* manager = dynamic_cast<CFCSFileManager*>(GetFileManager()))
        manager->CloseFile();
    // The read's unpacking prepares the columns (UnpackAfterOpen); a read that fails before it
    // leaves them to OnAfterOpen.
    m_flags.readFollows = true;
    InitializeMap();
    if (CSmartListMode* buffer = GetListModeBuffer()) {
        SetCurrentPacket(buffer);
        if (CListModeEngine* engine = GetListModeEngine())
            engine->SetCurrentPacket(buffer);
        m_layoutBeforeRead = buffer->GetLayout();
    }
}

bool CZV_CellTypeMap::TakesNewChildFromStream(const QString& name, qint32 /*classId*/) const
{
    // The export's file manager, which the model keeps once it has exported, is saved with the
    // document and comes back with it.
    return name == QStringLiteral("FileManager");
}

void CZV_CellTypeMap::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsLoading())
        UnpackAfterOpen();
    // The packed tables live only for the time of the save or the open.
    for (const qint32 key : {kSerializeAssociatedFileIDsKey, kSerializeStatFileIDsKey, kBackgroundAdjustmentsKey})
        RemoveProperty(key);
}

void CZV_CellTypeMap::ResetBufferColumns(CSmartListMode* packet)
{
    if (!packet)
        return;
    CRCGroup* linear = packet->GetLinParams();
    const qint32 linearColumns = linear ? linear->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey) : 0;
    const auto request = [](CRCGroup* group, qint32 columns) {
        if (group)
            group->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, columns, kNotifyWhenKeyNotifies);
    };
    request(packet->GetLinCalculated(), 0);
    request(packet->GetClusterIDs(), 0);
    request(packet->GetCompensated(), linearColumns);
    request(packet->GetTransformed(), linearColumns);
    // The groups keep the rows and the columns below the requested count; the others read 0.
    // Their blocks are not built here: the columns the engine adds next (the results of
    // "Transformed") would have every group built a second time, at its final layout, with
    // another copy of the rows.  The one allocation that follows (the engine's, or the caller's)
    // builds each group once, at that layout.
    for (CRCGroup* group : {linear, packet->GetLinCalculated(), packet->GetCompensated(), packet->GetTransformed(),
                            packet->GetClusterIDs()}) {
        if (!group)
            continue;
        group->SetIntProperty(CRCGroup::kHighRelativeNumberOfColumnsKey, 0, kNotifyWhenKeyNotifies);
        group->SetIntProperty(CRCGroup::kLowRelativeNumberOfColumnsKey, 0, kNotifyWhenKeyNotifies);
        const qint32 requested = group->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey);
        group->SetNumberOfColumns(requested);
        group->DiscardColumnsFrom(requested);
    }
}

void CZV_CellTypeMap::LinkDatabaseToColumns(CListModeEngine* engine)
{
    // Entries read from a document are not live; the stored packet's columns make them so, as
    // an open file's columns would, so that the analysis of the stored packet finds its
    // measurements.
    CAllCommonParameters* database = GetParameterDatabase();
    CTransformedParamGroup* transformed = engine ? engine->GetTransformedParamGroup() : nullptr;
    if (!database || !transformed)
        return;
    for (qint32 i = 0; i < transformed->GetChildCount(); ++i) {
        const CTransformedParam* column = transformed->GetColumn(i);
        CCommonParameter* entry =
            column ? database->FindParameter(column->GetStringProperty(CGroupChild::kLookupNameKey)) : nullptr;
        if (!entry)
            continue;
        entry->SetBoolProperty(CCommonParameter::kLiveKey, true, kNotifyWhenKeyNotifies);
        entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, i, kNotifyWhenKeyNotifies);
    }
}

void CZV_CellTypeMap::RenameParametersToLookupNames()
{
    for (CZV_CellTypeParameter* profile : AllProfiles(GetAllCellTypes())) {
        const QString lookupName = profile->GetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey);
        if (lookupName.isEmpty() || profile->GetName() == lookupName)
            continue;
        if (CSmartObject* parent = profile->GetParentObject())
            parent->RenameChild(profile, lookupName);
        else
            profile->SetStringProperty(kNameKey, lookupName, kNotifyWhenKeyNotifies);
    }
    m_flags.repairProfileNames = false;
}

void CZV_CellTypeMap::OnAfterOpen(const QString& path)
{
    // The model was emptied for a read that failed before its unpacking: its columns are
    // prepared as an emptied model's are, from a buffer without the groups the damaged file
    // merged into it (they would pass on to the engine's packet and stay there).
    if (m_flags.readFollows) {
        m_flags.readFollows = false;
        // Nor does it keep the layout the file gave the buffer and its own groups: the state
        // groups' column counts are the engine's to set, and a damaged count would be planned,
        // made column by column and copied into the engine's packet; rows the file asked for
        // were never checked against rows it holds when the read stopped before them.
        // A read that stopped inside one of the buffer's own groups took that group away: it is
        // made again, so that the emptied model has every group of a packet until the next open.
        if (CSmartListMode* buffer = GetListModeBuffer()) {
            buffer->DropForeignGroups();
            buffer->MakeMissingGroups();
            buffer->RestoreLayout(m_layoutBeforeRead);
        }
        if (!m_flags.callerEmptiesFailedRead)
            PreparePacketColumns(0);
    }
    m_layoutBeforeRead = {};
    CSmartObject::OnAfterOpen(path);
}

void CZV_CellTypeMap::UnpackAfterOpen()
{
    m_flags.readFollows = false;
    m_layoutBeforeRead = {};
    ShowStatusText(tr("Updating the system..."));
    if (CDumbObject* old = GetChild(QStringLiteral("Parameter Database")))
        DeleteChild(old, false, false);

    CSmartListMode* buffer = GetListModeBuffer();
    CListModeEngine* engine = GetListModeEngine();
    // A document that lacked one of the buffer's own groups, or held it as something else, read
    // without it: it is made again before the columns are prepared, which would pass the buffer's
    // groups on to the engine's packet.
    if (buffer)
        buffer->MakeMissingGroups();
    // Nor does the model keep a model a damaged document held inside one of its parts.
    zv::modeldoc::DropNestedModels(*this);
    const qint32 usedRows = buffer ? buffer->GetUsedRows() : 0;
    // The maps' coordinates come back with the model's results (preparing the columns makes the
    // maps' columns again).
    const QStringList mapColumns = zv::modeldoc::MapColumnNames(this);
    const std::vector<StoredColumn> results = TakeStoredResultColumns(buffer, ResultColumnNames() + mapColumns);
    ResetBufferColumns(buffer);
    if (engine) {
        engine->UpdateParameterLinks(buffer);
        LinkDatabaseToColumns(engine);
        PreparePacketColumns(0);
    }
    if (buffer) {
        // Without an engine (or with one that keeps another store) the buffer is built here.
        buffer->PerformMemoryAllocations();
        // The blocks keep the rows that still fit; so does the count of rows in use.
        buffer->SetUsedRows(qMin(usedRows, buffer->GetAllocatedRows()));
        PutBackResultColumns(buffer, results);
    }
    if (engine) {
        if (CSmartListMode* own = GetEnginePacket(engine); own && buffer && own != buffer) {
            // With the buffer as the engine's packet, preparing the columns has just given the
            // engine's own packet the buffer's layout and memory: only the rows are copied, so
            // that the packet is not rebuilt a second time at the same size.
            if (engine->GetStore() == buffer)
                own->CopyRowsFrom(buffer, 0, 0, 0);
            else
                own->CopyFrom(buffer);
        }
    }
    if (m_flags.repairProfileNames)
        RenameParametersToLookupNames();
    if (engine) {
        engine->SetIntProperty(CListModeEngine::kTotalNumberOfEventsKey, GetIntProperty(kTotalEventsInFileKey),
                               kNotifyWhenKeyNotifies);
        if (buffer)
            engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey,
                                   buffer->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), kNotifyWhenKeyNotifies);
    }
    // Set again to the values read, so that they reach the engine's groups.
    SetDoubleProperty(kMapZeroDataSpreadKey, GetDoubleProperty(kMapZeroDataSpreadKey), kNotifyAlways);
    SetBoolProperty(kMapDitherDataKey, GetBoolProperty(kMapDitherDataKey), kNotifyAlways);
    SetBoolProperty(kLockStateIndexFittingKey, false, kNotifyWhenKeyNotifies);

    UnpackFileIdTable(GetByteArrayProperty(kSerializeAssociatedFileIDsKey), m_fileIds);
    UnpackStatisticsTable(GetByteArrayProperty(kSerializeStatFileIDsKey), m_trackedStatistics);

    if (CCompensatedParamGroup* compensated = engine ? engine->GetCompensatedParamGroup() : nullptr) {
        QByteArray bytes = GetByteArrayProperty(kCompactCrossOverMatrixKey);
        CMatrix<double> matrix;
        if (!bytes.isEmpty()) {
            CArchive packed(&bytes, CArchive::kLoading);
            SerializeCompactMatrix(packed, matrix);
        }
        QList<qint32> indices;
        UnpackIndexList(GetByteArrayProperty(kCompactToFullCompIndiciesKey), indices);
        compensated->SetSpillMatrix(matrix, indices);
    }

    CSmartObject* stored = GetStoredLinParamEquations();
    auto* equations = engine ? dynamic_cast<CCalculatedLinParamGroup*>(engine->GetCalculatedLinParamGroup()) : nullptr;
    if (stored && equations) {
        ShowStatusText(tr("Updating calculated parameters..."));
        CloneChildren(stored, equations);
        if (equations->GetChildCount() > 0)
            equations->RefreshChildren();
    }

    auto* manager = dynamic_cast<CFCSFileManager*>(GetFileManager());
    if (manager) {
        const qint32 desired = GetIntProperty(CFCSFileManager::kDesiredDataSetKey);
        const qint32 last = GetIntProperty(CFCSFileManager::kLastNumberDataSetsKey);
        manager->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, desired, kNotifyWhenKeyNotifies);
        manager->SetIntProperty(CFCSFileManager::kLastNumberDataSetsKey, last == -1 ? desired + 1 : last,
                                kNotifyWhenKeyNotifies);
    }
    // The next update of the tracked statistics first rebuilds their statistics objects from the
    // opened model's fittable values.
    m_flags.correlationRebuild = true;
    // The file information the model was saved with goes back into the file manager's own
    // sections, those the save stores, found whatever the case of their names.  A section of
    // another name the document holds (a damaged or crafted one) is no file information and stays
    // out, where nothing would remove it again, and the manager's sections stay the objects the
    // application's information links to.
    if (manager) {
        CAllInformation* fileInformation = manager->GetFCSInformation();
        const auto* modelInformation = dynamic_cast<const CAllInformation*>(GetInfoForModel());
        if (fileInformation && modelInformation) {
            for (const char* name : kCopiedSections) {
                const QString sectionName = QString::fromLatin1(name);
                CSmartObject* stored = modelInformation->FindSection(sectionName);
                CInfoSection* own = stored ? fileInformation->FindOrCreateSection(sectionName) : nullptr;
                if (own && own != stored)
                    own->CopyFrom(stored);
            }
        }
    }

    DelayedSubmit(GetBoolProperty(kLockSystemKey) ? QStringLiteral("CZorvaneApp.LockSystem(\"Lock\");")
                                                  : UnlockSystemLine());
    SetStringProperty(kUserNameKey, AppNameOf(GetAppInfo()) + tr(" Document"), kNotifyWhenKeyNotifies);
    SetBoolProperty(kDiagnosticModeKey, true, kNotifyWhenKeyNotifies);
}

// --- Older documents ---------------------------------------------------------------------------

void CZV_CellTypeMap::ConvertFromVersion(quint16 storedVersion)
{
    CSmartObject::ConvertFromVersion(storedVersion);
    if (storedVersion >= 2)
        return;
    if (storedVersion == 0) {
        if (CDumbObject* old = GetChild(QStringLiteral("FileManager")))
            DeleteChild(old, false, false);
    }
    // The database entries of these documents are not trusted: they are made again from the
    // profiles, which hold the measurements the model was built on.
    if (CAllCommonParameters* database = GetParameterDatabase()) {
        database->RemoveChildren(false);
        // The look-up must not keep the entries just deleted.
        database->RebuildLookup(false);
    }
    if (CZV_AllCellTypes* list = GetAllCellTypes()) {
        QList<CZV_CellType*> members;
        list->CollectCellTypes(members);
        for (CZV_CellType* cellType : members)
            cellType->UpdateDatabaseFromParameters();
    }
}

// --- Version text ------------------------------------------------------------------------------

QString CZV_CellTypeMap::GetApplicationVersionText()
{
    QString text = QStringLiteral("Application: Version");
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    if (!information)
        return text;
    if (const CInformationUnit* name = information->FindUnit(QStringLiteral("Application Name")))
        text = name->GetStringProperty(CDumbObject::kValueKey);
    if (const CInformationUnit* version = information->FindUnit(QStringLiteral("Application Version")))
        text += QStringLiteral(": ") + version->GetStringProperty(CDumbObject::kValueKey);
    if (const CInformationUnit* build = information->FindUnit(QStringLiteral("Application Build Version")))
        text += QLatin1Char('.') + build->GetStringProperty(CDumbObject::kValueKey);
    return text;
}
