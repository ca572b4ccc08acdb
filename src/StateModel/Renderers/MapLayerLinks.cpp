// The map layers' shared look-ups.

#include "StateModel/Renderers/MapLayerLinks.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Graphs/CPlot.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Document/ZV_OstrelMapBuilder.h"
#include "StateModel/Maps/CSmartTSNE.h"

namespace zv::maplayers {

namespace {
constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));
}

CZV_CellTypeMap* FindModel(const CPlot* plot)
{
    CDataTransfer request;
    if (!plot || !const_cast<CPlot*>(plot)->SendRequest(kModelRequest, &request))
        return nullptr;
    const QVariant* address = request.GetArg(QStringLiteral("CellType Map Address"));
    return address ? ::FindLiveObject<CZV_CellTypeMap>(*address) : nullptr;
}

CZV_OstrelMapBuilder* MapGraph(const CPlot* plot)
{
    return plot ? dynamic_cast<CZV_OstrelMapBuilder*>(plot->GetGraphWidget()) : nullptr;
}

qint32 MappedCount(const CSmartTSNE* engine)
{
    if (!engine)
        return 0;
    const qint32 placed = engine->TemplateMapping ? engine->MappedEvents.GetRows() : 0;
    return placed > 0 ? placed : engine->YData.GetRows();
}

bool MapsAllEvents(const CSmartTSNE* engine, const CSmartListMode* packet)
{
    return engine && packet && engine->TemplateMapping && engine->MappedEvents.GetRows() >= packet->GetUsedRows();
}

MapRows RowsOf(qint32 n, bool allEvents, const std::vector<qint32>& list)
{
    MapRows rows;
    rows.count = n;
    rows.list = !allEvents && qint32(list.size()) >= n ? &list : nullptr;
    return rows;
}

RowsLock::RowsLock(CSmartListMode* packet) : m_packet(packet), m_rows(packet ? packet->LockData() : nullptr) {}

RowsLock::~RowsLock()
{
    if (m_rows)
        m_packet->UnlockData();
}

}  // namespace zv::maplayers
