#pragma once
// The arithmetic of the list-mode road, apart from the groups that own its settings.
//
// An event buffer is a row-major block of events x parameters values; a packet group is a block
// of rows of a fixed stride.  Every kernel here walks one column of such a block with a fixed
// stride (in elements), so the groups hand over a base address and a stride and the kernels never
// look anything up, allocate or lock per value.  The road of one packet is:
//
//   raw column --(copy + dither)--> linear column --(log / quantitation, clamp)--> LinParams
//   LinParams + LinCalculated --(copy, spill block product, normalise, clamp)--> Compensated
//   Compensated column --(gather, transform, zero spread, clamp, median bin, scatter)--> Transformed
//
// The dither reads a fixed table at (column + row) modulo its length: the dither of a value
// depends only on its place in the packet, so repeated runs give identical values.  The spill
// product multiplies only the block of columns where the compensation matrix differs from the
// identity; the other columns would add exact zeros, so the results equal the full row-vector
// product bit for bit.
//
// The kernels are pure functions of their arguments, except the zero spread of the transformed
// road, which draws from the process's shared uniform generator (seeded by the caller).

#include "mathematics/CMatrix.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class CRunningMedian;
class CTransformation;

namespace zv::lm {

// --- Linear values ---------------------------------------------------------------------------------

// The column name of an FCS parameter: short when long is empty; else long + "(" + short + ")"
// for an empty format; else the format with %1 = long and %2 = short (one simultaneous
// substitution).  Both names are trimmed first.
QString LinearDisplayName(const QString& longName, const QString& shortName, const QString& format);

// Unsigned-integer raw values of one column into a float column.  With dither, value r becomes
// (float)(raw + table[(column + r) mod tableCount]), the sum taken in double; without, the raw
// value converted to float.  A table of no values gives no dither.
void CopyUIntColumn(const quint32* raw, qsizetype rawStride, float* out, qsizetype outStride, qint32 rows,
                    qint32 column, const double* table, qsizetype tableCount, bool dither);

// How a float column is dithered.
enum class FloatDither { None, Full, Scaled };
// Float raw values of one column into a float column: None copies, Full gives (float)(raw + d),
// Scaled gives (float)(scale x d + raw), d as for the integer copy.
void CopyFloatColumn(const float* raw, qsizetype rawStride, float* out, qsizetype outStride, qint32 rows,
                     qint32 column, const double* table, qsizetype tableCount, FloatDither mode, double scale);

// 1 when any of the rows has a non-zero remainder modulo 1 or is not a number, else 0 (also for
// no rows).
int FractionState(const float* raw, qsizetype rawStride, qint32 rows);

// The conversion settings of one linear column.
struct LinearSettings
{
    double decades = 0;      // log decades of the amplifier; 0 or less: linear
    double resolution = 1024;
    bool quantOn = false;
    double quantSlope = 1;
    double quantIntercept = 0;
    bool bdQuant = true;     // the group's UseBDQuantKeywords
    double minLow = 0;       // the column's allowed range
    double maxHigh = 0;
};

// Converts the column in place: log channels to linear (exponent clamped to -1021 .. 1024),
// quantitation, then clamps to min(-R, minLow) .. max(maxHigh, R) and widens low .. high with
// every clamped value.
void LineariseAndClampColumn(float* values, qsizetype stride, qint32 rows, const LinearSettings& settings,
                             double& low, double& high);

// CopyFloatColumn, then LineariseAndClampColumn, with their results; in one pass over the rows when
// the settings ask for neither log channels nor quantitation (the usual float data).
void CopyAndClampFloatColumn(const float* raw, qsizetype rawStride, float* out, qsizetype outStride, qint32 rows,
                             qint32 column, const double* table, qsizetype tableCount, FloatDither mode, double scale,
                             const LinearSettings& settings, double& low, double& high);

// The largest linear value of a column after the set-up: e^(x clamped) for log parameters, with
// x = decades x ln 10 (through the quantitation when it applies), else the resolution.
double LinearColumnMaximum(double decades, double resolution, bool quantOn, double quantSlope,
                           double quantIntercept);

// --- Compensation ----------------------------------------------------------------------------------

// The spill-matrix names placed on the FCS parameters through find (-1: no such parameter).  A
// name that matches nothing, or a parameter an earlier name already took, is left out: placed at
// column 0 it would overwrite that column with a mixture.  kept lists the positions of the placed
// names in the matrix, index their FCS parameters (in step, ascending: the data set's order),
// unmatched the names left out.
struct SpillPlacement
{
    QList<qint32> kept;
    QList<qint32> index;
    QStringList unmatched;
};
SpillPlacement PlaceSpillNames(const QStringList& names, const std::function<qint32(const QString&)>& find);

// The rows and columns of the square matrix at the positions, in their order; empty when the
// matrix is not square or a position lies outside it.
CMatrix<double> SelectSpillRowsAndColumns(const CMatrix<double>& spill, const QList<qint32>& positions);

// True for a square matrix whose every element equals the identity's when both are written with
// the decimals.
bool IsIdentityAtPrecision(const CMatrix<double>& matrix, int decimals);

// Inverts the square matrix (LU with pivoting); with hardwareCompatible, column c is divided by
// its diagonal element for c = 0, 1 ... as long as that element is above 0.  False for a matrix
// that is empty, not square or singular.
bool InvertSpillMatrix(const CMatrix<double>& spill, bool hardwareCompatible, CMatrix<double>& inverse);

// The part of a compensation matrix that is not the identity: the columns (ascending) whose row or
// column differs from the identity's, and their sub-matrix, row-major.
struct SpillBlock
{
    std::vector<qint32> columns;
    std::vector<double> matrix;  // matrix[k * n + l] = M[columns[k]][columns[l]]
    bool empty() const { return columns.empty(); }
};
SpillBlock ExtractSpillBlock(const CMatrix<double>& m);

// Per-column state of the compensated road.
struct ColumnRange
{
    double minimum = 0;  // allowed
    double maximum = 0;
    double low = 0;      // observed in the current pass
    double high = 0;
};

// One packet of the compensated road.  Row r of the destination gets the row's linear values
// followed by its calculated linear values; with a block, the block's columns become the row
// vector times the block (summed in double, in column order); with factors (one per linear
// column) the linear values are multiplied by them; every value is clamped to its column's
// allowed range and widens its observed range.  Without calculated rows (null) the calculated
// values are taken as 0.  Strides are in floats.
void CompensateRows(const float* linear, qsizetype linearStride, qint32 linearCount, const float* calculated,
                    qsizetype calculatedStride, qint32 calculatedCount, float* out, qsizetype outStride,
                    qint32 rows, const SpillBlock* block, const double* factors, ColumnRange* ranges);

// --- Transformed values --------------------------------------------------------------------------

// Scratch of the transformed road: one column of doubles, reused packet after packet.
struct TransformScratch
{
    std::vector<double> values;
    std::vector<float> stored;
};

// Rows per block when a group walks the columns of a packet: the groups take the packet a block
// of rows at a time and every column within it, so that the rows stay in the caches while the
// column kernels walk them (a column of the whole packet would read every row's cache line once
// per column).  A store row holds every group, some hundreds of bytes, so a block of this many
// rows and the buffer rows it reads fit the second-level cache.  The kernels give the same
// results for a column in blocks as for it whole.
constexpr qint32 kRoadBlockRows = 512;

// One column of the transformed road: gathers the compensated column, maps it through the
// transformation (quantitated, then transformed), and for each value: with spread above 0, a
// value at or below it is replaced by a normal deviate of that mean and standard deviation
// (shared generator); clamps to minLow .. maxHigh; bins it into the median when given; stores it;
// widens low .. high.  Strides are in floats.
void TransformColumn(const float* in, qsizetype inStride, float* out, qsizetype outStride, qint32 rows,
                     const CTransformation& transformation, float spread, float minLow, float maxHigh,
                     CRunningMedian* median, float& low, float& high, TransformScratch& scratch);

// The automatic axis minimum of "Percent of Area" from the linear value x below which the chosen
// share of the events lies: at -1 or below, and not below -10 % of the axis maximum.
double PercentOfAreaMinimum(double x, double maximum);

// The search of the B coefficient that gives the negative part of a HyperLog or Hyperbolic Sine
// axis the fraction target of the positive part.  evaluate(B) answers (neg, pos) for that B;
// pos is replaced by 1 when not above 0.  Answers the final B.
double SearchBCoefficient(double target, double decades,
                          const std::function<void(double b, double& neg, double& pos)>& evaluate);

// --- Histogram data sets -----------------------------------------------------------------------

// Synthetic events of a one-parameter histogram: counts are scaled by capacity / sum (in double,
// truncated) when their sum exceeds capacity, then counts[k] events whose first value is k are
// written row after row (parameters values per row, the others 0).  total receives the sum of the
// counts as given; the answer is the number of events written (never above capacity).
qint32 SynthesizeEvents1P(const quint32* counts, qint32 channels, qint32 capacity, quint32* values,
                          qint32 parameters, qint64& total);
// The same for a two-parameter histogram matrix[x][y]: events with the values x and y.
qint32 SynthesizeEvents2P(const quint32* const* matrix, qint32 xChannels, qint32 yChannels, qint32 capacity,
                          quint32* values, qint32 parameters, qint64& total);

// --- Sampling ----------------------------------------------------------------------------------

// The systematic sample of a file: calls copy(sourceRow, destinationRow) for the rows
// trunc(position), trunc(position + step) ... below used, while the destination index stays below
// capacity; then position becomes the final position - used and index the final index.
template <class Copy>
void SampleRows(double step, qint64 used, qint64 capacity, double& position, qint64& index, Copy copy)
{
    double p = position;
    qint64 i = index;
    while (p < double(used) && i < capacity) {
        copy(qint64(p), i);
        ++i;
        p += step;
    }
    position = p - double(used);
    index = i;
}

}  // namespace zv::lm
