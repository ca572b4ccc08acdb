// The map dots' arithmetic.

#include "StateModel/Renderers/MapDotsKernel.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zv::mapdots {

std::vector<qint32> DrawnPositions(qint32 candidates, qint32 desired, bool showAll)
{
    std::vector<qint32> positions;
    DrawnWalk walk(candidates, desired, showAll);
    for (qint32 at = walk.Next(); at >= 0; at = walk.Next())
        positions.push_back(at);
    return positions;
}

double AutoDotSize(double xExtent, double yExtent)
{
    const double x = std::round(xExtent);
    const double y = std::round(yExtent);
    return x > 0 && y > 0 ? std::sqrt(x * y / 100.0) : 0.0;
}

namespace {

#if defined(__SSE2__)
// GridCell of two scaled coordinates as doubles (the cell, or -1).
inline __m128d GridCell2(__m128d scaled)
{
    const __m128d inside =
        _mm_and_pd(_mm_cmpgt_pd(scaled, _mm_set1_pd(-0.5)), _mm_cmplt_pd(scaled, _mm_set1_pd(99.5)));
    // max(scaled, 0) gives 0 for NaN as GridCell's held value does.
    const __m128d held = _mm_min_pd(_mm_max_pd(scaled, _mm_setzero_pd()), _mm_set1_pd(100.0));
    const __m128d whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(held));
    const __m128d up = _mm_and_pd(_mm_cmpge_pd(_mm_sub_pd(held, whole), _mm_set1_pd(0.5)), _mm_set1_pd(1.0));
    const __m128d cell = _mm_add_pd(whole, up);
    return _mm_or_pd(_mm_and_pd(inside, cell), _mm_andnot_pd(inside, _mm_set1_pd(-1.0)));
}

inline __m128d Scale2(const float* values, const ScaleMap& map)
{
    // Two floats at any address: a column's values are 4-byte aligned only.
    const __m128d t = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(values))));
    return _mm_add_pd(_mm_mul_pd(_mm_sub_pd(t, _mm_set1_pd(map.low)), _mm_set1_pd(map.factor)),
                      _mm_set1_pd(map.offset));
}
#endif

}  // namespace

void GridCells(const float* x, const float* y, qint32 n, const ScaleMap& mx, const ScaleMap& my, qint32* cells)
{
    qint32 k = 0;
#if defined(__SSE2__)
    for (; k + 2 <= n; k += 2) {
        const __m128d column = GridCell2(Scale2(x + k, mx));
        const __m128d row = GridCell2(Scale2(y + k, my));
        const __m128d outside = _mm_or_pd(_mm_cmplt_pd(column, _mm_setzero_pd()), _mm_cmplt_pd(row, _mm_setzero_pd()));
        const __m128d index = _mm_add_pd(_mm_mul_pd(row, _mm_set1_pd(100.0)), column);
        const __m128d cell = _mm_or_pd(_mm_andnot_pd(outside, index), _mm_and_pd(outside, _mm_set1_pd(-1.0)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cells + k), _mm_cvttpd_epi32(cell));
    }
#endif
    for (; k < n; ++k) {
        const qint32 column = GridCell(mx(double(x[k])));
        const qint32 row = GridCell(my(double(y[k])));
        cells[k] = (column | row) < 0 ? -1 : row * 100 + column;
    }
}

void PlaceDots(const float* x, const float* y, qint32 n, const DotPlacing& placing, qint32* px, qint32* py,
               quint8* inside)
{
    qint32 k = 0;
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd();
    const __m128d right = _mm_set1_pd(placing.columns);
    const __m128d top = _mm_set1_pd(placing.rows);
    for (; k + 2 <= n; k += 2) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(px + k), _mm_cvttpd_epi32(Scale2(x + k, placing.sx)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(py + k), _mm_cvttpd_epi32(Scale2(y + k, placing.sy)));
        const __m128d gx = Scale2(x + k, placing.gx);
        const __m128d gy = Scale2(y + k, placing.gy);
        const __m128d in = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(gx, zero), _mm_cmplt_pd(gx, right)),
                                      _mm_and_pd(_mm_cmpge_pd(gy, zero), _mm_cmplt_pd(gy, top)));
        const int mask = _mm_movemask_pd(in);
        inside[k] = quint8(mask & 1);
        inside[k + 1] = quint8((mask >> 1) & 1);
    }
#endif
    for (; k < n; ++k) {
        px[k] = qint32(placing.sx(double(x[k])));
        py[k] = qint32(placing.sy(double(y[k])));
        const double gx = placing.gx(double(x[k]));
        const double gy = placing.gy(double(y[k]));
        inside[k] = gx >= 0 && gx < placing.columns && gy >= 0 && gy < placing.rows ? 1 : 0;
    }
}

bool IsOpaque(const QImage* image)
{
    if (!image || image->isNull())
        return false;
    if (!image->hasAlphaChannel())
        return true;
    if (image->format() != QImage::Format_ARGB32)
        return false;
    for (int y = 0; y < image->height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image->constScanLine(y));
        for (int x = 0; x < image->width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

std::vector<std::pair<QString, qint32>> SortedChoices(const std::vector<std::pair<QString, qint32>>& choices)
{
    // The C locale collates bytes only: numbers inside names need a real one.
    const QLocale locale;
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QString, qint32>> sorted = choices;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    return sorted;
}

qint32 StepChoice(const QList<qint32>& values, qint32 current, bool forward)
{
    const qsizetype count = values.size();
    if (count == 0)
        return current;
    const qsizetype at = values.indexOf(current);
    qsizetype next = forward ? at + 1 : at - 1;
    if (next >= count)
        next = 0;
    if (next < 0)
        next = count - 1;
    return values[next];
}

}  // namespace zv::mapdots
