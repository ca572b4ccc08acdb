// The super pie drawn into images and checked at known pixels: slice angles, concentric parts,
// labels and the percent figure.

#include "Graphics/DragObjects/CDrawSuperPie.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cmath>

namespace {

constexpr quint32 kPieRed = 0xffff0000u;
constexpr quint32 kPieBlue = 0xff0000ffu;
constexpr quint32 kPieGreen = 0xff00ff00u;

// A pie of diameter 2r centred at (c, c) in an image of side 2c.
QImage DrawPie(CDrawSuperPie& pie, double c, double r, bool labels = false)
{
    pie.width = pie.height = 2 * r;
    pie.centreX = pie.centreY = c;
    pie.cellRect = QRectF(0, 0, 2 * c, 2 * c);
    QImage image(int(2 * c), int(2 * c), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    pie.Draw(&painter, labels);
    painter.end();
    return image;
}

QRgb At(const QImage& image, double c, double radius, double degreesClockwiseFromTwelve)
{
    const double a = degreesClockwiseFromTwelve * 3.14159265358979 / 180;
    return image.pixel(int(c + radius * std::sin(a)), int(c - radius * std::cos(a)));
}

}  // namespace

TEST(SuperPie, SlicesBecomePercentagesDrawnClockwiseFromTwelve)
{
    CDrawSuperPie pie;
    pie.AddSlice(1, kPieRed, 1);
    pie.AddSlice(3, kPieBlue, 1);
    const QImage image = DrawPie(pie, 150, 100);
    EXPECT_DOUBLE_EQ(pie.slices[0]->value, 25);
    EXPECT_DOUBLE_EQ(pie.slices[1]->value, 75);
    EXPECT_EQ(At(image, 150, 60, 45), kPieRed) << "12 to 3 o'clock";
    EXPECT_EQ(At(image, 150, 60, 135), kPieBlue);
    EXPECT_EQ(At(image, 150, 60, 315), kPieBlue);
    EXPECT_EQ(qAlpha(At(image, 150, 110, 45)), 0) << "nothing outside the pie";
    pie.NormalizeSlices();
    EXPECT_DOUBLE_EQ(pie.slices[0]->value, 25) << "a second normalisation changes nothing";
}

TEST(SuperPie, SevenEqualSlicesLeaveSixSixteenthsBareBeforeTwelve)
{
    CDrawSuperPie pie;
    for (int i = 0; i < 7; ++i)
        pie.AddSlice(1, i % 2 ? kPieRed : kPieBlue, 1);
    // A large pie, so that 6/16 degree is several pixels wide at its rim.
    const double c = 1550;
    const double r = 1500;
    const QImage image = DrawPie(pie, c, r);
    const int y = int(c - 1400);
    EXPECT_EQ(image.pixel(int(c) + 4, y), kPieBlue) << "the first slice starts at 12 o'clock";
    EXPECT_EQ(qAlpha(image.pixel(int(c) - 4, y)), 0) << "the bare sliver";
    EXPECT_EQ(image.pixel(int(c) - 16, y), kPieBlue) << "the seventh slice ends 6 sixteenths before 12";
    // The seventh slice spans 822 sixteenths: it starts 822 / 16 degrees before its end.
    const double end = 360 - 6.0 / 16;
    EXPECT_EQ(At(image, c, 1000, end - 822.0 / 16 + 0.5), kPieBlue);
    EXPECT_EQ(At(image, c, 1000, end - 822.0 / 16 - 0.5), kPieRed);
}

TEST(SuperPie, PartsAreConcentricOverTheBaseColour)
{
    CDrawSuperPie pie;
    pie.baseColour = 0x80ffffffu;
    CDrawSuperPie::Slice* slice = pie.AddSlice(2, kPieRed, 1);
    slice->parts.push_back({kPieGreen, 1});
    slice->parts.push_back({kPieBlue, Qt::Dense6Pattern});
    const QImage image = DrawPie(pie, 150, 120);
    EXPECT_EQ(At(image, 150, 110, 100), kPieRed) << "outer part at the full size";
    EXPECT_EQ(At(image, 150, 60, 100), kPieGreen) << "two thirds";
    // The inner third is a sparse pattern over the opaque base colour.
    bool base = false;
    bool pattern = false;
    for (int dx = -10; dx <= 10; ++dx) {
        const QRgb p = image.pixel(150 + dx, 150 - 10);
        base |= p == 0xffffffffu;
        pattern |= p == kPieBlue;
    }
    EXPECT_TRUE(base);
    EXPECT_TRUE(pattern);
}

TEST(SuperPie, TextsAndClearing)
{
    CDrawSuperPie pie;
    pie.SetPercentLabel(12.345, 1);
    EXPECT_EQ(pie.percentLabel, QStringLiteral("12.3%"));
    pie.font = QFont(QStringLiteral("Liberation Sans"));
    pie.font.setPointSize(12);
    EXPECT_EQ(pie.TextPixelSize(), 166);
    pie.AddSlice(1, kPieRed, 1);
    pie.width = 50;
    pie.ClearSlices();
    EXPECT_TRUE(pie.slices.empty());
    EXPECT_EQ(pie.percentLabel, QStringLiteral("12.3%"));
    EXPECT_EQ(pie.width, 50);
    EXPECT_EQ(pie.font.pointSize(), 12);
}

TEST(SuperPie, ZeroTotalDrawsOnlyThePercentLabel)
{
    for (const double value : {0.0, -1.0}) {
        CDrawSuperPie pie;
        pie.font.setPointSizeF(1.5);
        pie.AddSlice(value, kPieRed, 1)->label = QStringLiteral("x");
        pie.AddSlice(-value, kPieBlue, 1);
        pie.percentLabel = QStringLiteral("0%");
        const QImage image = DrawPie(pie, 100, 80, true);
        EXPECT_EQ(qAlpha(image.pixel(100, 100)), 0);
        EXPECT_EQ(pie.slices[0]->value, value) << "no division by the zero total";
        bool text = false;
        for (int y = 0; y < 30; ++y)
            for (int x = 80; x < 120; ++x)
                text |= qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(text) << "the percent label is drawn";
    }
}

TEST(SuperPie, LabelsGoOutsideAndDoNotOverlapOnOneSide)
{
    CDrawSuperPie one;
    one.font.setPointSizeF(0.8);
    one.AddSlice(5, kPieRed, 1)->label = QStringLiteral("All");
    DrawPie(one, 200, 80, true);
    ASSERT_EQ(one.GetLabelBoxes().size(), 1u);
    EXPECT_GT(one.GetLabelBoxes()[0].left(), 200) << "a full slice's middle is 6 o'clock: the label goes right";

    CDrawSuperPie crowded;
    crowded.font.setPointSizeF(0.8);
    crowded.AddSlice(60, kPieBlue, 1)->label = QStringLiteral("Big");
    for (int i = 0; i < 6; ++i)
        crowded.AddSlice(2, i % 2 ? kPieRed : kPieGreen, 1)->label = QStringLiteral("Small %1").arg(i);
    for (int i = 0; i < 6; ++i)
        crowded.AddSlice(2, i % 2 ? kPieRed : kPieGreen, 1)->label = QStringLiteral("Left %1").arg(i);
    DrawPie(crowded, 200, 80, true);
    const std::vector<QRectF>& boxes = crowded.GetLabelBoxes();
    ASSERT_EQ(boxes.size(), 13u);
    int leftSide = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        leftSide += boxes[i].center().x() < 200;
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const bool sameSide = (boxes[i].center().x() < 200) == (boxes[j].center().x() < 200);
            if (sameSide) {
                EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " and " << j;
            }
        }
    }
    EXPECT_GT(leftSide, 0);
    EXPECT_LT(leftSide, 13);
}
