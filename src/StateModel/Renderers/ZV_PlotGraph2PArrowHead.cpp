// The state-vector arrow: its geometry and its drawing.

#include "StateModel/Renderers/ZV_PlotGraph2PArrowHead.h"

#include <QtGui/QPainter>

#include <cmath>
#include <limits>

namespace zv::arrows {

namespace {

constexpr double kPi = 3.1415926536;

// The direction of d in [0, 2 pi), taken by quadrant from the arctangent of dy / dx.
double AngleOf(double dx, double dy)
{
    if (dx == 0)
        return dy > 0 ? kPi / 2 : 3 * kPi / 2;
    const double a = std::atan(dy / dx);
    if (dx < 0)
        return a + kPi;
    return dy >= 0 ? a : a + 2 * kPi;
}

}  // namespace

QPolygonF ArrowHeadPolygon(const QPointF& from, const QPointF& to, double headHeight, double shaftHeight,
                           double headProportion, double angleIndent)
{
    const QPointF t = to;
    const QPointF q = from;
    const QPointF d = q - t;
    if (d.x() == 0 && d.y() == 0)
        return {};
    const double f = AngleOf(d.x(), d.y());
    const QPointF u(std::cos(f), std::sin(f));
    const double H = headHeight;
    const double S = shaftHeight;
    const double P = headProportion;
    const double A = angleIndent;
    const double T = H + S;
    const double h = std::atan(1.0 / P);
    const double l = (P * P + 1) * T * T < std::numeric_limits<double>::min() ? 0.0 : T * std::sqrt(P * P + 1);
    const QPointF b1 = t + l * QPointF(std::cos(f - h), std::sin(f - h));
    const QPointF b2 = t + l * QPointF(std::cos(f + h), std::sin(f + h));
    const QPointF c = t + P * T * u;
    const QPointF w = t + (1 - A) * P * T * u;
    const double inner = T != 0 ? H / T : 0;
    const QPointF i1 = b1 + inner * (w - b1);
    const QPointF i2 = b2 + inner * (w - b2);
    const QPointF e = (T != 0 ? S / T : 0) * (b1 - c);
    const QPointF k1 = q + e;
    const QPointF k2 = q - e;
    return QPolygonF({t, b1, i1, k1, k2, i2, b2});
}

}  // namespace zv::arrows

void DrawArrowHead(QPainter* painter, const QPointF& from, const QPointF& to, double headHeight, double shaftHeight,
                   double headProportion, double angleIndent)
{
    if (!painter)
        return;
    const QPolygonF polygon =
        zv::arrows::ArrowHeadPolygon(from, to, headHeight, shaftHeight, headProportion, angleIndent);
    if (!polygon.isEmpty())
        painter->drawPolygon(polygon, Qt::OddEvenFill);
}
