#pragma once
// Where the outside labels of a super pie go, as plain arithmetic on rectangles (units of the
// painter, whole numbers as the text boxes are).  A label of the left half sits between the
// pie's cell's left edge and the bend of its leader line, one of the right half between the bend
// and the cell's right edge, centred in that gap at the bend's height.  A label wider than its gap
// moves towards the pie until it lies inside the cell, clear of its edges, so it never reaches
// into a neighbouring cell nor touches a label there; one wider than the cell starts just inside
// its left edge.  Along its row a label keeps the same clearance (SliceLabelClearance) from every
// other box.  Labels of one side are pushed apart from the side's earlier ones: down on the left,
// up on the right, at most 10 times each.  The first place that lies within the cell's height,
// meets no earlier label and leaves the pie's square free is taken, of: beside the pie pushed the
// side's way, pushed the other way, above or below the pie (the bend's half first); then, for a
// crowded pie, a row above or below it (the bend's half first, rows further off after), the label
// slid along the row from its place to the nearest free spot in the cell, half its height clear
// of the labels beside it, and the same in the rows of the `reach` (the cell's column beyond its
// top and bottom) when the cell is full.  Without one, the label stays beside the pie over it.
// Besides the side's earlier labels, every place keeps off the `blocked` boxes (the other side's
// labels, a key over the cell, the other pies of the column and what they drew), which push
// nothing.

#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QSize>

#include <functional>
#include <optional>
#include <vector>

namespace zv {

// The pixels a label of that height keeps clear beside it: from the cell's sides and from the
// boxes along its row.
int SliceLabelClearance(int textHeight);
// The box of a label of that size whose leader bends at `bend`.
QRect SliceLabelBox(const QRectF& cell, const QPointF& bend, const QSize& text, bool left);
// The box moved by its height and a pixel (down for the left side, up for the right), away from
// the boxes `taken` (the side's earlier labels), until it meets none of them, with its clearance
// beside it, or it moved 10 times.
QRect PushSliceLabelApart(QRect box, const std::vector<QRect>& taken, bool left);
// The box moved sideways along its row, by a quarter of its width, right then left of where it is
// and further off each time (the last step on each side ending at the cell's side), to the first
// place inside the cell's width (clear of its sides) that `fits`; none when no place does.
std::optional<QRect> SlideSliceLabel(const QRectF& cell, const QRect& box,
                                     const std::function<bool(const QRect&)>& fits);
// The whole rule: the box of the label beside the pie's square `pie`, apart from `taken` and
// off `blocked`.
QRect PlaceSliceLabel(const QRectF& cell, const QRectF& pie, const QPointF& bend, const QSize& text, bool left,
                      const std::vector<QRect>& taken, const std::vector<QRect>& blocked = {},
                      const QRectF& reach = QRectF());

}  // namespace zv
