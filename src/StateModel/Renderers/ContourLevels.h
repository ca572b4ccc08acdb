#pragma once
// The bookkeeping of probability contours, shared by every contour renderer of the model's
// graphs: a level set per cell type drawn (its 100 x 100 density grid, raw and smoothed, and the
// levels traced over it), the probability-interval choices, the probabilities tried for an
// interval and a base contour, the tracing of one set's levels and the colouring of the levels.
// Widget-free; the renderers own the sets and draw them.
//
// Probabilities tried: the base contour (replaced by 1 - c when it lies outside 0.9 .. 0.99 or
// below 1 - c), then 1 - c when that differs, then by repeated subtraction of c in double
// precision while above 0; so with c = 0.1 the last one is about 1.4e-16.  A level traced from a
// probability p is the density above which the grid's cells hold the share p of its total; its
// lines are in grid units, read by the painters as values of the third scale range 0 .. 99.

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>
#include <QtGui/QPolygonF>

#include <map>
#include <memory>
#include <vector>

class CContour;
class CSmartData;
class CSmartTransform;

namespace zv::profile {
struct EventPassRequest;
struct IdentifierResult;
}  // namespace zv::profile

// One probability level that produced lines.
struct ContourLevel
{
    QList<QPolygonF> paths;  // grid coordinates, as the tracer gives them
    int percent = 0;         // trunc(probability x 100)
    double level = 0;        // in the grid's value units
    double probability = 0;
    quint32 color = 0xFF000080u;
};

// The contours of one cell type.
struct ContourLevelSet
{
    static constexpr int kGridSize = 100;

    ContourLevelSet();
    ~ContourLevelSet();
    ContourLevelSet(const ContourLevelSet&) = delete;
    ContourLevelSet& operator=(const ContourLevelSet&) = delete;

    void ClearLevels() { levels.clear(); }
    // Zeroes the raw grid (sized 100 x 100 x 1) and deletes the levels.
    void Reset();

    std::unique_ptr<CSmartData> grid;
    double** rawRows = nullptr;  // valid after Reset
    std::vector<ContourLevel> levels;
    int cellTypeId = 0;
    quint32 color = 0xFF808000u;
};

using ContourLevelSets = std::map<int, std::unique_ptr<ContourLevelSet>>;

// The smallest and largest density level and probability traced over all sets.
struct ContourLevelRange
{
    double minLevel = 1e9;
    double maxLevel = 0;
    double minProbability = 100;
    double maxProbability = 0;
};

// The interval of the choice: 0.02, 0.05, 0.1 or 0.2 for 0 .. 3, 0.1 for any other.
double ProbabilityIntervalValue(int index);
// Appends "%1% levels" for each of the four intervals.
void ProbabilityIntervalNames(QStringList& list);
// The third scale range of the transform (notify mode 2).
void SetScaleRange3(CSmartTransform& transform, double low, double high);

namespace zv::contours {

// The probabilities tried for the interval c and the base contour, outermost first.
std::vector<double> ProbabilitySequence(double interval, double base);
// Smooths the set's grid with the span, takes its statistics, and traces every probability of the
// sequence over the smoothed (or raw) grid; the levels with lines are appended to the set and the
// range takes them into account.  The number of levels traced.
int TraceSetLevels(CContour& tracer, ContourLevelSet& set, int smoothingSpan, bool smoothed, double interval,
                   double base, ContourLevelRange& range);
// The colour of every level: with fewer than two colours the set's colour; otherwise a blend along
// the list, by probability (outermost first) when there is one set, by density level when there
// are several.
void AssignLevelColors(ContourLevelSets& sets, const std::vector<quint32>& colours, const ContourLevelRange& range);

// Asks the shared event pass for the density grid of every set's cell type.
void RequestGrids(const ContourLevelSets& sets, zv::profile::EventPassRequest& request);
// Adds the grids the pass counted to the raw grids of the sets (those Reset since).
void AddPassGrids(ContourLevelSets& sets, const std::vector<zv::profile::IdentifierResult>& results);

}  // namespace zv::contours
