#pragma once
// What the layers of an Ostrel' map graph look up alike: the model (through its request), the map
// graph and its engine, the number of mapped events and whether they are every event of the
// packet, the packet row of a map event, and the packet's rows locked for a scope.
//
// The mapped events are a template run's placed events when it placed any, else the map's own
// (the engine's YData).  With every event mapped, map event i is packet row i; otherwise it is
// entry i of the map graph's row list when the list is long enough, else row i.  GUI thread only.

#include "CompactListModeSystem/CRowColumn.h"

#include <QtCore/QtGlobal>

#include <vector>

class CPlot;
class CSmartListMode;
class CSmartTSNE;
class CZV_CellTypeMap;
class CZV_OstrelMapBuilder;

namespace zv::maplayers {

// The model that answers the plot's model request ("CellType Map Address"); null without one.
CZV_CellTypeMap* FindModel(const CPlot* plot);
// The plot's graph as a map graph; null on any other graph.
CZV_OstrelMapBuilder* MapGraph(const CPlot* plot);
// The engine's mapped events (0 without an engine).
qint32 MappedCount(const CSmartTSNE* engine);
// Whether a template run placed every used row of the packet.
bool MapsAllEvents(const CSmartTSNE* engine, const CSmartListMode* packet);

// The map events of a pass: their count and the packet row of each.
struct MapRows
{
    qint32 count = 0;
    const std::vector<qint32>* list = nullptr;  // null: map event i is row i
    qint32 RowOf(qint32 i) const { return list ? (*list)[size_t(i)] : i; }
};
// n map events taken from the list when it holds at least n entries and not every event is mapped.
MapRows RowsOf(qint32 n, bool allEvents, const std::vector<qint32>& list);

// The packet's rows for the length of a scope; null rows when they could not be locked.
class RowsLock
{
public:
    explicit RowsLock(CSmartListMode* packet);
    ~RowsLock();
    RowsLock(const RowsLock&) = delete;
    RowsLock& operator=(const RowsLock&) = delete;
    CRowColumn::RowTable rows() const { return m_rows; }

private:
    CSmartListMode* m_packet;
    CRowColumn::RowTable m_rows;
};

}  // namespace zv::maplayers
