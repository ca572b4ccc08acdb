#include "StateModel/Maps/SummaryMapLayout.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZV_REPULSION_AVX2 1
#endif
#include <cmath>

namespace zv::summarymap {

double NodeRadius(double n, double rootTotal)
{
    const double m = rootTotal > 0 ? std::max(n, 0.005 * rootTotal) : std::max(n, 1.0);
    return std::sqrt(m / (2 * kPi));
}

double PercentOfTotal(double n, double rootTotal)
{
    return rootTotal > 0 ? n * 100 / rootTotal : 0.0;
}

QString PercentText(double percent)
{
    return QStringLiteral("%1%").arg(percent, 0, 'f', percent < 0.01 ? 3 : 2);
}

QString ShareText(double n, double rootTotal)
{
    return rootTotal > 0 ? PercentText(PercentOfTotal(n, rootTotal)) : QStringLiteral("0.00%");
}

std::vector<double> BuildCircleTable(qint32 rows)
{
    std::vector<double> table;
    if (rows < 1)
        return table;
    table.resize(std::size_t(rows) * 2);
    for (qint32 i = 0; i < rows; ++i) {
        const double a = i * kTwoPi / rows - kPi / 2;
        table[std::size_t(i) * 2] = std::cos(a);
        table[std::size_t(i) * 2 + 1] = std::sin(a);
    }
    return table;
}

qint32 CircleIndex(qint32 i, qint32 centre, qint32 n, double fraction, qint32 rows)
{
    const double span = rows * fraction;
    double d = n;
    if (fraction < 1 && n > 1)
        d -= 1;
    const double h = d > 0 ? span * i / d + centre - span * 0.5 : centre - span * 0.5;
    qint32 row = 0;
    if (h < 0)
        row = qint32(h + rows);
    else if (h >= rows)
        row = qint32(h - rows);
    else
        row = qint32(h);
    return std::clamp(row, 0, std::max(rows - 1, 0));
}

Force SpringForce(double x, double y, double px, double py, double restLength, double springConstant)
{
    double dx = x - px;
    double dy = y - py;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double e = std::max(std::fabs(dx), std::fabs(dy));
    if (e > 0) {
        dx /= e;
        dy /= e;
    }
    const double s = springConstant * (restLength - d);
    return {s * dx, s * dy};
}

namespace {

// One pair's push, added to the running sums.
inline void RepelOne(double ax, double ay, double h, double& fx, double& fy)
{
    const double absX = std::fabs(ax);
    const double absY = std::fabs(ay);
    const double l = absX + absY;
    double c = std::max(absX, absY);
    if (!(c > 0))
        c = 0.01;
    const double j = h / std::max(0.01, l);
    fx -= ax / c * j;
    fy -= ay / c * j;
}

// The sums of a repulsion in two lanes: the nodes are taken two at a time, each lane summing its
// own, and the lanes are added at the end.  The order depends only on the ranges, so a force is
// the same on every run.
struct LaneSums
{
#if defined(__SSE2__)
    __m128d fx = _mm_setzero_pd();
    __m128d fy = _mm_setzero_pd();
#else
    double fx[2] = {0, 0};
    double fy[2] = {0, 0};
#endif
    double tailX = 0;
    double tailY = 0;
};

#if defined(ZV_REPULSION_AVX2)
// The pairs of nodes [first, last) four at a time, with the very operations of the two-lane loop
// below: the pushes of four nodes are made side by side (the divisions, most of the work, take
// half the instructions), then the first two are taken off the lane sums and the next two after
// them, so every lane sums the same values in the same order.  Returns the first node not taken.
[[gnu::target("avx2,no-fma")]] qint32 RepelQuads(const double* xs, const double* ys, qint32 first, qint32 last,
                                                  double x, double y, double h, __m128d& sumX, __m128d& sumY)
{
    const __m256d px = _mm256_set1_pd(x);
    const __m256d py = _mm256_set1_pd(y);
    const __m256d hh = _mm256_set1_pd(h);
    const __m256d small = _mm256_set1_pd(0.01);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d sign = _mm256_set1_pd(-0.0);
    __m128d fx = sumX;
    __m128d fy = sumY;
    qint32 m = first;
    for (; m + 3 < last; m += 4) {
        const __m256d ax = _mm256_sub_pd(_mm256_loadu_pd(xs + m), px);
        const __m256d ay = _mm256_sub_pd(_mm256_loadu_pd(ys + m), py);
        const __m256d absX = _mm256_andnot_pd(sign, ax);
        const __m256d absY = _mm256_andnot_pd(sign, ay);
        const __m256d l = _mm256_add_pd(absX, absY);
        __m256d c = _mm256_max_pd(absY, absX);
        const __m256d positive = _mm256_cmp_pd(c, zero, _CMP_GT_OQ);
        c = _mm256_or_pd(_mm256_and_pd(positive, c), _mm256_andnot_pd(positive, small));
        const __m256d j = _mm256_div_pd(hh, _mm256_max_pd(l, small));
        const __m256d pushX = _mm256_mul_pd(_mm256_div_pd(ax, c), j);
        const __m256d pushY = _mm256_mul_pd(_mm256_div_pd(ay, c), j);
        fx = _mm_sub_pd(fx, _mm256_castpd256_pd128(pushX));
        fy = _mm_sub_pd(fy, _mm256_castpd256_pd128(pushY));
        fx = _mm_sub_pd(fx, _mm256_extractf128_pd(pushX, 1));
        fy = _mm_sub_pd(fy, _mm256_extractf128_pd(pushY, 1));
    }
    sumX = fx;
    sumY = fy;
    return m;
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// The repulsion of nodes [first, last) on the node at (x, y).
inline void RepelRange(const double* xs, const double* ys, qint32 first, qint32 last, double x, double y, double h,
                       LaneSums& sums)
{
    qint32 m = first;
#if defined(ZV_REPULSION_AVX2)
    if (last - first >= 8 && HasAvx2())
        m = RepelQuads(xs, ys, first, last, x, y, h, sums.fx, sums.fy);
#endif
#if defined(__SSE2__)
    const __m128d px = _mm_set1_pd(x);
    const __m128d py = _mm_set1_pd(y);
    const __m128d hh = _mm_set1_pd(h);
    const __m128d small = _mm_set1_pd(0.01);
    const __m128d zero = _mm_setzero_pd();
    const __m128d sign = _mm_set1_pd(-0.0);
    for (; m + 1 < last; m += 2) {
        const __m128d ax = _mm_sub_pd(_mm_loadu_pd(xs + m), px);
        const __m128d ay = _mm_sub_pd(_mm_loadu_pd(ys + m), py);
        const __m128d absX = _mm_andnot_pd(sign, ax);
        const __m128d absY = _mm_andnot_pd(sign, ay);
        const __m128d l = _mm_add_pd(absX, absY);
        __m128d c = _mm_max_pd(absY, absX);
        const __m128d positive = _mm_cmpgt_pd(c, zero);
        c = _mm_or_pd(_mm_and_pd(positive, c), _mm_andnot_pd(positive, small));
        const __m128d j = _mm_div_pd(hh, _mm_max_pd(l, small));
        sums.fx = _mm_sub_pd(sums.fx, _mm_mul_pd(_mm_div_pd(ax, c), j));
        sums.fy = _mm_sub_pd(sums.fy, _mm_mul_pd(_mm_div_pd(ay, c), j));
    }
#else
    for (; m + 1 < last; m += 2) {
        RepelOne(xs[m] - x, ys[m] - y, h, sums.fx[0], sums.fy[0]);
        RepelOne(xs[m + 1] - x, ys[m + 1] - y, h, sums.fx[1], sums.fy[1]);
    }
#endif
    for (; m < last; ++m)
        RepelOne(xs[m] - x, ys[m] - y, h, sums.tailX, sums.tailY);
}

inline void AddSums(const LaneSums& sums, Force& force)
{
#if defined(__SSE2__)
    double fx[2];
    double fy[2];
    _mm_storeu_pd(fx, sums.fx);
    _mm_storeu_pd(fy, sums.fy);
#else
    const double* fx = sums.fx;
    const double* fy = sums.fy;
#endif
    force.fx += (fx[0] + fx[1]) + sums.tailX;
    force.fy += (fy[0] + fy[1]) + sums.tailY;
}

}  // namespace

void AddRepulsion(const double* xs, const double* ys, qint32 count, qint32 self, qint32 parent, double repulsion,
                  Force& force)
{
    const double x = xs[self];
    const double y = ys[self];
    LaneSums sums;
    // The node's own position pushes with exactly 0, so only the parent is left out.
    if (parent < 0 || parent >= count || parent == self) {
        RepelRange(xs, ys, 0, count, x, y, repulsion, sums);
    } else {
        RepelRange(xs, ys, 0, parent, x, y, repulsion, sums);
        RepelRange(xs, ys, parent + 1, count, x, y, repulsion, sums);
    }
    AddSums(sums, force);
}

Force NodeForce(const double* xs, const double* ys, qint32 count, qint32 self, qint32 parent, double restLength,
                const ForceConstants& constants)
{
    Force force;
    if (parent >= 0 && parent < count)
        force = SpringForce(xs[self], ys[self], xs[parent], ys[parent], restLength, constants.spring);
    AddRepulsion(xs, ys, count, self, parent, constants.repulsion, force);
    return force;
}

double ClampComponent(double value, double limit)
{
    if (std::fabs(value) > limit)
        return value < 0 ? -limit : limit;
    return value;
}

LabelFit FitLabel(double labelWidth, double labelHeight, double pixelRadius)
{
    LabelFit fit;
    const double o = std::sqrt((labelWidth / 2) * (labelWidth / 2) + (labelHeight / 2) * (labelHeight / 2));
    // An empty label always fits; so does any label on a radius that is not a number.
    if (!(o > 0) || !std::isfinite(pixelRadius) || o < pixelRadius)
        return fit;
    const double t = std::max(pixelRadius, 0.0) / o * 16;
    if (t < 8) {
        fit.outside = true;
        fit.pixelSize = qint32(8 * 1.3333333333333333);
    } else if (t != 16) {
        fit.pixelSize = qint32(t * 1.3333333333333333);
    }
    return fit;
}

OutsideBox BoxBelowCircle(double pixelRadius, double labelWidth, double labelHeight)
{
    return {std::max(2 * pixelRadius, labelWidth), 2 * pixelRadius + 5 + labelHeight};
}

}  // namespace zv::summarymap
