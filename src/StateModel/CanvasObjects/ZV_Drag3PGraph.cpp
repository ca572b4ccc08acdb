// The empty three-parameter frame.

#include "StateModel/CanvasObjects/ZV_Drag3PGraph.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CZV_Drag3PGraph, CDragContainer);

CZV_Drag3PGraph::CZV_Drag3PGraph()
{
    ClearProperties();
}

void CZV_Drag3PGraph::CreateAllCommunications()
{
    CDragContainer::CreateAllCommunications();
}

QPixmap CZV_Drag3PGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_Drag3PGraph>([] { return QPixmap(); });
}
