#pragma once
// The arithmetic of an expression profile's classification tables, over plain arrays.
//
// A profile is a chain of segments between neighbouring definition points.  Each segment is cut
// into entries, one per state it covers (a partial state at either end weighs the covered
// fraction), each with the curve's mean and SD at the middle of the covered part.  Every entry is
// spread into the tables as a normal distribution (or a variant of it) over the intensity bins:
// the probability table adds the density times the entry's weight, the chi-square table keeps the
// smallest squared z-score met.  Entries that repeat the previous state's mean and SD copy the
// previous state's columns instead of evaluating the shape again.
//
// The two tables sit side by side in one block: bin row j holds the S probability values of its
// states, followed by the S chi-square values, so a classifier reads one contiguous row per bin.

#include <QtCore/QtGlobal>

#include <vector>

class CStatistics;

namespace zv::states {

// Chi-square of a cell nothing contributed to.
constexpr double kEmptyChiSquare = 100.0;
// Smallest SD a spread entry uses.
constexpr double kMinimumSD = 0.5;
// Half width of the bin window, in SDs, when only the neighbourhood of the mean is evaluated.
constexpr double kWindowSDs = 6.0;
// Total of a column of the inverse shapes: the density integral of one full-height normal.
constexpr double kSqrtTwoPi = 2.5066282746310002;

// One value per state inside rows of stride bytes (a column of a per-state record table).  A
// column without base is absent: writes to it are skipped by the kernel.
template <typename T>
struct StateColumn
{
    quint8* base = nullptr;
    qsizetype stride = 0;

    T& operator[](qint32 state) const { return *reinterpret_cast<T*>(base + qsizetype(state) * stride); }
    bool IsPresent() const { return base != nullptr; }
};

// The probability and chi-square tables of bins x states in one block, rows side by side.
struct Tables
{
    double* data = nullptr;
    qint32 bins = 0;
    qint32 states = 0;

    double* Probability(qint32 bin) const { return data + qsizetype(bin) * 2 * states; }
    double* ChiSquare(qint32 bin) const { return Probability(bin) + states; }
};

// The entries of one segment: five rows of capacity values (mean, state position, SD, weight,
// new-state flag 1 = compute, 0 = same as the previous entry).
struct Segment
{
    double* mean = nullptr;
    double* position = nullptr;
    double* sd = nullptr;
    double* weight = nullptr;
    double* flag = nullptr;
    qint32 capacity = 0;
    qint32 count = 0;
};

// Working storage of NormalizeTables: the states' divisors and the states that repeat the one
// before.
struct NormalizeScratch
{
    std::vector<double> divisors;
    std::vector<qint32> repeated;
};

enum class Curve : qint32 { Linear = 0, Parabolic = 1, Cubic = 2, ParabolicLinear = 3 };

// A segment's curve from (x0, mean0, sd0) to (x1, mean1, sd1) with its shape values.
struct CurveSetup
{
    Curve curve = Curve::Linear;
    double x0 = 0, x1 = 0;
    double mean0 = 0, mean1 = 0;
    double sd0 = 0, sd1 = 0;
    double asymmetry = 50, flatten = 25, splice1 = 33, splice2 = 67;
    double startSlope = 0, endSlope = 0;
};

// How entries are spread over the bins.
struct SpreadShape
{
    double offset = 0;       // bin-axis position of intensity 0
    double normalRange = 3;  // SDs of the normal range (limits of the inverse shapes)
    qint32 inverse = 0;      // 0 Normal, 1 Inverse Normal, 2 Inverse Low Pass, 3 Low Pass, 4 High Pass,
                             // 5 Inverse High Pass
    bool windowed = false;   // evaluate only within kWindowSDs SDs of the mean
};

// Sets up the curved shapes on the statistics object (the linear one needs nothing); false when
// the curve cannot be made through the two ends.  The parabolic-linear splices are written back
// as they were used.
bool SetUpCurve(CStatistics& statistics, CurveSetup& setup);
// Mean and SD of the curve at state position z (after a successful set-up).
void EvaluateCurve(const CStatistics& statistics, const CurveSetup& setup, double z, double& mean, double& sd);

// Cuts the segment x0 .. x1 (x1 > x0) of the set-up curve into entries; the number made.
qint32 MakeEntries(Segment& segment, const CStatistics& statistics, const CurveSetup& setup);

// Every probability 0 and every chi-square kEmptyChiSquare.
void ResetTables(const Tables& tables);

// Spreads the segment's entries with the weight into the tables; a computed entry stores its mean
// and SD (at least kMinimumSD) in the state's columns, a repeated one copies the previous state's.
void SpreadEntries(const Tables& tables, const Segment& segment, double weight, const SpreadShape& shape,
                   StateColumn<double> meanColumn, StateColumn<double> sdColumn);

// Scales every state's probability column to total 1 (kSqrtTwoPi is the total of an inverse
// shape) or copies the previous state's columns when the state repeats it; then divides every
// bin row by its largest value.  binStatistics (bins x 3, row-major) receives per bin the largest
// value before that division (column 0) and the row's mean (column 1).  A scratch kept by the
// caller spares the call its allocations.
void NormalizeTables(const Tables& tables, StateColumn<qint32> repeatFlags, bool inverseShape,
                     double* binStatistics, NormalizeScratch* scratch = nullptr);

}  // namespace zv::states
