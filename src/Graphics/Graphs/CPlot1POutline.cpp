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
    const int bins = int(outline.size()) - 2;
    std::vector<int> bounds;
    if (bins >= 1 && slabBins >= 1) {
        // Consecutive slabs share their end bin, so no edge between two tops is left out.
        bounds.push_back(0);
        for (int b = slabBins; b < bins - 1; b += slabBins)
            bounds.push_back(b);
        bounds.push_back(std::max(0, bins - 1));
    }
    FillPathOf(outline, bounds, path, scratch);
}

void FillPathOf(const QPolygonF& outline, const std::vector<int>& bounds, QPainterPath& path,
                std::vector<int>& scratch)
{
    path.clear();
    path.setFillRule(Qt::OddEvenFill);
    const int bins = int(outline.size()) - 2;
    bool valid = bins >= 1 && bounds.size() >= 2 && bounds.front() == 0 && bounds.back() == bins - 1;
    for (std::size_t s = 1; valid && s + 1 < bounds.size(); ++s)
        valid = bounds[s] > bounds[s - 1] && bounds[s] < bins - 1;
    if (!valid) {
        path.addPolygon(outline);
        path.closeSubpath();
        return;
    }
    const QPointF* p = outline.constData();
    // Vertex k + 1 is bin k's top; the slab of bins [first, last] runs from its first top to its
    // last and is closed down to the base line.  The base line points are the outline's own ends
    // for the outer slabs, and x of the tops otherwise.
    const double base = p[0].y();
    const int slabs = int(bounds.size()) - 1;
    BalancedOrder(slabs, scratch);
    path.reserve(bins + 3 * slabs);
    for (const int s : scratch) {
        const int first = bounds[std::size_t(s)];
        const int last = bounds[std::size_t(s) + 1];
        path.moveTo(s == 0 ? p[0] : QPointF(p[first + 1].x(), base));
        for (int k = first; k <= last; ++k)
            path.lineTo(p[k + 1]);
        path.lineTo(last == bins - 1 ? p[bins + 1] : QPointF(p[last + 1].x(), base));
        path.closeSubpath();
    }
}

namespace {

// Rows top .. bottom (device rows whose centres an edge from y a to y b passes) counted into a
// running-sum table of `rows` + 1 entries.
void AddRows(double a, double b, int rows, std::vector<double>& table)
{
    if (a > b)
        std::swap(a, b);
    const double top = std::max(0.0, std::ceil(a - 0.5));
    const double bottom = std::min(double(rows - 1), std::floor(b - 0.5));
    if (!(top <= bottom))
        return;
    table[std::size_t(top)] += 1.0;
    table[std::size_t(bottom) + 1] -= 1.0;
}

}  // namespace

void ChooseFillSlabs(const QPolygonF& outline, const QTransform& toDevice, int rows, std::vector<int>& bounds)
{
    bounds.clear();
    const int bins = int(outline.size()) - 2;
    if (bins < 3 || rows < 1 || rows > (1 << 16) || toDevice.type() > QTransform::TxScale) {
        bounds = {0, std::max(0, bins - 1)};
        return;
    }
    std::vector<double> tops(static_cast<std::size_t>(bins));
    for (int k = 0; k < bins; ++k)
        tops[std::size_t(k)] = outline[k + 1].y() * toDevice.m22() + toDevice.dy();
    const double base = outline[0].y() * toDevice.m22() + toDevice.dy();
    bool finite = std::isfinite(base);
    for (double y : tops)
        finite = finite && std::isfinite(y);
    if (!finite) {
        bounds = {0, bins - 1};
        return;
    }
    // The crossings of the tops' edges on each row, common to every layout.
    std::vector<double> common(std::size_t(rows) + 1, 0.0);
    for (int k = 0; k + 1 < bins; ++k)
        AddRows(tops[std::size_t(k)], tops[std::size_t(k) + 1], rows, common);
    AddRows(base, tops.front(), rows, common);
    AddRows(base, tops.back(), rows, common);
    std::vector<double> crossings(std::size_t(rows) + 1);
    std::vector<double> slabs(std::size_t(rows) + 1);
    std::vector<int> candidate;
    double best = -1.0;
    for (const int width : {0, 32, 16, 8, 4, 2}) {
        // Width 0 is the one polygon; otherwise a cut every `width` bins, each moved to the lowest
        // bin within half a width of it.
        candidate.assign(1, 0);
        for (int b = width; width > 0 && b < bins - 1; b += width) {
            int lowest = b;
            for (int k = std::max(candidate.back() + 1, b - width / 2); k <= std::min(bins - 2, b + width / 2); ++k) {
                if (std::fabs(tops[std::size_t(k)] - base) < std::fabs(tops[std::size_t(lowest)] - base))
                    lowest = k;
            }
            if (lowest > candidate.back())
                candidate.push_back(lowest);
        }
        candidate.push_back(bins - 1);
        crossings = common;
        std::fill(slabs.begin(), slabs.end(), 0.0);
        for (std::size_t s = 0; s + 1 < candidate.size(); ++s) {
            if (s > 0) {
                // The two edges between neighbouring slabs.
                AddRows(base, tops[std::size_t(candidate[s])], rows, crossings);
                AddRows(base, tops[std::size_t(candidate[s])], rows, crossings);
            }
            double low = base;
            double high = base;
            for (int k = candidate[s]; k <= candidate[s + 1]; ++k) {
                low = std::min(low, tops[std::size_t(k)]);
                high = std::max(high, tops[std::size_t(k)]);
            }
            AddRows(low, high, rows, slabs);
        }
        double cost = 0.0;
        double k = 0.0;
        double m = 0.0;
        for (int r = 0; r < rows; ++r) {
            k += crossings[std::size_t(r)];
            m += slabs[std::size_t(r)];
            if (k > 0.0) {
                const double across = std::max(1.0, m);
                cost += k * (std::log2(across + 1.0) + k / (2.0 * across));
            }
        }
        if (best < 0.0 || cost < best) {
            best = cost;
            bounds = candidate;
        }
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
