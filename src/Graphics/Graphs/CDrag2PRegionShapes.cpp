#include "Graphics/Graphs/CDrag2PRegionShapes.h"

#include "Utilities/CUtils.h"
#include "mathematics/MathConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zv::regions {

namespace {

double SafeSqrt(double x)
{
    return x >= std::numeric_limits<double>::min() ? std::sqrt(x) : 0.0;
}

double WithSignOf(double magnitude, double sign)
{
    return sign < 0 ? -magnitude : magnitude;
}

}  // namespace

double VertexSpacing(double d)
{
    return d >= 1.0 ? d : 1.0;
}

void SubdivideEdge(const QPointF& start, const QPointF& end, double d, QList<QPointF>& out)
{
    d = VertexSpacing(d);
    const double dx = end.x() - start.x();
    const double dy = end.y() - start.y();
    int n = 0;
    double sx = 0;
    double sy = 0;
    if (CUtils::AreClose(dx, 0.0, CUtils::kMachineEpsilon)) {
        n = CUtils::CeilToInt(std::abs(dy) / d);
        if (n <= 1)
            return;
        sy = std::abs(dy) / n;
    } else {
        const double length = SafeSqrt(dx * dx + dy * dy);
        n = CUtils::RoundToInt(length / d);
        if (n <= 1)
            return;
        const double s = length / n;
        const double m = dy / dx;
        sx = SafeSqrt(s * s / (m * m + 1));
        sy = SafeSqrt(s * s - sx * sx);
    }
    sx = WithSignOf(sx, dx);
    sy = WithSignOf(sy, dy);
    out.reserve(out.size() + n - 1);
    for (int k = 1; k < n; ++k)
        out.append(QPointF(start.x() + k * sx, start.y() + k * sy));
}

void RectangleToPolygon(const QRect& band, double d, QList<QPointF>& out)
{
    const double x1 = band.left();
    const double y1 = band.top();
    const double w = double(band.right()) - band.left() + 1;
    const double h = double(band.bottom()) - band.top() + 1;
    const QPointF corners[] = {{x1, y1}, {x1 + w, y1}, {x1 + w, y1 + h}, {x1, y1 + h}};
    for (int i = 0; i < 4; ++i) {
        out.append(corners[i]);
        SubdivideEdge(corners[i], corners[(i + 1) % 4], d, out);
    }
}

void EllipseToPolygon(const QRectF& rect, double d, QList<QPointF>& out)
{
    d = VertexSpacing(d);
    const double a = rect.width() / 2;
    const double b = rect.height() / 2;
    const double big = std::max(a, b);
    const double small = std::min(a, b);
    const double sum = big + small;
    const double h = sum > 0 ? 3 * (big - small) * (big - small) / (sum * sum) : 0.0;
    const int n = CUtils::CeilToInt((h / (SafeSqrt(4 - h) + 10) + 1) * sum * zv::kPi / d);
    const double cx = rect.x() + a;
    const double cy = rect.y() + b;
    out.reserve(out.size() + std::max(n, 0));
    for (int i = 0; i < n; ++i) {
        const double t = 2 * zv::kPi * i / n + 1.25 * zv::kPi;
        out.append(QPointF(cx + a * std::cos(t), cy + b * std::sin(t)));
    }
}

void BikeChainToPolygon(const QRectF& rect, double ratio, double d, QList<QPointF>& out)
{
    d = VertexSpacing(d);
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    const double R = h / 2 < w / 2 ? h / 2 : w / 2 - 2;
    const double r = ratio * R;
    const int nR = CUtils::CeilToInt(2 * zv::kPi * R / d);
    const int nr = CUtils::CeilToInt(2 * zv::kPi * r / d);
    const int hR = CUtils::CeilToInt(nR / 2.0);
    const int hr = CUtils::CeilToInt(nr / 2.0);
    const double cy = y + h / 2;
    const double xl = x + w - R;
    const double xs = x + r;
    const double phi = std::asin(std::clamp((R - r) / (xl - xs), -1.0, 1.0));
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const QPointF ul(xl - R * sinPhi, cy - R * cosPhi);
    const QPointF ll(xl - R * sinPhi, cy + R * cosPhi);
    const QPointF us(xs - r * sinPhi, cy - r * cosPhi);
    const QPointF ls(xs - r * sinPhi, cy + r * cosPhi);

    SubdivideEdge(us, ul, d, out);
    out.append(ul);
    for (int k = 1; k <= hR - 1; ++k) {
        const double t = k * zv::kPi / hR - zv::kPi;
        const QPointF p(xl + R * std::cos(t), cy + R * std::sin(t));
        if (p.x() > ul.x())
            out.append(p);
    }
    out.append(QPointF(x + w, cy));
    for (int k = hR + 1; k <= nR - 1; ++k) {
        const double t = (k - hR) * zv::kPi / hR;
        const QPointF p(xl + R * std::cos(t), cy + R * std::sin(t));
        if (p.x() > ll.x())
            out.append(p);
    }
    out.append(ll);
    SubdivideEdge(ll, ls, d, out);
    if (nr > 0)
        out.append(ls);
    for (int k = 1; k <= hr - 1; ++k) {
        const double t = k * zv::kPi / hr;
        const QPointF p(xs + r * std::cos(t), cy + r * std::sin(t));
        if (p.x() < ls.x())
            out.append(p);
    }
    out.append(QPointF(x, cy));
    for (int k = hr + 1; k <= nr - 1; ++k) {
        const double t = (k - hr) * zv::kPi / hr + zv::kPi;
        const QPointF p(xs + r * std::cos(t), cy + r * std::sin(t));
        if (p.x() < us.x())
            out.append(p);
    }
    if (nr > 0)
        out.append(us);
}

void CustomToPolygon(const QList<QPoint>& clicked, double d, QList<QPointF>& out)
{
    const qsizetype m = clicked.size();
    for (qsizetype i = 0; i < m; ++i) {
        const QPointF p(clicked[i]);
        out.append(p);
        SubdivideEdge(p, QPointF(clicked[(i + 1) % m]), d, out);
    }
}

double SpreadSigma(int spread)
{
    switch (spread) {
    case 1: return 25;
    case 2: return 75;
    case 3: return 150;
    case 4: return 200;
    default: return 75;
    }
}

void SpreadVertexMove(QList<QPointF>& candidate, int selected, const QPointF& previous, const QPointF& delta,
                      int direction, double sigma, const FitsTest& fits)
{
    const int n = int(candidate.size());
    if (n == 0 || selected < 0 || selected >= n || !(sigma > 0))
        return;
    QPointF prev = previous;
    double c = 0;
    int i = selected;
    for (;;) {
        i = (i + direction + n) % n;
        const QPointF p = candidate[i];
        c += std::abs(prev.x() - p.x()) + std::abs(prev.y() - p.y());
        const double weight = std::exp(-c * c / (2 * sigma * sigma));
        const QPointF moved = p + weight * delta;
        candidate[i] = moved;
        if (fits && !fits(candidate, i, p))
            candidate[i] = p;
        prev = moved;
        if (c >= 3 * sigma || i == selected)
            break;
    }
}

RadiusTrack RadiusTrackOf(const QRectF& objectRect, double centreX)
{
    return {objectRect.x() + objectRect.width() / 8, centreX - objectRect.width() / 8};
}

double RadiusHandleX(const RadiusTrack& track, double ratio)
{
    return track.right - ratio * (track.right - track.left);
}

double RadiusRatioAt(const RadiusTrack& track, double x)
{
    const double length = track.right - track.left;
    if (!(length > 0))
        return 1.0;
    const double t = std::min(std::max(x - track.left, 0.0), length);
    return CUtils::RoundToDecimals(1 - t / length, 2);
}

}  // namespace zv::regions
