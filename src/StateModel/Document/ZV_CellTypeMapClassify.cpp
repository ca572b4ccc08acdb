// The model document's classification of the packet's events: the run over all rows on worker
// threads, the per-event loop each worker runs over its rows, further packets of a replay or an
// enrichment, and the copy of enriched events into the document's buffer.
//
// Everything the per-event loop reads is cached in plain arrays before the workers start
// (LoopCellType, the random table, the packet's row table and group positions); a worker writes
// only the packet rows of its range and the chunk it was given.  An event's random numbers are
// chosen by its row, so its class, state, stage, columns and bits do not depend on the workers.

#include "StateModel/Document/ClassificationDecision.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CRandomArray.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_ThreadData.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ThreadChunk.h"

#include <cstring>

namespace {

void WriteBits(float* cell, quint32 bits)
{
    std::memcpy(cell, &bits, sizeof bits);
}

}  // namespace

// --- What the workers read ----------------------------------------------------------------------

const QList<CZV_CellType*>& CZV_CellTypeMap::ClassificationCellTypes() const
{
    return m_analysisCellTypes;
}

bool CZV_CellTypeMap::ClassificationDiagnostic() const
{
    return m_diagnostic;
}

CMatrix<double>* CZV_CellTypeMap::ClassificationCellTypeMatrix()
{
    return m_diagnostic ? &m_diagnosticMatrix : nullptr;
}

CZV_OtherCellType* CZV_CellTypeMap::ClassificationWaste() const
{
    return GetWaste();
}

CSmartListMode* CZV_CellTypeMap::ClassificationPacket() const
{
    return GetCurrentPacket();
}

bool CZV_CellTypeMap::ClassificationFittingPass() const
{
    return m_flags.quiet;
}

bool CZV_CellTypeMap::ClassificationKeepSums() const
{
    return m_flags.keepSums;
}

qint32 CZV_CellTypeMap::ClassificationChiMode() const
{
    return m_chiCalculationMode;
}

void CZV_CellTypeMap::CacheLoopState()
{
    const qint32 count = qint32(m_analysisCellTypes.size());
    m_loop.assign(size_t(count), LoopCellType());
    m_loopTypes.assign(size_t(count), 0);
    m_loopThresholds.assign(size_t(count), 0.0);
    for (qint32 j = 0; j < count; ++j) {
        CZV_CellType* cellType = m_analysisCellTypes[j];
        LoopCellType& c = m_loop[size_t(j)];
        c.table = cellType->GetTable();
        c.id = cellType->GetID();
        c.zoneBase = m_zoneBases.value(j);
        c.stateResolution = std::max(2, cellType->GetIntProperty(CZV_CellType::kStateResolutionKey));
        c.dynamicRange = std::max(1.0, cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey));
        c.clusterColumn = cellType->GetClusterStateColumn();
        c.gateOn = cellType->IsGateOn();
        c.gateColumn = cellType->GetGateIndex();
        c.scored = cellType->HasMatchedProfile() && c.table;
        c.colour = cellType->GetUIntProperty(CZV_CellType::kCellTypeColorKey);
        m_loopTypes[size_t(j)] = cellType->GetCachedClassificationType();
        m_loopThresholds[size_t(j)] = m_thresholds.value(j);
    }
    CZV_OtherCellType* waste = GetWaste();
    m_loopWasteColumn = waste ? waste->GetClusterStateColumn() : -1;
    m_loopWasteColour = waste ? waste->GetWasteColor() : 0;
    const CRandomArray* random = GetRandomTable();
    m_loopRandom = random && random->size() > 0 ? random->values().constData() : nullptr;
    m_loopRandomCount = random ? qint64(random->size()) : 0;
    m_loopRows = m_lockedRows.value(0);
}

// --- The per-event loop (worker threads) --------------------------------------------------------

void CZV_CellTypeMap::ClassifyEventRange(qint32 first, qint32 last, CZV_ThreadChunk& chunk)
{
    if (last < first || !m_loopRows || !m_loopRandom || m_loop.empty() || m_transformedGroup < 0)
        return;
    const qint32 count = qint32(m_loop.size());
    const qint32 transformed = m_transformedGroup;
    const qint32 gates = m_gateStatesGroup;
    const qint32 clusters = m_clusterStatesGroup;
    double* shares = chunk.Weights();
    const bool diagnostic = chunk.HasDiagnosticMatrix();
    CMatrix<double>& matrix = chunk.DiagnosticMatrix();
    const LoopCellType* loop = m_loop.data();

    for (qint32 r = first; r <= last; ++r) {
        CSmartListMode::Row row = m_loopRows[r];
        const zv::classify::RowRandoms u = zv::classify::RandomsOfRow(m_loopRandom, m_loopRandomCount, r);
        const auto probabilityOf = [&](qint32 j) {
            const LoopCellType& c = loop[j];
            if (clusters >= 0 && c.clusterColumn >= 0)
                CRowColumn::SetBit(nullptr, m_loopRows, r, clusters, c.clusterColumn, false);
            if (!c.scored)
                return 0.0;
            if (c.gateOn && c.gateColumn >= 0 && gates >= 0 &&
                !CRowColumn::GetBit(nullptr, m_loopRows, r, gates, c.gateColumn))
                return 0.0;
            return c.table->ComputeEventLikelihood(u.u0, r, chunk.Accumulator(j));
        };
        const zv::classify::RowDecision d =
            zv::classify::DecideRow(count, m_loopTypes.data(), m_loopThresholds.data(), u.u1, shares, probabilityOf);

        float* values = reinterpret_cast<float*>(row[transformed]);
        zv::classify::RowColumns columns;
        if (d.picked >= 0) {
            if (diagnostic) {
                for (qint32 k = 0; k < count; ++k)
                    matrix[k][d.picked] += shares[k] / d.total;
            }
            chunk.Accumulator(d.picked).cellTypeShareTotal += d.share;
        }
        if (d.picked >= 0 && d.classified) {
            const LoopCellType& c = loop[d.picked];
            CZV_ThreadData& data = chunk.Accumulator(d.picked);
            zv::classify::AccumulatedRow accumulated;
            accumulated.colour = c.colour;
            c.table->AccumulateEvent(data, values, data.pickedState, u.u2, accumulated.state, accumulated.stage,
                                     accumulated.colour, accumulated.chi);
            columns = zv::classify::ClassifiedColumns(accumulated, c.id, c.zoneBase, c.dynamicRange,
                                                      c.stateResolution);
            if (clusters >= 0) {
                if (c.clusterColumn >= 0)
                    CRowColumn::SetBit(nullptr, m_loopRows, r, clusters, c.clusterColumn, true);
                if (m_loopWasteColumn >= 0)
                    CRowColumn::SetBit(nullptr, m_loopRows, r, clusters, m_loopWasteColumn, false);
            }
        } else {
            if (clusters >= 0 && m_loopWasteColumn >= 0)
                CRowColumn::SetBit(nullptr, m_loopRows, r, clusters, m_loopWasteColumn, true);
            chunk.CountUnclassified();
            columns = zv::classify::UnclassifiedColumns(m_loopWasteColour);
        }
        if (columns.writesStateAndChi) {
            if (m_stateIndexColumn >= 0)
                values[m_stateIndexColumn] = columns.stateIndex;
            if (m_chiSquareColumn >= 0)
                values[m_chiSquareColumn] = columns.chiSquare;
        }
        if (m_cellTypeIDsColumn >= 0)
            values[m_cellTypeIDsColumn] = columns.cellTypeId;
        if (m_zoneIDsColumn >= 0)
            values[m_zoneIDsColumn] = columns.zoneId;
        if (m_cumulativeZoneIDsColumn >= 0)
            values[m_cumulativeZoneIDsColumn] = columns.cumulativeZoneId;
        if (m_zoneColorsColumn >= 0)
            WriteBits(values + m_zoneColorsColumn, columns.zoneColourBits);
    }
}

// --- Runs (GUI thread) --------------------------------------------------------------------------

qint32 CZV_CellTypeMap::RunWorkers(qint32 rows)
{
    CZV_OtherCellType* waste = GetWaste();
    if (CListModeEngine* engine = GetListModeEngine(); engine && waste)
        engine->SetUIntProperty(CListModeEngine::kNoGateColorKey, waste->GetWasteColor(), kNotifyWhenKeyNotifies);
    CacheLoopState();
    const qint32 workers = ClassificationWorkerCount();
    if (!m_loopRandom || !m_loopRows) {
        ShowStatusText(tr("Events cannot be classified without the random number table."));
        return workers;
    }
    // The tables stay as they are while the workers read them: their chi-square floors hold for
    // this run only.
    for (CZV_CellType* cellType : m_analysisCellTypes)
        if (CZV_CellTypeTable* table = cellType->GetTable())
            table->CacheChiFloors();
    const qint32 given = m_threadControl.Run(this, rows, workers);
    for (CZV_CellType* cellType : m_analysisCellTypes)
        if (CZV_CellTypeTable* table = cellType->GetTable())
            table->DropChiFloors();
    return given;
}

void CZV_CellTypeMap::ClassifyAllEvents()
{
    if (!m_flags.busy)
        return;
    CSmartListMode* packet = GetCurrentPacket();
    m_packetEvents = packet ? packet->GetUsedRows() : 0;
    for (CZV_CellType* cellType : m_analysisCellTypes)
        cellType->PrepareForClassification();
    CZV_OtherCellType* waste = GetWaste();
    if (waste)
        waste->PrepareForClassification(packet);
    const qint32 workers = RunWorkers(qint32(m_packetEvents));
    SetIntProperty(kNumberOfProcessorsKey, workers, kNotifyWhenKeyNotifies);
    if (!m_flags.quiet && waste)
        waste->UpdateAfterClassification(packet, workers);
    UpdateTotalsAfterClassification();
    NotifyModel(kClassificationDone);
}

void CZV_CellTypeMap::ClassifyAdditionalEvents()
{
    if (!m_flags.busy)
        return;
    CSmartListMode* packet = GetCurrentPacket();
    const qint32 rows = packet ? packet->GetUsedRows() : 0;
    PrepareCellTypeGateStates();
    m_analysedEvents += rows;
    const qint32 workers = RunWorkers(rows);
    SetIntProperty(kNumberOfProcessorsKey, workers, kNotifyWhenKeyNotifies);
    if (CZV_OtherCellType* waste = GetWaste())
        waste->UpdateAfterClassification(packet, workers);
    CDataTransfer notification;
    Notify(MODEL_NOTIFICATION, kClassificationDone, &notification);
}

bool CZV_CellTypeMap::ProcessArrivedPacket()
{
    if (m_flags.replaying) {
        ClassifyAdditionalEvents();
        return false;
    }
    if (!m_flags.enriching)
        return false;
    CListModeEngine* engine = GetListModeEngine();
    CSmartListMode* source = engine ? engine->GetStore() : nullptr;
    CSmartListMode* buffer = GetListModeBuffer();
    if (!source || !buffer)
        return false;
    const qint32 sourceRequested = source->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey);
    if (buffer->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey) != sourceRequested)
        buffer->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, sourceRequested, kNotifyWhenKeyNotifies);
    ClassifyAdditionalEvents();

    const qint32 firstFree = buffer->GetUsedRows();
    const qint32 limit = buffer->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey);
    if (firstFree >= limit)
        return true;
    CSmartListMode* classified = GetCurrentPacket();
    CSmartListMode::RowTable from = source->LockData();
    CSmartListMode::RowTable to = buffer->LockData();
    CSmartListMode::RowTable ids = classified && classified != source ? classified->LockData() : from;
    qint32 next = firstFree;
    const qint32 idGroup = classified ? classified->GetTransformedIndex() : -1;
    if (from && to && ids && idGroup >= 0 && m_cellTypeIDsColumn >= 0) {
        CZV_AllCellTypes* list = GetAllCellTypes();
        const qint32 members = list ? list->GetChildCount() : 0;
        // Which cell types are enriched, looked up once per packet.
        QList<bool> enriched;
        for (qint32 i = 0; i < members; ++i) {
            const CZV_CellType* cellType = list->GetCellTypeAt(i);
            enriched.append(cellType && cellType->GetBoolProperty(CZV_CellType::kEnableCellTypeEnrichingKey));
        }
        const qint32 sourceRows = source->GetUsedRows();
        const qint32 groups = std::min(source->GetTableGroupCount(), buffer->GetTableGroupCount());
        for (qint32 g = 0; g < groups; ++g) {
            const CRCGroup* group = source->GetGroup(g);
            const CRCGroup* target = buffer->GetGroup(g);
            if (!group || !target || group->GetBytesPerRow() <= 0)
                continue;
            const qint32 bytes = std::min(group->GetBytesPerRow(), target->GetBytesPerRow());
            qint32 j = firstFree;
            for (qint32 k = 0; k < sourceRows && j < limit; ++k) {
                const qint32 id = qint32(reinterpret_cast<const float*>(ids[k][idGroup])[m_cellTypeIDsColumn]);
                if (id < 1 || id > members || !enriched[id - 1])
                    continue;
                std::memcpy(to[j][g], from[k][g], size_t(bytes));
                ++j;
            }
            next = std::max(next, j);
        }
    }
    if (ids && ids != from)
        classified->UnlockData();
    if (to)
        buffer->UnlockData();
    if (from)
        source->UnlockData();
    buffer->SetIntProperty(CRowColumn::kUsedNumberOfRowsKey, next, kNotifyWhenKeyNotifies);
    return false;
}
