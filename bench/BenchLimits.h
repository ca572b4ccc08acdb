#pragma once
// Limit loops: the plainest code for the work a benchmark measures, compiled in a translation unit
// of its own with -O3 -march=native, so that the compiler vectorises it for the machine it runs
// on.  A benchmark's figure against one of these is how close our code comes to the fastest plain
// loop the compiler makes of the same work.  The loops take raw pointers and call nothing, so no
// code built with those flags is shared with the rest of the program.

#include <cstddef>
#include <cstdint>

namespace zvbench {

// Big-endian 4-byte fields (at any alignment) into 32-bit values: a byte swap.
void ByteSwap32Limit(const std::uint8_t* src, std::size_t values, std::uint32_t* out);
// Big-endian 2-byte fields (at any alignment) into 32-bit values.
void ByteSwap16Limit(const std::uint8_t* src, std::size_t values, std::uint32_t* out);
// Floats to 32-bit unsigned integers: one half added, clamped to [0, 2^32 - 1] (not a number to
// 0) and truncated, in single precision.
void FloatsToUIntsLimit(const float* in, std::size_t count, std::uint32_t* out);
// 32-bit unsigned integers to their nearest floats.
void UIntsToFloatsLimit(const std::uint32_t* in, std::size_t count, float* out);

// The library's log10 and asinh over a column: the yardsticks of the display transforms.
void Log10Column(const double* in, std::size_t count, double* out);
void AsinhColumn(const double* in, std::size_t count, double* out);

// The four sums of every ordered pair (j, k) of compensation refinement over rows of c floats:
// for each row and each j whose value is above globalMean[j], with x and y the residuals of j
// and k about the row's state means (stateMean + (cellTypes[r] x 100 + states[r]) x c):
// count[j][k] += 1, sxx[j][k] += x^2, syy[j][k] += y^2, sxy[j][k] += x.y.
void PairSumsLimit(const float* values, const std::int32_t* cellTypes, const std::int32_t* states,
                   std::size_t rows, std::size_t c, const double* globalMean, const double* stateMean,
                   std::int64_t* count, double* sxx, double* syy, double* sxy);

// --- The list-mode road's arithmetic on rows x columns row-major floats -----------------------------

// The observed range of a column.
struct ObservedRange
{
    double low;
    double high;
};

// The linear stage: value + table[(column + row) mod count] in double (row counted from firstRow,
// and columns < count), clamped to [low, high], to float; the observed range of every column.
void DitherClampRowsLimit(const float* raw, float* out, std::size_t rows, std::size_t columns, std::size_t firstRow,
                          const double* table, std::size_t count, double low, double high, ObservedRange* ranges);
// The compensation stage: every row copied, its block columns (n of them) replaced by the row
// vector of the block's values times the block (row-major n x n) in double, every value clamped to
// [low, high], to float; the observed range of every column (up to 256 columns, n up to 64).
void SpillRowsLimit(const float* in, float* out, std::size_t rows, std::size_t columns,
                    const std::int32_t* blockColumns, std::size_t n, const double* matrix, double low, double high,
                    ObservedRange* ranges);
// One column of the rows (every stride-th float) as doubles.
void GatherColumnLimit(const float* in, std::size_t stride, std::size_t count, double* out);

// What a binned running median keeps: count, sum, sum of squares, extremes, and the bins over
// [low, high] (values beyond in the end bins, not a number in the first).
struct BinsLimit
{
    long long count;
    double sum;
    double squares;
    double minimum;
    double maximum;
    int* bins;
    int binCount;
    double low;
    double high;
    double perUnit;
};
// The end of the transformed stage for one column: the transformed values clamped to [low, high]
// as floats, stored every stride-th float, their observed range, and binned.
void ClampBinColumnLimit(const double* in, std::size_t count, float* out, std::size_t stride, float low, float high,
                         float& observedLow, float& observedHigh, BinsLimit& bins);

// A two-parameter density plot the plain way: for each of rows rows (every stride-th float), the
// columns xColumn and yColumn mapped by (v - low) * factor + scaleLow onto bins 0 .. xBins and
// 0 .. yBins, counted into counts[y * xBins + x] (zeroed first); then the image (xBins x yBins
// pixels, bin row 0 at the bottom): 0 for an empty bin, else entry clamp(round(c / max * last), 1,
// last) of the premultiplied table of last + 1 entries.
struct AffineLimit
{
    double low;
    double factor;
    double scaleLow;
};
void DensityImageLimit(const float* rows, std::size_t count, std::size_t stride, int xColumn, int yColumn,
                       AffineLimit x, AffineLimit y, int xBins, int yBins, std::uint32_t* counts,
                       const std::uint32_t* table, int last, std::uint32_t* image);

}  // namespace zvbench

namespace zvbench {

// Bleed-through removal the plain way over count ARGB pixels (not premultiplied): every layer pixel
// that is not fully transparent becomes opaque with its colour and replaces the target pixel; the
// others leave it as it is.
void BleedThroughLimit(const std::uint32_t* layer, std::size_t count, std::uint32_t* target);

}  // namespace zvbench

namespace zvbench {

// A one-parameter histogram the plain way: for each of count rows (the float at first, then every
// strideBytes bytes on, as the packet's groups are laid out) the value
// v becomes q = v * slope + intercept, then t = q * range / maxQuant (linear) or, when log is set,
// max(0, log10(q) * perDecade) (0 for q <= 0), then the position (t - low) * factor + offset,
// counted into counts[int(position)] when 0 <= position < bins (counts zeroed first).  Then the
// outline: (x(0), base), (x(i), y(i)) for every bin and (x(bins - 1), base), with x(i) = x0 + i * dx
// and y(i) = base + counts[i] * dy, held at top when it lies above it; xy holds bins + 2 pairs.
struct Histogram1PLimitMap
{
    double slope;
    double intercept;
    bool log;
    double range;
    double maxQuant;
    double perDecade;
    double low;
    double factor;
    double offset;
};
void Histogram1PLimit(const unsigned char* first, std::size_t count, std::size_t strideBytes,
                      const Histogram1PLimitMap& map,
                      int bins, double* counts, double x0, double dx, double base, double dy, double top, double* xy);

}  // namespace zvbench

namespace zvbench {

// The Halvex event pass the plain way over rows laid out at a fixed stride (the packet's
// "Transformed" block): for each row of the cell type (all rows when cellTypeColumn < 0) the state
// row of its state value, its stage (the first span holding the state position, 0 when none),
// each measurement's digit (1 when lower limit > value and low is allowed, 2 when value > upper
// limit and high is allowed, else 0) against limits[(row * measurements + i) * 2 + 0 / 1], the
// filters (bit d of passMasks[i] lets digit d pass), the code (digits times weights); the code is
// counted into counts[stage * codes + code] when the stage is active and into the total stage's
// counts when that is inactive (counts zeroed first), and written into codesOut[row].  Rows of
// an inactive stage while the total stage is active are skipped.
struct HalvexLimitInput
{
    const unsigned char* row0;
    std::size_t strideBytes;
    std::size_t rows;
    int stateColumn;
    int cellTypeColumn;
    int cellTypeId;
    int resolution;
    double stateToRow;
    int measurements;
    const int* columns;
    const unsigned* allowLow;
    const unsigned* allowHigh;
    const unsigned* passMasks;
    const std::uint64_t* weights;
    const double* limits;
    int spans;
    const double* spanStart;
    const double* spanEnd;
    const int* spanStage;
    int stages;
    const unsigned char* stageActive;
    int totalStage;
    bool totalActive;
    int codes;
};
void HalvexCountsLimit(const HalvexLimitInput& in, std::uint32_t* counts, std::uint64_t* codesOut);

}  // namespace zvbench
