// The stage's statistics tree: built from the statistics of the Halvex graphs shown for the cell
// type, filled from the model's packet after an analysis, closed into state sub-ranges and leaf
// histograms, and read by data synthesis.

#include "StateModel/CellTypes/ZV_CellTypeZone.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Information/CAllInformation.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/HalvexHosts.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"


#include <cmath>

void CZV_CellTypeZone::ShowTreeStatus(const QString& text)
{
    ShowStatusText(text);
}

void CZV_CellTypeZone::ReleaseTreeLocks()
{
    if (auto* packet = dynamic_cast<CSmartListMode*>(m_treePacket.Get())) {
        for (; m_treeLocks > 0; --m_treeLocks)
            packet->UnlockData();
    }
    m_treeLocks = 0;
    m_treePacket.Set(nullptr);
}

void CZV_CellTypeZone::BuildStatisticsTree()
{
    // The levels come from the Halvex graphs on the cell type's canvas, one per graph whose zone
    // of this stage is active, reached through the object tree: each host's graph
    // "HalvexGraph", its "Halvex All Zones" and the host's column in the packet's "ClusterIDs".
    QList<StatisticLevel> levels;
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeMap* model = cellType ? cellType->GetModelDocument() : nullptr;
    CSmartListMode* packet = model ? model->GetCurrentPacket() : nullptr;
    CRCGroup* ids = packet ? packet->GetClusterIDs() : nullptr;
    if (cellType && ids) {
        const qint32 g = GetIndexInParent();
        const bool automatic = model->Flags().running;
        const qint32 threshold = model->GetIntProperty(CZV_CellTypeMap::kSynthesisThresholdKey);
        for (const zv::HalvexHost& host : zv::HalvexHostsOf(*cellType)) {
            const CZV_HalvexZone* zone = host.ZoneAt(g);
            if (!zone || !zone->GetBoolProperty(CZV_HalvexZone::kHalvexZoneActiveKey))
                continue;
            QList<CZV_HalvexStat*> stats;
            if (automatic)
                zone->CollectNamedStats(stats, true);
            else
                zone->CollectStatsWithEvents(threshold, stats);
            StatisticLevel level;
            level.clusterColumn = host.ClusterColumn(ids);
            for (const CZV_HalvexStat* stat : std::as_const(stats))
                level.statistics.append({qint64(stat->GetPropertyValue(CZV_HalvexStat::kHalvexStatCombinationKeyKey).toULongLong()),
                                         stat->GetStringProperty(CZV_HalvexStat::kStatAliasKey)});
            if (level.clusterColumn >= 0)
                levels.append(level);
        }
    }
    BuildStatisticsTree(levels);
}

void CZV_CellTypeZone::BuildStatisticsTree(const QList<StatisticLevel>& levels)
{
    m_treeReady = false;
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeMap* model = cellType ? cellType->GetModelDocument() : nullptr;
    CSmartListMode* packet = model ? model->GetCurrentPacket() : nullptr;
    CListModeEngine* engine = model ? model->GetListModeEngine() : nullptr;
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    const CSmartObject* root = dynamic_cast<const CSmartObject*>(GetRoot());
    const auto* batch = root ? dynamic_cast<const CSmartObject*>(root->GetChild(QStringLiteral("Batch System"))) : nullptr;
    if (!packet || !engine || !information || !batch || !batch->GetChild(QStringLiteral("Batch File Columns")))
        return;

    // A build that was never finalised still holds its locks.
    ReleaseTreeLocks();
    CRowColumn::RowTable rows = packet->LockData();
    if (!rows)
        return;
    packet->LockData();
    m_treeLocks = 2;
    m_treePacket.Set(packet);

    CZV_ZoneStatContext& context = CZV_ZoneStat::Context();
    context.rows = rows;
    context.clusterGroup = packet->GetClusterIDsIndex();
    context.transformedGroup = packet->GetTransformedIndex();
    const CLinearParamGroup* linear = engine->GetLinearParamGroup();
    context.measurementCount = linear ? linear->GetChildCount() : 0;
    context.transformedParams = engine->GetTransformedParamGroup();
    context.information = information;

    m_statisticsRoot.Reset();
    for (const StatisticLevel& level : levels) {
        for (const auto& [key, alias] : level.statistics)
            m_statisticsRoot.AddStatisticLevel(level.clusterColumn, key, alias);
        context.boundHalvexStatistics += qint32(level.statistics.size());
    }
    m_statisticsRoot.CreateLeafAccumulators();
    m_treeReady = true;
}

void CZV_CellTypeZone::RecomputeStatistics()
{
    if (!m_treeReady)
        return;
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeMap* model = cellType ? cellType->GetModelDocument() : nullptr;
    CSmartListMode* packet = model ? model->GetCurrentPacket() : nullptr;
    CZV_AllCellTypeZones* stages = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    if (!packet || !stages)
        return;
    const qint32 n = packet->GetIntProperty(CRowColumn::kUsedNumberOfRowsKey);
    CRCGroup* transformed = packet->GetTransformed();
    if (n <= 0 || !transformed)
        return;
    const qint32 typeColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
    const qint32 zoneColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone IDs"));
    const qint32 stateColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("StateIndex"));
    if (typeColumn < 0 || zoneColumn < 0 || stateColumn < 0)
        return;
    CRowColumn::RowTable rows = packet->LockData();
    if (!rows)
        return;
    const qint32 group = packet->GetTransformedIndex();
    const qint32 id = cellType->GetID();
    const qint32 self = GetIndexInParent();
    // "StateIndex" holds state values; the stage spans are kept in state-index units.
    const double range = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    const double toIndex = range > 0.0 ? cellType->GetIntProperty(CZV_CellType::kStateResolutionKey) / range : 1.0;
    for (qint32 r = 0; r < n; ++r) {
        const float* values = reinterpret_cast<const float*>(rows[r][group]);
        if (qint32(values[typeColumn]) != id)
            continue;
        if (stages->FindZoneAtState(values[stateColumn] * toIndex) != self)
            continue;
        m_statisticsRoot.AccumulateEvent(r);
    }
    packet->UnlockData();
    ShowTreeStatus(tr("Finished updating stage stats"));
}

void CZV_CellTypeZone::FinalizeStatistics(double low, double high)
{
    if (!m_treeReady)
        return;
    ShowTreeStatus(tr("Finalizing stage stats..."));
    m_statisticsRoot.AssignStateRanges(low, high);
    ShowTreeStatus(tr("Finished stage stats"));
    ReleaseTreeLocks();
}

void CZV_CellTypeZone::SynthesizeEventValues(qint32 row, qint32 count, double stateValue, CRowColumn::RowTable rows,
                                             qint32 group)
{
    // The tree's ranges are state values, so the bound is the cell type's range of them.
    const CZV_CellType* cellType = GetCellType();
    const double range = cellType ? cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey) : 100.0;
    if (row < 0 || count <= 0 || !(stateValue >= 0.0) || !(stateValue < range) || !rows || group < 0)
        return;
    m_statisticsRoot.SynthesizeEventValues(row, count, stateValue, rows, group);
}
