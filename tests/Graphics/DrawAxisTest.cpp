// The axis painter's ticks for each kind of scale: steps, labels, exponents, the exponent factor,
// hidden short ticks in the linear zone, the widened empty range, the bound on the tick count and
// the unknown type; and what painting draws (nothing for no ticks, negative labels in the pen
// colour, the depth the axis needs).

#include "Transforms/CSmartTransform.h"
#include "Graphics/DragObjects/CDrawAxis.h"

#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Labelled
{
    double value;
    const char* text;
    const char* exponent;
};

void ExpectLabels(const CDrawAxis& axis, std::initializer_list<Labelled> expected)
{
    QList<const CAxisTick*> labelled;
    for (const CAxisTick* t : axis.Ticks())
        if (t->hasLabel)
            labelled.append(t);
    ASSERT_EQ(labelled.size(), qsizetype(expected.size()));
    int i = 0;
    for (const Labelled& e : expected) {
        SCOPED_TRACE(e.value);
        const CAxisTick* t = labelled[i++];
        EXPECT_NEAR(t->value, e.value, 1e-9 * std::max(1.0, std::fabs(e.value)));
        EXPECT_TRUE(t->major);
        EXPECT_EQ(t->labelText, QString::fromLatin1(e.text));
        EXPECT_EQ(t->exponentText, QString::fromLatin1(e.exponent));
        EXPECT_EQ(t->hasExponent, *e.exponent != 0);
    }
}

}  // namespace

TEST(DrawAxis, LinearTicks)
{
    CDrawAxis axis;
    axis.SetupScale(0, 0, 0, 10000, 10000, 2, 5, 100, 0, 10, 4.5);
    EXPECT_EQ(axis.ExponentFactor(), 10);
    EXPECT_EQ(axis.MajorStep(), 5000);
    EXPECT_EQ(axis.MinorStep(), 1000);
    ASSERT_EQ(axis.Ticks().size(), 11);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_DOUBLE_EQ(axis.Ticks()[i]->value, i * 1000.0);
        EXPECT_NEAR(axis.Ticks()[i]->position, i * 10.0, 1e-9);
    }
    ExpectLabels(axis, {{0, "0", ""}, {5000, "500", ""}, {10000, "1000", ""}});

    axis.SetupScale(0, 0, 0, 1, 1, 5, 5, 100, 0, 10, 4.5);
    EXPECT_DOUBLE_EQ(axis.MajorStep(), 0.2);
    EXPECT_DOUBLE_EQ(axis.MinorStep(), 0.05);
    EXPECT_EQ(axis.ExponentFactor(), 1);
    // Twenty additions of 0.05 still reach the last tick.
    ASSERT_EQ(axis.Ticks().size(), 21);
    ExpectLabels(axis, {{0, "0", ""}, {0.2, "0.2", ""}, {0.4, "0.4", ""}, {0.6, "0.6", ""}, {0.8, "0.8", ""},
                        {1.0, "1.0", ""}});
}

TEST(DrawAxis, EmptyRangeIsWidened)
{
    CDrawAxis axis;
    axis.SetupScale(0, 5, 5, 5, 5, 5, 5, 100, 0, 10, 4.5);
    CSmartTransform* t = axis.Transform();
    EXPECT_EQ(t->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), 6);
    EXPECT_EQ(t->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 6);
    EXPECT_FALSE(t->GetBoolProperty(CSmartTransform::kDataZoomModeKey));
    EXPECT_DOUBLE_EQ(axis.Ticks().first()->value, 5);
    EXPECT_NEAR(axis.Ticks().last()->value, 6, 1e-9);
}

TEST(DrawAxis, LogTicks)
{
    CDrawAxis axis;
    axis.SetupScale(1, 0, 0, 262144, 262144, 5, 5, 100, 0, 10, 4.5);
    EXPECT_EQ(axis.ExponentFactor(), 1);
    EXPECT_DOUBLE_EQ(axis.Ticks().first()->value, 1);
    EXPECT_DOUBLE_EQ(axis.Ticks().last()->value, 200000);
    // 1 .. 9 in each of five decades, then 100000 and 200000.
    EXPECT_EQ(axis.Ticks().size(), 47);
    ExpectLabels(axis, {{1, "10", "0"}, {10, "10", "1"}, {100, "10", "2"}, {1000, "10", "3"}, {10000, "10", "4"},
                        {100000, "10", "5"}});
    EXPECT_DOUBLE_EQ(axis.Ticks()[10]->value, 20);
}

TEST(DrawAxis, BiexponentialTicks)
{
    CDrawAxis axis;
    // B 100: zone limit 100, ratio 1; every short tick shows.
    axis.SetupScale(2, -1000, -1000, 262144, 262144, 5, 5, 100, 0, 10, 4.5);
    ExpectLabels(axis, {{-1000, "-10", "3"},
                        {-100, "-10", "2"},
                        {0, "0", ""},
                        {100, "10", "2"},
                        {1000, "10", "3"},
                        {10000, "10", "4"},
                        {100000, "10", "5"}});
    EXPECT_DOUBLE_EQ(axis.Ticks()[1]->value, -900);
    EXPECT_DOUBLE_EQ(axis.Ticks().last()->value, 200000);
    for (const CAxisTick* t : axis.Ticks())
        EXPECT_TRUE(t->visible) << t->value;
    // From -100 to 100 in steps of 10.
    int zone = 0;
    for (const CAxisTick* t : axis.Ticks())
        zone += t->value > -100 && t->value < 100;
    EXPECT_EQ(zone, 19);

    // B 30: zone limit 10, ratio 3; the short ticks strictly inside (-10, 10) but 0 are hidden.
    axis.SetupScale(2, -150, -150, 1000, 1000, 5, 5, 30, 0, 10, 4.5);
    EXPECT_DOUBLE_EQ(axis.Ticks()[0]->value, -100);
    EXPECT_DOUBLE_EQ(axis.Ticks()[1]->value, -90);
    for (const CAxisTick* t : axis.Ticks()) {
        const bool inside = t->value > -10 && t->value < 10 && std::fabs(t->value) > 1e-9;
        EXPECT_EQ(t->visible, !inside) << t->value;
    }
}

TEST(DrawAxis, HugeFixedRangeKeepsTheTickListBounded)
{
    CDrawAxis axis;
    // Major step from the 0 .. 10000 range, the low end far below.
    axis.SetupScale(0, 0, -1e9, 10000, 10000, 2, 5, 100, 0, 10, 4.5);
    EXPECT_GT(axis.Ticks().size(), 100);
    EXPECT_LE(axis.Ticks().size(), 10001);
    EXPECT_NEAR(axis.Ticks().first()->value, -1e9, 1e6);
}

TEST(DrawAxis, UnknownTypeGivesNoTicksAndPaintsNothing)
{
    CDrawAxis axis;
    axis.SetupScale(5, 0, 0, 100, 100, 5, 5, 100, 0, 10, 4.5);
    EXPECT_TRUE(axis.Ticks().isEmpty());
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        axis.Paint(painter, 0, {10, 10}, {190, 10}, QFont(), QFont(), 0xff000000, 0xff000000, "X", 1, 0xff000000);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), 0xffffffffu) << x << "," << y;
}

TEST(DrawAxis, NegativeLabelsTakeThePenColour)
{
    // A bi-exponential axis: "-10" labels on the left, "10" on the right.
    CDrawAxis axis;
    axis.showLabel = false;
    axis.SetupScale(2, -1000, -1000, 1000, 1000, 5, 5, 100, 0, 10, 4.5);
    QImage image(600, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QRgb pen = qRgb(255, 0, 0);
    const QRgb numbers = qRgb(0, 0, 255);
    {
        QPainter painter(&image);
        QFont font;
        font.setPixelSize(14);
        axis.Paint(painter, 0, {20, 10}, {580, 10}, font, font, numbers, numbers, QString(), 1, pen);
    }
    auto countIn = [&image](int x0, int x1, QRgb colour) {
        int n = 0;
        for (int y = 25; y < image.height(); ++y)
            for (int x = x0; x < x1; ++x)
                n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
        return n;
    };
    // Below the ticks, left of the middle only red text, right only blue.
    EXPECT_GT(countIn(0, 250, pen), 0);
    EXPECT_EQ(countIn(0, 250, numbers), 0);
    EXPECT_GT(countIn(350, 600, numbers), 0);
    EXPECT_EQ(countIn(350, 600, pen), 0);
}

TEST(DrawAxis, LabelExtent)
{
    CDrawAxis axis;
    QFont font;
    font.setPixelSize(20);
    const int h = QFontMetrics(font).height();
    EXPECT_EQ(axis.GetLabelExtent(font, font), h + h + int(std::round(0.15 * h)) + int(std::round(0.65 * h)));
    axis.showLabel = axis.showNumbers = axis.showTicks = false;
    EXPECT_EQ(axis.GetLabelExtent(font, font), 10);
}

TEST(DrawAxis, NumbersAtTheEndsAreMovedInsideWhatThePainterShows)
{
    // Axes that end at the edge of the image: the number of the last tick would be cut in half.
    // It is drawn whole, inside the image: as many number pixels as on a roomier image where
    // nothing is cut, and none beyond the edge of the narrow one.
    struct Case {
        const char* name;
        int orientation;
        int type;
        double low;
        double high;
    };
    const Case cases[] = {
        {"linear, horizontal", 0, 0, 0, 100},
        {"log, horizontal", 0, 1, 1, 10000},
        {"linear, vertical", 1, 0, 0, 100},
        {"log, vertical", 1, 1, 1, 10000},
    };
    const QRgb numbers = qRgb(0, 0, 255);
    QFont font;
    font.setPixelSize(14);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawAxis axis;
        axis.showLabel = false;
        axis.SetupScale(c.type, c.low, c.low, c.high, c.high, 5, 5, 100, 0, 10, 4.5);
        auto numberPixels = [&](int margin, int* outside) {
            const bool horizontal = c.orientation == 0;
            // The axis runs from 60 to 299 (horizontal) or from 239 up to 0 (vertical), with
            // `margin` pixels of image beyond its far end.
            const QSize size = horizontal ? QSize(300 + margin, 80) : QSize(80, 240 + margin);
            QImage image(size, QImage::Format_ARGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                axis.shownArea = horizontal ? image.rect() : image.rect().translated(0, -margin);
                if (horizontal) {
                    axis.Paint(painter, 0, {60, 10}, {299, 10}, font, font, numbers, numbers, QString(), 1,
                               qRgb(0, 0, 0));
                } else {
                    // The vertical axis's far end is at the top: the image is shifted down by the margin.
                    painter.translate(0, margin);
                    axis.Paint(painter, 1, {70, 239}, {70, 0}, font, font, numbers, numbers, QString(), 1,
                               qRgb(0, 0, 0));
                }
            }
            int n = 0;
            *outside = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    // Text is drawn smoothed: a pixel of a number is any the blue pen tinted.
                    const QRgb pixel = image.pixel(x, y);
                    if (qBlue(pixel) - qRed(pixel) > 40) {
                        ++n;
                        const bool beyond = horizontal ? x >= 300 : y < margin;
                        *outside += beyond;
                    }
                }
            return n;
        };
        int outsideWide = 0;
        int outsideNarrow = 0;
        const int wide = numberPixels(60, &outsideWide);
        const int narrow = numberPixels(0, &outsideNarrow);
        // On the roomy image the end number does pass the axis's end: the case is a real one.
        EXPECT_GT(outsideWide, 0);
        EXPECT_EQ(narrow, wide);
    }
}
