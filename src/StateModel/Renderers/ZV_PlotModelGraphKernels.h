#pragma once
// The arithmetic of the model-graph renderers: the levels of the difference grid and their
// cumulative table, the colours of the chi surface, the cumulative probability of a point, and
// the series of p-value lines on the chi axis.  Plain functions, free of widgets and objects.
//
// A cell's level is round(value x 255 / Dmax), half away from zero, Dmax the largest positive
// cell; entry t of the cumulative table is the total of the positive cells of level t or more.

#include "mathematics/CMatrix.h"

#include <QtCore/QtGlobal>

#include <array>
#include <utility>
#include <vector>

class CTransformation;
class QImage;

namespace zv::modelgraph {

// The surface picture: one pixel per state bin and one more column of base colour, one row per
// chi bin.
constexpr int kSurfaceWidth = 101;
constexpr int kSurfaceHeight = 100;

using LevelTable = std::array<double, 256>;

struct SurfaceLevels
{
    double dmax = 0;
    LevelTable cumulative{};
};

// Dmax and the cumulative table of a grid (all zero when no cell is positive).
SurfaceLevels ComputeSurfaceLevels(const CMatrix<double>& grid);
// The level of a value, 0 .. 255 (a negative level reads 0, 255 or more reads 255); 0 when Dmax
// is not positive.
int SurfaceLevel(double value, double dmax);

// Colours a 101 x 100 image from a 100 x 100 grid: a cell above threshold / 100 blends from the
// base colour (with an alpha that rises with its share) towards the surface colour by
// C = 1 - cumulative[level]; the surface colour outright when Dmax is 0; every other cell, and
// the rightmost column, the base colour.  Chi bin 0 is the bottom row.
void ColourSurface(const CMatrix<double>& grid, const SurfaceLevels& levels, quint32 base, quint32 surface,
                   double threshold, QImage& image);

// The cumulative table's entry at the level of the grid cell (chi truncated to 0 .. 99, state
// limited to 0 .. 99); 0 without a grid.
double CumulativeProbability(const CMatrix<double>* grid, const SurfaceLevels& levels, qint32 state, double chi);

// The chi-square value whose upper-tail probability with k degrees of freedom is p, remembered
// per (p, k) by each thread for the length of the program.
double CachedTailThreshold(double p, int k);

struct PValueLine
{
    double p = 0;
    double y = 0;       // drawing position of the line on the Y transformation
    bool drawn = false; // false for a line at or below the bottom: its label only
};

// The p-value lines from start, each further one at p / factor: at most 21, the series ending
// after the first line above the top (y < yTop) or once p falls below 1e-16.  A line's chi value
// is sqrt(threshold) x chiScale, placed by the Y transformation's TransformedToScale2.  None
// for k <= 0.
std::vector<PValueLine> PValueLines(double start, double factor, int k, double chiScale, const CTransformation& y,
                                    double yBottom, double yTop);

}  // namespace zv::modelgraph

namespace zv::modelgraph {

// The model-graph dots: the diameter in drawing units for a data area of width x height pixels,
// round(sqrt(round(width) x round(height) x 0.01)), and the dot size in points it stands for,
// limited to 0 .. 5.
int AutoDotDiameter(double widthPixels, double heightPixels);
double AutoDotPoints(int diameter);

// The rows the dots visit: with more rows than desired, positions 0, step, 2 step ... (step =
// rows / desired, added up in double precision, each truncated) for desired rows; otherwise every
// row.  Calls visit(row) for each; nothing for desired <= 0.
template <class Visit>
void VisitSampledRows(qint64 rows, qint64 desired, Visit visit)
{
    if (desired <= 0 || rows <= 0)
        return;
    if (rows <= desired) {
        for (qint64 r = 0; r < rows; ++r)
            visit(r);
        return;
    }
    const double step = double(rows) / double(desired);
    double position = 0;
    for (qint64 k = 0; k < desired; ++k, position += step) {
        const qint64 row = qint64(position);
        if (row >= rows)
            break;
        visit(row);
    }
}

// A filled circle of a diameter in pixels as the offsets of its pixels from the centre pixel; a
// diameter below 1 pixel is the centre pixel alone.
struct DotStamp
{
    std::vector<std::pair<int, int>> offsets;
};
DotStamp MakeDotStamp(double diameterPixels);
// Writes the colour (0xAARRGGBB, stored premultiplied) at the stamp's pixels around the pixel
// position, rounded; pixels outside the image are left out.
void StampDot(QImage& image, const DotStamp& stamp, double x, double y, quint32 colour);

// The state index of a state value as the cell type scales its stage limits: count x value /
// range limited to 0 .. count, rounded half away from zero.
qint32 StateIndexOf(double value, qint32 count, double range);

}  // namespace zv::modelgraph
