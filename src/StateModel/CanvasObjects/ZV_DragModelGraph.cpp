// The heat-map host.

#include "StateModel/CanvasObjects/ZV_DragModelGraph.h"

#include "Graphics/Graphs/CGraphWidget.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/ZV_CellType.h"

#include <QtCore/QMetaObject>

ZV_REGISTER_CLASS(CZV_DragModelGraph, CDragContainer);

namespace {

const CZV_DragGraphFrame::Kind kKind{"CZV_ModelGraph", "ModelGraph", 8.0, nullptr, 4.0};

}  // namespace

CZV_DragModelGraph::CZV_DragModelGraph()
    : CZV_DragGraphFrame(kKind, QStringLiteral("CZV_DragModelGraph"), QString())
{
    SetUpHost();
}

CZV_DragModelGraph::CZV_DragModelGraph(const QString& name, const QString& description)
    : CZV_DragGraphFrame(kKind, name, description)
{
    SetUpHost();
}

void CZV_DragModelGraph::SetUpHost()
{
    // The graph binds itself: the host shows the container's items but no cell-type key of its own.
    RemoveEditPropertyItem(kAttachedCellTypeNameKey);
    SetStringProperty(kUserNameKey, QStringLiteral("Heat Map"), kSilent);
}

bool CZV_DragModelGraph::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    // The graph's own cell-type request goes past the host to the page's owner.
    return CDragContainer::ProcessRequest(sender, id, packet);
}

void CZV_DragModelGraph::CreateAllCommunications()
{
    CDragContainer::CreateAllCommunications();
}

void CZV_DragModelGraph::AfterToolsAdded(CGraphWidget* graph)
{
    if (!graph)
        return;
    // The title follows the graph's own cell type.
    CZV_CellType* cellType = nullptr;
    if (graph->metaObject()->indexOfMethod("GetCellType()") >= 0)
        QMetaObject::invokeMethod(graph, "GetCellType", Qt::DirectConnection, Q_RETURN_ARG(CZV_CellType*, cellType));
    if (cellType && GetStringProperty(kLeftTitleKey).isEmpty())
        SetStringProperty(kLeftTitleKey, TitleKeyword(cellType->GetName()), kNotifyWhenKeyNotifies);
    graph->RescaleAxes();
}

QPixmap CZV_DragModelGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragModelGraph>([] { return QPixmap(); });
}

QString CZV_DragModelGraph::GetDescription()
{
    return tr("The heat map shows how well the events fit the model.  Make one with the Heat Map tool of the "
              "Workspace tool bar.");
}
