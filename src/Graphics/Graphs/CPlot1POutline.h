#pragma once
// The thinning of a histogram's outline to the pixels it is drawn on, apart from any widget.
//
// A frequency polygon of many bins on a narrow plot puts several vertices into each pixel column,
// and its line pays for every one of them without changing a pixel.  The outline is cut into runs
// of vertices that share a pixel column, and each run is reduced to its first, its lowest, its
// highest and its last vertex, in the order they occur: the line keeps each column's vertical
// extent and crosses from one column into the next exactly where it did, so a line drawn through
// the kept vertices lights the same pixels.  IsDenserThanPixels tells a painter when an outline
// has more vertices than pixel columns, where antialiasing a fill buys nothing visible.

#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>
#include <QtGui/QTransform>

#include <functional>
#include <vector>

class QImage;
class QPainter;

namespace zv::plot1p {

// The vertices of `in` (x not decreasing) reduced to at most four a pixel column, where the
// column of a vertex is floor(x * scale + offset) (scale and offset map the drawing units onto
// device pixels).  `out` is reused: it is only resized.  A line of four vertices or fewer, or a
// scale that is not positive and finite, is copied as it is.
void CollapseToPixelColumns(const QPolygonF& in, double scale, double offset, QPolygonF& out);
// The same, the columns being those of the device the transform maps onto; copied as it is when
// the transform turns or shears.
void CollapseToPixelColumns(const QPolygonF& in, const QTransform& toDevice, QPolygonF& out);

// Whether the line (x not decreasing) has more vertices than the device pixel columns it spans.
bool IsDenserThanPixels(const QPolygonF& line, const QTransform& toDevice);

// The slab fill.  An outline (CPlot1P::BuildOutline: the base line under the first bin, one vertex
// a bin, the base line under the last) filled without antialiasing is scan converted row by row,
// and the raster engine files each row's edge crossings in a search tree in the order the edges
// come.  An outline comes left to right, so the tree is a chain and a row costs the square of its
// crossings: with more bins than pixel columns that is most of a refresh.  The same fill is drawn
// from slabs of consecutive bins (each closed down to the base line through two of the outline's
// own vertices), given in the order that balances the tree: the middle slab first, then the
// middle of each half, and so on.  Every edge of the outline is drawn with the same end points;
// the vertical edges between slabs come in pairs at the same x and cancel under the odd-even
// rule, so every pixel is filled as the outline fills it.

// A slab size for FillPathOf that keeps the crossings each slab files in a row few.
inline constexpr int kFillSlabBins = 8;

// The slabs' order: 0 .. count - 1, the middle first, then the middles of the halves before and
// after it, recursively (the order in which a search tree filed with them is balanced).
void BalancedOrder(int count, std::vector<int>& order);

// The outline (bins + 2 vertices as BuildOutline makes them) as the odd-even path of its slabs of
// `slabBins` bins; `path` is cleared first.  An outline of fewer than three vertices, or a slab
// size below 1, gives the outline as one polygon.
void FillPathOf(const QPolygonF& outline, int slabBins, QPainterPath& path, std::vector<int>& scratch);

// The same from slabs of any widths: slab s holds bins bounds[s] .. bounds[s + 1] (bounds rising
// from 0 to bins - 1).  Bounds that are not so give the outline as one polygon.
void FillPathOf(const QPolygonF& outline, const std::vector<int>& bounds, QPainterPath& path,
                std::vector<int>& scratch);

// The slabs that fill the outline fastest on a raster device of `rows` pixel rows (the bounds for
// FillPathOf).  Each row's crossings are filed one at a time: a row of k crossings from one
// polygon costs about k * k / 2, from m slabs about k * (log2 m + k / (2 m)), and the two edges
// between neighbouring slabs add crossings on every row from the base line up to the bin they
// share.  So a smooth outline, with few crossings a row, stays one polygon; a ragged one is cut
// into slabs, as narrow as pays, each cut moved to the lowest bin near it.  Every layout fills
// the same pixels; this picks the one of least estimated cost.  `bounds` is reused.
void ChooseFillSlabs(const QPolygonF& outline, const QTransform& toDevice, int rows, std::vector<int>& bounds);

// The composited fill.  The raster engine hands a blend of many spans of a translucent colour out
// to the GUI thread pool in pieces, and a histogram's fill comes in hundreds of such blends: on a
// busy machine, or on one core, waking the pool costs far more than the blending.  The same pixels
// come from the fill written (composition "Source", so each pixel takes the premultiplied brush
// colour at its coverage and no blend is handed out) into a cleared scratch image of the target's
// size, through the painter's own transform and antialiasing, and the rectangle it touched then
// drawn over the target in one image blend.  A fill covers every pixel at most once, and the image
// blend of a premultiplied pixel is the arithmetic of the solid blend of the same value, so every
// pixel of the target ends as the painter's own fill leaves it.  That holds for a solid brush on a
// raster painter at full opacity in "SourceOver" without a clip, drawing into an image of
// premultiplied or opaque 32-bit pixels at one device pixel a pixel; anything else is refused.

// The image a painter draws into where the composited fill of a solid brush gives the painter's
// own pixels; nullptr otherwise.
QImage* CompositedFillTarget(const QPainter* painter);

// Fills the path, or the polygon (odd-even), with the painter's brush and no pen through the
// scratch image; false, with nothing drawn, where CompositedFillTarget refuses the painter, the
// brush is not solid or the fill lies wholly outside the image.
bool FillComposited(QPainter* painter, const QPainterPath& path);
bool FillComposited(QPainter* painter, const QPolygonF& polygon);

// An image of unpremultiplied pixels (as a layer that keeps what lies under translucent plots)
// takes the composited fill through a premultiplied copy: every blend the raster engine makes
// into it fetches each pixel premultiplied and stores it back unpremultiplied, and the round trip
// of a stored pixel gives the premultiplied pixel back exactly, so a drawing made on a
// premultiplied copy of the pixels it touches, stored back once, leaves every pixel as the same
// drawing made on the image itself (a translucent pixel written by hand rather than by a blend
// or a conversion may come back rounded).  The image such a painter draws into (the conditions of
// CompositedFillTarget, the format "ARGB32"); nullptr otherwise.
QImage* UnpremultipliedTarget(const QPainter* painter);

// Draws through the premultiplied copy of the device rectangle `bounds` (in the painter's
// drawing units, widened by `margin` device pixels) of the painter's unpremultiplied image: `draw`
// is given a painter on the copy in the painter's transform, render hints, pen, brush and brush
// origin; the rectangle is then stored back.  False, with nothing drawn, where
// UnpremultipliedTarget refuses the painter or the rectangle lies wholly outside the image.
bool DrawThroughPremultiplied(QPainter* painter, const QRectF& bounds, double margin,
                              const std::function<void(QPainter&)>& draw);

}  // namespace zv::plot1p
