#pragma once
// Which events of the packet a highlight entry of an Ostrel' map selects, free of widgets.
//
// An entry (a named-value packet, absent values taking their defaults) is resolved once against
// the packet's groups into a rule; the rule then answers per packet row:
//   - "Group Type" 6 with "Node Index" >= 0: the row's "Node IDs" value (integer part) equals the
//     node; the cell type is not looked at;
//   - "Group Type" 3: the row's value in group "Animate Group ID", column "Animation Column",
//     as a float, equals "Animation Value" as a float;
//   - "Cluster Based": the row's "ClusterIDs" entry at "Cluster Offset" equals "Cluster Value"
//     and its "Zone IDs" value as a 16-bit integer equals "Animate ID";
//   - otherwise, with "Animate Group ID" and "Animate ID" not negative, bit "Animate ID" of that
//     group is set, and with "Animate Additional Group ID" the index of "ClusterStates" and
//     "Animate Additional ID" not negative, that bit of "ClusterStates" too; else nothing.
// Apart from the node match, "Animate CellType ID" other than -1 keeps only the rows whose
// "CellType IDs" value equals it (a packet without the column counts every row as 0).  A group or
// column that does not exist, or a bit test on a group that holds no bits, selects nothing.

#include "StateModel/Renderers/ProfileAnimationKernel.h"

#include <QtCore/QtGlobal>

class CDataTransfer;
class CSmartListMode;

namespace zv::maphighlight {

struct HighlightRule
{
    zv::profileanimation::MembershipRule member;  // test None: no row matches
    bool byCellType = false;                      // the row's cell must equal member.cellTypeId
    qint32 zone = 0;                              // the zone a cluster match asks for
    qint32 rows = 0;                              // rows the rule's columns cover
};

HighlightRule ResolveEntry(const CDataTransfer& entry, CSmartListMode* packet);

// Whether the packet row (below rule.rows) matches.
bool Matches(const HighlightRule& rule, qint32 row);

}  // namespace zv::maphighlight
