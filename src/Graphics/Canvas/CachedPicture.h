#pragma once
// A drag widget's cached picture on screen.  The picture remembers which rectangle of it is fully
// opaque; drawing it copies that part and blends only the see-through rest around it, each pixel
// written once, exactly as one blend of the whole picture would write it.  Copying skips the
// per-pixel blend and the raster engine's threaded blending of large images, and a clip of several
// rectangles is taken one rectangle at a time, where the engine copies fast.

class QImage;
class QPainter;
class QPointF;
class QRect;

namespace zv::canvas {

// Remembers `candidate` (in pixels) as the picture's opaque part when every pixel in it is fully
// opaque; else that it has none.
void MarkOpaqueArea(QImage& picture, const QRect& candidate);

// Draws the picture at `at`, as QPainter::drawImage(at, picture) would.
void DrawCachedPicture(QPainter* painter, const QPointF& at, const QImage& picture);

}  // namespace zv::canvas
