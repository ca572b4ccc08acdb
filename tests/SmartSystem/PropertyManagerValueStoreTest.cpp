// The block of stored values: keys stay ascending and every value stays whole (shared strings,
// lists, fonts) through inserts, removals and growing, in any order.

#include "SmartSystem/CPropertyManagerValueStore.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtGui/QFont>

#include <map>
#include <random>

namespace {

QVariant ValueFor(qint32 key, int round)
{
    switch (key % 4) {
    case 0:
        return QVariant(QStringLiteral("text %1 of round %2").arg(key).arg(round));
    case 1:
        return QVariant(double(key) * 0.5 + round);
    case 2:
        return QVariant(QStringList{QString::number(key), QString::number(round)});
    default:
        return QVariant(QFont(QStringLiteral("Sans"), 8 + key % 5));
    }
}

void ExpectSame(const CPropertyManagerValueStore& store, const std::map<qint32, QVariant>& expected)
{
    ASSERT_EQ(store.size(), qsizetype(expected.size()));
    qsizetype i = 0;
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(store.KeyAt(i), key);
        EXPECT_EQ(store.ValueAt(i), value) << "key " << key;
        EXPECT_EQ(store.IndexOf(key), i);
        ++i;
    }
}

TEST(PropertyManagerValueStore, KeepsKeysAscendingAndValuesWholeInAnyOrder)
{
    std::mt19937 random(7);
    CPropertyManagerValueStore store;
    std::map<qint32, QVariant> expected;
    for (int round = 0; round < 2000; ++round) {
        // Negative keys too: identifiers are CRC-32 values taken as signed.
        const qint32 key = qint32(random() % 64) - 32;
        const qsizetype at = store.IndexOf(key);
        if (at >= 0 && random() % 2 == 0) {
            store.EraseAt(at);
            expected.erase(key);
        } else if (at >= 0) {
            store.ValueAt(at) = ValueFor(key, round);
            expected[key] = ValueFor(key, round);
        } else {
            store.InsertAt(store.LowerBound(key), key, ValueFor(key, round));
            expected[key] = ValueFor(key, round);
        }
        if (round % 97 == 0)
            ExpectSame(store, expected);
    }
    ExpectSame(store, expected);
    EXPECT_EQ(store.IndexOf(1000), -1);
    EXPECT_EQ(store.LowerBound(1000), store.size());
}

TEST(PropertyManagerValueStore, ReservedRoomAndAValueOfItsOwnInsertedAgain)
{
    CPropertyManagerValueStore store;
    store.reserve(3);
    store.InsertAt(0, 10, QVariant(QStringLiteral("ten")));
    const QVariant* first = &store.ValueAt(0);
    store.InsertAt(0, 5, QVariant(5));
    store.InsertAt(2, 20, QVariant(20));
    // Within the reserved room the values stay in the first block.
    EXPECT_EQ(&store.ValueAt(0), first);
    EXPECT_EQ(store.ValueAt(1).toString(), QStringLiteral("ten"));
    // Growing while the value inserted is one of the store's own.
    store.InsertAt(3, 30, store.ValueAt(1));
    EXPECT_EQ(store.ValueAt(3).toString(), QStringLiteral("ten"));
    for (qsizetype i = store.size() - 1; i >= 0; --i)
        store.EraseAt(i);
    EXPECT_TRUE(store.isEmpty());
    store.InsertAt(0, 1, QVariant(1));
    EXPECT_EQ(store.ValueAt(0).toInt(), 1);
}

}  // namespace
