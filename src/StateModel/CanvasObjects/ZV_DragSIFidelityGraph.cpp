// The empty fidelity frame.

#include "StateModel/CanvasObjects/ZV_DragSIFidelityGraph.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CZV_DragSIFidelityGraph, CDragContainer);

CZV_DragSIFidelityGraph::CZV_DragSIFidelityGraph()
    : CDragContainer(QStringLiteral("CZV_DragSIFidelityGraph"), QString())
{
    ClearProperties();
}

CZV_DragSIFidelityGraph::CZV_DragSIFidelityGraph(const QString& name, const QString& description)
    : CDragContainer(name, description)
{
    ClearProperties();
}

QPixmap CZV_DragSIFidelityGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragSIFidelityGraph>([] { return QPixmap(); });
}
