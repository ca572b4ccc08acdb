#pragma once
// The arithmetic of the lines drawn along a cell type's state axis, free of painters and objects:
// where a stage's label arrows go (a row's place on the axis is the cell type's StateIndexToValue).

#include <QtCore/QLine>
#include <QtCore/QRect>

#include <array>

namespace zv::stateaxis {

// The arrow heads' size: 2.5 points in canvas units.
inline constexpr double kArrowSize = 2500.0 / 72.0;

// The six segments of a stage's arrow line: from the stage's start x1 to the label's left edge,
// the two strokes of the head at x1, from the label's right edge to x2 and the head at x2, all at
// the label's vertical middle.  A label wider than the stage leaves the two stems empty.
std::array<QLine, 6> StageArrows(int x1, int x2, const QRect& label);

}  // namespace zv::stateaxis
