#pragma once
// The filled arrow of the two-parameter graph's state vectors and its animation: a seven-point
// polygon from a tail (the from point) to a tip (the to point) in canvas units.  The shaft is
// 2 x shaft wide; the head's half-width exceeds the shaft's by the head height, and the head is
// the head proportion times its half-width long.  The angle indent moves the head's inner
// corners from its back edge (0, square shoulders) towards the tip (1, a line arrow).

#include <QtGui/QPolygonF>

class QPainter;

namespace zv::arrows {

// The polygon tip, barb 1, inner corner 1, tail corner 1, tail corner 2, inner corner 2, barb 2;
// empty when the two points coincide.
QPolygonF ArrowHeadPolygon(const QPointF& from, const QPointF& to, double headHeight, double shaftHeight,
                           double headProportion, double angleIndent);

}  // namespace zv::arrows

// Draws the arrow with the painter's pen and brush (odd-even fill); nothing for coincident points.
void DrawArrowHead(QPainter* painter, const QPointF& from, const QPointF& to, double headHeight, double shaftHeight,
                   double headProportion, double angleIndent);
