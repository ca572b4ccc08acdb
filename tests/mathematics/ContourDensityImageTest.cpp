// Probability contours over the smoothed density of a Gaussian mixture, painted over the density
// image and written as a PNG into the build folder (beside the test program) so that they can be
// looked at.

#include "mathematics/CBivariateSmoothing.h"
#include "mathematics/CContour.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>
#include <random>
#include <vector>

TEST(ContourDensityImage, ContoursOfAGaussianMixtureAreWrittenAsPng)
{
    constexpr int kSize = 100;
    constexpr int kEvents = 30000;
    struct Component
    {
        double weight, cx, cy, sx, sy, rho;
    };
    const Component mixture[] = {
        {0.5, 32, 35, 8, 6, 0.4},
        {0.3, 68, 62, 6, 9, -0.3},
        {0.2, 70, 25, 4, 4, 0.0},
    };

    CBivariateSmoothing density;
    density.SetMode(CBivariateSmoothing::ProbabilityMode);
    density.SetXStandardDeviation(1.5);
    density.SetYStandardDeviation(1.5);
    density.SetXCutOff(3);
    density.SetYCutOff(3);
    ASSERT_TRUE(density.SetGridSize(kSize, kSize));
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> unit(0, 1);
    std::normal_distribution<double> normal;
    for (int e = 0; e < kEvents; ++e) {
        double pick = unit(rng);
        const Component* c = &mixture[0];
        for (const Component& m : mixture) {
            c = &m;
            if ((pick -= m.weight) < 0)
                break;
        }
        const double a = normal(rng), b = normal(rng);
        const double x = c->cx + c->sx * a;
        const double y = c->cy + c->sy * (c->rho * a + std::sqrt(1 - c->rho * c->rho) * b);
        density.AddToCell(int(std::floor(x)), int(std::floor(y)), 1);
    }
    const double events = CBivariateSmoothing::GridSum(density.GetInput());
    ASSERT_EQ(density.Smooth(), 0);
    ASSERT_NE(density.GetImage(), nullptr);

    // Smoothed counts, with index i along X, for the contours.
    std::vector<double> counts(kSize * kSize);
    for (int i = 0; i < kSize; ++i)
        for (int j = 0; j < kSize; ++j)
            counts[i * kSize + j] = density.GetOutput().At(j, i) * events;
    const CContourSource source = CContourSource::FromGrid(counts.data(), kSize, kSize);
    CContour contour;
    ASSERT_TRUE(contour.SetSource(source));
    ASSERT_TRUE(contour.PrepareGrid());
    ASSERT_TRUE(contour.ComputeLevels());

    constexpr int kScale = 4;
    QImage picture = density.GetImage()->scaled(kSize * kScale, kSize * kScale);
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double fractions[] = {0.95, 0.75, 0.5, 0.25, 0.1};
    for (double fraction : fractions) {
        const double level = contour.LevelForFraction(fraction);
        ASSERT_TRUE(contour.TraceLevel(level)) << fraction;
        // The mass of the off-edge cells at or above the level is close to the fraction asked for.
        double above = 0;
        for (int i = 1; i < kSize - 1; ++i)
            for (int j = 1; j < kSize - 1; ++j)
                if (counts[i * kSize + j] >= level)
                    above += counts[i * kSize + j];
        EXPECT_NEAR(above / source.total, fraction, 0.03) << fraction;

        painter.setPen(QPen(QColor(255, 255, 255), 1.5));
        for (const QPolygonF& line : contour.GetLines()) {
            QPolygonF scaled;
            for (const QPointF& p : line)
                scaled << QPointF((p.x() + 0.5) * kScale, (p.y() + 0.5) * kScale);
            painter.drawPolygon(scaled);
        }
    }
    painter.end();
    contour.FreeLevels();
    contour.ReleaseGrid();

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/contour-images");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/gaussian-mixture-contours.png");
    ASSERT_TRUE(picture.save(path, "PNG")) << path.toStdString();
    const QImage reread(path);
    EXPECT_EQ(reread.size(), QSize(kSize * kScale, kSize * kScale));
    std::printf("Contour image written to %s\n", qPrintable(path));
}
