#pragma once
// The arithmetic of the two-parameter probability surface: over X bins x Y bins, the probability
// that an event of the cell type falls into each pair of bins (the product of the two profiles'
// state probabilities, summed over the states and normalised to a total of 1) with the
// probability-weighted mean stage colour of each cell, the 256-entry cumulative table of its
// density levels, the shade of a cell and the cumulative probability of a point.  Plain data and
// functions, free of widgets and objects.
//
// A cell's level is round(P x 255 / Pmax), at most 255; entry t of the cumulative table is the
// total probability of the cells of level t or more.  So a cell's share C = 1 - table[level] is
// the probability of the cells less dense than it: near 0 in the outskirts, largest at the top.

#include <QtCore/QtGlobal>
#include <QtGui/QImage>

#include <array>
#include <vector>

namespace zv::surface2p {

struct Grid
{
    qint32 xBins = 0;
    qint32 yBins = 0;
    // Cell (j, k) at j x yBins + k.
    std::vector<double> p, red, green, blue;
    double total = 0;
    double pMax = 0;
    std::array<double, 256> cumulative{};

    // Sizes and zeroes the four matrices; false (and empty) when a count is not positive.
    bool Reset(qint32 x, qint32 y);
    bool IsEmpty() const { return p.empty(); }
    double P(qint32 j, qint32 k) const { return p[size_t(j) * size_t(yBins) + size_t(k)]; }
};

// Adds one state: for X bins x0 .. x1 and Y bins y0 .. y1 (already checked against the tables),
// every pair of positive probabilities px[j] x py[k] into P and, weighted, into the colour sums.
void AddState(Grid& grid, const double* px, qint32 x0, qint32 x1, const double* py, qint32 y0, qint32 y1,
              quint32 stageColour);
// Normalises by the total (when positive), turns the colour sums into mean channels, finds Pmax
// and fills the cumulative table.
void Finish(Grid& grid);
// The level of a probability, 0 .. 255 (0 when Pmax is not positive).
int LevelOf(double p, double pMax);
// The cumulative probability at bin indices clamped into the grid: 0 without a grid, 1 when Pmax
// is not positive.
double CumulativeAt(const Grid& grid, qint32 xBin, qint32 yBin);
// The grid as an X bins x Y bins ARGB picture, low Y at the bottom: cells of zero probability
// transparent, the others the mean stage colour shaded towards the mixing colour by their share.
void Paint(const Grid& grid, quint32 mix, QImage& image);

}  // namespace zv::surface2p
