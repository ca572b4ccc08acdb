#include "CompactListModeSystem/CSmartListMode.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"

#include <cmath>
#include <iterator>

ZV_REGISTER_CLASS(CSmartListMode, CRowColumn);
ZV_REGISTER_PROPERTY_KEY(CSmartListMode::kCompleteFileNameKey, "CompleteFileName", PropertyType::Text, QString());

namespace {

const QString kLinParams = QStringLiteral("LinParams");
const QString kLinCalculated = QStringLiteral("LinCalculated");
const QString kCompensated = QStringLiteral("Compensated");
const QString kTransformed = QStringLiteral("Transformed");
const QString kRegionStates = QStringLiteral("RegionStates");
const QString kGateStates = QStringLiteral("GateStates");
const QString kClusterStates = QStringLiteral("ClusterStates");
const QString kClusterIDs = QStringLiteral("ClusterIDs");

// The names of the eight groups a packet holds, in their order.
const QString* const kOwnGroupNames[] = {&kLinParams,    &kLinCalculated, &kCompensated,   &kTransformed,
                                         &kRegionStates, &kGateStates,    &kClusterStates, &kClusterIDs};

}  // namespace

CSmartListMode::CSmartListMode()
{
    SetUpPacket();
}

CSmartListMode::CSmartListMode(const QString& name, qint32 rows, qint32 parameterColumns, qint32 regionColumns,
                               qint32 gateColumns, qint32 clusterStateColumns, const QString& description)
    : CRowColumn(name, description)
{
    SetUpPacket();
    m_rows = rows;
    m_parameterColumns = parameterColumns;
    m_regionColumns = regionColumns;
    m_gateColumns = gateColumns;
    m_clusterStateColumns = clusterStateColumns;
}

void CSmartListMode::SetUpPacket()
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    SetIntProperty(kHighRelativeNumberOfRowsKey, 10000, kSilent);
    SetIntProperty(kLowRelativeNumberOfRowsKey, -5000, kSilent);
    m_rows = 0;
    m_parameterColumns = 0;
    m_regionColumns = 0;
    m_gateColumns = 0;
    m_clusterStateColumns = 0;
    m_histogramTrace = false;
    SetPending();
}

void CSmartListMode::CreateChildren()
{
    CRowColumn::CreateChildren();
    // A packet being read from an archive takes its sizes and groups from the archive.
    if (IsLoading())
        return;
    SetIntProperty(kRequestedNumberOfRowsKey, m_rows, kNotifyWhenKeyNotifies);
    SetIntProperty(kLowRelativeNumberOfRowsKey, -1, kNotifyWhenKeyNotifies);
    MakeMissingGroups();
}

bool CSmartListMode::MakeMissingGroups()
{
    struct GroupShape
    {
        const QString& name;
        qint32 type;
        qint32 columns;
        qint32 high;
        qint32 low;
    };
    const GroupShape shapes[] = {
        {kLinParams, CRCGroup::kFloat, m_parameterColumns, 0, 0},
        {kLinCalculated, CRCGroup::kFloat, 0, 0, 0},
        {kCompensated, CRCGroup::kFloat, m_parameterColumns, 0, 0},
        {kTransformed, CRCGroup::kFloat, m_parameterColumns, 0, 0},
        {kRegionStates, CRCGroup::kBit, m_regionColumns, 10, 5},
        {kGateStates, CRCGroup::kBit, m_gateColumns, 10, 5},
        {kClusterStates, CRCGroup::kBit, m_clusterStateColumns, 10, 5},
        {kClusterIDs, CRCGroup::kUInt64, 10, 0, 0},
    };
    bool made = false;
    for (std::size_t i = 0; i < std::size(shapes); ++i) {
        const GroupShape& shape = shapes[i];
        if (GetChild(shape.name))
            continue;
        auto* group = new CRCGroup(shape.name, QString());
        group->SetIntProperty(CRCGroup::kHighRelativeNumberOfColumnsKey, shape.high, kNotifyWhenKeyNotifies);
        group->SetIntProperty(CRCGroup::kLowRelativeNumberOfColumnsKey, shape.low, kNotifyWhenKeyNotifies);
        group->SetElementType(shape.type, 0);
        group->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, shape.columns, kNotifyWhenKeyNotifies);
        // In its place among the groups present, so that a group made again after a failed read
        // keeps the index it has in every other packet.
        CDumbObject* before = nullptr;
        for (std::size_t j = i + 1; j < std::size(shapes) && !before; ++j)
            before = GetChild(shapes[j].name);
        AddChild(group, before);
        made = true;
    }
    return made;
}

void CSmartListMode::OnChildrenSerialized(CArchive& archive)
{
    if (archive.IsLoading())
        DropForeignGroups();
    CRowColumn::OnChildrenSerialized(archive);
}

// --- Groups -----------------------------------------------------------------------------------------

bool CSmartListMode::DropForeignGroups()
{
    const auto ownName = [&](const CDumbObject* child) {
        if (!dynamic_cast<const CRCGroup*>(child))
            return false;
        for (const QString* name : kOwnGroupNames)
            if (child->GetName() == *name)
                return true;
        return false;
    };
    bool dropped = false;
    for (qint32 i = GetChildCount() - 1; i >= 0; --i) {
        if (CDumbObject* child = GetChildAt(i); child && !ownName(child)) {
            RemoveChild(child);
            dropped = true;
        }
    }
    return dropped;
}

namespace {

constexpr qint32 kGroupLayoutKeys[] = {CRCGroup::kGroupTypeKey, CRCGroup::kGroupTypeSizeKey,
                                       CRCGroup::kRequestedNumberOfColumnsKey,
                                       CRCGroup::kHighRelativeNumberOfColumnsKey,
                                       CRCGroup::kLowRelativeNumberOfColumnsKey};
constexpr qint32 kRowLayoutKeys[] = {CRowColumn::kRequestedNumberOfRowsKey, CRowColumn::kHighRelativeNumberOfRowsKey,
                                     CRowColumn::kLowRelativeNumberOfRowsKey};

}  // namespace

CSmartListMode::Layout CSmartListMode::GetLayout()
{
    Layout layout;
    layout.held = true;
    for (std::size_t i = 0; i < std::size(kRowLayoutKeys); ++i)
        layout.rows[i] = GetIntProperty(kRowLayoutKeys[i]);
    std::vector<GroupLayout>& layouts = layout.groups;
    for (const QString* name : kOwnGroupNames) {
        const CRCGroup* group = GroupNamed(*name);
        if (!group)
            continue;
        GroupLayout groupLayout;
        groupLayout.name = *name;
        for (std::size_t i = 0; i < std::size(kGroupLayoutKeys); ++i)
            groupLayout.values[i] = group->GetIntProperty(kGroupLayoutKeys[i]);
        layouts.push_back(groupLayout);
    }
    return layout;
}

void CSmartListMode::RestoreLayout(const Layout& layout)
{
    if (!layout.held)
        return;
    for (std::size_t i = 0; i < std::size(kRowLayoutKeys); ++i)
        SetIntProperty(kRowLayoutKeys[i], layout.rows[i], kNotifyWhenKeyNotifies);
    for (const GroupLayout& groupLayout : layout.groups) {
        CRCGroup* group = GroupNamed(groupLayout.name);
        if (!group)
            continue;
        for (std::size_t i = 0; i < std::size(kGroupLayoutKeys); ++i)
            group->SetIntProperty(kGroupLayoutKeys[i], groupLayout.values[i], kNotifyWhenKeyNotifies);
    }
}

CRCGroup* CSmartListMode::GroupNamed(const QString& name)
{
    return dynamic_cast<CRCGroup*>(GetChild(name));
}

qint32 CSmartListMode::IndexNamed(const QString& name)
{
    return CRCGroup::FindChildIndex(this, name);
}

CRCGroup* CSmartListMode::GetLinParams() { return GroupNamed(kLinParams); }
CRCGroup* CSmartListMode::GetLinCalculated() { return GroupNamed(kLinCalculated); }
CRCGroup* CSmartListMode::GetCompensated() { return GroupNamed(kCompensated); }
CRCGroup* CSmartListMode::GetTransformed() { return GroupNamed(kTransformed); }
CRCGroup* CSmartListMode::GetRegionStates() { return GroupNamed(kRegionStates); }
CRCGroup* CSmartListMode::GetGateStates() { return GroupNamed(kGateStates); }
CRCGroup* CSmartListMode::GetClusterStates() { return GroupNamed(kClusterStates); }
CRCGroup* CSmartListMode::GetClusterIDs() { return GroupNamed(kClusterIDs); }
qint32 CSmartListMode::GetLinParamsIndex() { return IndexNamed(kLinParams); }
qint32 CSmartListMode::GetLinCalculatedIndex() { return IndexNamed(kLinCalculated); }
qint32 CSmartListMode::GetCompensatedIndex() { return IndexNamed(kCompensated); }
qint32 CSmartListMode::GetTransformedIndex() { return IndexNamed(kTransformed); }
qint32 CSmartListMode::GetRegionStatesIndex() { return IndexNamed(kRegionStates); }
qint32 CSmartListMode::GetGateStatesIndex() { return IndexNamed(kGateStates); }
qint32 CSmartListMode::GetClusterStatesIndex() { return IndexNamed(kClusterStates); }
qint32 CSmartListMode::GetClusterIDsIndex() { return IndexNamed(kClusterIDs); }

// --- Reading ----------------------------------------------------------------------------------------

float CSmartListMode::GetColumnMaximum(RowTable data, qint32 groupIndex, qint32 column)
{
    const auto* group = dynamic_cast<const CRCGroup*>(GetChildAt(groupIndex));
    if (!data || !group || column < 0 || column >= group->GetAllocatedColumns()
        || group->GetElementType() != CRCGroup::kFloat || groupIndex >= GetTableGroupCount())
        return 0.0f;
    const qint32 rows = std::min(GetUsedRows(), group->GetAllocatedRows());
    float maximum = 0.0f;
    for (qint32 r = 0; r < rows; ++r) {
        const float value = reinterpret_cast<const float*>(data[r][groupIndex])[column];
        // A NaN compares false and is passed over.
        if (value > maximum)
            maximum = value;
    }
    return maximum;
}

QPixmap CSmartListMode::GetClassIcon()
{
    return zv::ClassIcon<CSmartListMode>();
}

QString CSmartListMode::GetSourceFileName()
{
    return QStringLiteral("SmartListMode");
}
