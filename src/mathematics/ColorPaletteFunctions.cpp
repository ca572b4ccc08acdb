#include "mathematics/ColorPaletteFunctions.h"

#include "mathematics/Truncation.h"

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>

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

    // The format and the pixel rows are looked up once for the four pixels.
    const QImage::Format format = image.format();
    const bool direct = format == QImage::Format_ARGB32 || format == QImage::Format_RGB32;
    const uchar* bits = direct ? image.constBits() : nullptr;
    const qsizetype perLine = image.bytesPerLine();
    auto pixel = [&](int px, int py) -> QRgb {
        if (bits)
            return reinterpret_cast<const QRgb*>(bits + qsizetype(py) * perLine)[px];
        return image.pixel(px, py);
    };
    return Blend(Blend(pixel(x0, y0), pixel(x1, y0), fx), Blend(pixel(x0, y1), pixel(x1, y1), fx), fy);
}

}  // namespace zv
