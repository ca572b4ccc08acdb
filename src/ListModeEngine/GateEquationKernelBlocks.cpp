// The gates of a packet evaluated together (EvaluateGates): by a table of one region byte's
// values where the gates allow it (the section "One region byte in, one gate byte out" below),
// else over blocks of rows.
//
// A block of kBlockRows rows is held as bit vectors of kBlockWords words (bit i of word w is row
// 64 w + i of the block).  At the start of a block every column some gate reads is gathered from
// the rows' bytes into its vector: the region columns the gates name, and the gate columns that
// are read as stored (kept gates, and gates at or after the reader).  Each gate's steps then
// combine whole vectors, on a stack of vector pointers whose levels own a vector each, so the
// code is walked once per block.  At the end of the block the computed gate columns are written
// back into their bytes, the other bits of those bytes kept.
//
// Between bytes and vectors the kernels work on 32 (AVX2) or 16 (SSE2) rows at once.  Gathering:
// bit k of every byte of a vector of row bytes is moved to the top of its byte (7 - k additions
// of the vector to itself, or one 16-bit shift), and the movemask of the bytes is column k of
// those rows; AVX2 loads the bytes of 64 rows once for all columns and stores each column's word
// whole.  Writing back: each bit of a column is spread over its row's byte (a shuffle that repeats
// each mask byte eight times, then a compare with the byte's bit), masked to the column's bit and
// merged.  The AVX2 kernel takes rows of 2 to 16 bytes where they are, their byte picked out and
// put back by shuffles; other rows whose bytes are not one after the other, and the last rows of
// the packet, are first copied into a staging array.  The portable kernel does the same a row at
// a time.

#include "ListModeEngine/GateEquationKernel.h"
#include "Utilities/CpuFeatures.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace zv::gate {

namespace {

constexpr int kBlockRows = 2048;
constexpr int kBlockWords = kBlockRows / 64;
using Vector = std::array<quint64, kBlockWords>;

// --- Kernels ----------------------------------------------------------------------------------------
//
// A kernel moves the bits of one byte column of the rows [0, count): the byte at row0 + i * stride
// of row i.  Gathering writes column k of the byte, for every k in needed, into the bit vector
// columns[k]; writing back replaces the bits in written by those of columns[k], the other bits of
// the byte kept.  The contiguous forms take rows whose bytes follow one another and a count that
// is a multiple of their width.

using Columns = quint64* const*;
using ConstColumns = const quint64* const*;

void GatherPortable(const quint8* bytes, qsizetype stride, int count, quint8 needed, Columns columns)
{
    for (int k = 0; k < 8; ++k) {
        if (!((needed >> k) & 1u))
            continue;
        quint64* out = columns[k];
        const quint8* p = bytes;
        for (int w = 0; w * 64 < count; ++w) {
            quint64 word = 0;
            const int n = std::min(64, count - w * 64);
            for (int i = 0; i < n; ++i, p += stride)
                word |= quint64((*p >> k) & 1u) << i;
            out[w] = word;
        }
    }
}

void ScatterPortable(quint8* bytes, qsizetype stride, int count, quint8 written, ConstColumns columns)
{
    quint8* p = bytes;
    for (int i = 0; i < count; ++i, p += stride) {
        quint8 b = quint8(*p & ~written);
        for (int k = 0; k < 8; ++k) {
            if ((written >> k) & 1u)
                b = quint8(b | (((columns[k][i >> 6] >> (i & 63)) & 1u) << k));
        }
        *p = b;
    }
}

#if defined(__SSE2__)

// The lowest needed bit decides how far the additions go.
inline int LowestBit(quint8 mask)
{
    return __builtin_ctz(unsigned(mask));
}

void GatherSse2(const quint8* bytes, int count, quint8 needed, Columns columns, int at0)
{
    const int lowest = LowestBit(needed);
    for (int i = 0; i < count; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        for (int k = 7; k >= lowest; --k) {
            if ((needed >> k) & 1u) {
                const quint16 mask = quint16(_mm_movemask_epi8(v));
                std::memcpy(reinterpret_cast<quint8*>(columns[k]) + (at0 + i) / 8, &mask, sizeof mask);
            }
            v = _mm_add_epi8(v, v);
        }
    }
}

// The 16 bits as 16 bytes of 0xFF (bit set) or 0.
inline __m128i SpreadBits16(quint16 bits)
{
    __m128i x = _mm_cvtsi32_si128(int(bits));
    x = _mm_unpacklo_epi8(x, x);
    x = _mm_unpacklo_epi16(x, x);
    x = _mm_unpacklo_epi32(x, x);
    const __m128i select = _mm_set1_epi64x(qint64(0x8040201008040201ull));
    return _mm_cmpeq_epi8(_mm_and_si128(x, select), select);
}

void ScatterSse2(quint8* bytes, int count, quint8 written, ConstColumns columns, int at0)
{
    const __m128i keep = _mm_set1_epi8(char(quint8(~written)));
    for (int i = 0; i < count; i += 16) {
        __m128i out = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), keep);
        for (int k = 0; k < 8; ++k) {
            if (!((written >> k) & 1u))
                continue;
            quint16 bits;
            std::memcpy(&bits, reinterpret_cast<const quint8*>(columns[k]) + (at0 + i) / 8, sizeof bits);
            out = _mm_or_si128(out, _mm_and_si128(SpreadBits16(bits), _mm_set1_epi8(char(1u << k))));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), out);
    }
}

#endif

// The shuffles of one byte of rows of `stride` bytes: 16 rows are `stride` vectors of 16 bytes;
// pack[j] takes the byte of each of the 16 rows that lies in vector j to the row's place (0x80:
// nothing), spread[j] puts it back, and rows[j] is 0xFF where vector j holds the byte of a row.
struct StrideShuffles
{
    static constexpr int kMaxStride = 16;
    int stride = 0;
    int byte = 0;
    std::array<std::array<quint8, 16>, kMaxStride> pack{};
    std::array<std::array<quint8, 16>, kMaxStride> spread{};
    std::array<std::array<quint8, 16>, kMaxStride> rows{};

    // s from 2 to kMaxStride, b below s.
    StrideShuffles(int s, int b) : stride(s), byte(b)
    {
        for (auto& table : pack)
            table.fill(0x80);
        for (auto& table : spread)
            table.fill(0x80);
        // The byte of row r is byte at % 16 of vector at / 16.
        for (int r = 0; r < 16; ++r) {
            const int at = r * s + b;
            const size_t j = size_t(at >> 4);
            const size_t i = size_t(at & 15);
            if (j >= size_t(kMaxStride))
                continue;
            pack[j][size_t(r)] = quint8(i);
            spread[j][i] = quint8(r);
            rows[j][i] = 0xFF;
        }
    }
};

#if defined(__GNUC__) && defined(__x86_64__)
#define ZV_GATE_AVX2 1

// The columns of a byte that one AVX2 call moves, listed once: each one's bit and where its
// bits go (or come from), so that the loops over the rows test no mask.
template <class Byte>
struct PickedColumns
{
    int count = 0;
    int bit[8] = {};
    Byte* bytes[8] = {};

    template <class Vectors>
    PickedColumns(quint8 mask, Vectors columns, int at0)
    {
        for (int k = 0; k < 8; ++k) {
            if ((mask >> k) & 1u) {
                bit[count] = k;
                bytes[count] = reinterpret_cast<Byte*>(columns[k]) + at0 / 8;
                ++count;
            }
        }
    }
};

// Column bits of 32 row bytes held in a register: a 16-bit shift by 7 - k takes bit k of both
// bytes of a lane to the top of its byte, where the movemask finds it.
[[gnu::target("avx2")]] inline quint32 ColumnBits32(__m256i bytes, __m128i shift)
{
    return quint32(_mm256_movemask_epi8(_mm256_sll_epi16(bytes, shift)));
}

// The picked columns of rows [0, count), count a multiple of 32, whose bytes load(i) gives 32 at
// a time from row i on.  64 rows at a time: each column's word is stored whole, and the bytes of
// the rows are loaded once for all columns.
template <class Load>
[[gnu::target("avx2")]] inline void ColumnsOf(const Load& load, int count, const PickedColumns<quint8>& picked)
{
    __m128i shifts[8];
    for (int t = 0; t < picked.count; ++t)
        shifts[t] = _mm_cvtsi32_si128(7 - picked.bit[t]);
    int i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m256i low = load(i);
        const __m256i high = load(i + 32);
        for (int t = 0; t < picked.count; ++t) {
            const quint64 word = quint64(ColumnBits32(low, shifts[t])) | quint64(ColumnBits32(high, shifts[t])) << 32;
            std::memcpy(picked.bytes[t] + i / 8, &word, sizeof word);
        }
    }
    if (i < count) {
        const __m256i last = load(i);
        for (int t = 0; t < picked.count; ++t) {
            const quint32 half = ColumnBits32(last, shifts[t]);
            std::memcpy(picked.bytes[t] + i / 8, &half, sizeof half);
        }
    }
}

// 32 row bytes that follow one another.
struct ContiguousRows
{
    const quint8* bytes;
    [[gnu::target("avx2")]] __m256i operator()(int i) const
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    }
};

// The written bits of 32 rows, each in its row's byte.
[[gnu::target("avx2")]] inline __m256i BitsOf32(int at, const PickedColumns<const quint8>& picked, const __m256i* bits)
{
    // Byte j of a lane takes mask byte j / 8 of that lane: the low lane bytes 0 and 1 of the
    // 32 bits, the high lane bytes 2 and 3.
    const __m256i repeat = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,
                                            3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i select = _mm256_set1_epi64x(qint64(0x8040201008040201ull));
    __m256i out = _mm256_setzero_si256();
    for (int t = 0; t < picked.count; ++t) {
        quint32 word;
        std::memcpy(&word, picked.bytes[t] + at / 8, sizeof word);
        __m256i x = _mm256_shuffle_epi8(_mm256_set1_epi32(qint32(word)), repeat);
        x = _mm256_cmpeq_epi8(_mm256_and_si256(x, select), select);
        out = _mm256_or_si256(out, _mm256_and_si256(x, bits[t]));
    }
    return out;
}

[[gnu::target("avx2")]] inline void BitsOf(const PickedColumns<const quint8>& picked, __m256i* bits)
{
    for (int t = 0; t < picked.count; ++t)
        bits[t] = _mm256_set1_epi8(char(1u << picked.bit[t]));
}

[[gnu::target("avx2")]] void GatherAvx2(const quint8* bytes, int count, quint8 needed, Columns columns, int at0)
{
    ColumnsOf(ContiguousRows{bytes}, count, PickedColumns<quint8>(needed, columns, at0));
}

[[gnu::target("avx2")]] void ScatterAvx2(quint8* bytes, int count, quint8 written, ConstColumns columns, int at0)
{
    const PickedColumns<const quint8> picked(written, columns, at0);
    __m256i bits[8];
    BitsOf(picked, bits);
    const __m256i keep = _mm256_set1_epi8(char(quint8(~written)));
    for (int i = 0; i < count; i += 32) {
        auto* at = reinterpret_cast<__m256i*>(bytes + i);
        _mm256_storeu_si256(at, _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(at), keep),
                                                BitsOf32(i, picked, bits)));
    }
}

// A table of StrideShuffles in both lanes.
[[gnu::target("avx2")]] inline __m256i LaneTable(const std::array<quint8, 16>& table)
{
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

// The byte of 32 rows of several bytes: rows 0-15 in the low lanes, rows 16-31 in the high
// ones, so that the in-lane shuffles of StrideShuffles apply to both halves; rows is the first
// byte of the first row.  S is the stride where it is known when compiling (the loops over the
// pieces then unrolled), else 0.
template <int S = 0>
struct StridedRows
{
    const quint8* rows;
    int stride;
    __m256i pack[StrideShuffles::kMaxStride];

    [[gnu::target("avx2")]] StridedRows(const quint8* r, const StrideShuffles& shuffles)
        : rows(r), stride(S ? S : shuffles.stride)
    {
        for (int j = 0; j < stride; ++j)
            pack[j] = LaneTable(shuffles.pack[size_t(j)]);
    }

    [[gnu::target("avx2")]] __m256i operator()(int i) const
    {
        const int stride = S ? S : this->stride;
        const quint8* low = rows + qsizetype(i) * stride;
        const quint8* high = low + 16 * stride;
        __m256i bytes = _mm256_shuffle_epi8(
            _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high), reinterpret_cast<const __m128i*>(low)), pack[0]);
        for (int j = 1; j < stride; ++j) {
            const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high + 16 * j),
                                                  reinterpret_cast<const __m128i*>(low + 16 * j));
            bytes = _mm256_or_si256(bytes, _mm256_shuffle_epi8(v, pack[j]));
        }
        return bytes;
    }
};

// Rows of several bytes, count a multiple of 32.
[[gnu::target("avx2")]] void GatherAvx2Strided(const quint8* rows, const StrideShuffles& shuffles, int count,
                                                quint8 needed, Columns columns)
{
    ColumnsOf(StridedRows<>(rows, shuffles), count, PickedColumns<quint8>(needed, columns, 0));
}

// The two 16-byte tables of a 32-byte piece, in its low and its high lane.
[[gnu::target("avx2")]] inline __m256i LanePair(const std::array<quint8, 16>& low, const std::array<quint8, 16>& high)
{
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high.data()),
                               reinterpret_cast<const __m128i*>(low.data()));
}

// Writes the bytes of 32 rows (rows 0-15 in the low lanes, rows 16-31 in the high ones, as
// StridedRows reads them) into one byte of rows of 2 to 16 bytes: the bits in written are
// replaced, the others kept; the bytes given have no bit outside written.  With an even stride
// the 32 s bytes of 32 rows are s pieces of 32 bytes, each within rows 0-15 or within rows
// 16-31: the bytes of those 16 rows are repeated in both lanes and spread by the tables of the
// piece's two halves, one load and one store a piece.  An odd stride is taken in pieces of 16
// bytes, two at once from both halves.  rows is the first byte of the first row; S as in
// StridedRows.
template <int S = 0>
struct StridedWriter
{
    quint8* rows;
    int stride;
    __m256i spread[StrideShuffles::kMaxStride];
    __m256i keep[StrideShuffles::kMaxStride];

    [[gnu::target("avx2")]] StridedWriter(quint8* r, const StrideShuffles& shuffles, quint8 written)
        : rows(r), stride(S ? S : shuffles.stride)
    {
        const __m256i writtenBits = _mm256_set1_epi8(char(written));
        const __m256i ones = _mm256_set1_epi8(char(0xFF));
        const bool even = stride % 2 == 0;
        for (int j = 0; j < stride; ++j) {
            // Piece j: 16 bytes of both halves, or, with an even stride, 32 bytes of one half.
            const size_t a = even ? size_t(2 * j % stride) : size_t(j);
            const size_t b = even ? a + 1 : size_t(j);
            spread[j] = LanePair(shuffles.spread[a], shuffles.spread[b]);
            // Every bit but the written ones of the rows' byte.
            keep[j] = _mm256_xor_si256(_mm256_and_si256(LanePair(shuffles.rows[a], shuffles.rows[b]), writtenBits), ones);
        }
    }

    [[gnu::target("avx2")]] void operator()(int i, __m256i bytes) const
    {
        const int s = S ? S : stride;
        quint8* low = rows + qsizetype(i) * s;
        if (s % 2 == 0) {
            // Pieces 0 .. s/2 - 1 hold rows 0-15, the others rows 16-31.
            const __m256i firstHalf = _mm256_permute2x128_si256(bytes, bytes, 0x00);
            const __m256i secondHalf = _mm256_permute2x128_si256(bytes, bytes, 0x11);
            for (int j = 0; j < s; ++j) {
                auto* at = reinterpret_cast<__m256i*>(low + 32 * j);
                const __m256i fresh = _mm256_shuffle_epi8(j < s / 2 ? firstHalf : secondHalf, spread[j]);
                _mm256_storeu_si256(at, _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(at), keep[j]), fresh));
            }
            return;
        }
        quint8* high = low + 16 * s;
        for (int j = 0; j < s; ++j) {
            auto* lowAt = reinterpret_cast<__m128i*>(low + 16 * j);
            auto* highAt = reinterpret_cast<__m128i*>(high + 16 * j);
            const __m256i old = _mm256_loadu2_m128i(highAt, lowAt);
            const __m256i fresh = _mm256_shuffle_epi8(bytes, spread[j]);
            _mm256_storeu2_m128i(highAt, lowAt, _mm256_or_si256(_mm256_and_si256(old, keep[j]), fresh));
        }
    }
};

// The same for rows of one byte.
struct ContiguousWriter
{
    quint8* bytes;
    __m256i keep;

    [[gnu::target("avx2")]] ContiguousWriter(quint8* b, quint8 written)
        : bytes(b), keep(_mm256_set1_epi8(char(quint8(~written))))
    {
    }
    [[gnu::target("avx2")]] void operator()(int i, __m256i fresh) const
    {
        auto* at = reinterpret_cast<__m256i*>(bytes + i);
        _mm256_storeu_si256(at, _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(at), keep), fresh));
    }
};

// Rows of several bytes, count a multiple of 32.
[[gnu::target("avx2")]] void ScatterAvx2Strided(quint8* rows, const StrideShuffles& shuffles, int count, quint8 written,
                                                 ConstColumns columns)
{
    const PickedColumns<const quint8> picked(written, columns, 0);
    __m256i bitsOf[8];
    BitsOf(picked, bitsOf);
    const StridedWriter<> write(rows, shuffles, written);
    for (int i = 0; i < count; i += 32)
        write(i, BitsOf32(i, picked, bitsOf));
}

#endif

// The kernel of a run: which forms move the bits, and how many rows the SIMD forms take at once
// (1: the portable form only).
// The operators of the gate language over whole vectors; out may be either operand.
enum class VectorOp { kAnd, kOr, kNot };
using VectorKernel = void (*)(VectorOp op, quint64* out, const quint64* a, const quint64* b);

void VectorPortable(VectorOp op, quint64* out, const quint64* a, const quint64* b)
{
    for (int w = 0; w < kBlockWords; ++w)
        out[w] = op == VectorOp::kAnd ? a[w] & b[w] : op == VectorOp::kOr ? a[w] | b[w] : ~a[w];
}

#if defined(__SSE2__)
void VectorSse2(VectorOp op, quint64* out, const quint64* a, const quint64* b)
{
    const auto load = [](const quint64* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i ones = _mm_set1_epi32(-1);
    for (int w = 0; w < kBlockWords; w += 2) {
        const __m128i x = load(a + w);
        const __m128i r = op == VectorOp::kAnd ? _mm_and_si128(x, load(b + w))
                          : op == VectorOp::kOr ? _mm_or_si128(x, load(b + w))
                                                : _mm_xor_si128(x, ones);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + w), r);
    }
}
#endif

#if defined(ZV_GATE_AVX2)
[[gnu::target("avx2")]] void VectorAvx2(VectorOp op, quint64* out, const quint64* a, const quint64* b)
{
    const __m256i ones = _mm256_set1_epi32(-1);
    for (int w = 0; w < kBlockWords; w += 4) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + w));
        const __m256i r =
            op == VectorOp::kAnd  ? _mm256_and_si256(x, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + w)))
            : op == VectorOp::kOr ? _mm256_or_si256(x, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + w)))
                                  : _mm256_xor_si256(x, ones);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + w), r);
    }
}
#endif

struct Kernel
{
    int width = 1;
    bool avx2 = false;
    VectorKernel vector = &VectorPortable;
};

Kernel ChooseKernel(GateKernel wanted)
{
#if defined(ZV_GATE_AVX2)
    if ((wanted == GateKernel::kBest || wanted == GateKernel::kAvx2) && GateKernelHasAvx2())
        return {32, true, &VectorAvx2};
#endif
#if defined(__SSE2__)
    if (wanted != GateKernel::kPortable)
        return {16, false, &VectorSse2};
#endif
    return {1, false, &VectorPortable};
}

// Gathers the needed columns of one byte of rows [0, count) (the byte of row r at bytes + r *
// stride).  shuffles is that byte's, for rows of 2 to 16 bytes.  What the SIMD forms cannot take
// where it is goes through the staging array (at least kBlockRows bytes), zeros after the last row.
void GatherByte(const Kernel& kernel, const quint8* bytes, qsizetype stride, const StrideShuffles* shuffles, int count,
                quint8 needed, Columns columns, quint8* staging)
{
    if (kernel.width == 1) {
        GatherPortable(bytes, stride, count, needed, columns);
        return;
    }
    int done = 0;
#if defined(__SSE2__)
    if (!kernel.avx2 && stride == 1) {
        done = count / 16 * 16;
        GatherSse2(bytes, done, needed, columns, 0);
    }
#endif
#if defined(ZV_GATE_AVX2)
    if (kernel.avx2 && (stride == 1 || shuffles)) {
        done = count / 32 * 32;
        if (stride == 1)
            GatherAvx2(bytes, done, needed, columns, 0);
        else
            GatherAvx2Strided(bytes - shuffles->byte, *shuffles, done, needed, columns);
    }
#endif
    if (done == count)
        return;
    const int rest = count - done;
    const int whole = (rest + kernel.width - 1) / kernel.width * kernel.width;
    const quint8* p = bytes + qsizetype(done) * stride;
    for (int i = 0; i < rest; ++i, p += stride)
        staging[i] = *p;
    std::fill(staging + rest, staging + whole, quint8(0));
#if defined(ZV_GATE_AVX2)
    if (kernel.avx2) {
        GatherAvx2(staging, whole, needed, columns, done);
        return;
    }
#endif
#if defined(__SSE2__)
    GatherSse2(staging, whole, needed, columns, done);
#endif
}

// Writes the columns in written back into one byte of rows [0, count), as GatherByte reads them.
void ScatterByte(const Kernel& kernel, quint8* bytes, qsizetype stride, const StrideShuffles* shuffles, int count,
                 quint8 written, ConstColumns columns, quint8* staging)
{
    if (kernel.width == 1) {
        ScatterPortable(bytes, stride, count, written, columns);
        return;
    }
    int done = 0;
#if defined(__SSE2__)
    if (!kernel.avx2 && stride == 1) {
        done = count / 16 * 16;
        ScatterSse2(bytes, done, written, columns, 0);
    }
#endif
#if defined(ZV_GATE_AVX2)
    if (kernel.avx2 && (stride == 1 || shuffles)) {
        done = count / 32 * 32;
        if (stride == 1)
            ScatterAvx2(bytes, done, written, columns, 0);
        else
            ScatterAvx2Strided(bytes - shuffles->byte, *shuffles, done, written, columns);
    }
#endif
    if (done == count)
        return;
    const int rest = count - done;
    const int whole = (rest + kernel.width - 1) / kernel.width * kernel.width;
    quint8* p = bytes + qsizetype(done) * stride;
    for (int i = 0; i < rest; ++i, p += stride)
        staging[i] = *p;
    std::fill(staging + rest, staging + whole, quint8(0));
#if defined(ZV_GATE_AVX2)
    if (kernel.avx2)
        ScatterAvx2(staging, whole, written, columns, done);
    else
#endif
#if defined(__SSE2__)
        ScatterSse2(staging, whole, written, columns, done);
#endif
    p = bytes + qsizetype(done) * stride;
    for (int i = 0; i < rest; ++i, p += stride)
        *p = staging[i];
}

// --- Blocks -------------------------------------------------------------------------------------------

// The shuffles of a byte of a bit group's rows, when the AVX2 form takes them where they are.
std::unique_ptr<StrideShuffles> ShufflesFor(qsizetype stride, int byte)
{
    if (stride < 2 || stride > StrideShuffles::kMaxStride)
        return nullptr;
    return std::make_unique<StrideShuffles>(int(stride), byte);
}

// The columns of a bit group that a block reads, by byte: which bits, and the vector of each.
class ColumnVectors
{
public:
    explicit ColumnVectors(const BitColumns& group) : m_group(group)
    {
        const int bytes = group.row0 && group.columns > 0 ? (group.columns + 7) / 8 : 0;
        m_needed.assign(size_t(bytes), 0);
        m_slot.assign(size_t(bytes) * 8, -1);
        m_shuffles.resize(size_t(bytes));
    }
    void Need(int column)
    {
        if (column < 0 || size_t(column) >= m_slot.size() || m_slot[size_t(column)] >= 0)
            return;
        m_slot[size_t(column)] = int(m_vectors.size());
        m_vectors.emplace_back();
        m_needed[size_t(column >> 3)] |= quint8(1u << (column & 7));
        if (!m_shuffles[size_t(column >> 3)])
            m_shuffles[size_t(column >> 3)] = ShufflesFor(m_group.stride, column >> 3);
    }
    // The vector of a needed column (valid once every column is named).
    const quint64* Column(int column) const { return m_vectors[size_t(m_slot[size_t(column)])].data(); }

    // Gathers every needed column of rows [first, first + count) of the group.
    void Gather(int first, int count, const Kernel& kernel, quint8* staging)
    {
        std::array<quint64*, 8> columns{};
        for (size_t byte = 0; byte < m_needed.size(); ++byte) {
            const quint8 needed = m_needed[byte];
            if (!needed)
                continue;
            for (int k = 0; k < 8; ++k)
                columns[size_t(k)] = (needed >> k) & 1u ? m_vectors[size_t(m_slot[byte * 8 + size_t(k)])].data() : nullptr;
            const quint8* bytes = m_group.row0 + qsizetype(first) * m_group.stride + qsizetype(byte);
            GatherByte(kernel, bytes, m_group.stride, m_shuffles[byte].get(), count, needed, columns.data(), staging);
        }
    }

private:
    BitColumns m_group;
    std::vector<quint8> m_needed;
    std::vector<int> m_slot;
    std::vector<Vector> m_vectors;
    std::vector<std::unique_ptr<StrideShuffles>> m_shuffles;
};

// A gate's steps over one block.  A reference pushes the vector it names; an operator writes
// into the vector of its stack level.
struct BlockProgram
{
    struct Operand
    {
        quint8 unit;
        const quint64* vector;  // references: what they push
    };
    std::vector<Operand> steps;
    int depth = 0;
};

const quint64* ZeroVector()
{
    static const Vector zeros{};
    return zeros.data();
}

// --- One region byte in, one gate byte out ----------------------------------------------------------
//
// When every region column the gates read lies in one byte of the region rows, no gate reads a
// gate column as stored (only gates computed before it here), and every computed gate lies in one
// byte of the gate rows, the computed bits of a row are a function of that one region byte.  The
// function is made once per call as a table: the gates' steps run over all 256 values of the byte
// at once (bit x of a 256-bit vector is the value for byte x), and the table keeps, for the bits
// of the byte that are read, the computed gate bits.  The rows are then gone through once, each
// row's region byte looked up and the result merged into its gate byte, the other bits kept.

using ByteVector = std::array<quint64, 4>;

struct ByteTable
{
    int inputByte = -1;  // of the region rows; -1: no region column is read
    int shift = 0;       // the bits read are [shift, shift + width) of that byte
    int width = 0;
    int outputByte = 0;
    quint8 written = 0;
    std::array<quint8, 256> values{};  // by (byte >> shift) & (2^width - 1)
};

// The values of bit k of a byte, over the 256 bytes: bits 0 .. 5 follow the bit's place within a
// word, bits 6 and 7 the word.
ByteVector BitOfByte(int k)
{
    constexpr quint64 kWithinWord[6] = {0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull, 0xF0F0F0F0F0F0F0F0ull,
                                        0xFF00FF00FF00FF00ull, 0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull};
    ByteVector vector{};
    for (size_t w = 0; w < vector.size(); ++w)
        vector[w] = k < 6 ? kWithinWord[k] : ((w >> (k - 6)) & 1u) ? ~quint64(0) : 0;
    return vector;
}

// The table of the call, when the gates allow one.
bool MakeByteTable(const BitColumns& regions, const BitColumns& gates, const std::vector<GateTask>& tasks,
                   const std::vector<std::vector<GateProgram::Step>>& steps, const std::vector<bool>& computed,
                   ByteTable& table)
{
    const bool haveRegions = regions.row0 && regions.columns > 0;
    const bool haveGates = gates.row0 && gates.columns > 0;
    const int gateCount = int(tasks.size());
    int inputByte = -1;
    int outputByte = -1;
    quint8 read = 0;
    quint8 written = 0;
    for (int j = 0; j < gateCount; ++j) {
        if (!computed[size_t(j)])
            continue;
        if (outputByte >= 0 && outputByte != (j >> 3))
            return false;
        outputByte = j >> 3;
        written |= quint8(1u << (j & 7));
        for (const GateProgram::Step& step : steps[size_t(j)]) {
            if (step.unit == kRegion && haveRegions) {
                if (inputByte >= 0 && inputByte != (step.column >> 3))
                    return false;
                inputByte = step.column >> 3;
                read |= quint8(1u << (step.column & 7));
            } else if (step.unit == kGate && haveGates && !(step.column < j && computed[size_t(step.column)])) {
                return false;
            }
        }
    }
    if (outputByte < 0)
        return false;

    std::vector<ByteVector> values(static_cast<size_t>(gateCount));
    size_t longest = 0;
    for (const std::vector<GateProgram::Step>& gate : steps)
        longest = std::max(longest, gate.size());
    std::vector<ByteVector> stack;
    stack.reserve(longest);
    for (int j = 0; j < gateCount; ++j) {
        if (!computed[size_t(j)])
            continue;
        if (tasks[size_t(j)].mode == GateTask::kAllPass) {
            values[size_t(j)].fill(~quint64(0));
            continue;
        }
        stack.clear();
        for (const GateProgram::Step& step : steps[size_t(j)]) {
            switch (step.unit) {
            case kRegion:
                stack.push_back(haveRegions ? BitOfByte(step.column & 7) : ByteVector{});
                break;
            case kGate:
                stack.push_back(haveGates ? values[size_t(step.column)] : ByteVector{});
                break;
            case kNot:
                for (quint64& w : stack.back())
                    w = ~w;
                break;
            default: {
                const ByteVector b = stack.back();
                stack.pop_back();
                for (size_t w = 0; w < b.size(); ++w)
                    stack.back()[w] = step.unit == kAnd ? stack.back()[w] & b[w] : stack.back()[w] | b[w];
                break;
            }
            }
        }
        values[size_t(j)] = stack.empty() ? ByteVector{} : stack.back();
    }

    table.inputByte = inputByte;
    table.shift = read ? __builtin_ctz(read) : 0;
    table.width = read ? 32 - __builtin_clz(unsigned(read)) - table.shift : 0;
    table.outputByte = outputByte;
    table.written = written;
    table.values.fill(0);
    int outputs[8];
    int outputCount = 0;
    for (int j = outputByte * 8; j < gateCount && j < outputByte * 8 + 8; ++j) {
        if (computed[size_t(j)])
            outputs[outputCount++] = j;
    }
    for (int y = 0; y < (1 << table.width); ++y) {
        const int x = y << table.shift;
        unsigned bits = 0;
        for (int t = 0; t < outputCount; ++t)
            bits |= unsigned((values[size_t(outputs[t])][size_t(x >> 6)] >> (x & 63)) & 1u) << (outputs[t] & 7);
        table.values[size_t(y)] = quint8(bits);
    }
    return true;
}

// Rows [first, rows) one at a time; in is the region byte of row 0 (null: none is read), out the
// gate byte of row 0.
void LookUpPortable(const quint8* in, qsizetype inStride, quint8* out, qsizetype outStride, int first, int rows,
                    const ByteTable& table)
{
    // Everything the loop reads of the table in locals: its byte stores could alias them.
    const quint8 keep = quint8(~table.written);
    quint8* o = out + qsizetype(first) * outStride;
    if (!in) {
        const quint8 value = table.values[0];
        for (int r = first; r < rows; ++r, o += outStride)
            *o = quint8((*o & keep) | value);
        return;
    }
    const unsigned mask = (1u << table.width) - 1;
    const int shift = table.shift;
    const quint8* values = table.values.data();
    const quint8* x = in + qsizetype(first) * inStride;
    for (int r = first; r < rows; ++r, o += outStride, x += inStride)
        *o = quint8((*o & keep) | values[(unsigned(*x) >> shift) & mask]);
}

#if defined(ZV_GATE_AVX2)

// The table in shuffles: 16 entries a shuffle, the entries of the bits above the fourth chosen
// by blends on those bits, one after the other.
struct TableShuffles
{
    int count = 1;
    __m128i shift;
    __m256i mask;
    __m256i tables[16];

    [[gnu::target("avx2")]] explicit TableShuffles(const ByteTable& table)
        : count(table.width > 4 ? 1 << (table.width - 4) : 1),
          shift(_mm_cvtsi32_si128(table.shift)),
          mask(_mm256_set1_epi8(char((1u << table.width) - 1)))
    {
        for (int h = 0; h < count; ++h)
            tables[h] = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.values.data() + 16 * h)));
    }

    // The table's values of 32 bytes; Count is count where it is known when compiling (1 or 2),
    // else 0.
    template <int Count>
    [[gnu::target("avx2")]] __m256i LookUp(__m256i x) const
    {
        const __m256i y = _mm256_and_si256(_mm256_srl_epi16(x, shift), mask);
        if constexpr (Count == 1)
            return _mm256_shuffle_epi8(tables[0], y);
        const __m256i low = _mm256_and_si256(y, _mm256_set1_epi8(0x0F));
        // The blends look at the top bit of each byte: bit 4 + k moved there.
        if constexpr (Count == 2)
            return _mm256_blendv_epi8(_mm256_shuffle_epi8(tables[0], low), _mm256_shuffle_epi8(tables[1], low),
                                      _mm256_slli_epi16(y, 3));
        __m256i r[16];
        for (int h = 0; h < count; ++h)
            r[h] = _mm256_shuffle_epi8(tables[h], low);
        for (int k = 0, n = count; n > 1; ++k, n /= 2) {
            const __m256i by = _mm256_sll_epi16(y, _mm_cvtsi32_si128(3 - k));
            for (int m = 0; m < n / 2; ++m)
                r[m] = _mm256_blendv_epi8(r[2 * m], r[2 * m + 1], by);
        }
        return r[0];
    }
};

// No region byte: every row looks up byte 0.
struct NoRows
{
    [[gnu::target("avx2")]] __m256i operator()(int) const { return _mm256_setzero_si256(); }
};

template <int Count, class Load, class Write>
[[gnu::target("avx2")]] void LookUpRows(const Load& load, const Write& write, int count, const TableShuffles& table)
{
    for (int i = 0; i < count; i += 32)
        write(i, table.LookUp<Count>(load(i)));
}

template <class Load, class Write>
[[gnu::target("avx2")]] void LookUpRows(const Load& load, const Write& write, int count, const TableShuffles& table)
{
    if (table.count == 1)
        LookUpRows<1>(load, write, count, table);
    else if (table.count == 2)
        LookUpRows<2>(load, write, count, table);
    else
        LookUpRows<0>(load, write, count, table);
}

// Both groups with rows of two bytes: 16 rows a register as 16-bit lanes.  The bytes of 32 rows
// are packed into one register (rows 0-7 and 16-23 in the low lane, 8-15 and 24-31 in the high
// one), looked up, and unpacked back into the lanes, which undoes the packing's order.
template <int Count>
[[gnu::target("avx2")]] void LookUpTwoByteRows(const quint8* in, quint8* out, int count, const ByteTable& table,
                                               const TableShuffles& shuffles)
{
    const quint8* inRows = in - table.inputByte;
    quint8* outRows = out - table.outputByte;
    const __m256i lowByte = _mm256_set1_epi16(0x00FF);
    const __m256i keep = _mm256_set1_epi16(qint16(~(quint16(table.written) << (8 * table.outputByte))));
    const __m256i zero = _mm256_setzero_si256();
    for (int i = 0; i < count; i += 32) {
        const auto* at = reinterpret_cast<const __m256i*>(inRows + qsizetype(i) * 2);
        __m256i first16 = _mm256_loadu_si256(at);
        __m256i second16 = _mm256_loadu_si256(at + 1);
        if (table.inputByte) {
            first16 = _mm256_srli_epi16(first16, 8);
            second16 = _mm256_srli_epi16(second16, 8);
        } else {
            first16 = _mm256_and_si256(first16, lowByte);
            second16 = _mm256_and_si256(second16, lowByte);
        }
        const __m256i bytes = _mm256_packus_epi16(first16, second16);
        const __m256i values = shuffles.LookUp<Count>(bytes);
        const __m256i first = table.outputByte ? _mm256_unpacklo_epi8(zero, values) : _mm256_unpacklo_epi8(values, zero);
        const __m256i second = table.outputByte ? _mm256_unpackhi_epi8(zero, values) : _mm256_unpackhi_epi8(values, zero);
        auto* o = reinterpret_cast<__m256i*>(outRows + qsizetype(i) * 2);
        _mm256_storeu_si256(o, _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(o), keep), first));
        _mm256_storeu_si256(o + 1, _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(o + 1), keep), second));
    }
}

// Both groups with rows of S bytes, S known when compiling.
template <int S>
[[gnu::target("avx2")]] void LookUpSameStride(const quint8* in, quint8* out, int count, const ByteTable& table,
                                              const TableShuffles& shuffles)
{
    if constexpr (S == 1) {
        LookUpRows(ContiguousRows{in}, ContiguousWriter(out, table.written), count, shuffles);
    } else if constexpr (S == 2) {
        if (shuffles.count == 1)
            LookUpTwoByteRows<1>(in, out, count, table, shuffles);
        else if (shuffles.count == 2)
            LookUpTwoByteRows<2>(in, out, count, table, shuffles);
        else
            LookUpTwoByteRows<0>(in, out, count, table, shuffles);
    } else {
        const StridedRows<S> load(in - table.inputByte, StrideShuffles(S, table.inputByte));
        const StridedWriter<S> write(out - table.outputByte, StrideShuffles(S, table.outputByte), table.written);
        LookUpRows(load, write, count, shuffles);
    }
}

template <class Load>
[[gnu::target("avx2")]] void LookUpInto(const Load& load, quint8* out, qsizetype outStride, int count,
                                        const ByteTable& table, const TableShuffles& shuffles)
{
    if (outStride == 1) {
        LookUpRows(load, ContiguousWriter(out, table.written), count, shuffles);
        return;
    }
    const StridedWriter<> write(out - table.outputByte, StrideShuffles(int(outStride), table.outputByte), table.written);
    LookUpRows(load, write, count, shuffles);
}

// Whole 32 rows where both groups have rows of 1 to 16 bytes; the rows done.  The usual strides,
// the same in both groups, have forms of their own.
[[gnu::target("avx2")]] int LookUpAvx2(const quint8* in, qsizetype inStride, quint8* out, qsizetype outStride, int rows,
                                       const ByteTable& table)
{
    const auto fits = [](qsizetype stride) { return stride >= 1 && stride <= StrideShuffles::kMaxStride; };
    if (!fits(outStride) || (in && !fits(inStride)))
        return 0;
    const int count = rows / 32 * 32;
    const TableShuffles shuffles(table);
    if (in && inStride == outStride && inStride <= 4) {
        switch (inStride) {
        case 1:
            LookUpSameStride<1>(in, out, count, table, shuffles);
            break;
        case 2:
            LookUpSameStride<2>(in, out, count, table, shuffles);
            break;
        case 3:
            LookUpSameStride<3>(in, out, count, table, shuffles);
            break;
        default:
            LookUpSameStride<4>(in, out, count, table, shuffles);
            break;
        }
    } else if (!in) {
        LookUpInto(NoRows{}, out, outStride, count, table, shuffles);
    } else if (inStride == 1) {
        LookUpInto(ContiguousRows{in}, out, outStride, count, table, shuffles);
    } else {
        const StridedRows<> load(in - table.inputByte, StrideShuffles(int(inStride), table.inputByte));
        LookUpInto(load, out, outStride, count, table, shuffles);
    }
    return count;
}

#endif

// The rows by the table: the AVX2 kernel takes whole 32 rows, the other kernels and the last rows
// go one at a time.  The region rows and the gate rows must not share memory.
void LookUpRowsOf(const Kernel& kernel, const BitColumns& regions, quint8* out0, qsizetype outStride, int rows,
                  const ByteTable& table)
{
    const quint8* in = table.inputByte >= 0 ? regions.row0 + table.inputByte : nullptr;
    quint8* out = out0 + table.outputByte;
    int done = 0;
#if defined(ZV_GATE_AVX2)
    if (kernel.avx2)
        done = LookUpAvx2(in, regions.stride, out, outStride, rows, table);
#else
    (void)kernel;
#endif
    LookUpPortable(in, regions.stride, out, outStride, done, rows, table);
}

// Whether the rows of two groups lie apart.
bool Apart(const quint8* a, qsizetype aStride, const quint8* b, qsizetype bStride, int rows)
{
    const auto end = [rows](const quint8* p, qsizetype stride) { return p + qsizetype(rows) * stride; };
    return !a || end(a, aStride) <= b || end(b, bStride) <= a;
}

}  // namespace

bool GateKernelHasAvx2()
{
#if defined(ZV_GATE_AVX2)
    return zv::CpuHasAvx2();
#else
    return false;
#endif
}

void EvaluateGates(const BitColumns& regions, const BitColumns& gates, quint8* out0, qsizetype outStride, int rows,
                   const std::vector<GateTask>& tasks, GateKernel kernelWanted)
{
    const int gateCount = int(tasks.size());
    if (rows <= 0 || gateCount == 0 || !out0)
        return;
    const Kernel kernel = ChooseKernel(kernelWanted);

    // The steps of each gate, and which gates are computed here.
    std::vector<bool> computedBefore(size_t(gateCount), false);
    std::vector<std::vector<GateProgram::Step>> steps(static_cast<size_t>(gateCount));
    for (int j = 0; j < gateCount; ++j) {
        const GateTask& task = tasks[size_t(j)];
        if (task.mode == GateTask::kEvaluate && task.program)
            steps[size_t(j)] = task.program->Steps();
        computedBefore[size_t(j)] = task.mode == GateTask::kAllPass || (task.mode == GateTask::kEvaluate && task.program);
    }

    // One region byte in and one gate byte out: the rows by a table, in one pass.
    ByteTable table;
    if (Apart(regions.row0, regions.stride, out0, outStride, rows)
        && MakeByteTable(regions, gates, tasks, steps, computedBefore, table)) {
        LookUpRowsOf(kernel, regions, out0, outStride, rows, table);
        return;
    }

    // The vectors of a block: region columns and stored gate columns that are read, one computed
    // vector per gate.
    ColumnVectors regionColumns(regions);
    ColumnVectors storedGates(gates);
    std::vector<Vector> computed(static_cast<size_t>(gateCount));
    for (int j = 0; j < gateCount; ++j) {
        for (const GateProgram::Step& step : steps[size_t(j)]) {
            if (step.unit == kRegion && regions.row0 && regions.columns > 0)
                regionColumns.Need(step.column);
            // A gate before this one that is computed here is read as just computed, any other
            // as stored.
            else if (step.unit == kGate && gates.row0 && gates.columns > 0
                     && !(step.column < j && computedBefore[size_t(step.column)]))
                storedGates.Need(step.column);
        }
    }

    // The steps with the vectors they push, and one vector per stack level.
    std::vector<BlockProgram> programs(static_cast<size_t>(gateCount));
    int depth = 1;
    for (int j = 0; j < gateCount; ++j) {
        BlockProgram& program = programs[size_t(j)];
        int level = 0;
        for (const GateProgram::Step& step : steps[size_t(j)]) {
            const quint64* vector = nullptr;
            if (step.unit == kRegion)
                vector = regions.row0 && regions.columns > 0 ? regionColumns.Column(step.column) : ZeroVector();
            else if (step.unit == kGate && !(gates.row0 && gates.columns > 0))
                vector = ZeroVector();
            else if (step.unit == kGate)
                vector = step.column < j && computedBefore[size_t(step.column)] ? computed[size_t(step.column)].data()
                                                                                 : storedGates.Column(step.column);
            program.steps.push_back({step.unit, vector});
            level += vector ? 1 : (step.unit == kNot ? 0 : -1);
            program.depth = std::max(program.depth, level);
        }
        depth = std::max(depth, program.depth);
    }
    std::vector<Vector> levels(static_cast<size_t>(depth));
    std::vector<const quint64*> stack(static_cast<size_t>(depth));

    // The gate bytes written, with the columns of each.
    const int gateBytes = (gateCount + 7) / 8;
    std::vector<quint8> written(size_t(gateBytes), 0);
    for (int j = 0; j < gateCount; ++j) {
        if (computedBefore[size_t(j)])
            written[size_t(j >> 3)] |= quint8(1u << (j & 7));
    }

    std::vector<std::unique_ptr<StrideShuffles>> outShuffles(static_cast<size_t>(gateBytes));
    for (int byte = 0; byte < gateBytes; ++byte) {
        if (written[size_t(byte)])
            outShuffles[size_t(byte)] = ShufflesFor(outStride, byte);
    }
    std::vector<quint8> staging(static_cast<size_t>(kBlockRows));
    for (int first = 0; first < rows; first += kBlockRows) {
        const int count = std::min(kBlockRows, rows - first);
        regionColumns.Gather(first, count, kernel, staging.data());
        storedGates.Gather(first, count, kernel, staging.data());

        for (int j = 0; j < gateCount; ++j) {
            const GateTask& task = tasks[size_t(j)];
            quint64* result = computed[size_t(j)].data();
            if (task.mode == GateTask::kAllPass) {
                std::fill(result, result + kBlockWords, ~quint64(0));
                continue;
            }
            if (!computedBefore[size_t(j)])
                continue;
            int top = -1;
            for (const BlockProgram::Operand& step : programs[size_t(j)].steps) {
                if (step.vector) {
                    stack[size_t(++top)] = step.vector;
                    continue;
                }
                if (step.unit == kNot) {
                    quint64* out = levels[size_t(top)].data();
                    kernel.vector(VectorOp::kNot, out, stack[size_t(top)], nullptr);
                    stack[size_t(top)] = out;
                    continue;
                }
                --top;
                quint64* out = levels[size_t(top)].data();
                kernel.vector(step.unit == kAnd ? VectorOp::kAnd : VectorOp::kOr, out, stack[size_t(top)],
                              stack[size_t(top) + 1]);
                stack[size_t(top)] = out;
            }
            const quint64* value = top >= 0 ? stack[size_t(top)] : ZeroVector();
            std::memcpy(result, value, sizeof(Vector));
        }

        std::array<const quint64*, 8> columns{};
        for (int byte = 0; byte < gateBytes; ++byte) {
            const quint8 mask = written[size_t(byte)];
            if (!mask)
                continue;
            for (int k = 0; k < 8; ++k)
                columns[size_t(k)] = (mask >> k) & 1u ? computed[size_t(byte * 8 + k)].data() : nullptr;
            ScatterByte(kernel, out0 + qsizetype(first) * outStride + byte, outStride, outShuffles[size_t(byte)].get(),
                        count, mask, columns.data(), staging.data());
        }
    }
}

}  // namespace zv::gate
