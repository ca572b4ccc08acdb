// Stored rows compressed in blocks: the result is one qCompress-form stream that qUncompress, the
// bounded reader and the block reader all give back, whatever the size around the block edges,
// the level or the number of threads, and a single block is qCompress's own bytes.  The block
// reader reads streams of other writers too, and damage never comes back as good bytes.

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
            for (const qint32 workers : {3, 16}) {
                EXPECT_TRUE(zv::rowcolumn::CompressInBlocks(raw, level, workers) == one)
                    << size << " bytes, level " << level << ", " << workers << " threads";
                ok = false;
                qint32 blocks = -1;
                EXPECT_TRUE(zv::rowcolumn::UncompressInBlocks(one, size, workers, &ok, &blocks) == raw)
                    << size << " bytes read by " << workers << " threads";
                EXPECT_TRUE(ok) << size;
                // More than one block is read block by block.
                EXPECT_EQ(blocks, size > kBlockBytes ? qint32((size + kBlockBytes - 1) / kBlockBytes) : 0) << size;
            }
            if (size <= kBlockBytes)
                EXPECT_TRUE(one == qCompress(raw, level)) << size;
            else
                EXPECT_LT(one.size(), raw.size()) << "the blocks compress";
        }
    }
}

TEST(BlockDeflate, InputsCompressedTogetherGiveEachItsOwnBytes)
{
    // Empty, single-block and many-block inputs side by side, in an order that mixes them.
    const qint64 sizes[] = {3 * kBlockBytes + 17, 0, 1000, kBlockBytes, kBlockBytes + 1, 2 * kBlockBytes};
    std::vector<QByteArray> raws;
    for (const qint64 size : sizes)
        raws.push_back(Rows(size, unsigned(size + 5)));
    for (const qint32 workers : {1, 4, 16}) {
        const std::vector<QByteArray> together = zv::rowcolumn::CompressAllInBlocks(raws, 6, workers);
        ASSERT_EQ(together.size(), raws.size());
        for (size_t i = 0; i < raws.size(); ++i) {
            EXPECT_TRUE(together[i] == zv::rowcolumn::CompressInBlocks(raws[i], 6, 1))
                << raws[i].size() << " bytes among others, " << workers << " threads";
            EXPECT_TRUE(qUncompress(together[i]) == raws[i]) << raws[i].size();
        }
    }
    EXPECT_TRUE(zv::rowcolumn::CompressAllInBlocks({}, 6, 8).empty());
}

TEST(BlockDeflate, OtherStreamsAndTooLargeOnesAreReadAsBefore)
{
    const QByteArray raw = Rows(5 * kBlockBytes + 3, 9);
    // One stream of one writer (no blocks), read by the block reader.
    for (const int level : {0, 1, 6}) {
        bool ok = false;
        qint32 blocks = -1;
        EXPECT_TRUE(zv::rowcolumn::UncompressInBlocks(qCompress(raw, level), raw.size(), 8, &ok, &blocks) == raw)
            << level;
        EXPECT_TRUE(ok) << level;
        EXPECT_EQ(blocks, 0) << level;
    }
    // A declared length above the bound reads nothing.
    bool ok = true;
    EXPECT_TRUE(zv::rowcolumn::UncompressInBlocks(zv::rowcolumn::CompressInBlocks(raw, 6, 4), raw.size() - 1, 8, &ok)
                    .isEmpty());
    EXPECT_FALSE(ok);
}

TEST(BlockDeflate, DamageNeverReadsAsGoodBytes)
{
    const QByteArray raw = Rows(3 * kBlockBytes + 17, 5);
    const QByteArray packed = zv::rowcolumn::CompressInBlocks(raw, 6, 4);
    // Flipped bytes in the header, in a block's data, on a block's end marker and in the check
    // value: either reader either fails or gives the very bytes saved.
    qsizetype marker = packed.indexOf(QByteArray::fromHex("0000FFFF"), 6);
    ASSERT_GT(marker, 0);
    for (const qsizetype at : {qsizetype(5), qsizetype(10), packed.size() / 2, marker + 2, packed.size() - 2}) {
        QByteArray damaged = packed;
        damaged[at] = char(damaged[at] ^ 0x5A);
        for (const qint32 workers : {1, 8}) {
            bool ok = true;
            const QByteArray back = zv::rowcolumn::UncompressInBlocks(damaged, raw.size(), workers, &ok);
            EXPECT_TRUE(!ok || back == raw) << "damage at " << at << " read as good, " << workers << " threads";
            EXPECT_FALSE(ok && back.isEmpty()) << at;
        }
    }
}
