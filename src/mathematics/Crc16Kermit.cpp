// Both kernels work in the reflected domain: the register and the bytes are taken least
// significant bit first, which is the bit order of the definition turned around, so no bit of the
// input is ever reversed.
//
// The folding kernel keeps four 128-bit lanes over consecutive 16-byte blocks.  Read as a
// polynomial with bit 0 of its first byte the highest power, a lane X = H x^64 + L is moved
// forward by d bits as H (x^(d+63) mod P) x + L (x^(d-1) mod P) x: carry-less multiplication of
// two reflected 64-bit values yields the reflected product times x, hence the powers one short.
// The lanes move 512 bits per step (1024 in the wide kernel, whose eight lanes sit two to a
// 256-bit register, for processors with VPCLMULQDQ), are then merged into one, which takes the
// remaining whole blocks; the last lane, congruent to everything read so far, is reduced to 16
// bits by the table kernel over its 16 bytes from a register of 0, and the table kernel also
// takes the tail.

#include "mathematics/Crc16Kermit.h"

#include <array>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZV_CRC16_CLMUL 1
#endif

namespace {

constexpr std::uint32_t kPolynomial = 0x1021;

// Entry s][i: the reflected register after byte i from a register of 0 followed by s zero bytes.
constexpr std::array<std::array<quint16, 256>, 8> MakeTables()
{
    // The reflected polynomial: 0x1021 with its 16 bits turned around.
    std::uint32_t reflected = 0;
    for (int b = 0; b < 16; ++b)
        if (kPolynomial & (1u << b))
            reflected |= 1u << (15 - b);
    std::array<std::array<quint16, 256>, 8> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i;
        for (int k = 0; k < 8; ++k)
            r = (r & 1u) ? (r >> 1) ^ reflected : (r >> 1);
        t[0][i] = static_cast<quint16>(r);
    }
    for (int s = 1; s < 8; ++s)
        for (int i = 0; i < 256; ++i)
            t[s][i] = static_cast<quint16>((t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF]);
    return t;
}

constexpr auto kTables = MakeTables();

static_assert(kTables[0][0x80] == 0x8408, "reflected polynomial");

#ifdef ZV_CRC16_CLMUL

// x^e mod P in the ordinary domain (bit j the coefficient of x^j).
constexpr std::uint32_t PowerModP(int e)
{
    std::uint32_t r = 1;
    for (int i = 0; i < e; ++i) {
        r <<= 1;
        if (r & 0x10000u)
            r ^= 0x10000u | kPolynomial;
    }
    return r;
}

// A remainder as a reflected 64-bit operand: the coefficient of x^j at bit 63 - j.
constexpr std::uint64_t Reflected64(std::uint32_t remainder)
{
    std::uint64_t v = 0;
    for (int j = 0; j < 16; ++j)
        if (remainder & (1u << j))
            v |= std::uint64_t(1) << (63 - j);
    return v;
}

// The pair of constants that moves a lane forward by d bits: for its low half (the high powers)
// and its high half.
struct FoldConstants
{
    std::uint64_t high;
    std::uint64_t low;
};

constexpr FoldConstants Fold(int d)
{
    return {Reflected64(PowerModP(d + 63)), Reflected64(PowerModP(d - 1))};
}

constexpr FoldConstants kFold1024 = Fold(1024);
constexpr FoldConstants kFold512 = Fold(512);
constexpr FoldConstants kFold128 = Fold(128);

// Below this length the table kernel is as fast as setting up the lanes.
constexpr std::size_t kClmulMinimum = 128;
// Below this length the 128-bit lanes are as fast as the wide ones.
constexpr std::size_t kVclmulMinimum = 256;

__attribute__((target("pclmul,sse2"))) inline __m128i FoldLane(__m128i lane, __m128i constants, __m128i next)
{
    const __m128i a = _mm_clmulepi64_si128(lane, constants, 0x00);
    const __m128i b = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(a, b), next);
}

__attribute__((target("vpclmulqdq,pclmul,avx2"))) inline __m256i Load256(const unsigned char* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// FoldLane on both lanes of a 256-bit register.
__attribute__((target("vpclmulqdq,pclmul,avx2"))) inline __m256i FoldLanes(__m256i lanes, __m256i constants,
                                                                           __m256i next)
{
    const __m256i a = _mm256_clmulepi64_epi128(lanes, constants, 0x00);
    const __m256i b = _mm256_clmulepi64_epi128(lanes, constants, 0x11);
    return _mm256_xor_si256(_mm256_xor_si256(a, b), next);
}

#endif

}  // namespace

quint16 zv::Crc16KermitSlicing(quint16 crc, const void* data, std::size_t length)
{
    std::uint32_t r = crc;
    const auto* p = static_cast<const unsigned char*>(data);
    const auto& t = kTables;
    while (length >= 8) {
        const std::uint32_t x = r ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8);
        r = t[7][x & 0xFF] ^ t[6][x >> 8] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]]
            ^ t[0][p[7]];
        p += 8;
        length -= 8;
    }
    while (length-- > 0)
        r = (r >> 8) ^ t[0][(r ^ *p++) & 0xFF];
    return static_cast<quint16>(r);
}

#ifdef ZV_CRC16_CLMUL

bool zv::Crc16KermitHasClmul()
{
    static const bool has = [] {
        // The processor's features may be asked before the constructors that fill them have run
        // (a CRC during static initialisation).
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    }();
    return has;
}

__attribute__((target("pclmul,sse2"))) quint16 zv::Crc16KermitClmul(quint16 crc, const void* data, std::size_t length)
{
    const auto* p = static_cast<const unsigned char*>(data);
    if (length < kClmulMinimum)
        return Crc16KermitSlicing(crc, p, length);

    const auto load = [](const unsigned char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const __m128i fold512 = _mm_set_epi64x(std::int64_t(kFold512.low), std::int64_t(kFold512.high));
    const __m128i fold128 = _mm_set_epi64x(std::int64_t(kFold128.low), std::int64_t(kFold128.high));

    // The register stands in front of the data: it is added to its first 16 bits.
    __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(crc)));
    __m128i x1 = load(p + 16);
    __m128i x2 = load(p + 32);
    __m128i x3 = load(p + 48);
    p += 64;
    length -= 64;
    while (length >= 64) {
        x0 = FoldLane(x0, fold512, load(p));
        x1 = FoldLane(x1, fold512, load(p + 16));
        x2 = FoldLane(x2, fold512, load(p + 32));
        x3 = FoldLane(x3, fold512, load(p + 48));
        p += 64;
        length -= 64;
    }
    x1 = FoldLane(x0, fold128, x1);
    x2 = FoldLane(x1, fold128, x2);
    x3 = FoldLane(x2, fold128, x3);
    while (length >= 16) {
        x3 = FoldLane(x3, fold128, load(p));
        p += 16;
        length -= 16;
    }
    alignas(16) unsigned char lane[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lane), x3);
    const quint16 folded = Crc16KermitSlicing(0, lane, sizeof lane);
    return Crc16KermitSlicing(folded, p, length);
}

bool zv::Crc16KermitHasVclmul()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return Crc16KermitHasClmul() && __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2");
    }();
    return has;
}

__attribute__((target("vpclmulqdq,pclmul,avx2"))) quint16 zv::Crc16KermitVclmul(quint16 crc, const void* data,
                                                                                 std::size_t length)
{
    const auto* p = static_cast<const unsigned char*>(data);
    if (length < kVclmulMinimum)
        return Crc16KermitClmul(crc, p, length);

    const __m256i fold1024 = _mm256_set_epi64x(std::int64_t(kFold1024.low), std::int64_t(kFold1024.high),
                                               std::int64_t(kFold1024.low), std::int64_t(kFold1024.high));

    // Eight 128-bit lanes, two to a register; the register stands in front of the data.
    __m256i y0 = _mm256_xor_si256(Load256(p), _mm256_zextsi128_si256(_mm_cvtsi32_si128(int(crc))));
    __m256i y1 = Load256(p + 32);
    __m256i y2 = Load256(p + 64);
    __m256i y3 = Load256(p + 96);
    p += 128;
    length -= 128;
    while (length >= 128) {
        y0 = FoldLanes(y0, fold1024, Load256(p));
        y1 = FoldLanes(y1, fold1024, Load256(p + 32));
        y2 = FoldLanes(y2, fold1024, Load256(p + 64));
        y3 = FoldLanes(y3, fold1024, Load256(p + 96));
        p += 128;
        length -= 128;
    }
    // The lanes in the order of their bytes, merged into the last one.
    const __m128i fold128 = _mm_set_epi64x(std::int64_t(kFold128.low), std::int64_t(kFold128.high));
    const __m128i lanes[8] = {_mm256_castsi256_si128(y0), _mm256_extracti128_si256(y0, 1),
                              _mm256_castsi256_si128(y1), _mm256_extracti128_si256(y1, 1),
                              _mm256_castsi256_si128(y2), _mm256_extracti128_si256(y2, 1),
                              _mm256_castsi256_si128(y3), _mm256_extracti128_si256(y3, 1)};
    __m128i x = lanes[0];
    for (int i = 1; i < 8; ++i)
        x = FoldLane(x, fold128, lanes[i]);
    while (length >= 16) {
        x = FoldLane(x, fold128, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        p += 16;
        length -= 16;
    }
    alignas(16) unsigned char lane[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lane), x);
    const quint16 folded = Crc16KermitSlicing(0, lane, sizeof lane);
    return Crc16KermitSlicing(folded, p, length);
}

#else

bool zv::Crc16KermitHasClmul()
{
    return false;
}

bool zv::Crc16KermitHasVclmul()
{
    return false;
}

quint16 zv::Crc16KermitVclmul(quint16 crc, const void* data, std::size_t length)
{
    return Crc16KermitSlicing(crc, data, length);
}

quint16 zv::Crc16KermitClmul(quint16 crc, const void* data, std::size_t length)
{
    return Crc16KermitSlicing(crc, data, length);
}

#endif

quint16 zv::Crc16Kermit(quint16 crc, const void* data, std::size_t length)
{
    using Kernel = quint16 (*)(quint16, const void*, std::size_t);
    static const Kernel kernel = Crc16KermitHasVclmul() ? &Crc16KermitVclmul
                                 : Crc16KermitHasClmul() ? &Crc16KermitClmul
                                                         : &Crc16KermitSlicing;
    return kernel(crc, data, length);
}
