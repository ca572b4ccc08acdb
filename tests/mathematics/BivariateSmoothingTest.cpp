#include "mathematics/CBivariateSmoothing.h"

#include "mathematics/ColorPaletteFunctions.h"
#include "mathematics/CStatistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

struct Widths
{
    double xSd, xCut, ySd, yCut;
};

// The smoothing written out directly: a fresh kernel from CStatistics for every centre, the X
// pass row by row and the Y pass column by column.  Grids are row-major, y rows of x columns.
struct DirectSmoothing
{
    int xs, ys;
    std::vector<double> output, red, green, blue;

    DirectSmoothing(int x, int y, const std::vector<double>& input, const Widths& w, bool spread,
                    const std::vector<double>* colorSums = nullptr)
        : xs(x), ys(y), output(std::size_t(x) * y, 0.0)
    {
        std::vector<double>* colors[3] = {&red, &green, &blue};
        for (int c = 0; c < 3 && colorSums; ++c)
            colors[c]->assign(std::size_t(x) * y, 0.0);
        CStatistics kernel;
        for (int r = 0; r < ys; ++r)
            for (int j = 0; j < xs; ++j) {
                kernel.MakeGaussianKernel(xs, j, w.xSd, w.xCut);
                const double u = input[r * xs + j];
                if (!(u > 0))
                    continue;
                for (int k = 0; k < xs; ++k) {
                    const double kw = kernel.GetKernelValue(k);
                    const double weight = kw * u;
                    if (!(weight > 0))
                        continue;
                    output[r * xs + ((!spread && input[r * xs + k] <= 0) ? j : k)] += weight;
                    for (int c = 0; c < 3 && colorSums; ++c)
                        (*colors[c])[r * xs + k] += kw * colorSums[c][r * xs + j];
                }
            }
        std::vector<double> column(ys);
        std::vector<double> colorColumn[3];
        for (int c = 0; c < xs; ++c) {
            std::fill(column.begin(), column.end(), 0.0);
            for (auto& cc : colorColumn)
                cc.assign(ys, 0.0);
            for (int j = 0; j < ys; ++j) {
                kernel.MakeGaussianKernel(ys, j, w.ySd, w.yCut);
                const double h = output[j * xs + c];
                if (!(h > 0))
                    continue;
                for (int k = 0; k < ys; ++k) {
                    const double kw = kernel.GetKernelValue(k);
                    const double weight = kw * h;
                    if (!(weight > 0))
                        continue;
                    column[(!spread && input[k * xs + c] <= 0) ? j : k] += weight;
                    for (int cc = 0; cc < 3 && colorSums; ++cc)
                        colorColumn[cc][k] += kw * (*colors[cc])[j * xs + c];
                }
            }
            for (int j = 0; j < ys; ++j) {
                output[j * xs + c] = column[j];
                for (int cc = 0; cc < 3 && colorSums; ++cc)
                    (*colors[cc])[j * xs + c] = colorColumn[cc][j];
            }
        }
    }
};

std::vector<double> OutputOf(const CBivariateSmoothing& s)
{
    const CArray2D<double>& out = s.GetOutput();
    return std::vector<double>(out.GetData(), out.GetData() + out.GetSize());
}

void Configure(CBivariateSmoothing& s, const Widths& w)
{
    s.SetXStandardDeviation(w.xSd);
    s.SetXCutOff(w.xCut);
    s.SetYStandardDeviation(w.ySd);
    s.SetYCutOff(w.yCut);
}

QRgb Pixel(const CBivariateSmoothing& s, int c, int r) { return s.GetImage()->pixel(c, r); }

}  // namespace

TEST(BivariateSmoothing, SmoothingEqualsTheDirectFormulaExactly)
{
    struct Case
    {
        int xs, ys;
        Widths widths;
        bool spread;
        double density;  // share of non-empty cells
    };
    const Case cases[] = {
        {12, 9, {1.5, 3, 1.5, 3}, true, 0.3},
        {12, 9, {1.5, 3, 1.5, 3}, false, 0.3},
        {7, 15, {3, 5, 2, 2.5}, true, 0.6},
        {20, 4, {0.7, 1.3, 4, 10}, false, 0.5},  // narrow X windows, Y window past the grid
        {9, 9, {0.25, 2, 0.5, 1}, true, 0.4},    // windows of one bin, some empty
        {1, 6, {1, 3, 1, 3}, true, 1.0},
        {16, 16, {1.1, 3.3, 0.9, 3.7}, true, 1.0},
        {70, 45, {1.5, 3, 2.2, 3}, true, 0.3},  // long runs of cells that share one kernel
        {70, 45, {1.5, 3, 2.2, 3}, false, 0.3},
    };
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xs << " x " << c.ys << " sd " << c.widths.xSd << " spread " << c.spread);
        std::vector<double> input(std::size_t(c.xs) * c.ys, 0.0);
        for (double& v : input)
            v = unit(rng) < c.density ? 1 + std::floor(unit(rng) * 9) : 0;
        CBivariateSmoothing s;
        Configure(s, c.widths);
        s.SetSpreadIntoEmptyCells(c.spread);
        ASSERT_TRUE(s.SetGridSize(c.xs, c.ys));
        for (int r = 0; r < c.ys; ++r)
            for (int k = 0; k < c.xs; ++k)
                s.AddToCell(k, r, input[r * c.xs + k]);
        if (std::all_of(input.begin(), input.end(), [](double v) { return v == 0; }))
            continue;
        ASSERT_EQ(s.Smooth(), 0);
        const DirectSmoothing direct(c.xs, c.ys, input, c.widths, c.spread);
        EXPECT_EQ(OutputOf(s), direct.output);
    }
}

TEST(BivariateSmoothing, KernelsTooLargeToKeepAreMadeWhenUsed)
{
    // 2100 columns with windows wider than the grid: every centre has its own kernel, more
    // than are kept at once.
    const int xs = 2100, ys = 2;
    const Widths widths{1000, 5, 1, 3};
    std::vector<double> input(std::size_t(xs) * ys, 0.0);
    for (int k = 0; k < xs; k += 97)
        input[k] = input[xs + (k * 7) % xs] = 1 + k % 5;
    CBivariateSmoothing s;
    Configure(s, widths);
    ASSERT_TRUE(s.SetGridSize(xs, ys));
    for (int r = 0; r < ys; ++r)
        for (int k = 0; k < xs; ++k)
            s.AddToCell(k, r, input[r * xs + k]);
    ASSERT_EQ(s.Smooth(), 0);
    EXPECT_EQ(OutputOf(s), DirectSmoothing(xs, ys, input, widths, true).output);
}

TEST(BivariateSmoothing, OneEventKeepsItsMassAnywhereInTheGrid)
{
    for (const auto& [c, r] : {std::pair{50, 50}, std::pair{0, 0}, std::pair{1, 98}, std::pair{99, 3}}) {
        CBivariateSmoothing s;
        ASSERT_TRUE(s.SetGridSize(100, 100));
        s.AddToCell(c, r, 1);
        ASSERT_EQ(s.Smooth(), 0);
        EXPECT_NEAR(CBivariateSmoothing::GridSum(s.GetOutput()), 1.0, 1e-12) << c << ", " << r;
        EXPECT_GT(s.GetOutput().At(r, c), 0);
    }
}

TEST(BivariateSmoothing, WithoutSpreadingALoneCellKeepsItsWeight)
{
    CBivariateSmoothing s;
    s.SetSpreadIntoEmptyCells(false);
    ASSERT_TRUE(s.SetGridSize(20, 20));
    s.AddToCell(7, 4, 3);
    ASSERT_EQ(s.Smooth(), 0);
    std::vector<double> expected(400, 0.0);
    expected[4 * 20 + 7] = 3;
    const std::vector<double> output = OutputOf(s);
    for (std::size_t k = 0; k < output.size(); ++k)
        EXPECT_NEAR(output[k], expected[k], 1e-12) << k;
}

TEST(BivariateSmoothing, RefusalsAndIgnoredInput)
{
    CBivariateSmoothing s;
    // Nothing added: 1, before the widths are looked at.
    s.SetXStandardDeviation(0);
    EXPECT_EQ(s.Smooth(), 1);
    ASSERT_TRUE(s.SetGridSize(10, 10));
    EXPECT_EQ(s.Smooth(), 1);
    s.AddToCell(3, 3, 1);
    EXPECT_EQ(s.Smooth(), 2);
    EXPECT_EQ(s.GetImage(), nullptr);
    s.SetXStandardDeviation(1.5);
    s.SetYCutOff(-1);
    EXPECT_EQ(s.Smooth(), 2);
    s.SetYCutOff(3);

    // Cells outside, weights of 0 or less and colours outside colour mode are ignored.
    s.AddToCell(-1, 3, 5);
    s.AddToCell(3, 10, 5);
    s.AddToCell(4, 4, 0);
    s.AddToCell(4, 4, -2);
    s.SetMode(CBivariateSmoothing::ProbabilityMode);
    s.AddEventColor(4, 4, qRgb(255, 0, 0));
    EXPECT_EQ(CBivariateSmoothing::GridSum(s.GetInput()), 1);

    // A size below 1 is refused and the grid stays.
    EXPECT_FALSE(s.SetGridSize(0, 10));
    EXPECT_FALSE(s.SetGridSize(10, -1));
    EXPECT_EQ(s.GetXSize(), 10);
    EXPECT_EQ(s.GetInput().At(3, 3), 1);
    EXPECT_EQ(s.Smooth(), 0);
    ASSERT_NE(s.GetImage(), nullptr);

    // Freed, the grid takes nothing and smooths nothing; the failed Smooth keeps no image.
    s.FreeGrid();
    EXPECT_EQ(s.GetImage(), nullptr);
    s.AddToCell(3, 3, 1);
    EXPECT_EQ(s.Smooth(), 1);
}

TEST(BivariateSmoothing, ProbabilityModePaintsByTheMassInDenserCells)
{
    CBivariateSmoothing s;
    s.SetMode(CBivariateSmoothing::ProbabilityMode);
    ASSERT_TRUE(s.SetGridSize(100, 100));
    s.AddToCell(30, 40, 0.5);
    ASSERT_EQ(s.Smooth(), 0);
    // A total of 0.5 is not rescaled.
    EXPECT_NEAR(CBivariateSmoothing::GridSum(s.GetOutput()), 0.5, 1e-12);
    const QList<double>& histogram = s.GetHistogram();
    ASSERT_EQ(histogram.size(), 256);
    EXPECT_NEAR(histogram[0], 0.5, 1e-12);
    EXPECT_EQ(s.GetMaximum(), s.GetOutput().At(40, 30));
    // Empty cells get the colour of the whole mass, the densest cell that of its own share.
    EXPECT_EQ(Pixel(s, 90, 5), zv::RainbowColor(0.5, false).rgba());
    EXPECT_EQ(Pixel(s, 30, 40), zv::RainbowColor(1 - histogram[255], false).rgba());
    EXPECT_NEAR(histogram[255], s.GetMaximum(), 1e-15);

    // Counts above a total of 1 are divided by their total.
    CBivariateSmoothing counts;
    counts.SetMode(CBivariateSmoothing::ProbabilityMode);
    ASSERT_TRUE(counts.SetGridSize(50, 50));
    counts.AddToCell(10, 10, 30);
    counts.AddToCell(35, 20, 10);
    ASSERT_EQ(counts.Smooth(), 0);
    EXPECT_NEAR(CBivariateSmoothing::GridSum(counts.GetOutput()), 1.0, 1e-12);
    EXPECT_NEAR(counts.GetHistogram()[0], 1.0, 1e-12);
    EXPECT_EQ(Pixel(counts, 45, 45), zv::RainbowColor(0, false).rgba());
}

TEST(BivariateSmoothing, ProbabilityHistogramHoldsTheMassAtOrAboveEachBin)
{
    CBivariateSmoothing s;
    s.SetMode(CBivariateSmoothing::ProbabilityMode);
    s.SetXStandardDeviation(1.5);
    s.SetYStandardDeviation(1.5);
    s.SetXCutOff(3);
    s.SetYCutOff(3);
    ASSERT_TRUE(s.SetGridSize(40, 30));
    std::mt19937 rng(3);
    std::normal_distribution<double> normal;
    for (int e = 0; e < 2000; ++e)
        s.AddToCell(int(20 + 5 * normal(rng)), int(12 + 4 * normal(rng)), 1);
    ASSERT_EQ(s.Smooth(), 0);
    const CArray2D<double>& out = s.GetOutput();
    const double maximum = s.GetMaximum();
    // Written out: every cell adds its value to the entries 0 up to its own bin.
    std::vector<double> expected(256, 0.0);
    for (int k = 0; k < out.GetSize(); ++k) {
        const double m = out.GetData()[k];
        if (m > 0)
            for (int t = 0; t <= std::min(255, int(m * 255 / maximum)); ++t)
                expected[t] += m;
    }
    const QList<double>& histogram = s.GetHistogram();
    ASSERT_EQ(histogram.size(), 256);
    for (int t = 0; t < 256; ++t)
        EXPECT_NEAR(histogram[t], expected[t], 1e-13) << t;
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 40; ++c) {
            const int bin = std::clamp(int(255 * out.At(r, c) / maximum), 0, 255);
            EXPECT_EQ(Pixel(s, c, r), zv::RainbowColor(1 - expected[bin], false).rgba()) << c << ", " << r;
        }
}

TEST(BivariateSmoothing, ValueModeHonoursTheMask)
{
    CBivariateSmoothing counting, values;
    for (CBivariateSmoothing* s : {&counting, &values})
        ASSERT_TRUE(s->SetGridSize(10, 10));
    counting.AddToCell(2, 3, 1);
    values.AddToCell(2, 3, 0.6);
    ASSERT_EQ(values.Smooth(&counting), 0);
    const QImage* image = values.GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format(), QImage::Format_ARGB32);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            const QRgb expected = (c == 2 && r == 3) ? zv::RainbowColor(values.GetOutput().At(r, c), false).rgba() : 0;
            EXPECT_EQ(Pixel(values, c, r), expected) << c << ", " << r;
        }

    // Without a mask every cell is painted, empty ones at the bottom of the scale.
    ASSERT_EQ(values.Smooth(), 0);
    EXPECT_EQ(Pixel(values, 9, 9), zv::RainbowColor(0, false).rgba());

    // A mask of another shape covers only its own cells.
    CBivariateSmoothing small;
    ASSERT_TRUE(small.SetGridSize(3, 4));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            small.AddToCell(c, r, 1);
    ASSERT_EQ(values.Smooth(&small), 0);
    EXPECT_NE(Pixel(values, 2, 3), 0u);
    EXPECT_EQ(Pixel(values, 5, 5), 0u);
}

TEST(BivariateSmoothing, ColourModePaintsTheMeanColourOfEachCell)
{
    CBivariateSmoothing s;
    s.SetMode(CBivariateSmoothing::ColorMode);
    s.SetSmoothColors(false);
    ASSERT_TRUE(s.SetGridSize(8, 8));
    s.AddEventColor(2, 5, qRgb(0, 0, 255));
    s.AddEventColor(2, 5, qRgb(255, 0, 0));
    s.AddEventColor(9, 5, qRgb(255, 0, 0));  // outside
    EXPECT_EQ(s.GetInput().At(5, 2), 2);
    ASSERT_EQ(s.Smooth(), 0);
    EXPECT_EQ(Pixel(s, 2, 5), qRgba(127, 0, 127, 255));
    EXPECT_EQ(Pixel(s, 6, 1), qRgba(0, 0, 0, 255));

    // Smoothed colours: the mean colour spreads with the density; one colour stays that colour.
    CBivariateSmoothing smooth;
    smooth.SetMode(CBivariateSmoothing::ColorMode);
    ASSERT_TRUE(smooth.SetGridSize(20, 20));
    for (int k = 0; k < 3; ++k)
        smooth.AddEventColor(10, 10, qRgb(40, 200, 90));
    ASSERT_EQ(smooth.Smooth(), 0);
    EXPECT_EQ(Pixel(smooth, 10, 10), qRgba(40, 200, 90, 255));
    EXPECT_EQ(Pixel(smooth, 12, 9), qRgba(40, 200, 90, 255));

    // Colour mode chosen after the grid was sized has no colour sums: nothing is added.
    CBivariateSmoothing late;
    ASSERT_TRUE(late.SetGridSize(5, 5));
    late.SetMode(CBivariateSmoothing::ColorMode);
    late.AddEventColor(1, 1, qRgb(1, 2, 3));
    EXPECT_EQ(late.Smooth(), 1);
}

TEST(BivariateSmoothing, SmoothedColoursEqualTheDirectFormula)
{
    const int xs = 11, ys = 9;
    const Widths widths{1.5, 3, 1.5, 3};
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> cell(0, xs * ys - 1), channel(0, 255);
    CBivariateSmoothing s;
    s.SetMode(CBivariateSmoothing::ColorMode);
    Configure(s, widths);
    ASSERT_TRUE(s.SetGridSize(xs, ys));
    std::vector<double> input(xs * ys, 0.0);
    std::vector<double> sums[3];
    for (auto& sum : sums)
        sum.assign(xs * ys, 0.0);
    for (int e = 0; e < 40; ++e) {
        const int k = cell(rng);
        const int rgb[3] = {channel(rng), channel(rng), channel(rng)};
        s.AddEventColor(k % xs, k / xs, qRgb(rgb[0], rgb[1], rgb[2]));
        input[k] += 1;
        for (int c = 0; c < 3; ++c)
            sums[c][k] += rgb[c];
    }
    ASSERT_EQ(s.Smooth(), 0);
    const DirectSmoothing direct(xs, ys, input, widths, true, sums);
    EXPECT_EQ(OutputOf(s), direct.output);
    for (int r = 0; r < ys; ++r)
        for (int c = 0; c < xs; ++c) {
            const int k = r * xs + c;
            const double f = direct.output[k];
            auto mean = [&](const std::vector<double>& v) { return (f > 0 ? int(v[k] / f) : int(v[k])) & 255; };
            EXPECT_EQ(Pixel(s, c, r), qRgba(mean(direct.red), mean(direct.green), mean(direct.blue), 255)) << c << ", " << r;
        }
}

TEST(BivariateSmoothing, ImageValuesAreSampledBilinearly)
{
    CBivariateSmoothing s;
    s.SetMode(CBivariateSmoothing::ColorMode);
    s.SetSmoothColors(false);
    ASSERT_TRUE(s.SetGridSize(4, 3));
    EXPECT_EQ(s.GetImageValue(0.5, 0.5), 2u);  // no image yet
    const QRgb colours[4] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(100, 100, 100)};
    s.AddEventColor(0, 0, colours[0]);
    s.AddEventColor(1, 0, colours[1]);
    s.AddEventColor(0, 1, colours[2]);
    s.AddEventColor(1, 1, colours[3]);
    ASSERT_EQ(s.Smooth(), 0);
    EXPECT_EQ(s.GetImageValue(4, 0), 2u);
    EXPECT_EQ(s.GetImageValue(0, 3), 2u);
    EXPECT_EQ(s.GetImageValue(-0.1, 0), 2u);
    EXPECT_EQ(s.GetImageValue(0, 0), colours[0]);
    // Half-way between the pixels of cells (0, 0), (1, 0), (0, 1) and (1, 1): the rows blend to
    // (100, 100, 0) and (50, 50, 150), and those to (75, 75, 75).
    EXPECT_EQ(s.GetImageValue(0.5, 0.5), qRgb(75, 75, 75));
    EXPECT_EQ(s.GetImageValue(0.5, 0), qRgb(100, 100, 0));
}

TEST(BivariateSmoothing, EventsAddedManyAtOnceAddAsOneAtATime)
{
    // Cells as row x size + column; -1 and cells beyond the grid are left out, and so are weights
    // that are not above 0.
    const int xs = 7, ys = 5;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> cell(-3, xs * ys + 3), channel(0, 255);
    std::uniform_real_distribution<double> weight(-0.5, 2.0);
    std::vector<qint32> cells;
    std::vector<double> weights;
    std::vector<QRgb> colours;
    for (int e = 0; e < 500; ++e) {
        cells.push_back(cell(rng));
        weights.push_back(e % 50 == 0 ? std::nan("") : weight(rng));
        colours.push_back(qRgb(channel(rng), channel(rng), channel(rng)));
    }
    const auto inGrid = [&](qint32 c) { return c >= 0 && c < xs * ys; };

    CBivariateSmoothing one, many;
    for (CBivariateSmoothing* s : {&one, &many})
        ASSERT_TRUE(s->SetGridSize(xs, ys));
    for (size_t e = 0; e < cells.size(); ++e)
        if (inGrid(cells[e]))
            one.AddToCell(cells[e] % xs, cells[e] / xs, weights[e]);
    many.AddToCells(cells.data(), weights.data(), qint32(cells.size()));
    for (int k = 0; k < xs * ys; ++k)
        EXPECT_EQ(one.GetInput().GetData()[k], many.GetInput().GetData()[k]) << k;

    CBivariateSmoothing counted;
    ASSERT_TRUE(counted.SetGridSize(xs, ys));
    counted.CountInCells(cells.data(), qint32(cells.size()));
    for (int k = 0; k < xs * ys; ++k)
        EXPECT_EQ(counted.GetInput().GetData()[k], double(std::count(cells.begin(), cells.end(), k))) << k;

    CBivariateSmoothing oneColour, manyColours;
    for (CBivariateSmoothing* s : {&oneColour, &manyColours}) {
        s->SetMode(CBivariateSmoothing::ColorMode);
        ASSERT_TRUE(s->SetGridSize(xs, ys));
    }
    for (size_t e = 0; e < cells.size(); ++e)
        if (inGrid(cells[e]))
            oneColour.AddEventColor(cells[e] % xs, cells[e] / xs, colours[e]);
    manyColours.AddEventColors(cells.data(), colours.data(), qint32(cells.size()));
    ASSERT_EQ(oneColour.Smooth(), 0);
    ASSERT_EQ(manyColours.Smooth(), 0);
    EXPECT_EQ(OutputOf(oneColour), OutputOf(manyColours));
    EXPECT_EQ(*oneColour.GetImage(), *manyColours.GetImage());

    // Outside colour mode nothing is added.
    CBivariateSmoothing notColour;
    ASSERT_TRUE(notColour.SetGridSize(xs, ys));
    notColour.AddEventColors(cells.data(), colours.data(), qint32(cells.size()));
    EXPECT_EQ(notColour.Smooth(), 1);
}

TEST(BivariateSmoothing, SizingAgainGivesWhatAFreshGridGives)
{
    // A grid used once, sized again and filled with a second set of events, smooths and paints
    // as a fresh one given only the second set, whatever the first use added and whatever the
    // shape and mode of the second.
    using Mode = CBivariateSmoothing::Mode;
    const std::vector<qint32> cells = {0, 7, 7, 12, 33, 34, -1, 99};
    const std::vector<double> weights = {1.0, 2.5, 0.5, 3.0, 1.0, 4.0, 1.0, 1.0};
    const std::vector<QRgb> colours = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(9, 9, 9),
                                       qRgb(200, 100, 0), qRgb(1, 2, 3), qRgb(5, 5, 5), qRgb(7, 7, 7)};
    const qint32 n = qint32(cells.size());
    struct Case
    {
        const char* name;
        Mode firstMode;
        int firstSize;
        std::function<void(CBivariateSmoothing&)> firstUse;
        Mode secondMode;
        int secondSize;
    };
    const std::vector<Case> cases = {
        {"one cell", Mode::ProbabilityMode, 6, [](CBivariateSmoothing& s) { s.AddToCell(2, 3, 5.0); },
         Mode::ProbabilityMode, 6},
        {"weighted cells", Mode::ValueMode, 6, [&](CBivariateSmoothing& s) { s.AddToCells(cells.data(), weights.data(), n); },
         Mode::ValueMode, 6},
        {"counted cells", Mode::ProbabilityMode, 6, [&](CBivariateSmoothing& s) { s.CountInCells(cells.data(), n); },
         Mode::ProbabilityMode, 6},
        {"one colour", Mode::ColorMode, 6, [](CBivariateSmoothing& s) { s.AddEventColor(1, 1, qRgb(255, 255, 0)); },
         Mode::ColorMode, 6},
        {"colours", Mode::ColorMode, 6, [&](CBivariateSmoothing& s) { s.AddEventColors(cells.data(), colours.data(), n); },
         Mode::ColorMode, 6},
        {"smoothed", Mode::ProbabilityMode, 6,
         [](CBivariateSmoothing& s) {
             s.AddToCell(4, 4, 2.0);
             s.Smooth();
         },
         Mode::ProbabilityMode, 6},
        {"nothing added", Mode::ProbabilityMode, 6, [](CBivariateSmoothing&) {}, Mode::ProbabilityMode, 6},
        {"nothing added, new shape", Mode::ProbabilityMode, 5, [](CBivariateSmoothing&) {}, Mode::ProbabilityMode, 6},
        {"added, new shape", Mode::ProbabilityMode, 7, [](CBivariateSmoothing& s) { s.AddToCell(6, 6, 1.0); },
         Mode::ProbabilityMode, 6},
        {"colour sums wanted", Mode::ValueMode, 6, [](CBivariateSmoothing&) {}, Mode::ColorMode, 6},
        {"colour sums dropped", Mode::ColorMode, 6, [](CBivariateSmoothing&) {}, Mode::ValueMode, 6},
        {"ignored input only", Mode::ProbabilityMode, 6,
         [](CBivariateSmoothing& s) {
             s.AddToCell(-1, 2, 1.0);
             s.AddToCell(2, 2, 0.0);
         },
         Mode::ProbabilityMode, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBivariateSmoothing reused, fresh;
        reused.SetMode(c.firstMode);
        ASSERT_TRUE(reused.SetGridSize(c.firstSize, c.firstSize));
        c.firstUse(reused);
        for (CBivariateSmoothing* s : {&reused, &fresh}) {
            Configure(*s, {1.0, 2.0, 1.0, 2.0});
            s->SetMode(c.secondMode);
            ASSERT_TRUE(s->SetGridSize(c.secondSize, c.secondSize));
            EXPECT_EQ(s->GetXSize(), c.secondSize);
            // In value mode the colour sums are gone: a colour chosen only now adds nothing.
            if (c.secondMode == Mode::ValueMode)
                s->SetMode(Mode::ColorMode);
            s->AddEventColor(3, 2, qRgb(10, 20, 30));
            s->SetMode(c.secondMode);
            if (c.secondMode != Mode::ColorMode) {
                s->AddToCell(3, 2, 2.0);
                s->AddToCell(0, 5, 1.0);
            }
            s->AddEventColor(0, 5, qRgb(90, 0, 90));
        }
        EXPECT_EQ(reused.GetInput().ToList(), fresh.GetInput().ToList());
        ASSERT_EQ(reused.Smooth(), fresh.Smooth());
        EXPECT_EQ(OutputOf(reused), OutputOf(fresh));
        ASSERT_NE(reused.GetImage(), nullptr);
        EXPECT_EQ(*reused.GetImage(), *fresh.GetImage());
    }
}
