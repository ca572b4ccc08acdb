#include "StateModel/Graphs/ZV_Graph1PProjection.h"

#include "mathematics/CSplinesAndPolys.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zv::graph1p {

namespace {

constexpr double kTriangleHalfWidth = 500.0 / 9.0;
constexpr double kTriangleHeight = 1000.0 / 9.0;
constexpr double kLimitFactor = 1.96;
constexpr double kHighestValue = 100.0;

}  // namespace

DataProjection AnalyseProjection(const double* counts, qint32 n, qint32 offset, const ProjectionSettings& settings)
{
    DataProjection projection;
    if (!counts || n < 3)
        return projection;
    bool anyCount = false;
    for (qint32 k = 0; k < n; ++k) {
        if (!std::isfinite(counts[k]) || counts[k] < 0.0)
            return projection;
        anyCount = anyCount || counts[k] > 0.0;
    }
    if (!anyCount)
        return projection;

    CSplinesAndPolys finder;
    finder.m_bUniformFitWeights = !settings.weightSmoothing;
    finder.m_bUseGaussian3Fit = settings.gaussian3Fit;
    finder.m_dLowEndKernelSD = 8.0;
    finder.m_nLocationOffset = offset;
    finder.m_nSDMethod = settings.sdMethod;
    finder.m_dMinDeflection = settings.minDeflection;
    finder.m_dMinPeakHeight = settings.minPeakHeight;
    finder.m_dMinSeparationRatio = settings.separationRatio;
    finder.m_dFitDistance = settings.fitDistance;
    finder.m_bAutomaticSpacing = settings.automaticBandwidth;
    finder.m_dMinHeightFraction = settings.heightFloor;
    finder.SetY(counts, n);
    if (!finder.FindPeaks(std::max(1, settings.bandwidth)) || !finder.IsSplineValid())
        return projection;
    finder.ShiftPeakLocations(-double(offset));

    const double* fitted = finder.Fitted();
    projection.values.assign(fitted, fitted + n);
    projection.offset = offset;
    for (const std::unique_ptr<CSplinePeak>& peak : finder.Peaks())
        if (peak && std::isfinite(peak->m_dLocation) && std::isfinite(peak->m_dSD) && peak->m_dSD > 0.0)
            projection.peaks.push_back({peak->m_dLocation, peak->m_dSD, peak->m_dArea});
    return projection;
}

QPolygonF PeakTriangle(double x, double base)
{
    return QPolygonF({QPointF(x, base), QPointF(x + kTriangleHalfWidth, base - kTriangleHeight),
                      QPointF(x - kTriangleHalfWidth, base - kTriangleHeight)});
}

double PeakDensity(const ProjectionPeak& peak, double j)
{
    const double u = (j - peak.mean) / peak.sd;
    return peak.area * std::exp(-0.5 * u * u) / (std::sqrt(2.0 * M_PI) * peak.sd);
}

QPolygonF PeakPolygon(const ProjectionPeak& peak, const ScreenMap& x, const ScreenMap& y)
{
    QPolygonF polygon;
    if (!(peak.sd > 0.0) || !std::isfinite(peak.sd) || !std::isfinite(peak.mean) || !std::isfinite(peak.area))
        return polygon;
    // Half-way values round away from zero; the lower end is never below 0.
    const double j0 = std::round(std::max(0.0, peak.mean - kLimitFactor * peak.sd));
    const double j1 = std::round(std::min(kHighestValue, peak.mean + kLimitFactor * peak.sd));
    if (j1 < j0)
        return polygon;
    const qint32 first = qint32(j0);
    const qint32 last = qint32(j1);
    polygon.reserve(last - first + 3);
    polygon << QPointF(std::trunc(x(j0)), y(0.0));
    for (qint32 j = first; j <= last; ++j)
        polygon << QPointF(x(double(j)), y(PeakDensity(peak, double(j))));
    polygon << QPointF(x(j1), y(0.0));
    return polygon;
}

QPolygonF ProjectionLine(const double* values, qint32 n, qint32 offset, double scale, const ScreenMap& x,
                         const ScreenMap& y)
{
    QPolygonF line;
    if (!values || n <= 0)
        return line;
    line.reserve(n);
    for (qint32 k = 0; k < n; ++k)
        line << QPointF(std::trunc(x(double(k - offset))), std::trunc(y(values[k] * scale)));
    return line;
}

double ProjectionScale(qint32 bins, qint32 resolution, double zoomSpan, double fullSpan)
{
    if (fullSpan == 0.0 || resolution == 0 || !std::isfinite(fullSpan) || !std::isfinite(zoomSpan))
        return 0.0;
    return double(bins) / double(resolution) * (zoomSpan / fullSpan);
}

}  // namespace zv::graph1p
