#include "Graphics/Canvas/CGraphUtils.h"

#include "Utilities/CUtils.h"

#include <QtGui/QImage>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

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

int HalfAwayFromZero(double c)
{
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
    const int left = int(std::floor(rect.x()));
    const int top = int(std::floor(rect.y()));
    const int right = int(std::ceil(rect.x() + rect.width())) - 1;
    const int bottom = int(std::ceil(rect.y() + rect.height())) - 1;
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

bool CGraphUtils::IsSimplePolygon(const QList<QPointF>& polygon)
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
