#pragma once
// The counting loop of the packet's one-parameter histogram, apart from the packet and the
// histogram objects: it walks whole columns of a packet by their row-0 address and stride,
// applies up to three equality tests per row and maps the value onto bins with the axis's
// computed transformation.  For a linear or a log transformation of compensated values the bins
// come from a table of bin edges made once per call, which gives every value the bin its mapping
// gives it without mapping each value; transformed values, whose mapping is linear, are mapped
// directly.  Nothing is allocated, looked up or locked inside the loop.

#include <QtCore/QtGlobal>

class CTransformation;

namespace zv::listmode {

// The value of a test argument that switches the test off.
inline constexpr quint64 kHistogramTestOff = ~quint64(0);

// Columns of the packet, as row-0 address, stride and the number of columns each row holds.
struct HistogramColumns
{
    const quint8* transformed = nullptr;  // floats
    qsizetype transformedStride = 0;
    qint32 transformedColumns = 0;
    const quint8* compensated = nullptr;  // floats
    qsizetype compensatedStride = 0;
    qint32 compensatedColumns = 0;
    const quint8* clusterIds = nullptr;  // unsigned 64-bit
    qsizetype clusterStride = 0;
    qint32 clusterColumns = 0;
    qint32 rows = 0;
};

// The tests a row must pass: a condition column's transformed value equals its value converted
// to float (a NaN never equals); the cluster column's identifier equals the one given.  A test
// is off for a negative column, a column outside its group or the value kHistogramTestOff.
struct HistogramTests
{
    qint32 conditionColumn1 = -1;
    quint64 conditionValue1 = kHistogramTestOff;
    qint32 conditionColumn2 = -1;
    quint64 conditionValue2 = kHistogramTestOff;
    qint32 clusterColumn = -1;
    quint64 clusterId = kHistogramTestOff;
};

struct HistogramBins
{
    qint32 column = 0;        // the counted column (XParameter)
    qint32 bins = 0;          // XDataResolution
    qint32 countSize = 0;     // the counts available; bins at or above it are not counted
    bool clamp = false;       // positions below 0 count in bin 0, at or above bins in bins - 1
    bool useTransformed = true;  // else compensated values through quantitation and the transform
};

// Adds 1 to counts[bin] for every row that passes the tests.  The position on the scale is the
// transformed value through TransformedToScale, or the compensated value through
// LinearToQuantitated and LinearToScale; the bin is the position rounded down.  Without clamp a
// position outside 0 .. bins is not counted; a NaN position never is.  With trace set, writes
// "\nvalue: %0.5f" for every row that passes, through the debugger output.  The number of rows
// counted.
qint64 CountColumnHistogram(const HistogramColumns& columns, const HistogramTests& tests, const HistogramBins& bins,
                            const CTransformation& transformation, double* counts, bool trace);

// One histogram of a shared count: its tests, its counts (countSize of them) and, after the
// count, the number of rows it counted.
struct HistogramTarget
{
    HistogramTests tests;
    double* counts = nullptr;
    qint32 countSize = 0;
    qint64 counted = 0;
};

// Counts the same column over the same bins into every target, as CountColumnHistogram does for
// each in turn (without trace, bins.countSize taken from the target), but where the
// transformation bins by table or directly in one pass over the rows: each row is tested against
// every target and binned once.
void CountColumnHistograms(const HistogramColumns& columns, const HistogramBins& bins,
                           const CTransformation& transformation, HistogramTarget* targets, qsizetype count);

}  // namespace zv::listmode
