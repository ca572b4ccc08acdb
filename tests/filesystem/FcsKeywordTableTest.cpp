// The plain-value keyword table: look-up across its two stores, order and growth of the index,
// values set over and over, removal, copies and a second segment taken over.

#include "filesystem/CFCSKeywordTable.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace {

QStringList Names(const CFCSKeywordTable& table)
{
    QStringList names;
    for (qsizetype row = 0; row < table.Size(); ++row)
        names << table.Name(row);
    return names;
}

// A table whose segment holds "/NAME/VALUE/" pairs, taken in as the parser does.
void TakePairs(CFCSKeywordTable& table, const QList<QPair<QByteArray, QByteArray>>& pairs, quint8 flags)
{
    QByteArray segment("/");
    QList<qsizetype> at;
    for (const auto& [name, value] : pairs) {
        at << segment.size();
        segment += name + '/' + value + '/';
    }
    table.TakeSegment(segment, pairs.size());
    for (qsizetype i = 0; i < pairs.size(); ++i)
        table.AddSegmentKeyword(at[i], pairs[i].first.size(), at[i] + pairs[i].first.size() + 1, pairs[i].second.size(),
                                flags);
    table.IndexAdded();
}

TEST(FcsKeywordTable, FindsNamesInBothStores)
{
    CFCSKeywordTable table;
    TakePairs(table, {{"$TOT", "100"}, {"$PAR", "3"}}, CFCSKeywordTable::kNative | CFCSKeywordTable::kExport);
    table.Put(u"CAF\u00c9", u"x", false, 0);
    table.Put(u"\u03a9 GAIN", u"y", false, 0);

    EXPECT_EQ(table.Find(u"$TOT"), 0);
    EXPECT_EQ(table.Find(u"$PAR"), 1);
    EXPECT_EQ(table.Find(u"CAF\u00c9"), 2);
    EXPECT_EQ(table.Find(u"\u03a9 GAIN"), 3);
    EXPECT_EQ(table.Find(u"$tot"), -1);  // names are kept as given
    EXPECT_EQ(table.Find(u"$TO"), -1);
    EXPECT_EQ(table.Find(u""), -1);
    EXPECT_EQ(table.Value(0), QStringLiteral("100"));
    EXPECT_TRUE(table.IsLatin1Value(0));
    EXPECT_FALSE(table.IsLatin1Value(2));
    EXPECT_EQ(table.Flags(1), CFCSKeywordTable::kNative | CFCSKeywordTable::kExport | CFCSKeywordTable::kLatin1Value);

    // A name of the segment put again as text is the same keyword; one put as text comes back
    // from the segment's bytes.
    EXPECT_EQ(table.Put(u"$PAR", u"4", false, 0), 1);
    EXPECT_EQ(table.Value(1), QStringLiteral("4"));
    EXPECT_FALSE(table.IsLatin1Value(1));
    EXPECT_EQ(table.Flags(1), CFCSKeywordTable::kNative | CFCSKeywordTable::kExport);
    EXPECT_EQ(table.Size(), 4);
}

TEST(FcsKeywordTable, KeepsOrderThroughGrowth)
{
    // Far more keywords than the room made at first: the index grows and every name stays found.
    CFCSKeywordTable table;
    QList<QPair<QByteArray, QByteArray>> pairs;
    for (int i = 0; i < 3000; ++i)
        pairs.append({"K" + QByteArray::number(i), QByteArray::number(i * 3)});
    TakePairs(table, pairs, 0);
    for (int i = 0; i < 3000; ++i)
        table.Put(QStringLiteral("T%1").arg(i), QString::number(i), false, 0);
    ASSERT_EQ(table.Size(), 6000);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(table.Find(QStringLiteral("K%1").arg(i)), i);
        ASSERT_EQ(table.Find(QStringLiteral("T%1").arg(i)), 3000 + i);
        ASSERT_EQ(table.Value(i), QString::number(i * 3));
        ASSERT_EQ(table.Value(3000 + i), QString::number(i));
    }
}

TEST(FcsKeywordTable, ValuesSetOverAndOverStayRight)
{
    // Enough settings to take the dead room back several times: every keyword keeps its own
    // name and latest value, in the segment and in the buffer.
    CFCSKeywordTable table;
    TakePairs(table, {{"A", "a"}, {"B", "b"}}, 0);
    table.Put(u"C", u"c", false, 0);
    table.Put(u"D", u"d", true, 0);
    for (int i = 0; i < 20000; ++i)
        table.SetValue(i % 2 == 0 ? 1 : 2, QStringLiteral("value number %1").arg(i), i % 3 == 0);
    EXPECT_EQ(Names(table), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(table.Value(0), QStringLiteral("a"));
    EXPECT_EQ(table.Value(1), QStringLiteral("value number 19998"));
    EXPECT_EQ(table.Value(2), QStringLiteral("value number 19999"));
    EXPECT_EQ(table.Value(3), QStringLiteral("d"));
    EXPECT_TRUE(table.IsLatin1Value(1));   // 19998 is a multiple of 3
    EXPECT_FALSE(table.IsLatin1Value(2));
    EXPECT_EQ(table.Find(u"C"), 2);
}

TEST(FcsKeywordTable, RemovesRows)
{
    CFCSKeywordTable table;
    TakePairs(table, {{"A", "1"}, {"B", "2"}, {"C", "3"}}, 0);
    table.Put(u"D", u"4", false, 0);
    table.RemoveAt(1);
    table.RemoveAt(17);  // no such row
    EXPECT_EQ(Names(table), QStringList({"A", "C", "D"}));
    EXPECT_EQ(table.Find(u"B"), -1);
    EXPECT_EQ(table.Find(u"C"), 1);
    EXPECT_EQ(table.Find(u"D"), 2);
    EXPECT_EQ(table.Value(2), QStringLiteral("4"));
    // The name can come back, at the end.
    EXPECT_EQ(table.Put(u"B", u"5", false, 0), 3);
}

TEST(FcsKeywordTable, CopiesAreIndependent)
{
    CFCSKeywordTable table;
    TakePairs(table, {{"A", "1"}}, 0);
    table.Put(u"B", u"2", false, 0);
    CFCSKeywordTable copy = table;
    copy.SetValue(0, u"changed", false);
    copy.Put(u"C", u"3", false, 0);
    EXPECT_EQ(table.Value(0), QStringLiteral("1"));
    EXPECT_EQ(table.Size(), 2);
    EXPECT_EQ(table.Find(u"C"), -1);
    EXPECT_EQ(copy.Value(0), QStringLiteral("changed"));
    EXPECT_EQ(copy.Find(u"B"), 1);
    table.Clear();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(copy.Value(1), QStringLiteral("2"));

    // A table moved from is empty and takes keywords again.
    CFCSKeywordTable moved = std::move(copy);
    EXPECT_EQ(moved.Find(u"C"), 2);
    EXPECT_TRUE(copy.IsEmpty());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(copy.Find(u"B"), -1);
    EXPECT_EQ(copy.Put(u"E", u"5", false, 0), 0);
    EXPECT_EQ(copy.Value(0), QStringLiteral("5"));
}

TEST(FcsKeywordTable, ASecondSegmentKeepsTheFirstOnesKeywords)
{
    CFCSKeywordTable table;
    TakePairs(table, {{"A", "1"}, {"B", "2"}}, 0);
    TakePairs(table, {{"B", "3"}, {"C", "4"}}, 0);
    EXPECT_EQ(Names(table), QStringList({"A", "B", "C"}));
    EXPECT_EQ(table.Value(0), QStringLiteral("1"));
    EXPECT_EQ(table.Value(1), QStringLiteral("3"));
    EXPECT_EQ(table.Value(2), QStringLiteral("4"));
}

}  // namespace
