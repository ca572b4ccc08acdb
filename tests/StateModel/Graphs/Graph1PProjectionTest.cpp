// The arithmetic of the one-parameter graph's peak and projection overlays: the fitted peaks and
// the smoothed curve of a projection with known peaks, the peak triangle and polygon, the
// projection line and its scale.

#include "StateModel/Graphs/ZV_Graph1PProjection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace zv::graph1p;

// 120 bins, bin k at transformed value k - 20, holding two Gaussian populations with Poisson noise.
struct TwoPeaks
{
    static constexpr qint32 kBins = 120;
    static constexpr qint32 kOffset = 20;
    ProjectionPeak dim{30.0, 4.0, 20000.0};
    ProjectionPeak bright{70.0, 6.0, 10000.0};
    std::vector<double> expected = std::vector<double>(kBins);
    std::vector<double> counts = std::vector<double>(kBins);
    TwoPeaks()
    {
        std::mt19937 random(11);
        for (qint32 k = 0; k < kBins; ++k) {
            const double t = double(k - kOffset);
            expected[std::size_t(k)] = PeakDensity(dim, t) + PeakDensity(bright, t);
            std::poisson_distribution<int> noise(expected[std::size_t(k)] + 1e-9);
            counts[std::size_t(k)] = noise(random);
        }
    }
};

TEST(Graph1PProjection, FitsTheKnownPeaksOfAProjection)
{
    const TwoPeaks f;
    const DataProjection projection = AnalyseProjection(f.counts.data(), TwoPeaks::kBins, TwoPeaks::kOffset, {});
    ASSERT_EQ(projection.values.size(), std::size_t(TwoPeaks::kBins));
    EXPECT_EQ(projection.offset, TwoPeaks::kOffset);
    ASSERT_EQ(projection.peaks.size(), 2u);
    std::vector<ProjectionPeak> peaks = projection.peaks;
    std::sort(peaks.begin(), peaks.end(), [](const ProjectionPeak& a, const ProjectionPeak& b) { return a.mean < b.mean; });
    for (const auto& [found, known] : {std::pair(peaks[0], f.dim), std::pair(peaks[1], f.bright)}) {
        SCOPED_TRACE(known.mean);
        // Means in transformed units (the bin offset taken off), spreads and areas near the truth.
        EXPECT_NEAR(found.mean, known.mean, 0.5);
        EXPECT_NEAR(found.sd, known.sd, 0.15 * known.sd);
        EXPECT_NEAR(found.area, known.area, 0.1 * known.area);
    }
    // The smoothed curve follows the populations' own density at their tops (the spline flattens
    // them a little).
    for (const ProjectionPeak& known : {f.dim, f.bright}) {
        const std::size_t top = std::size_t(known.mean + TwoPeaks::kOffset);
        EXPECT_NEAR(projection.values[top], f.expected[top], 0.1 * f.expected[top]);
    }
}

TEST(Graph1PProjection, EmptyOrDamagedProjectionsGiveNothing)
{
    std::vector<double> zeros(50, 0.0);
    std::vector<double> damaged(50, 3.0);
    damaged[7] = std::nan("");
    std::vector<double> negative(50, 3.0);
    negative[9] = -1.0;
    for (const std::vector<double>* counts : {&zeros, &damaged, &negative}) {
        const DataProjection projection = AnalyseProjection(counts->data(), qint32(counts->size()), 0, {});
        EXPECT_TRUE(projection.IsEmpty());
        EXPECT_TRUE(projection.peaks.empty());
    }
    const double two[] = {5.0, 6.0};
    EXPECT_TRUE(AnalyseProjection(two, 2, 0, {}).IsEmpty());
    EXPECT_TRUE(AnalyseProjection(nullptr, 40, 0, {}).IsEmpty());
}

TEST(Graph1PProjection, PeakTrianglePointsDownOntoTheBaseLine)
{
    const QPolygonF triangle = PeakTriangle(1000.0, 900.0);
    ASSERT_EQ(triangle.size(), 3);
    EXPECT_EQ(triangle[0], QPointF(1000.0, 900.0));
    EXPECT_DOUBLE_EQ(triangle[1].x(), 1000.0 + 500.0 / 9.0);
    EXPECT_DOUBLE_EQ(triangle[1].y(), 900.0 - 1000.0 / 9.0);
    EXPECT_DOUBLE_EQ(triangle[2].x(), 1000.0 - 500.0 / 9.0);
    EXPECT_DOUBLE_EQ(triangle[2].y(), 900.0 - 1000.0 / 9.0);
}

TEST(Graph1PProjection, PeakPolygonCoversMeanPlusMinus196SD)
{
    const ScreenMap x = [](double v) { return 10.0 * v + 0.7; };
    const ScreenMap y = [](double v) { return 1000.0 - v; };
    struct Case
    {
        ProjectionPeak peak;
        qint32 j0;
        qint32 j1;
    };
    // Whole values from round(m - 1.96 s) to round(m + 1.96 s), halves away from zero, the low end
    // held at 0 and the high end at 100.
    const Case cases[] = {
        {{50.0, 10.0, 1000.0}, 30, 70},
        {{1.0, 1.0, 10.0}, 0, 3},
        {{2.5, 1.0 / 1.96, 10.0}, 2, 4},
        {{99.0, 5.0, 10.0}, 89, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peak.mean);
        const QPolygonF polygon = PeakPolygon(c.peak, x, y);
        ASSERT_EQ(polygon.size(), c.j1 - c.j0 + 3);
        EXPECT_EQ(polygon.first(), QPointF(std::trunc(x(c.j0)), 1000.0));
        EXPECT_EQ(polygon.last(), QPointF(x(c.j1), 1000.0));
        for (qint32 j = c.j0; j <= c.j1; ++j)
            EXPECT_DOUBLE_EQ(polygon[j - c.j0 + 1].y(), 1000.0 - PeakDensity(c.peak, j));
    }
    EXPECT_NEAR(PeakDensity({50.0, 10.0, 1000.0}, 50.0), 1000.0 / (std::sqrt(2.0 * M_PI) * 10.0), 1e-12);
    // Beyond the range, or without a spread: nothing.
    EXPECT_TRUE(PeakPolygon({150.0, 5.0, 10.0}, x, y).isEmpty());
    EXPECT_TRUE(PeakPolygon({50.0, 0.0, 10.0}, x, y).isEmpty());
    EXPECT_TRUE(PeakPolygon({50.0, std::nan(""), 10.0}, x, y).isEmpty());
}

TEST(Graph1PProjection, ProjectionLineIsScaledAndTruncated)
{
    const ScreenMap x = [](double v) { return 10.0 * v + 0.9; };
    const ScreenMap y = [](double v) { return 100.0 - 3.0 * v; };
    const double values[] = {1.7, 2.2, 0.0};
    const QPolygonF line = ProjectionLine(values, 3, 1, 2.0, x, y);
    ASSERT_EQ(line.size(), 3);
    EXPECT_EQ(line[0], QPointF(-9.0, 89.0));  // (-9.1, 89.8)
    EXPECT_EQ(line[1], QPointF(0.0, 86.0));   // (0.9, 86.8)
    EXPECT_EQ(line[2], QPointF(10.0, 100.0));
    EXPECT_TRUE(ProjectionLine(values, 0, 0, 1.0, x, y).isEmpty());

    EXPECT_DOUBLE_EQ(ProjectionScale(120, 100, 50.0, 100.0), 0.6);
    EXPECT_EQ(ProjectionScale(120, 100, 50.0, 0.0), 0.0);
    EXPECT_EQ(ProjectionScale(120, 0, 50.0, 100.0), 0.0);
}

}  // namespace
