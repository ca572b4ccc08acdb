#include "CompactListModeSystem/BlockDeflate.h"

#include "CompactListModeSystem/RowColumnStream.h"
#include "CompactListModeSystem/RunsDeflate.h"
#include "Utilities/ParallelBlocks.h"

#include <QtCore/QtEndian>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

int StrategyOf(zv::rowcolumn::DeflateSearch search)
{
    switch (search) {
    case zv::rowcolumn::DeflateSearch::Runs: return Z_RLE;
    case zv::rowcolumn::DeflateSearch::Literals: return Z_HUFFMAN_ONLY;
    default: return Z_DEFAULT_STRATEGY;
    }
}

// zlib's memory level for a block: its usual one.  Level 9 (a symbol buffer of 64 Ki symbols,
// 4 Huffman blocks a block instead of 16) spends only a few per cent less processor time on
// stored rows and takes a quarter of a megabyte more a thread.
constexpr int kBlockMemoryLevel = 8;

// zlib's deflate states of the calling thread, one for each kind of stream (level, strategy,
// window bits: negative for raw deflate), each made at its first use and reset for every stream
// after it.  A reset state gives the very bytes a fresh one does; making one anew costs its
// half megabyte of tables (and their clearing) for every group a save writes, which for the
// many small groups of a document is most of their compression.
class ThreadDeflaters
{
public:
    ThreadDeflaters() = default;
    ~ThreadDeflaters()
    {
        for (Entry& entry : m_entries)
            if (entry.ready)
                deflateEnd(&entry.stream);
    }
    ThreadDeflaters(const ThreadDeflaters&) = delete;
    ThreadDeflaters& operator=(const ThreadDeflaters&) = delete;

    // The thread's state of that kind, reset for a new stream; null when zlib cannot make one.
    static z_stream* Take(int level, int strategy, int windowBits)
    {
        thread_local ThreadDeflaters deflaters;
        return deflaters.Find(level, strategy, windowBits);
    }

private:
    struct Entry
    {
        int level = 0;
        int strategy = 0;
        int windowBits = 0;
        bool ready = false;
        z_stream stream{};
    };
    static constexpr int kKinds = 4;

    z_stream* Find(int level, int strategy, int windowBits)
    {
        for (Entry& entry : m_entries) {
            if (entry.ready && entry.level == level && entry.strategy == strategy && entry.windowBits == windowBits)
                return deflateReset(&entry.stream) == Z_OK ? &entry.stream : nullptr;
        }
        // A kind not held yet takes a free entry, or the one used longest ago.
        Entry& entry = m_entries[m_next];
        m_next = (m_next + 1) % kKinds;
        if (entry.ready)
            deflateEnd(&entry.stream);
        entry = Entry{level, strategy, windowBits, false, z_stream{}};
        entry.ready = deflateInit2(&entry.stream, level, Z_DEFLATED, windowBits, kBlockMemoryLevel, strategy) == Z_OK;
        return entry.ready ? &entry.stream : nullptr;
    }

    Entry m_entries[kKinds];
    int m_next = 0;
};

// Deflates size bytes of one block into out (resized to the bytes made) on the thread's raw
// stream, from an empty history, ending on a byte boundary (the last block with the final
// block); false when zlib fails.
bool DeflateBlock(const char* data, qint64 size, bool last, int level, int strategy, QByteArray& out)
{
    z_stream* stream = ThreadDeflaters::Take(level, strategy, -MAX_WBITS);
    if (!stream)
        return false;
    const uLong bound = deflateBound(stream, uLong(size)) + 16;
    out.resize(qsizetype(bound));
    stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream->avail_in = uInt(size);
    stream->next_out = reinterpret_cast<Bytef*>(out.data());
    stream->avail_out = uInt(bound);
    const int result = deflate(stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool ok = last ? result == Z_STREAM_END : (result == Z_OK && stream->avail_in == 0 && stream->avail_out > 0);
    out.resize(qsizetype(bound - stream->avail_out));
    return ok;
}

// The qCompress form of a whole input with the strategy given: the 4-byte big-endian length, then
// one zlib stream (with the default strategy qCompress's very bytes: the same parameters); empty
// when zlib fails.
QByteArray CompressWhole(const char* raw, qint64 size, int level, int strategy)
{
    if (size == 0)
        return qCompress(reinterpret_cast<const uchar*>(raw), qsizetype(size), level);
    z_stream* stream = ThreadDeflaters::Take(level, strategy, MAX_WBITS);
    if (!stream)
        return QByteArray();
    const uLong bound = deflateBound(stream, uLong(size));
    QByteArray out(qsizetype(4 + bound), Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(size), out.data());
    stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw));
    stream->avail_in = uInt(size);
    stream->next_out = reinterpret_cast<Bytef*>(out.data() + 4);
    stream->avail_out = uInt(bound);
    const bool ok = deflate(stream, Z_FINISH) == Z_STREAM_END;
    out.resize(qsizetype(4 + bound - stream->avail_out));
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

// The zlib header deflateInit2 writes for the level and strategy: 32 KiB window, deflate, the
// level's class, no dictionary, check bits.
unsigned ZlibHeader(int level, int strategy)
{
    const int effective = level < 0 ? 6 : level;
    const int levelClass = strategy >= Z_HUFFMAN_ONLY || effective < 2 ? 0 : effective < 6 ? 1 : effective == 6 ? 2 : 3;
    unsigned header = (0x78u << 8) | unsigned(levelClass << 6);
    header += 31 - header % 31;
    return header;
}

// An input of either kind: its bytes whole, or a source that writes them block by block.
struct Input
{
    qint64 size = 0;
    const char* bytes = nullptr;
    const std::function<void(qint64, qint64, char*)>* fill = nullptr;
    // Where the compressed form goes piece by piece instead of into the input's result.
    const zv::rowcolumn::CompressedSink* sink = nullptr;
};

// The blocks of every input deflated over the threads and joined in order into their inputs'
// streams (the length, the zlib header, the blocks, the combined Adler-32).  Every thread takes
// the next block as soon as it is done with one, while at most `window` blocks from the first one
// not yet joined on are under way, each into a buffer of the ring made before the threads start
// (a block made by a source is made in a buffer of its thread), so that the blocks in flight take
// the ring, a block a thread and zlib's state alone.  The blocks are joined in
// order by one thread at a time (the one that finished the next block to join, or one before it),
// outside the lock, so that a sink writing a block to a file holds up no thread that compresses.
// An input of at most one block is one stream of its own.  An input with a sink hands its stream
// to the sink piece by piece and leaves its result empty; *sinkOk (when given) is false once
// zlib or a sink of any input failed, and from then on no more blocks are compressed.
// With `finished`, every input's form is handed to it (and not kept in the result) as soon as
// its last block is joined, in input order, by the joining thread.
std::vector<QByteArray> CompressInputs(const std::vector<Input>& inputs, int level, qint32 workers, int strategy,
                                       bool* sinkOk = nullptr,
                                       const zv::rowcolumn::CompressedForm* finished = nullptr)
{
    using zv::rowcolumn::kBlockBytes;
    struct Task
    {
        qint32 input;
        qint32 block;  // -1: the whole input as one stream
    };
    const size_t count = inputs.size();
    std::vector<Task> tasks;
    std::vector<qint32> blockCount(count, 0);
    bool anySource = false;
    for (size_t i = 0; i < count; ++i) {
        const qint64 size = inputs[i].size;
        if (size < 0 || size > qint64(std::numeric_limits<quint32>::max()))
            continue;
        anySource = anySource || !inputs[i].bytes;
        if (size <= kBlockBytes) {
            tasks.push_back({qint32(i), -1});
            continue;
        }
        blockCount[i] = qint32((size + kBlockBytes - 1) / kBlockBytes);
        for (qint32 b = 0; b < blockCount[i]; ++b)
            tasks.push_back({qint32(i), b});
    }
    std::vector<QByteArray> out(count);
    if (tasks.empty())
        return out;

    struct Slot
    {
        QByteArray packed;
        uLong adler = 0;
        bool ok = false;
    };
    const qint32 threads = qint32(std::clamp<qint64>(workers, 1, qint64(tasks.size())));
    const size_t window = size_t(threads) * size_t(zv::rowcolumn::kBlocksInFlight);
    std::vector<Slot> ring(std::min(window, tasks.size()));
    // The slots keep a block's room from block to block; inputs of one block only take the
    // stream made for them.
    bool anyBlocked = false;
    for (const Task& task : tasks)
        anyBlocked = anyBlocked || task.block >= 0;
    // The runs search of a level that compresses writes its blocks itself (RunsDeflate.h: the
    // same search as zlib's, about twice as fast, one code for each block); an input of one block
    // is still zlib's stream.
    const bool ownRuns = strategy == Z_RLE && level != 0;
    if (anyBlocked)
        for (Slot& slot : ring)
            slot.packed.reserve(qsizetype(compressBound(uLong(kBlockBytes)) + 64));
    std::vector<char> done(tasks.size(), 0);
    std::mutex mutex;
    std::condition_variable joinedMore;
    size_t joined = 0;  // every task before this one is joined
    std::atomic<size_t> next{0};

    // Where each blocked input's stream stands: the Adler-32 so far, failure.
    std::vector<uLong> adler(count, 0);
    std::vector<bool> failed(count, false);
    const unsigned header = ZlibHeader(level, strategy);
    std::atomic<bool> sinkFailed{false};
    // A piece of a sink's stream; false (and no more pieces of any input) once one is refused.
    const auto give = [&](size_t i, const char* data, qint64 length) {
        if (!sinkFailed.load() && !(*inputs[i].sink)(data, length))
            sinkFailed.store(true);
        return !sinkFailed.load();
    };
    // Called in task order, by one thread at a time: the one that finished the task or one before.
    const auto join = [&](size_t t) {
        const Task task = tasks[t];
        const size_t i = size_t(task.input);
        const Slot& slot = ring[t % window];
        const qint64 size = inputs[i].size;
        if (inputs[i].sink) {
            const bool lastBlock = task.block < 0 || task.block == blockCount[i] - 1;
            if (task.block > 0)
                adler[i] = adler32_combine(adler[i], slot.adler,
                                           z_off_t(std::min(size, qint64(task.block + 1) * kBlockBytes)
                                                   - qint64(task.block) * kBlockBytes));
            else
                adler[i] = slot.adler;
            if (task.block < 0 ? slot.packed.isEmpty() : !slot.ok)
                sinkFailed.store(true);
            if (task.block == 0) {
                char head[6];
                qToBigEndian<quint32>(quint32(size), head);
                head[4] = char(header >> 8);
                head[5] = char(header & 0xFF);
                give(i, head, 6);
            }
            give(i, slot.packed.constData(), slot.packed.size());
            if (task.block >= 0 && lastBlock) {
                char adlerBytes[4];
                qToBigEndian<quint32>(quint32(adler[i]), adlerBytes);
                give(i, adlerBytes, 4);
            }
            return;
        }
        if (task.block < 0) {
            // A copy where the slot keeps its buffer for a next block.
            out[i] = anyBlocked ? QByteArray(slot.packed.constData(), slot.packed.size()) : std::move(slot.packed);
            if (finished)
                (*finished)(i, std::exchange(out[i], QByteArray()));
            return;
        }
        const qint64 first = qint64(task.block) * kBlockBytes;
        const qint64 length = std::min(size, first + kBlockBytes) - first;
        if (task.block == 0) {
            // The stream grows with its blocks (by doubling, which for large arrays the C library
            // does by remapping, without copies): only the bytes made are held.
            out[i] = QByteArray();
            out[i].reserve(qsizetype(std::min<qint64>(size / 2, 16 * kBlockBytes)) + 6);
            out[i].resize(6);
            char* at = out[i].data();
            qToBigEndian<quint32>(quint32(size), at);
            at[4] = char(header >> 8);
            at[5] = char(header & 0xFF);
            adler[i] = slot.adler;
        } else {
            adler[i] = adler32_combine(adler[i], slot.adler, z_off_t(length));
        }
        failed[i] = failed[i] || !slot.ok;
        if (failed[i]) {
            out[i] = QByteArray();
            if (finished && task.block == blockCount[i] - 1)
                (*finished)(i, QByteArray());
            return;
        }
        const qsizetype needed = out[i].size() + slot.packed.size() + 4;
        if (needed > out[i].capacity())
            out[i].reserve(std::max(2 * out[i].capacity(), needed));
        out[i].append(slot.packed);
        if (task.block == blockCount[i] - 1) {
            char adlerBytes[4];
            qToBigEndian<quint32>(quint32(adler[i]), adlerBytes);
            out[i].append(adlerBytes, 4);
            out[i].squeeze();
            if (finished)
                (*finished)(i, std::exchange(out[i], QByteArray()));
        }
    };

    bool joining = false;  // a thread is joining blocks
    const auto markDone = [&](size_t t) {
        std::unique_lock<std::mutex> lock(mutex);
        done[t] = 1;
        if (joining)
            return;  // the joining thread takes this block too, once it reaches it
        joining = true;
        while (joined < tasks.size() && done[joined]) {
            // The block's slot is not reused before `joined` passes it: it is joined unlocked.
            const size_t j = joined;
            lock.unlock();
            join(j);
            lock.lock();
            ++joined;
            joinedMore.notify_all();
        }
        joining = false;
    };

    zv::RunBlocks(threads, threads, threads, [&](qint32, qint32, qint32) {
        // A source's block is made here, deflated and summed before the thread takes the next:
        // only its deflated bytes wait in the ring to be joined.
        QByteArray raw;
        if (anySource)
            raw.reserve(qsizetype(kBlockBytes));
        for (size_t t = next.fetch_add(1); t < tasks.size(); t = next.fetch_add(1)) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                joinedMore.wait(lock, [&] { return t < joined + window; });
            }
            const Task task = tasks[t];
            const Input& input = inputs[size_t(task.input)];
            Slot& slot = ring[t % window];
            if (sinkFailed.load()) {
                // Nothing more is written: the tasks are only counted off.
                slot.packed.clear();
                slot.ok = false;
                markDone(t);
                continue;
            }
            const qint64 first = task.block < 0 ? 0 : qint64(task.block) * kBlockBytes;
            const qint64 end = task.block < 0 ? input.size : std::min(input.size, first + kBlockBytes);
            const char* bytes = input.bytes ? input.bytes + first : end > first ? nullptr : "";
            if (!bytes) {
                raw.resize(qsizetype(end - first));
                (*input.fill)(first, end, raw.data());
                bytes = raw.constData();
            }
            if (task.block < 0) {
                slot.packed = CompressWhole(bytes, end - first, level, strategy);
            } else {
                const bool lastBlock = task.block == blockCount[size_t(task.input)] - 1;
                if (ownRuns) {
                    slot.ok = zv::rowcolumn::RunsDeflateBlock(bytes, end - first, lastBlock, slot.packed);
                } else {
                    slot.ok = DeflateBlock(bytes, end - first, lastBlock, level, strategy, slot.packed);
                }
                slot.adler = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes), uInt(end - first));
            }
            markDone(t);
        }
    });
    if (sinkOk)
        *sinkOk = !sinkFailed.load();
    return out;
}

}  // namespace

QByteArray zv::rowcolumn::CompressInBlocks(const QByteArray& raw, int level, qint32 workers, DeflateSearch search)
{
    return CompressAllInBlocks(std::vector<QByteArray>{raw}, level, workers, search).front();
}

std::vector<QByteArray> zv::rowcolumn::CompressAllInBlocks(const std::vector<QByteArray>& raws, int level,
                                                           qint32 workers, DeflateSearch search)
{
    std::vector<Input> inputs;
    inputs.reserve(raws.size());
    for (const QByteArray& raw : raws)
        inputs.push_back({raw.size(), raw.constData(), nullptr});
    return CompressInputs(inputs, level, workers, StrategyOf(search));
}

std::vector<QByteArray> zv::rowcolumn::CompressSourcesInBlocks(const std::vector<BlockSource>& sources, int level,
                                                               qint32 workers, DeflateSearch search)
{
    std::vector<Input> inputs;
    inputs.reserve(sources.size());
    for (const BlockSource& source : sources)
        inputs.push_back({source.fill ? source.size : 0, nullptr, &source.fill});
    return CompressInputs(inputs, level, workers, StrategyOf(search));
}

void zv::rowcolumn::CompressSourcesEach(const std::vector<BlockSource>& sources, int level, qint32 workers,
                                        DeflateSearch search, const CompressedForm& finished)
{
    std::vector<Input> inputs;
    inputs.reserve(sources.size());
    for (const BlockSource& source : sources)
        inputs.push_back({source.fill ? source.size : 0, nullptr, &source.fill});
    CompressInputs(inputs, level, workers, StrategyOf(search), nullptr, &finished);
    // Inputs that were never compressed (beyond the 4 GiB - 1 of the form) are finished empty.
    for (size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i].size < 0 || inputs[i].size > qint64(std::numeric_limits<quint32>::max()))
            finished(i, QByteArray());
}

bool zv::rowcolumn::CompressSourceInto(const BlockSource& source, int level, qint32 workers, DeflateSearch search,
                                       const CompressedSink& sink)
{
    const qint64 size = source.fill ? source.size : 0;
    if (size < 0 || size > qint64(std::numeric_limits<quint32>::max()))
        return false;
    bool ok = true;
    CompressInputs({Input{size, nullptr, &source.fill, &sink}}, level, workers, StrategyOf(search), &ok);
    return ok;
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
