// The list-mode packet: its fixed groups, their getters and the column maximum.

#include "CompactListModeSystem/CSmartListMode.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using RowTable = CRowColumn::RowTable;

struct GroupShape
{
    const char* name;
    qint32 type;
    qint32 requested;
    qint32 allocated;
    qint32 high;
    qint32 low;
};

TEST(SmartListMode, PacketMadeWithRowsAndColumnCountsHasTheEightGroups)
{
    CSmartListMode packet(QStringLiteral("Packet"), 1000, 5, 5, 5, 5);
    EXPECT_EQ(packet.GetIntProperty(CRowColumn::kHighRelativeNumberOfRowsKey), 10000);
    EXPECT_EQ(packet.GetIntProperty(CRowColumn::kLowRelativeNumberOfRowsKey), -5000);
    EXPECT_EQ(packet.GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_EQ(packet.GetChildCount(), 0);
    packet.CreateChildren();
    EXPECT_EQ(packet.GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), 1000);
    EXPECT_EQ(packet.GetIntProperty(CRowColumn::kLowRelativeNumberOfRowsKey), -1);
    qint32 code = -7;
    RowTable data = packet.LockData(&code);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(packet.GetAllocatedRows(), 11000);
    EXPECT_EQ(packet.GetLowRowThreshold(), 1);

    const GroupShape shapes[] = {
        {"LinParams", 6, 5, 5, 0, 0},     {"LinCalculated", 6, 0, 0, 0, 0}, {"Compensated", 6, 5, 5, 0, 0},
        {"Transformed", 6, 5, 5, 0, 0},   {"RegionStates", 9, 5, 15, 10, 5}, {"GateStates", 9, 5, 15, 10, 5},
        {"ClusterStates", 9, 5, 15, 10, 5}, {"ClusterIDs", 5, 10, 10, 0, 0},
    };
    ASSERT_EQ(packet.GetChildCount(), 8);
    for (qint32 i = 0; i < 8; ++i) {
        const GroupShape& shape = shapes[i];
        SCOPED_TRACE(shape.name);
        CRCGroup* group = packet.GetGroup(i);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetName(), QString::fromLatin1(shape.name));
        EXPECT_EQ(group->GetIntProperty(CRCGroup::kGroupTypeKey), shape.type);
        EXPECT_EQ(group->GetRequestedColumns(), shape.requested);
        EXPECT_EQ(group->GetAllocatedColumns(), shape.allocated);
        EXPECT_EQ(group->GetChildCount(), shape.allocated);
        EXPECT_EQ(group->GetIntProperty(CRCGroup::kHighRelativeNumberOfColumnsKey), shape.high);
        EXPECT_EQ(group->GetIntProperty(CRCGroup::kLowRelativeNumberOfColumnsKey), shape.low);
        EXPECT_EQ(group->GetAllocatedRows(), 11000);
    }
    EXPECT_EQ(packet.GetGroup(7)->GetBitsPerElement(), 64);
    EXPECT_EQ(packet.GetGroup(7)->GetStride(), 80);

    EXPECT_EQ(packet.GetLinParams(), packet.GetGroup(0));
    EXPECT_EQ(packet.GetLinCalculated(), packet.GetGroup(1));
    EXPECT_EQ(packet.GetCompensated(), packet.GetGroup(2));
    EXPECT_EQ(packet.GetTransformed(), packet.GetGroup(3));
    EXPECT_EQ(packet.GetRegionStates(), packet.GetGroup(4));
    EXPECT_EQ(packet.GetGateStates(), packet.GetGroup(5));
    EXPECT_EQ(packet.GetClusterStates(), packet.GetGroup(6));
    EXPECT_EQ(packet.GetClusterIDs(), packet.GetGroup(7));
    const qint32 indexes[] = {packet.GetLinParamsIndex(),   packet.GetLinCalculatedIndex(), packet.GetCompensatedIndex(),
                              packet.GetTransformedIndex(), packet.GetRegionStatesIndex(),  packet.GetGateStatesIndex(),
                              packet.GetClusterStatesIndex(), packet.GetClusterIDsIndex()};
    for (qint32 i = 0; i < 8; ++i)
        EXPECT_EQ(indexes[i], i);
    EXPECT_EQ(CSmartListMode::GetTransformed(&packet), packet.GetGroup(3));
    EXPECT_EQ(CSmartListMode::GetLinParams(nullptr), nullptr);
    packet.UnlockData();

    // A second CreateChildren keeps the groups.
    packet.CreateChildren();
    EXPECT_EQ(packet.GetChildCount(), 8);
}

TEST(SmartListMode, MissingGroupGivesNullOrMinusOneWithNotFound)
{
    CSmartListMode packet(QStringLiteral("Packet"), 10, 2, 1, 1, 1);
    packet.CreateChildren();
    packet.RemoveChild(packet.GetTransformed());
    packet.RemoveChild(packet.GetClusterStates());
    EXPECT_EQ(packet.GetTransformed(), nullptr);
    EXPECT_EQ(CSmartListMode::GetTransformed(&packet), nullptr);
    EXPECT_EQ(packet.GetStringProperty(CDumbObject::kErrorKey), QStringLiteral("No Error"));
    EXPECT_EQ(packet.GetTransformedIndex(), -1);
    EXPECT_EQ(packet.GetStringProperty(CDumbObject::kErrorKey), QStringLiteral("Not Found"));
    packet.SetStringProperty(CDumbObject::kErrorKey, QStringLiteral("No Error"), CPropertyManager::kSilent);
    EXPECT_EQ(packet.GetClusterStatesIndex(), -1);
    EXPECT_EQ(packet.GetStringProperty(CDumbObject::kErrorKey), QStringLiteral("Not Found"));
    // The other groups move up.
    EXPECT_EQ(packet.GetRegionStatesIndex(), 3);
    EXPECT_EQ(packet.GetClusterIDsIndex(), 5);
}

TEST(SmartListMode, FactoryPacketHasNoCounts)
{
    CSmartListMode packet;
    EXPECT_EQ(packet.GetRowsCount(), 0);
    EXPECT_EQ(packet.GetParameterColumns(), 0);
    EXPECT_FALSE(packet.GetHistogramTrace());
    EXPECT_EQ(packet.GetIntProperty(CRowColumn::kHighRelativeNumberOfRowsKey), 10000);
    EXPECT_EQ(packet.GetSourceFileName(), QStringLiteral("SmartListMode"));
    EXPECT_EQ(packet.GetClassName(), QStringLiteral("CSmartListMode"));
}

TEST(SmartListMode, ColumnMaximumStartsAtZeroAndPassesOverNaN)
{
    CSmartListMode packet(QStringLiteral("Packet"), 6, 3, 1, 1, 1);
    packet.CreateChildren();
    RowTable data = packet.LockData();
    ASSERT_NE(data, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float column0[] = {-3.0f, -1.0f, -0.5f, -7.0f, nan, -2.0f};
    const float column1[] = {nan, 4.0f, 9.5f, nan, 2.0f, 100.0f};
    const qint32 t = packet.GetTransformedIndex();
    for (qint32 r = 0; r < 6; ++r) {
        reinterpret_cast<float*>(data[r][t])[0] = column0[r];
        reinterpret_cast<float*>(data[r][t])[1] = column1[r];
    }
    packet.SetUsedRows(5);
    EXPECT_EQ(packet.GetColumnMaximum(data, t, 0), 0.0f);
    // Row 5 is not used.
    EXPECT_EQ(packet.GetColumnMaximum(data, t, 1), 9.5f);
    packet.SetUsedRows(6);
    EXPECT_EQ(packet.GetColumnMaximum(data, t, 1), 100.0f);
    EXPECT_EQ(packet.GetColumnMaximum(data, t, 7), 0.0f);
    EXPECT_EQ(packet.GetColumnMaximum(data, 12, 0), 0.0f);
    packet.UnlockData();
}

}  // namespace
