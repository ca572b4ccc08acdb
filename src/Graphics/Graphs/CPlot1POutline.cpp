#include "Graphics/Graphs/CPlot1POutline.h"

#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zv::plot1p {

void CollapseToPixelColumns(const QPolygonF& in, double scale, double offset, QPolygonF& out)
{
    const qsizetype n = in.size();
    if (n <= 4 || !(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(offset)) {
        out = in;
        return;
    }
    out.resize(n);
    const QPointF* p = in.constData();
    QPointF* o = out.data();
    qsizetype kept = 0;
    qsizetype start = 0;
    while (start < n) {
        const double column = std::floor(p[start].x() * scale + offset);
        qsizetype end = start + 1;
        while (end < n && std::floor(p[end].x() * scale + offset) == column)
            ++end;
        if (end - start <= 4) {
            for (qsizetype i = start; i < end; ++i)
                o[kept++] = p[i];
        } else {
            qsizetype low = start;
            qsizetype high = start;
            for (qsizetype i = start + 1; i < end; ++i) {
                if (p[i].y() < p[low].y())
                    low = i;
                if (p[i].y() > p[high].y())
                    high = i;
            }
            const qsizetype picks[4] = {start, std::min(low, high), std::max(low, high), end - 1};
            qsizetype previous = -1;
            for (qsizetype pick : picks) {
                if (pick > previous) {
                    o[kept++] = p[pick];
                    previous = pick;
                }
            }
        }
        start = end;
    }
    out.resize(kept);
}

void CollapseToPixelColumns(const QPolygonF& in, const QTransform& toDevice, QPolygonF& out)
{
    const bool straight = toDevice.type() <= QTransform::TxScale;
    CollapseToPixelColumns(in, straight ? toDevice.m11() : 0.0, toDevice.dx(), out);
}

bool IsDenserThanPixels(const QPolygonF& line, const QTransform& toDevice)
{
    if (line.size() < 2)
        return false;
    const double first = toDevice.map(line.first()).x();
    const double last = toDevice.map(line.last()).x();
    return double(line.size()) > std::fabs(last - first) + 1.0;
}

// --- The slab fill ---------------------------------------------------------------------------------

void BalancedOrder(int count, std::vector<int>& order)
{
    order.clear();
    if (count <= 0)
        return;
    order.reserve(size_t(count));
    // Ranges still to visit, widest first: a queue keeps every level of the tree before the next.
    std::vector<std::pair<int, int>> ranges{{0, count}};
    for (size_t head = 0; head < ranges.size(); ++head) {
        const auto [low, high] = ranges[head];
        if (low >= high)
            continue;
        const int middle = low + (high - low) / 2;
        order.push_back(middle);
        ranges.emplace_back(low, middle);
        ranges.emplace_back(middle + 1, high);
    }
}

void FillPathOf(const QPolygonF& outline, int slabBins, QPainterPath& path, std::vector<int>& scratch)
{
    path.clear();
    path.setFillRule(Qt::OddEvenFill);
    const int bins = int(outline.size()) - 2;
    if (bins < 1 || slabBins < 1) {
        path.addPolygon(outline);
        path.closeSubpath();
        return;
    }
    const QPointF* p = outline.constData();
    // Vertex k + 1 is bin k's top; the slab of bins [first, last] runs from its first top to its
    // last and is closed down to the base line.  Consecutive slabs share their end bin, so no
    // edge between two tops is left out; the base line points are the outline's own ends for the
    // outer slabs, and x of the tops otherwise.
    const double base = p[0].y();
    const int slabs = std::max(1, (bins - 1 + slabBins - 1) / slabBins);
    BalancedOrder(slabs, scratch);
    path.reserve(bins + 3 * slabs);
    for (const int s : scratch) {
        const int first = s * slabBins;
        const int last = std::min(bins - 1, first + slabBins);
        path.moveTo(s == 0 ? p[0] : QPointF(p[first + 1].x(), base));
        for (int k = first; k <= last; ++k)
            path.lineTo(p[k + 1]);
        path.lineTo(last == bins - 1 ? p[bins + 1] : QPointF(p[last + 1].x(), base));
        path.closeSubpath();
    }
}

// --- The composited fill ----------------------------------------------------------------------------

namespace {

// The image of a raster painter at full opacity in "SourceOver" without a clip, at one device
// pixel a pixel; nullptr otherwise.
QImage* PlainRasterImage(const QPainter* painter)
{
    if (!painter || !painter->isActive() || painter->hasClipping() || painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    const QPaintEngine* engine = painter->paintEngine();
    QPaintDevice* device = painter->device();
    if (!engine || engine->type() != QPaintEngine::Raster || !device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    return image->devicePixelRatio() == 1.0 && !image->isNull() ? image : nullptr;
}

// The device pixels of `bounds` in the painter's drawing units, widened by `margin`, inside the
// image; empty where the bounds do not map to finite pixels.
QRect DeviceBox(const QPainter* painter, const QRectF& bounds, double margin, const QImage& image)
{
    const QRectF mapped = painter->combinedTransform().mapRect(bounds);
    if (!std::isfinite(mapped.left()) || !std::isfinite(mapped.right()) || !std::isfinite(mapped.top()) ||
        !std::isfinite(mapped.bottom()) || !std::isfinite(margin))
        return QRect();
    return mapped.adjusted(-margin, -margin, margin, margin).toAlignedRect() & image.rect();
}

}  // namespace

QImage* CompositedFillTarget(const QPainter* painter)
{
    QImage* image = PlainRasterImage(painter);
    const QImage::Format format = image ? image->format() : QImage::Format_Invalid;
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32 ? image : nullptr;
}

QImage* UnpremultipliedTarget(const QPainter* painter)
{
    QImage* image = PlainRasterImage(painter);
    return image && image->format() == QImage::Format_ARGB32 ? image : nullptr;
}

bool DrawThroughPremultiplied(QPainter* painter, const QRectF& bounds, double margin,
                              const std::function<void(QPainter&)>& draw)
{
    QImage* target = UnpremultipliedTarget(painter);
    if (!target)
        return false;
    const QRect box = DeviceBox(painter, bounds, margin, *target);
    if (box.isEmpty())
        return false;
    // The copy has the image's size, so that the drawing keeps the painter's transform (and its
    // clipping at the device's edges) unchanged; only the box is written and read.  The box is
    // converted by the image conversions (the ones the raster engine fetches and stores such pixels
    // with) read in place, each written once into the other image.
    thread_local QImage work;
    if (work.size() != target->size())
        work = QImage(target->size(), QImage::Format_ARGB32_Premultiplied);
    const qsizetype rowBytes = qsizetype(box.width()) * 4;
    const auto boxOf = [&](const QImage& image, QImage::Format format) {
        return QImage(image.constScanLine(box.top()) + qsizetype(box.left()) * 4, box.width(), box.height(),
                      image.bytesPerLine(), format);
    };
    const QImage part = boxOf(*target, QImage::Format_ARGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < box.height(); ++y)
        std::memcpy(work.scanLine(box.top() + y) + qsizetype(box.left()) * 4, part.constScanLine(y), size_t(rowBytes));
    {
        QPainter inner(&work);
        inner.setTransform(painter->combinedTransform());
        inner.setRenderHints(painter->renderHints());
        inner.setPen(painter->pen());
        inner.setBrush(painter->brush());
        inner.setBrushOrigin(painter->brushOrigin());
        draw(inner);
    }
    const QImage back = boxOf(work, QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < box.height(); ++y)
        std::memcpy(target->scanLine(box.top() + y) + qsizetype(box.left()) * 4, back.constScanLine(y), size_t(rowBytes));
    return true;
}

namespace {

// The scratch image of one thread: premultiplied, of the target's size, cleared where it is used.
QImage& ScratchFor(QSize size)
{
    thread_local QImage scratch;
    if (scratch.size() != size)
        scratch = QImage(size, QImage::Format_ARGB32_Premultiplied);
    return scratch;
}

template <class Fill>
bool FillThroughScratch(QPainter* painter, const QRectF& bounds, const Fill& fill)
{
    QImage* target = CompositedFillTarget(painter);
    if (!target || painter->brush().style() != Qt::SolidPattern)
        return false;
    const QTransform toDevice = painter->combinedTransform();
    // Every pixel the fill may touch, antialiased or not, with a pixel to spare on each side.
    const QRect box = DeviceBox(painter, bounds, 2.0, *target);
    if (box.isEmpty())
        return false;
    QImage& scratch = ScratchFor(target->size());
    for (int y = box.top(); y <= box.bottom(); ++y)
        std::memset(scratch.scanLine(y) + qsizetype(box.left()) * 4, 0, size_t(box.width()) * 4);
    {
        QPainter writer(&scratch);
        writer.setTransform(toDevice);
        writer.setRenderHints(painter->renderHints());
        writer.setCompositionMode(QPainter::CompositionMode_Source);
        writer.setPen(Qt::NoPen);
        writer.setBrush(painter->brush());
        fill(writer);
    }
    painter->save();
    painter->resetTransform();
    painter->setViewTransformEnabled(false);
    painter->drawImage(box.topLeft(), scratch, box);
    painter->restore();
    return true;
}

}  // namespace

bool FillComposited(QPainter* painter, const QPainterPath& path)
{
    return FillThroughScratch(painter, path.controlPointRect(), [&](QPainter& writer) { writer.drawPath(path); });
}

bool FillComposited(QPainter* painter, const QPolygonF& polygon)
{
    return FillThroughScratch(painter, polygon.boundingRect(),
                              [&](QPainter& writer) { writer.drawPolygon(polygon, Qt::OddEvenFill); });
}

}  // namespace zv::plot1p
