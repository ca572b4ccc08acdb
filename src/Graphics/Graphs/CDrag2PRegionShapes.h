#pragma once
// The arithmetic of the two-parameter region's outlines, free of widgets and of the object tree:
// the four shapes as vertex lists, the spread of a vertex drag to its neighbours and the radius
// handle's track.  The region object reads its keys and calls these.
//
// Vertices are canvas pixels (doubles, y downwards); polygons close from the last vertex back to
// the first, which is not repeated.  d is the spacing of generated vertices in pixels; a value
// below 1 is taken as 1, so that no edge is divided by zero or into an unbounded number of points.
// Builders only append to the list they are given.  Angles use the ten-decimal pi of the system.

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>

#include <functional>

namespace zv::regions {

// The spacing actually used: d, or 1 when d is below 1.
double VertexSpacing(double d);

// Appends the points between S and E (neither end): a vertical edge (|dx| within 2.2e-16) gets
// ceil(|dy| / d) - 1 points, any other round(L / d) - 1, evenly spaced.
void SubdivideEdge(const QPointF& start, const QPointF& end, double d, QList<QPointF>& out);
// The rectangle of the rubber band's inclusive integer rectangle: the corners of (x1, y1) and
// (x2 + 1, y2 + 1), clockwise on screen from the top-left, each edge subdivided.
void RectangleToPolygon(const QRect& band, double d, QList<QPointF>& out);
// The ellipse fitted into the rectangle: about one vertex per d of its perimeter (Ramanujan's
// second approximation), the first at 225 degrees (upper left on screen), clockwise on screen.
void EllipseToPolygon(const QRectF& rect, double d, QList<QPointF>& out);
// Two circles joined by their outer tangents: the large one against the right edge, the small one
// (ratio times the large radius) against the left.  Ratio 1 is a stadium, 0 a teardrop whose tip
// is the leftmost point.
void BikeChainToPolygon(const QRectF& rect, double ratio, double d, QList<QPointF>& out);
// The clicked points in click order with every edge, the closing one too, subdivided.
void CustomToPolygon(const QList<QPoint>& clicked, double d, QList<QPointF>& out);

// The neighbour weight distance of a PointMovingSpread choice: 25, 75, 150, 200 pixels for 1 to
// 4; 75 for any other value.
double SpreadSigma(int spread);
// Walks from the selected vertex along the candidate outline in one direction (+1 or -1),
// moving each vertex by exp(-C² / 2σ²) times delta, C the city-block path from the selected
// vertex's position before the step (previous).  A vertex whose move makes fits false is put
// back.  The walk ends after the step at which C reaches 3σ, or after the step that comes back
// to the selected vertex (which is then moved once more by its own weight).  fits is asked with
// the outline, the index just moved and its position before; no test when it is empty.
using FitsTest = std::function<bool(const QList<QPointF>&, int moved, const QPointF& before)>;
void SpreadVertexMove(QList<QPointF>& candidate, int selected, const QPointF& previous, const QPointF& delta,
                      int direction, double sigma, const FitsTest& fits);

// The radius handle's track on the object rectangle: its left end L = x + w/8 (ratio 1) and its
// right end D = centreX - w/8 (ratio 0).
struct RadiusTrack
{
    double left = 0;
    double right = 0;
};
RadiusTrack RadiusTrackOf(const QRectF& objectRect, double centreX);
// The handle's centre x for a ratio.
double RadiusHandleX(const RadiusTrack& track, double ratio);
// The ratio for a pointer x: 1 - t / (D - L) with t clamped to the track, rounded to 2 decimals
// (halves away from zero); 1 for a track of no length.
double RadiusRatioAt(const RadiusTrack& track, double x);

}  // namespace zv::regions
