// Finding the model graph and the model document of a model-graph renderer.

#include "StateModel/Renderers/ZV_PlotModelGraphSource.h"

#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlot.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

namespace zv::modelgraph {

CZV_PlotModelGraphSource* SourceOf(const CPlot* plot)
{
    return plot ? dynamic_cast<CZV_PlotModelGraphSource*>(plot->GetGraphWidget()) : nullptr;
}

CSmartObject* RequestModel(CPlot* plot)
{
    CDataTransfer packet;
    if (!plot || !plot->SendRequest(CZV_CellTypeMap::s_commandBase, &packet))
        return nullptr;
    const QVariant* address = packet.GetArg(QStringLiteral("CellType Map Address"));
    return address ? ::FindLiveObject<CZV_CellTypeMap>(*address) : nullptr;
}

bool ReportedChange(const CPlot* plot, const CDataTransfer* packet, qint32& key, CGraphWidget*& graph)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    graph = plot ? dynamic_cast<CGraphWidget*>(plot->GetGraphWidget()) : nullptr;
    if (!id || (control && control->toInt() == 4) || !graph)
        return false;
    key = id->toInt();
    return true;
}

}  // namespace zv::modelgraph
