// The plain arithmetic of the model renderers: dot sampling and size, the surface's cumulative
// table and colours, the contour probabilities, and the means' line values and trend fit.

#include "StateModel/Renderers/ContourLevels.h"
#include "StateModel/Renderers/DotSampling.h"
#include "StateModel/Renderers/MeansLines.h"
#include "StateModel/Renderers/SurfaceKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

TEST(DotSampling, KeepsTheSystematicPositionsInOrder)
{
    std::vector<int> items(10);
    std::iota(items.begin(), items.end(), 0);
    auto sampled = items;
    zv::dots::SampleSystematically(sampled, 4);  // step 2.5: 0, 2, 5, 7
    EXPECT_EQ(sampled, (std::vector<int>{0, 2, 5, 7}));
    auto exact = items;
    zv::dots::SampleSystematically(exact, 10);
    EXPECT_EQ(exact, items);
    auto none = items;
    zv::dots::SampleSystematically(none, 0);
    EXPECT_TRUE(none.empty());
    auto fewer = std::vector<int>{1, 2, 3};
    zv::dots::SampleSystematically(fewer, 5);
    EXPECT_EQ(fewer, (std::vector<int>{1, 2, 3}));
}

TEST(DotSampling, AutoDiameterOfACanvas)
{
    EXPECT_EQ(zv::dots::AutoDotDiameter(501, 401), 44);  // sqrt(2009.01) = 44.82
    EXPECT_NEAR(44 / 13.88888888888889, 3.168, 1e-9);
    EXPECT_EQ(zv::dots::AutoDotDiameter(0, 401), 0);
    EXPECT_EQ(zv::dots::AutoDotDiameter(-5, 401), 0);
}

TEST(DotSampling, MaskCoversTheCircleAndStampsClipped)
{
    EXPECT_EQ(zv::dots::DotMask(0).size(), 1u);
    EXPECT_EQ(zv::dots::DotMask(0.9).size(), 1u);
    const auto mask = zv::dots::DotMask(8.0);  // radius 4, rim 4.4
    EXPECT_NEAR(double(mask.size()), 3.14159 * 4.4 * 4.4, 8);
    for (const QPoint& p : mask)
        EXPECT_LE(p.x() * p.x() + p.y() * p.y(), 19);
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    zv::dots::StampDot(image, 0, 0, mask, 0xFFFF0000u);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(4, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(4, 4), 0u);  // outside the radius
    EXPECT_EQ(image.pixel(9, 9), 0u);
}

TEST(DotSampling, RunsStampTheMasksPixels)
{
    // Centres inside, on every edge and corner, and wholly outside a 23 x 17 image, for masks of
    // one pixel, small and large dots.
    const QPoint centres[] = {{11, 8}, {0, 0}, {22, 16}, {-2, 5}, {24, 3}, {7, -3}, {5, 19}, {-9, -9}, {40, 8}};
    for (const double diameter : {0.0, 1.0, 2.5, 4.2, 9.0, 30.0}) {
        const std::vector<QPoint> mask = zv::dots::DotMask(diameter);
        const std::vector<zv::dots::DotRun> runs = zv::dots::DotRuns(mask);
        ASSERT_LE(runs.size(), mask.size());
        for (const QPoint& c : centres) {
            SCOPED_TRACE(testing::Message() << "diameter " << diameter << " at " << c.x() << ", " << c.y());
            QImage byMask(23, 17, QImage::Format_ARGB32_Premultiplied), byRuns(23, 17, QImage::Format_ARGB32_Premultiplied);
            byMask.fill(0x80102030u);
            byRuns.fill(0x80102030u);
            zv::dots::StampDot(byMask, c.x(), c.y(), mask, 0xFF00FF00u);
            zv::dots::StampRuns(zv::dots::DotCanvas(byRuns), c.x(), c.y(), runs, 0xFF00FF00u);
            EXPECT_EQ(byRuns, byMask);
        }
    }
}

TEST(SurfaceKernel, GridSumsToOneAndTheTableRunsFromZeroToOne)
{
    std::vector<double> grid = {0, 1, 2, 3, 4, 0, 0, 10};
    const double largest = zv::surface::Normalize(grid);
    EXPECT_NEAR(std::accumulate(grid.begin(), grid.end(), 0.0), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(largest, 0.5);
    const auto table = zv::surface::BuildCumulativeTable(grid, largest);
    EXPECT_EQ(table[0], 0.0);
    EXPECT_EQ(table[255], 1.0);
    for (int k = 1; k < 256; ++k)
        EXPECT_GE(table[size_t(k)], table[size_t(k - 1)]) << k;
    // The densest cell lies at level 255; the share less dense than it is everything else.
    EXPECT_EQ(zv::surface::LevelOf(0.5, largest), 255);
    // A total of 0 counts as 1: the grid stays zero and the table all zero.
    std::vector<double> empty(4, 0.0);
    EXPECT_EQ(zv::surface::Normalize(empty), 0.0);
    const auto zero = zv::surface::BuildCumulativeTable(empty, 0.0);
    EXPECT_TRUE(std::all_of(zero.begin(), zero.end(), [](double v) { return v == 0; }));
}

TEST(SurfaceKernel, SingleCellGivesTheMixingColour)
{
    std::vector<double> grid = {0, 0, 5, 0};
    const double largest = zv::surface::Normalize(grid);
    const auto table = zv::surface::BuildCumulativeTable(grid, largest);  // L = H: H becomes L + 1
    const double u = table[size_t(zv::surface::LevelOf(grid[2], largest))];
    EXPECT_EQ(u, 1.0);
    EXPECT_EQ(zv::surface::CellColor(0xFF123456u, 0xFFFFFFFFu, u), 0xFFFFFFFFu);
}

TEST(SurfaceKernel, AlphaFollowsTheCumulativeShare)
{
    const quint32 stage = 0xFF204080u;
    const quint32 mix = 0x00204080u;  // the same channels, so only the alpha blend shows
    EXPECT_EQ(zv::surface::CellColor(stage, mix, 0.0) >> 24, 1u);
    EXPECT_EQ(zv::surface::CellColor(stage, 0xFF204080u, 0.0) >> 24, 1u);
    // Before the blend u = 0.05 gives 128 and 0.1 gives 255; blended towards an opaque mix at u.
    const quint32 at05 = zv::surface::CellColor(stage, 0xFF204080u, 0.05);
    EXPECT_EQ(at05 >> 24, quint32(128 + (255 - 128) * 0.05));
    const quint32 at10 = zv::surface::CellColor(stage, 0xFF204080u, 0.1);
    EXPECT_EQ(at10 >> 24, 255u);
    EXPECT_EQ(zv::surface::CellColor(stage, 0xFF204080u, 0.5) >> 24, 255u);
    (void)mix;
}

TEST(ContourLevels, ProbabilitiesTriedForIntervalAndBase)
{
    using zv::contours::ProbabilitySequence;
    const auto tenths = ProbabilitySequence(0.1, 0.95);
    ASSERT_EQ(tenths.size(), 11u);
    const double expected[] = {0.95, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};
    for (size_t i = 0; i < 10; ++i)
        EXPECT_NEAR(tenths[i], expected[i], 1e-12) << i;
    EXPECT_GT(tenths[10], 0.0);
    EXPECT_LT(tenths[10], 1e-15);  // about 1.4e-16

    const auto twos = ProbabilitySequence(0.02, 0.95);  // 0.95 lies below 0.98
    EXPECT_EQ(twos.size(), 49u);
    EXPECT_NEAR(twos.front(), 0.98, 1e-12);
    EXPECT_NEAR(twos.back(), 0.02, 1e-9);

    const auto fifths = ProbabilitySequence(0.2, 0.95);
    ASSERT_EQ(fifths.size(), 6u);
    EXPECT_NEAR(fifths[0], 0.95, 1e-12);
    EXPECT_NEAR(fifths[1], 0.8, 1e-12);
    EXPECT_NEAR(fifths[4], 0.2, 1e-12);
    EXPECT_LT(fifths[5], 1e-15);  // about 5.6e-17

    // A base outside 0.9 .. 0.99 falls back to 1 - c.
    for (const double base : {0.5, 0.995})
        EXPECT_NEAR(ProbabilitySequence(0.05, base).front(), 0.95, 1e-12) << base;
}

TEST(ContourLevels, IntervalChoices)
{
    EXPECT_EQ(ProbabilityIntervalValue(0), 0.02);
    EXPECT_EQ(ProbabilityIntervalValue(3), 0.2);
    EXPECT_EQ(ProbabilityIntervalValue(9), 0.1);
    EXPECT_EQ(ProbabilityIntervalValue(-1), 0.1);
    QStringList names;
    ProbabilityIntervalNames(names);
    EXPECT_EQ(names, (QStringList{"2% levels", "5% levels", "10% levels", "20% levels"}));
}

TEST(ContourLevels, ColoursByProbabilityForOneSetAndByLevelForSeveral)
{
    ContourLevelSets sets;
    auto& first = sets[2];
    first = std::make_unique<ContourLevelSet>();
    first->color = 0xFF112233u;
    for (const auto& [level, p] : {std::pair{1.0, 0.9}, std::pair{3.0, 0.5}, std::pair{5.0, 0.1}}) {
        ContourLevel l;
        l.level = level;
        l.probability = p;
        first->levels.push_back(l);
    }
    ContourLevelRange range{1.0, 5.0, 0.1, 0.9};
    const std::vector<quint32> colours = {0xFF000000u, 0xFFFFFFFFu};
    zv::contours::AssignLevelColors(sets, colours, range);
    EXPECT_EQ(first->levels[0].color, 0xFF000000u);  // the outermost level takes the first colour
    EXPECT_EQ(first->levels[2].color, 0xFFFFFFFFu);
    EXPECT_EQ(first->levels[1].color, 0xFF7F7F7Fu);
    // A second set: colours follow the density level instead.
    auto& second = sets[3];
    second = std::make_unique<ContourLevelSet>();
    ContourLevel high;
    high.level = 5.0;
    high.probability = 0.9;
    second->levels.push_back(high);
    zv::contours::AssignLevelColors(sets, colours, range);
    EXPECT_EQ(second->levels[0].color, 0xFFFFFFFFu);
    // One colour or none: the set's own colour.
    zv::contours::AssignLevelColors(sets, {0xFF00FF00u}, range);
    EXPECT_EQ(first->levels[1].color, 0xFF112233u);
}

// The line-value tables of the means: cases of peak count and mode, before and after the branch.
struct MeansCase
{
    const char* name;
    qint32 mode;
    bool afterBranch;
    qint32 peaks;
    double responders;
    double line;
    double branchLine;
    double lineSD;
    double branchSD;
};

void PrintTo(const MeansCase& c, std::ostream* os)
{
    *os << c.name;
}

class MeansRows : public ::testing::TestWithParam<MeansCase>
{
};

TEST_P(MeansRows, ValuesFollowTheTables)
{
    const MeansCase c = GetParam();
    zv::means::StateRow row;
    row.mean = 11;
    row.sd = 1.1;
    row.median = 12;
    row.peak = 13;
    row.peakCount = c.peaks;
    row.modelMean = 20;
    row.modelSD = 2;
    row.peak1 = 30;
    row.peak2 = 40;
    row.peak1SD = 3;
    row.peak2SD = 4;
    zv::means::StateRow branch;
    branch.mean = 51;
    branch.sd = 5.1;
    branch.median = 52;
    branch.peak = 53;
    branch.peak1 = 58;
    branch.peak1SD = 5.8;
    const zv::means::LineRow previous{-1, -2, -3, -4};
    const zv::means::LineRow out = zv::means::ComputeRow(c.mode, c.afterBranch, row, branch, c.responders, 38, previous);
    EXPECT_EQ(out.line, c.line);
    EXPECT_EQ(out.branchLine, c.branchLine);
    EXPECT_EQ(out.lineSD, c.lineSD);
    EXPECT_EQ(out.branchSD, c.branchSD);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, MeansRows,
    ::testing::Values(MeansCase{"Before_Mean", 0, false, 0, 0, 11, 11, 1.1, 1.1},
                      MeansCase{"Before_Median", 1, false, 0, 0, 12, 12, 2, 2},
                      MeansCase{"Before_Peak", 2, false, 0, 0, 13, 13, 2, 2},
                      MeansCase{"NoPeak_Mean", 0, true, 0, 60, 20, 51, 2, 5.1},
                      MeansCase{"NoPeak_Median_Responders", 1, true, 0, 60, 30, 52, 2, 5.1},
                      MeansCase{"NoPeak_Median_Few", 1, true, 0, 40, 20, 52, 2, 5.1},
                      MeansCase{"NoPeak_Peak", 2, true, 0, 60, 13, 53, 2, 5.1},
                      MeansCase{"OnePeak_Mean_Responders", 0, true, 1, 60, 30, 58, 3, 5.8},
                      MeansCase{"OnePeak_Mean_Few", 0, true, 1, 40, 20, 58, 2, 5.8},
                      MeansCase{"OnePeak_Median", 1, true, 1, 40, 20, 52, 2, 5.8},
                      MeansCase{"OnePeak_Peak_Few", 2, true, 1, 40, 30, 58, 2, 5.8},
                      MeansCase{"TwoPeaks_NearerIsBranch", 1, true, 2, 0, 30, 40, 3, 4},
                      MeansCase{"NegativeCount_Unchanged", 0, true, -1, 0, -1, -2, -3, -4},
                      MeansCase{"ModeBeyondThree_Unchanged", 4, false, 0, 0, -1, -2, -3, -4}),
    [](const ::testing::TestParamInfo<MeansCase>& info) { return std::string(info.param.name); });

TEST(MeansLines, ModeAndBranchState)
{
    EXPECT_EQ(zv::means::ResolveMode(3, true), 0);
    EXPECT_EQ(zv::means::ResolveMode(3, false), 2);
    EXPECT_EQ(zv::means::ResolveMode(1, false), 1);
    EXPECT_EQ(zv::means::BranchState(100, 0, 100), 0);  // no branch point: every row after it
    EXPECT_EQ(zv::means::BranchState(50, 40, 100), 20);
    EXPECT_EQ(zv::means::BranchState(50, 400, 100), 50);
}

TEST(MeansLines, TrendFitNeedsFivePoints)
{
    const double x[] = {0.5, 1.5, 2.5, 3.5, 4.5};
    const double y[] = {2, 4, 6, 8, 10};
    double slope = 7, intercept = 7;
    EXPECT_FALSE(zv::means::FitLine(x, y, 4, slope, intercept));
    EXPECT_EQ(slope, 7);
    EXPECT_TRUE(zv::means::FitLine(x, y, 5, slope, intercept));
    EXPECT_NEAR(slope, 2, 1e-12);
    EXPECT_NEAR(intercept, 1, 1e-12);
    const double flat[] = {1, 1, 1, 1, 1};
    EXPECT_FALSE(zv::means::FitLine(flat, y, 5, slope, intercept));
}

}  // namespace
