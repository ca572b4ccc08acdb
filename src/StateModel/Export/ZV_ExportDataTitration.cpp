// The titration series of CZV_ExportData (ExportMode 1): the events of the first file, then in
// each of ExportTitrationNumber files a growing number of the second file's events ("doping"),
// every file added to the batch's file list.

#include "StateModel/Export/ZV_ExportData.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CListModeEngine.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/Batch/BatchRequests.h"
#include "StateModel/Export/MergeKernels.h"
#include "StateModel/Export/ModelDocumentAccess.h"
#include "Utilities/CUtils.h"
#include "Utilities/UserAbort.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"

#include <QtCore/QFileInfo>

#include <algorithm>

namespace {

constexpr quint32 kSilent = CPropertyManager::kSilent;

}  // namespace

CSmartObject* CZV_ExportData::BatchFiles()
{
    if (auto* list = dynamic_cast<CSmartObject*>(m_batchFiles.Get()))
        return list;
    CSmartObject* root = this;
    while (root->GetParentObject())
        root = root->GetParentObject();
    const auto* batch = dynamic_cast<const CSmartObject*>(root->GetChild(QStringLiteral("Batch System")));
    auto* list = batch ? dynamic_cast<CSmartObject*>(batch->GetChild(QStringLiteral("Batch Files"))) : nullptr;
    m_batchFiles.Set(list);
    return list;
}

void CZV_ExportData::AppendEventRows(CSmartListMode* source, qint32 first, qint32 last, const qint32* rows)
{
    if (!source || last < first || !m_buffer)
        return;
    // The buffer takes R rows at a time.  Its columns are zeroed first only when some output
    // column has no value of this source: the others are written in full.
    for (qint32 start = first; start <= last; start += m_buffer->GetEvents()) {
        const qint32 end = std::min(last, start + m_buffer->GetEvents() - 1);
        const qint32 count = end - start + 1;
        const bool known = PrepareColumns(source);
        if (!known || !m_rowsCovered)
            m_buffer->Clear();
        const qint32 written = known ? WriteMeasurementColumns(source, start, end, rows) : 0;
        WriteFileIndexColumn(count);
        if (m_keywordColumn >= 0)
            WriteKeywordColumn(count);
        if (written <= 0)
            continue;
        m_buffer->SetUsedEvents(written);
        try {
            m_data->WriteFloatBlock(m_buffer.get(), nullptr);
        } catch (int) {
            m_runFailure = tr("The merged file cannot be written.");
            SetUserAbort();
            return;
        }
        m_eventsWritten += written;
    }
}

void CZV_ExportData::TitrateFiles()
{
    CListModeEngine* engine = Engine();
    CAllCommonParameters* database = Database();
    if (!engine || m_fileCount < 2) {
        m_runFailure = tr("A titration needs two files.");
        return;
    }
    m_eventsWritten = 0;
    m_fileIndex = 0;
    m_fileIndexValue = 1;
    m_prePass = false;
    const bool keywordColumn = m_keywordColumn >= 0;

    // A: its sample written as in a merge.  A file that cannot be opened writes no series.
    if (!ReadFile(0, keywordColumn, 0))
        return;
    const float keywordOfA = m_keywordValue;

    // B: the doping packet holds the engine's sample of the file.
    m_prePass = true;
    auto* doping = new CSmartListMode(QStringLiteral("Doping Data Packet"), 1024, 0, 0, 0, 0);
    if (!AddChild(doping)) {
        delete doping;
        return;
    }
    if (CSmartListMode* own = engine->GetOwnPacket())
        doping->ReallocateAll(own);
    if (GetIntProperty(kExportEndTitrationKey) < 0)
        SetIntProperty(kExportEndTitrationKey, 0, kSilent);
    if (IsUserAbortSet())
        return;
    const QString b = m_files.at(1);
    if (!m_import->OpenFile(b)) {
        m_runFailure = tr("The file %1 cannot be opened; no titration was written.").arg(b);
        Status(m_runFailure);
        LogMessage(m_runFailure, kLogBasic);
        return;
    }
    engine->SetDataSetObject(m_import->GetCurrentDataSet());
    if (keywordColumn) {
        const CFCSDataSet* dataSet = m_import->GetCurrentDataSet();
        const CFCSKeywords* text = dataSet ? dataSet->GetTextKeywords() : nullptr;
        double number = 0.0;
        CUtils::SplitTrailingNumber(
            text ? text->GetKeywordValue(GetStringProperty(kExportKeywordKey), QStringLiteral("0.0")) : QStringLiteral("0.0"),
            number);
        m_keywordMaximum = std::max({m_keywordMaximum, keywordOfA, float(number)});
        m_keywordValue = float(number);
    }
    engine->SetCurrentPacket(doping);
    doping->SetUsedRows(0);
    engine->SetNotifyPartners(false);
    Status(tr("Pass: %1 Reading %2").arg(0).arg(QFileInfo(b).fileName()));
    engine->ProcessAllPackets();
    engine->SetNotifyPartners(true);
    if (IsUserAbortSet())
        return;
    if (database)
        database->UpdateLiveParameters(engine);
    engine->ProcessAllPackets();
    m_buffer->Clear();
    if (IsUserAbortSet())
        return;
    if (keywordColumn)
        SetKeywordResolution();

    const qint32 available = doping->GetUsedRows();
    const qint32 steps = GetIntProperty(kExportTitrationNumberKey);
    CWidgetServices::ShowProgress(m_progress.data(), std::max(steps - 1, 0));
    m_fileIndex = 1;
    const std::vector<qint32> counts =
        zv::merge::TitrationCounts(GetIntProperty(kExportStartTitrationKey), GetIntProperty(kExportEndTitrationKey), steps,
                                   GetBoolProperty(kExportTitrationDistributionKey), available);
    qint32 previous = 0;
    bool added = false;
    for (qint32 j = 0; j < qint32(counts.size()) && !IsUserAbortSet(); ++j) {
        SetProgress(j);
        m_fileIndexValue = 3;
        const qint32 q = counts[std::size_t(j)];
        if (previous < q)
            AppendEventRows(doping, previous, q - 1);
        const bool saved = FinishFile(q);
        if (saved) {
            if (CSmartObject* list = BatchFiles()) {
                CDataTransfer packet;
                packet.SetArg(QStringLiteral("AddFiles"), m_lastWritten);
                list->ProcessMessage(this, zv::batch::kAddFilesAtLevelMessage, 0, &packet);
                list->NotifyChildrenChanged();
                added = true;
            }
            ProcessAppEvents(QEventLoop::AllEvents, 1);
        }
        if (!saved)
            break;
        // The rows added stay in every later file of the series.
        previous = std::max(previous, q);
    }
    if (added) {
        if (CSmartObject* list = BatchFiles())
            list->NotifyChildrenChanged();
    }
}
