// The region-animation membership tests of the profile animation, as a case table over a small
// hand-made row block: node, column value, bit, 64-bit value with zone, cluster, bit pair.

#include "CompactListModeSystem/CRCGroup.h"
#include "StateModel/Renderers/ProfileAnimationKernel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pa = zv::profileanimation;

namespace {

// One row: four floats (cell type, zone, node, a value), one 64-bit value and a byte of bits.
struct Row
{
    float cellType, zone, node, value;
    quint64 id;
    quint8 bits;
    quint8 pad[7];
};

struct Block
{
    std::vector<Row> rows;
    qint32 Count() const { return qint32(rows.size()); }
    pa::Column Float(int column) const
    {
        return {reinterpret_cast<const quint8*>(rows.data()), sizeof(Row), column, CRCGroup::kFloat, Count()};
    }
    pa::Column Id() const
    {
        return {reinterpret_cast<const quint8*>(rows.data()) + offsetof(Row, id), sizeof(Row), 0, CRCGroup::kUInt64, Count()};
    }
    pa::Column Bit(int bit) const
    {
        return {reinterpret_cast<const quint8*>(rows.data()) + offsetof(Row, bits), sizeof(Row), bit, CRCGroup::kBit, Count()};
    }
};

Block MakeBlock()
{
    Block b;
    // cellType, zone, node, value, id, bits
    b.rows = {{1, 2, 5.7f, 3.5f, 77, 0b01, {}}, {1, 3, 5.0f, 3.5f, 77, 0b11, {}}, {0, 2, 4.0f, 1.0f, 77, 0b10, {}},
              {1, 2, 6.0f, 3.5f, 78, 0b11, {}}, {0, 3, 5.2f, 3.5f, 77, 0b11, {}}};
    return b;
}

struct Case
{
    const char* name;
    pa::Test test;
    std::vector<bool> members;  // per row, the cell-type test aside
};

}  // namespace

TEST(ProfileAnimationKernel, MembershipCaseTable)
{
    const Block b = MakeBlock();
    const Case cases[] = {
        {"node 5 (integer part)", pa::Test::Node, {true, true, false, false, true}},
        {"column value 3.5", pa::Test::ColumnValue, {true, true, false, true, true}},
        {"bit 1", pa::Test::Bit, {false, true, true, true, true}},
        {"64-bit value 77 in zone 2", pa::Test::Value64Zone, {true, false, true, false, false}},
        {"cluster 77 in zone 3", pa::Test::Cluster, {false, true, false, false, true}},
        {"bits 0 and 1", pa::Test::BitPair, {false, true, false, true, true}},
    };
    for (const Case& c : cases) {
        pa::MembershipRule rule;
        rule.test = c.test;
        rule.zone = b.Float(1);
        rule.cellTypeIds = b.Float(0);
        switch (c.test) {
        case pa::Test::Node:
            rule.value = b.Float(2);
            rule.nodeIndex = 5;
            break;
        case pa::Test::ColumnValue:
            rule.value = b.Float(3);
            rule.valueFloat = 3.5f;
            break;
        case pa::Test::Bit:
            rule.value = b.Bit(1);
            break;
        case pa::Test::Value64Zone:
            rule.value = b.Id();
            rule.value64 = 77;
            rule.zoneValue = 2;
            break;
        case pa::Test::Cluster:
            rule.value = b.Id();
            rule.value64 = 77;
            rule.zoneValue = 3;
            break;
        default:
            rule.value = b.Bit(0);
            rule.second = b.Bit(1);
            break;
        }
        for (qint32 r = 0; r < qint32(b.rows.size()); ++r)
            EXPECT_EQ(pa::IsMember(rule, r), c.members[size_t(r)]) << c.name << ", row " << r;
        // The animated cell type 1 keeps rows 0, 1 and 3 of the members.
        rule.cellTypeId = 1;
        std::vector<qint32> rows;
        pa::CollectMembers(rule, qint32(b.rows.size()), 100, rows);
        std::vector<qint32> expected;
        for (qint32 r : {0, 1, 3})
            if (c.members[size_t(r)])
                expected.push_back(r);
        EXPECT_EQ(rows, expected) << c.name;
    }
}

TEST(ProfileAnimationKernel, CollectionStopsAtTheMaximumAndNeedsItsColumns)
{
    const Block b = MakeBlock();
    pa::MembershipRule rule;
    rule.test = pa::Test::ColumnValue;
    rule.value = b.Float(3);
    rule.valueFloat = 3.5f;
    rule.cellTypeIds = b.Float(0);
    rule.cellTypeId = 1;
    std::vector<qint32> rows;
    pa::CollectMembers(rule, 5, 2, rows);
    EXPECT_EQ(rows, (std::vector<qint32>{0, 1}));
    pa::CollectMembers(rule, 5, 0, rows);
    EXPECT_TRUE(rows.empty());
    // A tested column of a group holding fewer rows than asked for: no row past its end is read.
    rule.value.rows = 1;
    pa::CollectMembers(rule, 5, 10, rows);
    EXPECT_EQ(rows, (std::vector<qint32>{0}));
    rule.value = b.Float(3);
    rule.cellTypeIds = pa::Column();
    pa::CollectMembers(rule, 5, 10, rows);
    EXPECT_TRUE(rows.empty()) << "without the cell-type column nothing is animated";
}
