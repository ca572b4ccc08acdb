#pragma once
// The arithmetic that finishes a cell type's per-state table after classification, kept apart
// from the objects that own the data: uniformity figures of the state frequencies, observed means
// and spreads, the smoothing of a profile's bin x state weights with normal kernels computed once
// per bin axis, the percentile walk over one smoothed state column, the state span between two
// definition points, and the correlation chi-square of the events' root chi-squares.
//
// Matrices are bins x states (row = intensity bin, column = state), as the profiles keep them.

#include "mathematics/CMatrix.h"

#include <QtCore/QList>

#include <vector>

namespace zv {

// The bin position (bin j spans [j, j + 1)) at which the running sum of values[first..last]
// reaches fraction of their total; outValue, when given, receives the interpolated count there.
double QuantilePositionInHistogram(const QList<double>& values, int first, int last, double fraction,
                                   double* outValue = nullptr);

// ---- Uniformity of the state frequencies --------------------------------------------------------

struct UniformityFigures
{
    double rcs = 0.0;         // squared deviations from an even spread over the binomial variance, × 1/N
    double uniformity = 0.0;  // absolute deviations over the binomial SD, × 1.333/N
};
// frequency[s] events in each of the N states, total events total.  A variance of exactly 0
// (no events, or one state) counts as 1.
UniformityFigures ComputeUniformityFigures(const double* frequency, int states, double total);

// The mean absolute standardised deviation between expected and observed counts over the bins
// where either is positive (each term rounded to 14 significant digits, a non-finite term 0);
// expectedFraction[b] × total is the expected count.  False when no bin counts.
bool ProjectionDeviation(const double* expectedFraction, const double* observed, int bins, double total,
                         double& meanDeviation);

// Observed mean and SD of one state from posterior-weighted sums.  A weight of 0 or less counts as
// 1 and a mean of exactly 0 reads 1; below a weight of 5, and for a negative variance, the model
// SD stands in; a variance below the smallest normal double gives 0.
void ObservedMeanAndSD(double sum, double sumOfSquares, double weight, double modelSD, double& mean, double& sd);

// ---- Smoothing of a bins x states matrix ---------------------------------------------------------

// One normal kernel per centre bin of a bin axis (the bin probabilities of N(b, sd) within
// b ± numSDs × sd, normalised over the axis), kept as the span of bins where it is not 0.  The
// kernels depend on the bin count only, so one set serves every state and every analysis.
class CBinKernelSet
{
public:
    // False, with an empty set, for bins <= 0.
    bool Build(int bins, double sd = 2.0, double numSDs = 5.0);
    int Bins() const { return m_bins; }
    bool Matches(int bins, double sd = 2.0, double numSDs = 5.0) const
    {
        return bins == m_bins && sd == m_sd && numSDs == m_numSDs;
    }
    // Bins first .. first + count - 1 carry the kernel of centre bin b, Weights(b)[0] is bin first.
    int First(int b) const { return m_first[b]; }
    int Count(int b) const { return m_count[b]; }
    const double* Weights(int b) const { return m_weights.data() + m_offset[b]; }
    double Total(int b) const { return m_total[b]; }

private:
    int m_bins = 0;
    double m_sd = 0.0;
    double m_numSDs = 0.0;
    std::vector<int> m_first, m_count, m_offset;
    std::vector<double> m_total;
    std::vector<double> m_weights;
};

// scratch (bins x states, zeroed by the caller) += every positive work[b][s] spread over the bins
// with kernel b.  Returns the grand sum of what was added.
double SmoothBinStateMatrix(const CBinKernelSet& kernels, const CMatrix<double>& work, CMatrix<double>& scratch,
                            int bins, int states);

// One row of that smoothing: the positive weights of source (bin b, states long) spread into the
// rows of scratch that kernel b reaches.  A reached row whose flag in `reached` is 0 is zeroed
// first and flagged, so that only rows some row spread into are ever written.  Returns what the
// row adds to the grand sum (0, with nothing written, when it has no positive weight).  Spreading
// the rows in bin order gives SmoothBinStateMatrix's sums exactly.
double SpreadBinRow(const CBinKernelSet& kernels, int b, const double* source, int states, CMatrix<double>& scratch,
                    std::vector<unsigned char>& reached);

// Figures of one smoothed state column (bins with a positive value only; intensity = bin - offset).
struct StateColumnFigures
{
    int firstBin = 0;       // first positive bin, 0 when none
    int lastBin = 0;        // last positive bin, bins - 1 when none
    int median = 0;         // first intensity where the running sum reaches 0.5, 0 when none
    int mode = 0;           // intensity of the first largest value, 0 when none
    int lowFraction = 0;    // last intensity still below the low fraction, -offset when none
    int highFraction = 0;   // the same for the high fraction
};
StateColumnFigures WalkStateColumn(const CMatrix<double>& work, int state, int bins, int offset, double lowFraction,
                                   double highFraction);

// The states [first, end) between definition point a and the next one: a and next in state-index
// units; hasNext false for the last point of an odd count, whose span runs to the last state.
struct StateSpan
{
    int first = 0;
    int end = 0;
};
StateSpan PointPairSpan(double a, bool hasNext, double next, int states);

// ---- Correlation chi-square ----------------------------------------------------------------------

inline constexpr int kChiHistogramBins = 101;

// Γ(d/2) by Stirling's series in q = d/2 - 1; 1 when q <= 0 (d = 1 or 2).
double StirlingGammaOfHalf(int d);
// Bins of the root chi-square histogram per unit of root chi-square: 25 / M, or 90 / M without an
// exclusion probability; M = the largest root chi-square, 1 when it is not positive.
double RootChiSquareScale(double largestRoot, double exclusionProbability);
// Number of histogram bins in use: trunc(min(sqrt(threshold), sqrt(tail threshold at 0.01 with d
// degrees of freedom)) × scale), 0 below 1, at most 101.
int RootChiSquareBinsInUse(double exclusionThreshold, int d, double scale);
// expected[0..100]: the probability of the root of a chi-square variable with d degrees of freedom
// falling into each bin, divided by their sum over the bins in use when that is positive.
void ExpectedRootChiSquareHistogram(int d, double scale, int binsInUse, double* expected);
// From the observed histogram over the bins in use: (sqrt(d) - (mean bin + 0.5) / scale) × 100 /
// sqrt(d).  False when no event lies in those bins (the figure is then not written).
bool CorrelationChiSquareFigure(const double* observed, int binsInUse, int d, double scale, double& figure,
                                double& observedTotal);

}  // namespace zv
