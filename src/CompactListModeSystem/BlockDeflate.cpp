#include "CompactListModeSystem/BlockDeflate.h"

#include "CompactListModeSystem/RowColumnStream.h"
#include "Utilities/ParallelBlocks.h"

#include <QtCore/QtEndian>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

int StrategyOf(zv::rowcolumn::DeflateSearch search)
{
    return search == zv::rowcolumn::DeflateSearch::Runs ? Z_RLE : Z_DEFAULT_STRATEGY;
}

// Raw deflate of one block from an empty history; false when zlib fails.
bool DeflateBlock(const char* data, qint64 first, qint64 end, bool last, int level, int strategy, QByteArray& out)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, strategy) != Z_OK)
        return false;
    const uLong bound = deflateBound(&stream, uLong(end - first)) + 16;
    out.resize(qsizetype(bound));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + first));
    stream.avail_in = uInt(end - first);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(bound);
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool ok = last ? result == Z_STREAM_END : (result == Z_OK && stream.avail_in == 0 && stream.avail_out > 0);
    out.resize(qsizetype(bound - stream.avail_out));
    deflateEnd(&stream);
    return ok;
}

// The qCompress form of a whole input with the strategy given: the 4-byte big-endian length, then
// one zlib stream.  With the default strategy it is qCompress itself; empty when zlib fails.
QByteArray CompressWhole(const QByteArray& raw, int level, int strategy)
{
    if (strategy == Z_DEFAULT_STRATEGY || raw.isEmpty())
        return qCompress(raw, level);
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, MAX_WBITS, 8, strategy) != Z_OK)
        return QByteArray();
    const uLong bound = deflateBound(&stream, uLong(raw.size()));
    QByteArray out(qsizetype(4 + bound), Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(raw.size()), out.data());
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    stream.avail_in = uInt(raw.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + 4);
    stream.avail_out = uInt(bound);
    const bool ok = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(qsizetype(4 + bound - stream.avail_out));
    deflateEnd(&stream);
    return ok ? out : QByteArray();
}

// Raw inflate of compressed[first, end) into exactly `size` bytes at out; true when the block
// gives exactly those bytes and uses exactly its input (the last one ending the stream).
bool InflateBlock(const char* compressed, qint64 first, qint64 end, bool last, char* out, qint64 size)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed + first));
    stream.avail_in = uInt(end - first);
    stream.next_out = reinterpret_cast<Bytef*>(out);
    stream.avail_out = uInt(size);
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    bool ok = stream.avail_out == 0 && stream.avail_in == 0;
    ok = ok && (last ? result == Z_STREAM_END : result == Z_OK);
    inflateEnd(&stream);
    return ok;
}

}  // namespace

namespace {

// The stream of one input from its deflated blocks: the length, the zlib header of the level and
// strategy (as deflateInit2 writes it: 32 KiB window, deflate, the level's class, no dictionary,
// check bits), the blocks, and the combined Adler-32.
QByteArray JoinBlocks(qint64 size, int level, int strategy, const QByteArray* packed, const uLong* adlers,
                      qint32 blocks)
{
    const int effective = level < 0 ? 6 : level;
    const int levelClass = strategy >= Z_HUFFMAN_ONLY || effective < 2 ? 0 : effective < 6 ? 1 : effective == 6 ? 2 : 3;
    unsigned header = (0x78u << 8) | unsigned(levelClass << 6);
    header += 31 - header % 31;
    qint64 total = 4 + 2 + 4;
    for (qint32 b = 0; b < blocks; ++b)
        total += packed[b].size();
    QByteArray out(qsizetype(total), Qt::Uninitialized);
    char* at = out.data();
    qToBigEndian<quint32>(quint32(size), at);
    at[4] = char(header >> 8);
    at[5] = char(header & 0xFF);
    at += 6;
    uLong adler = adlers[0];
    for (qint32 b = 0; b < blocks; ++b) {
        std::copy(packed[b].constData(), packed[b].constData() + packed[b].size(), at);
        at += packed[b].size();
        if (b > 0) {
            const qint64 first = qint64(b) * zv::rowcolumn::kBlockBytes;
            adler = adler32_combine(adler, adlers[b], z_off_t(std::min(size, first + zv::rowcolumn::kBlockBytes) - first));
        }
    }
    qToBigEndian<quint32>(quint32(adler), at);
    return out;
}

}  // namespace

QByteArray zv::rowcolumn::CompressInBlocks(const QByteArray& raw, int level, qint32 workers, DeflateSearch search)
{
    return CompressAllInBlocks({raw}, level, workers, search).front();
}

std::vector<QByteArray> zv::rowcolumn::CompressAllInBlocks(const std::vector<QByteArray>& raws, int level,
                                                           qint32 workers, DeflateSearch search)
{
    const int strategy = StrategyOf(search);
    // One task per block of every input; an input of at most one block is one task of its own.
    struct Task
    {
        qint32 input;
        qint32 block;  // -1: the whole input as one stream
    };
    const size_t inputs = raws.size();
    std::vector<Task> tasks;
    std::vector<qint32> blockCount(inputs, 0);
    std::vector<size_t> firstSlot(inputs, 0);
    size_t slotCount = 0;
    for (size_t i = 0; i < inputs; ++i) {
        const qint64 size = raws[i].size();
        if (size > qint64(std::numeric_limits<quint32>::max()))
            continue;
        if (size <= kBlockBytes) {
            tasks.push_back({qint32(i), -1});
            continue;
        }
        blockCount[i] = qint32((size + kBlockBytes - 1) / kBlockBytes);
        firstSlot[i] = slotCount;
        slotCount += size_t(blockCount[i]);
        for (qint32 b = 0; b < blockCount[i]; ++b)
            tasks.push_back({qint32(i), b});
    }
    std::vector<QByteArray> out(inputs);
    std::vector<QByteArray> packed(slotCount);
    std::vector<uLong> adlers(slotCount, 0);
    // Written by the tasks of its input only.
    std::unique_ptr<std::atomic<bool>[]> failed(new std::atomic<bool>[std::max<size_t>(inputs, 1)]);
    for (size_t i = 0; i < inputs; ++i)
        failed[i].store(false);
    const qint32 count = qint32(tasks.size());
    zv::RunBlocks(count, count, workers, [&](qint32 t, qint32, qint32) {
        const Task task = tasks[size_t(t)];
        const QByteArray& raw = raws[size_t(task.input)];
        if (task.block < 0) {
            out[size_t(task.input)] = CompressWhole(raw, level, strategy);
            return;
        }
        const qint64 size = raw.size();
        const qint32 blocks = blockCount[size_t(task.input)];
        const size_t slot = firstSlot[size_t(task.input)] + size_t(task.block);
        const qint64 first = qint64(task.block) * kBlockBytes;
        const qint64 end = std::min(size, first + kBlockBytes);
        if (!DeflateBlock(raw.constData(), first, end, task.block == blocks - 1, level, strategy, packed[slot]))
            failed[size_t(task.input)].store(true, std::memory_order_relaxed);
        adlers[slot] = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(raw.constData() + first),
                               uInt(end - first));
    });
    for (size_t i = 0; i < inputs; ++i) {
        if (blockCount[i] > 0 && !failed[i].load())
            out[i] = JoinBlocks(raws[i].size(), level, strategy, packed.data() + firstSlot[i], adlers.data() + firstSlot[i],
                                blockCount[i]);
    }
    return out;
}

QByteArray zv::rowcolumn::UncompressInBlocks(const QByteArray& compressed, qint64 maxBytes, qint32 workers, bool* ok,
                                             qint32* blocksRead, qint64* reserved)
{
    if (blocksRead)
        *blocksRead = 0;
    if (reserved)
        *reserved = 0;
    const qint64 size = compressed.size();
    if (size < 4 + 2 + 4 || workers < 2)
        return UncompressBounded(compressed, maxBytes, ok, reserved);
    const char* data = compressed.constData();
    const qint64 declared = qFromBigEndian<quint32>(data);
    const auto header = [&](qint64 i) { return unsigned(quint8(data[i])); };
    // A plain zlib header (32 KiB window, deflate, no dictionary) and more than one block.
    if (declared > maxBytes || declared <= kBlockBytes || header(4) != 0x78 || (header(4) * 256 + header(5)) % 31 != 0
        || (header(5) & 0x20) != 0)
        return UncompressBounded(compressed, maxBytes, ok, reserved);
    const qint64 blocks = (declared + kBlockBytes - 1) / kBlockBytes;
    std::vector<qint64> starts{6};
    static const char kSync[4] = {0, 0, char(0xFF), char(0xFF)};
    const qint64 end = size - 4;  // the Adler-32 follows the deflate data
    // Every place after 00 00 FF FF, where the last position that holds four bytes is end - 4.
    const char* at = data + 6;
    const char* const limit = data + end - 3;
    while (at < limit && qint64(starts.size()) <= blocks) {
        const void* zero = std::memchr(at, 0, size_t(limit - at));
        if (!zero)
            break;
        at = static_cast<const char*>(zero);
        if (std::memcmp(at, kSync, 4) == 0) {
            starts.push_back(qint64(at - data) + 4);
            at += 4;
        } else {
            ++at;
        }
    }
    // A block may end at the very end of the data only when it is the last one.
    if (qint64(starts.size()) != blocks || starts.back() >= end)
        return UncompressBounded(compressed, maxBytes, ok, reserved);

    // The blocks are read in waves, the output growing by each wave, so that only the blocks
    // before it that inflated as they should justify the memory of the next: a crafted length with
    // crafted block marks costs at most the first wave.  A wave is as large as all before it (at
    // least two blocks a thread), so the output is grown a few times only.
    QByteArray bytes;
    std::vector<uLong> adlers(static_cast<size_t>(blocks), 0);
    std::atomic<bool> failed{false};
    qint64 read = 0;
    while (read < blocks && !failed.load()) {
        const qint64 waveEnd = std::min(blocks, read + std::max(read, 2 * qint64(workers)));
        const qint64 waveBytes = std::min(declared, waveEnd * kBlockBytes);
        bytes.reserve(qsizetype(waveBytes));
        bytes.resize(qsizetype(waveBytes));
        if (reserved)
            *reserved = std::max(*reserved, qint64(bytes.capacity()));
        char* const out = bytes.data();
        const qint64 waveFirst = read;
        zv::RunBlocks(qint32(waveEnd - waveFirst), qint32(waveEnd - waveFirst), workers, [&](qint32 w, qint32, qint32) {
            const qint64 b = waveFirst + w;
            const qint64 first = b * kBlockBytes;
            const qint64 length = std::min(declared, first + kBlockBytes) - first;
            const bool last = b == blocks - 1;
            const qint64 to = last ? end : starts[size_t(b) + 1];
            if (!InflateBlock(data, starts[size_t(b)], to, last, out + first, length)) {
                failed.store(true, std::memory_order_relaxed);
                return;
            }
            adlers[size_t(b)] = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out + first),
                                        uInt(length));
        });
        read = waveEnd;
    }
    uLong adler = adlers[0];
    for (qint64 b = 1; b < blocks && !failed.load(); ++b) {
        const qint64 first = b * kBlockBytes;
        adler = adler32_combine(adler, adlers[size_t(b)], z_off_t(std::min(declared, first + kBlockBytes) - first));
    }
    if (failed.load() || quint32(adler) != qFromBigEndian<quint32>(data + end)) {
        // The single reader judges the stream, holding no more than it gives.
        const qint64 held = reserved ? *reserved : 0;
        bytes = QByteArray();
        const QByteArray single = UncompressBounded(compressed, maxBytes, ok, reserved);
        if (reserved)
            *reserved = std::max(*reserved, held);
        return single;
    }
    if (ok)
        *ok = true;
    if (blocksRead)
        *blocksRead = qint32(blocks);
    return bytes;
}
