#include "Graphics/ColorPaletteFunctions.h"

#include "mathematics/Truncation.h"

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zv {

QColor RainbowColor(double t, bool full)
{
    // The single-precision 1e-7 keeps the scale's top end just inside the last segment.
    constexpr double kTiny = static_cast<double>(1e-7f);
    if (!(t >= 0))
        t = 0;
    if (t >= 1)
        t = 1 - kTiny;
    double v = 6 * t;
    v = std::min(v, 6 - kTiny);
    if (!(v > 0))
        v = 0;
    const int segment = static_cast<int>(v);
    const float f = static_cast<float>(v - segment);

    float red = 0, green = 0, blue = 0;
    switch (segment) {
    case 0:
        blue = full ? f : 0.35f + 0.65f * f;
        break;
    case 1:
        green = f;
        blue = 1;
        break;
    case 2:
        green = 1;
        blue = 1 - f;
        break;
    case 3:
        red = f;
        green = 1;
        break;
    case 4:
        red = 1;
        green = 1 - f;
        break;
    default:
        red = 1;
        green = full ? f : 0.75f * f;
        blue = green;
        break;
    }
    return QColor::fromRgbF(red, green, blue, 1.0f);
}

QRgb InterpolateColor(QRgb a, QRgb b, double t)
{
    if (!(t > 0))
        return a;
    if (t >= 1)
        return b;
    auto mix = [t](int u, int v) { return static_cast<int>(u + (v - u) * t); };
    return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                 mix(qAlpha(a), qAlpha(b)));
}

namespace {

QRgb Blend(QRgb u, QRgb v, double t)
{
    if (u == v || v == 0)
        return u;
    if (u == 0)
        return v;
    return InterpolateColor(u, v, t);
}

}  // namespace

QRgb SampleImageBilinear(const QImage& image, double x, double y)
{
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0)
        return 0;
    const int x0 = TruncateToIndex(x, width);
    const int x1 = std::min(x0 + 1, width - 1);
    const int y0 = TruncateToIndex(y, height);
    const int y1 = std::min(y0 + 1, height - 1);
    const double fx = x - x0;
    const double fy = y - y0;

    auto pixel = [&image](int px, int py) -> QRgb {
        if (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32)
            return reinterpret_cast<const QRgb*>(image.constScanLine(py))[px];
        return image.pixel(px, py);
    };
    return Blend(Blend(pixel(x0, y0), pixel(x1, y0), fx), Blend(pixel(x0, y1), pixel(x1, y1), fx), fy);
}

namespace {

// The bilinear blend of SampleImageBilinear without branches, so that whole rows vectorise: the
// channel mix a + (b - a) t truncated, a at t <= 0 (or NaN), b at t >= 1, and the empty-pixel rules
// of Blend (equal colours or an empty partner keep u, an empty u takes v).
inline QRgb BlendSelect(QRgb u, QRgb v, double t)
{
    const auto mix = [t](QRgb a, QRgb b, int shift) -> QRgb {
        const int x = int((a >> shift) & 0xFFu);
        const int y = int((b >> shift) & 0xFFu);
        return QRgb(static_cast<int>(x + (y - x) * t) & 0xFF) << shift;
    };
    QRgb mixed = mix(u, v, 24) | mix(u, v, 16) | mix(u, v, 8) | mix(u, v, 0);
    mixed = t >= 1 ? v : mixed;
    mixed = t > 0 ? mixed : u;
    mixed = u == 0 ? v : mixed;
    return (u == v || v == 0) ? u : mixed;
}

// The sampling positions of one axis: for each destination index the two source indices and the
// fraction between them, exactly as SampleImageBilinear derives them from index x scale.
struct AxisTaps
{
    std::vector<int> first;
    std::vector<int> second;
    std::vector<double> fraction;

    AxisTaps(int destinationCount, int sourceCount, double scale)
        : first(size_t(destinationCount)), second(size_t(destinationCount)), fraction(size_t(destinationCount))
    {
        for (int i = 0; i < destinationCount; ++i) {
            const double at = i * scale;
            const int lower = TruncateToIndex(at, sourceCount);
            first[size_t(i)] = lower;
            second[size_t(i)] = std::min(lower + 1, sourceCount - 1);
            fraction[size_t(i)] = at - lower;
        }
    }
};

}  // namespace

QPointF ResampleImageBilinear(const QImage& source, QImage& destination)
{
    const int width = destination.width();
    const int height = destination.height();
    const double sx = width > 1 ? double(source.width() - 1) / double(width - 1) : 0.0;
    const double sy = height > 1 ? double(source.height() - 1) / double(height - 1) : 0.0;
    if (width <= 0 || height <= 0)
        return {sx, sy};
    const int sourceWidth = source.width();
    const int sourceHeight = source.height();
    const QImage::Format format = destination.format();
    const bool direct = format == QImage::Format_ARGB32 || format == QImage::Format_RGB32;
    // RGB32 stores every pixel opaque, as QImage::setPixel does.
    const QRgb opaque = format == QImage::Format_RGB32 ? 0xFF000000u : 0u;
    std::vector<QRgb> out(static_cast<size_t>(width));
    const auto writeRow = [&](int j) {
        if (direct) {
            auto* line = reinterpret_cast<QRgb*>(destination.scanLine(j));
            for (int i = 0; i < width; ++i)
                line[i] = out[size_t(i)] | opaque;
        } else {
            for (int i = 0; i < width; ++i)
                destination.setPixel(i, j, out[size_t(i)]);
        }
    };
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        for (int j = 0; j < height; ++j)
            writeRow(j);
        return {sx, sy};
    }
    // The source as plain rows (the pixel values QImage::pixel gives for other formats).
    std::vector<QRgb> pixels(size_t(sourceWidth) * size_t(sourceHeight));
    const bool plainSource = source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32;
    for (int y = 0; y < sourceHeight; ++y) {
        QRgb* row = pixels.data() + size_t(y) * size_t(sourceWidth);
        if (plainSource) {
            const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            std::copy(line, line + sourceWidth, row);
        } else {
            for (int x = 0; x < sourceWidth; ++x)
                row[x] = source.pixel(x, y);
        }
    }
    const AxisTaps across(width, sourceWidth, sx);
    const AxisTaps down(height, sourceHeight, sy);
    // Every source row blended along x once; each destination row then blends two of them along y.
    std::vector<QRgb> horizontal(size_t(width) * size_t(sourceHeight));
    for (int y = 0; y < sourceHeight; ++y) {
        const QRgb* row = pixels.data() + size_t(y) * size_t(sourceWidth);
        QRgb* target = horizontal.data() + size_t(y) * size_t(width);
        for (int i = 0; i < width; ++i)
            target[i] = BlendSelect(row[across.first[size_t(i)]], row[across.second[size_t(i)]],
                                    across.fraction[size_t(i)]);
    }
    for (int j = 0; j < height; ++j) {
        const QRgb* upper = horizontal.data() + size_t(down.first[size_t(j)]) * size_t(width);
        const QRgb* lower = horizontal.data() + size_t(down.second[size_t(j)]) * size_t(width);
        const double t = down.fraction[size_t(j)];
        for (int i = 0; i < width; ++i)
            out[size_t(i)] = BlendSelect(upper[i], lower[i], t);
        writeRow(j);
    }
    return {sx, sy};
}

}  // namespace zv
