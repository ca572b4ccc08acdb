#pragma once
// The arithmetic of the event dots: systematic sampling of a dot list down to a wanted number,
// and the automatic dot diameter of a plots canvas.  Plain functions, free of widgets and objects.

#include <QtCore/QPoint>
#include <QtCore/QtGlobal>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zv::dots {

// The position of the k-th kept item when every step-th item is kept: floor(k x step).
inline qint64 SamplePosition(qint64 k, double step)
{
    return qint64(std::floor(double(k) * step));
}

// Keeps the items at positions floor(k x e / d) for k = 0 .. d - 1 (e the item count, the step
// taken in double precision), in their order, when there are more than d; d <= 0 leaves none.
// A list of d items or fewer is kept whole.
template <class T>
void SampleSystematically(std::vector<T>& items, qint64 desired)
{
    const qint64 count = qint64(items.size());
    if (count <= desired)
        return;
    if (desired <= 0) {
        items.clear();
        items.shrink_to_fit();
        return;
    }
    const double step = double(count) / double(desired);
    for (qint64 k = 0; k < desired; ++k) {
        const qint64 from = std::min<qint64>(SamplePosition(k, step), count - 1);
        items[size_t(k)] = items[size_t(from)];
    }
    items.resize(size_t(desired));
    items.shrink_to_fit();
}

// The dot diameter in drawing units for a canvas of width x height pixels: the integer part of
// sqrt(w x h x 0.01) with w and h rounded to integers, 0 when the product is not positive.
inline int AutoDotDiameter(double widthPixels, double heightPixels)
{
    const double product = double(std::lround(widthPixels)) * double(std::lround(heightPixels));
    return product > 0 ? int(std::sqrt(product * 0.01)) : 0;
}

// The pixel offsets a dot of the diameter (in pixels) covers around its centre pixel: every pixel
// whose centre lies within the radius plus 0.4 pixel, so that small dots come out round rather
// than as crosses (the rim within one pixel of a painted ellipse's); a diameter below 1 covers the
// centre pixel alone.
inline std::vector<QPoint> DotMask(double diameterPixels)
{
    std::vector<QPoint> mask;
    const double r = diameterPixels / 2.0;
    if (r < 0.5) {
        mask.emplace_back(0, 0);
        return mask;
    }
    const double rim = r + 0.4;
    const int reach = int(std::ceil(rim));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (double(dx) * dx + double(dy) * dy <= rim * rim)
                mask.emplace_back(dx, dy);
    return mask;
}

// Writes the opaque colour into the image at the mask's offsets around (x, y), clipped.
inline void StampDot(QImage& image, int x, int y, const std::vector<QPoint>& mask, quint32 colour)
{
    const int width = image.width();
    const int height = image.height();
    auto* bits = reinterpret_cast<quint32*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / 4;
    for (const QPoint& offset : mask) {
        const int px = x + offset.x();
        const int py = y + offset.y();
        if (unsigned(px) < unsigned(width) && unsigned(py) < unsigned(height))
            bits[qsizetype(py) * stride + px] = colour;
    }
}

// A mask as runs along its rows: the offsets dy, and first .. last along x, one run for each
// stretch of the mask's offsets that follow each other along one row.
struct DotRun
{
    int dy = 0;
    int first = 0;
    int last = 0;
};

inline std::vector<DotRun> DotRuns(const std::vector<QPoint>& mask)
{
    std::vector<DotRun> runs;
    for (const QPoint& offset : mask) {
        if (!runs.empty() && runs.back().dy == offset.y() && runs.back().last + 1 == offset.x())
            runs.back().last = offset.x();
        else
            runs.push_back({offset.y(), offset.x(), offset.x()});
    }
    return runs;
}

// A 32-bit image's pixels, for many stamps: StampRuns writes the pixels StampDot writes for the
// mask the runs were made of.
struct DotCanvas
{
    explicit DotCanvas(QImage& image)
        : bits(reinterpret_cast<quint32*>(image.bits())), stride(image.bytesPerLine() / 4), width(image.width()),
          height(image.height())
    {
    }

    quint32* bits;
    qsizetype stride;
    int width;
    int height;
};

inline void StampRuns(const DotCanvas& canvas, int x, int y, const std::vector<DotRun>& runs, quint32 colour)
{
    for (const DotRun& run : runs) {
        const int py = y + run.dy;
        if (unsigned(py) >= unsigned(canvas.height))
            continue;
        const int from = std::max(x + run.first, 0);
        const int to = std::min(x + run.last, canvas.width - 1);
        quint32* line = canvas.bits + qsizetype(py) * canvas.stride;
        for (int px = from; px <= to; ++px)
            line[px] = colour;
    }
}

}  // namespace zv::dots
