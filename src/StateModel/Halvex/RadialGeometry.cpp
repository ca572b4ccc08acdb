// The radial plot's arithmetic.

#include "StateModel/Halvex/RadialGeometry.h"

#include <algorithm>
#include <cmath>

namespace zv::radial {

QPointF PointAt(double percent, const QPointF& centre, double radius)
{
    const double angle = percent * kFullTurn / 100.0 - kQuarterTurn;
    return QPointF(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
}

ArcAngles ArcSixteenths(double startPercent, double endPercent)
{
    ArcAngles arc;
    arc.start = int(std::trunc((90.0 - startPercent * 360.0 / 100.0) * 16.0));
    arc.span = int(std::trunc(-(endPercent - startPercent) * 360.0 / 100.0 * 16.0));
    return arc;
}

bool ScaleIsDrawn(double startPercent, double endPercent, double lo, double hi)
{
    if (!std::isfinite(startPercent) || !std::isfinite(endPercent) || !std::isfinite(lo) || !std::isfinite(hi))
        return false;
    return endPercent > startPercent + 1.0 && hi > lo + 1.0;
}

std::vector<ScaleTick> ScaleTicks(double startPercent, double endPercent, double lo, double hi)
{
    std::vector<ScaleTick> ticks;
    if (!ScaleIsDrawn(startPercent, endPercent, lo, hi) || hi - lo > kMaxScaleRange)
        return ticks;
    const double first = std::ceil(lo);
    const double last = std::trunc(hi);
    ticks.reserve(std::size_t(std::max(0.0, last - first + 1.0)));
    for (double g = first; g <= last; g += 1.0) {
        ScaleTick tick;
        tick.value = int(g);
        tick.percent = startPercent + (g - lo) * (endPercent - startPercent) / (hi - lo);
        const bool tenth = tick.value % 10 == 0;
        tick.length = tenth ? 15 : 10;
        tick.labelled = tenth && tick.value != 0 && tick.value != 100;
        ticks.push_back(tick);
    }
    return ticks;
}

double ScaleLabelRadius(double radius, int fontHeight)
{
    return radius - 15.0 - double(fontHeight / 2) - 5.0;
}

QPointF CentredBoxCorner(const QPointF& labelPoint, double width, double height)
{
    const double px = std::round(labelPoint.x());
    const double py = std::round(labelPoint.y());
    return QPointF(px - std::trunc(width / 2.0), py - std::trunc(height / 2.0));
}

int BandSteps(double span)
{
    if (!std::isfinite(span))
        return 1;
    const double whole = std::trunc(span);
    if (whole <= 1.0)
        return 1;
    return int(std::min(whole - 1.0, double(kMaxBandSteps)));
}

QPolygonF MakeBandPolygon(double startPercent, double endPercent, double midRadius, double halfWidthStart,
                          double halfWidthEnd)
{
    const double span = endPercent - startPercent;
    const int n = BandSteps(span);
    const QPointF origin(0.0, 0.0);
    QPolygonF polygon;
    polygon.reserve(2 * (n + 1));
    for (int j = 0; j <= n; ++j) {
        const double half = halfWidthStart + j * (halfWidthEnd - halfWidthStart) / n;
        polygon << PointAt(startPercent + j * span / n, origin, midRadius + half);
    }
    for (int j = n; j >= 0; --j) {
        const double half = halfWidthStart + j * (halfWidthEnd - halfWidthStart) / n;
        polygon << PointAt(startPercent + j * span / n, origin, midRadius - half);
    }
    return polygon;
}

double PercentOfOffset(double dx, double dy)
{
    double a = 0.0;
    if (dx != 0.0) {
        a = std::atan(dy / dx);
        if (dx < 0.0)
            a += kPi;
        if (dy < 0.0 && dx > 0.0)
            a += 2.0 * kPi;
    } else {
        a = dy >= 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
    }
    return std::fmod(a * 180.0 / kPi + 90.0, 360.0) * 100.0 / 360.0;
}

double SegmentAngle(bool proportional, double events, double totalEvents, double parentAngle, int siblings)
{
    if (proportional)
        return events * 100.0 / (totalEvents <= 0.0 ? 1.0 : totalEvents);
    return parentAngle / double(std::max(1, siblings));
}

double ProfileDepth(int maxProfiles, int profiles, double profileRadius)
{
    return std::max(maxProfiles * profileRadius, profiles * profileRadius);
}

double ProfileOuterRadius(double cellTypeStart, double depth, int j, double profileRadius)
{
    return cellTypeStart + depth - j * profileRadius;
}

bool SegmentContains(double start, double angle, double startRadius, double radius, double p, double d)
{
    return start <= p && p < start + angle && startRadius <= d && d < startRadius + radius;
}

double LabelRotation(double percent)
{
    const double along = percent * 360.0 / 100.0;
    const double turn = std::fmod(percent, 100.0) + (percent < 0.0 ? 100.0 : 0.0);
    return turn > 25.0 && turn < 75.0 ? along + 180.0 : along;
}

}  // namespace zv::radial
