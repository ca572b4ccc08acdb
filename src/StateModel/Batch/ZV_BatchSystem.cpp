#include "StateModel/Batch/ZV_BatchSystem.h"

#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/AllGroupLevelFunctions.h"
#include "batchsystem/GroupLevelFunction.h"
#include "Information/CAllDescriptiveInformation.h"
#include "PropertySystem/CEditPropertyItem.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CFileUtils.h"

ZV_REGISTER_CLASS(CZV_BatchSystem, CRemember);

namespace {

const QString kColumnsName = QStringLiteral("Batch File Columns");
const QString kFunctionsName = QStringLiteral("Zorvane Functions");
const QString kAutomaticColumn = QStringLiteral("AnalysisDocument:General Analysis");
constexpr qint64 kLockNotification = zv::CommandBaseOf(zv::ClassIdOf("CDumbObject")) + 19;
constexpr qint64 kUnlockNotification = zv::CommandBaseOf(zv::ClassIdOf("CDumbObject")) + 20;
constexpr qint32 kColumnsChangedCode = 4096;

}  // namespace

CZV_BatchSystem::CZV_BatchSystem() { InitProperties(); }

CZV_BatchSystem::CZV_BatchSystem(const QString& name, const QString& description) : CRemember(name, description, true)
{
    InitProperties();
}

CZV_BatchSystem::~CZV_BatchSystem() = default;

void CZV_BatchSystem::InitProperties()
{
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

CAllFileSelectedInformation* CZV_BatchSystem::FindFileList() const
{
    return dynamic_cast<CAllFileSelectedInformation*>(FindChildByClassName(QStringLiteral("CAllFileSelectedInformation")));
}

CAllDescriptiveInformation* CZV_BatchSystem::FindBatchFileColumns(const CSmartObject* object)
{
    return object ? dynamic_cast<CAllDescriptiveInformation*>(object->GetChild(kColumnsName)) : nullptr;
}

CAllGroupLevelFunctions* CZV_BatchSystem::FindZorvaneFunctions(const CSmartObject* object)
{
    return object ? dynamic_cast<CAllGroupLevelFunctions*>(object->GetChild(kFunctionsName)) : nullptr;
}

void CZV_BatchSystem::SetFileListToMethodFolder(CSmartObject* methodManager)
{
    CAllFileSelectedInformation* list = FindFileList();
    CAllGroupLevelFunctions* levels = FindZorvaneFunctions(this);
    if (!list || !levels || !methodManager)
        return;
    const bool relative = list->GetBoolProperty(CAllFileSelectedInformation::kRelativePathModeKey);
    QString folder = methodManager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey);
    folder = CFileUtils::NormalizeFolderPath(folder, true) + QStringLiteral("FCS Files");
    list->SetStringProperty(CAllFileSelectedInformation::kBasePathKey, folder, kNotifyWhenKeyNotifies);
    list->SetStringProperty(CAllFileSelectedInformation::kCurrentPathKey, folder, kNotifyWhenKeyNotifies);
    if (relative)
        list->RemoveMissingFiles();
    for (qint32 i = 0; i < levels->GetLevelCount(); ++i) {
        if (CGroupLevelFunction* level = levels->GetLevel(i))
            level->SetMethodFolder(methodManager);
    }
}

bool CZV_BatchSystem::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == CAllGroupLevelFunctions::LAST_LEVEL_INDEX_REQUEST) {
        if (CAllGroupLevelFunctions* levels = FindZorvaneFunctions(this); levels && packet)
            packet->SetArg(CDataTransfer::ReturnName(), levels->GetLevelCount() - 1);
        return true;
    }
    return CRemember::ProcessRequest(sender, id, packet);
}

bool CZV_BatchSystem::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CAllGroupLevelFunctions::ENSURE_LEVELS_MESSAGE) {
        if (CAllGroupLevelFunctions* levels = FindZorvaneFunctions(this))
            levels->EnsureLevels(parameter);
        return true;
    }
    if (id == CAllFileSelectedInformation::CURRENT_FILE_OPENED) {
        Submit(QStringLiteral("SynchronizeListModePackets(\"Model\"); AnalyzeData();"), false);
        return CRemember::ProcessMessage(sender, id, parameter, packet);
    }
    return CRemember::ProcessMessage(sender, id, parameter, packet);
}

bool CZV_BatchSystem::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == kLockNotification || id == kUnlockNotification)
        return true;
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

QPixmap CZV_BatchSystem::GetClassIcon() { return zv::ClassIcon<CZV_BatchSystem>(); }

QString CZV_BatchSystem::GetSourceFileName() { return QStringLiteral("ZV_BatchSystem"); }
