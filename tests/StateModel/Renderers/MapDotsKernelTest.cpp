// The map dots' arithmetic: drawn candidates, automatic size, grid cells, heat-map choice order
// and stepping.

#include "StateModel/Renderers/MapDotsKernel.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <cmath>
#include <random>
#include <vector>

using namespace zv::mapdots;

TEST(MapDotsKernel, DrawnCandidatesFollowTheDesiredNumber)
{
    const std::vector<qint32> quarter = DrawnPositions(20000, 5000, false);
    ASSERT_EQ(quarter.size(), 5000u);
    for (size_t i = 0; i < quarter.size(); ++i)
        ASSERT_EQ(quarter[i], qint32(4 * i));
    struct Case
    {
        qint32 candidates, desired;
        bool showAll;
        size_t drawn;
        qint32 last;
    };
    const Case cases[] = {
        {20000, 5000, true, 20000, 19999},
        {100, 5000, false, 100, 99},  // fewer candidates than wanted: all of them
        {10, 3, false, 3, 6},          // step 3.33: positions 0, 3 and 6
        {20000, 0, false, 0, -1},      // none wanted, none drawn
        {0, 10, true, 0, -1},
    };
    for (const Case& c : cases) {
        const std::vector<qint32> drawn = DrawnPositions(c.candidates, c.desired, c.showAll);
        ASSERT_EQ(drawn.size(), c.drawn) << c.candidates << " " << c.desired;
        if (!drawn.empty()) {
            EXPECT_EQ(drawn.back(), c.last);
        }
    }
}

TEST(MapDotsKernel, AutomaticSizeAndGridCells)
{
    const double units = AutoDotSize(400, 300);
    EXPECT_NEAR(units, 34.641, 1e-3);
    EXPECT_NEAR(UnitsToPoints(units), 2.494, 1e-3);
    EXPECT_EQ(AutoDotSize(0, 300), 0.0);

    struct Case
    {
        double scaled;
        qint32 cell;
    };
    for (const Case& c : {Case{0, 0}, Case{99.49, 99}, Case{99.5, -1}, Case{-0.49, 0}, Case{-0.5, -1}, Case{42.5, 43}})
        EXPECT_EQ(GridCell(c.scaled), c.cell) << c.scaled;
}

TEST(MapDotsKernel, ChoicesSortNumericallyWithoutCaseAndStepRound)
{
    const auto sorted = SortedChoices({{"CD10", 4}, {"CD2", 5}, {"cd3", 7}});
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0], (std::pair<QString, qint32>{"CD2", 5}));
    EXPECT_EQ(sorted[1], (std::pair<QString, qint32>{"cd3", 7}));
    EXPECT_EQ(sorted[2], (std::pair<QString, qint32>{"CD10", 4}));

    const QList<qint32> values{5, 7, 4};
    struct Case
    {
        qint32 current;
        bool forward;
        qint32 next;
    };
    for (const Case& c : {Case{5, true, 7}, Case{4, true, 5}, Case{5, false, 4}, Case{7, false, 5}, Case{99, true, 5},
                          Case{99, false, 4}})
        EXPECT_EQ(StepChoice(values, c.current, c.forward), c.next) << c.current << c.forward;
    EXPECT_EQ(StepChoice({}, 3, true), 3);
}

TEST(MapDotsKernel, GridCellsAndDotPlacesMatchTheirOneEventForms)
{
    // Edge values of the rounding, and events enough for the two-at-a-time path and an odd tail.
    std::vector<float> x = {-0.5f, -0.49f, 0.0f, 99.49f, 99.5f, 42.5f, std::nanf(""), INFINITY, -INFINITY, 3e38f, -3e38f};
    std::vector<float> y = {1.0f, 2.5f, -0.51f, 50.0f, 98.0f, std::nanf(""), 7.0f, 8.0f, 9.0f, 10.0f, 11.0f};
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> spread(-30.0f, 30.0f);
    for (int k = 0; k < 101; ++k) {
        x.push_back(spread(rng));
        y.push_back(spread(rng));
    }
    const qint32 n = qint32(x.size());
    const ScaleMap identity{0.0, 1.0, 0.0};
    const ScaleMap mx{-22.5, 2.2, 0.0};
    const ScaleMap my{-20.0, 2.45, 0.0};
    std::vector<qint32> cells(static_cast<size_t>(n));
    for (const auto& [mapX, mapY] : {std::pair{identity, identity}, std::pair{mx, my}}) {
        GridCells(x.data(), y.data(), n, mapX, mapY, cells.data());
        for (qint32 k = 0; k < n; ++k) {
            const ScaleMap& m = mapX;
            const qint32 column = GridCell(m(double(x[k])));
            const qint32 row = GridCell(mapY(double(y[k])));
            EXPECT_EQ(cells[size_t(k)], column < 0 || row < 0 ? -1 : row * 100 + column) << k << " " << x[k] << " " << y[k];
        }
    }

    DotPlacing placing;
    placing.sx = {-22.5, 11.0, 3.0};
    placing.sy = {-20.0, -9.5, 470.0};
    placing.gx = mx;
    placing.gy = my;
    placing.columns = 100;
    placing.rows = 100;
    std::vector<qint32> px(static_cast<size_t>(n)), py(static_cast<size_t>(n));
    std::vector<quint8> inside(static_cast<size_t>(n));
    // Only values whose pixels fit an int: a cast of others is not defined.
    const qint32 finite = 11;
    PlaceDots(x.data() + finite, y.data() + finite, n - finite, placing, px.data(), py.data(), inside.data());
    for (qint32 k = finite; k < n; ++k) {
        const size_t i = size_t(k - finite);
        EXPECT_EQ(px[i], qint32(placing.sx(double(x[k]))));
        EXPECT_EQ(py[i], qint32(placing.sy(double(y[k]))));
        const double gx = mx(double(x[k]));
        const double gy = my(double(y[k]));
        EXPECT_EQ(inside[i], gx >= 0 && gx < 100 && gy >= 0 && gy < 100 ? 1 : 0) << gx << " " << gy;
    }
}

TEST(MapDotsKernel, NodeValuesNameTheNodesACastGives)
{
    const qint32 nodes = 4;
    for (const float value : {-1.0f, -0.99f, -0.0f, 0.0f, 0.5f, 3.0f, 3.99f, 4.0f, 4.5f, 1e10f, -1e10f, std::nanf(""),
                              INFINITY, -INFINITY}) {
        const bool named = std::isfinite(value) && std::fabs(value) < 1e9f && qint32(value) >= 0 && qint32(value) < nodes;
        EXPECT_EQ(NamesNode(value, nodes), named) << value;
        EXPECT_EQ(NodePlace(value, nodes), named ? qint32(value) + 1 : 0) << value;
    }
}

namespace {

struct StampCase
{
    double diameter;  // pixels
    bool someHidden;
};

}  // namespace

TEST(MapDotsKernel, StampingFromTheLastDotPaintsWhatPaintingInOrderPaints)
{
    // Dots crowded on a small layer, some off its edges: painting them from the last with the
    // coverage bits gives the image of painting every dot in order over the ones before it.
    const int width = 37, height = 23;
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> px(-4, width + 3), py(-4, height + 3), colourOf(1, 0xFFFFFF);
    const qint32 count = 4000;
    std::vector<qint32> xs, ys;
    std::vector<QRgb> colours;
    std::vector<quint8> visible;
    for (qint32 k = 0; k < count; ++k) {
        xs.push_back(px(rng));
        ys.push_back(py(rng));
        colours.push_back(0xFF000000u | QRgb(colourOf(rng)));
        visible.push_back(k % 7 == 3 ? 0 : 1);
    }
    for (const StampCase c : {StampCase{0.5, false}, StampCase{3.0, true}, StampCase{7.5, true}, StampCase{2.0, false}}) {
        const std::vector<zv::dots::DotRun> runs = zv::dots::DotRuns(zv::dots::DotMask(c.diameter));
        QImage inOrder(width, height, QImage::Format_ARGB32);
        inOrder.fill(Qt::transparent);
        const zv::dots::DotCanvas forward(inOrder);
        qint32 shownInOrder = 0;
        for (qint32 k = 0; k < count; ++k) {
            if (c.someHidden && !visible[size_t(k)])
                continue;
            zv::dots::StampRuns(forward, xs[size_t(k)], ys[size_t(k)], runs, colours[size_t(k)]);
            ++shownInOrder;
        }

        QImage last(width, height, QImage::Format_ARGB32);
        last.fill(Qt::transparent);
        std::vector<quint64> full;
        std::vector<int> asked(size_t(count), 0);
        const auto prepare = [&](qint32 first, qint32 n, qint32* x, qint32* y, quint8* shown) {
            ASSERT_LE(n, kStampBlock);
            for (qint32 i = 0; i < n; ++i) {
                x[i] = xs[size_t(first + i)];
                y[i] = ys[size_t(first + i)];
                shown[i] = c.someHidden ? visible[size_t(first + i)] : 1;
            }
        };
        const auto colour = [&](qint32 k) {
            ++asked[size_t(k)];
            return colours[size_t(k)];
        };
        const qint32 shown = StampLastOnTop(zv::dots::DotCanvas(last), count, runs, full, prepare, colour);
        EXPECT_EQ(shown, shownInOrder) << c.diameter;
        EXPECT_EQ(last, inOrder) << c.diameter;
        // Each colour is asked once at most, never for a hidden dot, and for far fewer dots than
        // there are: most are covered by later ones.
        qint32 coloured = 0;
        for (qint32 k = 0; k < count; ++k) {
            EXPECT_LE(asked[size_t(k)], 1);
            if (c.someHidden && !visible[size_t(k)]) {
                EXPECT_EQ(asked[size_t(k)], 0);
            }
            coloured += asked[size_t(k)];
        }
        EXPECT_LT(coloured, count / 2) << c.diameter;
    }
}

TEST(MapDotsKernel, OpaqueImages)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    EXPECT_TRUE(IsOpaque(&image));
    image.setPixel(3, 2, qRgba(10, 20, 30, 254));
    EXPECT_FALSE(IsOpaque(&image));
    EXPECT_FALSE(IsOpaque(nullptr));
    const QImage empty;
    EXPECT_FALSE(IsOpaque(&empty));
}
