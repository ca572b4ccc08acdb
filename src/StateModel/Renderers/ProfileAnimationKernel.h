#pragma once
// The membership scan of a region animation on the expression-profile graph, over the packet's
// column blocks: which rows belong to an animation record's group of events and to the animated
// cell type, up to a maximum number of rows.
//
// A record is resolved once per frame into a MembershipRule (group spans, columns, element types,
// the values tested); the scan then walks whole blocks with plain pointer arithmetic: no property
// or entry look-up, lock or allocation per event (the output vector is reserved once).

#include <QtCore/QtGlobal>

#include <vector>

namespace zv::profileanimation {

// A column of a group: its row-0 address, the row stride, the byte offset of the column's
// element within a row and the element type (CRCGroup codes; kBit columns are bit numbers).
struct Column
{
    const quint8* row0 = nullptr;
    qsizetype stride = 0;
    qint32 column = -1;
    qint32 type = -1;
    qint32 rows = 0;  // the rows the column's group holds
    bool IsPresent() const { return row0 != nullptr && column >= 0; }
    bool operator==(const Column&) const = default;
};

enum class Test : qint32 {
    None = 0,      // no member
    Node,          // the row's node column (integer part) equals nodeIndex
    ColumnValue,   // the value as a float equals the value as a float
    Bit,           // bit set (a second bit with the pair)
    Value64Zone,   // the 64-bit value equals value and the zone column equals zone
    Cluster,       // the cluster column equals value and the zone column equals zone
    BitPair,       // both bits set
};

struct MembershipRule
{
    Test test = Test::None;
    Column value;       // the tested column (node, value, 64-bit value, cluster, first bit)
    Column second;      // the second bit of a pair
    Column zone;        // "Zone IDs"
    Column cellTypeIds; // "CellType IDs"
    double nodeIndex = -1;
    quint64 value64 = 0;
    float valueFloat = 0.0f;
    double zoneValue = 0;
    double cellTypeId = 0;  // the animated cell type; 0 for unclassified events
    bool operator==(const MembershipRule&) const = default;
};

// The element as a double, a float and a 64-bit value (bit columns give 0 or 1).
double ReadDouble(const Column& c, qint32 row);
quint64 Read64(const Column& c, qint32 row);
bool ReadBit(const Column& c, qint32 row);

// Whether the row belongs to the record's group (the cell-type test aside).
bool IsMember(const MembershipRule& rule, qint32 row);

// The first rows (in order, at most maxRows) that are members and whose "CellType IDs" equal
// the rule's cell type.  out is cleared and filled.
void CollectMembers(const MembershipRule& rule, qint32 rows, qint32 maxRows, std::vector<qint32>& out);

}  // namespace zv::profileanimation
