// The bilinear resampling of an image, row by row, with its row-blending kernels: a scalar one and,
// on x86-64, SSE2 and AVX2 ones chosen at run time.  All kernels compute each channel in double
// precision exactly as the scalar blend does (a product, then a sum, each rounded, then truncated),
// so they give the same pixels; the vector kernels are built without fused multiply-add so that the
// product is rounded on its own whatever the build targets.

#include "mathematics/ColorPaletteFunctions.h"

#include "mathematics/Truncation.h"

#include <QtGui/QImage>

#include <algorithm>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZV_RESAMPLE_X86 1
#include <immintrin.h>
#endif

namespace zv {

namespace {

// The bilinear blend of SampleImageBilinear without branches: the channel mix a + (b - a) t
// truncated, a at t <= 0 (or NaN), b at t >= 1, and the empty-pixel rules of the sampling (equal
// colours or an empty partner keep u, an empty u takes v).
inline QRgb BlendSelect(QRgb u, QRgb v, double t)
{
    const auto mix = [t](QRgb a, QRgb b, int shift) -> QRgb {
        const int x = int((a >> shift) & 0xFFu);
        const int y = int((b >> shift) & 0xFFu);
        return QRgb(static_cast<int>(x + (y - x) * t) & 0xFF) << shift;
    };
    QRgb mixed = mix(u, v, 24) | mix(u, v, 16) | mix(u, v, 8) | mix(u, v, 0);
    mixed = t >= 1 ? v : mixed;
    mixed = t > 0 ? mixed : u;
    mixed = u == 0 ? v : mixed;
    return (u == v || v == 0) ? u : mixed;
}

// A row kernel: out[i] = BlendSelect(u[i], v[i], t[i]) | fill for i < n, or with t[0] for every
// pixel when the fraction is one for the whole row.  The fractions lie in [0, 1] (see AxisTaps).
using RowKernel = void (*)(const QRgb* u, const QRgb* v, const double* t, QRgb* out, int n, QRgb fill);

// The doubles per pixel of a prepared row pair: the four channels of u, then those of v - u.
constexpr int kPreparedPerPixel = 8;

template <bool OneFraction>
void BlendRowScalar(const QRgb* u, const QRgb* v, const double* t, QRgb* out, int n, QRgb fill)
{
    for (int i = 0; i < n; ++i)
        out[i] = BlendSelect(u[i], v[i], t[OneFraction ? 0 : i]) | fill;
}

#ifdef ZV_RESAMPLE_X86

// The vector kernels rely on two facts of the blend.  With t in [0, 1] the mix a + (b - a) t lies
// between a and b, so it packs into a byte without the mask, equals a at t = 0 and b at t = 1
// exactly, and equals a when a = b; so only the two empty-pixel rules remain as selections: an
// empty v keeps u, an empty u takes v.

// One pixel's four channels as 32-bit lanes: a + d t, truncated.
__attribute__((target("sse2,no-fma"))) inline __m128i MixPixelSse2(__m128i a, __m128i d, __m128d t)
{
    const __m128i aHigh = _mm_shuffle_epi32(a, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128i dHigh = _mm_shuffle_epi32(d, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128i low = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtepi32_pd(a), _mm_mul_pd(_mm_cvtepi32_pd(d), t)));
    const __m128i high =
        _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtepi32_pd(aHigh), _mm_mul_pd(_mm_cvtepi32_pd(dHigh), t)));
    return _mm_unpacklo_epi64(low, high);
}

// Where the mask is set b, elsewhere a.
__attribute__((target("sse2"))) inline __m128i SelectSse2(__m128i mask, __m128i b, __m128i a)
{
    return _mm_or_si128(_mm_and_si128(mask, b), _mm_andnot_si128(mask, a));
}

template <bool OneFraction>
__attribute__((target("sse2,no-fma"))) void BlendRowSse2(const QRgb* u, const QRgb* v, const double* t, QRgb* out,
                                                        int n, QRgb fill)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i fillLanes = _mm_set1_epi32(int(fill));
    const __m128d rowFraction = _mm_set1_pd(t[0]);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
        const __m128i a01 = _mm_unpacklo_epi8(a, zero), a23 = _mm_unpackhi_epi8(a, zero);
        const __m128i b01 = _mm_unpacklo_epi8(b, zero), b23 = _mm_unpackhi_epi8(b, zero);
        const __m128i a0 = _mm_unpacklo_epi16(a01, zero), a1 = _mm_unpackhi_epi16(a01, zero);
        const __m128i a2 = _mm_unpacklo_epi16(a23, zero), a3 = _mm_unpackhi_epi16(a23, zero);
        const __m128i d0 = _mm_sub_epi32(_mm_unpacklo_epi16(b01, zero), a0);
        const __m128i d1 = _mm_sub_epi32(_mm_unpackhi_epi16(b01, zero), a1);
        const __m128i d2 = _mm_sub_epi32(_mm_unpacklo_epi16(b23, zero), a2);
        const __m128i d3 = _mm_sub_epi32(_mm_unpackhi_epi16(b23, zero), a3);
        const double* f = t + i;
        const __m128i p01 = _mm_packs_epi32(MixPixelSse2(a0, d0, OneFraction ? rowFraction : _mm_set1_pd(f[0])),
                                            MixPixelSse2(a1, d1, OneFraction ? rowFraction : _mm_set1_pd(f[1])));
        const __m128i p23 = _mm_packs_epi32(MixPixelSse2(a2, d2, OneFraction ? rowFraction : _mm_set1_pd(f[2])),
                                            MixPixelSse2(a3, d3, OneFraction ? rowFraction : _mm_set1_pd(f[3])));
        __m128i result = _mm_packus_epi16(p01, p23);
        result = SelectSse2(_mm_cmpeq_epi32(a, zero), b, result);
        result = SelectSse2(_mm_cmpeq_epi32(b, zero), a, result);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(result, fillLanes));
    }
    for (; i < n; ++i)
        out[i] = BlendSelect(u[i], v[i], t[OneFraction ? 0 : i]) | fill;
}

// Two pixels' channels as 32-bit lanes (one pixel in each half): their mixes, packed to 16 bits.
__attribute__((target("avx2,no-fma"))) inline __m128i MixPixelPairAvx2(const QRgb* u, const QRgb* v, __m256d t0,
                                                                      __m256d t1)
{
    const __m256i a = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u)));
    const __m256i b = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)));
    const __m256i d = _mm256_sub_epi32(b, a);
    const __m128i first = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(a)),
                                                            _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(d)), t0)));
    const __m128i second = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(a, 1)),
                                                             _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(d, 1)), t1)));
    return _mm_packs_epi32(first, second);
}

template <bool OneFraction>
__attribute__((target("avx2,no-fma"))) void BlendRowAvx2(const QRgb* u, const QRgb* v, const double* t, QRgb* out,
                                                        int n, QRgb fill)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i fillLanes = _mm256_set1_epi32(int(fill));
    const __m256d rowFraction = _mm256_set1_pd(t[0]);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const double* f = t + i;
        const __m128i p01 = MixPixelPairAvx2(u + i, v + i, OneFraction ? rowFraction : _mm256_broadcast_sd(f),
                                             OneFraction ? rowFraction : _mm256_broadcast_sd(f + 1));
        const __m128i p23 = MixPixelPairAvx2(u + i + 2, v + i + 2, OneFraction ? rowFraction : _mm256_broadcast_sd(f + 2),
                                             OneFraction ? rowFraction : _mm256_broadcast_sd(f + 3));
        const __m128i p45 = MixPixelPairAvx2(u + i + 4, v + i + 4, OneFraction ? rowFraction : _mm256_broadcast_sd(f + 4),
                                             OneFraction ? rowFraction : _mm256_broadcast_sd(f + 5));
        const __m128i p67 = MixPixelPairAvx2(u + i + 6, v + i + 6, OneFraction ? rowFraction : _mm256_broadcast_sd(f + 6),
                                             OneFraction ? rowFraction : _mm256_broadcast_sd(f + 7));
        __m256i result = _mm256_set_m128i(_mm_packus_epi16(p45, p67), _mm_packus_epi16(p01, p23));
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i));
        result = _mm256_blendv_epi8(result, b, _mm256_cmpeq_epi32(a, zero));
        result = _mm256_blendv_epi8(result, a, _mm256_cmpeq_epi32(b, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_or_si256(result, fillLanes));
    }
    if (i < n)
        BlendRowSse2<OneFraction>(u + i, v + i, OneFraction ? t : t + i, out + i, n - i, fill);
}

// Along y a pair of blended rows serves every destination row between them, each with its own
// fraction, so the AVX2 kernel converts the pair once: per pixel the four channels of u and of
// v - u as doubles, after the empty-pixel rules are folded into the colours (an empty v becomes u,
// then an empty u becomes v), which leaves the mix alone to give every pixel.
__attribute__((target("avx2,no-fma"))) void PreparePairAvx2(const QRgb* u, const QRgb* v, int n, double* prepared)
{
    for (int i = 0; i < n; i += 2) {
        const int count = std::min(2, n - i);
        QRgb a[2] = {u[i], count > 1 ? u[i + 1] : u[i]};
        QRgb b[2] = {v[i], count > 1 ? v[i + 1] : v[i]};
        for (int k = 0; k < 2; ++k) {
            b[k] = b[k] == 0 ? a[k] : b[k];
            a[k] = a[k] == 0 ? b[k] : a[k];
        }
        const __m256i wideA = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
        const __m256i wideB = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
        const __m256i d = _mm256_sub_epi32(wideB, wideA);
        double* target = prepared + size_t(i) * kPreparedPerPixel;
        _mm256_storeu_pd(target, _mm256_cvtepi32_pd(_mm256_castsi256_si128(wideA)));
        _mm256_storeu_pd(target + 4, _mm256_cvtepi32_pd(_mm256_castsi256_si128(d)));
        if (count > 1) {
            _mm256_storeu_pd(target + 8, _mm256_cvtepi32_pd(_mm256_extracti128_si256(wideA, 1)));
            _mm256_storeu_pd(target + 12, _mm256_cvtepi32_pd(_mm256_extracti128_si256(d, 1)));
        }
    }
}

__attribute__((target("avx2,no-fma"))) inline __m128i MixPreparedAvx2(const double* pixel, __m256d t)
{
    return _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_loadu_pd(pixel), _mm256_mul_pd(_mm256_loadu_pd(pixel + 4), t)));
}

__attribute__((target("avx2,no-fma"))) void BlendPreparedAvx2(const double* prepared, double fraction, QRgb* out,
                                                             int n, QRgb fill)
{
    const __m256d t = _mm256_set1_pd(fraction);
    const __m128i fillLanes = _mm_set1_epi32(int(fill));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const double* p = prepared + size_t(i) * kPreparedPerPixel;
        const __m128i p01 = _mm_packs_epi32(MixPreparedAvx2(p, t), MixPreparedAvx2(p + kPreparedPerPixel, t));
        const __m128i p23 =
            _mm_packs_epi32(MixPreparedAvx2(p + 2 * kPreparedPerPixel, t), MixPreparedAvx2(p + 3 * kPreparedPerPixel, t));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(p01, p23), fillLanes));
    }
    for (; i < n; ++i) {
        const __m128i mixed = MixPreparedAvx2(prepared + size_t(i) * kPreparedPerPixel, t);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(mixed, mixed), mixed);
        out[i] = QRgb(_mm_cvtsi128_si32(bytes)) | fill;
    }
}

#endif  // ZV_RESAMPLE_X86

// A kernel's forms: a fraction per pixel (along x) and one for the row (along y), the latter either
// straight from the two rows or, where the kernel has it, from the pair prepared once.
struct RowKernels
{
    RowKernel across;
    RowKernel down;
    void (*preparePair)(const QRgb* u, const QRgb* v, int n, double* prepared) = nullptr;
    void (*blendPrepared)(const double* prepared, double fraction, QRgb* out, int n, QRgb fill) = nullptr;
};

RowKernels KernelsFor(ResampleKernel kernel)
{
#ifdef ZV_RESAMPLE_X86
    if (ResampleKernelAvailable(kernel)) {
        if (kernel == ResampleKernel::Avx2)
            return {&BlendRowAvx2<false>, &BlendRowAvx2<true>, &PreparePairAvx2, &BlendPreparedAvx2};
        if (kernel == ResampleKernel::Sse2)
            return {&BlendRowSse2<false>, &BlendRowSse2<true>};
    }
#else
    (void)kernel;
#endif
    return {&BlendRowScalar<false>, &BlendRowScalar<true>};
}

// The sampling positions of one axis: for each destination index the two source indices and the
// fraction between them, as SampleImageBilinear derives them from index x scale.  The fraction is
// held to [0, 1] (a NaN to 0), which leaves every blend as it is: the blend takes its first colour
// for a fraction up to 0 and its second from 1 on.
struct AxisTaps
{
    std::vector<int> first;
    std::vector<int> second;
    std::vector<double> fraction;

    AxisTaps(int destinationCount, int sourceCount, double scale)
        : first(size_t(destinationCount)), second(size_t(destinationCount)), fraction(size_t(destinationCount))
    {
        for (int i = 0; i < destinationCount; ++i) {
            const double at = i * scale;
            const int lower = TruncateToIndex(at, sourceCount);
            const double f = at - lower;
            first[size_t(i)] = lower;
            second[size_t(i)] = std::min(lower + 1, sourceCount - 1);
            fraction[size_t(i)] = f >= 1 ? 1.0 : (f > 0 ? f : 0.0);
        }
    }
};

QPointF Resample(const QImage& source, QImage& destination, const RowKernels& kernels)
{
    const int width = destination.width();
    const int height = destination.height();
    const double sx = width > 1 ? double(source.width() - 1) / double(width - 1) : 0.0;
    const double sy = height > 1 ? double(source.height() - 1) / double(height - 1) : 0.0;
    if (width <= 0 || height <= 0)
        return {sx, sy};
    const int sourceWidth = source.width();
    const int sourceHeight = source.height();
    const QImage::Format format = destination.format();
    const bool direct = format == QImage::Format_ARGB32 || format == QImage::Format_RGB32;
    // RGB32 stores every pixel opaque, as QImage::setPixel does.
    const QRgb opaque = format == QImage::Format_RGB32 ? 0xFF000000u : 0u;
    std::vector<QRgb> out(direct ? 0 : static_cast<size_t>(width));
    const auto rowTarget = [&](int j) { return direct ? reinterpret_cast<QRgb*>(destination.scanLine(j)) : out.data(); };
    const auto finishRow = [&](int j) {
        if (!direct)
            for (int i = 0; i < width; ++i)
                destination.setPixel(i, j, out[size_t(i)]);
    };
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        for (int j = 0; j < height; ++j) {
            std::fill_n(rowTarget(j), width, opaque);
            finishRow(j);
        }
        return {sx, sy};
    }
    const AxisTaps across(width, sourceWidth, sx);
    const AxisTaps down(height, sourceHeight, sy);
    // The source rows some destination row reads, each given a place in the blended rows.
    std::vector<int> place(size_t(sourceHeight), -1);
    int used = 0;
    for (int j = 0; j < height; ++j)
        for (const int y : {down.first[size_t(j)], down.second[size_t(j)]})
            if (place[size_t(y)] < 0)
                place[size_t(y)] = used++;

    // Each of those rows blended along x once; each destination row then blends two of them along y.
    const bool plainSource = source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32;
    std::vector<QRgb> converted(plainSource ? 0 : size_t(sourceWidth));
    std::vector<QRgb> left(static_cast<size_t>(width)), right(static_cast<size_t>(width));
    std::vector<QRgb> horizontal(size_t(width) * size_t(used));
    for (int y = 0; y < sourceHeight; ++y) {
        if (place[size_t(y)] < 0)
            continue;
        const QRgb* row = nullptr;
        if (plainSource) {
            row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        } else {
            // The pixel values QImage::pixel gives for other formats.
            for (int x = 0; x < sourceWidth; ++x)
                converted[size_t(x)] = source.pixel(x, y);
            row = converted.data();
        }
        for (int i = 0; i < width; ++i) {
            left[size_t(i)] = row[across.first[size_t(i)]];
            right[size_t(i)] = row[across.second[size_t(i)]];
        }
        kernels.across(left.data(), right.data(), across.fraction.data(),
                       horizontal.data() + size_t(place[size_t(y)]) * size_t(width), width, 0);
    }
    const auto blended = [&](int y) { return horizontal.data() + size_t(place[size_t(y)]) * size_t(width); };
    if (!kernels.preparePair) {
        for (int j = 0; j < height; ++j) {
            kernels.down(blended(down.first[size_t(j)]), blended(down.second[size_t(j)]), &down.fraction[size_t(j)],
                         rowTarget(j), width, opaque);
            finishRow(j);
        }
        return {sx, sy};
    }
    std::vector<double> prepared(size_t(width) * kPreparedPerPixel);
    for (int j = 0; j < height; ++j) {
        const int upper = down.first[size_t(j)], lower = down.second[size_t(j)];
        if (j == 0 || upper != down.first[size_t(j - 1)] || lower != down.second[size_t(j - 1)])
            kernels.preparePair(blended(upper), blended(lower), width, prepared.data());
        kernels.blendPrepared(prepared.data(), down.fraction[size_t(j)], rowTarget(j), width, opaque);
        finishRow(j);
    }
    return {sx, sy};
}

ResampleKernel WidestKernel()
{
    if (ResampleKernelAvailable(ResampleKernel::Avx2))
        return ResampleKernel::Avx2;
    if (ResampleKernelAvailable(ResampleKernel::Sse2))
        return ResampleKernel::Sse2;
    return ResampleKernel::Scalar;
}

}  // namespace

bool ResampleKernelAvailable(ResampleKernel kernel)
{
    switch (kernel) {
    case ResampleKernel::Scalar:
        return true;
#ifdef ZV_RESAMPLE_X86
    case ResampleKernel::Sse2:
        return true;  // part of every x86-64 processor
    case ResampleKernel::Avx2: {
        static const bool available = __builtin_cpu_supports("avx2");
        return available;
    }
#endif
    default:
        return false;
    }
}

QPointF ResampleImageBilinear(const QImage& source, QImage& destination, ResampleKernel kernel)
{
    return Resample(source, destination, KernelsFor(kernel));
}

QPointF ResampleImageBilinear(const QImage& source, QImage& destination)
{
    static const RowKernels widest = KernelsFor(WidestKernel());
    return Resample(source, destination, widest);
}

}  // namespace zv
