#include "Graphics/Canvas/CGraphUtils.h"

#include "Utilities/CUtils.h"

#include <QtGui/QImage>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Square root of a normal value, 0 for anything smaller (zero, negative, subnormal).
double SafeSqrt(double x)
{
    return x >= std::numeric_limits<double>::min() ? std::sqrt(x) : 0.0;
}

double DistanceOfDifferences(double dx, double dy, int kind)
{
    switch (kind) {
    case CGraphUtils::kCityBlock:
        return dx + dy;
    case CGraphUtils::kEuclidean:
        return SafeSqrt(dx * dx + dy * dy);
    case CGraphUtils::kChessboard:
        return std::max(dx, dy);
    default:
        return 0.0;
    }
}

// The widest integer coordinate a conversion gives: a rectangle of two of them still has a width
// an int holds.
constexpr double kLargestIntCoordinate = double(1 << 30);

// The value within the integer coordinates (not a number: 0), so that converting it is defined.
double WithinIntCoordinates(double c)
{
    return std::isnan(c) ? 0.0 : std::clamp(c, -kLargestIntCoordinate, kLargestIntCoordinate);
}

int HalfAwayFromZero(double c)
{
    c = WithinIntCoordinates(c);
    return c >= 0 ? int(c + 0.5) : int(c - 0.5);
}

}  // namespace

void CGraphUtils::UpdateWidget(QWidget* widget)
{
    if (!widget)
        return;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        area->viewport()->update();
    else
        widget->update();
}

void CGraphUtils::UpdateWidgetRect(QWidget* widget, const QRect& area)
{
    if (!widget)
        return;
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(widget))
        scroll->viewport()->update(area);
    else
        widget->update(area);
}

double CGraphUtils::PointDistance(const QPoint& p, const QPoint& q, int kind)
{
    const int dx = std::abs(p.x() - q.x());
    const int dy = std::abs(p.y() - q.y());
    return DistanceOfDifferences(double(dx), double(dy), kind);
}

double CGraphUtils::PointDistanceF(const QPointF& p, const QPointF& q, int kind)
{
    return DistanceOfDifferences(std::fabs(p.x() - q.x()), std::fabs(p.y() - q.y()), kind);
}

double CGraphUtils::ScaledGeometricMean(int a, int b)
{
    const qint64 product = qint64(a) * qint64(b);
    return SafeSqrt(double(product) * 0.01);
}

QRect CGraphUtils::PointsBoundingRect(const QList<QPoint>& points)
{
    if (points.isEmpty())
        return QRect();
    int left = points.first().x();
    int right = left;
    int top = points.first().y();
    int bottom = top;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPoint& p = points[i];
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRectF CGraphUtils::PointsBoundingRectF(const QList<QPointF>& points)
{
    if (points.isEmpty())
        return QRectF(0, 0, 0, 0);
    double x = points.first().x();
    double y = points.first().y();
    double w = 0;
    double h = 0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF& p = points[i];
        double right = x + w;
        x = std::min(x, p.x());
        right = std::max(right, p.x());
        w = right - x;
        double bottom = y + h;
        y = std::min(y, p.y());
        bottom = std::max(bottom, p.y());
        h = bottom - y;
    }
    return QRectF(x, y, w, h);
}

QPointF CGraphUtils::PointsCentroid(const QList<QPointF>& points)
{
    if (points.isEmpty())
        return QPointF(0, 0);
    double sx = 0;
    double sy = 0;
    for (const QPointF& p : points) {
        sx += p.x();
        sy += p.y();
    }
    const double count = double(float(points.size()));
    return QPointF(sx / count, sy / count);
}

QRect CGraphUtils::ToAlignedRect(const QRectF& rect)
{
    const int left = int(WithinIntCoordinates(std::floor(rect.x())));
    const int top = int(WithinIntCoordinates(std::floor(rect.y())));
    const int right = int(WithinIntCoordinates(std::ceil(rect.x() + rect.width()))) - 1;
    const int bottom = int(WithinIntCoordinates(std::ceil(rect.y() + rect.height()))) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QList<QPoint> CGraphUtils::ToIntPoints(const QList<QPointF>& points)
{
    QList<QPoint> result;
    result.reserve(points.size());
    for (const QPointF& p : points)
        result.append(QPoint(HalfAwayFromZero(p.x()), HalfAwayFromZero(p.y())));
    return result;
}

QList<QPointF> CGraphUtils::RectToPoints(const QRectF& rect)
{
    const double x = rect.x();
    const double y = rect.y();
    const double r = x + rect.width();
    const double b = y + rect.height();
    return {QPointF(x, y), QPointF(r, y), QPointF(r, b), QPointF(x, b)};
}

bool CGraphUtils::ContinuesWithoutCrossing(const QList<QPointF>& polyline, const QPointF& p)
{
    const qsizetype n = polyline.size();
    const QPointF& before = polyline[n - 2];
    const QPointF& last = polyline[n - 1];
    if (CUtils::IsPointOnSegment(p.x(), p.y(), before.x(), before.y(), last.x(), last.y()))
        return false;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF& a = polyline[i];
        const QPointF& b = polyline[i + 1];
        if (CUtils::SegmentsIntersect(last.x(), last.y(), p.x(), p.y(), a.x(), a.y(), b.x(), b.y()))
            return false;
    }
    return true;
}

bool CGraphUtils::CanAddVertex(const QList<QPointF>& polyline, const QPointF& p)
{
    if (polyline.isEmpty())
        return true;
    if (polyline.size() == 1)
        return !(p == polyline.first());
    return ContinuesWithoutCrossing(polyline, p);
}

bool CGraphUtils::IsSimplePolygonPairwise(const QList<QPointF>& polygon)
{
    const qsizetype n = polygon.size();
    if (n < 2)
        return true;
    if (polygon[0] == polygon[1])
        return false;
    if (n == 2)
        return true;
    QList<QPointF> chain;
    chain.reserve(n);
    chain.append(polygon[0]);
    chain.append(polygon[1]);
    for (qsizetype i = 2; i < n; ++i) {
        if (!ContinuesWithoutCrossing(chain, polygon[i]))
            return false;
        chain.append(polygon[i]);
    }
    return CanAddVertex(chain, polygon[0]);
}

bool CGraphUtils::IsSimplePolygon(const QList<QPointF>& polygon)
{
    // The answer of the pairwise walk, which puts every edge k = (P[k], P[k+1 mod n]) against
    // every earlier edge j < k and every vertex against the edge before it.  Only edges whose x
    // ranges overlap can meet, so the edges are sorted by their left end and swept from the
    // left; each edge is tested against the edges still open at its left end.
    const qsizetype n = polygon.size();
    if (n < 3)
        return IsSimplePolygonPairwise(polygon);
    for (const QPointF& p : polygon) {
        // Infinite coordinates have no order to sweep in: the walk decides.
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return IsSimplePolygonPairwise(polygon);
    }
    if (polygon[0] == polygon[1])
        return false;
    // A vertex on the edge just before it doubles back (the pairwise walk's first test).
    for (qsizetype i = 2; i <= n; ++i) {
        const QPointF& p = polygon[i % n];
        const QPointF& a = polygon[i - 2];
        const QPointF& b = polygon[i - 1];
        if (CUtils::IsPointOnSegment(p.x(), p.y(), a.x(), a.y(), b.x(), b.y()))
            return false;
    }
    struct Edge
    {
        double left;
        double right;
        double low;
        double high;
        qsizetype index;
    };
    std::vector<Edge> edges(static_cast<std::size_t>(n));
    for (qsizetype k = 0; k < n; ++k) {
        const QPointF& a = polygon[k];
        const QPointF& b = polygon[(k + 1) % n];
        edges[std::size_t(k)] = {std::min(a.x(), b.x()), std::max(a.x(), b.x()), std::min(a.y(), b.y()),
                                 std::max(a.y(), b.y()), k};
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& e, const Edge& f) { return e.left < f.left; });
    std::vector<const Edge*> open;
    open.reserve(64);
    for (const Edge& e : edges) {
        // Edges that end left of this one can meet nothing further right.
        std::erase_if(open, [&e](const Edge* o) { return o->right < e.left; });
        for (const Edge* o : open) {
            if (o->high < e.low || e.high < o->low)
                continue;
            // The later edge of the pair is the moving one, as in the walk.
            const qsizetype k = std::max(e.index, o->index);
            const qsizetype j = std::min(e.index, o->index);
            const QPointF& k1 = polygon[k];
            const QPointF& k2 = polygon[(k + 1) % n];
            const QPointF& j1 = polygon[j];
            const QPointF& j2 = polygon[(j + 1) % n];
            if (CUtils::SegmentsIntersect(k1.x(), k1.y(), k2.x(), k2.y(), j1.x(), j1.y(), j2.x(), j2.y()))
                return false;
        }
        open.push_back(&e);
    }
    return true;
}

QFont CGraphUtils::FontForResolution(const QFont& font, int dpi)
{
    QFont scaled(font);
    const int pixels = CUtils::RoundToInt(font.pointSizeF() * dpi / 72.0);
    if (pixels > 0)
        scaled.setPixelSize(pixels);
    return scaled;
}

void CGraphUtils::SetImageAlpha(QImage& image, int alpha)
{
    if (image.isNull())
        return;
    const QImage::Format format = image.format();
    if (format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32);
    const quint32 top = quint32(std::clamp(alpha, 0, 255)) << 24;
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 v = line[x];
            line[x] = v >= 0x01000000u ? (top | (v & 0x00ffffffu)) : v;
        }
    }
}
