#include "ListModeEngine/ListModeKernels.h"

#include "Transforms/CTransformation.h"
#include "Utilities/CUtils.h"
#include "Utilities/CpuFeatures.h"
#include "mathematics/CMatrixOperations.h"
#include "mathematics/CNRPlus.h"
#include "mathematics/CRunningMedian.h"

#include <algorithm>
#include <numeric>
#include <cmath>
#include <cstring>

// The block loops below must be inlined into their callers for those to vectorise.
#if defined(__GNUC__)
#define ZV_LM_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define ZV_LM_ALWAYS_INLINE inline
#endif

namespace zv::lm {

namespace {

constexpr double kLn10 = 2.302585092994045684;

double ClampExponent(double x)
{
    return std::clamp(x, -1021.0, 1024.0);
}

// Equal when written with the decimals; a tiny negative number that is written as "-0.000…"
// is the same number as 0.
bool SameAtPrecision(double a, double b, int decimals)
{
    if (CUtils::AreEqualAtPrecision(a, b, decimals))
        return true;
    return CUtils::AreEqualAtPrecision(std::abs(a), 0.0, decimals) && CUtils::AreEqualAtPrecision(std::abs(b), 0.0, decimals);
}

}  // namespace

// --- Linear values ---------------------------------------------------------------------------------

QString LinearDisplayName(const QString& longName, const QString& shortName, const QString& format)
{
    const QString longText = longName.trimmed();
    const QString shortText = shortName.trimmed();
    if (longText.isEmpty())
        return shortText;
    if (format.isEmpty())
        return longText + QLatin1Char('(') + shortText + QLatin1Char(')');
    // One pass over the format, so that a %2 inside the long name is not replaced again.
    QString name;
    name.reserve(format.size() + longText.size() + shortText.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar next = format.at(i + 1);
            if (next == QLatin1Char('1')) {
                name += longText;
                ++i;
                continue;
            }
            if (next == QLatin1Char('2')) {
                name += shortText;
                ++i;
                continue;
            }
        }
        name += format.at(i);
    }
    return name;
}

void CopyUIntColumn(const quint32* raw, qsizetype rawStride, float* out, qsizetype outStride, qint32 rows,
                    qint32 column, const double* table, qsizetype tableCount, bool dither)
{
    if (!dither || tableCount <= 0 || !table) {
        for (qint32 r = 0; r < rows; ++r)
            out[r * outStride] = float(raw[r * rawStride]);
        return;
    }
    // The table index runs (column + r) mod count without a division per value.
    qsizetype t = qsizetype(column) % tableCount;
    for (qint32 r = 0; r < rows; ++r) {
        out[r * outStride] = float(double(raw[r * rawStride]) + table[t]);
        if (++t == tableCount)
            t = 0;
    }
}

void CopyFloatColumn(const float* raw, qsizetype rawStride, float* out, qsizetype outStride, qint32 rows,
                     qint32 column, const double* table, qsizetype tableCount, FloatDither mode, double scale)
{
    if (mode == FloatDither::None || tableCount <= 0 || !table) {
        for (qint32 r = 0; r < rows; ++r)
            out[r * outStride] = raw[r * rawStride];
        return;
    }
    qsizetype t = qsizetype(column) % tableCount;
    if (mode == FloatDither::Full) {
        for (qint32 r = 0; r < rows; ++r) {
            out[r * outStride] = float(double(raw[r * rawStride]) + table[t]);
            if (++t == tableCount)
                t = 0;
        }
        return;
    }
    for (qint32 r = 0; r < rows; ++r) {
        out[r * outStride] = float(scale * table[t] + double(raw[r * rawStride]));
        if (++t == tableCount)
            t = 0;
    }
}

int FractionState(const float* raw, qsizetype rawStride, qint32 rows)
{
    for (qint32 r = 0; r < rows; ++r) {
        const float v = raw[r * rawStride];
        if (std::isnan(v) || std::fmod(v, 1.0f) != 0.0f)
            return 1;
    }
    return 0;
}

void LineariseAndClampColumn(float* values, qsizetype stride, qint32 rows, const LinearSettings& s, double& low,
                             double& high)
{
    const double lo = std::min(-s.resolution, s.minLow);
    const double hi = std::max(s.maxHigh, s.resolution);
    double l = low;
    double h = high;
    if (s.decades > 0) {
        const double k = s.decades * kLn10 / s.resolution;
        if (s.quantOn && s.bdQuant) {
            for (qint32 r = 0; r < rows; ++r) {
                float& v = values[r * stride];
                v = float(std::exp(ClampExponent((s.quantSlope * double(v) + s.quantIntercept) * k)));
            }
        } else if (s.quantOn) {
            for (qint32 r = 0; r < rows; ++r) {
                float& v = values[r * stride];
                v = float(std::exp(ClampExponent(k * double(v))) * s.quantSlope + s.quantIntercept);
            }
        } else {
            for (qint32 r = 0; r < rows; ++r) {
                float& v = values[r * stride];
                v = float(std::exp(ClampExponent(k * double(v))));
            }
        }
    } else if (s.quantOn) {
        for (qint32 r = 0; r < rows; ++r) {
            float& v = values[r * stride];
            v = float(double(v) * s.quantSlope + s.quantIntercept);
        }
    }
    for (qint32 r = 0; r < rows; ++r) {
        float& v = values[r * stride];
        const double x = v;
        const double t = x < lo ? lo : std::min(x, hi);
        v = float(t);
        l = std::min(l, t);
        h = std::max(h, t);
    }
    low = l;
    high = h;
}

namespace {

// The clamp of LineariseAndClampColumn on a value the copy made.
struct LinearClamp
{
    double lo;
    double hi;
    double low;
    double high;
    // Written on values, in the operand order of the processor's minimum and maximum, so that the
    // loops stay free of branches; not a number passes through as before.
    ZV_LM_ALWAYS_INLINE float operator()(float v)
    {
        const double x = v;
        const double raised = x < lo ? lo : x;
        const double t = hi < raised ? hi : raised;
        low = t < low ? t : low;
        high = high < t ? t : high;
        return float(t);
    }
};

}  // namespace

void CopyAndClampFloatColumn(const float* raw, qsizetype rawStride, float* out, qsizetype outStride, qint32 rows,
                             qint32 column, const double* table, qsizetype tableCount, FloatDither mode, double scale,
                             const LinearSettings& settings, double& low, double& high)
{
    const bool none = mode == FloatDither::None || tableCount <= 0 || !table;
    if (settings.decades > 0 || settings.quantOn || rows <= 0) {
        CopyFloatColumn(raw, rawStride, out, outStride, rows, column, table, tableCount, mode, scale);
        LineariseAndClampColumn(out, outStride, rows, settings, low, high);
        return;
    }
    LinearClamp clamp{std::min(-settings.resolution, settings.minLow), std::max(settings.maxHigh, settings.resolution),
                      low, high};
    if (none) {
        for (qint32 r = 0; r < rows; ++r)
            out[r * outStride] = clamp(raw[r * rawStride]);
    } else {
        qsizetype t = qsizetype(column) % tableCount;
        if (mode == FloatDither::Full) {
            for (qint32 r = 0; r < rows; ++r) {
                out[r * outStride] = clamp(float(double(raw[r * rawStride]) + table[t]));
                t = t + 1 == tableCount ? 0 : t + 1;
            }
        } else {
            for (qint32 r = 0; r < rows; ++r) {
                out[r * outStride] = clamp(float(scale * table[t] + double(raw[r * rawStride])));
                t = t + 1 == tableCount ? 0 : t + 1;
            }
        }
    }
    low = clamp.low;
    high = clamp.high;
}

double LinearColumnMaximum(double decades, double resolution, bool quantOn, double quantSlope,
                           double quantIntercept)
{
    if (decades <= 0)
        return resolution;
    double x = decades * kLn10;
    if (quantOn)
        x = quantIntercept + quantSlope * x;
    return std::exp(ClampExponent(x));
}

// --- Compensation ----------------------------------------------------------------------------------

SpillPlacement PlaceSpillNames(const QStringList& names, const std::function<qint32(const QString&)>& find)
{
    SpillPlacement placement;
    for (qint32 i = 0; i < qint32(names.size()); ++i) {
        const qint32 k = find ? find(names[i]) : -1;
        if (k < 0 || placement.index.contains(k)) {
            placement.unmatched.append(names[i]);
            continue;
        }
        placement.kept.append(i);
        placement.index.append(k);
    }
    // In the order of the parameters, as a matrix read in the data set's order has them.
    QList<qint32> order(placement.kept.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&placement](qint32 a, qint32 b) { return placement.index[a] < placement.index[b]; });
    SpillPlacement sorted;
    sorted.unmatched = placement.unmatched;
    for (const qint32 o : order) {
        sorted.kept.append(placement.kept[o]);
        sorted.index.append(placement.index[o]);
    }
    return sorted;
}

CMatrix<double> SelectSpillRowsAndColumns(const CMatrix<double>& spill, const QList<qint32>& positions)
{
    const int n = spill.GetRows();
    if (n != spill.GetCols())
        return CMatrix<double>();
    for (const qint32 p : positions) {
        if (p < 0 || p >= n)
            return CMatrix<double>();
    }
    const int m = int(positions.size());
    CMatrix<double> selected(m, m);
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < m; ++c)
            selected[r][c] = spill[positions[r]][positions[c]];
    return selected;
}

bool IsIdentityAtPrecision(const CMatrix<double>& matrix, int decimals)
{
    const int n = matrix.GetRows();
    if (n <= 0 || matrix.GetCols() != n)
        return false;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (!SameAtPrecision(matrix[r][c], r == c ? 1.0 : 0.0, decimals))
                return false;
    return true;
}

bool InvertSpillMatrix(const CMatrix<double>& spill, bool hardwareCompatible, CMatrix<double>& inverse)
{
    const int n = spill.GetRows();
    if (n <= 0 || spill.GetCols() != n)
        return false;
    CMatrix<double> work(spill);
    inverse.SetSize(n, n);
    CMatrixOperations operations;
    if (!operations.InvertMatrix(work.GetRowPointers(), inverse.GetRowPointers(), n))
        return false;
    if (hardwareCompatible) {
        for (int c = 0; c < n; ++c) {
            const double d = inverse[c][c];
            if (!(d > 0))
                break;
            for (int r = 0; r < n; ++r)
                inverse[r][c] /= d;
        }
    }
    return true;
}

SpillBlock ExtractSpillBlock(const CMatrix<double>& m)
{
    SpillBlock block;
    const int t = m.GetRows();
    if (t <= 0 || m.GetCols() != t)
        return block;
    for (int k = 0; k < t; ++k) {
        bool differs = false;
        for (int j = 0; j < t && !differs; ++j) {
            const double identity = j == k ? 1.0 : 0.0;
            differs = m[k][j] != identity || m[j][k] != identity;
        }
        if (differs)
            block.columns.push_back(k);
    }
    const std::size_t n = block.columns.size();
    block.matrix.resize(n * n);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
            block.matrix[a * n + b] = m[block.columns[a]][block.columns[b]];
    return block;
}

namespace {

// Rows per block of the compensated road: the block's values, column by column as doubles, stay in
// the first-level cache while the block product and the clamps walk them.
constexpr qint32 kCompensationRows = 128;

// Rows of the block product summed together: their sums stay in registers while the block's
// columns are added in.
constexpr qint32 kProductRows = 16;

// Four doubles, for the sums of the block product: two registers where there are only 128-bit
// ones, one where AVX2 gives 256-bit ones.  Products and sums are rounded one by one (no fused
// multiply-add), as the scalar loop rounds them.
using Double4 = double __attribute__((vector_size(32)));

// Output column b of the block for kProductRows rows from r0: the sum over a of row value a times
// M[a][b], in the order of a as the row-vector product sums it.
ZV_LM_ALWAYS_INLINE void ProductRows(const double* values, const SpillBlock* block, std::size_t b, qint32 r0,
                                     double* to)
{
    constexpr qint32 R = kCompensationRows;
    const std::size_t n = block->columns.size();
    const double* m = block->matrix.data();
    Double4 s0 = {0, 0, 0, 0};
    Double4 s1 = s0;
    Double4 s2 = s0;
    Double4 s3 = s0;
    for (std::size_t a = 0; a < n; ++a) {
        const double* in = values + qsizetype(block->columns[a]) * R + r0;
        const double factor = m[a * n + b];
        Double4 x0, x1, x2, x3;
        std::memcpy(&x0, in, sizeof x0);
        std::memcpy(&x1, in + 4, sizeof x1);
        std::memcpy(&x2, in + 8, sizeof x2);
        std::memcpy(&x3, in + 12, sizeof x3);
        s0 += x0 * factor;
        s1 += x1 * factor;
        s2 += x2 * factor;
        s3 += x3 * factor;
    }
    std::memcpy(to, &s0, sizeof s0);
    std::memcpy(to + 4, &s1, sizeof s1);
    std::memcpy(to + 8, &s2, sizeof s2);
    std::memcpy(to + 12, &s3, sizeof s3);
}
static_assert(kProductRows == 16 && kCompensationRows % kProductRows == 0);

// The rows of one block: rows r0 .. r0 + count - 1, count <= kCompensationRows.  values holds the
// block's columns (column l at l * kCompensationRows), product the block product's columns.
template <bool Compensate>
ZV_LM_ALWAYS_INLINE void CompensateBlock(const float* linear, qsizetype linearStride, qint32 linearCount,
                                         const float* calculated, qsizetype calculatedStride, qint32 calculatedCount,
                                         float* out, qsizetype outStride, qint32 count, const SpillBlock* block,
                                         const double* factors, ColumnRange* ranges, double* values, double* product)
{
    constexpr qint32 R = kCompensationRows;
    const qint32 total = linearCount + calculatedCount;
    // The row values as doubles, column by column; rows beyond count are zeros, so that the
    // product below runs over whole blocks.
    for (qint32 l = 0; l < total; ++l) {
        double* column = values + qsizetype(l) * R;
        if (l < linearCount) {
            for (qint32 r = 0; r < count; ++r)
                column[r] = linear[r * linearStride + l];
        } else if (calculated) {
            for (qint32 r = 0; r < count; ++r)
                column[r] = calculated[r * calculatedStride + (l - linearCount)];
        } else {
            for (qint32 r = 0; r < count; ++r)
                column[r] = 0.0;
        }
        for (qint32 r = count; r < R; ++r)
            column[r] = 0.0;
    }
    if constexpr (Compensate) {
        const std::size_t n = block->columns.size();
        for (std::size_t b = 0; b < n; ++b)
            for (qint32 r0 = 0; r0 < R; r0 += kProductRows)
                ProductRows(values, block, b, r0, product + b * R + r0);
        for (std::size_t b = 0; b < n; ++b) {
            double* column = values + qsizetype(block->columns[b]) * R;
            const double* sum = product + b * R;
            for (qint32 r = 0; r < R; ++r)
                column[r] = sum[r];
        }
    }
    for (qint32 l = 0; l < total; ++l) {
        const double* column = values + qsizetype(l) * R;
        const double factor = factors && l < linearCount ? factors[l] : 1.0;
        const bool scaled = factors && l < linearCount;
        ColumnRange& range = ranges[l];
        double low = range.low;
        double high = range.high;
        const double minimum = range.minimum;
        const double maximum = range.maximum;
        for (qint32 r = 0; r < count; ++r) {
            double x = column[r];
            if (scaled)
                x *= factor;
            x = x < minimum ? minimum : (x > maximum ? maximum : x);
            low = x < low ? x : low;
            high = x > high ? x : high;
            out[r * outStride + l] = float(x);
        }
        range.low = low;
        range.high = high;
    }
}

// Every block of rows of the packet.
template <bool Compensate>
ZV_LM_ALWAYS_INLINE void CompensateAllRowsBody(const float* linear, qsizetype linearStride, qint32 linearCount,
                                               const float* calculated, qsizetype calculatedStride,
                                               qint32 calculatedCount, float* out, qsizetype outStride, qint32 rows,
                                               const SpillBlock* block, const double* factors, ColumnRange* ranges,
                                               double* values, double* product)
{
    for (qint32 r0 = 0; r0 < rows; r0 += kCompensationRows) {
        const qint32 count = std::min(kCompensationRows, rows - r0);
        CompensateBlock<Compensate>(linear + qsizetype(r0) * linearStride, linearStride, linearCount,
                                    calculated ? calculated + qsizetype(r0) * calculatedStride : nullptr,
                                    calculatedStride, calculatedCount, out + qsizetype(r0) * outStride, outStride,
                                    count, block, factors, ranges, values, product);
    }
}

template <bool Compensate>
void CompensateAllRows(const float* linear, qsizetype linearStride, qint32 linearCount, const float* calculated,
                       qsizetype calculatedStride, qint32 calculatedCount, float* out, qsizetype outStride,
                       qint32 rows, const SpillBlock* block, const double* factors, ColumnRange* ranges,
                       double* values, double* product)
{
    CompensateAllRowsBody<Compensate>(linear, linearStride, linearCount, calculated, calculatedStride, calculatedCount,
                                      out, outStride, rows, block, factors, ranges, values, product);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define ZV_LM_AVX2 1
// The same loops for processors with AVX2: registers of four doubles instead of two.  Fused
// multiply-adds stay off (they are not part of the target), so every value is rounded as above.
template <bool Compensate>
[[gnu::target("avx2")]] void CompensateAllRowsAvx2(const float* linear, qsizetype linearStride, qint32 linearCount,
                                                   const float* calculated, qsizetype calculatedStride,
                                                   qint32 calculatedCount, float* out, qsizetype outStride,
                                                   qint32 rows, const SpillBlock* block, const double* factors,
                                                   ColumnRange* ranges, double* values, double* product)
{
    CompensateAllRowsBody<Compensate>(linear, linearStride, linearCount, calculated, calculatedStride, calculatedCount,
                                      out, outStride, rows, block, factors, ranges, values, product);
}
#endif

}  // namespace

void CompensateRows(const float* linear, qsizetype linearStride, qint32 linearCount, const float* calculated,
                    qsizetype calculatedStride, qint32 calculatedCount, float* out, qsizetype outStride,
                    qint32 rows, const SpillBlock* block, const double* factors, ColumnRange* ranges)
{
    const qint32 total = linearCount + calculatedCount;
    if (rows <= 0 || total <= 0)
        return;
    const bool compensate = block && !block->empty();
    std::vector<double> values(std::size_t(total) * kCompensationRows);
    std::vector<double> product(compensate ? block->columns.size() * kCompensationRows : 0);
    const auto run = [&](auto all) {
        all(linear, linearStride, linearCount, calculated, calculatedStride, calculatedCount, out, outStride, rows,
            block, factors, ranges, values.data(), product.data());
    };
#if defined(ZV_LM_AVX2)
    if (zv::CpuHasAvx2()) {
        if (compensate)
            run(CompensateAllRowsAvx2<true>);
        else
            run(CompensateAllRowsAvx2<false>);
        return;
    }
#endif
    if (compensate)
        run(CompensateAllRows<true>);
    else
        run(CompensateAllRows<false>);
}

// --- Transformed values --------------------------------------------------------------------------

void TransformColumn(const float* in, qsizetype inStride, float* out, qsizetype outStride, qint32 rows,
                     const CTransformation& transformation, float spread, float minLow, float maxHigh,
                     CRunningMedian* median, float& low, float& high, TransformScratch& scratch)
{
    if (rows <= 0)
        return;
    if (scratch.values.size() < std::size_t(rows))
        scratch.values.resize(std::size_t(rows));
    double* buffer = scratch.values.data();
    for (qint32 r = 0; r < rows; ++r)
        buffer[r] = in[r * inStride];
    transformation.LinearToTransformedColumn(buffer, buffer, std::size_t(rows));
    if (scratch.stored.size() < std::size_t(rows))
        scratch.stored.resize(std::size_t(rows));
    float* stored = scratch.stored.data();
    float lo = low;
    float hi = high;
    // v > maxHigh ? maxHigh : std::max(minLow, v), then std::max(v, hi) and std::min(v, lo),
    // written out on values.
    const auto store = [&](qint32 r, float v) {
        v = v > maxHigh ? maxHigh : (minLow < v ? v : minLow);
        stored[r] = v;
        out[r * outStride] = v;
        hi = v < hi ? hi : v;
        lo = lo < v ? lo : v;
    };
    if (spread > 0) {
        for (qint32 r = 0; r < rows; ++r) {
            float v = float(buffer[r]);
            if (spread >= v)
                v = float(CNRPlus::GaussianRandom(v, spread));
            store(r, v);
        }
    } else {
        for (qint32 r = 0; r < rows; ++r)
            store(r, float(buffer[r]));
    }
    if (median)
        median->AddValues(stored, rows);
    low = lo;
    high = hi;
}

double PercentOfAreaMinimum(double x, double maximum)
{
    return std::max(std::min(x, -1.0), -0.1 * maximum);
}

double SearchBCoefficient(double target, double decades,
                          const std::function<void(double b, double& neg, double& pos)>& evaluate)
{
    const double bMax = std::max(std::pow(10.0, 0.55 * decades), 100.0);
    double b = 100;
    double step = 50;
    int runs = 0;
    bool lastUp = false;
    for (int i = 0;; ++i) {
        double neg = 0;
        double pos = 0;
        evaluate(b, neg, pos);
        if (!(pos > 0))
            pos = 1;
        const double ratio = neg / pos;
        if (i == 0)
            lastUp = ratio > target;
        if (std::abs(ratio - target) / target < 0.01 || step < 0.01 || i > 50 || neg < 0 || ratio == target)
            break;
        if (ratio > target) {
            if (lastUp) {
                if (++runs > 3) {
                    step *= 2;
                    runs = 0;
                }
            } else {
                step /= 2;
                runs = 0;
            }
            lastUp = true;
            if (b < bMax) {
                b += step;
            } else {
                b = bMax;
                break;
            }
        } else {
            if (lastUp) {
                step /= 2;
                runs = 0;
            } else if (++runs > 3) {
                step *= 2;
                runs = 0;
            }
            lastUp = false;
            if (b > 10) {
                b -= step;
            } else {
                b = 10;
                break;
            }
        }
    }
    return b;
}

// --- Histogram data sets -----------------------------------------------------------------------

namespace {

// The scaled count of one channel.
quint32 ScaledCount(quint32 count, bool scale, double factor)
{
    return scale ? quint32(double(count) * factor) : count;
}

}  // namespace

qint32 SynthesizeEvents1P(const quint32* counts, qint32 channels, qint32 capacity, quint32* values,
                          qint32 parameters, qint64& total)
{
    qint64 sum = 0;
    for (qint32 k = 0; k < channels; ++k)
        sum += counts[k];
    total = sum;
    const bool scale = sum > capacity;
    const double factor = sum > 0 ? double(capacity) / double(sum) : 0.0;
    qint32 written = 0;
    for (qint32 k = 0; k < channels; ++k) {
        const quint32 c = ScaledCount(counts[k], scale, factor);
        for (quint32 e = 0; e < c && written < capacity; ++e, ++written) {
            quint32* row = values + qsizetype(written) * parameters;
            std::fill(row, row + parameters, 0u);
            if (parameters > 0)
                row[0] = quint32(k);
        }
    }
    return written;
}

qint32 SynthesizeEvents2P(const quint32* const* matrix, qint32 xChannels, qint32 yChannels, qint32 capacity,
                          quint32* values, qint32 parameters, qint64& total)
{
    qint64 sum = 0;
    for (qint32 x = 0; x < xChannels; ++x)
        for (qint32 y = 0; y < yChannels; ++y)
            sum += matrix[x][y];
    total = sum;
    const bool scale = sum > capacity;
    const double factor = sum > 0 ? double(capacity) / double(sum) : 0.0;
    qint32 written = 0;
    for (qint32 x = 0; x < xChannels; ++x)
        for (qint32 y = 0; y < yChannels; ++y) {
            const quint32 c = ScaledCount(matrix[x][y], scale, factor);
            for (quint32 e = 0; e < c && written < capacity; ++e, ++written) {
                quint32* row = values + qsizetype(written) * parameters;
                std::fill(row, row + parameters, 0u);
                if (parameters > 0)
                    row[0] = quint32(x);
                if (parameters > 1)
                    row[1] = quint32(y);
            }
        }
    return written;
}

}  // namespace zv::lm
