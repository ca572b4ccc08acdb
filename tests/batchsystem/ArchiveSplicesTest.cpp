// Splices of an archive written into memory: the pieces of the file come in order with every block
// at its position, a splice out of order or beyond the array writes nothing, a failing write
// stops the rest, and a recording answers only for its own array on its own thread.

#include "StateModel/Batch/ArchiveSplices.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using Splice = CArchiveSplices::Splice;

struct PiecesCase
{
    const char* name;
    QByteArray own;
    std::vector<Splice> splices;
    bool written;
    QByteArray file;  // what the pieces make, when written
};

void PrintTo(const PiecesCase& c, std::ostream* out) { *out << c.name; }

class ArchiveSplicesPieces : public ::testing::TestWithParam<PiecesCase>
{
};

const PiecesCase kPiecesCases[] = {
    {"NoSplice", "abcdef", {}, true, "abcdef"},
    {"AtTheStart", "cdef", {{0, "ab"}}, true, "abcdef"},
    {"AtTheEnd", "abcd", {{4, "ef"}}, true, "abcdef"},
    {"SeveralInOrder", "aceg", {{1, "b"}, {2, "d"}, {3, "f"}}, true, "abcdefg"},
    {"TwoAtOnePlace", "ad", {{1, "b"}, {1, "c"}}, true, "abcd"},
    {"OnlySplices", "", {{0, "ab"}, {0, "cd"}}, true, "abcd"},
    {"AnEmptyBlock", "ab", {{1, QByteArray()}}, true, "ab"},
    {"OutOfOrder", "abcd", {{3, "x"}, {1, "y"}}, false, ""},
    {"BeyondTheArray", "abcd", {{5, "x"}}, false, ""},
    {"BeforeTheArray", "abcd", {{-1, "x"}}, false, ""},
};

TEST_P(ArchiveSplicesPieces, AreTheArrayWithEveryBlockAtItsPosition)
{
    const PiecesCase& c = GetParam();
    QByteArray file;
    const bool written = CArchiveSplices::WritePieces(c.own, c.splices, [&file](const char* data, qint64 size) {
        file.append(data, size);
        return true;
    });
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(file, c.file);
}

INSTANTIATE_TEST_SUITE_P(ArchiveSplices, ArchiveSplicesPieces, ::testing::ValuesIn(kPiecesCases),
                         [](const ::testing::TestParamInfo<PiecesCase>& info) { return std::string(info.param.name); });

TEST(ArchiveSplices, AFailingWriteStopsTheRest)
{
    int writes = 0;
    const std::vector<Splice> splices{{1, "b"}, {2, "d"}};
    EXPECT_FALSE(CArchiveSplices::WritePieces("ace", splices, [&writes](const char*, qint64) { return ++writes < 2; }));
    EXPECT_EQ(writes, 2);
}

TEST(ArchiveSplices, ARecordingAnswersForItsOwnArrayOnItsOwnThreadWhileItLives)
{
    QByteArray snapshot;
    QByteArray other;
    QBuffer snapshotBuffer(&snapshot);
    QBuffer otherBuffer(&other);
    CArchiveSplices splices(&snapshot);
    EXPECT_EQ(CArchiveSplices::For(&snapshotBuffer), nullptr) << "before the recording";
    {
        const CArchiveSplices::Recording recording(splices);
        EXPECT_EQ(CArchiveSplices::For(&snapshotBuffer), &splices);
        EXPECT_EQ(CArchiveSplices::For(&otherBuffer), nullptr);
        EXPECT_EQ(CArchiveSplices::For(nullptr), nullptr);
        CArchiveSplices* elsewhere = &splices;
        std::thread([&] { elsewhere = CArchiveSplices::For(&snapshotBuffer); }).join();
        EXPECT_EQ(elsewhere, nullptr) << "another thread";
        {
            // A recording inside it, for another array, and the first one again after it.
            CArchiveSplices inner(&other);
            const CArchiveSplices::Recording nested(inner);
            EXPECT_EQ(CArchiveSplices::For(&otherBuffer), &inner);
            EXPECT_EQ(CArchiveSplices::For(&snapshotBuffer), nullptr);
        }
        EXPECT_EQ(CArchiveSplices::For(&snapshotBuffer), &splices);
        splices.Add(2, "kept");
    }
    EXPECT_EQ(CArchiveSplices::For(&snapshotBuffer), nullptr) << "after the recording";
    const std::vector<Splice> taken = splices.Take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].at, 2);
    EXPECT_EQ(taken[0].bytes, "kept");
}

}  // namespace
