// VLog over its whole domain: the curve computed without library calls, against the formula with
// the library's logarithms, densely over magnitudes from the subnormals to the hand-over at 1e150
// for several alpha and beta; the inverse against the hyperbolic sines it is made of; and the
// column operations (both ways) against the single values, to the bit,
// with the values beyond the fast range (huge, infinite, NaN) inside blocks of ordinary ones.

#include "Transforms/CTransformation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double kVLogEps = std::numeric_limits<double>::epsilon();

CTransformation MakeVLog(double alpha, double beta)
{
    CTransformation t;
    t.type = CTransformation::VLog;
    t.vlogAlpha = alpha;
    t.vlogBeta = beta;
    t.maxTransform = 100;
    t.maxQuant = 262144;
    return t;
}

// The curve with the library's logarithms: ln of the ratio where it is above 2, else ln(1 + z)
// of the ratio less 1 formed from positive terms.
double LibraryCurve(double y, double alpha, double beta)
{
    const double half = alpha / 2 + beta;
    if (y > 1e150)
        return std::log(2.0) + std::log(y + alpha / 2) - std::log(half);
    const double root = std::sqrt(y * (y + alpha) + beta * beta);
    const double ratio = (root + y + alpha / 2) / half;
    if (ratio > 2)
        return std::log(ratio);
    return std::log1p((y * (alpha + y) / (root + beta) + y) / half);
}

struct Coefficients
{
    double alpha;
    double beta;
};

const Coefficients kCoefficients[] = {{0, 10}, {1, 10}, {50, 2}, {2, 25}, {0, 300}, {1e-3, 1e-3}, {1e4, 0.5}};

// Magnitudes up to the hand-over, ascending: 16 per decade, 0 and subnormals, and 200 around beta.
std::vector<double> VLogMagnitudes(double beta)
{
    std::vector<double> u = {0.0, std::numeric_limits<double>::denorm_min(), 1e-320,
                             std::numeric_limits<double>::min()};
    for (int k = -300 * 16; k <= 150 * 16; ++k)
        u.push_back(std::pow(10.0, k / 16.0));
    for (int k = -100; k < 100; ++k)
        u.push_back(beta * std::pow(10.0, k / 50.0));
    std::sort(u.begin(), u.end());
    return u;
}

bool SameBitsOrBothNaN(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST(VLogTransform, MatchesTheCurveWithLibraryLogarithms)
{
    for (const Coefficients& c : kCoefficients) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " beta " << c.beta);
        const CTransformation t = MakeVLog(c.alpha, c.beta);
        const double factor = t.maxTransform / LibraryCurve(t.maxQuant, c.alpha, c.beta);
        int failures = 0;
        double previous = -1;
        for (const double u : VLogMagnitudes(c.beta)) {
            for (const double x : {u, -u}) {
                const double expected = LibraryCurve(u, c.alpha, c.beta) * factor * (x < 0 ? -1 : 1);
                const double got = t.Transform(x);
                // Both forms are within about an ulp of the curve.
                const bool ok = std::fabs(got - expected) <= 4 * kVLogEps * std::fabs(expected) + 1e-320
                                && (x == 0 ? SameBitsOrBothNaN(got, 0.0) : got == -t.Transform(-x));
                if (!ok && ++failures <= 5)
                    ADD_FAILURE() << "x = " << x << ": " << got << " against " << expected;
            }
            if (u < 1e150 && t.Transform(u) < previous && ++failures <= 5)
                ADD_FAILURE() << "decreases at " << u;
            previous = u < 1e150 ? t.Transform(u) : previous;
        }
        EXPECT_EQ(failures, 0);
    }
}

// The inverse against beta sinh(w) + sign(t) alpha sinh(w / 2)^2 in long double, w = t V(M) / R, for
// transformed values from 0 over the axis and far beyond it (where the hyperbolic sines grow past
// the fast range and at last overflow), both signs; and the way back through the curve.
TEST(VLogTransform, InverseMatchesTheHyperbolicSines)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const Coefficients& c : kCoefficients) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " beta " << c.beta);
        const CTransformation t = MakeVLog(c.alpha, c.beta);
        const double factor = LibraryCurve(t.maxQuant, c.alpha, c.beta) / t.maxTransform;
        std::vector<double> axis = {0.0, std::numeric_limits<double>::denorm_min(), 1e-300, 1e-12};
        for (int k = -120; k <= 60; ++k)
            axis.push_back(std::pow(10.0, k / 20.0) * t.maxTransform);
        for (double h = 0.25; h < 800; h *= 1.01)
            axis.push_back(2 * h / factor);
        int failures = 0;
        for (const double magnitude : axis) {
            for (const double x : {magnitude, -magnitude}) {
                const long double w = static_cast<long double>(x * factor);
                const long double half = std::sinh(w / 2);
                const long double expected = c.beta * std::sinh(w) + (x < 0 ? -c.alpha : c.alpha) * half * half;
                const double got = t.InverseTransform(x);
                // Near the largest double a hyperbolic sine may overflow before beta scales it
                // down: there the infinity of the value's sign is right too.
                const bool close = std::fabs(got - expected) <= 8 * kVLogEps * std::fabs(expected) + 1e-310L;
                const bool overflowed = std::fabs(expected) > 1e300L && got == (x < 0 ? -inf : inf);
                bool ok = std::isinf(static_cast<double>(expected)) ? got == static_cast<double>(expected)
                                                                     : close || overflowed;
                // Odd, and the curve leads back to the value on the axis.
                ok = ok && got == -t.InverseTransform(-x);
                if (std::fabs(got) < 1e140 && std::fabs(x) > 1e-3)
                    ok = ok && std::fabs(t.Transform(got) - x) <= 64 * kVLogEps * std::fabs(x);
                if (!ok && ++failures <= 5)
                    ADD_FAILURE() << "t = " << x << ": " << got << " against " << static_cast<double>(expected);
            }
        }
        EXPECT_EQ(failures, 0);
        EXPECT_TRUE(std::isnan(t.InverseTransform(std::numeric_limits<double>::quiet_NaN())));
        EXPECT_EQ(t.InverseTransform(inf), inf);
        EXPECT_EQ(t.InverseTransform(-inf), -inf);
    }
}

TEST(VLogTransform, ColumnsEqualSingleValuesForEveryKindOfValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Coefficients& c : kCoefficients) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " beta " << c.beta);
        CTransformation t = MakeVLog(c.alpha, c.beta);
        t.quantSlope = 1.5;
        t.quantIntercept = -2;
        t.scaleFactor = 0.75;
        std::vector<double> in;
        for (const double u : VLogMagnitudes(c.beta))
            in.push_back(in.size() % 2 ? -u : u);
        for (const double special : {-0.0, 1e150, std::nextafter(1e150, inf), 1e200, -1e300,
                                     std::numeric_limits<double>::max(), inf, -inf, nan, -nan})
            in.insert(in.begin() + static_cast<std::ptrdiff_t>((in.size() * 7) % (in.size() + 1)), special);
        in.push_back(3.5);  // a remainder that is not a whole block
        std::vector<double> out(in.size());
        const auto check = [&](const char* what, auto column, auto single) {
            (t.*column)(in.data(), out.data(), in.size());
            int failures = 0;
            for (std::size_t i = 0; i < in.size(); ++i) {
                const double expected = single(in[i]);
                if (!SameBitsOrBothNaN(out[i], expected) && ++failures <= 5)
                    ADD_FAILURE() << what << " of " << in[i] << ": " << out[i] << " against " << expected;
            }
            EXPECT_EQ(failures, 0) << what;
        };
        check("Transform", &CTransformation::TransformColumn, [&](double x) { return t.Transform(x); });
        check("LinearToTransformed", &CTransformation::LinearToTransformedColumn,
              [&](double x) { return t.Transform(t.LinearToQuantitated(x)); });
        check("LinearToScale", &CTransformation::LinearToScaleColumn, [&](double x) { return t.LinearToScale(x); });
        check("InverseTransform", &CTransformation::InverseTransformColumn,
              [&](double x) { return t.InverseTransform(x); });
        check("ScaleToLinear", &CTransformation::ScaleToLinearColumn, [&](double x) { return t.ScaleToLinear(x); });
        check("TransformedToLinear", &CTransformation::TransformedToLinearColumn,
              [&](double x) { return t.QuantitatedToLinear(t.InverseTransform(x)); });
        // Quantitation units that are the linear values.
        t.quantSlope = 1;
        t.quantIntercept = 0;
        check("TransformedToLinear in linear units", &CTransformation::TransformedToLinearColumn,
              [&](double x) { return t.QuantitatedToLinear(t.InverseTransform(x)); });
        EXPECT_TRUE(std::isnan(t.Transform(nan)));
        EXPECT_EQ(t.Transform(inf), inf);
        EXPECT_EQ(t.Transform(-inf), -inf);
    }
}

}  // namespace
