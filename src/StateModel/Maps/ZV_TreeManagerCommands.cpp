// The registry's script commands: CreateZorvaneMap, DeleteZorvaneMap, GetOstrel, GetZorvaneMap.

#include "StateModel/Maps/ZV_TreeManager.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CLinkageSystem.h"
#include "SmartSystem/PositionedAction.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"

ZV_REGISTER_ACTION_AT(CZV_TreeManager, 0, "CreateZorvaneMap", CRegisterAction::USER,
                      QStringLiteral("Create the Summary map. (e.g. CreateZorvaneMap(); )"),
                      ZV_ACTION_HANDLER(CZV_TreeManager, DoCreateZorvaneMapCommand));
ZV_REGISTER_ACTION_AT(CZV_TreeManager, 1, "DeleteZorvaneMap", CRegisterAction::USER,
                      QStringLiteral("Delete the Zorvane map. (e.g. DeleteZorvaneMap(); )"),
                      ZV_ACTION_HANDLER(CZV_TreeManager, DoDeleteZorvaneMap));
ZV_REGISTER_ACTION_AT(CZV_TreeManager, 2, "GetOstrel", CRegisterAction::USER,
                      QStringLiteral("Get a Ostrel' map. (e.g. ostrel = GetOstrel(0); )"),
                      ZV_ACTION_HANDLER(CZV_TreeManager, DoGetOstrel));
ZV_REGISTER_ACTION_AT(CZV_TreeManager, 3, "GetZorvaneMap", CRegisterAction::USER,
                      QStringLiteral("Get the Zorvane map. (e.g. map = GetZorvaneMap(); )"),
                      ZV_ACTION_HANDLER(CZV_TreeManager, DoGetZorvaneMap));

namespace {

void Fail(CDataTransfer* packet, const QString& message)
{
    if (!packet)
        return;
    packet->m_errorCode = 2;
    packet->m_errorMessage = message;
}

}  // namespace

void CZV_TreeManager::DoCreateZorvaneMapCommand(CDataTransfer* /*packet*/)
{
    DoCreateZorvaneMap();
}

void CZV_TreeManager::DoDeleteZorvaneMap(CDataTransfer* /*packet*/)
{
    if (!m_model)
        return;
    if (CSmartObject* graph = FindFDGraph())
        DeleteChild(graph, true, true);
}

void CZV_TreeManager::DoGetOstrel(CDataTransfer* packet)
{
    if (!packet)
        return;
    IZV_SummaryMapPage* graph = FindSummaryMap();
    if (!graph) {
        Fail(packet, tr("No Ostrel' map found."));
        return;
    }
    if (!graph->GetMapCanvas())
        return;
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    const qint32 index = argument ? argument->toInt() : 0;
    const QList<CSmartObject*> maps = graph->GetCanvasObjectsOfClass(QStringLiteral("CZV_DragTSNEGraph"));
    if (index < 0 || index >= maps.size()) {
        Fail(packet, tr("Illegal Ostrel' map requested."));
        return;
    }
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(maps[index]));
}

void CZV_TreeManager::DoGetZorvaneMap(CDataTransfer* packet)
{
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(this));
}
