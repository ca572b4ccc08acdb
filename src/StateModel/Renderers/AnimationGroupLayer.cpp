// The animation layers' shared group resolution, marker window, state means and axis maps.

#include "StateModel/Renderers/AnimationGroupLayer.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Transforms/CTransformation.h"

#include <algorithm>
#include <cmath>

namespace zv::animationlayers {

namespace pa = zv::profileanimation;

namespace {

template <typename T>
T Entry(const CDataTransfer& record, const char* name, T absent)
{
    const QVariant* value = record.GetArg(QString::fromLatin1(name));
    return value && value->isValid() ? value->value<T>() : absent;
}

}  // namespace

pa::Column GroupColumn(CSmartListMode* packet, qint32 group, qint32 column)
{
    pa::Column c;
    if (!packet || group < 0 || column < 0 || group >= packet->GetChildCount())
        return c;
    CRCGroup* info = packet->GetGroup(group);
    if (!info || column >= info->GetAllocatedColumns())
        return c;
    const CRowColumn::GroupSpan span = packet->GetGroupSpan(group);
    c.row0 = span.row0;
    c.stride = span.stride;
    c.rows = span.rows;
    c.column = column;
    c.type = info->GetElementType();
    return c;
}

bool ResolveGroup(const CDataTransfer& record, CSmartListMode* packet, qint32 ownCellTypeId, bool full,
                  pa::MembershipRule& rule)
{
    rule = pa::MembershipRule();
    if (!packet)
        return false;
    const qint32 transformed = packet->GetTransformedIndex();
    CRCGroup* transformedGroup = packet->GetGroup(transformed);
    const auto transformedColumn = [&](const char* name) {
        return GroupColumn(packet, transformed, CRCGroup::FindChildIndex(transformedGroup, QString::fromLatin1(name)));
    };
    const qint32 group = Entry<qint32>(record, "Animate Group ID", 0);
    const qint32 id = Entry<qint32>(record, "Animate ID", 0);
    const qint32 additionalGroup = Entry<qint32>(record, "Animate Additional Group ID", -1);
    const qint32 additionalId = Entry<qint32>(record, "Animate Additional ID", -1);
    const bool clusterBased = Entry<bool>(record, "Cluster Based", false);
    const qint32 clusterOffset = Entry<qint32>(record, "Cluster Offset", 0);
    const quint64 clusterValue = Entry<quint64>(record, "Cluster Value", 0);
    const qint32 groupType = Entry<qint32>(record, "Group Type", -1);
    const qint32 column = Entry<qint32>(record, "Animation Column", -1);
    const qint64 value = Entry<qint64>(record, "Animation Value", -1);
    const qint32 node = Entry<qint32>(record, "Node Index", -1);
    rule.cellTypeId = Entry<qint32>(record, "Animate CellType ID", ownCellTypeId);
    rule.cellTypeIds = transformedColumn("CellType IDs");
    rule.zone = transformedColumn("Zone IDs");
    rule.zoneValue = id;

    const bool base = group >= 0 && id >= 0;
    const bool extra = additionalGroup >= 0 && additionalGroup == packet->GetClusterStatesIndex() && additionalId >= 0;
    const bool columnSet = group >= 0 && column >= 0 && value != -1;
    if (full && node >= 0 && groupType == 6) {
        rule.test = pa::Test::Node;
        rule.value = transformedColumn("Node IDs");
        rule.nodeIndex = node;
    } else if (full && columnSet) {
        rule.value = GroupColumn(packet, group, column);
        if (groupType == 3) {
            rule.test = pa::Test::ColumnValue;
            rule.valueFloat = float(value);
        } else if (groupType == 4 && base) {
            rule.test = pa::Test::Bit;
        } else if (groupType == 7) {
            rule.test = pa::Test::Value64Zone;
            rule.value64 = quint64(value);
        }
    } else if (clusterBased) {
        rule.test = pa::Test::Cluster;
        rule.value = GroupColumn(packet, packet->GetClusterIDsIndex(), clusterOffset);
        rule.value64 = clusterValue;
    } else if (base) {
        rule.value = GroupColumn(packet, group, id);
        rule.test = pa::Test::Bit;
        if (full && extra) {
            rule.test = pa::Test::BitPair;
            rule.second = GroupColumn(packet, additionalGroup, additionalId);
        }
    }
    // A bit test reads a one-bit group only.
    if ((rule.test == pa::Test::Bit || rule.test == pa::Test::BitPair) && rule.value.type != CRCGroup::kBit)
        rule.test = pa::Test::None;
    return rule.test != pa::Test::None && rule.value.IsPresent();
}

QColor GroupColor(const CDataTransfer& group)
{
    const QVariant* value = group.GetArg(QStringLiteral("Animate Color"));
    if (!value || !value->isValid())
        return QColor::fromRgba(0xFF000000u);
    if (value->metaType() == QMetaType::fromType<QColor>())
        return value->value<QColor>();
    return QColor::fromRgba(value->toUInt());
}

bool WindowStates(qint32 low, qint32 high, qint32 rows, qint32& first, qint32& second)
{
    if (rows <= 0)
        return false;
    const auto state = [rows](qint32 v) {
        return std::clamp(qint32(std::lround(double(v) * rows / 100.0)), 0, rows - 1);
    };
    first = state(low);
    second = state(high);
    if (first == second || (first == 0 && second == rows - 1))
        return false;
    return true;
}

bool StateMean(CZV_CellType* cellType, CZV_CellTypeParameter* profile, qint32 state, bool meanData, double& first,
               double& second)
{
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    if (!table || !profile || table->IsBusy() || state < 0)
        return false;
    CRowColumn* distributions = profile->GetParamDistributions();
    const qint32 realGroup = profile->GetDoubleStateDataColumn();
    const qint32 parameter = profile->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey);
    if (!distributions || realGroup < 0 || parameter < 0)
        return false;
    quint8*** tableRows = table->LockData();
    if (!tableRows)
        return false;
    quint8*** stateRows = profile->LockDistributions();
    if (!stateRows) {
        table->UnlockData();
        return false;
    }
    bool found = false;
    if (state < table->GetAllocatedRows() && state < distributions->GetAllocatedRows()) {
        const auto* real = reinterpret_cast<const double*>(stateRows[state][realGroup]);
        const auto* means = reinterpret_cast<const double*>(tableRows[state][CZV_CellTypeTable::kParameterMeans]);
        const bool branched = profile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
        if (real && means) {
            found = true;
            if (branched && meanData) {
                first = real[14];
                second = real[15];
            } else {
                first = meanData ? means[parameter] : real[2];
                second = branched && real[15] != 0 ? real[15] : first;
            }
        }
    }
    profile->UnlockDistributions();
    table->UnlockData();
    return found;
}

std::array<double, 3> ScaleMap(const CTransformation& axis)
{
    return {axis.transformedLow, axis.scaleFactor2, axis.lowScale2};
}

}  // namespace zv::animationlayers
