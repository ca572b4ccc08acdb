// The region-animation membership scan over column blocks.

#include "StateModel/Renderers/ProfileAnimationKernel.h"

#include "CompactListModeSystem/CRCGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zv::profileanimation {

namespace {

template <typename T>
T Load(const quint8* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

inline const quint8* Row(const Column& c, qint32 row)
{
    return c.row0 + qsizetype(row) * c.stride;
}

}  // namespace

bool ReadBit(const Column& c, qint32 row)
{
    const quint8* r = Row(c, row);
    return (r[c.column >> 3] >> (c.column & 7)) & 1u;
}

double ReadDouble(const Column& c, qint32 row)
{
    const quint8* r = Row(c, row);
    switch (c.type) {
    case CRCGroup::kInt16:
        return Load<qint16>(r + c.column * 2);
    case CRCGroup::kInt32:
        return Load<qint32>(r + c.column * 4);
    case CRCGroup::kInt64:
        return double(Load<qint64>(r + c.column * 8));
    case CRCGroup::kUInt16:
        return Load<quint16>(r + c.column * 2);
    case CRCGroup::kUInt32:
        return Load<quint32>(r + c.column * 4);
    case CRCGroup::kUInt64:
        return double(Load<quint64>(r + c.column * 8));
    case CRCGroup::kFloat:
        return Load<float>(r + c.column * 4);
    case CRCGroup::kDouble:
        return Load<double>(r + c.column * 8);
    case CRCGroup::kByte:
        return r[c.column];
    case CRCGroup::kBit:
        return ReadBit(c, row) ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

quint64 Read64(const Column& c, qint32 row)
{
    const quint8* r = Row(c, row);
    switch (c.type) {
    case CRCGroup::kInt64:
    case CRCGroup::kUInt64:
        return Load<quint64>(r + c.column * 8);
    case CRCGroup::kDouble:
        return quint64(qint64(Load<double>(r + c.column * 8)));
    case CRCGroup::kFloat:
        return quint64(qint64(Load<float>(r + c.column * 4)));
    default:
        return quint64(qint64(ReadDouble(c, row)));
    }
}

bool IsMember(const MembershipRule& rule, qint32 row)
{
    switch (rule.test) {
    case Test::Node:
        return std::trunc(ReadDouble(rule.value, row)) == rule.nodeIndex;
    case Test::ColumnValue:
        return float(ReadDouble(rule.value, row)) == rule.valueFloat;
    case Test::Bit:
        return ReadBit(rule.value, row);
    case Test::BitPair:
        return ReadBit(rule.value, row) && ReadBit(rule.second, row);
    case Test::Value64Zone:
    case Test::Cluster:
        return Read64(rule.value, row) == rule.value64 && ReadDouble(rule.zone, row) == rule.zoneValue;
    default:
        return false;
    }
}

void CollectMembers(const MembershipRule& rule, qint32 rows, qint32 maxRows, std::vector<qint32>& out)
{
    out.clear();
    if (rule.test == Test::None || maxRows <= 0 || !rule.cellTypeIds.IsPresent() || !rule.value.IsPresent())
        return;
    if ((rule.test == Test::BitPair && !rule.second.IsPresent()) ||
        ((rule.test == Test::Value64Zone || rule.test == Test::Cluster) && !rule.zone.IsPresent()))
        return;
    // The columns may come from groups of different lengths: no row past the shortest is read.
    for (const Column* c : {&rule.cellTypeIds, &rule.value, &rule.second, &rule.zone})
        if (c->IsPresent())
            rows = std::min(rows, c->rows);
    out.reserve(size_t(std::min(maxRows, std::max(rows, 0))));
    // The cell-type column of the transformed group is float; its test goes first, it is the
    // cheaper and the more selective one.
    const bool floatIds = rule.cellTypeIds.type == CRCGroup::kFloat;
    const quint8* ids = rule.cellTypeIds.row0 + qsizetype(rule.cellTypeIds.column) * 4;
    const float wanted = float(rule.cellTypeId);
    for (qint32 r = 0; r < rows; ++r) {
        const bool cellType = floatIds ? Load<float>(ids + qsizetype(r) * rule.cellTypeIds.stride) == wanted
                                       : ReadDouble(rule.cellTypeIds, r) == rule.cellTypeId;
        if (!cellType || !IsMember(rule, r))
            continue;
        out.push_back(r);
        if (qint32(out.size()) >= maxRows)
            break;
    }
}

}  // namespace zv::profileanimation
