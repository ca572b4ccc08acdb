// The model document's enrichment: its buffer is refilled with events the current model
// classifies into a cell type, from the whole open file or from the buffer itself, so that later
// fitting works on the populations of interest.  The per-packet gathering is the document's
// ProcessArrivedPacket, run on the engine's packet notification (ZV_CellTypeMapRequests.cpp).

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QCoreApplication>

#include <cstring>
#include <vector>

namespace {

constexpr qint32 kEnrichData = 9;
constexpr qint32 kPacketOnlySeconds = 10;

qint64 Register(const char* name, qint32 position, const char* help, ActionHandler handler)
{
    return CActionManager::RegisterAction(QString::fromLatin1(CZV_CellTypeMap::s_className), QString::fromLatin1(name),
                                          CRegisterAction::USER, CZV_CellTypeMap::CommandIdAt(position),
                                          QCoreApplication::translate("CZV_CellTypeMap", help), handler, QString());
}

[[maybe_unused]] const qint64 kRegistered =
    Register("EnrichData", kEnrichData, "Enriches the data with classified events.",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, DoEnrichData));

}  // namespace

void CZV_CellTypeMap::EnrichPacket()
{
    CListModeEngine* engine = GetListModeEngine();
    CSmartListMode* buffer = GetListModeBuffer();
    if (!engine || !engine->GetDataSet() || !buffer) {
        CPromptService::TimedDialog(tr("Enriching Warning"),
                                    tr("Enriching the packet only.  If you wanted to enrich a file, then load the file "
                                       "and then enrich."),
                                    kPacketOnlySeconds, GetMainWindow());
        EnrichBuffer();
        Analyze();
        return;
    }
    ShowStatusText(tr("Enriching..."));
    m_flags.enriching = true;
    // The engine reads into its own packet, which the model classifies packet by packet.
    engine->ActivateOwnPacket();
    SetCurrentPacket(GetEnginePacket(engine));
    engine->ProcessAllPackets();

    SetCurrentPacket(buffer);
    engine->SetCurrentPacket(buffer);
    if (CAllCommonParameters* database = GetParameterDatabase())
        database->LinkEngineParameters(engine);
    m_flags.enriching = false;
    Analyze();
}

void CZV_CellTypeMap::EnrichBuffer()
{
    CSmartListMode* buffer = GetListModeBuffer();
    const qint32 n = buffer ? buffer->GetUsedRows() : 0;
    if (n <= 0)
        return;
    // The identifiers read are those the classification writes into the buffer's rows.
    if (GetCurrentPacket() != buffer)
        SetCurrentPacket(buffer);
    if (PrepareExternalClassification() != 0)
        return;
    ClassifyAdditionalEvents();

    CSmartListMode::RowTable rows = buffer->LockData();
    const qint32 transformed = buffer->GetTransformedIndex();
    // A buffer whose identifiers cannot be read keeps its events.
    qint32 kept = n;
    if (rows && transformed >= 0 && m_cellTypeIDsColumn >= 0) {
        std::vector<qint32> keep;
        keep.reserve(size_t(n));
        for (qint32 r = 0; r < n; ++r) {
            if (reinterpret_cast<const float*>(rows[r][transformed])[m_cellTypeIDsColumn] > 0.0f)
                keep.push_back(r);
        }
        kept = qint32(keep.size());
        for (qint32 g = 0; g < buffer->GetTableGroupCount(); ++g) {
            const CRCGroup* group = buffer->GetGroup(g);
            const qint32 bytes = group ? group->GetBytesPerRow() : 0;
            if (bytes <= 0)
                continue;
            // Rows only move forward, so a kept row is read before anything overwrites it.
            for (qint32 k = 0; k < kept; ++k) {
                if (keep[size_t(k)] != k)
                    std::memcpy(rows[k][g], rows[keep[size_t(k)]][g], size_t(bytes));
            }
        }
    }
    if (rows)
        buffer->UnlockData();
    buffer->SetUsedRows(kept);
    UpdateTotals();
}

void CZV_CellTypeMap::DoEnrichData(CDataTransfer* packet)
{
    EnrichPacket();
    if (CSmartListMode* buffer = GetListModeBuffer())
        packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(static_cast<CCommonInterface*>(buffer)));
}
