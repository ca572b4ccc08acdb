#pragma once
// The arithmetic of the one-parameter graph's peak and projection overlays, free of widgets and
// of the object tree.
//
// The data projection of a measurement is its histogram over all states of a cell type: one
// count per intensity bin of the expression profile, bin k lying at transformed value k - offset.
// AnalyseProjection smooths it with the regression spline of the peak finder and fits its
// Gaussian peaks the way the profile's whole-histogram finder does; the overlays draw the smoothed
// curve and, per fitted peak, a triangle on the base line and the Gaussian's polygon over
// mean +- 1.96 SD.  The geometry functions map values onto the screen through the two mappings
// given (X of a transformed value, Y of a linear count) and allocate only their result.

#include <QtCore/QtGlobal>
#include <QtGui/QPolygonF>

#include <functional>
#include <vector>

namespace zv::graph1p {

// One fitted peak: mean and SD in transformed units, area in counts.
struct ProjectionPeak
{
    double mean = 0;
    double sd = 0;
    double area = 0;
};

// The smoothed projection (one value per bin, in counts) with its bin offset, and its peaks.
struct DataProjection
{
    std::vector<double> values;
    qint32 offset = 0;
    std::vector<ProjectionPeak> peaks;
    bool IsEmpty() const { return values.empty(); }
};

// The peak-finder settings of the expression profile (its peak-detection keys).
struct ProjectionSettings
{
    qint32 bandwidth = 7;            // SmoothingBandWidth: knot spacing of the spline
    bool automaticBandwidth = false;  // AutoSmoothing
    bool weightSmoothing = false;     // WeightSmoothing
    bool gaussian3Fit = false;        // TryNewPeakCode
    qint32 sdMethod = 0;              // SteeperSideFit
    double minDeflection = 3;         // MinPeakDeflectionThreshold
    double minPeakHeight = 20;        // MinPeakHeightThreshold
    double separationRatio = 0.4;     // MeanDifferenceRatio
    double fitDistance = 2;           // FitDifferenceDistance
    double heightFloor = 0.01;        // smallest peak height as a fraction of the tallest
};

// The smoothed projection of n counts and its fitted peaks.  Empty (no values, no peaks) for
// fewer than 3 bins, no positive count, a non-finite count or a spline that cannot be fitted.
DataProjection AnalyseProjection(const double* counts, qint32 n, qint32 offset, const ProjectionSettings& settings);

using ScreenMap = std::function<double(double)>;

// The triangle of a peak: corners (0, b), (500/9, b - 1000/9), (-500/9, b - 1000/9) translated by
// x, pointing down onto the base line b.
QPolygonF PeakTriangle(double x, double base);

// The Gaussian a exp(-((j - m)/s)^2 / 2) / (sqrt(2 pi) s) at j.
double PeakDensity(const ProjectionPeak& peak, double j);

// The polygon of a peak over the whole transformed values j0 = round(max(0, m - 1.96 s)) to
// j1 = round(min(100, m + 1.96 s)): (X(j0) truncated, Y(0)), (X(j), Y(G(j))) for j0 .. j1,
// (X(j1), Y(0)).  Empty when j1 < j0 or the peak's SD is not positive and finite.
QPolygonF PeakPolygon(const ProjectionPeak& peak, const ScreenMap& x, const ScreenMap& y);

// The line through (X(k - offset), Y(values[k] * scale)) for k = 0 .. n - 1, each point truncated
// to whole units.
QPolygonF ProjectionLine(const double* values, qint32 n, qint32 offset, double scale, const ScreenMap& x,
                         const ScreenMap& y);

// The factor that scales a projection of `bins` bins onto histograms of `resolution` bins shown
// over the zoomed part (zoomSpan) of the whole transformed range (fullSpan): bins / resolution *
// zoomSpan / fullSpan; 0 when fullSpan or resolution is 0.
double ProjectionScale(qint32 bins, qint32 resolution, double zoomSpan, double fullSpan);

}  // namespace zv::graph1p
