// The dense fill of a one-parameter outline: the slabs' balanced order, the pixels the raster
// engine fills from the slab path against those it fills from the outline as one polygon, and the
// outline's drawing (which fills a dense outline from its slabs) against the one-polygon fill and
// its line, over bin counts, axes, colours, image formats and zooms.

#include "Graphics/Graphs/CPlot1P.h"
#include "Graphics/Graphs/CPlot1POutline.h"
#include "Graphics/Graphs/Plot1POutlineShapes.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using zv::plot1p::BalancedOrder;
using zv::plot1p::ChooseFillSlabs;
using zv::plot1p::FillPathOf;

TEST(Plot1PSlabFill, BalancedOrderVisitsEverySlabOnceMiddleFirst)
{
    std::vector<int> order;
    for (const int count : {0, 1, 2, 3, 7, 64, 101}) {
        BalancedOrder(count, order);
        ASSERT_EQ(int(order.size()), count);
        EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), size_t(count)) << count;
        if (count == 0)
            continue;
        EXPECT_EQ(order.front(), count / 2) << count;
        EXPECT_GE(*std::min_element(order.begin(), order.end()), 0);
        EXPECT_LT(*std::max_element(order.begin(), order.end()), count);
    }
    // The second and third are the middles of the two halves.
    BalancedOrder(7, order);
    EXPECT_EQ((std::vector<int>{3, 1, 5, 0, 2, 4, 6}), order);
}

using zvtest::OutlineCase;

// The outline of a case (Plot1POutlineShapes.h).
QPolygonF SlabOutlineOf(const OutlineCase& c)
{
    return zvtest::TwoPeakOutline(c, 3800.0, 12345u);
}

// Counts of whole numbers binned finely: a spike every tenth bin reaching the top, low bins
// between (what a column of integers gives at 1000 bins).
QPolygonF CombOutline(const OutlineCase& c)
{
    QPolygonF outline;
    const double base = 4000.0;
    for (int i = 0; i < c.bins; ++i) {
        const double x = 300.0 + c.width * double(i) / double(c.bins);
        const double height = i % 10 == 0 ? 3800.0 : double((i * 37) % 7) * 40.0;
        if (i == 0)
            outline << QPointF(x, base);
        outline << QPointF(x, base - height);
        if (i == c.bins - 1)
            outline << QPointF(x, base);
    }
    return outline;
}

QImage SlabBackdrop(QImage::Format format)
{
    QImage image(720, 460, format);
    // A background that is not one colour, so that a fill blended twice or not at all shows.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba((x * 7) & 0xFF, (y * 5) & 0xFF, 128, 255));
    // Half of it translucent, as a layer under antialiased plots is.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 3) & 0xFF, 200, (y * 11) & 0xFF, (x + y) & 0xFF));
    return image;
}

// The transform Painted draws a case with.
QTransform DeviceOf(const OutlineCase& c)
{
    return QTransform::fromScale(c.scale, c.scale) * QTransform::fromTranslate(c.offset, c.offset * 0.5);
}

QImage SlabPainted(const OutlineCase& c, QImage::Format format, const std::function<void(QPainter&)>& draw)
{
    QImage image = SlabBackdrop(format);
    QPainter painter(&image);
    painter.translate(c.offset, c.offset * 0.5);
    painter.scale(c.scale, c.scale);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(c.colour));
    draw(painter);
    return image;
}

TEST(Plot1PSlabFill, SlabPathFillsThePixelsOfTheOutline)
{
    const OutlineCase cases[] = {
        {"100 bins, linear, translucent", 100, false, false, 6000.0, 0.096, 0.0, 0x99285AC8u},
        {"1000 bins, linear, translucent", 1000, false, false, 6000.0, 0.096, 0.0, 0x99285AC8u},
        {"1000 bins, log x, opaque", 1000, true, false, 6000.0, 0.096, 0.0, 0xFF285AC8u},
        {"1000 bins, log y, translucent", 1000, false, true, 6000.0, 0.096, 0.0, 0x66C82828u},
        {"100 bins, log x and y, opaque", 100, true, true, 6000.0, 0.096, 0.0, 0xFF20A040u},
        {"1000 bins narrower than a pixel, between pixels", 1000, false, false, 2500.0, 0.1, 0.37, 0x99285AC8u},
        {"10000 bins, zoomed out, between pixels", 10000, false, false, 6000.0, 0.0937, 0.61, 0x80000000u},
        {"100 bins zoomed in, between pixels", 100, false, false, 6000.0, 0.11, 0.29, 0x99285AC8u},
        {"1 bin", 1, false, false, 6000.0, 0.096, 0.0, 0xFF285AC8u},
        {"17 bins, one slab and one bin", 17, false, false, 6000.0, 0.096, 0.5, 0x99285AC8u},
        {"1000 bins, a comb of spikes", 1000, false, false, 6000.0, 0.096, 0.3, 0x99285AC8u},
    };
    QPainterPath path;
    std::vector<int> scratch;
    for (const OutlineCase& c : cases) {
        const QPolygonF outline = std::string(c.name).find("comb") != std::string::npos ? CombOutline(c) : SlabOutlineOf(c);
        for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
            const QImage expected = SlabPainted(c, format, [&](QPainter& p) { p.drawPolygon(outline, Qt::OddEvenFill); });
            for (const int slabBins : {1, zv::plot1p::kFillSlabBins, 5000}) {
                FillPathOf(outline, slabBins, path, scratch);
                const QImage drawn = SlabPainted(c, format, [&](QPainter& p) { p.drawPath(path); });
                EXPECT_TRUE(drawn == expected) << c.name << ", format " << int(format) << ", slabs of " << slabBins;
            }
            // Slabs of uneven widths: the layout chosen for the device, and cuts at every third
            // and then every seventh bin.
            std::vector<int> bounds;
            ChooseFillSlabs(outline, DeviceOf(c), 460, bounds);
            std::vector<int> uneven{0};
            for (int b = 3; b < c.bins - 1; b += (uneven.size() % 2 ? 7 : 3))
                uneven.push_back(b);
            uneven.push_back(std::max(0, c.bins - 1));
            for (const std::vector<int>* layout : {&bounds, &uneven}) {
                FillPathOf(outline, *layout, path, scratch);
                const QImage drawn = SlabPainted(c, format, [&](QPainter& p) { p.drawPath(path); });
                EXPECT_TRUE(drawn == expected) << c.name << ", format " << int(format) << ", "
                                               << (layout == &bounds ? "chosen" : "uneven") << " slabs";
            }
        }
        // The fill is not empty (one bin has no width): the comparison is of something drawn.
        if (c.bins < 2)
            continue;
        const QImage blank = SlabPainted(c, QImage::Format_ARGB32, [](QPainter&) {});
        EXPECT_FALSE(SlabPainted(c, QImage::Format_ARGB32, [&](QPainter& p) { p.drawPolygon(outline, Qt::OddEvenFill); }) == blank)
            << c.name;
    }
}

TEST(Plot1PSlabFill, DenseOutlinesDrawAsTheOnePolygonFillAndItsLine)
{
    // The outline's drawing, which fills a dense outline from its slabs on a raster device,
    // against the outline filled as one polygon without antialiasing and then its line alone.
    const OutlineCase cases[] = {
        {"1000 bins, linear, translucent", 1000, false, false, 6000.0, 0.096, 0.0, 0x99285AC8u},
        {"1000 bins, log x, opaque", 1000, true, false, 6000.0, 0.096, 0.0, 0xFF285AC8u},
        {"1000 bins, log y, translucent", 1000, false, true, 6000.0, 0.096, 0.0, 0x66C82828u},
        {"1000 bins narrower than a pixel, between pixels", 1000, false, false, 2500.0, 0.1, 0.37, 0x99285AC8u},
        {"100 bins zoomed out, log x and y, between pixels", 100, true, true, 700.0, 0.096, 0.29, 0x9920A040u},
    };
    for (const OutlineCase& c : cases) {
        const QPolygonF outline = SlabOutlineOf(c);
        for (const QPen& pen : {QPen(Qt::black, 1.0), QPen(QColor(0x7F7A1010u), 0.0)}) {
            QPolygonF line;
            const QImage drawn = SlabPainted(c, QImage::Format_ARGB32, [&](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing, true);
                ASSERT_TRUE(zv::plot1p::IsDenserThanPixels(outline, p.combinedTransform())) << c.name;
                CPlot1P::DrawOutline(&p, outline, pen, true, true, line);
            });
            const QImage expected = SlabPainted(c, QImage::Format_ARGB32, [&](QPainter& p) {
                p.drawPolygon(outline, Qt::OddEvenFill);
                p.setRenderHint(QPainter::Antialiasing, true);
                CPlot1P::DrawOutline(&p, outline, pen, false, true, line);
            });
            EXPECT_TRUE(drawn == expected) << c.name << ", pen " << pen.widthF();
        }
    }
}

// A dense outline's line given as the painter's own pen, which the fill turns off: the line is
// still drawn, as with the pen given apart.
TEST(Plot1PSlabFill, TheLineOfADenseOutlineKeepsThePainterPenTheFillTurnedOff)
{
    const OutlineCase c{"1000 bins, linear, translucent", 1000, false, false, 6000.0, 0.096, 0.0, 0x99285AC8u};
    const QPolygonF outline = SlabOutlineOf(c);
    const QPen pen(Qt::black, 1.0);
    QPolygonF line;
    const auto paint = [&](bool withLine, bool penOfPainter) {
        return SlabPainted(c, QImage::Format_ARGB32, [&](QPainter& p) {
            ASSERT_TRUE(zv::plot1p::IsDenserThanPixels(outline, p.combinedTransform()));
            p.setPen(withLine ? pen : QPen(Qt::NoPen));
            CPlot1P::DrawOutline(&p, outline, penOfPainter ? p.pen() : pen, true, true, line);
        });
    };
    const QImage apart = paint(true, false);
    EXPECT_TRUE(paint(true, true) == apart);
    EXPECT_FALSE(paint(false, true) == apart) << "the line draws something";
}

// The layout: a smooth outline, with few crossings a row, stays one polygon; a comb is cut into
// slabs, each cut at the lowest bin near it, and the bounds run from the first bin to the last.
TEST(Plot1PSlabFill, ChosenSlabsCutRaggedOutlinesAtTheirLowBins)
{
    const OutlineCase c{"1000 bins", 1000, false, false, 6000.0, 0.096, 0.0};
    QPolygonF smooth;
    for (int i = 0; i < c.bins; ++i) {
        const double x = 300.0 + c.width * double(i) / double(c.bins);
        const double height = 3000.0 * std::exp(-std::pow((double(i) - 450.0) / 120.0, 2.0));
        if (i == 0)
            smooth << QPointF(x, 4000.0);
        smooth << QPointF(x, 4000.0 - height);
        if (i == c.bins - 1)
            smooth << QPointF(x, 4000.0);
    }
    std::vector<int> bounds;
    ChooseFillSlabs(smooth, DeviceOf(c), 460, bounds);
    EXPECT_EQ(bounds, (std::vector<int>{0, c.bins - 1}));

    const QPolygonF comb = CombOutline(c);
    ChooseFillSlabs(comb, DeviceOf(c), 460, bounds);
    ASSERT_GT(bounds.size(), 10u);
    EXPECT_EQ(bounds.front(), 0);
    EXPECT_EQ(bounds.back(), c.bins - 1);
    for (std::size_t s = 1; s + 1 < bounds.size(); ++s) {
        EXPECT_GT(bounds[s], bounds[s - 1]);
        EXPECT_NE(bounds[s] % 10, 0) << "a cut at a spike, bin " << bounds[s];
    }
    // A turned transform, or nothing to cut, leaves the one polygon.
    ChooseFillSlabs(comb, QTransform().rotate(30.0), 460, bounds);
    EXPECT_EQ(bounds, (std::vector<int>{0, c.bins - 1}));
    ChooseFillSlabs(QPolygonF{QPointF(0, 0), QPointF(1, 0)}, DeviceOf(c), 460, bounds);
    EXPECT_EQ(bounds.size(), 2u);
}

TEST(Plot1PSlabFill, ShortOutlinesAreOnePolygon)
{
    QPainterPath path;
    std::vector<int> scratch;
    const QPolygonF two{QPointF(0, 0), QPointF(10, 0)};
    FillPathOf(two, zv::plot1p::kFillSlabBins, path, scratch);
    EXPECT_EQ(path.elementCount(), 3);  // the two points and the closing line
    const QPolygonF outline{QPointF(0, 10), QPointF(0, 5), QPointF(4, 2), QPointF(8, 6), QPointF(8, 10)};
    FillPathOf(outline, 0, path, scratch);
    EXPECT_EQ(path.toFillPolygon(), QPolygonF(outline) << outline.first());
}

}  // namespace
