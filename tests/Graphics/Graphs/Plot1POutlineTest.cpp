// The thinning of a histogram outline to its pixel columns: at most four vertices a column, each
// column's extent kept, and a line through the kept vertices that lights the pixels the whole
// outline lights.

#include "Graphics/Graphs/CPlot1POutline.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace {

using zv::plot1p::CollapseToPixelColumns;

// A noisy two-population frequency polygon of `bins` bins across `width` pixels, closed on the
// baseline, in pixel units.
QPolygonF NoisyOutline(int bins, double width, double height, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 0.08);
    QPolygonF outline;
    const double dx = (width - 1.0) / (bins - 1);
    outline << QPointF(0.0, height);
    for (int i = 0; i < bins; ++i) {
        const double u = double(i) / bins;
        const double shape = std::exp(-std::pow((u - 0.3) / 0.06, 2)) + 0.6 * std::exp(-std::pow((u - 0.7) / 0.1, 2));
        const double value = std::clamp(shape * (1.0 + noise(random)), 0.0, 1.2);
        outline << QPointF(i * dx, height - 10.0 - value * (height - 40.0));
    }
    outline << QPointF((bins - 1) * dx, height);
    return outline;
}

QImage Stroke(const QPolygonF& polygon, QSize size, bool antialiased)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(polygon);
    return image;
}

TEST(Plot1POutline, KeepsAtMostFourVerticesAColumnAndEachColumnsExtent)
{
    const QPolygonF outline = NoisyOutline(5000, 300.0, 200.0, 3);
    QPolygonF thin;
    CollapseToPixelColumns(outline, 1.0, 0.0, thin);
    EXPECT_LE(thin.size(), 4 * 300);
    EXPECT_EQ(thin.first(), outline.first());
    EXPECT_EQ(thin.last(), outline.last());
    std::map<int, int> perColumn;
    for (qsizetype i = 0; i < thin.size(); ++i) {
        ++perColumn[int(std::floor(thin[i].x()))];
        if (i > 0) {
            EXPECT_GE(thin[i].x(), thin[i - 1].x());
        }
    }
    for (const auto& [column, count] : perColumn)
        EXPECT_LE(count, 4) << column;

    // Every column keeps its highest and its lowest vertex.
    std::map<int, std::pair<double, double>> extent;
    for (const QPointF& p : outline) {
        auto [it, added] = extent.try_emplace(int(std::floor(p.x())), p.y(), p.y());
        it->second = {std::min(it->second.first, p.y()), std::max(it->second.second, p.y())};
    }
    std::map<int, std::pair<double, double>> kept;
    for (const QPointF& p : thin) {
        auto [it, added] = kept.try_emplace(int(std::floor(p.x())), p.y(), p.y());
        it->second = {std::min(it->second.first, p.y()), std::max(it->second.second, p.y())};
    }
    EXPECT_EQ(kept, extent);
}

TEST(Plot1POutline, LineLightsTheWholeOutlinesPixels)
{
    // The tolerance, for outlines of up to about three bins a pixel column: in every column the lit
    // rows of the thinned outline's line reach as high and as low as the whole outline's within one
    // pixel, and no more than 1 % of the pixels differ by more than a quarter of full coverage.
    for (const auto& [bins, width] : {std::pair(1000, 300), std::pair(1000, 512), std::pair(2000, 700)}) {
        SCOPED_TRACE(bins);
        const QSize size(width + 2, 220);
        const QPolygonF outline = NoisyOutline(bins, width, 200.0, unsigned(bins + width));
        QPolygonF thin;
        CollapseToPixelColumns(outline, 1.0, 0.0, thin);
        for (bool antialiased : {false, true}) {
            SCOPED_TRACE(antialiased);
            const QImage whole = Stroke(outline, size, antialiased);
            const QImage drawn = Stroke(thin, size, antialiased);
            int differing = 0;
            for (int x = 0; x < size.width(); ++x) {
                int topWhole = -1, topDrawn = -1, bottomWhole = -1, bottomDrawn = -1;
                for (int y = 0; y < size.height(); ++y) {
                    const int a = qGray(whole.pixel(x, y));
                    const int b = qGray(drawn.pixel(x, y));
                    if (a < 192) {
                        topWhole = topWhole < 0 ? y : topWhole;
                        bottomWhole = y;
                    }
                    if (b < 192) {
                        topDrawn = topDrawn < 0 ? y : topDrawn;
                        bottomDrawn = y;
                    }
                    if (std::abs(a - b) > 64)
                        ++differing;
                }
                EXPECT_LE(std::abs(topWhole - topDrawn), 1) << x;
                EXPECT_LE(std::abs(bottomWhole - bottomDrawn), 1) << x;
            }
            EXPECT_LE(differing, size.width() * size.height() / 100);
        }
    }
}

TEST(Plot1POutline, DenserThanPixelsCountsTheColumnsSpanned)
{
    EXPECT_TRUE(zv::plot1p::IsDenserThanPixels(NoisyOutline(1000, 500.0, 100.0, 1), QTransform()));
    EXPECT_FALSE(zv::plot1p::IsDenserThanPixels(NoisyOutline(100, 500.0, 100.0, 1), QTransform()));
    // In thousandths of an inch at 96 dpi 1000 bins over 5000 units span 480 pixels.
    EXPECT_TRUE(zv::plot1p::IsDenserThanPixels(NoisyOutline(1000, 5000.0, 100.0, 1), QTransform::fromScale(0.096, 0.096)));
    EXPECT_FALSE(zv::plot1p::IsDenserThanPixels(QPolygonF(), QTransform()));
}

TEST(Plot1POutline, ShortLinesAndTurnedDevicesAreCopied)
{
    const QPolygonF four({QPointF(0.1, 5), QPointF(0.2, 1), QPointF(0.3, 5), QPointF(0.4, 2)});
    QPolygonF out;
    CollapseToPixelColumns(four, 1.0, 0.0, out);
    EXPECT_EQ(out, four);
    const QPolygonF outline = NoisyOutline(400, 100.0, 100.0, 5);
    CollapseToPixelColumns(outline, 0.0, 0.0, out);
    EXPECT_EQ(out, outline);
    CollapseToPixelColumns(outline, QTransform().rotate(30), out);
    EXPECT_EQ(out, outline);
    // The device's scale decides the columns: drawing units of a thousandth of an inch at 96 dpi.
    QPolygonF units;
    for (const QPointF& p : outline)
        units << p * (1000.0 / 96.0);
    QPolygonF fromUnits;
    CollapseToPixelColumns(units, QTransform::fromScale(0.096, 0.096), fromUnits);
    CollapseToPixelColumns(outline, 1.0, 0.0, out);
    EXPECT_NEAR(double(fromUnits.size()), double(out.size()), 2.0);
}

}  // namespace
