// The arithmetic of the force-directed summary map over flat positions: node radii, the unit-circle
// table and its rows, the spring and repulsion forces, the clamp and the fit of a label.

#include "StateModel/Maps/SummaryMapLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

namespace sm = zv::summarymap;

TEST(SummaryMapLayout, RadiusFollowsTheEventsWithHalfAPercentFloor)
{
    struct Case
    {
        double n;
        double total;
        double radius;
    };
    const Case cases[] = {
        {10000, 10000, 39.894},  // the root itself
        {10, 10000, 2.821},      // drawn as 50 events, half a percent
        {50, 10000, 2.821},
        {2000, 10000, 17.841},
        {0, 0, 0.399},           // nothing analysed: one event
        {25, 0, 1.995},
        {25, -3, 1.995},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " of " << c.total);
        EXPECT_NEAR(sm::NodeRadius(c.n, c.total), c.radius, 5e-4);
    }
    // The canvas's linear range is 30 root radii.
    EXPECT_NEAR(30 * sm::NodeRadius(10000, 10000), 1196.83, 5e-3);
    EXPECT_TRUE(std::isfinite(30 * sm::NodeRadius(0, 0)));
    EXPECT_GT(sm::NodeRadius(0, 0), 0);
}

TEST(SummaryMapLayout, PercentTextHasThreeDecimalsBelowOneHundredth)
{
    struct Case
    {
        double n;
        double total;
        const char* text;
    };
    const Case cases[] = {
        {50, 10000, "0.50%"}, {0.5, 10000, "0.005%"}, {10000, 10000, "100.00%"}, {0, 10000, "0.000%"},
        {1, 100, "1.00%"},    {7, 0, "0.00%"},        {7, -1, "0.00%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sm::ShareText(c.n, c.total), QString::fromLatin1(c.text)) << c.n << " of " << c.total;
}

TEST(SummaryMapLayout, CircleTableStartsAtMinusNinetyDegrees)
{
    for (const qint32 rows : {100, 60, 200}) {
        const std::vector<double> table = sm::BuildCircleTable(rows);
        ASSERT_EQ(table.size(), std::size_t(rows) * 2);
        for (const qint32 i : {0, 1, rows / 4, rows / 2, rows - 1}) {
            const double a = i * 6.2831853072 / rows - 1.5707963268;
            EXPECT_DOUBLE_EQ(table[std::size_t(i) * 2], std::cos(a)) << rows << " row " << i;
            EXPECT_DOUBLE_EQ(table[std::size_t(i) * 2 + 1], std::sin(a)) << rows << " row " << i;
        }
        EXPECT_NEAR(table[1], -1.0, 1e-9);
    }
    EXPECT_TRUE(sm::BuildCircleTable(0).empty());
}

TEST(SummaryMapLayout, CircleRowsOfCirclesAndFans)
{
    struct Case
    {
        qint32 rows;
        qint32 centre;
        double fraction;
        qint32 n;
        qint32 i;
        qint32 row;
    };
    const Case cases[] = {
        {100, 50, 1.0, 1, 0, 0},    // one child of the root: straight up
        {100, 10, 0.25, 2, 0, 97},  // a fan edge wraps round (-2.5 + 100)
        {100, 10, 0.25, 2, 1, 22},
        {60, 50, 1.0, 3, 2, 0},     // exactly R wraps to 0
        {60, 50, 1.0, 3, 0, 20},
        {100, 50, 1.0, 4, 1, 25},
        {100, 30, 0.25, 1, 0, 17},  // a single fan child sits at the fan's start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "R " << c.rows << " centre " << c.centre << " child " << c.i << " of "
                                        << c.n);
        EXPECT_EQ(sm::CircleIndex(c.i, c.centre, c.n, c.fraction, c.rows), c.row);
    }
}

TEST(SummaryMapLayout, SpringPushesCloseNodesOutAndPullsFarOnesIn)
{
    // On its parent: no force whatever the rest length.
    const sm::Force on = sm::SpringForce(5, 5, 5, 5, 40, 0.5);
    EXPECT_EQ(on.fx, 0.0);
    EXPECT_EQ(on.fy, 0.0);
    // Normalised by the larger component: (3, 4) -> (0.75, 1), distance 5.
    const sm::Force close = sm::SpringForce(3, 4, 0, 0, 15, 0.5);
    EXPECT_DOUBLE_EQ(close.fx, 0.5 * 10 * 0.75);
    EXPECT_DOUBLE_EQ(close.fy, 0.5 * 10 * 1.0);
    const sm::Force far = sm::SpringForce(0, -20, 0, 0, 10, 0.5);
    EXPECT_DOUBLE_EQ(far.fx, 0.0);
    EXPECT_DOUBLE_EQ(far.fy, 5.0);  // pulled back up
}

TEST(SummaryMapLayout, RepulsionSkipsItselfAndItsParent)
{
    const double xs[] = {0, 10, 10, 13};
    const double ys[] = {0, 0, 0, 4};
    // Node 1 with parent 0: node 2 lies on it (no push), node 3 pushes with J = 30 / 7.
    sm::Force force;
    sm::AddRepulsion(xs, ys, 4, 1, 0, 30, force);
    const double j = 30.0 / 7;
    EXPECT_DOUBLE_EQ(force.fx, -(3.0 / 4) * j);
    EXPECT_DOUBLE_EQ(force.fy, -(4.0 / 4) * j);
    // Without a parent the root's push counts too.
    sm::Force withRoot;
    sm::AddRepulsion(xs, ys, 4, 1, -1, 30, withRoot);
    EXPECT_DOUBLE_EQ(withRoot.fx, force.fx - (-10.0 / 10) * (30.0 / 10));
    EXPECT_DOUBLE_EQ(withRoot.fy, force.fy);
    // The whole force is the spring plus the repulsion.
    const sm::Force total = sm::NodeForce(xs, ys, 4, 1, 0, 40, {0.5, 30});
    const sm::Force spring = sm::SpringForce(10, 0, 0, 0, 40, 0.5);
    EXPECT_DOUBLE_EQ(total.fx, spring.fx + force.fx);
    EXPECT_DOUBLE_EQ(total.fy, spring.fy + force.fy);
}

// The repulsion is summed in two lanes in node order (even and odd places of each range round
// the parent, the lanes added at the end, an odd last node after them): whatever the machine's
// vector width, every force has exactly the bits of that plain sum, so a layout is the same on
// every machine.  Nodes on a grid of a few steps meet, lie in line and coincide.
TEST(SummaryMapLayout, RepulsionHasTheBitsOfTheTwoLaneSumInNodeOrder)
{
    const auto push = [](double ax, double ay, double& fx, double& fy) {
        const double l = std::fabs(ax) + std::fabs(ay);
        double c = std::max(std::fabs(ax), std::fabs(ay));
        if (!(c > 0))
            c = 0.01;
        const double j = 30 / std::max(0.01, l);
        fx -= ax / c * j;
        fy -= ay / c * j;
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(-3, 3);
    std::uniform_real_distribution<double> fine(-50, 50);
    for (const qint32 count : {1, 2, 3, 7, 8, 9, 10, 11, 16, 17, 33, 64, 101}) {
        std::vector<double> xs(static_cast<size_t>(count));
        std::vector<double> ys(static_cast<size_t>(count));
        for (qint32 i = 0; i < count; ++i) {
            const bool grid = i % 3 != 0;
            xs[size_t(i)] = grid ? 10.0 * step(random) : fine(random);
            ys[size_t(i)] = grid ? 10.0 * step(random) : fine(random);
        }
        for (const qint32 self : {0, count / 2, count - 1}) {
            for (const qint32 parent : {-1, 0, count / 3, count - 1}) {
                if (parent == self)
                    continue;
                double lanesX[2] = {0, 0};
                double lanesY[2] = {0, 0};
                double tailX = 0;
                double tailY = 0;
                const auto range = [&](qint32 first, qint32 last) {
                    qint32 m = first;
                    for (; m + 1 < last; m += 2) {
                        push(xs[size_t(m)] - xs[size_t(self)], ys[size_t(m)] - ys[size_t(self)], lanesX[0], lanesY[0]);
                        push(xs[size_t(m + 1)] - xs[size_t(self)], ys[size_t(m + 1)] - ys[size_t(self)], lanesX[1],
                             lanesY[1]);
                    }
                    for (; m < last; ++m)
                        push(xs[size_t(m)] - xs[size_t(self)], ys[size_t(m)] - ys[size_t(self)], tailX, tailY);
                };
                if (parent < 0) {
                    range(0, count);
                } else {
                    range(0, parent);
                    range(parent + 1, count);
                }
                sm::Force expected{1.5, -2.5};
                expected.fx += (lanesX[0] + lanesX[1]) + tailX;
                expected.fy += (lanesY[0] + lanesY[1]) + tailY;
                sm::Force force{1.5, -2.5};
                sm::AddRepulsion(xs.data(), ys.data(), count, self, parent, 30, force);
                SCOPED_TRACE(testing::Message() << count << " nodes, node " << self << ", parent " << parent);
                EXPECT_EQ(std::bit_cast<quint64>(force.fx), std::bit_cast<quint64>(expected.fx));
                EXPECT_EQ(std::bit_cast<quint64>(force.fy), std::bit_cast<quint64>(expected.fy));
            }
        }
    }
}

TEST(SummaryMapLayout, ClampKeepsTheLimitItself)
{
    struct Case
    {
        double value;
        double clamped;
    };
    const Case cases[] = {{-12, -10}, {12, 10}, {10, 10}, {-10, -10}, {3.5, 3.5}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(sm::ClampComponent(c.value, 10), c.clamped) << c.value;
}

TEST(SummaryMapLayout, LabelFitsInsideSmallerOrBelowTheCircle)
{
    // A label of half-diagonal 50 (a 60 x 80 box) against pixel radii.
    struct Case
    {
        double radius;
        qint32 pixelSize;
        bool outside;
    };
    const Case cases[] = {
        {60, 21, false},   // fits as it is
        {50, 21, false},   // t = 16: the size stays
        {25, 10, false},   // t = 8: 10 px inside
        {24.9, 10, true},  // t just below 8: below the circle
        {40, 17, false},   // t = 12.8: 17 px
        {0, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        const sm::LabelFit fit = sm::FitLabel(60, 80, c.radius);
        EXPECT_EQ(fit.pixelSize, c.pixelSize);
        EXPECT_EQ(fit.outside, c.outside);
    }
    // An empty label always fits, even on a radius of 0 or one that is not a number.
    for (const double radius : {0.0, std::numeric_limits<double>::quiet_NaN(), 5.0}) {
        const sm::LabelFit fit = sm::FitLabel(0, 0, radius);
        EXPECT_EQ(fit.pixelSize, 21);
        EXPECT_FALSE(fit.outside);
    }
    const sm::LabelFit nan = sm::FitLabel(60, 80, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(nan.pixelSize, 21);
}

TEST(SummaryMapLayout, BoxBelowTheCircleHoldsCircleGapAndLabel)
{
    const sm::OutsideBox wide = sm::BoxBelowCircle(4, 30, 12);
    EXPECT_DOUBLE_EQ(wide.width, 30);
    EXPECT_DOUBLE_EQ(wide.height, 8 + 5 + 12);
    const sm::OutsideBox narrow = sm::BoxBelowCircle(20, 30, 12);
    EXPECT_DOUBLE_EQ(narrow.width, 40);
    EXPECT_DOUBLE_EQ(narrow.height, 40 + 5 + 12);
}

}  // namespace
