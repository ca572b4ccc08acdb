#include "ListModeEngine/ListModeKernels.h"

#include "Graphics/CTransformation.h"
#include "Utilities/CUtils.h"
#include "mathematics/CMatrixOperations.h"
#include "mathematics/CNRPlus.h"
#include "mathematics/CRunningMedian.h"

#include <algorithm>
#include <cmath>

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

bool PlaceSpillNames(const QStringList& names, const std::function<qint32(const QString&)>& find,
                     QList<qint32>& index, QString* unmatched)
{
    index.clear();
    QList<qint32> placed;
    placed.reserve(names.size());
    for (const QString& name : names) {
        const qint32 k = find ? find(name) : -1;
        if (k < 0 || placed.contains(k)) {
            if (unmatched)
                *unmatched = name;
            return false;
        }
        placed.append(k);
    }
    index = placed;
    return true;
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

void CompensateRows(const float* linear, qsizetype linearStride, qint32 linearCount, const float* calculated,
                    qsizetype calculatedStride, qint32 calculatedCount, float* out, qsizetype outStride,
                    qint32 rows, const SpillBlock* block, const double* factors, ColumnRange* ranges)
{
    const qint32 total = linearCount + calculatedCount;
    const bool compensate = block && !block->empty();
    const std::size_t n = compensate ? block->columns.size() : 0;
    std::vector<double> blockIn(n);
    std::vector<double> blockOut(n);
    const qint32* blockColumns = compensate ? block->columns.data() : nullptr;
    const double* bm = compensate ? block->matrix.data() : nullptr;
    for (qint32 r = 0; r < rows; ++r) {
        const float* lin = linear + r * linearStride;
        const float* calc = calculated ? calculated + r * calculatedStride : nullptr;
        float* dst = out + r * outStride;
        for (qint32 c = 0; c < linearCount; ++c)
            dst[c] = lin[c];
        for (qint32 k = 0; k < calculatedCount; ++k)
            dst[linearCount + k] = calc[k];
        if (compensate) {
            for (std::size_t a = 0; a < n; ++a)
                blockIn[a] = dst[blockColumns[a]];
            for (std::size_t b = 0; b < n; ++b) {
                double x = 0;
                for (std::size_t a = 0; a < n; ++a)
                    x += blockIn[a] * bm[a * n + b];
                blockOut[b] = x;
            }
        }
        std::size_t next = 0;
        for (qint32 l = 0; l < total; ++l) {
            double x = dst[l];
            if (compensate && next < n && blockColumns[next] == l)
                x = blockOut[next++];
            if (factors && l < linearCount)
                x *= factors[l];
            ColumnRange& range = ranges[l];
            if (x < range.minimum)
                x = range.minimum;
            else if (x > range.maximum)
                x = range.maximum;
            if (x < range.low)
                range.low = x;
            if (x > range.high)
                range.high = x;
            dst[l] = float(x);
        }
    }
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
    float lo = low;
    float hi = high;
    const bool spreading = spread > 0;
    for (qint32 r = 0; r < rows; ++r) {
        float v = float(buffer[r]);
        if (spreading && spread >= v)
            v = float(CNRPlus::GaussianRandom(v, spread));
        v = v > maxHigh ? maxHigh : std::max(minLow, v);
        out[r * outStride] = v;
        if (median)
            median->AddValue(v);
        hi = std::max(v, hi);
        lo = std::min(v, lo);
    }
    low = lo;
    high = hi;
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
