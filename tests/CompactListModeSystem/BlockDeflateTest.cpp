// Stored rows compressed in blocks: the result is one qCompress-form stream that qUncompress and
// the bounded reader both give back, whatever the size around the block edges, the level or the
// number of threads, and a single block is qCompress's own bytes.

#include "CompactListModeSystem/BlockDeflate.h"
#include "CompactListModeSystem/RowColumnStream.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using zv::rowcolumn::kBlockBytes;

// Bytes that compress somewhat: float-like noise with repeats, as stored rows are.
QByteArray Rows(qint64 size, unsigned seed)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    std::mt19937 random(seed);
    for (qint64 i = 0; i < size; ++i)
        bytes[qsizetype(i)] = char(i % 7 == 0 ? random() & 0xFF : (i / 64) & 0x3F);
    return bytes;
}

}  // namespace

TEST(BlockDeflate, EverySizeAndLevelReadsBackAndNeverDependsOnTheThreads)
{
    const qint64 sizes[] = {0, 1, 1000, kBlockBytes, kBlockBytes + 1, 2 * kBlockBytes - 1, 7 * kBlockBytes / 2};
    for (const qint64 size : sizes) {
        const QByteArray raw = Rows(size, unsigned(size));
        for (const int level : {1, 6, 9}) {
            const QByteArray one = zv::rowcolumn::CompressInBlocks(raw, level, 1);
            ASSERT_FALSE(one.isEmpty()) << size;
            EXPECT_TRUE(qUncompress(one) == raw) << size << " bytes at level " << level;
            bool ok = false;
            EXPECT_TRUE(zv::rowcolumn::UncompressBounded(one, size, &ok) == raw) << size;
            EXPECT_TRUE(ok) << size;
            for (const qint32 workers : {3, 16})
                EXPECT_TRUE(zv::rowcolumn::CompressInBlocks(raw, level, workers) == one)
                    << size << " bytes, level " << level << ", " << workers << " threads";
            if (size <= kBlockBytes)
                EXPECT_TRUE(one == qCompress(raw, level)) << size;
            else
                EXPECT_LT(one.size(), raw.size()) << "the blocks compress";
        }
    }
}

TEST(BlockDeflate, DamageInAnyBlockIsFound)
{
    const QByteArray raw = Rows(3 * kBlockBytes + 17, 5);
    QByteArray packed = zv::rowcolumn::CompressInBlocks(raw, 6, 4);
    // A flipped byte in the last block's data (or the check value) makes the stream fail whole.
    for (const qsizetype at : {qsizetype(10), packed.size() / 2, packed.size() - 2}) {
        QByteArray damaged = packed;
        damaged[at] = char(damaged[at] ^ 0x5A);
        bool ok = true;
        const QByteArray back = zv::rowcolumn::UncompressBounded(damaged, raw.size(), &ok);
        EXPECT_FALSE(ok && back == raw) << "damage at " << at << " went unnoticed";
    }
}
