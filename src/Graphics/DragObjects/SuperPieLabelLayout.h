#pragma once
// Where the outside labels of a super pie go, as plain arithmetic on rectangles (units of the
// painter, whole numbers as the text boxes are).  A label of the left half sits between the
// pie's cell's left edge and the bend of its leader line, one of the right half between the bend
// and the cell's right edge, centred in that gap at the bend's height.  A label wider than its gap
// moves towards the pie until it lies inside the cell, so it never reaches into a neighbouring
// cell; one wider than the cell starts at the cell's left edge.  Labels of one side are then
// pushed apart: down on the left, up on the right, at most 10 times each.

#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QSize>

namespace zv {

// The box of a label of that size whose leader bends at `bend`.
QRect SliceLabelBox(const QRectF& cell, const QPointF& bend, const QSize& text, bool left);
// The box moved by its height and a pixel, away from `taken` (the union of the side's earlier
// boxes, null when none), until it no longer meets it or it moved 10 times.
QRect PushSliceLabelApart(QRect box, const QRect& taken, bool left);

}  // namespace zv
