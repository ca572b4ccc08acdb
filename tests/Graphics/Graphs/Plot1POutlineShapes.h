#pragma once
// Histogram outlines for the drawing tests of the one-parameter plot, in drawing units as the
// renderer builds them: the base line under the first bin, one vertex a bin at the top of its
// count, the base line under the last; two noisy peaks, bins along a linear or a log axis and
// heights on either.

#include <QtGui/QColor>
#include <QtGui/QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zvtest {

// An outline and where it is drawn.
struct OutlineCase
{
    const char* name;
    int bins;
    bool logX;      // bins spaced along a log axis
    bool logY;      // heights on a log axis
    double width;   // drawing units the bins span
    double scale;   // device pixels a drawing unit
    double offset;  // device pixels the drawing is moved by (fractions put vertices between pixels)
    QRgb colour = 0xFF000000u;  // the fill's, where the case gives one
};

// The outline on the base line y = 4000 from x = 300, no vertex higher than `top` above the base
// (as the renderer draws counts beyond the data area along its top), its noise from `seed`.
inline QPolygonF TwoPeakOutline(const OutlineCase& shape, double top, std::uint32_t seed)
{
    QPolygonF outline;
    const double base = 4000.0;
    const auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < shape.bins; ++i) {
        const double t = double(i) / double(shape.bins);
        const double x = shape.logX ? 300.0 + shape.width * std::log10(1.0 + 9.0 * t) : 300.0 + shape.width * t;
        const double peak = std::exp(-std::pow((t - 0.3) / 0.08, 2.0)) + 0.6 * std::exp(-std::pow((t - 0.7) / 0.05, 2.0));
        const double count = std::floor(1000.0 * peak * (0.7 + 0.6 * noise()));
        const double height = shape.logY ? 900.0 * std::log10(1.0 + count) : 3.5 * count;
        if (i == 0)
            outline << QPointF(x, base);
        outline << QPointF(x, base - std::min(height, top));
        if (i == shape.bins - 1)
            outline << QPointF(x, base);
    }
    return outline;
}

}  // namespace zvtest
