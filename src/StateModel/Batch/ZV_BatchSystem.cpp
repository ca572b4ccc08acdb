#include "StateModel/Batch/ZV_BatchSystem.h"

#include "StateModel/Batch/BatchRequests.h"
#include "StateModel/Batch/ArchiveSplices.h"
#include "StateModel/Batch/BackgroundFileWriter.h"
#include "Information/CAllDescriptiveInformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ArchiveRun.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLinkageSystem.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Platform/LogCalls.h"
#include "Utilities/CFileUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

ZV_REGISTER_CLASS(CZV_BatchSystem, CRemember);

namespace {

const QString kColumnsName = QStringLiteral("Batch File Columns");
const QString kFunctionsName = QStringLiteral("Zorvane Functions");
const QString kAutomaticColumn = QStringLiteral("AnalysisDocument:General Analysis");
constexpr qint64 kLockNotification = zv::CommandBaseOf(zv::ClassIdOf("CDumbObject")) + 19;
constexpr qint64 kUnlockNotification = zv::CommandBaseOf(zv::ClassIdOf("CDumbObject")) + 20;
constexpr qint32 kColumnsChangedCode = 4096;
// What the levels child answers (CAllGroupLevelFunctions).
constexpr qint64 kLevelsCommandBase = zv::CommandBaseOf(zv::ClassIdOf("CAllGroupLevelFunctions"));
constexpr qint64 kLastLevelIndexRequest = kLevelsCommandBase + 1;
constexpr qint64 kEnsureLevelsMessage = kLevelsCommandBase + 2;
constexpr qint64 kMethodFolderMessage = kLevelsCommandBase + 4;

}  // namespace

CZV_BatchSystem::CZV_BatchSystem() { InitProperties(); }

CZV_BatchSystem::CZV_BatchSystem(const QString& name, const QString& description) : CRemember(name, description, true)
{
    InitProperties();
}

CZV_BatchSystem::~CZV_BatchSystem()
{
    if (!m_writer)
        return;
    // Nobody is left to answer a box: a failure of the last writes goes to the log only.
    m_writer->SetFailureHandler([](const CBackgroundFileWriter::Failure& failure) {
        LogMessage(QStringLiteral("CZV_BatchSystem: the batch file was not saved: ") + failure.message, kLogBasic);
    });
    m_writer->Close();
}

void CZV_BatchSystem::InitProperties()
{
    if (!m_writer) {
        m_writer = std::make_unique<CBackgroundFileWriter>(
            [this](const CBackgroundFileWriter::Failure& failure) { ReportSaveFailure(failure.path, failure.message); });
    }
    if (CEditPropertyItem* name = AddProperty(kFileNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow))
        name->remembered = true;
    if (CEditPropertyItem* path = AddProperty(kFilePathKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)) {
        path->remembered = true;
        path->name = tr("Batch System Path");
    }
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetStringProperty(kBinaryExtensionKey, QStringLiteral("zbv"), kNotifyWhenKeyNotifies);
    SetStringProperty(kFileDescriptionKey, tr("Batch System"), kNotifyWhenKeyNotifies);
    SetIntProperty(kFileFormatKey, 0, kNotifyWhenKeyNotifies);
}

CSmartObject* CZV_BatchSystem::FindFileList() const
{
    return dynamic_cast<CSmartObject*>(FindChildByClassName(QStringLiteral("CAllFileSelectedInformation")));
}

CAllDescriptiveInformation* CZV_BatchSystem::FindBatchFileColumns(const CSmartObject* object)
{
    return object ? dynamic_cast<CAllDescriptiveInformation*>(object->GetChild(kColumnsName)) : nullptr;
}

CSmartObject* CZV_BatchSystem::FindZorvaneFunctions(const CSmartObject* object)
{
    return object ? dynamic_cast<CSmartObject*>(object->GetChild(kFunctionsName)) : nullptr;
}

void CZV_BatchSystem::SetFileListToMethodFolder(CSmartObject* methodManager)
{
    CSmartObject* list = FindFileList();
    CSmartObject* levels = FindZorvaneFunctions(this);
    if (!list || !levels || !methodManager)
        return;
    QString folder = methodManager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey);
    folder = CFileUtils::NormalizeFolderPath(folder, true) + QStringLiteral("FCS Files");
    CDataTransfer folderPacket;
    folderPacket.SetArg(QStringLiteral("Folder"), folder);
    list->ProcessMessage(this, zv::batch::kFileListFolderMessage, 0, &folderPacket);
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Method Manager Address"), ObjectAddress(methodManager));
    levels->ProcessMessage(this, kMethodFolderMessage, 0, &packet);
}

bool CZV_BatchSystem::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == kLastLevelIndexRequest) {
        if (CSmartObject* levels = FindZorvaneFunctions(this); levels && packet)
            packet->SetArg(CDataTransfer::ReturnName(), levels->GetChildCount() - 1);
        return true;
    }
    return CRemember::ProcessRequest(sender, id, packet);
}

bool CZV_BatchSystem::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == kEnsureLevelsMessage) {
        if (CSmartObject* levels = FindZorvaneFunctions(this))
            levels->ProcessMessage(sender, kEnsureLevelsMessage, parameter, packet);
        return true;
    }
    if (id == zv::batch::kCurrentFileOpenedMessage) {
        Submit(QStringLiteral("SynchronizeListModePackets(\"Model\"); AnalyzeData();"), false);
        return CRemember::ProcessMessage(sender, id, parameter, packet);
    }
    return CRemember::ProcessMessage(sender, id, parameter, packet);
}

bool CZV_BatchSystem::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == kLockNotification || id == kUnlockNotification)
        return true;
    if (id == APP_EXITING)
        CloseBackgroundSave();
    if (id == CAllDescriptiveInformation::DESCRIPTIVE_FIELDS_CHANGED) {
        if (code == kColumnsChangedCode && !CArchive::IsArchiveActive())
            DelayedSubmit(QStringLiteral("SaveBatchSystem(\"\",\"NoShow\"); "));
        return true;
    }
    return CRemember::OnNotify(sender, id, code, packet);
}

void CZV_BatchSystem::RemoveAutomaticColumn()
{
    CAllDescriptiveInformation* columns = FindBatchFileColumns(this);
    CDumbObject* column = columns ? columns->GetChild(kAutomaticColumn) : nullptr;
    if (column && column->GetIntProperty(kUserDeletableKey) == kNotDeletable)
        columns->DeleteChild(column, false, false);
}

void CZV_BatchSystem::PrepareSerialize(CArchive& archive)
{
    CRemember::PrepareSerialize(archive);
    if (archive.IsStoring())
        RemoveAutomaticColumn();
}

void CZV_BatchSystem::OnChildrenSerialized(CArchive& archive)
{
    CRemember::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    RemoveAutomaticColumn();
    SendMessage(BATCH_SYSTEM_LOADED, kNoParameter, nullptr);
}

bool CZV_BatchSystem::TakesNewChildFromStream(const QString& /*name*/, qint32 /*classId*/) const
{
    return false;
}

void CZV_BatchSystem::OnBeforeSave(const QString& finalPath)
{
    WaitForBackgroundSave();
    MakeFolderOf(finalPath);
    CRemember::OnBeforeSave(finalPath);
}

void CZV_BatchSystem::MakeFolderOf(const QString& path)
{
    // The batch of a library without methods is kept in the default method's folder, which its
    // first save makes; a folder that cannot be made fails the save, with the save's message.
    const QString folder = QFileInfo(path).absolutePath();
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        CFileUtils::CreateFolder(folder);
}

void CZV_BatchSystem::OnBeforeOpen(const QString& path)
{
    WaitForBackgroundSave();
    CRemember::OnBeforeOpen(path);
}

bool CZV_BatchSystem::SaveInBackground()
{
    const QString name = GetStringProperty(kFileNameKey);
    if (QFileInfo(name).fileName().isEmpty()) {
        LogMessage(QStringLiteral("SaveBatchSystem: the batch system has no file to be saved to"), kLogBasic);
        return false;
    }
    if (m_writer->IsClosed()) {
        LogMessage(QStringLiteral("CZV_BatchSystem: the batch is closed; the batch file is not saved again"), kLogBasic);
        return false;
    }
    // A name the save would still complete (folder, extension) is saved at once, and remembered.
    const QString& path = name;
    const QString extension = QLatin1Char('.') + GetStringProperty(kBinaryExtensionKey);
    const bool complete = QDir::cleanPath(name) == name && name.contains(QLatin1Char('/'))
                          && name.endsWith(extension, SaveExtensionCase());
    if (!complete || GetUIntProperty(kFileFormatKey) != 0)
        return Save(name, false, true, true);
    if (CArchive::IsArchiveActive())
        return false;

    // The same steps as a save to the file, into memory: into the block of the last snapshot the
    // writer wrote, so that a batch of about the same size needs no new one, with the unchanged
    // items' kept bytes spliced in rather than copied.
    MakeFolderOf(path);
    CRemember::OnBeforeSave(path);
    QByteArray bytes = m_writer->TakeBuffer();
    CArchiveSplices splices(&bytes);
    QString failure;
    bool emptyFile = false;
    const bool written = zv::RunArchive(
        [&] {
            const CArchiveSplices::Recording recording(splices);
            CArchive* archive = CArchive::BeginMemoryArchive(CArchive::kStoring, &bytes);
            archive->SerializeClassDefinition(this);
            Serialize(*archive);
            archive->EndClassDefinition();
            CArchive::EndArchive();
        },
        failure, emptyFile);
    if (!written) {
        ReportSaveFailure(path, failure);
        return false;
    }
    return m_writer->Submit(path, std::move(bytes), splices.Take());
}

void CZV_BatchSystem::WaitForBackgroundSave() { m_writer->Wait(); }

void CZV_BatchSystem::CloseBackgroundSave() { m_writer->Close(); }

void CZV_BatchSystem::ReportSaveFailure(const QString& path, const QString& failure)
{
    // Nobody asked for this save and a box would stop the run: the failure goes to the log and
    // stays in the status bar until something else is shown there.
    const QString message = failure.contains(QDir::toNativeSeparators(path))
                                ? failure
                                : tr("Could not save %1: %2").arg(QDir::toNativeSeparators(path), failure);
    LogMessage(QStringLiteral("CZV_BatchSystem: the batch file was not saved: ") + message, kLogBasic);
    ShowStatusText(message);
}

QPixmap CZV_BatchSystem::GetClassIcon() { return zv::ClassIcon<CZV_BatchSystem>(); }

QString CZV_BatchSystem::GetSourceFileName() { return QStringLiteral("ZV_BatchSystem"); }
