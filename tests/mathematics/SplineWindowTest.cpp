// Window and statistics tools of CSplinesAndPolys: window clamping and growing, the weighted
// quadratic fit, moments, quartile spreads, one-sided widths and the robust maximum.
#include "mathematics/CSplinesAndPolys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// An object holding the given counts, untransformed and unweighted unless asked otherwise.
struct Histogram
{
    explicit Histogram(const std::vector<double>& y, int transform = 0, int weightMode = 0)
    {
        s.m_nTransform = transform;
        s.m_nWeightMode = weightMode;
        s.SetY(y.data(), static_cast<int>(y.size()));
    }
    CSplinesAndPolys s;
};

}  // namespace

TEST(SplineWindowTest, ClampWindow)
{
    struct Case
    {
        int count;
        double a;
        double b;
        int first;
        int last;
    };
    const std::vector<Case> cases = {
        {20, 3.4, 9.6, 3, 10},    // rounded
        {20, -4, 25, 0, 19},      // kept inside the channels
        {20, 7, 7, 7, 8},         // at least two channels: grown to the right
        {20, 12, 5, 12, 13},      // reversed: grown from the start
        {20, 18, 18, 17, 18},     // no room on the right: grown to the left
        {20, 25, 30, 18, 19},     // beyond the end
        {20, -9, -5, 0, 1},       // below the start
        {20, 2.5, -2.5, 3, 4},    // halves round away from zero
        {2, 0, 0, 0, 1},          // two channels
        {1, 0, 5, 0, 0},          // one channel: the window is that channel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << ": " << c.a << ", " << c.b);
        CSplinesAndPolys s;
        s.AllocateArrays(c.count);
        s.ClampWindow(c.a, c.b);
        EXPECT_EQ(s.WindowFirst(), c.first);
        EXPECT_EQ(s.WindowLast(), c.last);
    }
}

TEST(SplineWindowTest, WindowAboveThreshold)
{
    struct Case
    {
        const char* name;
        std::vector<double> values;
        double a;
        double b;
        double t;
        int first;
        int last;
    };
    const std::vector<Case> cases = {
        // The walk never reaches channel 0 or the last channel.
        {"falls to the ends", {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0}, 5, 5, 0.5, 1, 9},
        {"stops at the threshold", {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0}, 5, 5, 2.5, 3, 7},
        // One rise is tolerated; at the second the window ends next to it.
        {"second rise on the left", {1, 9, 8, 9, 7, 10, 9, 8, 7, 6, 1}, 5, 5, 0.5, 2, 9},
        {"second rise on the right", {1, 6, 7, 8, 9, 10, 7, 9, 8, 9, 1}, 5, 5, 0.5, 1, 8},
        {"a start below the threshold stays", {0, 0, 0, 0, 0, 5, 5, 0, 0, 0, 0}, 2, 3, 0.5, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSplinesAndPolys s;
        s.AllocateArrays(static_cast<int>(c.values.size()));
        s.WindowAboveThreshold(c.a, c.b, c.t, c.values.data());
        EXPECT_EQ(s.WindowFirst(), c.first);
        EXPECT_EQ(s.WindowLast(), c.last);
    }
}

TEST(SplineWindowTest, WindowAboveFractionOfAFittedPeak)
{
    // A Gaussian of SD 6 at channel 50: the fitted counts fall below 0.32 of the top about
    // 1.5 SD away.
    std::vector<double> y(100);
    for (int i = 0; i < 100; ++i)
        y[i] = std::round(5000 * std::exp(-0.5 * std::pow((i - 50) / 6.0, 2)));
    CSplinesAndPolys s;
    s.SetY(y.data(), 100);
    ASSERT_TRUE(s.FitSpline(4));
    int left = -1;
    int right = -1;
    s.WindowAboveFraction(50, 0.32, &left, &right);
    EXPECT_NEAR(left, 50 - 1.5 * 6, 1.0);
    EXPECT_NEAR(right, 50 + 1.5 * 6, 1.0);
    for (int i = left; i <= right; ++i)
        EXPECT_GT(s.Fitted()[i], 0.32 * s.Fitted()[50]) << i;

    // At the edge of the histogram the window stops at the first or last channel.
    s.WindowAboveFraction(1, 0.32, &left, &right);
    EXPECT_EQ(left, 0);
    EXPECT_GE(right, 3);
}

TEST(SplineWindowTest, FitPolynomialRecoversAQuadratic)
{
    // z = 3 + 0.5 t - 0.25 t^2 over the window 20..40, t = i - 20; weights do not matter for an
    // exact fit.
    std::vector<double> y(200);
    for (int i = 0; i < 200; ++i) {
        const double t = i - 20;
        y[i] = 300 + 0.5 * t - 0.25 * t * t;
    }
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        Histogram h(y, 0, mode);
        h.s.ClampWindow(20, 40);
        double c[3] = {-1, -1, -1};
        ASSERT_TRUE(h.s.FitPolynomial(3, c));
        EXPECT_NEAR(c[0], 300, 1e-8);
        EXPECT_NEAR(c[1], 0.5, 1e-9);
        EXPECT_NEAR(c[2], -0.25, 1e-10);
        EXPECT_NEAR(h.s.PolynomialValue(30, 3, c), 300 + 5 - 25, 1e-8);
        EXPECT_NEAR(h.s.PolynomialValue(20, 3, c), 300, 1e-8);
        EXPECT_NEAR(h.s.PolynomialValue(17.5, 3, c), 300 - 1.25 - 1.5625, 1e-8);
    }

    // A window wider than the power table built at construction (120 columns) extends it.
    Histogram wide(y, 0, 0);
    wide.s.ClampWindow(20, 199);
    double c[3];
    ASSERT_TRUE(wide.s.FitPolynomial(3, c));
    EXPECT_GE(wide.s.PowerTable().GetCols(), 180);
    EXPECT_NEAR(c[2], -0.25, 1e-6);
    EXPECT_EQ(wide.s.PowerTable()[3][7], 343);
}

TEST(SplineWindowTest, FitPolynomialFailures)
{
    Histogram h({5, 6, 7, 8, 9, 10});
    // Only three coefficients are supported; the array has room for the four asked for below.
    double c[4] = {1, 1, 1, 1};
    EXPECT_FALSE(h.s.FitPolynomial(2, c));
    EXPECT_FALSE(h.s.FitPolynomial(4, c));
    // A window of one channel leaves the normal equations singular: all coefficients 0.
    CSplinesAndPolys one;
    const double y = 5;
    one.SetY(&y, 1);
    c[0] = c[1] = c[2] = 1;
    EXPECT_FALSE(one.FitPolynomial(3, c));
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[2], 0);
    // No channels at all.
    CSplinesAndPolys empty;
    EXPECT_FALSE(empty.FitPolynomial(3, c));
}

TEST(SplineWindowTest, ComputeMeanAndSD)
{
    struct Case
    {
        std::vector<double> y;
        double mean;
        double sd;
    };
    const std::vector<Case> cases = {
        {{0, 2, 0, 2, 0}, 2, std::sqrt(4.0 / 3)},  // channels 1 and 3, W = 4, d = W - 1
        {{0, 0, 1, 0, 0}, 2, 0},                   // W = 1: variance 0
        {{0, 0.5, 0, 0, 0}, 1, 0},                 // W < 1: SD 0
        {{0, 0, 0, 0, 0}, 0, 0},                   // empty
    };
    for (const Case& c : cases) {
        Histogram h(c.y);
        const CSplinesAndPolys::MeanAndSD r = h.s.ComputeMeanAndSD();
        EXPECT_NEAR(r.mean, c.mean, 1e-12);
        EXPECT_NEAR(r.sd, c.sd, 1e-12);
    }
    // Only the window counts.
    Histogram h({9, 0, 2, 0, 2, 0, 9});
    h.s.ClampWindow(1, 5);
    EXPECT_NEAR(h.s.ComputeMeanAndSD().mean, 3, 1e-12);
}

TEST(SplineWindowTest, QuartileSDs)
{
    const double unit = 2 * 0.25 / 1.34898;
    // All counts in one channel j: channel j spans [j - 1, j].
    Histogram single({0, 0, 0, 0, 40, 0, 0});
    CSplinesAndPolys::Quartiles q = single.s.QuartileSDs(0, 6);
    EXPECT_NEAR(q.median, 3.5, 1e-12);
    EXPECT_NEAR(q.lowerSD, unit, 1e-12);
    EXPECT_NEAR(q.upperSD, unit, 1e-12);

    // One count in each of channels 1..4: quartiles at 1, 2 and 3.
    Histogram flat({0, 1, 1, 1, 1, 0});
    q = flat.s.QuartileSDs(0, 5);
    EXPECT_NEAR(q.median, 2, 1e-12);
    EXPECT_NEAR(q.lowerSD, 2 / 1.34898, 1e-12);
    EXPECT_NEAR(q.upperSD, 2 / 1.34898, 1e-12);

    // A skewed histogram has a wider upper side; the range limits what is counted.
    Histogram skewed({0, 8, 4, 2, 1, 1, 100});
    q = skewed.s.QuartileSDs(0, 5);
    EXPECT_NEAR(q.median, 1, 1e-12);  // 16 counts: the 8th is reached at the top of channel 1
    EXPECT_GT(q.upperSD, q.lowerSD);

    Histogram empty({0, 0, 0});
    q = empty.s.QuartileSDs(0, 2);
    EXPECT_EQ(q.median, 0);
    EXPECT_EQ(q.lowerSD, 0);
    EXPECT_EQ(q.upperSD, 0);
}

TEST(SplineWindowTest, OneSidedSDOfALogGaussian)
{
    // z = h - (i - c)^2 / (2 SD^2) on the transformed scale; untransformed counts are z itself.
    const double sd = 4;
    const double top = 50;
    const double c = 30;
    std::vector<double> z(60);
    for (int i = 0; i < 60; ++i)
        z[i] = top - (i - c) * (i - c) / (2 * sd * sd);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Histogram h(z, 0, mode);
        EXPECT_NEAR(h.s.OneSidedSD(20, c, c, top), sd, 1e-9);
        EXPECT_NEAR(h.s.OneSidedSD(c, 38, c, top), sd, 1e-9);
    }
    // A flat top gives no width.
    Histogram flat(std::vector<double>(10, 7.0));
    EXPECT_EQ(flat.s.OneSidedSD(2, 8, 5, 7.0), 0);
}

TEST(SplineWindowTest, SDAroundLocation)
{
    Histogram h({0, 1, 0, 0, 0, 1, 0});
    EXPECT_NEAR(h.s.SDAroundLocation(0, 6, 3), 2, 1e-12);
    // Fewer than one count: divided by 1.
    Histogram light({0, 0.5, 0, 0.5, 0});
    EXPECT_NEAR(light.s.SDAroundLocation(0, 4, 2), std::sqrt(1.0), 1e-12);
    Histogram empty({0, 0, 0});
    EXPECT_EQ(empty.s.SDAroundLocation(0, 2, 1), 0);
}

TEST(SplineWindowTest, MinMaxOverWindow)
{
    const std::vector<double> v = {4, -2, 9, 3, 7};
    CSplinesAndPolys s;
    s.AllocateArrays(5);
    double lo = 0;
    double hi = 0;
    s.MinMaxOverWindow(1, 3, v.data(), &lo, &hi);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 9);
    s.MinMaxOverWindow(3, 10, v.data(), &lo, &hi);  // kept inside the channels
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 7);
}

TEST(SplineWindowTest, RobustMaximum)
{
    struct Case
    {
        std::vector<double> y;
        double largest;
        double third;
    };
    const std::vector<Case> cases = {
        {{5, 9, 1, 7, 3}, 9, 5},
        {{9, 9, 9}, 9, 9},    // equal counts are each a place
        {{0, 4, 0}, 4, 4},    // no second or third: the largest
        {{4, 0, 6}, 6, 4},    // no third: the second
        {{-3, -5}, 0, 0},     // negative counts never count
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        Histogram h(c.y);
        EXPECT_EQ(h.s.RobustMaximum(false), c.largest);
        EXPECT_EQ(h.s.RobustMaximum(true), c.third);
    }
}
