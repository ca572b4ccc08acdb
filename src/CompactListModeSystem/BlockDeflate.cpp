#include "CompactListModeSystem/BlockDeflate.h"

#include "Utilities/ParallelBlocks.h"

#include <QtCore/QtEndian>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

namespace {

constexpr qint64 kWindowBytes = 32 * 1024;

// Raw deflate of one block, primed with the bytes before it; false when zlib fails.
bool DeflateBlock(const char* data, qint64 first, qint64 end, bool last, int level, QByteArray& out)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    bool ok = true;
    if (first > 0) {
        const qint64 primed = std::min(kWindowBytes, first);
        ok = deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(data + first - primed), uInt(primed)) == Z_OK;
    }
    const uLong bound = deflateBound(&stream, uLong(end - first)) + 16;
    out.resize(qsizetype(bound));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + first));
    stream.avail_in = uInt(end - first);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(bound);
    if (ok) {
        const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        ok = last ? result == Z_STREAM_END : (result == Z_OK && stream.avail_in == 0 && stream.avail_out > 0);
    }
    out.resize(qsizetype(bound - stream.avail_out));
    deflateEnd(&stream);
    return ok;
}

}  // namespace

QByteArray zv::rowcolumn::CompressInBlocks(const QByteArray& raw, int level, qint32 workers)
{
    const qint64 size = raw.size();
    if (size > qint64(std::numeric_limits<quint32>::max()))
        return {};
    if (size <= kBlockBytes)
        return qCompress(raw, level);
    const qint32 blocks = qint32((size + kBlockBytes - 1) / kBlockBytes);
    std::vector<QByteArray> packed(static_cast<size_t>(blocks));
    std::vector<uLong> adlers(static_cast<size_t>(blocks), 0);
    std::atomic<bool> failed{false};
    const char* data = raw.constData();
    zv::RunBlocks(blocks, blocks, workers, [&](qint32 block, qint32, qint32) {
        const qint64 first = qint64(block) * kBlockBytes;
        const qint64 end = std::min(size, first + kBlockBytes);
        if (!DeflateBlock(data, first, end, block == blocks - 1, level, packed[size_t(block)]))
            failed.store(true, std::memory_order_relaxed);
        adlers[size_t(block)] = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data + first),
                                        uInt(end - first));
    });
    if (failed.load())
        return {};

    // The zlib header of the level (as deflateInit writes it: 32 KiB window, deflate, the level's
    // class, no dictionary, check bits), the blocks, and the combined Adler-32.
    const int effective = level < 0 ? Z_DEFAULT_COMPRESSION : level;
    const int levelClass = effective == Z_DEFAULT_COMPRESSION ? 2 : effective < 2 ? 0 : effective < 6 ? 1 : effective == 6 ? 2 : 3;
    unsigned header = (0x78u << 8) | unsigned(levelClass << 6);
    header += 31 - header % 31;
    qint64 total = 4 + 2 + 4;
    for (const QByteArray& block : packed)
        total += block.size();
    QByteArray out(qsizetype(total), Qt::Uninitialized);
    char* at = out.data();
    qToBigEndian<quint32>(quint32(size), at);
    at[4] = char(header >> 8);
    at[5] = char(header & 0xFF);
    at += 6;
    uLong adler = adlers[0];
    for (qint32 b = 0; b < blocks; ++b) {
        std::copy(packed[size_t(b)].constData(), packed[size_t(b)].constData() + packed[size_t(b)].size(), at);
        at += packed[size_t(b)].size();
        if (b > 0) {
            const qint64 first = qint64(b) * kBlockBytes;
            adler = adler32_combine(adler, adlers[size_t(b)], z_off_t(std::min(size, first + kBlockBytes) - first));
        }
    }
    qToBigEndian<quint32>(quint32(adler), at);
    return out;
}
