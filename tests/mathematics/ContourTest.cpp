#include "mathematics/CContour.h"
#include "mathematics/ContourTestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QPointF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using contour_test::PrepareAndTrace;
using contour_test::SortedPoints;

// A grid of xRes x yRes values, element (i, j) at i * yRes + j, with its source.
struct Grid
{
    int xRes = 0;
    int yRes = 0;
    std::vector<double> values;

    Grid(int x, int y) : xRes(x), yRes(y), values(std::size_t(x) * y, 0.0) {}
    double& at(int i, int j) { return values[std::size_t(i) * yRes + j]; }
    CContourSource Source() const { return CContourSource::FromGrid(values.data(), xRes, yRes); }
    CContourSource Source(double total, int levelCount) const
    {
        CContourSource s{values.data(), xRes, yRes, total, levelCount};
        return s;
    }
};

bool LineHasConsecutive(const QPolygonF& line, QPointF a, QPointF b, double tolerance = 1e-5)
{
    auto near = [tolerance](QPointF p, QPointF q) {
        return std::abs(p.x() - q.x()) < tolerance && std::abs(p.y() - q.y()) < tolerance;
    };
    for (qsizetype k = 0; k < line.size(); ++k) {
        const QPointF p = line[k];
        const QPointF q = line[(k + 1) % line.size()];
        if ((near(p, a) && near(q, b)) || (near(p, b) && near(q, a)))
            return true;
    }
    return false;
}

}  // namespace

TEST(Contour, SinglePointGivesOneClosedLineOfFourPointsAndItsBox)
{
    Grid grid(1, 1);
    grid.at(0, 0) = 5;
    CContour contour;
    ASSERT_TRUE(PrepareAndTrace(contour, grid.Source(5, 5), 2));
    ASSERT_EQ(contour.GetLineCount(), 1);
    const QPolygonF& line = contour.GetLine(0);
    ASSERT_EQ(line.size(), 4);
    // The level 2 is traced as 2.00001: t = 2.00001 / 5 from the zero ring towards the point.
    const double d = 1 - 2.00001 / 5;
    for (const QPointF& p : {QPointF(-d, 0), QPointF(d, 0), QPointF(0, -d), QPointF(0, d)})
        EXPECT_TRUE(std::any_of(line.begin(), line.end(), [&](const QPointF& q) {
            return std::abs(q.x() - p.x()) < 1e-6 && std::abs(q.y() - p.y()) < 1e-6;
        })) << p.x() << ", " << p.y();
    // Closed: the first point is not repeated, and the last joins the first through one cell.
    EXPECT_NE(line.first(), line.last());
    ASSERT_EQ(contour.GetRegions().size(), 1);
    EXPECT_EQ(contour.GetRegions().first(), (CContourRegion{-1, 1, -1, 1}));
    EXPECT_EQ(contour.GetLastTracedLevel(), 2);
}

TEST(Contour, SaddleJoinsTheTwoCornersAboveTheLevel)
{
    // Cell (0, 0) has G(0, 0) = G(1, 1) = 1 and G(1, 0) = G(0, 1) = 0: segments 2-3 and 0-1.
    Grid grid(2, 2);
    grid.at(0, 0) = 1;
    grid.at(1, 1) = 1;
    CContour contour;
    ASSERT_TRUE(PrepareAndTrace(contour, grid.Source(2, 1), 0.5));
    ASSERT_EQ(contour.GetLineCount(), 1);
    const QPolygonF& line = contour.GetLine(0);
    EXPECT_EQ(line.size(), 8);
    EXPECT_TRUE(LineHasConsecutive(line, QPointF(0.5, 1), QPointF(0, 0.5)));  // edge 2 - edge 3
    EXPECT_TRUE(LineHasConsecutive(line, QPointF(0.5, 0), QPointF(1, 0.5)));  // edge 0 - edge 1
    EXPECT_FALSE(LineHasConsecutive(line, QPointF(0.5, 0), QPointF(0, 0.5)));
}

TEST(Contour, IntegerLevelIsRaisedSoThatAnEqualCornerCountsAsBelow)
{
    Grid grid(3, 3);
    grid.at(1, 1) = 3;
    CContour contour;
    contour.SetSource(grid.Source());
    ASSERT_TRUE(contour.PrepareGrid());
    EXPECT_FALSE(contour.TraceLevel(3.0));
    EXPECT_EQ(contour.GetCurrentLevel(), 3.0);
    EXPECT_TRUE(contour.TraceLevel(2.99999));

    // With a corner of 4 the crossing lies where 3.00001 is reached, not 3.
    grid.at(1, 1) = 4;
    ASSERT_TRUE(contour.PrepareGrid());
    ASSERT_TRUE(contour.TraceLevel(3.0));
    ASSERT_EQ(contour.GetLineCount(), 1);
    const double expected = 1 - (4 - 3.00001) / 4;  // from corner (1, 1) towards the zero at (0, 1)
    bool found = false;
    for (const QPointF& p : contour.GetLine(0))
        found = found || (std::abs(p.x() - expected) < 1e-6 && p.y() == 1);
    EXPECT_TRUE(found);

    // A level of 0 becomes 0.00001, so the zero ring lies below it and every line closes.
    ASSERT_TRUE(contour.TraceLevel(0));
    EXPECT_EQ(contour.GetLineCount(), 1);
}

TEST(Contour, LevelTableAndLevelsFromFractions)
{
    // Off-edge cells: three of 4, four of 3 and 48 of 2 (total 120); the border holds values
    // that the table must not count.
    Grid grid(10, 10);
    int placed = 0;
    for (int i = 1; i < 9; ++i)
        for (int j = 1; j < 9; ++j, ++placed)
            grid.at(i, j) = placed < 3 ? 4 : placed < 7 ? 3 : placed < 55 ? 2 : 0;
    for (int k = 0; k < 10; ++k)
        grid.at(0, k) = grid.at(9, k) = grid.at(k, 0) = 7;
    CContour contour;
    ASSERT_TRUE(contour.SetSource(grid.Source()));
    EXPECT_EQ(contour.GetTotal(), 120);
    EXPECT_EQ(contour.GetLevelCount(), 4);
    ASSERT_TRUE(contour.ComputeLevels());
    const std::vector<double>& table = contour.GetLevelTable();
    ASSERT_EQ(table.size(), 5u);
    EXPECT_DOUBLE_EQ(table[0], 1.0);
    EXPECT_DOUBLE_EQ(table[2], 1.0);
    EXPECT_DOUBLE_EQ(table[3], 0.2);
    EXPECT_DOUBLE_EQ(table[4], 0.1);

    struct Case
    {
        double fraction;
        double level;
    };
    const Case cases[] = {
        {1.0, 0},   // at table[0]
        {1.5, 0},   // above table[0]
        {0.2, 3},   // exactly an entry
        {0.15, 3.5},
        {0.6, 2.5},
        {0.05, 4.5},  // below table[n]: carried on past n
    };
    for (const Case& c : cases)
        EXPECT_NEAR(contour.LevelForFraction(c.fraction), c.level, 1e-12) << c.fraction;

    // A level count of 1 is refused and the table stays.
    contour.SetSource(grid.Source(120, 1));
    EXPECT_FALSE(contour.ComputeLevels());
    EXPECT_EQ(contour.GetLevelTable(), table);
    contour.FreeLevels();
    EXPECT_TRUE(contour.GetLevelTable().empty());
    EXPECT_EQ(contour.LevelForFraction(0.5), 0);
}

TEST(Contour, TableEntryOneIsTheMeanOfItsNeighbours)
{
    // Mass 1 in cells of 1 and 10 in one cell of 5: entry 1 would be 1, but it is set to the
    // mean of entry 0 (1) and entry 2 (10 / 11).
    Grid grid(5, 5);
    grid.at(1, 1) = 1;
    grid.at(2, 2) = 5;
    grid.at(3, 3) = 5;
    CContour contour;
    ASSERT_TRUE(contour.SetSource(grid.Source()));
    ASSERT_TRUE(contour.ComputeLevels());
    const std::vector<double>& table = contour.GetLevelTable();
    EXPECT_DOUBLE_EQ(table[2], 10.0 / 11.0);
    EXPECT_DOUBLE_EQ(table[1], (table[0] + table[2]) * 0.5);
}

TEST(Contour, BorderValuesAreTracedThoughTheTableIgnoresThem)
{
    Grid grid(6, 6);
    grid.at(0, 3) = 4;
    grid.at(5, 5) = 4;
    const CContourSource automatic = grid.Source();
    EXPECT_EQ(automatic.total, 0);
    CContour contour;
    EXPECT_FALSE(contour.SetSource(automatic));
    contour.SetSource(grid.Source(1, 4));
    ASSERT_TRUE(contour.ComputeLevels());
    for (double entry : contour.GetLevelTable())
        EXPECT_EQ(entry, 0);
    ASSERT_TRUE(contour.PrepareGrid());
    ASSERT_TRUE(contour.TraceLevel(1.5));
    EXPECT_EQ(contour.GetLineCount(), 2);
}

TEST(Contour, RegionsFollowTheLevelsAndRestartWhenNeeded)
{
    // Two separate peaks of different height.
    Grid grid(30, 30);
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j) {
            const double a = (i - 6) * (i - 6) + (j - 6) * (j - 6);
            const double b = (i - 22) * (i - 22) + (j - 21) * (j - 21);
            grid.at(i, j) = 20 * std::exp(-a / 8) + 10 * std::exp(-b / 8);
        }
    CContour contour;
    ASSERT_TRUE(contour.SetSource(grid.Source()));
    ASSERT_TRUE(contour.PrepareGrid());
    ASSERT_TRUE(contour.TraceLevel(2.5));
    EXPECT_EQ(contour.GetLineCount(), 2);
    EXPECT_EQ(contour.GetRegions().size(), 2);
    ASSERT_TRUE(contour.TraceLevel(15.5));
    EXPECT_EQ(contour.GetLineCount(), 1);
    ASSERT_EQ(contour.GetRegions().size(), 1);
    EXPECT_LT(contour.GetRegions().first().endRow, 12);

    // A level without lines empties the regions and keeps the last traced level.
    EXPECT_FALSE(contour.TraceLevel(25.5));
    EXPECT_TRUE(contour.GetRegions().isEmpty());
    EXPECT_EQ(contour.GetLastTracedLevel(), 15.5);
    EXPECT_EQ(contour.GetCurrentLevel(), 25.5);

    // The next level scans the whole grid again and finds the second peak, as does a level
    // below the last traced one.
    ASSERT_TRUE(contour.TraceLevel(5.5));
    EXPECT_EQ(contour.GetLineCount(), 2);
    ASSERT_TRUE(contour.TraceLevel(15.5));
    ASSERT_TRUE(contour.TraceLevel(1.5));
    EXPECT_EQ(contour.GetLineCount(), 2);
}

TEST(Contour, RefusalsKeepTheLines)
{
    Grid grid(3, 3);
    grid.at(1, 1) = 3;
    CContour contour;
    // No values at all: nothing is prepared and nothing traced.
    EXPECT_FALSE(contour.PrepareGrid());
    EXPECT_FALSE(contour.TraceLevel(1.5));
    EXPECT_FALSE(contour.ComputeLevels());

    contour.SetSource(grid.Source());
    ASSERT_TRUE(contour.PrepareGrid());
    ASSERT_TRUE(contour.TraceLevel(1.5));
    EXPECT_FALSE(contour.TraceLevel(-1));
    EXPECT_EQ(contour.GetCurrentLevel(), -1);
    EXPECT_EQ(contour.GetLineCount(), 1);
    EXPECT_FALSE(contour.TraceLevel(std::nan("")));
    EXPECT_EQ(contour.GetLineCount(), 1);

    contour.ReleaseGrid();
    EXPECT_FALSE(contour.IsGridReady());
    EXPECT_FALSE(contour.TraceLevel(1.5));
    EXPECT_EQ(contour.GetLineCount(), 1);

    // A grid without data rows or columns cannot be prepared.
    CContourSource empty{grid.values.data(), 0, 3, 1, 3};
    contour.SetSource(empty);
    EXPECT_FALSE(contour.PrepareGrid());
}

TEST(Contour, LevelJustAboveAnAlmostEqualLevelIsStillTraced)
{
    // At 999.99999 the crossings lie within single precision of the corner of 1000, so the line
    // collapses onto the grid lines through that corner.  The next, slightly higher level must
    // still be found there, as it is when traced on its own.
    Grid grid(3, 3);
    grid.at(1, 1) = 1000;
    const contour_test::WholeGridTrace fresh = contour_test::TraceWholeGrid(grid.Source(), 999.999995);
    ASSERT_EQ(fresh.lineCount, 1);

    CContour contour;
    contour.SetSource(grid.Source());
    ASSERT_TRUE(contour.PrepareGrid());
    ASSERT_TRUE(contour.TraceLevel(999.99999));
    ASSERT_TRUE(contour.TraceLevel(999.999995));
    EXPECT_EQ(SortedPoints(contour), fresh.points);
}

TEST(Contour, MergedBoxesNeverOverlap)
{
    // B and C overlap; the box holding both reaches A, which overlaps neither of them.
    QList<CContourRegion> regions = {
        {6, 8, -1, 1},   // A
        {0, 5, 0, 3},    // B
        {3, 9, 2, 4},    // C
        {20, 22, 20, 22},
    };
    CContour::MergeOverlappingRegions(regions);
    ASSERT_EQ(regions.size(), 2);
    EXPECT_EQ(regions[0], (CContourRegion{0, 9, -1, 4}));
    EXPECT_EQ(regions[1], (CContourRegion{20, 22, 20, 22}));

    // Boxes that merely touch are merged too.
    QList<CContourRegion> touching = {{0, 5, 0, 5}, {5, 9, 0, 5}};
    CContour::MergeOverlappingRegions(touching);
    ASSERT_EQ(touching.size(), 1);
    EXPECT_EQ(touching[0], (CContourRegion{0, 9, 0, 5}));
}

TEST(Contour, LinesAreSortedMostPointsFirst)
{
    Grid grid(30, 30);
    const int sizes[] = {1, 4, 2, 6, 3};
    int at = 1;
    for (int s : sizes) {
        for (int i = at; i < at + s && i < 29; ++i)
            for (int j = 2; j < 2 + s; ++j)
                grid.at(i, j) = 5;
        at += s + 2;
    }
    CContour contour;
    contour.SetSource(grid.Source());
    ASSERT_TRUE(contour.PrepareGrid());
    ASSERT_TRUE(contour.TraceLevel(2.5));
    ASSERT_EQ(contour.GetLineCount(), 5);
    for (int k = 1; k < contour.GetLineCount(); ++k)
        EXPECT_GE(contour.GetLine(k - 1).size(), contour.GetLine(k).size());
}
