// The compact row/column store: allocation, locking, the row table, groups and columns, element
// comparison, bit access and the copying of rows.

#include "CompactListModeSystem/CRCColumn.h"
#include "CompactListModeSystem/CRCException.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "CompactListModeSystem/CRowTable.h"
#include "Utilities/ParallelBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using TableRows = CRowColumn::RowTable;

constexpr quint32 kNotifyAlways = CPropertyManager::kNotifyAlways;

// Adds a group of the element type with its spare columns and low threshold.
CRCGroup* AddColumnGroup(CRowColumn& table, const QString& name, qint32 type, qint32 columns, qint32 high = 0,
                   qint32 low = 0, qint32 bits = 0)
{
    auto* group = new CRCGroup(name, QString());
    group->SetIntProperty(CRCGroup::kHighRelativeNumberOfColumnsKey, high, kNotifyAlways);
    group->SetIntProperty(CRCGroup::kLowRelativeNumberOfColumnsKey, low, kNotifyAlways);
    table.SetGroupType(group, columns, type, bits);
    return group;
}

void SetTableRows(CRowColumn& table, qint32 rows, qint32 spare, qint32 low = 0)
{
    table.SetIntProperty(CRowColumn::kHighRelativeNumberOfRowsKey, spare, kNotifyAlways);
    table.SetIntProperty(CRowColumn::kLowRelativeNumberOfRowsKey, low, kNotifyAlways);
    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, rows, kNotifyAlways);
}

float& FloatAt(TableRows data, qint32 row, qint32 group, qint32 column)
{
    return reinterpret_cast<float*>(data[row][group])[column];
}

TEST(RowColumn, NewTableHasNoMemoryAndIsUndeletable)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    EXPECT_TRUE(table.IsPending());
    EXPECT_EQ(table.GetLockCount(), 0);
    EXPECT_EQ(table.GetUsedRows(), 0);
    EXPECT_EQ(table.GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_EQ(table.GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), 1024);
    EXPECT_EQ(table.GetAllocatedRows(), 0);
    // A table without groups locks; its row entries hold no group pointers.
    qint32 code = -5;
    TableRows data = table.LockData(&code);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(table.GetAllocatedRows(), 2024);
    EXPECT_EQ(table.GetTableGroupCount(), 0);
    EXPECT_EQ(table.UnlockData(), 0);
    // Unlocking an unlocked table stays at 0.
    EXPECT_EQ(table.UnlockData(), 0);
    EXPECT_EQ(table.GetLockCount(), 0);
}

TEST(RowColumn, GroupAddedToTableIsUndeletableAndMarksItPending)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    ASSERT_EQ(table.PerformMemoryAllocations(), 0);
    EXPECT_FALSE(table.IsPending());
    CRCGroup* group = AddColumnGroup(table, QStringLiteral("G"), CRCGroup::kFloat, 3);
    EXPECT_TRUE(table.IsPending());
    EXPECT_EQ(group->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_EQ(group->GetOwningTable(), &table);
    EXPECT_EQ(group->GetIntProperty(CRCGroup::kGroupTypeSizeKey), 32);
    // The table's own new group is "Group n".
    auto* made = dynamic_cast<CRCGroup*>(table.CreateChild());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), QStringLiteral("Group 2"));
    EXPECT_EQ(made->GetParent(), &table);
}

TEST(RowColumn, LayoutFollowsTheGroupsAndColumnsAreMadeForAllocatedColumns)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    SetTableRows(table, 7, 3);
    AddColumnGroup(table, QStringLiteral("F"), CRCGroup::kFloat, 5);
    AddColumnGroup(table, QStringLiteral("B"), CRCGroup::kBit, 5, 10, 5);
    AddColumnGroup(table, QStringLiteral("W"), CRCGroup::kBitField, 3, 1, 0, 12);
    TableRows data = table.LockData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(table.GetAllocatedRows(), 10);
    EXPECT_EQ(table.GetCurrentRows(), 7);
    CRCGroup* f = table.GetGroup(0);
    CRCGroup* b = table.GetGroup(1);
    CRCGroup* w = table.GetGroup(2);
    EXPECT_EQ(f->GetStride(), 20);
    EXPECT_EQ(f->GetBytesPerRow(), 20);
    EXPECT_EQ(b->GetAllocatedColumns(), 15);
    EXPECT_EQ(b->GetStride(), 2);
    EXPECT_EQ(b->GetBytesPerRow(), 1);
    EXPECT_EQ(b->GetChildCount(), 15);
    EXPECT_EQ(b->GetChildAt(0)->GetName(), QStringLiteral("Child 0"));
    EXPECT_EQ(b->GetChildAt(14)->GetName(), QStringLiteral("Child 14"));
    EXPECT_EQ(dynamic_cast<CRCColumn*>(b->GetChildAt(3))->GetClassName(), QStringLiteral("CRCColumn"));
    EXPECT_EQ(w->GetStride(), 6);      // 4 columns of 12 bits
    EXPECT_EQ(w->GetBytesPerRow(), 5);  // 3 columns of 12 bits
    EXPECT_EQ(table.GetTotalBytes(), (20 + 1 + 5) * 7);
    for (qint32 r = 0; r < 10; ++r) {
        EXPECT_EQ(data[r][0], f->GetBlock() + r * 20);
        EXPECT_EQ(data[r][1], b->GetBlock() + r * 2);
        EXPECT_EQ(data[r][2], w->GetBlock() + r * 6);
    }
    const CRowColumn::GroupSpan span = table.GetGroupSpan(0);
    EXPECT_EQ(span.row0, data[0][0]);
    EXPECT_EQ(span.stride, 20);
    EXPECT_EQ(span.rows, 10);
    EXPECT_EQ(table.GetGroupSpan(3).row0, nullptr);
    table.UnlockData();
}

struct ColumnChange
{
    qint32 low;
    qint32 high;
    qint32 newRequested;
    bool rebuilds;
};

TEST(RowColumn, ColumnThresholdsDecideWhetherTheBlockIsRebuilt)
{
    const ColumnChange cases[] = {
        {5, 10, 20, false}, {5, 10, 15, false}, {5, 10, 30, false}, {5, 10, 22, false},
        {5, 10, 14, true},  {5, 10, 31, true},  {0, 0, 21, true},   {0, 0, 19, true},
        {-3, 10, 3, false}, {-3, 10, 2, true},
        // The most negative setting a file can hold is a threshold above every count, not a
        // negation that overflows.
        {std::numeric_limits<qint32>::min(), 10, 3, true},
    };
    for (const ColumnChange& c : cases) {
        SCOPED_TRACE(testing::Message() << "low " << c.low << " high " << c.high << " to " << c.newRequested);
        CRowColumn table(QStringLiteral("Table"), QString());
        SetTableRows(table, 4, 0);
        CRCGroup* group = AddColumnGroup(table, QStringLiteral("G"), CRCGroup::kInt32, 20, c.high, c.low);
        ASSERT_NE(table.LockData(), nullptr);
        table.UnlockData();
        const qint32 allocatedBefore = group->GetAllocatedColumns();
        EXPECT_EQ(allocatedBefore, 20 + c.high);
        reinterpret_cast<qint32*>(group->GetBlock() + group->GetStride())[1] = 77;

        group->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, c.newRequested, kNotifyAlways);
        TableRows data = table.LockData();
        ASSERT_NE(data, nullptr);
        const qint32 expectedAllocated = c.rebuilds ? c.newRequested + c.high : allocatedBefore;
        EXPECT_EQ(group->GetAllocatedColumns(), expectedAllocated);
        EXPECT_EQ(group->GetChildCount(), expectedAllocated);
        EXPECT_EQ(group->GetRequestedColumns(), c.newRequested);
        EXPECT_EQ(group->GetBytesPerRow(), c.newRequested * 4);
        // Values of the columns that still fit survive either way.
        EXPECT_EQ(reinterpret_cast<qint32*>(data[1][0])[1], 77);
        table.UnlockData();
    }
}

TEST(RowColumn, ForcedRebuildKeepsEveryByteThatStillFits)
{
    // A group of 6 int32 columns plus 2 spare over 5 + 2 rows, every byte (spare ones too) set;
    // then a forced rebuild to the same layout, to fewer spare columns, and to more rows.
    struct Rebuild
    {
        const char* what;
        qint32 high;       // spare columns asked for
        qint32 rows;       // requested rows
    };
    const Rebuild cases[] = {{"same layout", 2, 5}, {"no spare columns", 0, 5}, {"more rows", 2, 40}};
    for (const Rebuild& c : cases) {
        SCOPED_TRACE(c.what);
        CRowColumn table(QStringLiteral("Table"), QString());
        SetTableRows(table, 5, 2, -1);
        CRCGroup* group = AddColumnGroup(table, QStringLiteral("G"), CRCGroup::kInt32, 6, 2, 0);
        ASSERT_NE(table.LockData(), nullptr);
        table.UnlockData();
        const qint32 rowsBefore = group->GetAllocatedRows();
        const qsizetype strideBefore = group->GetStride();
        ASSERT_EQ(strideBefore, 8 * 4);
        QByteArray before(qsizetype(rowsBefore) * strideBefore, Qt::Uninitialized);
        for (qsizetype i = 0; i < before.size(); ++i)
            before[i] = char(i * 37 + 11);
        std::memcpy(group->GetBlock(), before.constData(), std::size_t(before.size()));

        group->SetIntProperty(CRCGroup::kHighRelativeNumberOfColumnsKey, c.high, kNotifyAlways);
        SetTableRows(table, c.rows, 2, -1);
        group->SetForcedReallocation(true);
        TableRows data = table.LockData();
        ASSERT_NE(data, nullptr);
        EXPECT_FALSE(group->IsForcedReallocation());
        EXPECT_EQ(group->GetStride(), qsizetype(6 + c.high) * 4);
        const qsizetype kept = std::min(strideBefore, group->GetStride());
        for (qint32 r = 0; r < group->GetAllocatedRows(); ++r) {
            const quint8* row = group->GetBlock() + qsizetype(r) * group->GetStride();
            ASSERT_EQ(data[r][0], row) << r;
            for (qsizetype i = 0; i < group->GetStride(); ++i) {
                const bool old = r < rowsBefore && i < kept;
                ASSERT_EQ(row[i], old ? quint8(before[qsizetype(r) * strideBefore + i]) : 0)
                    << "row " << r << " byte " << i;
            }
        }
        table.UnlockData();
    }
}

// Discarding columns from one on keeps the bits and bytes below it and clears the rest of every
// row carried over, whether the next allocation keeps the block (same layout) or builds a new one
// (more spare columns), for bits that end inside a byte and for whole elements.
TEST(RowColumn, DiscardedColumnsReadZeroAfterTheNextAllocation)
{
    struct Discard
    {
        const char* what;
        qint32 type;
        qint32 columns;
        qint32 first;  // the first column discarded
        qint32 high;   // spare columns of the next layout
        qint32 bits;   // bits of a column
    };
    const Discard cases[] = {{"bits, same block", CRCGroup::kBit, 13, 3, 0, 1},
                             {"bits, new block", CRCGroup::kBit, 13, 9, 4, 1},
                             {"int32, same block", CRCGroup::kInt32, 6, 2, 0, 32},
                             {"int32, new block", CRCGroup::kInt32, 6, 4, 3, 32},
                             {"all discarded", CRCGroup::kInt32, 6, 0, 0, 32}};
    for (const Discard& c : cases) {
        SCOPED_TRACE(c.what);
        CRowColumn table(QStringLiteral("Table"), QString());
        SetTableRows(table, 7, 0);
        CRCGroup* group = AddColumnGroup(table, QStringLiteral("G"), c.type, c.columns, 0, 0);
        ASSERT_NE(table.LockData(), nullptr);
        table.UnlockData();
        const qsizetype strideBefore = group->GetStride();
        const qint32 rows = group->GetAllocatedRows();
        std::memset(group->GetBlock(), 0xA5, std::size_t(rows * strideBefore));
        const qint32 builds = group->GetBlockBuilds();

        group->SetIntProperty(CRCGroup::kHighRelativeNumberOfColumnsKey, c.high, kNotifyAlways);
        group->DiscardColumnsFrom(c.first);
        ASSERT_NE(table.LockData(), nullptr);
        table.UnlockData();
        EXPECT_EQ(group->GetBlockBuilds() - builds, c.high == 0 ? 0 : 1);
        for (qint32 r = 0; r < rows; ++r) {
            const quint8* row = group->GetBlock() + qsizetype(r) * group->GetStride();
            for (qint64 bit = 0; bit < qint64(group->GetStride()) * 8; ++bit) {
                const bool set = (row[bit / 8] >> (bit % 8)) & 1;
                const bool kept = bit < qint64(c.first) * c.bits && (0xA5 >> (bit % 8)) & 1;
                ASSERT_EQ(set, kept) << "row " << r << " bit " << bit;
            }
        }
        // Only the next allocation discards: the one after keeps every column.
        std::memset(group->GetBlock(), 0xFF, std::size_t(rows * group->GetStride()));
        group->SetForcedReallocation(true);
        group->SetPending(true);
        table.SetPending();
        ASSERT_NE(table.LockData(), nullptr);
        table.UnlockData();
        EXPECT_EQ(group->GetBlock()[group->GetStride() - 1], 0xFF);
    }
}

TEST(RowColumn, LockedTableRefusesANewLayoutUntilTheLastUnlock)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    SetTableRows(table, 10, 5);
    AddColumnGroup(table, QStringLiteral("G"), CRCGroup::kFloat, 2);
    TableRows first = table.LockData();
    ASSERT_NE(first, nullptr);
    TableRows second = table.LockData();
    ASSERT_EQ(second, first);
    EXPECT_EQ(table.GetLockCount(), 2);
    FloatAt(first, 9, 0, 1) = 2.5f;

    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 40, kNotifyAlways);
    qint32 code = 0;
    EXPECT_EQ(table.LockData(&code), nullptr);
    EXPECT_EQ(code, CRCException::kDataInUse);
    EXPECT_EQ(table.GetStringProperty(CDumbObject::kErrorKey), QStringLiteral("Data is being used"));
    EXPECT_EQ(table.GetLockCount(), 2);
    // The earlier row table is untouched and still usable.
    EXPECT_EQ(table.GetAllocatedRows(), 15);
    EXPECT_EQ(FloatAt(first, 9, 0, 1), 2.5f);
    FloatAt(first, 14, 0, 0) = 1.0f;

    EXPECT_EQ(table.UnlockData(), 1);
    EXPECT_EQ(table.LockData(&code), nullptr);
    EXPECT_EQ(table.UnlockData(), 0);
    TableRows rebuilt = table.LockData(&code);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(table.GetAllocatedRows(), 45);
    EXPECT_EQ(FloatAt(rebuilt, 9, 0, 1), 2.5f);
    EXPECT_EQ(FloatAt(rebuilt, 14, 0, 0), 1.0f);
    EXPECT_EQ(FloatAt(rebuilt, 44, 0, 1), 0.0f);
    table.UnlockData();
}

// A lock of the blocks alone makes the memory the layout asks for and holds it like any lock;
// the row table the next LockData makes points at the rows written through the spans.
TEST(RowColumn, ALockOfTheBlocksHoldsTheLayoutAndAnswersTheSpans)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    SetTableRows(table, 10, 5);
    AddColumnGroup(table, QStringLiteral("G"), CRCGroup::kFloat, 2);
    ASSERT_TRUE(table.LockBlocks());
    EXPECT_EQ(table.GetLockCount(), 1);
    const CRowColumn::GroupSpan span = table.GetGroupSpan(0);
    ASSERT_NE(span.row0, nullptr);
    EXPECT_EQ(span.stride, 8);
    EXPECT_EQ(span.rows, 15);
    reinterpret_cast<float*>(span.row0 + 14 * span.stride)[1] = 4.5f;

    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 40, kNotifyAlways);
    qint32 code = 0;
    EXPECT_EQ(table.LockData(&code), nullptr);
    EXPECT_EQ(code, CRCException::kDataInUse);
    EXPECT_FALSE(table.LockBlocks());
    EXPECT_EQ(table.UnlockData(), 0);

    TableRows data = table.LockData(&code);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(table.GetAllocatedRows(), 45);
    EXPECT_EQ(FloatAt(data, 14, 0, 1), 4.5f);
    EXPECT_EQ(data[44][0], table.GetGroup(0)->GetBlock() + 44 * table.GetGroup(0)->GetStride());
    table.UnlockData();
}

TEST(RowColumn, RowThresholdsAndUsedRows)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    SetTableRows(table, 100, 50, 20);
    CRCGroup* group = AddColumnGroup(table, QStringLiteral("G"), CRCGroup::kDouble, 1);
    TableRows data = table.LockData();
    ASSERT_NE(data, nullptr);
    for (qint32 r = 0; r < 150; ++r)
        reinterpret_cast<double*>(data[r][0])[0] = r + 0.5;
    table.SetUsedRows(100);
    table.UnlockData();
    EXPECT_EQ(table.GetLowRowThreshold(), 80);
    EXPECT_EQ(CRowColumn::LowThresholdFor(100, std::numeric_limits<qint32>::min()), std::numeric_limits<qint32>::max());
    EXPECT_EQ(CRowColumn::LowThresholdFor(100, std::numeric_limits<qint32>::max()), 0);

    // Within the thresholds: the same memory, the rows requested follow, the used rows stay.
    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 140, kNotifyAlways);
    data = table.LockData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(table.GetCurrentRows(), 140);
    EXPECT_EQ(table.GetAllocatedRows(), 150);
    EXPECT_EQ(table.GetUsedRows(), 100);
    table.UnlockData();

    // Lowering the requested rows below the used rows lowers them.
    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 90, kNotifyAlways);
    EXPECT_EQ(table.GetUsedRows(), 90);
    data = table.LockData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(table.GetAllocatedRows(), 150);
    table.UnlockData();

    // Beyond the thresholds: a new row table empties the table logically but keeps the bytes of
    // the rows that still fit.
    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 60, kNotifyAlways);
    data = table.LockData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(table.GetAllocatedRows(), 110);
    EXPECT_EQ(table.GetUsedRows(), 0);
    EXPECT_EQ(group->GetAllocatedRows(), 110);
    for (qint32 r = 0; r < 110; ++r)
        ASSERT_EQ(reinterpret_cast<double*>(data[r][0])[0], r + 0.5) << r;
    table.UnlockData();

    // A new element width discards the values.
    group->SetIntProperty(CRCGroup::kGroupTypeSizeKey, 32, kNotifyAlways);
    data = table.LockData();
    ASSERT_NE(data, nullptr);
    for (qint32 r = 0; r < 110; ++r)
        ASSERT_EQ(reinterpret_cast<quint32*>(data[r][0])[0], 0u) << r;
    table.UnlockData();
}

TEST(RowColumn, NegativeLowRowsReallocatesOnlyBelowItsMagnitude)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    SetTableRows(table, 100, 10, -1);
    AddColumnGroup(table, QStringLiteral("G"), CRCGroup::kByte, 1);
    ASSERT_NE(table.LockData(), nullptr);
    table.UnlockData();
    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 1, kNotifyAlways);
    ASSERT_NE(table.LockData(), nullptr);
    table.UnlockData();
    EXPECT_EQ(table.GetAllocatedRows(), 110);
    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 0, kNotifyAlways);
    ASSERT_NE(table.LockData(), nullptr);
    table.UnlockData();
    EXPECT_EQ(table.GetAllocatedRows(), 10);
}

TEST(RowColumn, ImpossibleSizesFailWithAMemoryError)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    SetTableRows(table, std::numeric_limits<qint32>::max() - 5, 5);
    AddColumnGroup(table, QStringLiteral("G"), CRCGroup::kDouble, 4);
    qint32 code = 0;
    EXPECT_EQ(table.LockData(&code), nullptr);
    EXPECT_EQ(code, CRCException::kMemoryAllocation);
    EXPECT_EQ(table.GetStringProperty(CDumbObject::kErrorKey), QStringLiteral("Memory Allocation Error"));
    EXPECT_TRUE(table.IsPending());
    // A group whose element width was never set cannot be allocated either.
    CRowColumn other(QStringLiteral("Other"), QString());
    SetTableRows(other, 10, 0);
    other.CreateChild();
    EXPECT_EQ(other.LockData(&code), nullptr);
    EXPECT_EQ(code, CRCException::kMemoryAllocation);
    // Sizes fixed: the next lock succeeds.
    SetTableRows(table, 10, 5);
    EXPECT_NE(table.LockData(&code), nullptr);
    EXPECT_EQ(code, 0);
    table.UnlockData();
}

// The row table is written at the lock: blocks that moved while the layout changed before it
// (and after an earlier lock) are where its rows point, for every row.
TEST(RowColumn, TheRowTablePointsIntoTheBlocksOfTheLastLayout)
{
    const auto expectRowsInBlocks = [](CRowColumn& table, TableRows data) {
        ASSERT_EQ(table.GetTableGroupCount(), table.GetChildCount());
        for (qint32 g = 0; g < table.GetTableGroupCount(); ++g) {
            const CRowColumn::GroupSpan span = table.GetGroupSpan(g);
            ASSERT_NE(span.row0, nullptr) << g;
            for (qint32 r = 0; r < table.GetAllocatedRows(); ++r)
                ASSERT_EQ(data[r][g], span.row0 + qsizetype(r) * span.stride) << g << " " << r;
        }
    };
    CRowColumn table(QStringLiteral("Table"), QString());
    SetTableRows(table, 50, 5);
    CRCGroup* floats = AddColumnGroup(table, QStringLiteral("Floats"), CRCGroup::kFloat, 2);
    ASSERT_EQ(table.PerformMemoryAllocations(), 0);
    // More columns than the block holds, then another group: the blocks are made again.
    floats->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, 6, kNotifyAlways);
    ASSERT_EQ(table.PerformMemoryAllocations(), 0);
    AddColumnGroup(table, QStringLiteral("Bytes"), CRCGroup::kByte, 3);
    ASSERT_EQ(table.PerformMemoryAllocations(), 0);
    TableRows data = table.LockData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(table.GetAllocatedRows(), 55);
    expectRowsInBlocks(table, data);
    FloatAt(data, 54, 0, 5) = 3.5f;
    data[54][1][2] = 7;
    table.UnlockData();

    // Wider again after the lock: the rows kept their bytes, in the new block.
    floats->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, 40, kNotifyAlways);
    ASSERT_EQ(table.PerformMemoryAllocations(), 0);
    data = table.LockData();
    ASSERT_NE(data, nullptr);
    expectRowsInBlocks(table, data);
    EXPECT_EQ(FloatAt(data, 54, 0, 5), 3.5f);
    EXPECT_EQ(data[54][1][2], 7);
    table.UnlockData();

    // More rows than allocated: a new row table over the blocks of the new row count.
    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 500, kNotifyAlways);
    data = table.LockData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(table.GetAllocatedRows(), 505);
    expectRowsInBlocks(table, data);
    EXPECT_EQ(FloatAt(data, 54, 0, 5), 3.5f);
    table.UnlockData();
}

// A spare-column reserve no program group keeps (as a damaged document can hold) is held to the
// most a group keeps: the block stays the size of its columns.
TEST(RowColumn, AHugeSpareColumnReserveIsHeldToTheMost)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    SetTableRows(table, 20000, 0);
    AddColumnGroup(table, QStringLiteral("F"), CRCGroup::kFloat, 3, 19940, 0);
    AddColumnGroup(table, QStringLiteral("B"), CRCGroup::kBit, 5, 10, 5);
    qint32 code = -1;
    ASSERT_NE(table.LockData(&code), nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(table.GetGroup(0)->GetAllocatedColumns(), 3 + CRCGroup::kMaxSpareColumns);
    EXPECT_EQ(table.GetGroup(0)->GetStride(), (3 + CRCGroup::kMaxSpareColumns) * 4);
    EXPECT_EQ(table.GetGroup(1)->GetAllocatedColumns(), 15) << "an ordinary reserve is kept whole";
    table.UnlockData();
}

TEST(RowColumn, GroupLookupAndErrorTexts)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    AddColumnGroup(table, QStringLiteral("A"), CRCGroup::kFloat, 1);
    for (bool withCode : {false, true}) {
        table.SetStringProperty(CDumbObject::kErrorKey, QStringLiteral("No Error"), CPropertyManager::kSilent);
        qint32 code = 0;
        EXPECT_EQ(table.GetGroup(1, withCode ? &code : nullptr), nullptr);
        EXPECT_EQ(table.GetStringProperty(CDumbObject::kErrorKey), QStringLiteral("Not Found"));
        if (withCode) {
            EXPECT_EQ(code, -1);
        }
    }
    EXPECT_EQ(table.GetGroup(-1), nullptr);
    EXPECT_NE(table.GetGroup(0), nullptr);
    EXPECT_EQ(table.GetGroupTypeSize(0), 32);
    EXPECT_EQ(table.GetGroupTypeSize(4), 0);
    EXPECT_EQ(table.CountLiveGroups(), 1);

    QString name = QStringLiteral("x");
    qint32 code = 5;
    EXPECT_EQ(CRCGroup::GetChildName(&table, name, 0, &code), QStringLiteral("A"));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(CRCGroup::GetChildName(&table, name, 3, &code).isEmpty());
    EXPECT_EQ(code, -1);
    EXPECT_EQ(CRCGroup::FindChildIndex(&table, QStringLiteral("A")), 0);
    table.SetStringProperty(CDumbObject::kErrorKey, QStringLiteral("No Error"), CPropertyManager::kSilent);
    EXPECT_EQ(CRCGroup::FindChild(&table, QStringLiteral("Z")), nullptr);
    EXPECT_EQ(table.GetStringProperty(CDumbObject::kErrorKey), QStringLiteral("No Error"));
    EXPECT_EQ(CRCGroup::FindChild(&table, QStringLiteral("Z"), &code), nullptr);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(table.GetStringProperty(CDumbObject::kErrorKey), QStringLiteral("Not Found"));
    EXPECT_EQ(CRCGroup::FindChildIndex(&table, QStringLiteral("Z")), -1);

    const std::pair<qint32, const char*> texts[] = {
        {0, "No Error"},         {1, "Memory Allocation Error"}, {2, "Row Exceeded"},
        {4, "Group Exceeded"},   {8, "Column Exceeded"},         {16, "Data is being used"},
        {32, "No data present"}, {64, "Type mismatch"},          {256, "Cannot rename column"},
        {-1, "Not Found"},       {3, "Unknown Error"},           {128, "Unknown Error"},
        {-2, "Unknown Error"},
    };
    for (const auto& [errorCode, text] : texts)
        EXPECT_EQ(CRCException::GetErrorText(errorCode), QString::fromLatin1(text)) << errorCode;
    CRCException exception;
    EXPECT_EQ(exception.GetErrorCode(), 0);
}

TEST(RowColumn, RenameColumnRenamesSwapsOrRefuses)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    SetTableRows(table, 2, 0);
    CRCGroup* group = AddColumnGroup(table, QStringLiteral("G"), CRCGroup::kFloat, 3);
    TableRows data = table.LockData();
    ASSERT_NE(data, nullptr);
    FloatAt(data, 0, 0, 0) = 10.0f;
    FloatAt(data, 0, 0, 2) = 12.0f;
    table.UnlockData();
    ASSERT_EQ(group->GetChildCount(), 3);
    CDumbObject* first = group->GetChildAt(0);

    EXPECT_EQ(group->RenameColumn(0, QStringLiteral("FSC")), 0);
    EXPECT_EQ(group->GetChildAt(0)->GetName(), QStringLiteral("FSC"));
    EXPECT_EQ(group->RenameColumn(0, QStringLiteral("FSC")), 0);
    EXPECT_EQ(group->GetChildAt(0), first);
    EXPECT_EQ(group->RenameColumn(2, QStringLiteral("SSC")), 0);
    // The name of another column: the two columns trade places, the data stay.
    EXPECT_EQ(group->RenameColumn(0, QStringLiteral("SSC")), 0);
    EXPECT_EQ(group->GetChildAt(0)->GetName(), QStringLiteral("SSC"));
    EXPECT_EQ(group->GetChildAt(2)->GetName(), QStringLiteral("FSC"));
    EXPECT_EQ(group->GetChildAt(2), first);
    data = table.LockData();
    EXPECT_EQ(FloatAt(data, 0, 0, 0), 10.0f);
    EXPECT_EQ(FloatAt(data, 0, 0, 2), 12.0f);
    table.UnlockData();

    EXPECT_EQ(group->RenameColumn(7, QStringLiteral("X")), -1);
    EXPECT_EQ(group->GetStringProperty(CDumbObject::kErrorKey), QStringLiteral("Not Found"));
    // A name stored in another form ("/" kept as "\\") is the same name: the columns swap.
    EXPECT_EQ(group->RenameColumn(1, QStringLiteral("a\\b")), 0);
    EXPECT_EQ(group->RenameColumn(2, QStringLiteral("a/b")), 0);
    EXPECT_EQ(group->GetChildAt(2)->GetName(), QStringLiteral("a\\b"));
}

TEST(RowColumn, SetNumberOfColumnsAddsAndDeletesAtTheEnd)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    CRCGroup* group = AddColumnGroup(table, QStringLiteral("G"), CRCGroup::kFloat, 2);
    ASSERT_EQ(table.PerformMemoryAllocations(), 0);
    ASSERT_EQ(group->GetChildCount(), 2);
    EXPECT_FALSE(table.IsPending());
    EXPECT_EQ(group->SetNumberOfColumns(4), 0);
    EXPECT_EQ(group->GetChildCount(), 4);
    EXPECT_EQ(group->GetChildAt(3)->GetName(), QStringLiteral("Child 3"));
    EXPECT_TRUE(table.IsPending());
    EXPECT_EQ(group->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), 2);
    EXPECT_EQ(group->SetNumberOfColumns(1), 0);
    EXPECT_EQ(group->GetChildCount(), 1);
    EXPECT_EQ(group->GetChildAt(0)->GetName(), QStringLiteral("Child 0"));

    // A base name (which a file may give) is taken as it is written, place markers and all.
    group->SetStringProperty(CSmartObject::kChildBaseNameKey, QStringLiteral("Gate %1 of %2"), CPropertyManager::kSilent);
    EXPECT_EQ(group->SetNumberOfColumns(3), 0);
    EXPECT_EQ(group->GetChildAt(1)->GetName(), QStringLiteral("Gate %1 of %2 1"));
    EXPECT_EQ(group->GetChildAt(2)->GetName(), QStringLiteral("Gate %1 of %2 2"));
}

// Two elements of the type and the comparison expected.
struct Comparison
{
    qint32 type;
    qint32 bits;
    std::vector<quint8> first;
    std::vector<quint8> second;
    qint32 expected;
};

template <class T>
std::vector<quint8> BytesOf(T value)
{
    std::vector<quint8> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

TEST(RowColumn, CompareElementsFollowsTheElementType)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Comparison cases[] = {
        {0, 0, BytesOf<qint16>(-2), BytesOf<qint16>(1), -1},
        {0, 0, BytesOf<qint16>(7), BytesOf<qint16>(7), 0},
        {1, 0, BytesOf<qint32>(-1), BytesOf<qint32>(-5), 1},
        {2, 0, BytesOf<qint64>(-(qint64(1) << 40)), BytesOf<qint64>(3), -1},
        {3, 0, BytesOf<quint16>(0xFFFF), BytesOf<quint16>(1), 1},
        {4, 0, BytesOf<quint32>(0x80000000u), BytesOf<quint32>(1), 1},
        {5, 0, BytesOf<quint64>(1), BytesOf<quint64>(~quint64(0)), -1},
        {6, 0, BytesOf<float>(-1.5f), BytesOf<float>(2.0f), -1},
        {6, 0, BytesOf<float>(2.0f), BytesOf<float>(-1.5f), 1},
        {6, 0, BytesOf<float>(nan), BytesOf<float>(2.0f), 0},
        {6, 0, BytesOf<float>(2.0f), BytesOf<float>(nan), 0},
        {7, 0, BytesOf<double>(1e300), BytesOf<double>(-1e300), 1},
        {7, 0, BytesOf<double>(double(nan)), BytesOf<double>(0.0), 0},
        {8, 0, BytesOf<quint8>(200), BytesOf<quint8>(100), 1},
        {9, 0, BytesOf<quint8>(1), BytesOf<quint8>(0), 0},
        // A 12-bit field lowest byte first: byte 1 is the higher one.
        {1024, 12, {0xFF, 0x01}, {0x00, 0x02}, -1},
        {1024, 12, {0x00, 0x02}, {0xFF, 0x01}, 1},
        {1024, 12, {0x10, 0x02}, {0x10, 0x02}, 0},
        {1024, 12, {0x11, 0x02}, {0x10, 0x02}, 1},
    };
    for (const Comparison& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " expected " << c.expected);
        CRCGroup group(QStringLiteral("G"), QString());
        group.SetElementType(c.type, c.bits);
        EXPECT_EQ(group.GetElementType(), c.type);
        EXPECT_EQ(group.CompareElements(c.first.data(), c.second.data()), c.expected);
    }
}

TEST(RowColumn, BitsAcrossByteBoundaries)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    SetTableRows(table, 3, 0);
    AddColumnGroup(table, QStringLiteral("Pad"), CRCGroup::kByte, 1);
    AddColumnGroup(table, QStringLiteral("Bits"), CRCGroup::kBit, 20);
    TableRows data = table.LockData();
    ASSERT_NE(data, nullptr);
    for (qint32 column : {0, 7, 8, 15, 16, 19})
        CRowColumn::SetBit(&table, data, 1, 1, column, true);
    EXPECT_EQ(data[1][1][0], 0x81);
    EXPECT_EQ(data[1][1][1], 0x81);
    EXPECT_EQ(data[1][1][2], 0x09);
    EXPECT_EQ(data[0][1][0], 0);
    EXPECT_EQ(data[2][1][0], 0);
    for (qint32 column = 0; column < 20; ++column) {
        const bool set = column == 0 || column == 7 || column == 8 || column == 15 || column == 16 || column == 19;
        EXPECT_EQ(CRowColumn::GetBit(&table, data, 1, 1, column), set) << column;
    }
    CRowColumn::SetBit(&table, data, 1, 1, 8, false);
    EXPECT_EQ(data[1][1][1], 0x80);
    EXPECT_FALSE(CRowColumn::GetBit(&table, data, 1, 1, 8));
    EXPECT_TRUE(CRowColumn::GetBit(&table, data, 1, 1, 15));
    table.UnlockData();
}

// A source table of floats, ints and bits with values that tell row and column.
void FillSource(CRowColumn& table, qint32 rows, qint32 spare)
{
    SetTableRows(table, rows, spare);
    AddColumnGroup(table, QStringLiteral("F"), CRCGroup::kFloat, 3);
    AddColumnGroup(table, QStringLiteral("I"), CRCGroup::kInt32, 2);
    AddColumnGroup(table, QStringLiteral("B"), CRCGroup::kBit, 5, 10, 5);
    TableRows data = table.LockData();
    ASSERT_NE(data, nullptr);
    for (qint32 r = 0; r < rows; ++r) {
        for (qint32 c = 0; c < 3; ++c)
            FloatAt(data, r, 0, c) = float(r * 10 + c);
        for (qint32 c = 0; c < 2; ++c)
            reinterpret_cast<qint32*>(data[r][1])[c] = -(r * 10 + c);
        data[r][2][0] = quint8(r & 0x1F);
    }
    table.SetUsedRows(rows);
    table.UnlockData();
}

TEST(RowColumn, CopyRowsFromCopiesWhatFitsAndTakesTheSignature)
{
    CRowColumn source(QStringLiteral("Source"), QString());
    FillSource(source, 50, 0);
    source.SetSignature(0xC0FFEEu);
    source.SetUsedRows(40);

    struct Case
    {
        qint32 destinationRows;
        qint32 sourceStart;
        qint32 destinationStart;
        qint32 count;
        qint32 expectedCopied;
        qint32 expectedUsed;
    };
    const Case cases[] = {
        {30, 0, 0, 0, 30, 30},    // limited by the destination's rows
        {100, 0, 0, 0, 40, 40},   // limited by the source's used rows
        {100, 5, 2, 0, 35, 37},
        {100, 0, 10, 7, 7, 17},   // limited by the count
        {100, 0, 0, -3, 40, 40},  // a negative count is no limit
        {20, 0, 25, 0, 0, 20},    // nothing fits: the used rows end at the current rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.destinationRows << " " << c.sourceStart << " " << c.destinationStart
                                        << " " << c.count);
        CRowColumn destination(QStringLiteral("Destination"), QString());
        ASSERT_EQ(destination.ReallocateAll(&source), 0);
        EXPECT_EQ(destination.GetChildCount(), 3);
        SetTableRows(destination, c.destinationRows, 5);
        ASSERT_EQ(destination.PerformMemoryAllocations(), 0);

        destination.CopyRowsFrom(&source, c.sourceStart, c.destinationStart, c.count);
        EXPECT_EQ(destination.GetUsedRows(), c.expectedUsed);
        EXPECT_EQ(destination.GetSignature(), 0xC0FFEEu);
        EXPECT_EQ(destination.GetLockCount(), 0);
        EXPECT_EQ(source.GetLockCount(), 0);
        TableRows data = destination.LockData();
        ASSERT_NE(data, nullptr);
        for (qint32 k = 0; k < c.expectedCopied; ++k) {
            const qint32 r = c.destinationStart + k;
            const qint32 s = c.sourceStart + k;
            ASSERT_EQ(FloatAt(data, r, 0, 2), float(s * 10 + 2)) << r;
            ASSERT_EQ(reinterpret_cast<qint32*>(data[r][1])[1], -(s * 10 + 1)) << r;
            ASSERT_EQ(data[r][2][0], quint8(s & 0x1F)) << r;
        }
        if (c.destinationStart + c.expectedCopied < c.destinationRows) {
            EXPECT_EQ(FloatAt(data, c.destinationStart + c.expectedCopied, 0, 2), 0.0f);
        }
        destination.UnlockData();
    }
}

// Groups of more rows than one thread copies alone are copied in parts side by side: every row
// lands where it belongs, whether the rows follow each other or leave spare columns between
// them, at any number of threads.
TEST(RowColumn, LargeCopiesGiveEveryRowAtEveryNumberOfThreads)
{
    constexpr qint32 kRows = 300000;
    CRowColumn source(QStringLiteral("Source"), QString());
    SetTableRows(source, kRows, 0);
    AddColumnGroup(source, QStringLiteral("Packed"), CRCGroup::kFloat, 16);
    AddColumnGroup(source, QStringLiteral("Spare"), CRCGroup::kInt32, 8, 4);
    {
        TableRows data = source.LockData();
        ASSERT_NE(data, nullptr);
        for (qint32 r = 0; r < kRows; ++r) {
            for (qint32 c = 0; c < 16; ++c)
                FloatAt(data, r, 0, c) = float(r) + 0.25f * float(c);
            for (qint32 c = 0; c < 8; ++c)
                reinterpret_cast<qint32*>(data[r][1])[c] = r * 8 + c;
        }
        source.SetUsedRows(kRows);
        source.UnlockData();
    }
    const qint32 previous = zv::LimitMachineThreads(1);
    for (const qint32 threads : {1, 3, 16}) {
        SCOPED_TRACE(threads);
        zv::LimitMachineThreads(threads);
        CRowColumn destination(QStringLiteral("Destination"), QString());
        ASSERT_EQ(destination.ReallocateAll(&source), 0);
        SetTableRows(destination, kRows, 0);
        ASSERT_EQ(destination.PerformMemoryAllocations(), 0);
        destination.CopyRowsFrom(&source, 7, 3, 0);
        ASSERT_EQ(destination.GetUsedRows(), kRows - 4);
        TableRows data = destination.LockData();
        ASSERT_NE(data, nullptr);
        qint32 wrong = 0;
        for (qint32 r = 3; r < kRows - 4; ++r) {
            const qint32 s = r + 4;
            for (qint32 c = 0; c < 16; ++c)
                wrong += FloatAt(data, r, 0, c) != float(s) + 0.25f * float(c) ? 1 : 0;
            for (qint32 c = 0; c < 8; ++c)
                wrong += reinterpret_cast<qint32*>(data[r][1])[c] != s * 8 + c ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0);
        // The rows before the destination start stay as they were.
        EXPECT_EQ(FloatAt(data, 2, 0, 5), 0.0f);
        destination.UnlockData();
    }
    zv::LimitMachineThreads(previous);
}

// Everything a copy leaves in a table that the tree shows: each group's layout, its columns in
// order (made when asked for) with their stored values, and the rows in use.
QStringList DescribeTable(CRowColumn& table)
{
    QStringList lines{QStringLiteral("rows %1/%2 used %3")
                          .arg(table.GetCurrentRows())
                          .arg(table.GetAllocatedRows())
                          .arg(table.GetUsedRows())};
    for (qint32 g = 0; g < table.GetChildCount(); ++g) {
        auto* group = dynamic_cast<CRCGroup*>(table.GetChildAt(g));
        if (!group) {
            lines << QStringLiteral("not a group");
            continue;
        }
        lines << QStringLiteral("%1 requested %2 allocated %3 bytes %4 columns %5")
                     .arg(group->GetName())
                     .arg(group->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey))
                     .arg(group->GetAllocatedColumns())
                     .arg(group->GetBytesPerRow())
                     .arg(group->GetChildCount());
        for (CDumbObject* column : group->GetChildren()) {
            QStringList values;
            for (const qint32 key : column->GetStoredKeys())
                values << QStringLiteral("%1=%2").arg(key).arg(column->GetPropertyValue(key).toString());
            lines << QStringLiteral("  %1 %2 [%3]").arg(column->GetName()).arg(column->GetClassID()).arg(values.join(u' '));
        }
    }
    return lines;
}

// A copy into a table whose groups hold planned columns not made yet (spare columns of the last
// allocation) gives the table it gives when those columns are made before it: the columns the
// source has, nothing of the ones only planned, the same layout and rows.
TEST(RowColumn, CopiesOntoPlannedColumnsGiveWhatMadeColumnsGive)
{
    enum class Source { Fewer, More, None, FarName, OtherNames };
    struct Case
    {
        const char* what;
        Source source;
        bool madeColumnTakesPlannedName;  // a made column of the destination bears a planned name
        bool copyRows;                     // CopyFrom, or ReallocateAll
    };
    const Case cases[] = {
        {"fewer columns than planned", Source::Fewer, false, false},
        {"fewer columns than planned, with rows", Source::Fewer, false, true},
        {"more columns than planned", Source::More, false, true},
        {"no columns in the group", Source::None, false, false},
        {"a name far in the plan", Source::FarName, false, false},
        {"a name far in the plan, with rows", Source::FarName, false, true},
        {"other names", Source::OtherNames, false, true},
        {"a made column bears a planned name", Source::Fewer, true, false},
    };
    // The names planned columns are given, read from a group that makes them.
    QStringList plannedNames;
    {
        CRowColumn probe(QStringLiteral("Probe"), QString());
        CRCGroup* group = AddColumnGroup(probe, QStringLiteral("G"), CRCGroup::kFloat, 6, 10);
        ASSERT_EQ(probe.PerformMemoryAllocations(), 0);
        for (CDumbObject* column : group->GetChildren())
            plannedNames << column->GetName();
        ASSERT_EQ(plannedNames.size(), 16);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRowColumn source(QStringLiteral("Source"), QString());
        SetTableRows(source, 20, 0);
        const qint32 sourceColumns = c.source == Source::More ? 20 : c.source == Source::None ? 0 : 3;
        CRCGroup* sourceGroup = AddColumnGroup(source, QStringLiteral("G"), CRCGroup::kFloat, sourceColumns);
        AddColumnGroup(source, QStringLiteral("I"), CRCGroup::kInt32, 2);
        {
            TableRows data = source.LockData();
            ASSERT_NE(data, nullptr);
            for (qint32 r = 0; r < 20; ++r)
                for (qint32 k = 0; k < sourceColumns; ++k)
                    FloatAt(data, r, 0, k) = float(r * 100 + k);
            source.SetUsedRows(20);
            source.UnlockData();
        }
        for (qint32 k = 0; k < sourceGroup->GetChildCount(); ++k) {
            CDumbObject* column = sourceGroup->GetChildAt(k);
            column->SetStringProperty(CDumbObject::kDescriptionKey, QStringLiteral("source %1").arg(k), kNotifyAlways);
            if (c.source == Source::FarName && k == 2)
                column->SetStringProperty(CDumbObject::kNameKey, plannedNames.at(9), CPropertyManager::kRename);
            if (c.source == Source::OtherNames)
                column->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("Other %1").arg(k),
                                          CPropertyManager::kRename);
        }

        // Two destinations alike: planned columns in one, the same columns made in the other.
        const auto makeDestination = [&](CRowColumn& table) {
            SetTableRows(table, 20, 0);
            CRCGroup* group = AddColumnGroup(table, QStringLiteral("G"), CRCGroup::kFloat, 4);
            AddColumnGroup(table, QStringLiteral("I"), CRCGroup::kInt32, 2);
            ASSERT_EQ(table.PerformMemoryAllocations(), 0);
            ASSERT_EQ(group->GetChildCount(), 4);
            if (c.madeColumnTakesPlannedName)
                group->GetChildAt(0)->SetStringProperty(CDumbObject::kNameKey, plannedNames.at(8),
                                                        CPropertyManager::kRename);
            // More columns asked for: the block grows with spare ones, which are planned.
            group->SetIntProperty(CRCGroup::kHighRelativeNumberOfColumnsKey, 10, kNotifyAlways);
            group->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, 6, kNotifyAlways);
            ASSERT_EQ(table.PerformMemoryAllocations(), 0);
            ASSERT_EQ(group->GetAllocatedColumns(), 16);
            ASSERT_TRUE(group->AreChildrenPending());
        };
        CRowColumn planned(QStringLiteral("Planned"), QString());
        makeDestination(planned);
        CRowColumn made(QStringLiteral("Made"), QString());
        makeDestination(made);
        for (CDumbObject* group : made.GetChildren())
            if (auto* tree = CSmartObject::AsTree(group))
                tree->GetChildCount();
        ASSERT_FALSE(dynamic_cast<CRCGroup*>(made.GetChildAt(0))->AreChildrenPending());

        for (CRowColumn* table : {&planned, &made}) {
            if (c.copyRows)
                table->CopyFrom(&source);
            else
                ASSERT_EQ(table->ReallocateAll(&source), 0);
        }
        EXPECT_EQ(DescribeTable(planned), DescribeTable(made));
        if (c.copyRows) {
            TableRows data = planned.LockData();
            ASSERT_NE(data, nullptr);
            for (qint32 r = 0; r < 20; ++r)
                for (qint32 k = 0; k < sourceColumns; ++k)
                    ASSERT_EQ(FloatAt(data, r, 0, k), float(r * 100 + k)) << r << " " << k;
            planned.UnlockData();
        }
    }
}

// A table that takes over another's layout takes neither its rows nor their count: it goes on
// counting the rows it holds (the rows of an earlier copy).  Rows planned anew hold none.
TEST(RowColumn, ReallocateAllKeepsCountingTheRowsItHolds)
{
    struct Case
    {
        qint32 otherRows;  // rows of the table whose layout is taken
        qint32 otherUsed;
        qint32 expectedUsed;
    };
    const Case cases[] = {
        {30, 10, 30},  // the other counts fewer rows than this table holds
        {30, 0, 30},   // none
        {50, 45, 0},   // more rows: they are planned anew
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.otherRows << " " << c.otherUsed);
        CRowColumn earlier(QStringLiteral("Earlier"), QString());
        FillSource(earlier, 30, 0);
        CRowColumn table(QStringLiteral("Table"), QString());
        ASSERT_EQ(table.ReallocateAll(&earlier), 0);
        table.CopyRowsFrom(&earlier, 0, 0, 0);
        ASSERT_EQ(table.GetUsedRows(), 30);

        CRowColumn other(QStringLiteral("Other"), QString());
        FillSource(other, c.otherRows, 0);
        other.SetUsedRows(c.otherUsed);
        ASSERT_EQ(table.ReallocateAll(&other), 0);
        EXPECT_EQ(table.GetUsedRows(), c.expectedUsed);
        EXPECT_EQ(other.GetUsedRows(), c.otherUsed);
        TableRows data = table.LockData();
        ASSERT_NE(data, nullptr);
        for (qint32 r = 0; r < c.expectedUsed; ++r) {
            ASSERT_EQ(FloatAt(data, r, 0, 2), float(r * 10 + 2)) << r;
            ASSERT_EQ(reinterpret_cast<qint32*>(data[r][1])[1], -(r * 10 + 1)) << r;
        }
        table.UnlockData();
    }
}

TEST(RowColumn, CopyRowsWithinOneTableKeepsTheRowsItCopies)
{
    for (const auto& [from, to] : {std::pair{0, 3}, std::pair{3, 0}}) {
        SCOPED_TRACE(testing::Message() << from << " to " << to);
        CRowColumn table(QStringLiteral("Table"), QString());
        FillSource(table, 20, 0);
        table.CopyRowsFrom(&table, from, to, 8);
        EXPECT_EQ(table.GetUsedRows(), to + 8);
        EXPECT_EQ(table.GetLockCount(), 0);
        TableRows data = table.LockData();
        ASSERT_NE(data, nullptr);
        for (qint32 k = 0; k < 8; ++k) {
            EXPECT_EQ(FloatAt(data, to + k, 0, 1), float((from + k) * 10 + 1)) << k;
            EXPECT_EQ(data[to + k][2][0], quint8((from + k) & 0x1F)) << k;
        }
        table.UnlockData();
    }
}

TEST(RowColumn, CopyRowsFromSkipsGroupsThatCannotFillTheDestination)
{
    CRowColumn source(QStringLiteral("Source"), QString());
    FillSource(source, 10, 0);
    CRowColumn destination(QStringLiteral("Destination"), QString());
    SetTableRows(destination, 10, 0);
    AddColumnGroup(destination, QStringLiteral("F"), CRCGroup::kFloat, 4);  // wider than the source's
    AddColumnGroup(destination, QStringLiteral("I"), CRCGroup::kUInt32, 2);  // another element type
    AddColumnGroup(destination, QStringLiteral("B"), CRCGroup::kBit, 3);     // fits: fewer bits
    destination.CopyRowsFrom(&source, 0, 0, 0);
    EXPECT_EQ(destination.GetUsedRows(), 10);
    TableRows data = destination.LockData();
    ASSERT_NE(data, nullptr);
    for (qint32 r = 0; r < 10; ++r) {
        EXPECT_EQ(FloatAt(data, r, 0, 0), 0.0f);
        EXPECT_EQ(reinterpret_cast<quint32*>(data[r][1])[0], 0u);
        EXPECT_EQ(data[r][2][0], quint8(r & 0x1F));
    }
    destination.UnlockData();
}

TEST(RowColumn, CopyFromCopiesLayoutAndRowsButNotTheSaveSwitch)
{
    CRowColumn source(QStringLiteral("Source"), QString());
    FillSource(source, 20, 4);
    source.SetBoolProperty(CRowColumn::kSerializeDataKey, false, CPropertyManager::kSilent);
    CRowColumn copy(QStringLiteral("Copy"), QString());
    copy.CopyFrom(&source);
    EXPECT_TRUE(copy.GetBoolProperty(CRowColumn::kSerializeDataKey));
    EXPECT_EQ(copy.GetChildCount(), 3);
    EXPECT_EQ(copy.GetUsedRows(), 20);
    EXPECT_EQ(copy.GetAllocatedRows(), 24);
    TableRows data = copy.LockData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(FloatAt(data, 19, 0, 1), 191.0f);
    EXPECT_EQ(copy.GetGroup(2)->GetChildCount(), 15);
    copy.UnlockData();
}

// A copy works on the blocks alone: a table whose row table was made for blocks that the copy
// then rebuilt (narrower groups, the same rows, so the row table itself is kept) answers, at its
// next lock, pointers into the blocks that hold the copied rows.
TEST(RowColumn, ACopiedTableMakesItsRowTableAnewForTheBlocksOfTheCopy)
{
    CRowColumn source(QStringLiteral("Source"), QString());
    FillSource(source, 20, 4);
    CRowColumn copy(QStringLiteral("Copy"), QString());
    SetTableRows(copy, 20, 4);
    AddColumnGroup(copy, QStringLiteral("F"), CRCGroup::kFloat, 1);
    AddColumnGroup(copy, QStringLiteral("I"), CRCGroup::kInt32, 1);
    AddColumnGroup(copy, QStringLiteral("B"), CRCGroup::kBit, 5, 10, 5);
    ASSERT_NE(copy.LockData(), nullptr);  // the row table of the narrow blocks
    copy.UnlockData();
    copy.CopyFrom(&source);
    ASSERT_EQ(copy.GetUsedRows(), 20);
    TableRows data = copy.LockData();
    ASSERT_NE(data, nullptr);
    for (qint32 g = 0; g < 3; ++g) {
        const CRCGroup* group = copy.GetGroup(g);
        ASSERT_NE(group, nullptr);
        for (qint32 r = 0; r < copy.GetAllocatedRows(); ++r)
            ASSERT_EQ(data[r][g], group->GetBlock() + qsizetype(r) * group->GetStride()) << g << " " << r;
    }
    for (qint32 r = 0; r < 20; ++r) {
        EXPECT_EQ(FloatAt(data, r, 0, 2), float(r * 10 + 2)) << r;
        EXPECT_EQ(data[r][2][0], quint8(r & 0x1F)) << r;
    }
    copy.UnlockData();
    EXPECT_EQ(copy.GetLockCount(), 0);
    EXPECT_EQ(source.GetLockCount(), 0);
}

}  // namespace

// The row table answers data[r][g] from the groups' strides; every answer must be the group
// pointer that the row's pointer entry holds, also after a group is added (an empty group has a
// block of stride 0), and a table of row pointers made elsewhere answers through them.
TEST(RowColumn, RowTableStridesAnswerAsTheGroupPointers)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    SetTableRows(table, 9, 4);
    AddColumnGroup(table, QStringLiteral("F"), CRCGroup::kFloat, 5);
    AddColumnGroup(table, QStringLiteral("B"), CRCGroup::kBit, 3, 2);
    AddColumnGroup(table, QStringLiteral("W"), CRCGroup::kBitField, 2, 0, 0, 12);
    CRowTable data = CRowTable::Lock(table);
    ASSERT_FALSE(data.IsNull());
    EXPECT_TRUE(data.HasStrides());
    quint8*** pointers = data.Rows();
    for (qint32 r = 0; r < table.GetAllocatedRows(); ++r) {
        quint8** row = data[r];
        EXPECT_EQ(row, pointers[r]);
        for (qint32 g = 0; g < 3; ++g)
            EXPECT_EQ(data[r][g], pointers[r][g]) << "row " << r << ", group " << g;
    }
    reinterpret_cast<float*>(data[12][0])[4] = 2.5f;
    EXPECT_EQ(reinterpret_cast<float*>(pointers[12][0])[4], 2.5f);
    table.UnlockData();

    AddColumnGroup(table, QStringLiteral("Empty"), CRCGroup::kFloat, 0);
    data = CRowTable::Lock(table);
    ASSERT_FALSE(data.IsNull());
    pointers = data.Rows();
    EXPECT_TRUE(data.HasStrides());
    for (qint32 r = 0; r < table.GetAllocatedRows(); ++r) {
        for (qint32 g = 0; g < 4; ++g)
            EXPECT_EQ(data[r][g], pointers[r][g]) << "row " << r << ", group " << g;
    }
    table.UnlockData();

    float values[2] = {1.0f, 2.0f};
    quint8* groups[2][1] = {{reinterpret_cast<quint8*>(&values[1])}, {reinterpret_cast<quint8*>(&values[0])}};
    quint8** rows[2] = {groups[0], groups[1]};
    const CRowTable plain(rows);
    EXPECT_FALSE(plain.HasStrides());
    EXPECT_EQ(*reinterpret_cast<float*>(plain[0][0]), 2.0f);
    EXPECT_EQ(*reinterpret_cast<float*>(plain[1][0]), 1.0f);
}
