// The composited fill of a one-parameter outline: which painters take it (and which go through a
// premultiplied copy), its pixels against the painter's own fill, and the outline's drawing into
// such images against the plain painting of the outline as one polygon with brush and pen
// (antialiased unless denser than the pixels), over bin counts, axes, colours, pens, image formats
// and zooms.

#include "Graphics/Graphs/CPlot1P.h"
#include "Graphics/Graphs/CPlot1POutline.h"
#include "Graphics/Graphs/Plot1POutlineShapes.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using zv::plot1p::CompositedFillTarget;
using zv::plot1p::FillComposited;

using zvtest::OutlineCase;

// The outline of a case (Plot1POutlineShapes.h).
QPolygonF OutlineOf(const OutlineCase& c)
{
    return zvtest::TwoPeakOutline(c, 3300.0, 987u);
}

// A background of many colours, half of its rows translucent (as the plots' layer is under
// antialiased edges), so that a pixel blended twice, not at all or converted shows.
QImage Backdrop(QImage::Format format)
{
    static std::map<QImage::Format, QImage> made;
    QImage& image = made[format];
    if (image.isNull() && format == QImage::Format_ARGB32) {
        // Unpremultiplied pixels as the raster engine stores them after a blend.
        image = Backdrop(QImage::Format_ARGB32_Premultiplied).convertToFormat(format);
    } else if (image.isNull()) {
        image = QImage(720, 460, format);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, y % 2 ? QColor((x * 7) & 0xFF, (y * 5) & 0xFF, 128)
                                                : QColor((x * 3) & 0xFF, 200, (y * 11) & 0xFF, (x + y) & 0xFF));
    }
    // A copy of its own to paint on.
    return image.copy();
}

QImage Painted(QImage::Format format, double scale, double offset, const std::function<void(QPainter&)>& draw)
{
    QImage image = Backdrop(format);
    QPainter painter(&image);
    painter.translate(offset, offset * 0.5);
    painter.scale(scale, scale);
    draw(painter);
    return image;
}

TEST(Plot1PComposited, TakesRasterImagesOfPremultipliedOrOpaquePixelsWithoutClipOrOpacity)
{
    struct Case
    {
        const char* name;
        QImage::Format format;
        std::function<void(QPainter&)> set;
        bool taken;
    };
    const Case cases[] = {
        {"premultiplied", QImage::Format_ARGB32_Premultiplied, [](QPainter&) {}, true},
        {"opaque", QImage::Format_RGB32, [](QPainter&) {}, true},
        {"turned", QImage::Format_RGB32, [](QPainter& p) { p.rotate(20); }, true},
        {"not premultiplied", QImage::Format_ARGB32, [](QPainter&) {}, false},
        {"16 bits", QImage::Format_RGB16, [](QPainter&) {}, false},
        {"clipped", QImage::Format_ARGB32_Premultiplied, [](QPainter& p) { p.setClipRect(0, 0, 10, 10); }, false},
        {"half opacity", QImage::Format_ARGB32_Premultiplied, [](QPainter& p) { p.setOpacity(0.5); }, false},
        {"multiply", QImage::Format_ARGB32_Premultiplied,
         [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }, false},
    };
    const QPolygonF square{QPointF(2, 2), QPointF(30, 2), QPointF(30, 30), QPointF(2, 30)};
    for (const Case& c : cases) {
        QImage image(40, 40, c.format);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setBrush(QColor(10, 20, 200, 100));
        c.set(painter);
        EXPECT_EQ(CompositedFillTarget(&painter) == &image, c.taken) << c.name;
        // The unpremultiplied image alone goes through a premultiplied copy.
        const bool copied = c.format == QImage::Format_ARGB32;
        EXPECT_EQ(zv::plot1p::UnpremultipliedTarget(&painter) == &image, copied) << c.name;
        int drawn = 0;
        EXPECT_EQ(zv::plot1p::DrawThroughPremultiplied(&painter, square.boundingRect(), 2.0,
                                                       [&](QPainter& copy) {
                                                           ++drawn;
                                                           EXPECT_EQ(copy.device()->devType(), QInternal::Image);
                                                       }),
                  copied)
            << c.name;
        EXPECT_EQ(drawn, copied ? 1 : 0) << c.name;
        EXPECT_EQ(FillComposited(&painter, square), c.taken) << c.name;
        painter.setBrush(QBrush(Qt::red, Qt::Dense4Pattern));
        EXPECT_FALSE(FillComposited(&painter, square)) << c.name << ": a pattern";
    }
    QPixmap pixmap(40, 40);
    QPainter onPixmap(&pixmap);
    EXPECT_EQ(CompositedFillTarget(&onPixmap), nullptr);
    EXPECT_EQ(CompositedFillTarget(nullptr), nullptr);
}

TEST(Plot1PComposited, FillGivesThePaintersOwnPixels)
{
    // Polygons and paths, antialiased or not, translucent and opaque, straight, between pixels,
    // turned, and reaching over the image's edges.
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(QPointF(300, 200), 180, 120);
    ring.addEllipse(QPointF(320, 210), 90, 50);
    const QPolygonF star{QPointF(100, 40), QPointF(160, 400), QPointF(20, 160), QPointF(200, 160), QPointF(40, 400)};
    const QPolygonF beyond{QPointF(-50, -30), QPointF(800, 100), QPointF(650, 500), QPointF(100, 480)};
    const QTransform transforms[] = {QTransform(), QTransform::fromTranslate(0.37, 0.61),
                                     QTransform().translate(200, -40).rotate(17).scale(0.9, 1.1)};
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        for (const QRgb colour : {0x99285AC8u, 0xFF285AC8u, 0x05FF0000u, 0xFEFFFFFFu}) {
            for (const bool antialiased : {false, true}) {
                for (size_t t = 0; t < std::size(transforms); ++t) {
                    const auto paint = [&](const std::function<void(QPainter&)>& fill) {
                        QImage image = Backdrop(format);
                        QPainter painter(&image);
                        painter.setTransform(transforms[t]);
                        painter.setRenderHint(QPainter::Antialiasing, antialiased);
                        painter.setPen(Qt::NoPen);
                        painter.setBrush(QColor::fromRgba(colour));
                        fill(painter);
                        return image;
                    };
                    const auto trace = ::testing::Message() << "format " << int(format) << ", colour " << std::hex
                                                            << colour << std::dec << ", antialiased "
                                                            << antialiased << ", transform " << t;
                    const QImage ringOurs = paint([&](QPainter& p) { ASSERT_TRUE(FillComposited(&p, ring)); });
                    const QImage ringOwn = paint([&](QPainter& p) { p.drawPath(ring); });
                    EXPECT_TRUE(ringOurs == ringOwn) << "ring, " << trace;
                    for (const QPolygonF* polygon : {&star, &beyond}) {
                        const QImage ours = paint([&](QPainter& p) { ASSERT_TRUE(FillComposited(&p, *polygon)); });
                        const QImage own = paint([&](QPainter& p) { p.drawPolygon(*polygon, Qt::OddEvenFill); });
                        EXPECT_TRUE(ours == own) << (polygon == &star ? "star, " : "beyond the edges, ") << trace;
                    }
                }
            }
        }
    }
}

TEST(Plot1PComposited, OutlinesDrawAsThePlainPolygonOfBrushAndPen)
{
    const OutlineCase cases[] = {
        {"100 bins, linear", 100, false, false, 6000.0, 0.096, 0.0},
        {"1000 bins, linear", 1000, false, false, 6000.0, 0.096, 0.0},
        {"100 bins, log x and y", 100, true, true, 6000.0, 0.096, 0.0},
        {"1000 bins, log x", 1000, true, false, 6000.0, 0.096, 0.0},
        {"1000 bins, log y", 1000, false, true, 6000.0, 0.096, 0.0},
        {"1000 bins narrower than a pixel, between pixels", 1000, false, false, 2500.0, 0.1, 0.37},
        {"100 bins zoomed in, between pixels", 100, false, false, 6000.0, 0.11, 0.29},
        {"100 bins zoomed out, between pixels", 100, true, false, 700.0, 0.096, 0.61},
    };
    struct Style
    {
        const char* name;
        QBrush brush;
        QPen pen;
    };
    const Style styles[] = {
        // The painter's own pen (one drawing unit) under a 40 % transparent fill, as the model graph draws.
        {"translucent fill, thin black line", QBrush(QColor(40, 90, 200, 153)), QPen(Qt::black, 1.0)},
        {"opaque fill, thin black line", QBrush(QColor(40, 90, 200)), QPen(Qt::black, 1.0)},
        {"translucent fill, translucent cosmetic line", QBrush(QColor(200, 40, 40, 102)), QPen(QColor(0x7F7A1010u), 0.0)},
        {"opaque fill, no line", QBrush(QColor(20, 160, 60)), QPen(Qt::NoPen)},
        {"translucent fill, wide line", QBrush(QColor(40, 90, 200, 153)), QPen(QColor(0, 0, 0, 200), 28.0)},
        {"pattern fill", QBrush(QColor(40, 90, 200), Qt::Dense5Pattern), QPen(Qt::black, 1.0)},
        {"outline only", QBrush(Qt::NoBrush), QPen(QColor(0x7F285AC8u), 0.0)},
    };
    for (const OutlineCase& c : cases) {
        const QPolygonF outline = OutlineOf(c);
        for (const Style& style : styles) {
            for (const QImage::Format format :
                 {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_ARGB32}) {
                bool dense = false;
                QPolygonF line;
                const QImage ours = Painted(format, c.scale, c.offset, [&](QPainter& p) {
                    ASSERT_TRUE(CompositedFillTarget(&p) || zv::plot1p::UnpremultipliedTarget(&p));
                    dense = zv::plot1p::IsDenserThanPixels(outline, p.combinedTransform());
                    p.setRenderHint(QPainter::Antialiasing, true);
                    p.setBrush(style.brush);
                    p.setPen(style.pen);
                    CPlot1P::DrawOutline(&p, outline, p.pen(), style.brush.style() != Qt::NoBrush, true, line);
                });
                const QImage plain = Painted(format, c.scale, c.offset, [&](QPainter& p) {
                    p.setRenderHint(QPainter::Antialiasing, !dense);
                    p.setBrush(style.brush);
                    p.setPen(style.pen);
                    p.drawPolygon(outline, Qt::OddEvenFill);
                });
                EXPECT_TRUE(ours == plain) << c.name << ", " << style.name << ", format " << int(format);
                EXPECT_FALSE(plain == Backdrop(format)) << c.name << ", " << style.name << ": nothing drawn";
            }
        }
    }
}

}  // namespace

TEST(Plot1PComposited, SeveralOutlinesInTurnDrawAsThePlainPolygons)
{
    // The histograms of one graph drawn one after another into the plots' layer of
    // unpremultiplied pixels (cleared, as the canvas makes it, or over translucent pixels): each
    // round trip starts from the pixels the one before stored back, so a conversion that is not
    // the raster engine's own shows where the outlines overlap.
    const OutlineCase shapes[] = {
        {"1000 bins, linear", 1000, false, false, 6000.0, 0.096, 0.0},
        {"100 bins, log x, between pixels", 100, true, false, 6000.0, 0.096, 0.37},
    };
    const QBrush brushes[] = {QBrush(QColor(40, 90, 200, 153)), QBrush(QColor(200, 40, 40, 102)),
                              QBrush(QColor(20, 160, 60))};
    for (const OutlineCase& c : shapes) {
        std::vector<QPolygonF> outlines;
        for (const auto& [top, seed] : {std::pair{3300.0, 987u}, std::pair{2100.0, 55u}, std::pair{600.0, 4242u}})
            outlines.push_back(zvtest::TwoPeakOutline(c, top, seed));
        for (const bool cleared : {true, false}) {
            const auto painted = [&](const std::function<void(QPainter&, const QPolygonF&)>& draw) {
                QImage image = Backdrop(QImage::Format_ARGB32);
                if (cleared)
                    image.fill(0);
                QPainter painter(&image);
                painter.translate(c.offset, c.offset * 0.5);
                painter.scale(c.scale, c.scale);
                painter.setPen(QPen(Qt::black, 1.0));
                for (size_t i = 0; i < outlines.size(); ++i) {
                    painter.setBrush(brushes[i]);
                    draw(painter, outlines[i]);
                }
                return image;
            };
            QPolygonF line;
            const QImage ours = painted([&](QPainter& p, const QPolygonF& outline) {
                p.setRenderHint(QPainter::Antialiasing, true);
                CPlot1P::DrawOutline(&p, outline, p.pen(), true, true, line);
            });
            const QImage plain = painted([&](QPainter& p, const QPolygonF& outline) {
                p.setRenderHint(QPainter::Antialiasing, !zv::plot1p::IsDenserThanPixels(outline, p.combinedTransform()));
                p.drawPolygon(outline, Qt::OddEvenFill);
            });
            EXPECT_TRUE(ours == plain) << c.name << (cleared ? ", cleared layer" : ", over translucent pixels");
            QImage first = Backdrop(QImage::Format_ARGB32);
            if (cleared)
                first.fill(0);
            EXPECT_FALSE(plain == first) << c.name << ": nothing drawn";
        }
    }
}
