// The two-parameter graph frame.

#include "StateModel/CanvasObjects/ZV_Drag2PGraph.h"

#include "Graphics/Graphs/CGraphWidget.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CZV_Drag2PGraph, CDragContainer);

namespace {

const CZV_DragGraphFrame::Kind kKind{"CZV_Graph2P", "Graph2P", 3.0, "2P Plots"};

}  // namespace

CZV_Drag2PGraph::CZV_Drag2PGraph()
    : CZV_DragGraphFrame(kKind, QStringLiteral("Graph2P"), QString())
{
}

CZV_Drag2PGraph::CZV_Drag2PGraph(const QString& name, const QString& description)
    : CZV_DragGraphFrame(kKind, name, description)
{
}

void CZV_Drag2PGraph::AfterToolsAdded(CGraphWidget* graph)
{
    if (!graph)
        return;
    graph->RescaleAxes();
    if (!CArchive::IsArchiveActive())
        RunDataPasses();
}

void CZV_Drag2PGraph::ProcessObject(CDataTransfer* /*packet*/)
{
    RunDataPasses();
}

QPixmap CZV_Drag2PGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_Drag2PGraph>([] { return QPixmap(); });
}
