// A cached picture drawn with its opaque part copied comes out pixel for pixel as one blend of
// the whole picture: no pixel left out, none blended twice, on every kind of painter.

#include "Graphics/Canvas/CachedPicture.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A drag widget's picture: transparent margins, an anti-aliased half-transparent outline and an
// opaque panel with text-like dark marks.
QImage Picture()
{
    QImage picture(220, 160, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(20, 40, 200, 140), 3));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(10.5, 10.5, 199, 139));
    painter.fillRect(QRect(30, 40, 120, 12), QColor(10, 10, 10));
    return picture;
}

// A patterned background, so that a pixel blended twice or not at all shows.
QImage Background()
{
    QImage image(320, 240, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255, 255));
    return image;
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

}  // namespace

TEST(CachedPicture, CopyingTheOpaquePartDrawsWhatBlendingTheWholeDraws)
{
    struct Case
    {
        const char* what;
        QRect candidate;
        QPointF at;
        std::function<void(QPainter&)> setUp;
    };
    const std::function<void(QPainter&)> plain = [](QPainter&) {};
    const Case cases[] = {
        {"the panel inside the outline", QRect(14, 14, 192, 132), QPointF(40, 30), plain},
        {"a candidate that takes in the outline", QRect(9, 9, 203, 143), QPointF(40, 30), plain},
        {"moved by the painter", QRect(14, 14, 192, 132), QPointF(0, 0),
         [](QPainter& p) { p.translate(57, 21); }},
        {"at a fraction of a pixel", QRect(14, 14, 192, 132), QPointF(40.5, 30.25), plain},
        {"scaled", QRect(14, 14, 192, 132), QPointF(10, 10), [](QPainter& p) { p.scale(1.25, 1.1); }},
        {"inside the painter's own clip", QRect(14, 14, 192, 132), QPointF(40, 30),
         [](QPainter& p) { p.setClipRect(QRect(60, 50, 100, 90)); }},
        {"under a clip of several rectangles", QRect(14, 14, 192, 132), QPointF(40, 30),
         [](QPainter& p) { p.setClipRegion(QRegion(50, 40, 80, 60) + QRegion(150, 120, 90, 50)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage picture = Picture();
        zv::canvas::MarkOpaqueArea(picture, c.candidate);
        QImage fast = Background();
        {
            QPainter painter(&fast);
            c.setUp(painter);
            zv::canvas::DrawCachedPicture(&painter, c.at, picture);
        }
        QImage whole = Background();
        {
            QPainter painter(&whole);
            c.setUp(painter);
            painter.drawImage(c.at, picture);
        }
        EXPECT_EQ(DifferingPixels(fast, whole), 0);
        EXPECT_NE(DifferingPixels(fast, Background()), 0) << "the picture is drawn";
    }
}
