#include "SmartSystem/CDataTransfer.h"

#include "support/HeapBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

QStringList sortedNames(const CDataTransfer& packet, const QStringList& candidates)
{
    QStringList present;
    for (const QString& name : candidates) {
        if (packet.GetArg(name))
            present.append(name);
    }
    present.sort();
    return present;
}

TEST(DataTransfer, IsARegisteredClass)
{
    std::unique_ptr<CIdentificationSystem> made(CIdentificationSystem::CreateObject(zv::ClassIdOf("CDataTransfer")));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassName(), QStringLiteral("CDataTransfer"));
    EXPECT_TRUE(CIdentificationSystem::IsExactClass(made.get(), CDataTransfer::s_classId));
    EXPECT_TRUE(CIdentificationSystem::IsKindOfName(made.get(), QStringLiteral("CIdentificationSystem")));
    std::unique_ptr<CIdentificationSystem> fresh(made->CreateNew());
    EXPECT_NE(dynamic_cast<CDataTransfer*>(fresh.get()), nullptr);
}

TEST(DataTransfer, NewPacketIsEmpty)
{
    const CDataTransfer packet;
    EXPECT_EQ(packet.GetArg(QStringLiteral("Arg1")), nullptr);
    EXPECT_EQ(packet.m_errorCode, 0);
    EXPECT_TRUE(packet.m_errorMessage.isEmpty());
}

TEST(DataTransfer, SetGetRemove)
{
    CDataTransfer packet;
    EXPECT_TRUE(packet.SetArg(QStringLiteral("Arg1"), 5));
    ASSERT_NE(packet.GetArg(QStringLiteral("Arg1")), nullptr);
    EXPECT_EQ(*packet.GetArg(QStringLiteral("Arg1")), QVariant(5));
    EXPECT_EQ(packet.GetArg(QStringLiteral("arg1")), nullptr);  // names are case-sensitive

    EXPECT_TRUE(packet.SetArg(QStringLiteral("Arg1"), QStringLiteral("second")));
    EXPECT_EQ(packet.GetArg(QStringLiteral("Arg1"))->toString(), QStringLiteral("second"));

    EXPECT_FALSE(packet.RemoveArg(QStringLiteral("Missing")));
    EXPECT_EQ(packet.GetArg(QStringLiteral("Arg1"))->toString(), QStringLiteral("second"));
    EXPECT_TRUE(packet.RemoveArg(QStringLiteral("Arg1")));
    EXPECT_EQ(packet.GetArg(QStringLiteral("Arg1")), nullptr);
    EXPECT_FALSE(packet.RemoveArg(QStringLiteral("Arg1")));
}

TEST(DataTransfer, ValuePointerSurvivesOtherInsertionsAndReplacement)
{
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Keep"), 1.5);
    QVariant* kept = packet.GetArg(QStringLiteral("Keep"));
    for (int i = 0; i < 500; ++i)
        packet.SetArg(QStringLiteral("Fill%1").arg(i), i);
    packet.SetArg(QStringLiteral("Keep"), 2.5);
    EXPECT_EQ(packet.GetArg(QStringLiteral("Keep")), kept);
    EXPECT_EQ(kept->toDouble(), 2.5);
    // Writing through the pointer changes the stored value.
    *kept = QStringLiteral("through pointer");
    EXPECT_EQ(packet.GetArg(QStringLiteral("Keep"))->toString(), QStringLiteral("through pointer"));
}

// Short and long packets (a long one finds its names another way) answer alike, also after
// entries were taken from the middle, after a copy and after clearing.
TEST(DataTransfer, ManyEntriesStayFoundThroughRemovalsCopiesAndClearing)
{
    for (int count : {3, 15, 16, 17, 60}) {
        SCOPED_TRACE(count);
        CDataTransfer packet;
        std::vector<QVariant*> places;
        for (int i = 0; i < count; ++i) {
            packet.SetArg(QStringLiteral("E%1").arg(i), i * 10);
            places.push_back(packet.GetArg(QStringLiteral("E%1").arg(i)));
        }
        // Every third entry goes, from the front.
        for (int i = 0; i < count; i += 3)
            EXPECT_TRUE(packet.RemoveArg(QStringLiteral("E%1").arg(i)));
        for (int i = 0; i < count; ++i) {
            const QVariant* value = packet.GetArg(QStringLiteral("E%1").arg(i));
            if (i % 3 == 0) {
                EXPECT_EQ(value, nullptr) << i;
                continue;
            }
            ASSERT_NE(value, nullptr) << i;
            EXPECT_EQ(value, places[size_t(i)]) << i;
            EXPECT_EQ(value->toInt(), i * 10) << i;
        }
        // A removed name comes back as a new entry; replacing keeps the place.
        packet.SetArg(QStringLiteral("E0"), QStringLiteral("again"));
        packet.SetArg(QStringLiteral("E1"), 11);
        EXPECT_EQ(packet.GetArg(QStringLiteral("E0"))->toString(), QStringLiteral("again"));
        EXPECT_EQ(packet.GetArg(QStringLiteral("E1")), places[1]);

        const CDataTransfer copy(packet);
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("E%1").arg(i);
            const QVariant* original = packet.GetArg(name);
            const QVariant* copied = copy.GetArg(name);
            ASSERT_EQ(copied == nullptr, original == nullptr) << i;
            if (original) {
                EXPECT_NE(copied, original);
                EXPECT_EQ(*copied, *original) << i;
            }
        }
        packet.ClearArgs();
        EXPECT_EQ(packet.GetArg(QStringLiteral("E1")), nullptr);
        EXPECT_EQ(packet.GetArg(QStringLiteral("E0")), nullptr);
        packet.SetArg(QStringLiteral("E2"), 2);
        EXPECT_EQ(packet.GetArg(QStringLiteral("E2"))->toInt(), 2);
        EXPECT_EQ(packet.GetArg(QStringLiteral("E4")), nullptr);
    }
}

// Once a thread has made a few packets, the values of its next ones (a property change carries
// five, a registration two) cost no allocation: packets of up to eight entries, several alive at
// once as nested changes keep them, hold only the room for their lists, whatever values they carry,
// and what they read is what was set.
TEST(DataTransfer, ValuesOfShortPacketsTakeNoHeapOfTheirOwn)
{
    if (!zvtest::AllocatorCountsBytes())
        GTEST_SKIP() << "the allocator's books are not the program's";
    const QString text = QStringLiteral("CellType 1");
    const auto valueOf = [&](int i) { return i % 2 ? QVariant(text) : QVariant(i); };
    const auto heldWith = [&](int entries) {
        std::vector<std::unique_ptr<CDataTransfer>> packets;
        for (int p = 0; p < 4; ++p)
            packets.push_back(std::make_unique<CDataTransfer>());
        const std::size_t before = zvtest::BytesInUse();
        for (const auto& packet : packets)
            for (int i = 0; i < entries; ++i)
                packet->SetArg(CDataTransfer::ArgName(i + 1), valueOf(i));
        const std::size_t held = zvtest::BytesInUse() - before;
        for (const auto& packet : packets)
            for (int i = 0; i < entries; ++i)
                EXPECT_EQ(*packet->GetArg(CDataTransfer::ArgName(i + 1)), valueOf(i)) << i;
        return held;
    };
    heldWith(8);  // the thread's first values
    const std::size_t one = heldWith(1);
    for (const int entries : {2, 5, 8})
        EXPECT_EQ(heldWith(entries), one) << entries;
}

// A packet made while its thread ends, after the blocks the thread kept for packet values went
// back to the heap (a static or thread-local taken down at exit, a tree object among them), holds
// values of its own: what it reads is what was set, whatever the heap hands out meanwhile.
struct PacketAtThreadEnd
{
    bool* intact = nullptr;
    ~PacketAtThreadEnd()
    {
        CDataTransfer packet;
        for (int i = 0; i < 8; ++i)
            packet.SetArg(CDataTransfer::ArgName(i + 1), 1000 + i);
        std::vector<std::unique_ptr<char[]>> others;
        for (int i = 0; i < 256; ++i) {
            others.push_back(std::make_unique<char[]>(sizeof(QVariant)));
            std::memset(others.back().get(), 0xA5, sizeof(QVariant));
        }
        bool same = true;
        for (int i = 0; i < 8; ++i) {
            const QVariant* value = packet.GetArg(CDataTransfer::ArgName(i + 1));
            same = same && value && value->toInt() == 1000 + i;
        }
        *intact = same;
    }
};

TEST(DataTransfer, PacketsMadeAsTheirThreadEndsHoldTheirValues)
{
    bool intact = false;
    std::thread([&intact] {
        // Made before the thread's first packet, so taken down after the blocks it keeps.
        thread_local PacketAtThreadEnd late;
        late.intact = &intact;
        for (int round = 0; round < 4; ++round) {
            CDataTransfer packet;
            for (int i = 0; i < 8; ++i)
                packet.SetArg(CDataTransfer::ArgName(i + 1), QStringLiteral("value %1").arg(i));
        }
    }).join();
    EXPECT_TRUE(intact);
}

TEST(DataTransfer, CopyIsIndependent)
{
    CDataTransfer original;
    original.SetArg(QStringLiteral("Arg1"), 7);
    original.SetArg(QStringLiteral("Return"), QStringLiteral("done"));
    original.m_errorCode = 2;
    original.m_errorMessage = QStringLiteral("failed");

    CDataTransfer copy(original);
    EXPECT_EQ(copy.m_errorCode, 2);
    EXPECT_EQ(copy.m_errorMessage, QStringLiteral("failed"));
    ASSERT_NE(copy.GetArg(QStringLiteral("Arg1")), nullptr);
    EXPECT_NE(copy.GetArg(QStringLiteral("Arg1")), original.GetArg(QStringLiteral("Arg1")));
    EXPECT_EQ(*copy.GetArg(QStringLiteral("Return")), QVariant(QStringLiteral("done")));

    copy.SetArg(QStringLiteral("Arg1"), 8);
    copy.RemoveArg(QStringLiteral("Return"));
    copy.SetArg(QStringLiteral("Arg2"), true);
    EXPECT_EQ(*original.GetArg(QStringLiteral("Arg1")), QVariant(7));
    EXPECT_NE(original.GetArg(QStringLiteral("Return")), nullptr);
    EXPECT_EQ(original.GetArg(QStringLiteral("Arg2")), nullptr);
}

TEST(DataTransfer, CopyArgsReplacesEntriesCodeAndMessage)
{
    CDataTransfer source;
    source.SetArg(QStringLiteral("Arg1"), 1);
    source.SetArg(QStringLiteral("Undo"), QStringLiteral("x.Undo();"));
    source.m_errorCode = 1;
    source.m_errorMessage = QStringLiteral("minor");

    CDataTransfer target;
    target.SetArg(QStringLiteral("Arg1"), 100);
    target.SetArg(QStringLiteral("Stale"), 3);
    target.m_errorCode = 2;
    target.CopyArgs(source);

    const QStringList all = {QStringLiteral("Arg1"), QStringLiteral("Undo"), QStringLiteral("Stale")};
    EXPECT_EQ(sortedNames(target, all), (QStringList{QStringLiteral("Arg1"), QStringLiteral("Undo")}));
    EXPECT_EQ(*target.GetArg(QStringLiteral("Arg1")), QVariant(1));
    EXPECT_EQ(target.m_errorCode, 1);
    EXPECT_EQ(target.m_errorMessage, QStringLiteral("minor"));

    // Copying a packet onto itself keeps it as it is.
    target.CopyArgs(target);
    EXPECT_EQ(sortedNames(target, all), (QStringList{QStringLiteral("Arg1"), QStringLiteral("Undo")}));

    // An empty source empties the target.
    target.CopyArgs(CDataTransfer());
    EXPECT_TRUE(sortedNames(target, all).isEmpty());
    EXPECT_EQ(target.m_errorCode, 0);
}

TEST(DataTransfer, CopyArgUnderOwnOrNewName)
{
    CDataTransfer source;
    source.SetArg(QStringLiteral("Value"), 42);

    struct Case
    {
        QString name;
        QString newName;
        QString expectedKey;  // empty: nothing copied
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Value"), QString(), QStringLiteral("Value")},
        {QStringLiteral("Value"), QStringLiteral("Return"), QStringLiteral("Return")},
        {QStringLiteral("Missing"), QString(), QString()},
        {QStringLiteral("Missing"), QStringLiteral("Return"), QString()},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(qPrintable(tc.name + QLatin1Char('/') + tc.newName));
        CDataTransfer target;
        target.SetArg(QStringLiteral("Return"), QStringLiteral("before"));
        target.CopyArg(tc.name, source, tc.newName);
        if (tc.expectedKey.isEmpty()) {
            EXPECT_EQ(target.GetArg(tc.name), nullptr);
            EXPECT_EQ(*target.GetArg(QStringLiteral("Return")), QVariant(QStringLiteral("before")));
        } else {
            ASSERT_NE(target.GetArg(tc.expectedKey), nullptr);
            EXPECT_EQ(*target.GetArg(tc.expectedKey), QVariant(42));
        }
    }

    // Within one packet, from an entry onto another name.
    source.CopyArg(QStringLiteral("Value"), source, QStringLiteral("Arg1"));
    EXPECT_EQ(*source.GetArg(QStringLiteral("Arg1")), QVariant(42));
    EXPECT_EQ(*source.GetArg(QStringLiteral("Value")), QVariant(42));
}

TEST(DataTransfer, ClearArgsKeepsCodeAndMessage)
{
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Arg1"), 1);
    packet.SetArg(QStringLiteral("Arg2"), 2);
    packet.m_errorCode = 2;
    packet.m_errorMessage = QStringLiteral("why");
    packet.ClearArgs();
    EXPECT_EQ(packet.GetArg(QStringLiteral("Arg1")), nullptr);
    EXPECT_EQ(packet.GetArg(QStringLiteral("Arg2")), nullptr);
    EXPECT_EQ(packet.m_errorCode, 2);
    EXPECT_EQ(packet.m_errorMessage, QStringLiteral("why"));
    packet.SetArg(QStringLiteral("Arg1"), 3);  // usable again after clearing
    EXPECT_EQ(*packet.GetArg(QStringLiteral("Arg1")), QVariant(3));
}

TEST(DataTransfer, ObjectReferenceRoundTrips)
{
    CDataTransfer target;
    CDataTransfer packet;
    struct Case
    {
        const char* name;
        CIdentificationSystem* object;
    };
    for (const Case& tc : {Case{"DumbObjectPtr", &target}, Case{"FindObjectPtr", nullptr}}) {
        const QString name = QString::fromLatin1(tc.name);
        packet.SetArg(name, QVariant::fromValue(qulonglong(reinterpret_cast<quintptr>(tc.object))));
        const QVariant* stored = packet.GetArg(name);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->typeId(), QMetaType::ULongLong);
        EXPECT_EQ(reinterpret_cast<CIdentificationSystem*>(quintptr(stored->toULongLong())), tc.object);
    }
    EXPECT_EQ(packet.GetArg(QStringLiteral("FindObjectPtr"))->toULongLong(), 0u);
}

TEST(DataTransfer, SharedEntryNames)
{
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(CDataTransfer::ArgName(n), QStringLiteral("Arg%1").arg(n));
    EXPECT_EQ(CDataTransfer::ArgName(11), QStringLiteral("Arg11"));
    EXPECT_EQ(CDataTransfer::ReturnName(), QStringLiteral("Return"));
    EXPECT_EQ(CDataTransfer::UndoName(), QStringLiteral("Undo"));

    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(3), 9);
    EXPECT_EQ(*packet.GetArg(QStringLiteral("Arg3")), QVariant(9));
}

}  // namespace
