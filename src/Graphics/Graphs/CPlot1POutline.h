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

#include <QtGui/QPolygonF>
#include <QtGui/QTransform>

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

}  // namespace zv::plot1p
