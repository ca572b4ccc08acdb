// The expression-profile graph host.

#include "StateModel/CanvasObjects/ZV_DragParameterGraph.h"

#include "Graphics/Graphs/CGraphWidget.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CZV_DragParameterGraph, CDragContainer);

namespace {

const CZV_DragGraphFrame::Kind kKind{"CZV_ParameterGraph", "ParamGraph", 8.0, nullptr, 4.0};

}  // namespace

CZV_DragParameterGraph::CZV_DragParameterGraph()
    : CZV_DragGraphFrame(kKind, QStringLiteral("CZV_DragParameterGraph"), QString())
{
}

CZV_DragParameterGraph::CZV_DragParameterGraph(const QString& name, const QString& description)
    : CZV_DragGraphFrame(kKind, name, description)
{
}

void CZV_DragParameterGraph::AfterToolsAdded(CGraphWidget* graph)
{
    if (!graph || CArchive::IsArchiveActive())
        return;
    RunDataPasses();
}

void CZV_DragParameterGraph::ProcessObject(CDataTransfer* /*packet*/)
{
    if (CGraphWidget* graph = GetHostedGraphWidget())
        graph->RescaleAxes();
}

QPixmap CZV_DragParameterGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragParameterGraph>([] { return QPixmap(); });
}

QString CZV_DragParameterGraph::GetDescription()
{
    return tr("The parameter graph shows one expression profile of a cell type: the same plot as in the "
              "cell-type widget, as a separate object that can stand on any page.");
}
