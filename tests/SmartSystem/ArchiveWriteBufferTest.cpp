// The gathering device of a binary file archive: the file gets the bytes a direct write would give
// it, at every mix of appends, patches and large pieces, in few writes; a refused write is reported;
// a file of the system has the disk start writing it as it grows.  Whole documents of many MiB
// through it: the file read back gives the tree that was saved, and a file system that runs out of
// space half-way fails the save, keeping the user's old file and leaving nothing beside it.
#include "SmartSystem/ArchiveWriteBuffer.h"

#include "ArchiveTestSupport.h"
#include "support/SmallFileSystem.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr qint64 kCap = CArchiveWriteBuffer::kHandOverBytes;

// A file that counts the writes it is asked for and refuses them from the N-th on (0: never).
class CountingFile : public QBuffer
{
public:
    explicit CountingFile(int refuseFrom = 0) : m_refuseFrom(refuseFrom) { open(QIODevice::WriteOnly); }
    int writes = 0;

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        ++writes;
        if (m_refuseFrom > 0 && writes >= m_refuseFrom)
            return -1;
        return QBuffer::writeData(data, size);
    }

private:
    int m_refuseFrom;
};

struct Step
{
    qint64 seekTo;  // -1: stay where the last write ended
    qint64 size;
};

QByteArray Piece(qint64 size, int seed)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[qsizetype(i)] = char((i * 131 + seed * 17) & 0xFF);
    return bytes;
}

// Runs the steps through the gathering device over a file and straight into a reference; both
// must end with the same bytes.
void ExpectSameBytes(const std::vector<Step>& steps, const char* name)
{
    QByteArray reference;
    QBuffer direct(&reference);
    direct.open(QIODevice::WriteOnly);
    CountingFile file;
    CArchiveWriteBuffer gathering(&file);
    int seed = 0;
    for (const Step& step : steps) {
        const QByteArray piece = Piece(step.size, ++seed);
        if (step.seekTo >= 0) {
            ASSERT_TRUE(direct.seek(step.seekTo)) << name;
            ASSERT_TRUE(gathering.seek(step.seekTo)) << name;
        }
        ASSERT_EQ(direct.write(piece), piece.size()) << name;
        ASSERT_EQ(gathering.write(piece), piece.size()) << name;
        ASSERT_EQ(gathering.size(), reference.size()) << name;
        ASSERT_EQ(gathering.pos(), direct.pos()) << name;
    }
    ASSERT_TRUE(gathering.Flush()) << name;
    EXPECT_EQ(file.data().size(), reference.size()) << name;
    EXPECT_TRUE(file.data() == reference) << name;
}

}  // namespace

TEST(ArchiveWriteBuffer, TheFileGetsTheBytesOfADirectWrite)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"nothing", {}},
        {"small appends", {{-1, 1}, {-1, 4}, {-1, 100}, {-1, 7}}},
        {"a length patched inside the buffer", {{-1, 5}, {-1, 4}, {-1, 3000}, {5, 4}, {3009, 10}}},
        {"a length patched before the buffer",
         {{-1, 5}, {-1, 4}, {-1, kCap - 3}, {-1, 200}, {5, 4}, {kCap + 206, 8}}},
        {"a piece larger than the buffer", {{-1, 10}, {-1, 3 * kCap + 5}, {-1, 10}}},
        {"a value in large pieces with its length patched",
         {{-1, 9}, {-1, 4}, {-1, kCap}, {-1, kCap / 2}, {-1, kCap}, {9, 4}, {3 * kCap / 2 + kCap + 13, 2}}},
        {"appends that fill the buffer exactly", {{-1, kCap / 2}, {-1, kCap / 2}, {-1, 1}}},
        {"an append that no longer fits", {{-1, kCap - 2}, {-1, 5}, {-1, 5}}},
        {"an overwrite that runs past the end", {{-1, 100}, {90, 30}, {-1, 5}}},
        {"an overwrite before the buffer that runs past the end", {{-1, kCap + 50}, {kCap - 10, 100}, {-1, 3}}},
        {"an overwrite at the very start", {{-1, 2 * kCap + 1}, {0, 16}, {2 * kCap + 1, 1}}},
    };
    for (const Case& c : cases)
        ExpectSameBytes(c.steps, c.name);
}

TEST(ArchiveWriteBuffer, AnyMixOfWritesAndSeeksGivesTheSameBytes)
{
    std::mt19937_64 random(20261227);
    for (int round = 0; round < 20; ++round) {
        std::vector<Step> steps;
        qint64 position = 0;
        qint64 end = 0;
        for (int n = 0; n < 300; ++n) {
            const int kind = int(random() % 20);
            qint64 size = 1 + qint64(random() % 64);
            if (kind == 0)
                size = 1 + qint64(random() % (3 * kCap));
            else if (kind < 3)
                size = 1 + qint64(random() % (kCap / 4));
            qint64 seekTo = -1;
            if (kind >= 17)
                seekTo = qint64(random() % quint64(end + 1));  // anywhere up to the end
            else if (kind == 16)
                seekTo = end;
            steps.push_back({seekTo, size});
            position = (seekTo >= 0 ? seekTo : position) + size;
            end = std::max(end, position);
        }
        ExpectSameBytes(steps, "random mix");
    }
}

TEST(ArchiveWriteBuffer, SmallWritesReachTheFileInFewPieces)
{
    CountingFile file;
    {
        CArchiveWriteBuffer gathering(&file);
        const QByteArray word("abcd");
        for (int n = 0; n < 600000; ++n)
            ASSERT_EQ(gathering.write(word), 4);
        ASSERT_TRUE(gathering.Flush());
    }
    EXPECT_EQ(file.data().size(), 2400000);
    // 2.4 MB through a buffer of 1 MiB: three pieces.
    EXPECT_LE(file.writes, 3);
}

TEST(ArchiveWriteBuffer, ARefusedWriteIsReportedAndNothingMoreIsWritten)
{
    CountingFile file(2);
    CArchiveWriteBuffer gathering(&file);
    const QByteArray half = Piece(kCap / 2 + 1, 1);
    EXPECT_EQ(gathering.write(half), half.size());
    EXPECT_EQ(gathering.write(half), half.size());  // the buffer goes over: the first write
    // The next handover is refused: the write that needs it fails, and so does every later one.
    EXPECT_EQ(gathering.write(half), -1);
    EXPECT_EQ(gathering.write(QByteArray("x")), -1);
    EXPECT_FALSE(gathering.Flush());
    EXPECT_EQ(file.data().size(), half.size());

    // A refused last piece shows at the flush.
    CountingFile last(1);
    CArchiveWriteBuffer tail(&last);
    EXPECT_EQ(tail.write(QByteArray("short")), 5);
    EXPECT_FALSE(tail.Flush());
    EXPECT_TRUE(last.data().isEmpty());
}

TEST(ArchiveWriteBuffer, APlaceBeyondTheEndCannotBeSought)
{
    CountingFile file;
    CArchiveWriteBuffer gathering(&file);
    ASSERT_EQ(gathering.write(QByteArray("12345")), 5);
    EXPECT_FALSE(gathering.seek(6));
    EXPECT_FALSE(gathering.seek(-1));
    EXPECT_TRUE(gathering.seek(5));
    EXPECT_TRUE(gathering.seek(0));
}

TEST(ArchiveWriteBuffer, TheNextDeviceWritesIntoTheStorageTheLastOneLeft)
{
    // The first device fills its storage far beyond what the second writes: the second file must
    // hold its own bytes only, nothing the storage still held from before.
    const QByteArray large = Piece(kCap - 7, 3);
    const char* storage = nullptr;
    {
        CountingFile file;
        CArchiveWriteBuffer first(&file);
        ASSERT_EQ(first.write(large), large.size());
        ASSERT_TRUE(first.Flush());
        storage = first.Storage();
        ASSERT_NE(storage, nullptr);
    }
    CountingFile file;
    CArchiveWriteBuffer second(&file);
    EXPECT_EQ(second.Storage(), nullptr);  // taken at the first write only
    ASSERT_EQ(second.write(QByteArray("abc")), 3);
    EXPECT_EQ(second.Storage(), storage);
    ASSERT_TRUE(second.seek(1));
    ASSERT_EQ(second.write(QByteArray("XYZW")), 4);
    ASSERT_TRUE(second.Flush());
    EXPECT_EQ(file.data(), QByteArray("aXYZW"));
}

TEST(ArchiveWriteBuffer, DevicesAliveAtOnceNeverShareTheirStorage)
{
    CountingFile fileA;
    CountingFile fileB;
    QByteArray expectedA;
    QByteArray expectedB;
    {
        CArchiveWriteBuffer a(&fileA);
        CArchiveWriteBuffer b(&fileB);
        for (int n = 0; n < 200; ++n) {
            const QByteArray pieceA = Piece(1 + n % 37, n);
            const QByteArray pieceB = Piece(1 + n % 23, n + 1000);
            ASSERT_EQ(a.write(pieceA), pieceA.size());
            ASSERT_EQ(b.write(pieceB), pieceB.size());
            expectedA += pieceA;
            expectedB += pieceB;
        }
        EXPECT_NE(a.Storage(), b.Storage());
        ASSERT_TRUE(a.Flush());
        ASSERT_TRUE(b.Flush());
    }
    EXPECT_TRUE(fileA.data() == expectedA);
    EXPECT_TRUE(fileB.data() == expectedB);
    // Both gave their storage back; a device made now writes correctly into whichever it gets.
    CountingFile fileC;
    CArchiveWriteBuffer c(&fileC);
    ASSERT_EQ(c.write(QByteArray("tail")), 4);
    ASSERT_TRUE(c.Flush());
    EXPECT_EQ(fileC.data(), QByteArray("tail"));
}

TEST(ArchiveWriteBuffer, AFileOfTheSystemIsWrittenToTheDiskAsItGrowsAndKeepsItsBytes)
{
    // Appends in pieces of every size, lengths patched behind the point the disk's writing
    // started from, and a piece larger than the buffer: the file must end with the bytes of a
    // direct write, while the start of the disk's writing follows its end.
    constexpr qint64 kStep = CArchiveWriteBuffer::kWriteBackBytes;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath("gathered.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray reference;
    QBuffer direct(&reference);
    direct.open(QIODevice::WriteOnly);
    std::mt19937_64 random(20261231);
    {
        CArchiveWriteBuffer gathering(&file);
        int seed = 0;
        while (reference.size() < 5 * kStep) {
            const qint64 lengthAt = direct.pos();
            const QByteArray length = Piece(4, ++seed);
            ASSERT_EQ(direct.write(length), 4);
            ASSERT_EQ(gathering.write(length), 4);
            const qint64 size = random() % 8 == 0 ? kCap + qint64(random() % kCap) : 1 + qint64(random() % 200000);
            const QByteArray value = Piece(size, ++seed);
            ASSERT_EQ(direct.write(value), value.size());
            ASSERT_EQ(gathering.write(value), value.size());
            // The length patched after its value, then the writes go on at the end.
            const QByteArray patch = Piece(4, ++seed);
            const qint64 endAt = direct.pos();
            ASSERT_TRUE(direct.seek(lengthAt) && gathering.seek(lengthAt));
            ASSERT_EQ(direct.write(patch), 4);
            ASSERT_EQ(gathering.write(patch), 4);
            ASSERT_TRUE(direct.seek(endAt) && gathering.seek(endAt));
        }
        ASSERT_TRUE(gathering.Flush());
#ifdef Q_OS_LINUX
        // Started for all but the last few MiB handed over.
        EXPECT_GE(gathering.WriteBackStartedTo(), reference.size() - kStep - kCap);
#endif
    }
    file.close();
    QFile written(folder.filePath("gathered.bin"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(bytes.size(), reference.size());
    EXPECT_TRUE(bytes == reference);

    // A device that is no file of the system is never asked.
    CountingFile memory;
    CArchiveWriteBuffer gathering(&memory);
    const QByteArray large = Piece(2 * kStep, 7);
    ASSERT_EQ(gathering.write(large), large.size());
    ASSERT_TRUE(gathering.Flush());
    EXPECT_EQ(gathering.WriteBackStartedTo(), 0);
    EXPECT_TRUE(memory.data() == large);
}

using namespace archivetest;

namespace {

constexpr qint64 kValueBytes = 3 * 1024 * 1024 + 17;
constexpr int kValues = 5;

// Bytes that do not repeat from value to value.
QByteArray Value(int seed)
{
    std::mt19937_64 random(quint64(seed) * 7919u + 1);
    QByteArray bytes(qsizetype(kValueBytes), Qt::Uninitialized);
    for (qsizetype i = 0; i + 8 <= bytes.size(); i += 8) {
        const quint64 word = random();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    for (qsizetype i = bytes.size() / 8 * 8; i < bytes.size(); ++i)
        bytes[i] = char(i);
    return bytes;
}

// A root with a small value and children of several MiB each, far more than a step of the disk's
// writing in all.
void Populate(CSmartObject& root)
{
    root.SetIntProperty(kInt, 4242, CPropertyManager::kSilent);
    for (int n = 0; n < kValues; ++n) {
        auto* child = new CDumbObject;
        child->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("Part %1").arg(n), CPropertyManager::kSilent);
        child->SetByteArrayProperty(kBytes, Value(n), CPropertyManager::kSilent);
        child->SetIntProperty(kInt, n, CPropertyManager::kSilent);
        root.AddChild(child);
    }
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(LargeArchiveFile, ASavedDocumentOfManyMiBReadsBackAsItsSource)
{
    static_assert(kValues * kValueBytes > 3 * CArchiveWriteBuffer::kWriteBackBytes);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("large.bin");
    ASSERT_TRUE(WriteAll(path, QByteArray("the user's old file\n")));
    CSmartObject source(QStringLiteral("Large"), QStringLiteral("a large tree"));
    Populate(source);
    ASSERT_EQ(SaveFile(&source, path, CArchive::kBinary), 0);
    // The file holds what a save into memory gives, byte for byte.
    const QByteArray bytes = ReadAll(path);
    EXPECT_GT(bytes.size(), kValues * kValueBytes);
    EXPECT_TRUE(bytes == SaveBytes(&source));

    CSmartObject read(QStringLiteral("Read"), QStringLiteral("read back"));
    ASSERT_EQ(LoadFile(&read, path, CArchive::kBinary), 0);
    EXPECT_EQ(read.GetIntProperty(kInt), 4242);
    ASSERT_EQ(read.GetChildCount(), kValues);
    for (int n = 0; n < kValues; ++n) {
        const CDumbObject* child = read.GetChildren()[n];
        SCOPED_TRACE(n);
        EXPECT_EQ(child->GetIntProperty(kInt), n);
        EXPECT_TRUE(child->GetByteArrayProperty(kBytes) == Value(n));
    }
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("large.bin")});
}

TEST(LargeArchiveFile, ADiskThatRunsOutHalfWayFailsTheSaveAndKeepsTheOldFile)
{
    // Room for more than one step of the disk's writing, not for the whole document.
    zvtest::CSmallFileSystem disk(2 * CArchiveWriteBuffer::kWriteBackBytes / 1024 + 512);
    if (!disk.Skipped().isEmpty())
        GTEST_SKIP() << disk.Skipped().toStdString();
    const QString path = disk.FilePath(QStringLiteral("large.bin"));
    const QByteArray old("the user's old file\n");
    ASSERT_TRUE(WriteAll(path, old));
    CSmartObject source(QStringLiteral("Large"), QStringLiteral("a large tree"));
    Populate(source);
    EXPECT_EQ(SaveFile(&source, path, CArchive::kBinary), CSerializeError::kWriteFailed);
    EXPECT_NE(CSerializeError::Instance()->GetMessage().indexOf(QStringLiteral("large.bin")), -1)
        << CSerializeError::Instance()->GetMessage().toStdString();
    EXPECT_TRUE(ReadAll(path) == old);
    EXPECT_EQ(Entries(disk.Path()), QStringList{QStringLiteral("large.bin")});
}
