// The highlight entries' matching rule over the packet's columns.

#include "StateModel/Renderers/MapHighlightMatch.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Renderers/AnimationGroupLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zv::maphighlight {

namespace pa = zv::profileanimation;

namespace {

template <typename T>
T Entry(const CDataTransfer& entry, const char* name, T absent)
{
    const QVariant* value = entry.GetArg(QString::fromLatin1(name));
    return value && value->isValid() ? value->value<T>() : absent;
}

}  // namespace

HighlightRule ResolveEntry(const CDataTransfer& entry, CSmartListMode* packet)
{
    HighlightRule rule;
    if (!packet)
        return rule;
    using zv::animationlayers::GroupColumn;
    const qint32 transformed = packet->GetTransformedIndex();
    CRCGroup* transformedGroup = packet->GetGroup(transformed);
    const auto transformedColumn = [&](const char* name) {
        return GroupColumn(packet, transformed, CRCGroup::FindChildIndex(transformedGroup, QString::fromLatin1(name)));
    };
    const qint32 groupType = Entry<qint32>(entry, "Group Type", -1);
    const qint32 node = Entry<qint32>(entry, "Node Index", -1);
    const qint32 group = Entry<qint32>(entry, "Animate Group ID", 0);
    const qint32 id = Entry<qint32>(entry, "Animate ID", 0);
    const qint32 cellType = Entry<qint32>(entry, "Animate CellType ID", -1);
    pa::MembershipRule& m = rule.member;
    if (groupType == 6 && node >= 0) {
        m.test = pa::Test::Node;
        m.value = transformedColumn("Node IDs");
        m.nodeIndex = node;
    } else {
        if (groupType == 3) {
            m.test = pa::Test::ColumnValue;
            m.value = GroupColumn(packet, group, Entry<qint32>(entry, "Animation Column", 0));
            m.valueFloat = float(Entry<qint64>(entry, "Animation Value", 0));
        } else if (Entry<bool>(entry, "Cluster Based", false)) {
            m.test = pa::Test::Cluster;
            m.value = GroupColumn(packet, packet->GetClusterIDsIndex(), qint32(Entry<quint32>(entry, "Cluster Offset", 0)));
            m.value64 = quint64(Entry<qint64>(entry, "Cluster Value", 0));
            m.zone = transformedColumn("Zone IDs");
            rule.zone = id;
            if (!m.zone.IsPresent())
                m.test = pa::Test::None;
        } else if (group >= 0 && id >= 0) {
            m.test = pa::Test::Bit;
            m.value = GroupColumn(packet, group, id);
            const qint32 additionalGroup = Entry<qint32>(entry, "Animate Additional Group ID", -1);
            const qint32 additionalId = Entry<qint32>(entry, "Animate Additional ID", -1);
            if (additionalGroup >= 0 && additionalGroup == packet->GetClusterStatesIndex() && additionalId >= 0) {
                m.test = pa::Test::BitPair;
                m.second = GroupColumn(packet, additionalGroup, additionalId);
                if (!m.second.IsPresent() || m.second.type != CRCGroup::kBit)
                    m.test = pa::Test::None;
            }
            // GetBit reads one-bit groups only.
            if (m.value.type != CRCGroup::kBit)
                m.test = pa::Test::None;
        }
        if (cellType != -1) {
            rule.byCellType = true;
            m.cellTypeIds = transformedColumn("CellType IDs");
            m.cellTypeId = cellType;
        }
    }
    if (!m.value.IsPresent())
        m.test = pa::Test::None;
    rule.rows = std::numeric_limits<qint32>::max();
    for (const pa::Column* c : {&m.value, &m.second, &m.zone, &m.cellTypeIds})
        if (c->IsPresent())
            rule.rows = std::min(rule.rows, c->rows);
    if (m.test == pa::Test::None)
        rule.rows = 0;
    return rule;
}

bool Matches(const HighlightRule& rule, qint32 row)
{
    const pa::MembershipRule& m = rule.member;
    if (m.test == pa::Test::None || row < 0 || row >= rule.rows)
        return false;
    if (m.test == pa::Test::Cluster) {
        if (pa::Read64(m.value, row) != m.value64)
            return false;
        const double zone = pa::ReadDouble(m.zone, row);
        if (!(std::fabs(zone) < 9e18) || qint32(qint16(qint64(zone))) != rule.zone)
            return false;
    } else if (!pa::IsMember(m, row)) {
        return false;
    }
    if (rule.byCellType) {
        const double cell = m.cellTypeIds.IsPresent() ? pa::ReadDouble(m.cellTypeIds, row) : 0.0;
        if (cell != m.cellTypeId)
            return false;
    }
    return true;
}

}  // namespace zv::maphighlight
