#pragma once
// The Halvex graphs shown for a cell type, reached through the object tree without a widget
// header: the drag widgets of class "CZV_DragHalvexGraph" on the cell type's canvas page, in
// canvas order, each with its graph "HalvexGraph" and that graph's "Halvex All Zones" (one zone
// per stage of the cell type, in stage order).  A host whose graph lacks its zones is left out.

#include <QtCore/QString>

#include <vector>

class CRCGroup;
class CSmartObject;
class CZV_CellType;
class CZV_HalvexAllZones;
class CZV_HalvexZone;

namespace zv {

struct HalvexHost
{
    const CSmartObject* host = nullptr;
    const CZV_HalvexAllZones* zones = nullptr;

    // The host's UniqueHalvexName: the name of its column in the packet's "ClusterIDs".
    QString UniqueName() const;
    // That column in the group, or -1.
    qint32 ClusterColumn(CRCGroup* clusterIds) const;
    // The zone of the stage at that position (counting the whole-axis stage), or null.
    const CZV_HalvexZone* ZoneAt(qint32 stage) const;
};

// Empty for a cell type without a canvas page.
std::vector<HalvexHost> HalvexHostsOf(const CZV_CellType& cellType);

}  // namespace zv
