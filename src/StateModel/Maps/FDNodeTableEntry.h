#pragma once
// One entry of the summary map's node table: which events of the list-mode packet belong to a
// node.  An event belongs to the node when its element in the group and column equals the value
// (an element of the single-precision group "Transformed", group type 3, is truncated to an
// integer first; one of the 64-bit group "ClusterIDs", group type 6, is compared whole).  The
// entry's position in the table is the node's index, which the column "Node IDs" holds for every
// event.  The selected flag follows the selection of the node's drawable.

#include <QtCore/QtGlobal>

class CSmartObject;
class CRCGroup;

struct CFDNodeTableEntry
{
    static constexpr quint8 kNoGroup = 0;
    static constexpr quint8 kTransformedGroup = 3;
    static constexpr quint8 kClusterIdGroup = 6;

    CSmartObject* node = nullptr;  // the CFDNode; owned by the node tree
    qint32 groupIndex = -1;        // index of the group among the packet's groups
    qint64 value = 0;              // FDRegValue
    CRCGroup* group = nullptr;
    qint32 column = 0;             // FDRegColumn
    bool selected = false;
    quint8 groupType = kNoGroup;
};
