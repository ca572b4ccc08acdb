// The one-parameter graph frame.

#include "StateModel/CanvasObjects/ZV_Drag1PGraph.h"

#include "Graphics/Graphs/CGraphWidget.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CZV_Drag1PGraph, CDragContainer);

namespace {

const CZV_DragGraphFrame::Kind kKind{"CZV_Graph1P", "Graph1P", 4.0, "1P Histograms"};

}  // namespace

CZV_Drag1PGraph::CZV_Drag1PGraph()
    : CZV_DragGraphFrame(kKind, QStringLiteral("Graph1P"), QString())
{
}

CZV_Drag1PGraph::CZV_Drag1PGraph(const QString& name, const QString& description)
    : CZV_DragGraphFrame(kKind, name, description)
{
}

void CZV_Drag1PGraph::ProcessObject(CDataTransfer* /*packet*/)
{
    if (CGraphWidget* graph = GetHostedGraphWidget())
        graph->RescaleAxes();
}

QPixmap CZV_Drag1PGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_Drag1PGraph>([] { return QPixmap(); });
}
