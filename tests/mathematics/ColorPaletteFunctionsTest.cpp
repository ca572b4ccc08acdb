#include "mathematics/ColorPaletteFunctions.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

TEST(ColorPaletteFunctions, RainbowScaleSegments)
{
    struct Case
    {
        double t;
        bool full;
        double red, green, blue;
    };
    const Case cases[] = {
        {-3, false, 0, 0, 0.35},  // clamped to 0: dark blue
        {0, true, 0, 0, 0},       // black
        {0.5 / 6, false, 0, 0, 0.35 + 0.65 * 0.5},
        {0.5 / 6, true, 0, 0, 0.5},
        {1.5 / 6, false, 0, 0.5, 1},  // blue to cyan
        {2.5 / 6, true, 0, 1, 0.5},   // cyan to green
        {3.5 / 6, false, 0.5, 1, 0},  // green to yellow
        {4.5 / 6, true, 1, 0.5, 0},   // yellow to red
        {5.5 / 6, false, 1, 0.375, 0.375},
        {5.5 / 6, true, 1, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        const QColor color = zv::RainbowColor(c.t, c.full);
        SCOPED_TRACE(testing::Message() << "t " << c.t << " full " << c.full);
        EXPECT_EQ(color.alpha(), 255);
        EXPECT_NEAR(color.redF(), c.red, 1e-4);
        EXPECT_NEAR(color.greenF(), c.green, 1e-4);
        EXPECT_NEAR(color.blueF(), c.blue, 1e-4);
    }
    EXPECT_EQ(qBlue(zv::RainbowColor(-3, false).rgba()), 89);

    // The top of the scale stays just inside the last segment: nearly white, or light red.
    const QColor top = zv::RainbowColor(1.0, true);
    EXPECT_EQ(top.redF(), 1.0f);
    EXPECT_GT(top.greenF(), 0.9999f);
    EXPECT_EQ(zv::RainbowColor(5.0, true), top);
    EXPECT_NEAR(zv::RainbowColor(1.0, false).greenF(), 0.75, 1e-4);
    EXPECT_EQ(zv::RainbowColor(std::nan(""), false), zv::RainbowColor(0, false));
}

TEST(ColorPaletteFunctions, InterpolationTruncatesEveryChannel)
{
    const QRgb black = qRgba(0, 0, 0, 255), white = qRgba(255, 255, 255, 255);
    EXPECT_EQ(zv::InterpolateColor(black, white, 0.5), qRgba(127, 127, 127, 255));
    EXPECT_EQ(zv::InterpolateColor(black, white, 0), black);
    EXPECT_EQ(zv::InterpolateColor(black, white, -1), black);
    EXPECT_EQ(zv::InterpolateColor(black, white, 1), white);
    EXPECT_EQ(zv::InterpolateColor(black, white, 7), white);
    EXPECT_EQ(zv::InterpolateColor(qRgba(10, 20, 30, 0), qRgba(20, 10, 30, 200), 0.25), qRgba(12, 17, 30, 50));
}

TEST(ColorPaletteFunctions, BilinearSamplingSkipsEmptyPixels)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(0);
    const QRgb red = qRgba(200, 0, 0, 255), blue = qRgba(0, 0, 200, 255);
    image.setPixel(0, 0, red);
    image.setPixel(1, 0, blue);
    image.setPixel(2, 0, blue);
    image.setPixel(0, 1, red);
    // (1, 1) and (2, 1) stay transparent black.

    EXPECT_EQ(zv::SampleImageBilinear(image, 0, 0), red);
    EXPECT_EQ(zv::SampleImageBilinear(image, 0.5, 0), qRgba(100, 0, 100, 255));
    // Equal colours and an empty partner give the colour unblended.
    EXPECT_EQ(zv::SampleImageBilinear(image, 1.7, 0), blue);
    EXPECT_EQ(zv::SampleImageBilinear(image, 0.3, 1), red);
    EXPECT_EQ(zv::SampleImageBilinear(image, 1.5, 1), 0u);
    EXPECT_EQ(zv::SampleImageBilinear(image, 1.5, 0.9), blue);
    // Row 0 blends to purple at x 0.5; row 1 is red there (its partner is empty).
    EXPECT_EQ(zv::SampleImageBilinear(image, 0.5, 0.5), zv::InterpolateColor(qRgba(100, 0, 100, 255), red, 0.5));
    // Positions outside the image are clamped to its edge pixels.
    EXPECT_EQ(zv::SampleImageBilinear(image, -4, -4), red);
    EXPECT_EQ(zv::SampleImageBilinear(image, 10, 0), blue);
    EXPECT_EQ(zv::SampleImageBilinear(QImage(), 0, 0), 0u);

    // Other formats are read through their pixel values.
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(zv::SampleImageBilinear(premultiplied, 0.5, 0), qRgba(100, 0, 100, 255));
}

TEST(ColorPaletteFunctions, ResamplingSamplesEveryDestinationPixelAndAnswersTheScale)
{
    QImage source(3, 2, QImage::Format_ARGB32);
    const QRgb a = qRgba(0, 0, 0, 255), b = qRgba(200, 100, 0, 255), c = qRgba(0, 0, 200, 255);
    source.setPixel(0, 0, a);
    source.setPixel(1, 0, b);
    source.setPixel(2, 0, c);
    source.setPixel(0, 1, c);
    source.setPixel(1, 1, a);
    source.setPixel(2, 1, b);

    struct Case
    {
        int width, height;
        double sx, sy;
    };
    for (const Case& k : {Case{5, 3, 0.5, 0.5}, Case{3, 2, 1, 1}, Case{2, 2, 2, 1}, Case{1, 4, 0, 1.0 / 3}}) {
        SCOPED_TRACE(testing::Message() << k.width << "x" << k.height);
        QImage destination(k.width, k.height, QImage::Format_ARGB32);
        destination.fill(qRgba(1, 2, 3, 4));
        const QPointF scale = zv::ResampleImageBilinear(source, destination);
        EXPECT_DOUBLE_EQ(scale.x(), k.sx);
        EXPECT_DOUBLE_EQ(scale.y(), k.sy);
        for (int j = 0; j < k.height; ++j)
            for (int i = 0; i < k.width; ++i)
                EXPECT_EQ(destination.pixel(i, j), zv::SampleImageBilinear(source, i * k.sx, j * k.sy)) << i << "," << j;
    }
    // The corners of an enlargement are the source's corners.
    QImage large(7, 5, QImage::Format_ARGB32);
    zv::ResampleImageBilinear(source, large);
    EXPECT_EQ(large.pixel(0, 0), a);
    EXPECT_EQ(large.pixel(6, 0), c);
    EXPECT_EQ(large.pixel(0, 4), c);
    EXPECT_EQ(large.pixel(6, 4), b);
    QImage none;
    EXPECT_EQ(zv::ResampleImageBilinear(source, none), QPointF(0, 0));
}

namespace {

// The resampling pixel by pixel, as the sampling function defines it.
void ResamplePerPixel(const QImage& source, QImage& destination)
{
    const int width = destination.width();
    const int height = destination.height();
    const double sx = width > 1 ? double(source.width() - 1) / double(width - 1) : 0.0;
    const double sy = height > 1 ? double(source.height() - 1) / double(height - 1) : 0.0;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            destination.setPixel(i, j, zv::SampleImageBilinear(source, i * sx, j * sy));
}

// A source with empty pixels, runs of equal colours and translucent ones, which the blend treats
// each its own way.
QImage MixedSource(int width, int height, QImage::Format format, unsigned seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    std::mt19937 generator(seed);
    const QRgb palette[] = {0u, 0xFF2040C0u, 0xFFFFFF00u, 0x80FF0000u, 0xFF000000u};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned pick = generator() % 7;
            image.setPixel(x, y, pick < 5 ? palette[pick] : QRgb(generator() | 0xFF000000u));
        }
    return format == QImage::Format_ARGB32 ? image : image.convertToFormat(format);
}

}  // namespace

TEST(ColorPaletteFunctions, ResampleByRowsEqualsPerPixelSampling)
{
    struct Case
    {
        int sourceWidth, sourceHeight, width, height;
    };
    const Case sizes[] = {
        {101, 100, 512, 512},  // the surface image enlarged to a canvas
        {100, 100, 600, 400},  // unequal scales
        {7, 5, 3, 2},          // reduced
        {101, 100, 37, 59},    // reduced to odd sizes
        {3, 2, 1, 1},          // one pixel
        {3, 2, 1, 6},          // one column
        {3, 2, 6, 1},          // one row
        {1, 1, 9, 4},          // a single source pixel
        {2, 2, 2, 2},          // the same size
        {13, 11, 97, 3},
    };
    const QImage::Format formats[] = {QImage::Format_ARGB32, QImage::Format_RGB32,
                                      QImage::Format_ARGB32_Premultiplied};
    unsigned seed = 1;
    for (const Case& k : sizes)
        for (const QImage::Format sourceFormat : formats)
            for (const QImage::Format format : formats) {
                SCOPED_TRACE(testing::Message() << k.sourceWidth << "x" << k.sourceHeight << " to " << k.width << "x"
                                                << k.height << ", formats " << int(sourceFormat) << " to "
                                                << int(format));
                const QImage source = MixedSource(k.sourceWidth, k.sourceHeight, sourceFormat, seed++);
                QImage expected(k.width, k.height, format);
                expected.fill(Qt::transparent);
                QImage actual = expected.copy();
                ResamplePerPixel(source, expected);
                zv::ResampleImageBilinear(source, actual);
                qint64 differing = 0;
                for (int j = 0; j < k.height; ++j)
                    for (int i = 0; i < k.width; ++i)
                        differing += actual.pixel(i, j) != expected.pixel(i, j);
                EXPECT_EQ(differing, 0);
            }
    // An empty source leaves every pixel empty, as sampling it does.
    QImage destination(4, 3, QImage::Format_ARGB32);
    destination.fill(0xFF123456u);
    zv::ResampleImageBilinear(QImage(), destination);
    EXPECT_EQ(destination.pixel(2, 1), 0u);
}

namespace {

// Pictures that steer the blend each its own way: any 32-bit values (empty ones among them), a
// smooth translucent gradient with holes, where every channel's mix lands at a fraction of its own,
// and the two colours of a thresholded count.
enum class Picture { Random, Gradient, TwoColour };

QImage MakePicture(Picture kind, int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    std::mt19937 generator(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            QRgb value = 0;
            switch (kind) {
            case Picture::Random:
                value = generator() % 9 == 0 ? 0u : QRgb(generator());
                break;
            case Picture::Gradient: {
                const double u = double(x) / std::max(width - 1, 1), v = double(y) / std::max(height - 1, 1);
                value = generator() % 23 == 0 ? 0u
                                              : qRgba(int(255 * u), int(255 * v), int(127 + 128 * u * v),
                                                      int(40 + 215 * (1 - u) * v));
                break;
            }
            case Picture::TwoColour:
                value = generator() % 3 == 0 ? 0xFFFFFF00u : 0xFF0000FFu;
                break;
            }
            image.setPixel(x, y, value);
        }
    return image;
}

}  // namespace

TEST(ColorPaletteFunctions, EveryResampleKernelGivesThePerPixelSampling)
{
    struct Case
    {
        int sourceWidth, sourceHeight, width, height;
    };
    const Case sizes[] = {
        {101, 100, 600, 400},  // a surface grown to a graph
        {5, 5, 9, 9},          // grown by exact halves: fractions of 0 and 0.5
        {9, 9, 5, 5},          // shrunk by exact halves: every fraction 0
        {203, 157, 61, 37},    // shrunk to odd sizes: most source rows unread
        {17, 300, 45, 11},     // grown along x, shrunk along y
        {64, 3, 7, 250},       // shrunk along x, grown along y
        {3, 3, 1, 13},         // one column
        {1, 1, 23, 2},         // one source pixel
    };
    std::vector<zv::ResampleKernel> kernels;
    for (const zv::ResampleKernel kernel :
         {zv::ResampleKernel::Scalar, zv::ResampleKernel::Sse2, zv::ResampleKernel::Avx2})
        if (zv::ResampleKernelAvailable(kernel))
            kernels.push_back(kernel);
    unsigned seed = 100;
    for (const Case& k : sizes)
        for (const Picture picture : {Picture::Random, Picture::Gradient, Picture::TwoColour})
            for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32}) {
                const QImage source = MakePicture(picture, k.sourceWidth, k.sourceHeight, seed++);
                QImage expected(k.width, k.height, format);
                expected.fill(Qt::transparent);
                ResamplePerPixel(source, expected);
                for (const zv::ResampleKernel kernel : kernels) {
                    SCOPED_TRACE(testing::Message() << k.sourceWidth << "x" << k.sourceHeight << " to " << k.width
                                                    << "x" << k.height << ", picture " << int(picture) << ", format "
                                                    << int(format) << ", kernel " << int(kernel));
                    QImage actual(k.width, k.height, format);
                    actual.fill(0xFF123456u);
                    zv::ResampleImageBilinear(source, actual, kernel);
                    qint64 differing = 0;
                    QPoint firstDiffering(-1, -1);
                    for (int j = 0; j < k.height; ++j)
                        for (int i = 0; i < k.width; ++i)
                            if (actual.pixel(i, j) != expected.pixel(i, j) && differing++ == 0)
                                firstDiffering = QPoint(i, j);
                    EXPECT_EQ(differing, 0) << "first at " << firstDiffering.x() << "," << firstDiffering.y();
                }
            }
}
