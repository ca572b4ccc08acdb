#include "filesystem/FcsListCodec.h"

#include "ErrorHandling/CErrorCodes.h"
#include "Utilities/CpuFeatures.h"
#include "filesystem/CBuffer.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

static_assert(std::endian::native == std::endian::little, "the DATA codec assumes a little-endian host");

namespace zv::fcs {

void RangeMask(double range, quint32* mask, quint32* max)
{
    if (!(range >= 1.0) || range > 4294967295.0) {
        *mask = *max = 0xFFFFFFFFu;
        return;
    }
    const quint32 r = static_cast<quint32>(range);
    quint64 power = 1;
    while (power < r)
        power <<= 1;
    *mask = power >= (quint64(1) << 32) ? 0xFFFFFFFFu : static_cast<quint32>(power - 1);
    *max = r - 1;
}

void ParseByteOrders(const QString& text, std::array<std::array<quint8, 4>, 4>* orders, bool* swap4)
{
    const QStringList sections = text.split(QLatin1Char(';'));
    for (int i = 0; i < 3; ++i) {
        const int width = i + 2;
        const QString section = i < sections.size() ? sections[i].trimmed() : QString();
        const QStringList fields = section.split(QLatin1Char(','));
        std::array<quint8, 4> identity{};
        for (int j = 0; j < width; ++j)
            identity[j] = static_cast<quint8>(j);
        std::array<quint8, 4> list = identity;
        bool valid = fields.size() >= width;
        for (int j = 0; valid && j < width; ++j) {
            bool ok = false;
            const int position = fields[j].trimmed().toInt(&ok) - 1;
            valid = ok && position >= 0 && position < width;
            list[j] = static_cast<quint8>(valid ? position : 0);
        }
        if (!valid)
            list = identity;
        (*orders)[width - 1] = list;
        if (width == 4)
            *swap4 = section != QLatin1String("1,2,3,4");
    }
}

ListLayout MakeListLayout(qint32 dataType, const std::vector<qint32>& widths, const std::vector<double>& ranges,
                          const std::array<std::array<quint8, 4>, 4>& orders, bool swapDouble)
{
    ListLayout layout;
    layout.dataType = dataType;
    layout.fields.resize(widths.size());
    qint64 offset = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        ListField& field = layout.fields[i];
        const qint32 w = widths[i];
        const bool ok = dataType == kTypeInteger ? (w >= 1 && w <= 4)
                        : dataType == kTypeFloat ? w == 4
                        : dataType == kTypeDouble ? w == 8
                                                  : (w >= 0 && w <= 8);
        if (!ok)
            CErrorCodes::Throw(CErrorCodes::PnBUnimplementedValue);
        field.width = w;
        field.offset = static_cast<qint32>(offset);
        if (w == 8) {
            for (int k = 0; k < 8; ++k)
                field.order[k] = static_cast<quint8>(swapDouble ? 7 - k : k);
        } else if (w > 0) {
            for (int k = 0; k < w; ++k)
                field.order[k] = std::min<quint8>(orders[w - 1][k], static_cast<quint8>(w - 1));
        }
        if (dataType == kTypeInteger)
            RangeMask(i < ranges.size() ? ranges[i] : 0.0, &field.mask, &field.max);
        offset += w;
        if (offset > 0x7FFFFFFF)
            CErrorCodes::Throw(CErrorCodes::PnBUnimplementedValue);
    }
    layout.bytesPerEvent = static_cast<qint32>(offset);
    return layout;
}

namespace {

// Events decoded or encoded field after field before the next events are taken.
constexpr qint64 kTileEvents = 256;

// How a field's bytes map to significance; the common orders get a load of their own.
enum class Kind { Identity, Reverse, PairSwap, Other };

Kind KindOf(const ListField& f)
{
    bool identity = true, reverse = true, pairs = f.width == 4;
    for (int k = 0; k < f.width; ++k) {
        identity &= f.order[k] == k;
        reverse &= f.order[k] == f.width - 1 - k;
    }
    if (pairs)
        pairs = f.order[0] == 1 && f.order[1] == 0 && f.order[2] == 3 && f.order[3] == 2;
    return identity ? Kind::Identity : reverse ? Kind::Reverse : pairs ? Kind::PairSwap : Kind::Other;
}

template <int W, Kind K>
inline quint32 Load(const quint8* p, const quint8* order)
{
    if constexpr (W == 1) {
        return p[0];
    } else if constexpr (W == 4 && K != Kind::Other) {
        quint32 x;
        std::memcpy(&x, p, 4);
        if constexpr (K == Kind::Reverse)
            x = __builtin_bswap32(x);
        else if constexpr (K == Kind::PairSwap)
            x = ((x & 0x00FF00FFu) << 8) | ((x >> 8) & 0x00FF00FFu);
        return x;
    } else if constexpr (W == 2 && K == Kind::Identity) {
        return quint32(p[0]) | quint32(p[1]) << 8;
    } else if constexpr (W == 2 && K == Kind::Reverse) {
        return quint32(p[1]) | quint32(p[0]) << 8;
    } else {
        quint32 v = 0;
        for (int k = 0; k < W; ++k)
            v |= quint32(p[order[k]]) << (8 * k);
        return v;
    }
}

template <int W, Kind K>
void DecodeIntegerField(const quint8* src, qint64 stride, qint64 events, const ListField& f, quint32* out,
                        qint64 outStride)
{
    const quint32 mask = f.mask, max = f.max;
    const quint8* order = f.order.data();
    for (qint64 e = 0; e < events; ++e) {
        const quint32 v = Load<W, K>(src + e * stride, order) & mask;
        out[e * outStride] = v < max ? v : max;
    }
}

template <int W>
void DecodeIntegerFieldOfWidth(Kind kind, const quint8* src, qint64 stride, qint64 events, const ListField& f,
                               quint32* out, qint64 outStride)
{
    switch (kind) {
    case Kind::Identity: DecodeIntegerField<W, Kind::Identity>(src, stride, events, f, out, outStride); break;
    case Kind::Reverse: DecodeIntegerField<W, Kind::Reverse>(src, stride, events, f, out, outStride); break;
    case Kind::PairSwap: DecodeIntegerField<W, Kind::PairSwap>(src, stride, events, f, out, outStride); break;
    case Kind::Other: DecodeIntegerField<W, Kind::Other>(src, stride, events, f, out, outStride); break;
    }
}

#if defined(__SSE2__)
// Integer data of 16-bit fields of one byte order (and not too many of them): an event is a run
// of 16-bit values in the order of the buffer's columns, so whole groups of eight events are
// decoded as one flat array, eight values at a time, against the columns' masks and clamps laid
// out once for eight events.
constexpr qint64 kFlat16Parameters = 32;

struct Flat16
{
    bool usable = false;
    bool reverse = false;
    alignas(16) quint32 masks[8 * kFlat16Parameters];
    alignas(16) quint32 clamps[8 * kFlat16Parameters];
};

void MakeFlat16(const ListLayout& layout, Flat16* flat)
{
    const qint64 parameters = qint64(layout.fields.size());
    flat->usable = false;
    if (layout.dataType != kTypeInteger || parameters < 1 || parameters > kFlat16Parameters)
        return;
    const ListField& first = layout.fields.front();
    for (const ListField& f : layout.fields)
        if (f.width != 2 || f.order[0] != first.order[0] || f.order[1] != first.order[1])
            return;
    for (qint64 i = 0; i < 8 * parameters; ++i) {
        const ListField& f = layout.fields[size_t(i % parameters)];
        flat->masks[i] = f.mask;
        // Masked 16-bit values are at most 0xFFFF, so a clamp above it changes nothing and the
        // comparison stays in the signed range.
        flat->clamps[i] = std::min<quint32>(f.max, 0xFFFFu);
    }
    flat->reverse = first.order[0] == 1;
    flat->usable = true;
}

// The first events (a multiple of eight) of the tile through the flat layout.
void DecodeFlat16(const quint8* src, qint64 events, qint64 parameters, const Flat16& flat, quint32* out)
{
    const qint64 groupValues = 8 * parameters;
    const __m128i zero = _mm_setzero_si128();
    for (qint64 e = 0; e < events; e += 8) {
        const quint8* s = src + e * 2 * parameters;
        quint32* o = out + e * parameters;
        for (qint64 k = 0; k < groupValues; k += 8) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * k));
            if (flat.reverse)
                x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
            for (int half = 0; half < 2; ++half) {
                __m128i v = half == 0 ? _mm_unpacklo_epi16(x, zero) : _mm_unpackhi_epi16(x, zero);
                v = _mm_and_si128(v, _mm_load_si128(reinterpret_cast<const __m128i*>(flat.masks + k + 4 * half)));
                const __m128i clamp = _mm_load_si128(reinterpret_cast<const __m128i*>(flat.clamps + k + 4 * half));
                const __m128i above = _mm_cmpgt_epi32(v, clamp);
                v = _mm_or_si128(_mm_and_si128(above, clamp), _mm_andnot_si128(above, v));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k + 4 * half), v);
            }
        }
    }
}
#endif

// NaN and the infinities (all exponent bits set) become +0; branch-free, so the loops stay
// straight.
inline quint32 FiniteBits(quint32 bits)
{
    return bits & (quint32((bits & 0x7F800000u) == 0x7F800000u) - 1u);
}

#if defined(__SSE2__)
// Four float fields at a time: the bytes put in order inside the 16-bit halves, then the halves
// (big endian), and the not-finite values cleared; the same results as the one-by-one loop.
template <Kind K>
inline __m128i LoadFloats4(const quint8* p)
{
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (K == Kind::Reverse || K == Kind::PairSwap)
        x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
    if constexpr (K == Kind::Reverse) {
        x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
        x = _mm_shufflehi_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
    }
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    const __m128i notFinite = _mm_cmpeq_epi32(_mm_and_si128(x, exponent), exponent);
    return _mm_andnot_si128(notFinite, x);
}
#endif

template <Kind K>
void DecodeFloats(const quint8* src, qint64 count, float* out)
{
    qint64 i = 0;
#if defined(__SSE2__)
    if constexpr (K != Kind::Other)
        for (; i + 4 <= count; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), LoadFloats4<K>(src + 4 * i));
#endif
    for (; i < count; ++i) {
        const quint32 bits = FiniteBits(Load<4, K>(src + 4 * i, nullptr));
        std::memcpy(out + i, &bits, 4);
    }
}

void DecodeFloatsOther(const quint8* src, qint64 count, const quint8* order, float* out)
{
    for (qint64 i = 0; i < count; ++i) {
        const quint32 bits = FiniteBits(Load<4, Kind::Other>(src + 4 * i, order));
        std::memcpy(out + i, &bits, 4);
    }
}

template <bool Swap>
void DecodeDoubles(const quint8* src, qint64 count, float* out)
{
    for (qint64 i = 0; i < count; ++i) {
        quint64 bits;
        std::memcpy(&bits, src + 8 * i, 8);
        if constexpr (Swap)
            bits = __builtin_bswap64(bits);
        double d;
        std::memcpy(&d, &bits, 8);
        d = std::isfinite(d) ? std::clamp(d, -double(FLT_MAX), double(FLT_MAX)) : 0.0;
        out[i] = static_cast<float>(d);
    }
}

// Rounds half up and clamps to the 32-bit range, exactly as f + 0.5 truncated in double
// precision would, but in single precision and without branches: clamp, then convert.  The value
// is held to [0, largest float below 2^32] (not a number to 0); from 2^31 on, where the signed
// conversion cannot go, 2^31 is taken off (exactly: such floats are multiples of 256) and put
// back as the top bit.  Below 2^23 the fraction c - trunc(c) is exact and decides the rounding;
// from 2^23 on every float is a whole number and the fraction is 0.  Values from 2^32 on give
// 2^32 - 1.
inline quint32 RoundToUInt(float f)
{
    const quint32 big = 0u - quint32(f >= 4294967296.0f);
    float c = f > 0.0f ? f : 0.0f;
    c = c < 4294967040.0f ? c : 4294967040.0f;
    const quint32 high = quint32(c >= 2147483648.0f);
    c -= float(high) * 2147483648.0f;
    const qint32 whole = static_cast<qint32>(c);
    const float fraction = c - static_cast<float>(whole);
    return (quint32(whole) + quint32(fraction >= 0.5f) + (high << 31)) | big;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define ZV_FLOATS_TO_UINTS_AVX2 1
// The steps of RoundToUInt on eight values, for processors with AVX2.
[[gnu::target("avx2")]] inline __m256i RoundToUInts8(__m256 f)
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 two31 = _mm256_set1_ps(2147483648.0f);
    const __m256 two32 = _mm256_set1_ps(4294967296.0f);
    const __m256 top = _mm256_set1_ps(4294967040.0f);
    const __m256i topBit = _mm256_set1_epi32(qint32(0x80000000u));
    const __m256i big = _mm256_castps_si256(_mm256_cmp_ps(f, two32, _CMP_GE_OQ));
    __m256 c = _mm256_min_ps(_mm256_max_ps(f, zero), top);
    const __m256 high = _mm256_cmp_ps(c, two31, _CMP_GE_OQ);
    c = _mm256_sub_ps(c, _mm256_and_ps(high, two31));
    const __m256i whole = _mm256_cvttps_epi32(c);
    const __m256 fraction = _mm256_sub_ps(c, _mm256_cvtepi32_ps(whole));
    __m256i r = _mm256_sub_epi32(whole, _mm256_castps_si256(_mm256_cmp_ps(fraction, half, _CMP_GE_OQ)));
    r = _mm256_or_si256(r, _mm256_and_si256(_mm256_castps_si256(high), topBit));
    return _mm256_or_si256(r, big);
}

// The first whole multiple of eight values converted; the count of them returned.
[[gnu::target("avx2")]] qint64 FloatsToUIntsAvx2(const float* in, qint64 count, quint32* out)
{
    qint64 i = 0;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), RoundToUInts8(_mm256_loadu_ps(in + i)));
    return i;
}

// Float fields decoded and converted to integers in one pass, eight at a time, with the results
// of DecodeFloats followed by FloatsToUInts; the count of values done is returned.
template <Kind K>
[[gnu::target("avx2")]] qint64 DecodeFloatsAndUIntsAvx2(const quint8* src, qint64 count, float* floats, quint32* uints)
{
    // Bytes put in significance order inside each 32-bit field.
    const __m256i order = K == Kind::Reverse ? _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12,
                                                                3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12)
                                             : _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14,
                                                                1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    const __m256i exponent = _mm256_set1_epi32(0x7F800000);
    qint64 i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
        if constexpr (K != Kind::Identity)
            x = _mm256_shuffle_epi8(x, order);
        x = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_and_si256(x, exponent), exponent), x);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(floats + i), x);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(uints + i), RoundToUInts8(_mm256_castsi256_ps(x)));
    }
    return i;
}

#endif

void FloatsToUInts(const float* in, qint64 count, quint32* out)
{
    qint64 i = 0;
#if defined(ZV_FLOATS_TO_UINTS_AVX2)
    if (zv::CpuHasAvx2())
        i = FloatsToUIntsAvx2(in, count, out);
#endif
#if defined(__SSE2__)
    // Four at a time, the steps of RoundToUInt on whole registers (the maximum with 0 also turns
    // not a number into 0).
    const __m128 zero = _mm_setzero_ps();
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 two31 = _mm_set1_ps(2147483648.0f);
    const __m128 two32 = _mm_set1_ps(4294967296.0f);
    const __m128 top = _mm_set1_ps(4294967040.0f);
    const __m128i topBit = _mm_set1_epi32(qint32(0x80000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128 f = _mm_loadu_ps(in + i);
        const __m128i big = _mm_castps_si128(_mm_cmpge_ps(f, two32));
        __m128 c = _mm_min_ps(_mm_max_ps(f, zero), top);
        const __m128 high = _mm_cmpge_ps(c, two31);
        c = _mm_sub_ps(c, _mm_and_ps(high, two31));
        const __m128i whole = _mm_cvttps_epi32(c);
        const __m128 fraction = _mm_sub_ps(c, _mm_cvtepi32_ps(whole));
        // The comparison gives -1 where the value rounds up.
        __m128i r = _mm_sub_epi32(whole, _mm_castps_si128(_mm_cmpge_ps(fraction, half)));
        r = _mm_or_si128(r, _mm_and_si128(_mm_castps_si128(high), topBit));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(r, big));
    }
#endif
    for (; i < count; ++i)
        out[i] = RoundToUInt(in[i]);
}

void UIntsToFloats(const quint32* in, qint64 count, float* out)
{
    qint64 i = 0;
#if defined(__SSE2__)
    // Four at a time through the signed conversion, which is all the registers have: the high and
    // the low 16 bits each convert exactly, the high part times 2^16 stays exact, and the one
    // rounding of their sum is the rounding of the value itself.
    const __m128i low16 = _mm_set1_epi32(0xFFFF);
    const __m128 two16 = _mm_set1_ps(65536.0f);
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128 high = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(v, 16)), two16);
        const __m128 low = _mm_cvtepi32_ps(_mm_and_si128(v, low16));
        _mm_storeu_ps(out + i, _mm_add_ps(high, low));
    }
#endif
    for (; i < count; ++i)
        out[i] = static_cast<float>(in[i]);
}

// Every field of a float or double layout has the same width and order, so an event is a run of
// equal fields and the block is decoded as one flat array of values.
bool FlatLayout(const ListLayout& layout)
{
    if (layout.fields.empty())
        return false;
    const ListField& first = layout.fields.front();
    for (const ListField& f : layout.fields)
        if (f.width != first.width || f.order != first.order)
            return false;
    return true;
}

template <int W, Kind K, typename T>
void StoreField(quint8* dst, qint64 stride, qint64 events, const quint8* order, const T* in, qint64 inStride)
{
    static_assert(sizeof(T) == 4);
    for (qint64 e = 0; e < events; ++e) {
        quint32 v;
        std::memcpy(&v, in + e * inStride, 4);
        quint8* p = dst + e * stride;
        if constexpr (W == 4 && K == Kind::Identity) {
            std::memcpy(p, &v, 4);
        } else if constexpr (W == 4 && K == Kind::Reverse) {
            v = __builtin_bswap32(v);
            std::memcpy(p, &v, 4);
        } else {
            for (int k = 0; k < W; ++k)
                p[order[k]] = static_cast<quint8>(v >> (8 * k));
        }
    }
}

template <int W, typename T>
void StoreFieldOfWidth(Kind kind, quint8* dst, qint64 stride, qint64 events, const quint8* order, const T* in,
                       qint64 inStride)
{
    switch (kind) {
    case Kind::Identity: StoreField<W, Kind::Identity>(dst, stride, events, order, in, inStride); break;
    case Kind::Reverse: StoreField<W, Kind::Reverse>(dst, stride, events, order, in, inStride); break;
    default: StoreField<W, Kind::Other>(dst, stride, events, order, in, inStride); break;
    }
}

// One 4-byte field per column of a buffer of the given columns, all in one byte order, back to
// back in column order: an event is the bytes of its row, in that order.
bool Flat4(const ListLayout& layout, qint64 columns)
{
    if (columns < 1 || columns != qint64(layout.fields.size()) || layout.bytesPerEvent != 4 * columns ||
        !FlatLayout(layout) || layout.fields.front().width != 4)
        return false;
    for (size_t j = 0; j < layout.fields.size(); ++j)
        if (layout.fields[j].offset != qint32(4 * j))
            return false;
    return true;
}

// The 32-bit values of a flat layout of 4-byte fields, one field per column: the bytes of an event
// are the values of its row one after another, so the whole block is stored as one array, copied
// as it is or with the bytes of every value swapped.  False when the order is neither.
bool EncodeFlat4(const void* values, qint64 count, Kind kind, quint8* out)
{
    if (kind == Kind::Identity) {
        std::memcpy(out, values, size_t(count) * 4);
        return true;
    }
    if (kind != Kind::Reverse && kind != Kind::PairSwap)
        return false;
    const auto* in = static_cast<const quint8*>(values);
    qint64 i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i));
        x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
        if (kind == Kind::Reverse) {
            x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
            x = _mm_shufflehi_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), x);
    }
#endif
    for (; i < count; ++i) {
        quint32 v;
        std::memcpy(&v, in + 4 * i, 4);
        v = kind == Kind::Reverse ? __builtin_bswap32(v) : ((v & 0x00FF00FFu) << 8) | ((v >> 8) & 0x00FF00FFu);
        std::memcpy(out + 4 * i, &v, 4);
    }
    return true;
}

// Fields of 1 to 4 bytes get the low bytes of the 32-bit values; 8-byte fields the value as a
// double.  Tile by tile, like the decoder.
template <typename T>
qint64 Encode(const T* values, qint64 used, qint32 parameters, const ListLayout& layout, quint8* out)
{
    const qint64 stride = layout.bytesPerEvent;
    const qint64 columns = std::min<qint64>(parameters, qint64(layout.fields.size()));
    // One 4-byte field per column of the buffer, all in one byte order and back to back in column
    // order: an event is its row.
    if (used > 0 && Flat4(layout, parameters) && EncodeFlat4(values, used * columns, KindOf(layout.fields.front()), out))
        return used * stride;
    for (qint64 start = 0; start < used; start += kTileEvents) {
        const qint64 n = std::min(kTileEvents, used - start);
        quint8* tile = out + start * stride;
        const T* rows = values + start * parameters;
        for (qint64 j = 0; j < columns; ++j) {
            const ListField& f = layout.fields[j];
            quint8* dst = tile + f.offset;
            const T* in = rows + j;
            if (f.width == 8) {
                for (qint64 e = 0; e < n; ++e) {
                    const double d = static_cast<double>(in[e * parameters]);
                    quint64 bits;
                    std::memcpy(&bits, &d, 8);
                    for (int k = 0; k < 8; ++k)
                        dst[e * stride + f.order[k]] = static_cast<quint8>(bits >> (8 * k));
                }
                continue;
            }
            const Kind kind = KindOf(f);
            switch (f.width) {
            case 1: StoreFieldOfWidth<1>(kind, dst, stride, n, f.order.data(), in, parameters); break;
            case 2: StoreFieldOfWidth<2>(kind, dst, stride, n, f.order.data(), in, parameters); break;
            case 3: StoreFieldOfWidth<3>(kind, dst, stride, n, f.order.data(), in, parameters); break;
            case 4: StoreFieldOfWidth<4>(kind, dst, stride, n, f.order.data(), in, parameters); break;
            default: break;
            }
        }
    }
    return used * stride;
}

}  // namespace

qint64 DecodeListBlock(const quint8* bytes, qint64 filled, const ListLayout& layout, CUIntBuffer& uints,
                       CFloatBuffer& floats, bool both)
{
    return DecodeListRows(bytes, filled, layout, uints, floats, 0, both);
}

qint64 DecodeListRows(const quint8* bytes, qint64 filled, const ListLayout& layout, CUIntBuffer& uints,
                      CFloatBuffer& floats, qint32 firstRow, bool both)
{
    const qint64 events = DecodeListRowsLeavingCounts(bytes, filled, layout, uints, floats, firstRow, both);
    if (events < 0)
        return events;
    const qint64 rows = std::max<qint64>(firstRow, 0) + events;
    SetDecodedCounts(layout, uints, floats, qint32(std::min<qint64>(rows, 0x7FFFFFFF)), both);
    return events;
}

namespace {

// The rows the buffers a decode fills can hold (none when one has other columns than the
// fields), with which of them it fills.
qint64 DecodeRoom(const ListLayout& layout, const CUIntBuffer& uints, const CFloatBuffer& floats, bool both,
                  bool* fillUInts, bool* fillFloats)
{
    const bool integers = layout.dataType == kTypeInteger;
    const qint64 parameters = qint64(layout.fields.size());
    *fillUInts = integers || both;
    *fillFloats = !integers || both;
    qint64 room = std::numeric_limits<qint64>::max();
    if (*fillUInts)
        room = uints.GetParameters() == parameters ? std::min(room, qint64(uints.GetEvents())) : 0;
    if (*fillFloats)
        room = floats.GetParameters() == parameters ? std::min(room, qint64(floats.GetEvents())) : 0;
    return room;
}

}  // namespace

void SetDecodedCounts(const ListLayout& layout, CUIntBuffer& uints, CFloatBuffer& floats, qint32 rows, bool both)
{
    if (layout.dataType != kTypeInteger && layout.dataType != kTypeFloat && layout.dataType != kTypeDouble)
        return;
    bool fillUInts = false;
    bool fillFloats = false;
    const qint64 room = DecodeRoom(layout, uints, floats, both, &fillUInts, &fillFloats);
    const qint32 used = qint32(std::clamp<qint64>(rows, 0, room));
    if (fillUInts)
        uints.SetUsedEvents(used);
    if (fillFloats)
        floats.SetUsedEvents(used);
}

qint64 DecodeListRowsLeavingCounts(const quint8* bytes, qint64 filled, const ListLayout& layout, CUIntBuffer& uints,
                                   CFloatBuffer& floats, qint32 firstRow, bool both)
{
    // Only the values are written: the buffers' shapes are read, their counts left alone.
    const bool integers = layout.dataType == kTypeInteger;
    if (!integers && layout.dataType != kTypeFloat && layout.dataType != kTypeDouble)
        return -1;
    const qint64 parameters = qint64(layout.fields.size());
    // The rows before the first one stay as they are.
    bool fillUInts = false;
    bool fillFloats = false;
    const qint64 room = DecodeRoom(layout, uints, floats, both, &fillUInts, &fillFloats);
    const qint64 before = std::clamp<qint64>(firstRow, 0, room);
    const qint64 events = std::min(bytes ? WholeEvents(filled, layout) : 0, room - before);
    quint32* u = fillUInts ? uints.GetValues() + before * parameters : nullptr;
    float* fl = fillFloats ? floats.GetValues() + before * parameters : nullptr;
    const qint64 stride = layout.bytesPerEvent;
    const bool flat = FlatLayout(layout);
    const ListField* first = layout.fields.empty() ? nullptr : &layout.fields.front();
    const Kind flatKind = first ? KindOf(*first) : Kind::Identity;
#if defined(__SSE2__)
    Flat16 flat16;
    MakeFlat16(layout, &flat16);
#endif

    // Tile by tile, so that the values of a tile are still in the first-level cache when the
    // other fields and the conversion come to them.
    for (qint64 start = 0; start < events; start += kTileEvents) {
        const qint64 n = std::min(kTileEvents, events - start);
        const quint8* src = bytes + start * stride;
        const qint64 at = start * parameters;
        const qint64 count = n * parameters;
        if (integers) {
            // Events decoded through the flat layout; the rest field by field.
            qint64 done = 0;
#if defined(__SSE2__)
            if (flat16.usable) {
                done = n - n % 8;
                DecodeFlat16(src, done, parameters, flat16, u + at);
            }
#endif
            const qint64 rest = n - done;
            for (qint64 j = 0; j < parameters && rest > 0; ++j) {
                const ListField& f = layout.fields[j];
                const Kind kind = KindOf(f);
                const quint8* field = src + done * stride + f.offset;
                quint32* out = u + at + done * parameters + j;
                switch (f.width) {
                case 1: DecodeIntegerFieldOfWidth<1>(kind, field, stride, rest, f, out, parameters); break;
                case 2: DecodeIntegerFieldOfWidth<2>(kind, field, stride, rest, f, out, parameters); break;
                case 3: DecodeIntegerFieldOfWidth<3>(kind, field, stride, rest, f, out, parameters); break;
                case 4: DecodeIntegerFieldOfWidth<4>(kind, field, stride, rest, f, out, parameters); break;
                default: break;
                }
            }
            if (both)
                UIntsToFloats(u + at, count, fl + at);
            continue;
        }
        // Floats that are also wanted as integers are converted while they are in registers; the
        // rest of the tile (fewer than eight values then) goes the way of the other layouts.
        qint64 done = 0;
#if defined(ZV_FLOATS_TO_UINTS_AVX2)
        if (both && flat && first->width == 4 && flatKind != Kind::Other && zv::CpuHasAvx2())
            done = flatKind == Kind::Identity ? DecodeFloatsAndUIntsAvx2<Kind::Identity>(src, count, fl + at, u + at)
                   : flatKind == Kind::Reverse ? DecodeFloatsAndUIntsAvx2<Kind::Reverse>(src, count, fl + at, u + at)
                                               : DecodeFloatsAndUIntsAvx2<Kind::PairSwap>(src, count, fl + at, u + at);
#endif
        const qint64 left = count - done;
        const quint8* from = src + 4 * done;
        float* fo = fl + at + done;
        if (flat && first->width == 4) {
            switch (flatKind) {
            case Kind::Identity: DecodeFloats<Kind::Identity>(from, left, fo); break;
            case Kind::Reverse: DecodeFloats<Kind::Reverse>(from, left, fo); break;
            case Kind::PairSwap: DecodeFloats<Kind::PairSwap>(from, left, fo); break;
            case Kind::Other: DecodeFloatsOther(from, left, first->order.data(), fo); break;
            }
        } else if (flat && first->width == 8) {
            if (first->order[0] == 0)
                DecodeDoubles<false>(src, count, fl + at);
            else
                DecodeDoubles<true>(src, count, fl + at);
        }
        if (both)
            FloatsToUInts(fo, left, u + at + done);
    }
    return events;
}

void ConvertToFloats(const CUIntBuffer& uints, CFloatBuffer& floats)
{
    const qint32 used = std::min(uints.GetUsedEvents(), floats.GetEvents());
    if (uints.GetParameters() != floats.GetParameters() || used <= 0) {
        floats.SetUsedEvents(0);
        return;
    }
    UIntsToFloats(uints.GetValues(), qint64(used) * uints.GetParameters(), floats.GetValues());
    floats.SetUsedEvents(used);
}

void ConvertToUInts(const CFloatBuffer& floats, CUIntBuffer& uints)
{
    const qint32 used = std::min(floats.GetUsedEvents(), uints.GetEvents());
    if (uints.GetParameters() != floats.GetParameters() || used <= 0) {
        uints.SetUsedEvents(0);
        return;
    }
    FloatsToUInts(floats.GetValues(), qint64(used) * floats.GetParameters(), uints.GetValues());
    uints.SetUsedEvents(used);
}

bool EncodesAsIs(const ListLayout& layout, qint32 columns)
{
    return Flat4(layout, columns) && KindOf(layout.fields.front()) == Kind::Identity;
}

qint64 EncodeListBlock(const CUIntBuffer& uints, const ListLayout& layout, quint8* out)
{
    return Encode(uints.GetValues(), uints.GetUsedEvents(), uints.GetParameters(), layout, out);
}

qint64 EncodeListBlock(const CFloatBuffer& floats, const ListLayout& layout, quint8* out)
{
    return Encode(floats.GetValues(), floats.GetUsedEvents(), floats.GetParameters(), layout, out);
}

}  // namespace zv::fcs
