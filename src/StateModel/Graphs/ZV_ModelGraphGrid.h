#pragma once
// The arithmetic of the model graph ("Heat Map"): counting a cell type's events into a grid of
// chi bins by state bins, the ideal mass of a chi bin, the grid of chi-square differences between
// the observed and the ideal chi distribution of every state bin, its Gaussian smoothing and
// normalisation, and the text of the chi distributions of one state column.  Plain functions over
// plain grids, free of widgets and of the object tree.
//
// A grid is kBins x kBins: row = chi bin (0 at the bottom of the chi axis), column = state bin.
// The chi value of an event is the square root of its chi-square against the model times the chi
// multiplier h of its cell type, so the chi bins are laid out in units of that product.

#include "mathematics/CMatrix.h"

#include <QtCore/QString>

#include <array>
#include <vector>

class CTransformation;

namespace zv::modelgraph {

constexpr int kBins = 100;

// The probability that the root of a chi-square variable with k degrees of freedom lies in the
// bin of width w centred on x, up to a factor that is the same for every bin of one k (by the
// midpoint rule in the chi-square variable; the gamma factor by Stirling's series, 1 for k <= 2).
// 0 when x <= 0.
double IdealBinMass(int k, double x, double w);

// How the chi axis is laid out for one refresh: the degrees of freedom k (at least 1), the chi
// multiplier h, the bin width w and the bin centres x_j in root chi-square units, and the bins
// below the critical chi (nCrit) and below the match chi (nMatch), each 0 .. kBins.
struct ChiAxis
{
    int k = 1;
    double h = 0;
    double w = 0;
    std::array<double, kBins> x{};
    int nCrit = 0;
    int nMatch = 0;
};

// The chi axis of the graph's Y transformation (scale range 0 .. kBins): ToValue(b) is its
// ScaleToLinear, ToBin(v) its LinearToScale.  T is the critical chi (the root of the exclusion
// chi-square threshold), M the root of the 1 % tail threshold for k; h must not be 0.
ChiAxis MakeChiAxis(const CTransformation& y, int k, double h, double criticalChi, double matchChi);

// The critical chi sqrt(threshold) and the match chi min(critical, sqrt(tail threshold at 1 %)).
double CriticalChi(double exclusionThreshold);
double MatchChi(double criticalChi, int k);

// The event pass: for every row of a block of float rows whose id column holds the cell type's
// identifier (truncated toward zero; no number is no identifier), the state bin and chi bin by the
// two transformations' LinearToScale, truncated toward zero; a row whose bins both lie in
// 0 .. kBins - 1 adds 1 to observed[chi][state] (a grid of whole counts: the rows of each cell are
// added at the end as one count).  Returns the rows of the cell type met, inside the grid or not.
// A plain kernel over blocks of rows: the rows of the cell type gathered by a float range test of
// the identifier, their positions by one column call of each transformation, their cells without
// a branch (a spare cell for those outside the grid), then counted.  No allocation, no look-up,
// no call per row.
struct EventBlock
{
    const unsigned char* row0 = nullptr;
    long long stride = 0;  // bytes from one row to the next
    int rows = 0;
    int stateColumn = -1;
    int chiColumn = -1;
    int idColumn = -1;
};
int BinEvents(const EventBlock& block, int cellTypeId, const CTransformation& x, const CTransformation& y,
              CMatrix<double>& observed);

// The difference grid: zero, then per state column i the observed counts of the chi bins below
// nCrit, obs = their sum below nMatch, and each cell below nCrit (o - e)^2 / (o + e) with
// e = obs x ideal_j (o + e = 0 gives (o - e)^2).  The ideal masses are normalised over the bins
// below nMatch when that sum is positive.
void BuildDifferenceGrid(const CMatrix<double>& observed, const ChiAxis& axis, CMatrix<double>& difference);

// The ideal masses of the bins of the axis, normalised over the bins below nMatch when that sum
// is positive, unnormalised otherwise.
std::array<double, kBins> IdealMasses(const ChiAxis& axis);

// Gaussian smoothing with standard deviation sigma bins, cut at 5 SDs, first along the chi axis
// (every column), then along the state axis (every row); each positive cell spreads over its
// kernel.  The kernels of the kBins centres are formed once per call.  Nothing for sigma <= 0.
void SmoothGrid(CMatrix<double>& grid, double sigma);

// Divides every cell by the total when it is positive; returns the total.
double NormaliseGrid(CMatrix<double>& grid);

// The text of the chi distributions of one state column (observed counts obsColumn[j] of chi bin
// j), lines ending in "\r\n"; state is the state index shown, criticalChi and matchChi the two
// thresholds.
QString ChiDistributionText(int state, const ChiAxis& axis, double criticalChi, double matchChi,
                            const std::array<double, kBins>& obsColumn);

}  // namespace zv::modelgraph
