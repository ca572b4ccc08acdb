#pragma once
// The arithmetic of the map dots, free of objects: which candidates are drawn, the automatic dot
// size, the grid cell of a scaled coordinate, the order of the heat-map choices and the step to the
// next or previous choice.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <utility>
#include <vector>

namespace zv::mapdots {

// The candidate positions drawn: every candidate with showAll, else positions trunc(k x step)
// below the count, step = max(candidates / desired, 1) summed in double precision; a desired
// number of 0 draws none.
std::vector<qint32> DrawnPositions(qint32 candidates, qint32 desired, bool showAll);

// The automatic dot size in canvas units (1/1000 inch) for a data area of these extents: the
// scaled geometric mean sqrt(round(x) x round(y) / 100).
double AutoDotSize(double xExtent, double yExtent);
// Canvas units to points.
inline double UnitsToPoints(double units) { return units / (1000.0 / 72.0); }

// The grid cell of a coordinate on the 0 .. 99 scale, rounded half away from zero; -1 outside the
// 100 cells.
qint32 GridCell(double scaled);

// The heat-map choices: (name, column) pairs sorted by name, numerically and ignoring case.
std::vector<std::pair<QString, qint32>> SortedChoices(const std::vector<std::pair<QString, qint32>>& choices);

// The value after (forward) or before the current one among the values, wrapping at both ends; a
// current value that is not among them counts as position -1.  The first value when there are no
// values is not defined: the caller checks.
qint32 StepChoice(const QList<qint32>& values, qint32 current, bool forward);

}  // namespace zv::mapdots
