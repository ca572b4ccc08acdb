#pragma once
// Helpers shared by the contour tests.

#include "mathematics/CContour.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace contour_test {

using Points = std::vector<std::pair<double, double>>;

// Stores the source, prepares the grid and traces the level; true when lines were found.
inline bool PrepareAndTrace(CContour& contour, const CContourSource& source, double level)
{
    contour.SetSource(source);
    return contour.PrepareGrid() && contour.TraceLevel(level);
}

// The points of every traced line, sorted, for comparing two traces of one level.
inline Points SortedPoints(const CContour& contour)
{
    Points points;
    for (const QPolygonF& line : contour.GetLines())
        for (const QPointF& p : line)
            points.emplace_back(p.x(), p.y());
    std::sort(points.begin(), points.end());
    return points;
}

// One level traced over the whole grid by a contour of its own.
struct WholeGridTrace
{
    int lineCount = 0;
    Points points;
};

inline WholeGridTrace TraceWholeGrid(const CContourSource& source, double level)
{
    CContour contour;
    PrepareAndTrace(contour, source, level);
    return {contour.GetLineCount(), SortedPoints(contour)};
}

}  // namespace contour_test
