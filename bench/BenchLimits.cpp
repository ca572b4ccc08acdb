// Built with -O3 -march=native (bench/CMakeLists.txt): every loop here is written so that the
// compiler vectorises it.  Nothing but these loops is compiled with those flags.
#include "BenchLimits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zvbench {

void ByteSwap32Limit(const std::uint8_t* src, std::size_t values, std::uint32_t* out)
{
    // A 4-byte load and a byte swap per value: vectorised into shuffles of whole registers.
    for (std::size_t i = 0; i < values; ++i) {
        std::uint32_t x;
        std::memcpy(&x, src + 4 * i, 4);
        out[i] = __builtin_bswap32(x);
    }
}

void ByteSwap16Limit(const std::uint8_t* src, std::size_t values, std::uint32_t* out)
{
    // A 2-byte load, a swap and a widening per value: vectorised into shuffles and unpacks.
    for (std::size_t i = 0; i < values; ++i) {
        std::uint16_t x;
        std::memcpy(&x, src + 2 * i, 2);
        out[i] = std::uint32_t(__builtin_bswap16(x));
    }
}

void FloatsToUIntsLimit(const float* in, std::size_t count, std::uint32_t* out)
{
    // Add one half, clamp (not a number to 0), truncate: in single precision throughout (the sum
    // may round where the codec's exact rounding does not), selects and one conversion.
    for (std::size_t i = 0; i < count; ++i) {
        const float sum = in[i] + 0.5f;
        const float low = 0.0f < sum ? sum : 0.0f;
        const float clamped = 4294967040.0f < low ? 4294967040.0f : low;
        out[i] = std::uint32_t(clamped);
    }
}

void UIntsToFloatsLimit(const std::uint32_t* in, std::size_t count, float* out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = float(in[i]);
}

void Log10Column(const double* in, std::size_t count, double* out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = std::log10(in[i]);
}

void AsinhColumn(const double* in, std::size_t count, double* out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = std::asinh(in[i]);
}

void PairSumsLimit(const float* values, const std::int32_t* cellTypes, const std::int32_t* states,
                   std::size_t rows, std::size_t c, const double* globalMean, const double* stateMean,
                   std::int64_t* count, double* sxx, double* syy, double* sxy)
{
    for (std::size_t r = 0; r < rows; ++r) {
        const float* row = values + r * c;
        const double* mean = stateMean + (std::size_t(cellTypes[r]) * 100 + std::size_t(states[r])) * c;
        for (std::size_t j = 0; j < c; ++j) {
            if (!(double(row[j]) > globalMean[j]))
                continue;
            const double x = double(row[j]) - mean[j];
            for (std::size_t k = 0; k < c; ++k) {
                const double y = double(row[k]) - mean[k];
                count[j * c + k] += 1;
                sxx[j * c + k] += x * x;
                syy[j * c + k] += y * y;
                sxy[j * c + k] += x * y;
            }
        }
    }
}

// --- The list-mode road ---------------------------------------------------------------------------

void DitherClampRowsLimit(const float* raw, float* out, std::size_t rows, std::size_t columns, std::size_t firstRow,
                          const double* table, std::size_t count, double low, double high, ObservedRange* ranges)
{
    // Row after row; the table index of a row starts at row mod count and wraps once at most.
    std::size_t start = firstRow % count;
    for (std::size_t r = 0; r < rows; ++r) {
        const float* in = raw + r * columns;
        float* o = out + r * columns;
        for (std::size_t c = 0; c < columns; ++c) {
            std::size_t t = start + c;
            t = t >= count ? t - count : t;
            const double v = std::min(std::max(double(in[c]) + table[t], low), high);
            ranges[c].low = std::min(ranges[c].low, v);
            ranges[c].high = std::max(ranges[c].high, v);
            o[c] = float(v);
        }
        start = start + 1 == count ? 0 : start + 1;
    }
}

void SpillRowsLimit(const float* in, float* out, std::size_t rows, std::size_t columns,
                    const std::int32_t* blockColumns, std::size_t n, const double* matrix, double low, double high,
                    ObservedRange* ranges)
{
    // Per row: the block's values gathered, the product by columns of the matrix (the loop over
    // the output columns vectorises), then every column clamped.
    double gathered[64];
    double sums[64];
    double values[256];
    for (std::size_t r = 0; r < rows; ++r) {
        const float* row = in + r * columns;
        for (std::size_t c = 0; c < columns; ++c)
            values[c] = row[c];
        for (std::size_t a = 0; a < n; ++a)
            gathered[a] = values[std::size_t(blockColumns[a])];
        for (std::size_t b = 0; b < n; ++b)
            sums[b] = 0;
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = 0; b < n; ++b)
                sums[b] += gathered[a] * matrix[a * n + b];
        for (std::size_t b = 0; b < n; ++b)
            values[std::size_t(blockColumns[b])] = sums[b];
        float* o = out + r * columns;
        for (std::size_t c = 0; c < columns; ++c) {
            const double v = std::min(std::max(values[c], low), high);
            ranges[c].low = std::min(ranges[c].low, v);
            ranges[c].high = std::max(ranges[c].high, v);
            o[c] = float(v);
        }
    }
}

void GatherColumnLimit(const float* in, std::size_t stride, std::size_t count, double* out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = in[i * stride];
}

void ClampBinColumnLimit(const double* in, std::size_t count, float* out, std::size_t stride, float low, float high,
                         float& observedLow, float& observedHigh, BinsLimit& bins)
{
    float lo = observedLow;
    float hi = observedHigh;
    double sum = bins.sum;
    double squares = bins.squares;
    double minimum = bins.minimum;
    double maximum = bins.maximum;
    const int last = bins.binCount - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const float v = std::min(std::max(float(in[i]), low), high);
        out[i * stride] = v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        const double x = v;
        sum += x;
        squares += x * x;
        minimum = std::min(minimum, x);
        maximum = std::max(maximum, x);
        const double c = std::isnan(x) ? bins.low : std::min(std::max(x, bins.low), bins.high);
        const int bin = std::min(int((c - bins.low) * bins.perUnit), last);
        ++bins.bins[std::max(bin, 0)];
    }
    observedLow = lo;
    observedHigh = hi;
    bins.sum = sum;
    bins.squares = squares;
    bins.minimum = minimum;
    bins.maximum = maximum;
    bins.count += (long long)count;
}

void DensityImageLimit(const float* rows, std::size_t count, std::size_t stride, int xColumn, int yColumn,
                       AffineLimit x, AffineLimit y, int xBins, int yBins, std::uint32_t* counts,
                       const std::uint32_t* table, int last, std::uint32_t* image)
{
    const std::size_t total = std::size_t(xBins) * std::size_t(yBins);
    for (std::size_t i = 0; i < total; ++i)
        counts[i] = 0;
    for (std::size_t r = 0; r < count; ++r) {
        const double px = (double(rows[r * stride + xColumn]) - x.low) * x.factor + x.scaleLow;
        const double py = (double(rows[r * stride + yColumn]) - y.low) * y.factor + y.scaleLow;
        if (px >= 0.0 && px < double(xBins) && py >= 0.0 && py < double(yBins))
            ++counts[std::size_t(int(py)) * std::size_t(xBins) + std::size_t(int(px))];
    }
    std::uint32_t top = 0;
    for (std::size_t i = 0; i < total; ++i)
        top = counts[i] > top ? counts[i] : top;
    const double scale = top ? double(last) / double(top) : 0.0;
    for (int row = 0; row < yBins; ++row) {
        const std::uint32_t* in = counts + std::size_t(yBins - 1 - row) * std::size_t(xBins);
        std::uint32_t* out = image + std::size_t(row) * std::size_t(xBins);
        for (int col = 0; col < xBins; ++col) {
            const std::uint32_t c = in[col];
            int index = c >= top ? last : int(double(c) * scale + 0.5);
            index = index < 1 ? 1 : index;
            out[col] = c == 0 ? 0u : table[index];
        }
    }
}

}  // namespace zvbench

namespace zvbench {

void BleedThroughLimit(const std::uint32_t* layer, std::size_t count, std::uint32_t* target)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t v = layer[i];
        target[i] = v >= 0x01000000u ? (v | 0xff000000u) : target[i];
    }
}

}  // namespace zvbench

namespace zvbench {

void Histogram1PLimit(const unsigned char* first, std::size_t count, std::size_t strideBytes,
                      const Histogram1PLimitMap& map,
                      int bins, double* counts, double x0, double dx, double base, double dy, double top, double* xy)
{
    for (int i = 0; i < bins; ++i)
        counts[i] = 0;
    const double end = double(bins);
    for (std::size_t r = 0; r < count; ++r) {
        float value;
        std::memcpy(&value, first + r * strideBytes, sizeof value);
        const double q = double(value) * map.slope + map.intercept;
        double t;
        if (map.log)
            t = q <= 0 ? 0.0 : std::max(0.0, std::log10(q) * map.perDecade);
        else
            t = q * map.range / map.maxQuant;
        const double position = (t - map.low) * map.factor + map.offset;
        if (position >= 0.0 && position < end)
            counts[int(position)] += 1.0;
    }
    for (int i = 0; i < bins; ++i) {
        const double y = base + counts[i] * dy;
        xy[2 * (i + 1)] = x0 + i * dx;
        xy[2 * (i + 1) + 1] = y < top ? top : y;
    }
    xy[0] = x0;
    xy[1] = base;
    xy[2 * (bins + 1)] = x0 + (bins - 1) * dx;
    xy[2 * (bins + 1) + 1] = base;
}

}  // namespace zvbench

namespace zvbench {

void HalvexCountsLimit(const HalvexLimitInput& in, std::uint32_t* counts, std::uint64_t* codesOut)
{
    std::memset(counts, 0, sizeof(std::uint32_t) * std::size_t(in.stages) * std::size_t(in.codes));
    const int m = in.measurements;
    for (std::size_t r = 0; r < in.rows; ++r) {
        const float* v = reinterpret_cast<const float*>(in.row0 + r * in.strideBytes);
        if (in.cellTypeColumn >= 0 && int(v[in.cellTypeColumn]) != in.cellTypeId)
            continue;
        double position = double(v[in.stateColumn]) * in.stateToRow;
        position = position > 0.0 ? position : 0.0;
        position = position < in.resolution ? position : double(in.resolution);
        int row = int(position);
        row = row < in.resolution ? row : in.resolution - 1;
        int stage = 0;
        for (int z = 0; z < in.spans; ++z) {
            if (in.spanStart[z] <= position && position < in.spanEnd[z]) {
                stage = in.spanStage[z];
                break;
            }
        }
        const bool active = in.stageActive[stage] != 0;
        if (!active && in.totalActive)
            continue;
        const double* limits = in.limits + std::size_t(row) * std::size_t(m) * 2;
        std::uint64_t code = 0;
        unsigned pass = 1;
        for (int i = 0; i < m; ++i) {
            const double x = v[in.columns[i]];
            const unsigned low = unsigned(limits[2 * i] > x) & in.allowLow[i];
            const unsigned high = unsigned(x > limits[2 * i + 1]) & in.allowHigh[i] & ~low;
            const unsigned digit = low | (high << 1);
            pass &= in.passMasks[i] >> digit;
            code += digit * in.weights[i];
        }
        code = (pass & 1u) ? code : 0;
        if (active)
            ++counts[std::size_t(stage) * std::size_t(in.codes) + code];
        if (!in.totalActive)
            ++counts[std::size_t(in.totalStage) * std::size_t(in.codes) + code];
        codesOut[r] = code;
    }
}

}  // namespace zvbench
