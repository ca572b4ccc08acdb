#pragma once
// Small stateless geometry and drawing helpers that the drag objects, the graphs, the canvas's
// shape creation and the plot renderers share.
//
// Every operation is static and its arithmetic is part of the contract: canvas geometry, region
// outlines and plot dot sizes are computed with these very formulas, so they are kept exact
// (floors and ceilings as written, halves away from zero, square roots only of normal values).
// Nothing here touches the object tree; only the two repaint helpers take a widget.
//
// Rectangles: a floating rectangle is (x, y, width, height) in doubles (QRectF); an integer
// rectangle (QRect) has inclusive corners, so its width is right - left + 1.  Two floating points
// are equal under QPointF's fuzzy comparison.

#include "SmartSystem/CValidation.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtGui/QFont>

class QImage;
class QWidget;

class CGraphUtils : public CValidation
{
public:
    // Kinds of PointDistance.
    enum DistanceKind : int { kCityBlock = 0, kEuclidean = 1, kChessboard = 2 };

    CGraphUtils() = default;
    virtual ~CGraphUtils() = default;

    // Schedules a repaint of the widget, of its viewport when it is a scroll area; null is ignored.
    static void UpdateWidget(QWidget* widget);
    static void UpdateWidgetRect(QWidget* widget, const QRect& area);

    // |dx| + |dy| (kind 0), the straight-line distance (kind 1), max(|dx|, |dy|) (kind 2); 0 for
    // any other kind.  The integer form takes the differences in integers first.
    static double PointDistance(const QPoint& p, const QPoint& q, int kind);
    static double PointDistanceF(const QPointF& p, const QPointF& q, int kind);

    // sqrt(a x b x 0.01): the geometric mean of a and b divided by 10, with the product taken in
    // 64 bits (no int overflow); 0 when the product is 0 or negative.
    static double ScaledGeometricMean(int a, int b);

    // Bounds of a point list.  Integer form: inclusive corners, Qt's null rectangle (0, 0, -1, -1)
    // for no points.  Floating form: (0, 0, 0, 0) for no points; the first point gives (x, y, 0, 0)
    // and each further one widens the rectangle just enough to hold it.
    static QRect PointsBoundingRect(const QList<QPoint>& points);
    static QRectF PointsBoundingRectF(const QList<QPointF>& points);
    // The mean of the points (the count taken through single precision); (0, 0) for no points.
    static QPointF PointsCentroid(const QList<QPointF>& points);

    // Integer rectangle aligned outwards: left floor(x), top floor(y), right ceil(x + w) - 1,
    // bottom ceil(y + h) - 1.  These conversions hold every coordinate within +-2^30 (not a
    // number: 0), so no value converts outside an int.
    static QRect ToAlignedRect(const QRectF& rect);
    // Each coordinate rounded half away from zero.
    static QList<QPoint> ToIntPoints(const QList<QPointF>& points);
    // Top-left, top-right, bottom-right, bottom-left.
    static QList<QPointF> RectToPoints(const QRectF& rect);

    // Whether the open polyline may take p as its next vertex: not a repeat of a single point, not
    // doubling back over the last edge, not crossing any earlier edge.
    static bool CanAddVertex(const QList<QPointF>& polyline, const QPointF& p);
    // Whether the polygon (closed from the last point back to the first) has no crossing edges:
    // false when the first two points are equal, a vertex lies on the edge before it, or two
    // edges meet as CUtils::SegmentsIntersect decides (edges that only share an end point in path
    // order do not meet).  Fewer than 2 points pass; 2 pass when they differ.  The edges are
    // swept in x order, so a polygon whose edges overlap little in x costs about n log n.
    static bool IsSimplePolygon(const QList<QPointF>& polygon);
    // The same answer by walking the outline and testing each new edge against every earlier
    // one (quadratic); it decides polygons with infinite coordinates.
    static bool IsSimplePolygonPairwise(const QList<QPointF>& polygon);

    // A copy of the font with the pixel size that its point size has at the resolution (rounded
    // half away from zero); a pixel size of 0 or less leaves the font's size as it was.
    static QFont FontForResolution(const QFont& font, int dpi);

    // Every pixel whose alpha is not 0 gets the alpha given (0 to 255) and keeps its colour;
    // fully transparent pixels stay as they are.  Works on the raw 0xAARRGGBB words of ARGB32 and
    // ARGB32_Premultiplied images, row by row; an image of any other format is converted to
    // ARGB32 first.
    static void SetImageAlpha(QImage& image, int alpha);

private:
    // Steps 3 and 4 of CanAddVertex for a list of at least two points.
    static bool ContinuesWithoutCrossing(const QList<QPointF>& polyline, const QPointF& p);
};
