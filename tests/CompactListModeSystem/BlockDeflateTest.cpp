// Stored rows compressed in blocks: the result is one qCompress-form stream that qUncompress, the
// bounded reader and the block reader all give back, whatever the size around the block edges,
// the level, the search or the number of threads, and a single block of the default search is
// qCompress's own bytes.  The block
// reader reads streams of other writers too, and damage never comes back as good bytes.

#include "CompactListModeSystem/BlockDeflate.h"
#include "CompactListModeSystem/RowColumnStream.h"

#include <gtest/gtest.h>

#include <QtCore/QtEndian>

#include "support/HeapBytes.h"

#include <algorithm>
#include <atomic>
#include <functional>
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

TEST(BlockDeflate, EverySizeLevelAndSearchReadsBackAndNeverDependsOnTheThreads)
{
    using zv::rowcolumn::DeflateSearch;
    const qint64 sizes[] = {0, 1, 1000, kBlockBytes, kBlockBytes + 1, 2 * kBlockBytes - 1, 7 * kBlockBytes / 2};
    struct Form
    {
        int level;
        DeflateSearch search;
    };
    const Form forms[] = {{1, DeflateSearch::Default}, {6, DeflateSearch::Default}, {9, DeflateSearch::Default},
                          {1, DeflateSearch::Runs},    {6, DeflateSearch::Runs},    {0, DeflateSearch::Default},
                          {1, DeflateSearch::Literals}};
    for (const qint64 size : sizes) {
        const QByteArray raw = Rows(size, unsigned(size));
        for (const Form& form : forms) {
            const int level = form.level;
            const bool runs = form.search != DeflateSearch::Default;
            SCOPED_TRACE(form.search == DeflateSearch::Runs ? "runs search"
                         : runs                              ? "literals search"
                                                             : "default search");
            const QByteArray one = zv::rowcolumn::CompressInBlocks(raw, level, 1, form.search);
            ASSERT_FALSE(one.isEmpty()) << size;
            EXPECT_TRUE(qUncompress(one) == raw) << size << " bytes at level " << level;
            bool ok = false;
            EXPECT_TRUE(zv::rowcolumn::UncompressBounded(one, size, &ok) == raw) << size;
            EXPECT_TRUE(ok) << size;
            for (const qint32 workers : {3, 16}) {
                EXPECT_TRUE(zv::rowcolumn::CompressInBlocks(raw, level, workers, form.search) == one)
                    << size << " bytes, level " << level << ", " << workers << " threads";
                ok = false;
                qint32 blocks = -1;
                EXPECT_TRUE(zv::rowcolumn::UncompressInBlocks(one, size, workers, &ok, &blocks) == raw)
                    << size << " bytes read by " << workers << " threads";
                EXPECT_TRUE(ok) << size;
                // More than one block is read block by block.
                EXPECT_EQ(blocks, size > kBlockBytes ? qint32((size + kBlockBytes - 1) / kBlockBytes) : 0) << size;
            }
            if (size <= kBlockBytes && !runs) {
                EXPECT_TRUE(one == qCompress(raw, level)) << size;
            }
            if (size > kBlockBytes && level > 0) {
                EXPECT_LT(one.size(), raw.size()) << "the blocks compress";
            }
            // The joined blocks carry the zlib header zlib itself writes for the level and search
            // (that of a single block's stream).
            if (size > 0) {
                const QByteArray single = zv::rowcolumn::CompressInBlocks(raw.left(1000), level, 1, form.search);
                EXPECT_TRUE(one.mid(4, 2) == single.mid(4, 2)) << size << " bytes at level " << level;
            }
        }
    }
}

// The runs search writes its blocks itself: inputs that stretch its codes (runs at and around
// the longest a repeat takes, a block of one byte, every byte value alike, frequencies so skewed
// that an optimal code would need more than 15 bits) read back through zlib's inflate and the
// block reader, and give the same bytes at every number of threads.
TEST(BlockDeflate, TheRunsSearchsOwnBlocksReadBackWhateverTheirBytes)
{
    const qint64 size = 3 * kBlockBytes + 1234;
    std::mt19937 random(11);
    const auto make = [&](const std::function<char(qint64)>& byteAt) {
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[qsizetype(i)] = byteAt(i);
        return bytes;
    };
    // Byte k (of 24) comes about twice as often as byte k + 1: a Fibonacci-like skew.
    std::vector<int> skewed;
    for (int k = 0; k < 24; ++k)
        skewed.insert(skewed.end(), std::size_t(1) << (23 - k) >> 8 | 1, k);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"one byte throughout", QByteArray(qsizetype(size), 'x')},
        {"runs of 257 to 260", make([](qint64 i) { return char((i / (257 + (i / 1000) % 4)) & 0xFF); })},
        {"runs of 2, 3 and 4", make([](qint64 i) { return char((i / (2 + (i / 100) % 3)) % 251); })},
        {"every byte value alike", make([&](qint64) { return char(random() & 0xFF); })},
        {"skewed frequencies", make([&](qint64) { return char(skewed[random() % skewed.size()]); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray one = zv::rowcolumn::CompressInBlocks(c.bytes, 1, 1, zv::rowcolumn::DeflateSearch::Runs);
        ASSERT_FALSE(one.isEmpty());
        EXPECT_TRUE(qUncompress(one) == c.bytes);
        bool ok = false;
        EXPECT_TRUE(zv::rowcolumn::UncompressInBlocks(one, size, 4, &ok) == c.bytes);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(zv::rowcolumn::CompressInBlocks(c.bytes, 1, 5, zv::rowcolumn::DeflateSearch::Runs) == one);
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

// Bytes made block by block by a source compress to the very bytes of the same input held whole,
// whatever the cut of the blocks against the source's rows, and the compression holds a few
// blocks a thread beside the compressed form, never the input whole.
TEST(BlockDeflate, SourcesGiveTheBytesOfTheirWholeInputHoldingAFewBlocks)
{
    using zv::rowcolumn::BlockSource;
    const qint64 sizes[] = {0, 999, kBlockBytes, kBlockBytes + 1, 5 * kBlockBytes + 333};
    std::vector<QByteArray> raws;
    std::vector<BlockSource> sources;
    for (const qint64 size : sizes) {
        raws.push_back(Rows(size, unsigned(size + 1)));
        const QByteArray raw = raws.back();
        sources.push_back({size, [raw](qint64 first, qint64 end, char* out) {
                               std::copy(raw.constData() + first, raw.constData() + end, out);
                           }});
    }
    for (const qint32 workers : {1, 3, 16}) {
        const std::vector<QByteArray> made = zv::rowcolumn::CompressSourcesInBlocks(sources, 1, workers);
        const std::vector<QByteArray> whole = zv::rowcolumn::CompressAllInBlocks(raws, 1, 1);
        ASSERT_EQ(made.size(), raws.size());
        for (size_t i = 0; i < raws.size(); ++i)
            EXPECT_TRUE(made[i] == whole[i]) << raws[i].size() << " bytes, " << workers << " threads";
    }

    if (!zvtest::AllocatorCountsBytes())
        GTEST_SKIP() << "the allocator's books are not the program's";
    // 96 MiB of rows that compress well, made on the fly; the heap is sampled as the blocks are
    // made.
    constexpr qint64 kSize = qint64(96) << 20;
    constexpr qint32 kWorkers = 4;
    const std::size_t before = zvtest::BytesInUse();
    std::atomic<std::size_t> most{before};
    const BlockSource big{kSize, [&](qint64 first, qint64 end, char* out) {
                              for (qint64 i = first; i < end; ++i)
                                  out[i - first] = char((i / 512) % 23);
                              std::size_t now = zvtest::BytesInUse();
                              std::size_t seen = most.load();
                              while (now > seen && !most.compare_exchange_weak(seen, now)) {
                              }
                          }};
    const std::vector<QByteArray> made = zv::rowcolumn::CompressSourcesInBlocks({big}, 1, kWorkers);
    ASSERT_EQ(made.size(), 1u);
    ASSERT_FALSE(made[0].isEmpty());
    EXPECT_LT(made[0].size(), kSize / 20);
    bool ok = false;
    const QByteArray back = zv::rowcolumn::UncompressInBlocks(made[0], kSize, kWorkers, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back.size(), kSize);
    EXPECT_EQ(back.at(qsizetype(kSize - 1)), char(((kSize - 1) / 512) % 23));
    // Each block in flight takes its input, its deflated bytes and zlib's state; the compressed
    // form at most twice its size while it grows; the threads their own heaps.
    const qint64 inFlight = qint64(kWorkers) * zv::rowcolumn::kBlocksInFlight * 3 * kBlockBytes;
    EXPECT_LT(qint64(most.load() - before), inFlight + 2 * made[0].size() + (qint64(8) << 20));
}

// A source compressed into a sink hands it, piece by piece in order, the very bytes of the same
// input compressed whole, for one block or many and any number of threads; a sink that refuses a
// piece gets no more of them, and the compression says it failed.
TEST(BlockDeflate, ASinkGetsTheWholeFormInOrderAndARefusalStopsIt)
{
    using zv::rowcolumn::BlockSource;
    using zv::rowcolumn::DeflateSearch;
    for (const qint64 size : {qint64(0), qint64(999), kBlockBytes + 1, 9 * kBlockBytes + 333}) {
        const QByteArray raw = Rows(size, unsigned(size + 7));
        const BlockSource source{size, [&raw](qint64 first, qint64 end, char* out) {
                                     std::copy(raw.constData() + first, raw.constData() + end, out);
                                 }};
        const QByteArray whole = zv::rowcolumn::CompressInBlocks(raw, 1, 1, DeflateSearch::Runs);
        for (const qint32 workers : {1, 3, 16}) {
            SCOPED_TRACE(testing::Message() << size << " bytes, " << workers << " threads");
            QByteArray given;
            qint32 pieces = 0;
            EXPECT_TRUE(zv::rowcolumn::CompressSourceInto(source, 1, workers, DeflateSearch::Runs,
                                                          [&](const char* data, qint64 length) {
                                                              given.append(data, qsizetype(length));
                                                              ++pieces;
                                                              return true;
                                                          }));
            EXPECT_TRUE(given == whole);
            if (size > kBlockBytes) {
                EXPECT_GT(pieces, 2);
            }
        }
    }

    const QByteArray raw = Rows(12 * kBlockBytes, 3);
    const BlockSource source{raw.size(), [&raw](qint64 first, qint64 end, char* out) {
                                 std::copy(raw.constData() + first, raw.constData() + end, out);
                             }};
    const QByteArray whole = zv::rowcolumn::CompressInBlocks(raw, 1, 1, DeflateSearch::Runs);
    for (const qint32 refusedAt : {1, 2, 5}) {
        SCOPED_TRACE(refusedAt);
        QByteArray given;
        qint32 calls = 0;
        EXPECT_FALSE(zv::rowcolumn::CompressSourceInto(source, 1, 4, DeflateSearch::Runs,
                                                       [&](const char* data, qint64 length) {
                                                           if (++calls == refusedAt)
                                                               return false;
                                                           given.append(data, qsizetype(length));
                                                           return true;
                                                       }));
        EXPECT_EQ(calls, refusedAt);
        EXPECT_TRUE(whole.startsWith(given));
    }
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

// A length field that the data do not back costs no memory: both readers grow their output only
// with the bytes that really inflate, so a stream of 36 KB that declares 36 MB (what deflate could
// at most make of it) holds a buffer of a few hundred KB at most before it is found out.  Valid
// streams are read into about their own size.
TEST(BlockDeflate, OutputGrowsWithTheInflatedBytesNotWithTheDeclaredLength)
{
    constexpr qint64 kSmallHold = qint64(4) << 20;
    const QByteArray noise = [] {
        QByteArray bytes(36 * 1024, Qt::Uninitialized);
        std::mt19937 random(77);
        for (char& c : bytes)
            c = char(random());
        return bytes;
    }();
    const qint64 lie = qint64(noise.size()) * 1000;

    // One plain stream whose length field is raised: it ends early and gives what it holds.
    QByteArray raised = qCompress(noise, 6);
    qToBigEndian<quint32>(quint32(lie), raised.data());
    // Block marks made up to look like a stream of as many blocks as the length needs: none of
    // them inflates.
    QByteArray marks(6, '\0');
    qToBigEndian<quint32>(quint32(lie), marks.data());
    marks[4] = char(0x78);
    marks[5] = char(0x9C);
    for (qint64 b = 1; b < (lie + kBlockBytes - 1) / kBlockBytes; ++b)
        marks += QByteArray(200, 'x') + QByteArray::fromHex("0000FFFF");
    marks += QByteArray(200, 'x') + QByteArray(4, '\0');
    // A real stream of blocks with one block's data damaged in its middle.
    const QByteArray whole = Rows(40 * kBlockBytes, 3);
    const QByteArray blocks = zv::rowcolumn::CompressInBlocks(whole, 6, 8);
    const qsizetype second = blocks.indexOf(QByteArray::fromHex("0000FFFF"), 6) + 4;
    const qsizetype third = blocks.indexOf(QByteArray::fromHex("0000FFFF"), second);
    ASSERT_GT(second, 4);
    ASSERT_GT(third, second + 20);
    QByteArray damaged = blocks;
    for (qsizetype at = second + 10; at < second + 20; ++at)
        damaged[at] = char(damaged[at] ^ 0xA5);

    struct Case
    {
        const char* name;
        QByteArray compressed;
        bool ok;
        qint64 size;
    };
    const Case cases[] = {
        {"length field raised", raised, true, noise.size()},
        {"block marks that do not inflate", marks, false, 0},
        {"a block damaged in the middle", damaged, false, 0},
    };
    for (const Case& c : cases) {
        for (const qint32 workers : {1, 8}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << workers << " threads");
            bool ok = !c.ok;
            qint64 reserved = -1;
            const QByteArray back =
                zv::rowcolumn::UncompressInBlocks(c.compressed, qint64(1) << 31, workers, &ok, nullptr, &reserved);
            EXPECT_EQ(ok, c.ok);
            EXPECT_EQ(back.size(), c.size);
            EXPECT_GE(reserved, back.size());
            // The first wave of blocks, or a few times the compressed bytes for the single reader.
            EXPECT_LE(reserved, std::max(kSmallHold, 4 * qint64(c.compressed.size())));
        }
    }

    // Valid streams of one and of many blocks are held in little more than their bytes.
    for (const qint64 size : {qint64(1000), 10 * kBlockBytes + 5, 40 * kBlockBytes}) {
        const QByteArray raw = size == 40 * kBlockBytes ? whole : Rows(size, 4);
        const QByteArray packed = size == 40 * kBlockBytes ? blocks : zv::rowcolumn::CompressInBlocks(raw, 6, 4);
        for (const qint32 workers : {1, 8}) {
            SCOPED_TRACE(testing::Message() << size << " bytes, " << workers << " threads");
            bool ok = false;
            qint64 reserved = -1;
            EXPECT_TRUE(zv::rowcolumn::UncompressInBlocks(packed, size, workers, &ok, nullptr, &reserved) == raw);
            EXPECT_TRUE(ok);
            EXPECT_GE(reserved, size);
            EXPECT_LE(reserved, std::max(2 * size, qint64(256) << 10));
        }
    }
}
