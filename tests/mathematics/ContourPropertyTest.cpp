// Properties of the contour tracer over many random grids: every traced point lies on a grid edge
// where the level is crossed, at the interpolated place; every crossed edge of the padded grid
// appears exactly once; consecutive points share a cell and every line closes (or, were a line
// ever open, both its ends lie on the border of the cell grid); and tracing levels one after the
// other with the previous level's boxes finds exactly what tracing each level over the whole
// grid finds.

#include "mathematics/CContour.h"
#include "mathematics/ContourTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

using contour_test::SortedPoints;
using contour_test::TraceWholeGrid;

struct RandomGrid
{
    int xRes = 0;
    int yRes = 0;
    std::vector<double> values;
    double highest = 0;
};

RandomGrid MakeGrid(std::mt19937& rng, int kind)
{
    std::uniform_int_distribution<int> sizeDist(1, 24);
    RandomGrid g;
    g.xRes = sizeDist(rng);
    g.yRes = sizeDist(rng);
    g.values.assign(std::size_t(g.xRes) * g.yRes, 0.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Blob
    {
        double ci, cj, sd, height;
    };
    std::vector<Blob> blobs;
    for (int b = 0; b < 1 + int(unit(rng) * 4); ++b)
        blobs.push_back({unit(rng) * g.xRes, unit(rng) * g.yRes, 0.5 + unit(rng) * 4, 1 + unit(rng) * 30});
    for (int i = 0; i < g.xRes; ++i) {
        for (int j = 0; j < g.yRes; ++j) {
            double v = 0;
            switch (kind) {
            case 0:  // small integers: plateaus and many saddles
                v = std::floor(unit(rng) * 5);
                break;
            case 1:  // sparse values
                v = unit(rng) < 0.3 ? unit(rng) * 10 : 0;
                break;
            case 2:  // smooth peaks
                for (const Blob& b : blobs) {
                    const double di = (i - b.ci) / b.sd, dj = (j - b.cj) / b.sd;
                    v += b.height * std::exp(-0.5 * (di * di + dj * dj));
                }
                break;
            default:  // checkerboard with noise
                v = ((i + j) % 2 ? 6 : 1) + unit(rng);
                break;
            }
            // The tracer keeps single-precision values; the test reads the same values.
            const double stored = double(float(v));
            g.values[std::size_t(i) * g.yRes + j] = stored;
            g.highest = std::max(g.highest, stored);
        }
    }
    return g;
}

// An edge of the padded grid: along i between corners (i, j) and (i + 1, j), otherwise along j
// between (i, j) and (i, j + 1).
using Edge = std::tuple<bool, int, int>;

struct Checker
{
    const RandomGrid& g;
    double level;

    double Value(int i, int j) const
    {
        if (i < 0 || j < 0 || i >= g.xRes || j >= g.yRes)
            return 0;
        return g.values[std::size_t(i) * g.yRes + j];
    }
    bool Crossed(const Edge& e) const
    {
        const auto [alongI, i, j] = e;
        const double a = Value(i, j);
        const double b = alongI ? Value(i + 1, j) : Value(i, j + 1);
        return (a >= level) != (b >= level);
    }
    QPointF Expected(const Edge& e) const
    {
        const auto [alongI, i, j] = e;
        const double a = Value(i, j);
        const double b = alongI ? Value(i + 1, j) : Value(i, j + 1);
        const double t = (level - a) / (b - a);
        return alongI ? QPointF(i + t, j) : QPointF(i, j + t);
    }
    bool InPaddedGrid(const Edge& e) const
    {
        const auto [alongI, i, j] = e;
        const int lastI = alongI ? g.xRes - 1 : g.xRes;
        const int lastJ = alongI ? g.yRes : g.yRes - 1;
        return i >= -1 && j >= -1 && i <= lastI && j <= lastJ;
    }
    std::vector<Edge> AllCrossedEdges() const
    {
        std::vector<Edge> edges;
        for (int i = -1; i <= g.xRes; ++i)
            for (int j = -1; j <= g.yRes; ++j)
                for (bool alongI : {true, false}) {
                    const Edge e{alongI, i, j};
                    if (InPaddedGrid(e) && Crossed(e))
                        edges.push_back(e);
                }
        return edges;
    }
    // The crossed edge on which the point lies, or false.
    bool Locate(const QPointF& p, Edge& found) const
    {
        std::vector<Edge> candidates;
        if (p.y() == std::round(p.y()))
            for (int di : {-1, 0})
                candidates.emplace_back(true, int(std::floor(p.x())) + di, int(std::round(p.y())));
        if (p.x() == std::round(p.x()))
            for (int dj : {-1, 0})
                candidates.emplace_back(false, int(std::round(p.x())), int(std::floor(p.y())) + dj);
        double best = 1e-4;
        bool any = false;
        for (const Edge& e : candidates) {
            if (!InPaddedGrid(e) || !Crossed(e))
                continue;
            const QPointF q = Expected(e);
            const double d = std::max(std::abs(q.x() - p.x()), std::abs(q.y() - p.y()));
            if (d < best) {
                best = d;
                found = e;
                any = true;
            }
        }
        return any;
    }
    // The cells (i, j) of the cell grid that the edge bounds.
    std::vector<std::pair<int, int>> Cells(const Edge& e) const
    {
        const auto [alongI, i, j] = e;
        std::vector<std::pair<int, int>> cells;
        const std::pair<int, int> both[2] = {{i, j}, alongI ? std::pair<int, int>{i, j - 1} : std::pair<int, int>{i - 1, j}};
        for (const auto& c : both)
            if (c.first >= -1 && c.second >= -1 && c.first <= g.xRes - 1 && c.second <= g.yRes - 1)
                cells.push_back(c);
        return cells;
    }
    bool ShareCell(const Edge& a, const Edge& b) const
    {
        for (const auto& c : Cells(a))
            for (const auto& d : Cells(b))
                if (c == d)
                    return true;
        return false;
    }
    bool OnBorder(const Edge& e) const { return Cells(e).size() < 2; }
};

}  // namespace

TEST(ContourProperty, RandomGridsGiveClosedLinesThroughEveryCrossedEdgeOnce)
{
    std::mt19937 rng(20240615);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int linesSeen = 0;
    for (int round = 0; round < 400; ++round) {
        const int kind = round % 4;
        const RandomGrid g = MakeGrid(rng, kind);
        if (!(g.highest > 0))
            continue;
        std::vector<double> levels;
        for (int k = 0; k < 4; ++k) {
            // Levels whose fractional part is not below 0.01 are traced as they are.
            double level = unit(rng) * g.highest;
            double whole = 0;
            if (std::modf(level, &whole) < 0.01)
                level += 0.01;
            levels.push_back(level);
        }
        std::sort(levels.begin(), levels.end());
        SCOPED_TRACE(testing::Message() << "round " << round << ", grid " << g.xRes << " x " << g.yRes);

        CContourSource source{g.values.data(), g.xRes, g.yRes, 1, 1};
        CContour rising, falling;
        rising.SetSource(source);
        falling.SetSource(source);
        ASSERT_TRUE(rising.PrepareGrid());
        ASSERT_TRUE(falling.PrepareGrid());
        std::map<double, std::vector<std::pair<double, double>>> fallingPoints;
        for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
            falling.TraceLevel(*it);
            fallingPoints[*it] = SortedPoints(falling);
        }

        for (double level : levels) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            const bool traced = rising.TraceLevel(level);
            const Checker check{g, level};
            const std::vector<Edge> crossed = check.AllCrossedEdges();
            EXPECT_EQ(traced, !crossed.empty());

            std::set<Edge> used;
            for (const QPolygonF& line : rising.GetLines()) {
                ASSERT_GE(line.size(), 3);
                std::vector<Edge> edges;
                for (const QPointF& p : line) {
                    Edge e;
                    ASSERT_TRUE(check.Locate(p, e)) << "point " << p.x() << ", " << p.y() << " is on no crossed edge";
                    EXPECT_TRUE(used.insert(e).second) << "edge used twice at " << p.x() << ", " << p.y();
                    edges.push_back(e);
                }
                for (std::size_t k = 1; k < edges.size(); ++k)
                    EXPECT_TRUE(check.ShareCell(edges[k - 1], edges[k]));
                const bool closed = check.ShareCell(edges.back(), edges.front());
                EXPECT_TRUE(closed || (check.OnBorder(edges.front()) && check.OnBorder(edges.back())));
                ++linesSeen;
            }
            EXPECT_EQ(used.size(), crossed.size()) << "crossed edges left untraced";

            // The boxes of the lower levels lose nothing, and a fresh trace of the whole grid
            // finds the same points.
            const contour_test::WholeGridTrace fresh = TraceWholeGrid(source, level);
            EXPECT_EQ(SortedPoints(rising), fresh.points);
            EXPECT_EQ(rising.GetLineCount(), fresh.lineCount);
            EXPECT_EQ(fallingPoints[level], fresh.points);
        }
    }
    EXPECT_GT(linesSeen, 1000);
}

TEST(ContourProperty, ManyPeakedGridsTracedInRisingOrderMatchFullTraces)
{
    // Grids of a dozen peaks give lines whose boxes, merged, can reach boxes merged earlier; a
    // cell scanned twice at one level would yield its lines twice.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    constexpr int kRows = 40, kCols = 40;
    for (int round = 0; round < 320; ++round) {
        std::vector<double> values(kRows * kCols, 0.0);
        const int peaks = 3 + int(unit(rng) * 10);
        for (int b = 0; b < peaks; ++b) {
            const double ci = unit(rng) * kRows, cj = unit(rng) * kCols;
            const double si = 0.5 + unit(rng) * 4, sj = 0.5 + unit(rng) * 4, height = 2 + unit(rng) * 20;
            for (int i = 0; i < kRows; ++i)
                for (int j = 0; j < kCols; ++j) {
                    const double di = (i - ci) / si, dj = (j - cj) / sj;
                    values[i * kCols + j] += height * std::exp(-0.5 * (di * di + dj * dj));
                }
        }
        const CContourSource source{values.data(), kRows, kCols, 1, 1};
        CContour rising;
        rising.SetSource(source);
        ASSERT_TRUE(rising.PrepareGrid());
        for (double level : {1.5, 3.5, 6.5, 10.5}) {
            rising.TraceLevel(level);
            const contour_test::WholeGridTrace fresh = TraceWholeGrid(source, level);
            ASSERT_EQ(rising.GetLineCount(), fresh.lineCount) << "round " << round << ", level " << level;
            ASSERT_EQ(SortedPoints(rising), fresh.points) << "round " << round << ", level " << level;
        }
    }
}
