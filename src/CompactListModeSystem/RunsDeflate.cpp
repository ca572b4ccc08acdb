#include "CompactListModeSystem/RunsDeflate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kLiteralCodes = 286;  // literals, end of block, lengths
constexpr int kEndOfBlock = 256;
constexpr int kLengthCodes = 19;    // the code lengths' own code
constexpr int kMostBits = 15;
constexpr int kMostLengthBits = 7;
constexpr int kShortestRun = 3;
constexpr int kLongestRun = 258;

// The length codes 257 .. 285: the first length of each and its extra bits.
constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// The order in which the block header gives the code lengths' code.
constexpr int kLengthOrder[kLengthCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The length code of every run length (3 .. 258), 258 taking code 285 of its own.
struct LengthCodes
{
    std::array<quint16, kLongestRun + 1> code{};
    LengthCodes()
    {
        for (int c = 0; c < 28; ++c)
            for (int length = kLengthBase[c]; length < kLengthBase[c + 1] && length < kLongestRun; ++length)
                code[size_t(length)] = quint16(257 + c);
        code[kLongestRun] = 285;
    }
};

const LengthCodes& Lengths()
{
    static const LengthCodes codes;
    return codes;
}

// Huffman code lengths of at most `limit` bits for the frequencies: an optimal code, its
// frequencies flattened (halved, at least 1) until no length exceeds the limit.  At least two
// symbols get a length, so that every code is complete.  Ties go by symbol: the lengths depend
// on the frequencies alone.
void CodeLengths(const quint32* frequencies, int count, int limit, quint8* lengths)
{
    std::vector<quint32> weights(frequencies, frequencies + count);
    std::fill(lengths, lengths + count, quint8(0));
    std::vector<int> used;
    for (int s = 0; s < count; ++s)
        if (weights[size_t(s)] > 0)
            used.push_back(s);
    if (used.size() < 2) {
        const int first = used.empty() ? 0 : used.front();
        lengths[first] = 1;
        lengths[first == 0 ? 1 : 0] = 1;
        return;
    }
    struct Node
    {
        quint64 weight;
        int parent;
    };
    std::vector<Node> nodes;
    std::vector<int> depth;
    for (;;) {
        std::vector<int> leaves = used;
        std::stable_sort(leaves.begin(), leaves.end(),
                         [&](int a, int b) { return weights[size_t(a)] < weights[size_t(b)]; });
        // Two queues: the leaves by weight, and the inner nodes in the order made (by weight too).
        const size_t n = leaves.size();
        nodes.assign(n, Node{0, -1});
        for (size_t i = 0; i < n; ++i)
            nodes[i].weight = weights[size_t(leaves[i])];
        size_t nextLeaf = 0;
        size_t nextInner = n;
        const auto take = [&]() {
            if (nextLeaf < n && (nextInner >= nodes.size() || nodes[nextLeaf].weight <= nodes[nextInner].weight))
                return int(nextLeaf++);
            return int(nextInner++);
        };
        for (size_t made = 0; made + 1 < n; ++made) {
            const int a = take();
            const int b = take();
            nodes.push_back(Node{nodes[size_t(a)].weight + nodes[size_t(b)].weight, -1});
            nodes[size_t(a)].parent = int(nodes.size() - 1);
            nodes[size_t(b)].parent = int(nodes.size() - 1);
        }
        // Depths from the root down: a node's parent is made after it.
        depth.assign(nodes.size(), 0);
        int deepest = 0;
        for (size_t i = nodes.size() - 1; i-- > 0;) {
            depth[i] = depth[size_t(nodes[i].parent)] + 1;
            if (i < n)
                deepest = std::max(deepest, depth[i]);
        }
        if (deepest <= limit) {
            for (size_t i = 0; i < n; ++i)
                lengths[leaves[i]] = quint8(depth[i]);
            return;
        }
        for (const int s : used)
            weights[size_t(s)] = (weights[size_t(s)] >> 1) | 1u;
    }
}

// The canonical codes of the lengths, bit-reversed as deflate writes them (first bit lowest).
void CanonicalCodes(const quint8* lengths, int count, quint16* codes)
{
    int perLength[kMostBits + 1] = {};
    for (int s = 0; s < count; ++s)
        ++perLength[lengths[s]];
    perLength[0] = 0;
    int next[kMostBits + 2] = {};
    int code = 0;
    for (int bits = 1; bits <= kMostBits; ++bits) {
        code = (code + perLength[bits - 1]) << 1;
        next[bits] = code;
    }
    for (int s = 0; s < count; ++s) {
        const int bits = lengths[s];
        if (bits == 0) {
            codes[s] = 0;
            continue;
        }
        unsigned value = unsigned(next[bits]++);
        unsigned reversed = 0;
        for (int b = 0; b < bits; ++b, value >>= 1)
            reversed = (reversed << 1) | (value & 1u);
        codes[s] = quint16(reversed);
    }
}

// Bits written lowest first, four bytes at a time once 32 bits are gathered, into room of a
// known size: a write beyond it is not made and marks the writer failed.
class BitWriter
{
public:
    BitWriter(char* out, qint64 room)
        : m_out(reinterpret_cast<quint8*>(out)), m_start(m_out), m_end(m_out + room)
    {
    }

    void Put(quint64 value, int bits)
    {
        m_bits |= value << m_count;
        m_count += bits;
        if (m_count >= 32) {
            if (m_end - m_out < 4) {
                m_failed = true;
                m_out = m_end;
            } else {
                const quint32 word = quint32(m_bits);
                m_out[0] = quint8(word);
                m_out[1] = quint8(word >> 8);
                m_out[2] = quint8(word >> 16);
                m_out[3] = quint8(word >> 24);
                m_out += 4;
            }
            m_bits >>= 32;
            m_count -= 32;
        }
    }
    // The bits gathered, the last byte filled with zeros.
    void Align()
    {
        for (; m_count > 0; m_count = std::max(0, m_count - 8), m_bits >>= 8) {
            if (m_out == m_end) {
                m_failed = true;
                break;
            }
            *m_out++ = quint8(m_bits);
        }
        m_bits = 0;
        m_count = 0;
    }
    void Bytes(const quint8* bytes, int count)
    {
        if (m_end - m_out < count) {
            m_failed = true;
            return;
        }
        std::memcpy(m_out, bytes, size_t(count));
        m_out += count;
    }
    qint64 Written() const { return m_failed ? -1 : qint64(m_out - m_start); }

private:
    quint8* m_out;
    quint8* const m_start;
    quint8* const m_end;
    quint64 m_bits = 0;
    int m_count = 0;
    bool m_failed = false;
};

// The block's symbols in order, each handed to the visitor: literal(byte), or run(length) for a
// byte that repeats the one before it `length` (3 .. 258) times.  The same bytes give the same
// symbols, so the block is read twice, once to count them and once to write them, instead of
// holding them.
template <typename Literal, typename Run>
void ForEachSymbol(const quint8* bytes, qint64 size, Literal&& literal, Run&& run)
{
    if (size <= 0)
        return;
    literal(bytes[0]);
    qint64 i = 1;
    while (i < size) {
        const quint8 byte = bytes[i];
        if (byte == bytes[i - 1] && i + 2 < size && bytes[i + 1] == byte && bytes[i + 2] == byte) {
            const qint64 most = std::min<qint64>(size, i + kLongestRun);
            qint64 j = i + 3;
            while (j < most && bytes[j] == byte)
                ++j;
            run(int(j - i));
            i = j;
            continue;
        }
        literal(byte);
        ++i;
    }
}

}  // namespace

bool zv::rowcolumn::RunsDeflateBlock(const char* data, qint64 size, bool last, QByteArray& out)
{
    const auto* bytes = reinterpret_cast<const quint8*>(data);
    quint32 frequencies[kLiteralCodes] = {};
    const LengthCodes& lengthCodes = Lengths();
    ForEachSymbol(
        bytes, size, [&](quint8 byte) { ++frequencies[byte]; },
        [&](int run) { ++frequencies[lengthCodes.code[size_t(run)]]; });
    frequencies[kEndOfBlock] = 1;

    quint8 lengths[kLiteralCodes];
    CodeLengths(frequencies, kLiteralCodes, kMostBits, lengths);
    quint16 codes[kLiteralCodes];
    CanonicalCodes(lengths, kLiteralCodes, codes);
    int literalCount = kLiteralCodes;
    while (literalCount > 257 && lengths[literalCount - 1] == 0)
        --literalCount;
    // Distances: only distance 1 (code 0) is used; codes 0 and 1 of one bit each keep the code
    // complete whether or not a run came.
    constexpr int kDistanceCount = 2;

    // The code lengths of both codes in one sequence, repeats and zero runs shortened.
    quint8 sequence[kLiteralCodes + kDistanceCount];
    std::memcpy(sequence, lengths, size_t(literalCount));
    sequence[literalCount] = 1;
    sequence[literalCount + 1] = 1;
    const int total = literalCount + kDistanceCount;
    struct LengthSymbol
    {
        quint8 symbol;
        quint8 extra;
    };
    LengthSymbol written[kLiteralCodes + kDistanceCount];
    int writtenCount = 0;
    quint32 lengthFrequencies[kLengthCodes] = {};
    const auto addLength = [&](int symbol, int extra) {
        written[writtenCount++] = LengthSymbol{quint8(symbol), quint8(extra)};
        ++lengthFrequencies[symbol];
    };
    for (int at = 0; at < total;) {
        const quint8 length = sequence[at];
        int run = 1;
        while (at + run < total && sequence[at + run] == length)
            ++run;
        at += run;
        if (length == 0) {
            while (run >= 11) {
                const int part = std::min(run, 138);
                addLength(18, part - 11);
                run -= part;
            }
            if (run >= 3) {
                addLength(17, run - 3);
                run = 0;
            }
            for (; run > 0; --run)
                addLength(0, 0);
            continue;
        }
        addLength(length, 0);
        --run;
        while (run >= 3) {
            const int part = std::min(run, 6);
            addLength(16, part - 3);
            run -= part;
        }
        for (; run > 0; --run)
            addLength(length, 0);
    }
    quint8 lengthLengths[kLengthCodes];
    CodeLengths(lengthFrequencies, kLengthCodes, kMostLengthBits, lengthLengths);
    quint16 lengthCodesOfLengths[kLengthCodes];
    CanonicalCodes(lengthLengths, kLengthCodes, lengthCodesOfLengths);
    int lengthCount = kLengthCodes;
    while (lengthCount > 4 && lengthLengths[kLengthOrder[lengthCount - 1]] == 0)
        --lengthCount;
    const auto extraOf = [](int symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; };

    // The block's exact size, so that it is written into room of that size.
    qint64 bits = 3 + 5 + 5 + 4 + 3 * qint64(lengthCount);
    for (int k = 0; k < writtenCount; ++k)
        bits += lengthLengths[written[k].symbol] + extraOf(written[k].symbol);
    for (int c = 0; c < kLiteralCodes; ++c) {
        const qint64 perSymbol = c <= kEndOfBlock ? lengths[c] : lengths[c] + kLengthExtra[c - 257] + 1;
        bits += qint64(frequencies[c]) * perSymbol;
    }
    const qint64 size8 = last ? (bits + 7) / 8 : (bits + 3 + 7) / 8 + 4;
    out.resize(qsizetype(size8));

    BitWriter writer(out.data(), size8);
    writer.Put(last ? 1 : 0, 1);
    writer.Put(2, 2);  // dynamic Huffman codes
    writer.Put(quint64(literalCount - 257), 5);
    writer.Put(quint64(kDistanceCount - 1), 5);
    writer.Put(quint64(lengthCount - 4), 4);
    for (int k = 0; k < lengthCount; ++k)
        writer.Put(lengthLengths[kLengthOrder[k]], 3);
    for (int k = 0; k < writtenCount; ++k) {
        const LengthSymbol& s = written[k];
        writer.Put(lengthCodesOfLengths[s.symbol], lengthLengths[s.symbol]);
        if (const int extra = extraOf(s.symbol))
            writer.Put(s.extra, extra);
    }
    ForEachSymbol(
        bytes, size, [&](quint8 byte) { writer.Put(codes[byte], lengths[byte]); },
        [&](int run) {
            const int code = lengthCodes.code[size_t(run)];
            const int extra = kLengthExtra[code - 257];
            // The length, its extra bits and the one-bit code of distance 1 (a 0), in one put.
            writer.Put(quint64(codes[code]) | (quint64(run - kLengthBase[code - 257]) << lengths[code]),
                       lengths[code] + extra + 1);
        });
    writer.Put(codes[kEndOfBlock], lengths[kEndOfBlock]);
    if (!last) {
        // An empty stored block: the next block starts on a byte boundary after 00 00 FF FF.
        writer.Put(0, 3);
        writer.Align();
        static const quint8 kEmptyStored[4] = {0, 0, 0xFF, 0xFF};
        writer.Bytes(kEmptyStored, 4);
    } else {
        writer.Align();
    }
    return writer.Written() == size8;
}
