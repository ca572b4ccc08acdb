#pragma once
// Counts events into a stage's statistics tree without a packet: each row holds one cluster key
// per level of the tree, in a row table of its own that stands in for the packet's "ClusterIDs".

#include "StateModel/CellTypes/ZV_ZoneStat.h"

#include <vector>

namespace zoneStatTest {

inline void CountStatistics(CZV_ZoneStat& root, std::vector<std::vector<qint64>> keys)
{
    const CZV_ZoneStatContext saved = CZV_ZoneStat::Context();
    std::vector<quint8*> groups(keys.size());
    std::vector<quint8**> rows(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        groups[i] = reinterpret_cast<quint8*>(keys[i].data());
        rows[i] = &groups[i];
    }
    CZV_ZoneStatContext& context = CZV_ZoneStat::Context();
    context.rows = rows.data();
    context.clusterGroup = 0;
    context.transformedGroup = -1;
    for (size_t i = 0; i < keys.size(); ++i)
        root.AccumulateEvent(qint32(i));
    context = saved;
}

}  // namespace zoneStatTest
