// The Halvex graphs of a cell type's canvas page, found by class name through the object tree.

#include "StateModel/Halvex/HalvexHosts.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"

namespace zv {

QString HalvexHost::UniqueName() const
{
    return host ? host->GetStringProperty(zv::KeyIdOf("UniqueHalvexName")) : QString();
}

qint32 HalvexHost::ClusterColumn(CRCGroup* clusterIds) const
{
    const QString name = UniqueName();
    if (!clusterIds || name.isEmpty())
        return -1;
    return CRCGroup::FindChildIndex(clusterIds, name);
}

const CZV_HalvexZone* HalvexHost::ZoneAt(qint32 stage) const
{
    return zones ? zones->GetZoneAt(stage) : nullptr;
}

std::vector<HalvexHost> HalvexHostsOf(const CZV_CellType& cellType)
{
    std::vector<HalvexHost> hosts;
    const CSmartObject* canvas = CSmartObject::AsTree(cellType.GetCanvasWidget());
    const CSmartObject* widgets =
        canvas ? CSmartObject::AsTree(canvas->GetChild(QStringLiteral("AllCanvasDragWidgets"))) : nullptr;
    if (!widgets)
        return hosts;
    for (CDumbObject* child : widgets->GetChildren()) {
        if (!child || child->GetClassName() != QLatin1String("CZV_DragHalvexGraph"))
            continue;
        const CSmartObject* host = CSmartObject::AsTree(child);
        const CSmartObject* graph = host ? CSmartObject::AsTree(host->GetChild(QStringLiteral("HalvexGraph"))) : nullptr;
        const auto* zones =
            graph ? dynamic_cast<const CZV_HalvexAllZones*>(graph->GetChild(QStringLiteral("Halvex All Zones"))) : nullptr;
        if (zones)
            hosts.push_back({host, zones});
    }
    return hosts;
}

}  // namespace zv
