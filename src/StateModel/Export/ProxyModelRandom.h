#pragma once
// The arithmetic of random proxy models, free of the object tree: how the events are shared among
// the cell types, where a cell type's transitions lie, which shapes a profile may take, which of
// the transitions it changes level at and the values of its points.  Every function draws its
// uniform values from the generator passed in, one call per value, in the order the model is
// built, so one seed of the generator gives one model.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>

namespace zv::proxy {

// One uniform value strictly between 0 and 1 per call.
using UniformDraw = std::function<double()>;

// Windows on the 0 to 100 axis: window k runs from Start(k) to Start(k) + width.
struct Windows
{
    double gap = 0.0;
    double width = 0.0;
    double firstStart = 0.0;
    // The distance from one window's start to the next.
    double step = 0.0;
    double Start(qint32 k) const { return firstStart + k * step; }
};

// The windows of the boundaries between the event shares of cellTypes (at least 2) cell types:
// gap 10, halved while cellTypes times the gap exceeds 50; cellTypes - 1 windows separated by it.
Windows EventShareWindows(qint32 cellTypes);
// The events of each of cellTypes cell types out of events, taken one cell type at a time (its
// boundary drawn just before that cell type's own draws): one boundary drawn in each window,
// rounded to a whole state; each cell type but the last takes the truncated share between the
// previous boundary and its own, the last the rest.  One cell type takes everything, no draw.
class EventShares
{
public:
    EventShares(qint32 cellTypes, qint64 events);
    // The share of cell type i (called for i = 0, 1, ... in turn).
    qint64 Next(qint32 i, const UniformDraw& draw);

private:
    Windows m_windows;
    qint32 m_cellTypes;
    qint64 m_events;
    qint64 m_previousBoundary = 0;
    qint64 m_taken = 0;
};

// The windows of transitions transitions (at least 1): gap g = 10 and span 2g(n + 0.5), g halved
// while the span exceeds 50; window k starts at (2k + 1)g + k * width.
Windows TransitionWindows(qint32 transitions);
// One transition drawn in each window, increasing.
QList<double> DrawTransitions(qint32 transitions, const UniformDraw& draw);

// The shapes a profile may take: codes 0 to 2 always, 3, 4 and 5 only with enough transitions and
// parameters in the cell type; the weights (by code) of those admitted, divided by their sum.
QList<double> ShapeWeightList(const double (&weights)[6], qint32 transitionCount, qint32 parameterCount);
// The level changes and the point count of a shape code.
qint32 LevelChangesOfShape(qint32 shape);
qint32 PointCountOfShape(qint32 shape);
// Up to 30 draws of an index below transitionCount, repeats discarded, until changes distinct ones
// are found; ascending.  Shorter than changes when 30 draws did not find them.
QList<qint32> DrawTransitionIndices(qint32 changes, qint32 transitionCount, const UniformDraw& draw);

struct PointValues
{
    double state = 0.0;
    double intensity = 0.0;
    double spread = 0.0;
};
// The values of point index of pointCount points of the shape: an odd point ends the level the
// point before it began (no draw); an even point begins a level with a drawn spread, intensity
// and state.  previous is null for the first point.
PointValues DrawPointValues(qint32 index, qint32 shape, qint32 pointCount, const PointValues* previous,
                            const QList<double>& transitions, double widestTransition, const UniformDraw& draw);

// The seed of a random model: minus the sum of the clock's millisecond and a value of rand().
int RandomModelSeed(const QDateTime& now, int randomValue);
// "ZV_<cell types>_<parameters>_<year><month><day><minute><second><millisecond>", no leading zeros.
QString RandomModelName(qint32 cellTypes, qint32 parameters, const QDateTime& now);

// Where random models take the time and the run-time library's random value from; tests replace
// them to fix the seed and the name.
struct RandomModelSeedSource
{
    std::function<QDateTime()> now;
    std::function<int()> randomValue;
};
// The installed source (the injectable clock and rand() unless replaced).
RandomModelSeedSource& RandomModelSeedSourceInstance();

}  // namespace zv::proxy
