// What the model document knows of the batch: its file list, taken from the batch system when an
// analysis is prepared, and whether the batch advances by itself, asked of the application.
#include "StateModel/Document/ZV_CellTypeMap.h"

#include "StateModel/Batch/BatchRequests.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CFileUtils.h"

bool CZV_CellTypeMap::IsBatchAutoAdvancing()
{
    CDataTransfer answer;
    if (!SendRequest(zv::batch::kAutoAdvancingRequest, &answer))
        return false;
    const QVariant* advancing = answer.GetArg(CDataTransfer::ReturnName());
    return advancing && advancing->toBool();
}

void CZV_CellTypeMap::TakeBatchFiles()
{
    if (m_batchFiles.Get())
        return;
    if (CDumbObject* list = zv::batch::FindFileList(GetParentObject()))
        m_batchFiles.Set(list);
}

void CZV_CellTypeMap::RefreshBatchCurrentFile()
{
    TakeBatchFiles();
    if (auto* list = dynamic_cast<CSmartObject*>(m_batchFiles.Get()))
        list->ProcessMessage(this, zv::batch::kRefreshCurrentFileMessage, 0, nullptr);
}

QString CZV_CellTypeMap::BatchCurrentFilePath()
{
    TakeBatchFiles();
    auto* list = dynamic_cast<CSmartObject*>(m_batchFiles.Get());
    CDataTransfer answer;
    if (!list || !list->ProcessRequest(this, zv::batch::kCurrentFilePathRequest, &answer))
        return QString();
    const QVariant* path = answer.GetArg(CDataTransfer::ReturnName());
    return path ? path->toString() : QString();
}

void CZV_CellTypeMap::RefreshBatchFileOfPacket(const QString& packetFile)
{
    // Only the batch's current file takes this analysis's results; a packet read from another
    // file (one opened by hand while a batch waits) leaves the batch's rows as they are.
    const QString batchFile = BatchCurrentFilePath();
    if (batchFile.isEmpty())
        return;
    if (packetFile.isEmpty() || CFileUtils::IsSameFile(batchFile, packetFile))
        RefreshBatchCurrentFile();
}
