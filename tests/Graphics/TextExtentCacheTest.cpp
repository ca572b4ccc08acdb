// One-line texts measured once and drawn at the point their alignment gives: the same pixels and
// measures as QPainter and the font metrics give for the rectangle and flags.

#include "Graphics/DragObjects/CTextExtentCache.h"

#include "support/RecordingPaintDevice.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

QFont PixelFont(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

// The text drawn into an image under the canvas's scale, by QPainter or by the cache.
QImage Draw(const QFont& font, const QRectF& rect, int flags, const QString& text, CTextExtentCache* cache,
            Qt::LayoutDirection direction = Qt::LeftToRight, QPointF shift = {})
{
    QImage image(300, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A canvas's painter may start off the pixel grid before it scales to its units.
    painter.translate(shift);
    painter.scale(0.096, 0.096);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setLayoutDirection(direction);
    painter.setFont(font);
    if (cache) {
        cache->SetFont(font);
        cache->DrawAligned(&painter, rect, flags, text);
    } else {
        painter.drawText(rect, flags, text);
    }
    return image;
}

TEST(TextExtentCache, DrawsWhereQPainterDrawsInTheRectangle)
{
    const QFont font = PixelFont(138);
    const QString label = QStringLiteral("aB(Blast)* 1.234%");
    const QRect ink = QFontMetrics(font).boundingRect(label);
    const int centre = int(Qt::AlignCenter);
    const struct
    {
        const char* what;
        QRectF rect;
        int flags;
        QString text;
        Qt::LayoutDirection direction;
        QPointF shift = {};
    } cases[] = {
        {"centred in a roomy box", {200, 150, 2000, 600}, centre, label, Qt::LeftToRight},
        {"centred in its ink box: clipped to it", QRectF(QRect(300, 200, ink.width(), ink.height())), centre, label,
         Qt::LeftToRight},
        {"top centre", {120.5, 80.25, 2400, 900}, int(Qt::AlignHCenter | Qt::AlignTop), QStringLiteral("12.345%"),
         Qt::LeftToRight},
        {"bottom centre", {50, 50, 300, 700}, int(Qt::AlignHCenter | Qt::AlignBottom), QStringLiteral("A"),
         Qt::LeftToRight},
        {"left, middle", {10, 10, 2600, 300}, int(Qt::AlignLeft | Qt::AlignVCenter), QStringLiteral("CD34"),
         Qt::LeftToRight},
        {"right, middle", {10, 10, 2600, 300}, int(Qt::AlignRight | Qt::AlignVCenter), QStringLiteral("CD34"),
         Qt::LeftToRight},
        {"left in a right-to-left painter", {10, 10, 2600, 300}, int(Qt::AlignLeft | Qt::AlignVCenter),
         QStringLiteral("CD34"), Qt::RightToLeft},
        {"centred, the painter shifted by parts of a pixel", {200.3, 150.7, 2000, 600}, centre, label,
         Qt::LeftToRight, {17.37, 3.61}},
        {"left, middle, the painter shifted by parts of a pixel", {10.1, 10, 2600, 300},
         int(Qt::AlignLeft | Qt::AlignVCenter), QStringLiteral("CD34 Early 0.123%"), Qt::LeftToRight, {0.41, 0.77}},
        {"two lines: left to QPainter", {10, 10, 2600, 1000}, centre, QStringLiteral("one\ntwo"), Qt::LeftToRight},
        {"a mnemonic flag: left to QPainter", {10, 10, 2600, 1000}, int(Qt::AlignCenter | Qt::TextShowMnemonic),
         QStringLiteral("&File"), Qt::LeftToRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTextExtentCache cache;
        const QImage expected = Draw(font, c.rect, c.flags, c.text, nullptr, c.direction, c.shift);
        EXPECT_EQ(Draw(font, c.rect, c.flags, c.text, &cache, c.direction, c.shift), expected);
        EXPECT_EQ(Draw(font, c.rect, c.flags, c.text, &cache, c.direction, c.shift), expected) << "from the cache";
    }
}

TEST(TextExtentCache, AnotherDeviceIsHandedTheTextItself)
{
    // A printer or a PDF keeps a text as text; only a raster device is given the kept glyphs.
    const QFont font = PixelFont(138);
    CRecordingPaintDevice device(QSize(300, 120));
    QPainter painter(&device);
    painter.scale(0.096, 0.096);
    painter.setFont(font);
    CTextExtentCache cache;
    cache.SetFont(font);
    for (int twice = 0; twice < 2; ++twice)
        cache.DrawAligned(&painter, QRectF(200, 150, 2000, 600), int(Qt::AlignCenter), QStringLiteral("Early 1.5%"));
    painter.end();
    ASSERT_EQ(device.engine.record.texts.size(), 2u);
    for (const CPaintRecord::Text& text : device.engine.record.texts)
        EXPECT_EQ(text.text, QStringLiteral("Early 1.5%"));
}

TEST(TextExtentCache, MeasuresAsTheFontMetricsAndForgetsWithTheFont)
{
    CTextExtentCache cache;
    for (const int pixels : {111, 138}) {
        SCOPED_TRACE(pixels);
        const QFont font = PixelFont(pixels);
        cache.SetFont(font);
        const QFontMetrics metrics(font);
        const QFontMetricsF metricsF(font);
        for (const QString& text : {QStringLiteral("A*"), QStringLiteral("Early 12.345%"), QStringLiteral("x")}) {
            for (int twice = 0; twice < 2; ++twice) {
                EXPECT_EQ(cache.Bounds(text), metrics.boundingRect(text));
                EXPECT_EQ(cache.BoundsF(text), metricsF.boundingRect(text));
                EXPECT_DOUBLE_EQ(cache.Advance(text), metricsF.horizontalAdvance(text));
                const QRect cell(13, 7, 1900, 1300);
                const int flags = int(Qt::AlignHCenter | Qt::AlignTop);
                EXPECT_EQ(cache.AlignedBounds(cell, flags, text), metrics.boundingRect(cell, flags, text));
            }
        }
    }
}

}  // namespace
