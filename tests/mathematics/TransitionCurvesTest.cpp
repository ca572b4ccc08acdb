#include "mathematics/CStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Evaluate = std::function<void(const CStatistics&, double, double&, double&)>;

const Evaluate kCubic = [](const CStatistics& s, double x, double& y, double& sd) {
    s.EvaluateCubicTransition(x, y, sd);
};
const Evaluate kParabolic = [](const CStatistics& s, double x, double& y, double& sd) {
    s.EvaluateParabolicTransition(x, y, sd);
};
const Evaluate kParabolicLinear = [](const CStatistics& s, double x, double& y, double& sd) {
    s.EvaluateParabolicLinearTransition(x, y, sd);
};

double Y(const CStatistics& s, const Evaluate& f, double x)
{
    double y = 0, sd = 0;
    f(s, x, y, sd);
    return y;
}

// Checks the shared outer cases, continuity across the segment, monotony and the linear SD rule
// of a curve set up on x0..x1 from (y0, s0) to (y1, s1).
void ExpectWellFormed(const CStatistics& s, const Evaluate& f, double x0, double x1, double y0, double y1,
                      double s0, double s1)
{
    for (double x : {x0 - 5, x0}) {
        double y = -1, sd = -1;
        f(s, x, y, sd);
        EXPECT_EQ(y, y0);
        EXPECT_EQ(sd, s0);
    }
    for (double x : {x1, x1 + 5}) {
        double y = -1, sd = -1;
        f(s, x, y, sd);
        EXPECT_EQ(y, y1);
        EXPECT_EQ(sd, s1);
    }
    const int steps = 2000;
    const double dx = (x1 - x0) / steps;
    double previous = y0;
    for (int i = 1; i <= steps; ++i) {
        const double x = x0 + i * dx;
        double y = 0, sd = 0;
        f(s, x, y, sd);
        // No jumps: a step of the state moves y by little more than the mean slope would.
        EXPECT_LT(std::fabs(y - previous), 10 * std::fabs(y1 - y0) / steps + 1e-9) << "x " << x;
        EXPECT_GE((y - previous) * (y1 - y0), -1e-9) << "not monotone at x " << x;
        EXPECT_NEAR(sd, s0 + (y - y0) * (s1 - s0) / (y1 - y0), 1e-9) << "x " << x;
        previous = y;
    }
}

}  // namespace

TEST(TransitionCurves, NothingBeforeASetUp)
{
    const CStatistics stats;
    for (const Evaluate& f : {kCubic, kParabolic, kParabolicLinear}) {
        for (double x : {-1.0, 0.0, 50.0, 100.0}) {
            double y = -1, sd = -1;
            f(stats, x, y, sd);
            EXPECT_EQ(y, 0);
            EXPECT_EQ(sd, 0);
        }
    }
}

TEST(TransitionCurves, CubicIsASymmetricSRamp)
{
    CStatistics stats;
    ASSERT_TRUE(stats.SetCubicTransition(0, 50, 100, 20, 80, 2, 8, 10));
    ExpectWellFormed(stats, kCubic, 0, 100, 20, 80, 2, 8);
    EXPECT_NEAR(Y(stats, kCubic, 50), 50, 1e-9);
    EXPECT_NEAR(Y(stats, kCubic, 30), 27.2, 0.05);
    EXPECT_NEAR(Y(stats, kCubic, 70), 72.8, 0.05);
    for (double d : {5.0, 15.0, 34.19, 40.0})
        EXPECT_NEAR(Y(stats, kCubic, 50 - d) - 20, 80 - Y(stats, kCubic, 50 + d), 1e-9) << d;
    // Flat at both ends.
    EXPECT_NEAR(Y(stats, kCubic, 0.01) - 20, 0, 1e-3);
    EXPECT_NEAR(80 - Y(stats, kCubic, 99.99), 0, 1e-3);
    // The pieces join smoothly at about 34.19 and 65.81.
    for (double joint : {50 - std::sqrt(0.1) * 50, 50 + std::sqrt(0.1) * 50}) {
        EXPECT_NEAR(joint, joint < 50 ? 34.19 : 65.81, 0.01);
        const double e = 1e-6;
        const double left = (Y(stats, kCubic, joint) - Y(stats, kCubic, joint - e)) / e;
        const double right = (Y(stats, kCubic, joint + e) - Y(stats, kCubic, joint)) / e;
        EXPECT_NEAR(left, right, 1e-4) << joint;
    }
}

TEST(TransitionCurves, CubicShapeParametersAreLimited)
{
    struct Case
    {
        double given, same;
    };
    for (const Case c : {Case{0, 1}, Case{-20, 1}, Case{100, 99}, Case{250, 99}}) {
        CStatistics limited, reference;
        ASSERT_TRUE(limited.SetCubicTransition(10, c.given, 60, 100, 40, 5, 3, c.given));
        ASSERT_TRUE(reference.SetCubicTransition(10, c.same, 60, 100, 40, 5, 3, c.same));
        for (double x = 10; x <= 60; x += 2.5)
            EXPECT_EQ(Y(limited, kCubic, x), Y(reference, kCubic, x)) << c.given << " x " << x;
    }
    CStatistics skewed;
    ASSERT_TRUE(skewed.SetCubicTransition(0, 20, 100, 0, 10, 1, 4, 30));
    ExpectWellFormed(skewed, kCubic, 0, 100, 0, 10, 1, 4);
}

TEST(TransitionCurves, FailedSetUpsLeaveTheCurveAsItWas)
{
    CStatistics stats;
    ASSERT_TRUE(stats.SetCubicTransition(0, 50, 100, 20, 80, 2, 8, 10));
    ASSERT_TRUE(stats.SetParabolicTransition(0, 10, 0, 5, 1, 2, 50, 0, 0));
    double splice1 = 20, splice2 = 80;
    ASSERT_TRUE(stats.SetParabolicLinearTransition(0, 10, 0, 5, 1, 2, splice1, splice2));
    const double before[] = {Y(stats, kCubic, 30), Y(stats, kParabolic, 3), Y(stats, kParabolicLinear, 3)};

    EXPECT_FALSE(stats.SetCubicTransition(-1, 50, 100, 0, 1, 0, 0, 10));   // negative start
    EXPECT_FALSE(stats.SetCubicTransition(50, 50, 50, 0, 1, 0, 0, 10));    // empty segment
    EXPECT_FALSE(stats.SetParabolicTransition(10, 10, 0, 1, 0, 0, 50, 0, 0));
    double s1 = 0, s2 = 100;
    EXPECT_FALSE(stats.SetParabolicLinearTransition(5, 4, 0, 1, 0, 0, s1, s2));
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 100);

    EXPECT_EQ(Y(stats, kCubic, 30), before[0]);
    EXPECT_EQ(Y(stats, kParabolic, 3), before[1]);
    EXPECT_EQ(Y(stats, kParabolicLinear, 3), before[2]);
}

TEST(TransitionCurves, ParabolicWithFlatNeighboursIsMirrored)
{
    CStatistics stats;
    ASSERT_TRUE(stats.SetParabolicTransition(10, 30, 100, 20, 4, 2, 50, 0, 0));
    ExpectWellFormed(stats, kParabolic, 10, 30, 100, 20, 4, 2);
    EXPECT_NEAR(Y(stats, kParabolic, 20), 60, 1e-9);
    for (double d : {1.0, 4.0, 9.5})
        EXPECT_NEAR(Y(stats, kParabolic, 10 + d) - 100, 20 - Y(stats, kParabolic, 30 - d), 1e-9) << d;
}

TEST(TransitionCurves, ParabolicStartsWithTheNeighbouringSlopes)
{
    struct Case
    {
        double leftSlope, rightSlope, usedLeft, usedRight, asymmetry;
    };
    // Segment 0..10 from 0 to 10: mean slope 1.  Neighbours whose mean slope is above that are
    // scaled down by one factor.
    const Case cases[] = {
        {0.5, 0.25, 0.5, 0.25, 50},
        {3, 1, 1.5, 0.5, 50},
        {4, 4, 1, 1, 50},
        {0.8, 0, 0.8, 0, 20},
        {0, 0.6, 0, 0.6, 80},
    };
    for (const Case& c : cases) {
        CStatistics given, used;
        ASSERT_TRUE(given.SetParabolicTransition(0, 10, 0, 10, 1, 3, c.asymmetry, c.leftSlope, c.rightSlope));
        ASSERT_TRUE(used.SetParabolicTransition(0, 10, 0, 10, 1, 3, c.asymmetry, c.usedLeft, c.usedRight));
        ExpectWellFormed(given, kParabolic, 0, 10, 0, 10, 1, 3);
        for (double x = 0.5; x < 10; x += 0.5)
            EXPECT_NEAR(Y(given, kParabolic, x), Y(used, kParabolic, x), 1e-12) << c.leftSlope << " x " << x;
        const double e = 1e-7;
        EXPECT_NEAR(Y(given, kParabolic, e) / e, c.usedLeft, 1e-4);
        EXPECT_NEAR((10 - Y(given, kParabolic, 10 - e)) / e, c.usedRight, 1e-4);
    }
}

TEST(TransitionCurves, ParabolicLinearSplicesAreKeptInside)
{
    struct Case
    {
        double x0, x1, splice1, splice2, h, m;
    };
    const Case cases[] = {
        {0, 10, 0, 100, 1, 9},
        {0, 10, 30, 60, 3, 6},
        {0, 1.5, 50, 0, 1, 1.5},
        {20, 40, 50, 50, 30, 31},
    };
    for (const Case& c : cases) {
        double splice1 = c.splice1, splice2 = c.splice2;
        CStatistics stats;
        ASSERT_TRUE(stats.SetParabolicLinearTransition(c.x0, c.x1, 5, 25, 1, 2, splice1, splice2));
        const double length = c.x1 - c.x0;
        EXPECT_NEAR(splice1, (c.h - c.x0) * 100 / length, 1e-9) << c.x0 << ".." << c.x1;
        EXPECT_NEAR(splice2, (c.m - c.x0) * 100 / length, 1e-9) << c.x0 << ".." << c.x1;
        ExpectWellFormed(stats, kParabolicLinear, c.x0, c.x1, 5, 25, 1, 2);
        // Straight between the splices, continuous in value and slope at them.
        const double e = 1e-6;
        for (double joint : {c.h, c.m}) {
            if (joint >= c.x1)
                continue;
            const double left = (Y(stats, kParabolicLinear, joint) - Y(stats, kParabolicLinear, joint - e)) / e;
            const double right = (Y(stats, kParabolicLinear, joint + e) - Y(stats, kParabolicLinear, joint)) / e;
            EXPECT_NEAR(left, right, 1e-3) << "joint " << joint;
        }
        if (c.m - c.h > 0.2) {
            const double a = Y(stats, kParabolicLinear, c.h + 0.05);
            const double b = Y(stats, kParabolicLinear, (c.h + c.m) / 2);
            const double d = Y(stats, kParabolicLinear, c.m - 0.05);
            EXPECT_NEAR((b - a) / ((c.h + c.m) / 2 - c.h - 0.05), (d - b) / (c.m - 0.05 - (c.h + c.m) / 2), 1e-9);
        }
        // Flat at the start.
        EXPECT_NEAR((Y(stats, kParabolicLinear, c.x0 + e) - 5) / e, 0, 1e-4);
    }
}
