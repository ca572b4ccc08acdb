// The registry's script commands: CreateZorvaneMap, DeleteZorvaneMap, GetOstrel, GetZorvaneMap.

#include "StateModel/Maps/ZV_TreeManager.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CLinkageSystem.h"
#include "SmartSystem/PositionedAction.h"
#include "StateModel/Document/ModelOstrelMaps.h"
#include "StateModel/Document/ZV_OstrelMapBuilder.h"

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
    if (!m_model) {
        Fail(packet, tr("No Ostrel' map found."));
        return;
    }
    // The maps the user has: every map host of the model, wherever its page is (the report, a
    // cell type's page or the summary map's canvas), in the order of the model's tree.
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    const qint32 index = argument ? argument->toInt() : 0;
    const QList<CSmartObject*> maps = MapHosts();
    if (index < 0 || index >= maps.size()) {
        Fail(packet, tr("Illegal Ostrel' map requested."));
        return;
    }
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(maps[index]));
}

QList<CSmartObject*> CZV_TreeManager::MapHosts() const
{
    QList<CSmartObject*> hosts;
    for (CZV_OstrelMapBuilder* graph : zv::modeldoc::CollectOstrelMaps(m_model)) {
        auto* object = dynamic_cast<CDumbObject*>(graph);
        if (CSmartObject* host = object ? object->GetParentObject() : nullptr)
            hosts.append(host);
    }
    return hosts;
}

void CZV_TreeManager::DoGetZorvaneMap(CDataTransfer* packet)
{
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(this));
}
