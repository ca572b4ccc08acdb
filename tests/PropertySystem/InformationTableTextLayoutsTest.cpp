// The kept layouts of the information-text cells: widths as the font measures them, drawing that
// gives the pixels drawText gives (cut at the rectangle like it), and a fall back to drawText
// wherever a kept layout would differ.

#include "PropertySystem/CPropertyInformationTableTextLayouts.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

namespace {

constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter;

QImage Blank(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The text drawn into the rectangle of a white image by drawText, or by the layouts (null image
// when they decline).
QImage Drawn(const QString& text, const QFont& font, const QRect& rect, CPropertyInformationTableTextLayouts* layouts,
             int dpi = 0)
{
    QImage image = Blank(QSize(rect.right() + 20, rect.bottom() + 20));
    if (dpi > 0) {
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
    }
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(20, 60, 160));
    if (!layouts)
        painter.drawText(rect, kFlags, text);
    else if (!layouts->Draw(&painter, rect, text))
        return QImage();
    return image;
}

TEST(InformationTableTextLayouts, KeptLayoutsDrawWhatDrawTextDraws)
{
    CPropertyInformationTableTextLayouts layouts;
    // Rectangles of even and odd heights: the text is centred to a fraction of a pixel.
    const QList<QRect> rects = {QRect(7, 5, 180, 18), QRect(7, 5, 180, 19)};
    const QList<QFont> fonts = {QFont(QStringLiteral("Arial"), 10), QFont(QStringLiteral("Arial"), 13, QFont::Bold)};
    const QStringList texts = {QStringLiteral("3.14"), QStringLiteral("word  and  spaces"),
                               QStringLiteral("Größe [NoSuchUnit]"), QStringLiteral("<b>not bold</b>")};
    for (const QRect& rect : rects) {
        for (const QFont& font : fonts) {
            for (const QString& text : texts) {
                const QImage expected = Drawn(text, font, rect, nullptr);
                // Twice: made, then taken from the kept layouts.
                for (int pass = 0; pass < 2; ++pass) {
                    const QImage drawn = Drawn(text, font, rect, &layouts);
                    ASSERT_FALSE(drawn.isNull()) << text.toStdString();
                    EXPECT_EQ(drawn, expected) << text.toStdString() << " at " << font.pointSize() << " pt in "
                                               << rect.height() << " pixels, pass " << pass;
                }
            }
        }
    }
    EXPECT_EQ(layouts.LayoutCount(), 4) << "one layout per text, made again for another font";

    // Another resolution (an image written for print) lays the same text and font out again.
    const QFont font(QStringLiteral("Arial"), 10);
    const QRect wide(4, 4, 400, 60);
    for (const int dpi : {96, 300, 96}) {
        const QImage drawn = Drawn(QStringLiteral("3.14"), font, wide, &layouts, dpi);
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn, Drawn(QStringLiteral("3.14"), font, wide, nullptr, dpi)) << dpi << " dpi";
    }

    // Larger than its rectangle, across or down: cut at it as drawText cuts it.
    for (const QRect& narrow : {QRect(3, 4, 40, 18), QRect(3, 4, 200, 6)}) {
        const QString text = QStringLiteral("a text far too long for the narrow cell");
        const QImage drawn = Drawn(text, font, narrow, &layouts);
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn, Drawn(text, font, narrow, nullptr)) << narrow.width() << "x" << narrow.height();
    }
}

TEST(InformationTableTextLayouts, TextsAKeptLayoutWouldDrawOtherwiseAreLeftToTheCaller)
{
    CPropertyInformationTableTextLayouts layouts;
    const QFont font(QStringLiteral("Arial"), 10);
    // drawText lays out several lines, expands tabs and sets right-to-left text from the right.
    EXPECT_TRUE(Drawn(QStringLiteral("two\nlines"), font, QRect(0, 0, 200, 40), &layouts).isNull());
    EXPECT_TRUE(Drawn(QStringLiteral("a\ttab"), font, QRect(0, 0, 200, 18), &layouts).isNull());
    EXPECT_TRUE(Drawn(QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), font, QRect(0, 0, 200, 18), &layouts).isNull());

    // Nor into anything but a raster image, nor scaled.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    QPainter onPdf(&pdf);
    onPdf.setFont(font);
    EXPECT_FALSE(layouts.Draw(&onPdf, QRect(0, 0, 2000, 400), QStringLiteral("pdf")));
    onPdf.end();
    QImage image = Blank(QSize(200, 60));
    QPainter scaled(&image);
    scaled.scale(2, 2);
    EXPECT_FALSE(layouts.Draw(&scaled, QRect(0, 0, 90, 20), QStringLiteral("scaled")));
    scaled.resetTransform();
    scaled.translate(4, 2);
    EXPECT_TRUE(layouts.Draw(&scaled, QRect(0, 0, 90, 20), QStringLiteral("moved")));
}

TEST(InformationTableTextLayouts, WidthsAreTheFontsAndFollowAnotherFont)
{
    CPropertyInformationTableTextLayouts layouts(3);
    const QFont small(QStringLiteral("Arial"), 9);
    const QFont large(QStringLiteral("Arial"), 20);
    const QString text = QStringLiteral("n = 1234.56");
    EXPECT_EQ(layouts.Width(text, small, QFontMetrics(small)), QFontMetrics(small).horizontalAdvance(text));
    EXPECT_EQ(layouts.Width(text, large, QFontMetrics(large)), QFontMetrics(large).horizontalAdvance(text));
    EXPECT_EQ(layouts.Width(text, small, QFontMetrics(small)), QFontMetrics(small).horizontalAdvance(text));
    EXPECT_GT(QFontMetrics(large).horizontalAdvance(text), QFontMetrics(small).horizontalAdvance(text));

    // Bounded: more texts than it keeps, each still measured right.
    for (int i = 0; i < 10; ++i) {
        const QString other = QString(i + 1, QLatin1Char('m'));
        EXPECT_EQ(layouts.Width(other, small, QFontMetrics(small)), QFontMetrics(small).horizontalAdvance(other));
        EXPECT_LE(layouts.WidthCount(), 3);
    }
}

}  // namespace
