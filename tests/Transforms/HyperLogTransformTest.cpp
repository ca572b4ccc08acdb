// HyperLog over its whole domain: many B (across the bands where the solver changes its number of
// steps and where it hands over to the Lambert W form), magnitudes log-spaced from 1e-300 to 1e15
// and densely around the bend of the curve (where e^y and beta y are alike and the start is
// worst), both signs, zero, subnormals, the hand-over at 1e150, huge values, infinities and NaN.

#include "Transforms/CTransformation.h"
#include "support/SameBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kLn10 = 2.302585092994046;
constexpr double kRange = 100;
constexpr double kDecades = 4.5;

// Prepared, as its owner hands it out, unless told otherwise.
CTransformation MakeHyperLog(double b, bool prepared = true)
{
    CTransformation t;
    t.type = CTransformation::HyperLog;
    t.bCoefficient = b;
    t.decades = kDecades;
    t.maxTransform = kRange;
    t.maxQuant = 1e5;
    // A scale range that is not the axis (an offset would cost the small values their digits).
    t.scaleFactor = 0.75;
    if (prepared)
        t.PrepareKernels();
    return t;
}

// The B under test: four per decade from 1e-3 to 1e22, and both sides of 1e-3, 1e6 and 1e20.
std::vector<double> BValues()
{
    std::vector<double> b;
    for (int k = -12; k <= 88; ++k)
        b.push_back(std::pow(10.0, k / 4.0));
    for (const double edge : {1e-3, 1e6, 1e20}) {
        b.push_back(std::nextafter(edge, 0.0));
        b.push_back(std::nextafter(edge, 1e300));
    }
    b.push_back(10);
    b.push_back(300);
    return b;
}

// Magnitudes up to 1e15 for one B, ascending: 16 per decade, 0, subnormals, the smallest normal,
// and 400 around the bend u = beta (1 + ln beta), where the exponential and linear parts are alike.
std::vector<double> Magnitudes(double b)
{
    std::vector<double> u = {0.0, std::numeric_limits<double>::denorm_min(), 1e-320, 1e-310,
                             std::nextafter(std::numeric_limits<double>::min(), 0.0), std::numeric_limits<double>::min()};
    for (int k = -300 * 16; k <= 15 * 16; ++k)
        u.push_back(std::pow(10.0, k / 16.0));
    const double beta = b / kLn10;
    const double bend = beta * (1 + std::log(std::max(beta, 1.0)));
    for (int k = -200; k < 200; ++k) {
        const double v = bend * std::pow(10.0, k / 100.0);
        if (v <= 1e15)
            u.push_back(v);
    }
    std::sort(u.begin(), u.end());
    return u;
}

// y with e^y - 1 + beta y = u in long double, by Newton steps from above (f is convex).
long double ReferenceY(long double u, long double beta)
{
    long double y = std::min(std::log1p(u), u / (1 + beta));
    for (int step = 0; step < 400; ++step) {
        const long double e = std::expm1(y);
        const long double next = y - (e + beta * y - u) / (e + 1 + beta);
        if (!(next < y))
            break;
        y = next;
    }
    return y;
}

TEST(HyperLogTransform, RoundTripsAndMatchesAPreciseRootOverTheWholeDomain)
{
    const bool preciseReference = std::numeric_limits<long double>::digits >= 64;
    for (const double b : BValues()) {
        SCOPED_TRACE(testing::Message() << "B = " << b);
        const CTransformation t = MakeHyperLog(b);
        const long double beta = static_cast<long double>(b) / static_cast<long double>(kLn10);
        const long double toAxis = kRange / (kDecades * std::log(10.0L));
        double previous = -1;
        int failures = 0;
        for (const double u : Magnitudes(b)) {
            for (const double x : {u, -u}) {
                const double forward = t.Transform(x);
                const double back = t.InverseTransform(forward);
                const double viaScale = t.ScaleToLinear(t.LinearToScale(x));
                bool ok = std::fabs(back - x) <= 64 * kEps * std::fabs(x) + 1e-300
                          && std::fabs(viaScale - x) <= 256 * kEps * std::max(std::fabs(x), 1.0);
                // Odd, with +0 for both zeros.
                ok = ok && (x == 0 ? SameBits(forward, 0.0) : forward == -t.Transform(-x));
                if (preciseReference) {
                    const long double expected = ReferenceY(u, beta) * toAxis * (x < 0 ? -1 : 1);
                    ok = ok && std::fabs(forward - expected) <= 4 * kEps * std::fabs(expected) + 1e-310L;
                }
                if (!ok && ++failures <= 5) {
                    ADD_FAILURE() << "x = " << x << ": forward " << forward << ", back " << back << ", via scale "
                                  << viaScale;
                }
            }
            // Non-decreasing in |x|: a seam of an approximation would show as a step back.
            const double forward = t.Transform(u);
            if (forward < previous && ++failures <= 5)
                ADD_FAILURE() << "decreases at u = " << u << ": " << forward << " after " << previous;
            previous = forward;
        }
        EXPECT_EQ(failures, 0);
    }
}

// The start of the solver changes its form at u / (1 + beta) = 0.01 and, in the variable
// q = (u + 1) / beta - ln beta, at q = -16, at every power of two of q + 17 up to 2^22: a seam
// there (a wrong entry at the end of a table row, an index off by one, a start too far from the
// root) shows as a result off the precise root or as a step back.  Each hand-over is sampled
// densely on both sides, for B from the smallest to the largest the fast kernel serves.
TEST(HyperLogTransform, ExactAndMonotoneAcrossTheSolversHandOvers)
{
    if (std::numeric_limits<long double>::digits < 64)
        GTEST_SKIP() << "long double is no more precise than double here";
    for (const double b : {1e-3, 0.37, 1.0, 10.0, 300.0, 4.2e4, 1e6, 3e11, 1e20}) {
        SCOPED_TRACE(testing::Message() << "B = " << b);
        const CTransformation t = MakeHyperLog(b);
        const long double beta = static_cast<long double>(b) / static_cast<long double>(kLn10);
        const long double lnBeta = std::log(beta);
        const long double toAxis = kRange / (kDecades * std::log(10.0L));
        std::vector<double> centres = {static_cast<double>(0.01L * (1 + beta))};
        const auto fromQ = [&](long double q) { return static_cast<double>((q + lnBeta) * beta - 1); };
        centres.push_back(fromQ(-16));
        for (int r = 0; r <= 22; ++r)
            centres.push_back(fromQ(std::ldexp(1.0L, r) - 17));
        int failures = 0;
        for (const double centre : centres) {
            if (!(centre > 0) || centre > 1e149)
                continue;
            double previous = -1;
            for (int k = -40; k <= 40; ++k) {
                const double u = centre * (1 + k * 2.5e-5);
                const double forward = t.Transform(u);
                const long double expected = ReferenceY(u, beta) * toAxis;
                if (std::fabs(forward - expected) > 4 * kEps * std::fabs(expected) + 1e-310L && ++failures <= 5)
                    ADD_FAILURE() << "u = " << u << ": " << forward << " against " << static_cast<double>(expected);
                if (forward < previous && ++failures <= 5)
                    ADD_FAILURE() << "decreases at u = " << u << ": " << forward << " after " << previous;
                previous = forward;
            }
        }
        EXPECT_EQ(failures, 0);
    }
}

// The column operations give the per-value results to the bit for every kind of value, in blocks
// and in the remainder, also in place; the values beyond the fast range sit inside blocks of
// ordinary ones.
TEST(HyperLogTransform, ColumnsEqualSingleValuesForEveryKindOfValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double b : BValues()) {
        SCOPED_TRACE(testing::Message() << "B = " << b);
        CTransformation t = MakeHyperLog(b);
        t.quantSlope = 1.5;
        t.quantIntercept = -2;
        std::vector<double> in;
        for (const double u : Magnitudes(b))
            if (in.size() % 3 != 0 || u > 1e-6)  // thin out the smallest, keep the rest
                in.push_back(in.size() % 2 ? -u : u);
        for (const double special : {-0.0, 1e150, std::nextafter(1e150, inf), -std::nextafter(1e150, 0.0), 1e200,
                                     -1e300, std::numeric_limits<double>::max(), inf, -inf, nan, -nan})
            in.insert(in.begin() + static_cast<std::ptrdiff_t>((in.size() * 7) % (in.size() + 1)), special);
        in.push_back(3.5);  // a remainder that is not a whole block
        std::vector<double> out(in.size());
        const auto check = [&](const char* what, auto column, auto single) {
            (t.*column)(in.data(), out.data(), in.size());
            int failures = 0;
            for (std::size_t i = 0; i < in.size(); ++i) {
                const double expected = single(in[i]);
                const bool same = SameBits(out[i], expected) || (std::isnan(out[i]) && std::isnan(expected));
                if (!same && ++failures <= 5)
                    ADD_FAILURE() << what << " of " << in[i] << ": " << out[i] << " against " << expected;
            }
            EXPECT_EQ(failures, 0) << what;
        };
        check("Transform", &CTransformation::TransformColumn, [&](double x) { return t.Transform(x); });
        check("LinearToTransformed", &CTransformation::LinearToTransformedColumn,
              [&](double x) { return t.Transform(t.LinearToQuantitated(x)); });
        check("LinearToScale", &CTransformation::LinearToScaleColumn, [&](double x) { return t.LinearToScale(x); });
        std::vector<double> inPlace = in;
        t.TransformColumn(inPlace.data(), inPlace.data(), inPlace.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double expected = t.Transform(in[i]);
            EXPECT_TRUE(SameBits(inPlace[i], expected) || (std::isnan(inPlace[i]) && std::isnan(expected)))
                << "in place, " << in[i];
        }
    }
}

// A transformation keeps constants for single values; they give what the fields give without them,
// and once a field they were made from changes they are not used.
TEST(HyperLogTransform, KeptConstantsGiveTheResultsOfTheFieldsAsTheyAre)
{
    struct Change
    {
        const char* what;
        void (*apply)(CTransformation&);
    };
    const Change changes[] = {
        {"nothing", [](CTransformation&) {}},
        {"B", [](CTransformation& t) { t.bCoefficient *= 3; }},
        {"decades", [](CTransformation& t) { t.decades = 5.25; }},
        {"axis range", [](CTransformation& t) { t.maxTransform = 1024; }},
        {"type", [](CTransformation& t) { t.type = CTransformation::Log; }},
    };
    for (const double b : {1e-3, 10.0, 4.2e4, 1e20}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(testing::Message() << "B = " << b << ", changed " << change.what);
            CTransformation kept = MakeHyperLog(b);
            CTransformation plain = MakeHyperLog(b, false);
            change.apply(kept);
            change.apply(plain);
            int failures = 0;
            for (const double u : Magnitudes(b)) {
                for (const double x : {u, -u}) {
                    if (!SameBits(kept.Transform(x), plain.Transform(x)) && ++failures <= 5)
                        ADD_FAILURE() << "x = " << x << ": " << kept.Transform(x) << " against " << plain.Transform(x);
                }
            }
            EXPECT_EQ(failures, 0);
        }
    }
    // A copy keeps them too, and preparing again after a change serves the new fields.
    CTransformation t = MakeHyperLog(10);
    const CTransformation copy = t;
    t.bCoefficient = 300;
    t.PrepareKernels();
    const CTransformation fresh = MakeHyperLog(300, false);
    for (const double x : {-2000.0, 0.5, 77.0, 262144.0}) {
        EXPECT_TRUE(SameBits(copy.Transform(x), MakeHyperLog(10, false).Transform(x))) << x;
        EXPECT_TRUE(SameBits(t.Transform(x), fresh.Transform(x))) << x;
    }
}

// What the curve does with values no instrument gives: NaN stays NaN, the infinities keep their
// sign, huge finite values stay finite and near ln(u) / ln 10 decades, on both sides of 1e150.
TEST(HyperLogTransform, SpecialAndHugeValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double b : {10.0, 300.0, 1e7, 1e21}) {
        SCOPED_TRACE(testing::Message() << "B = " << b);
        const CTransformation t = MakeHyperLog(b);
        EXPECT_TRUE(std::isnan(t.Transform(std::numeric_limits<double>::quiet_NaN())));
        EXPECT_EQ(t.Transform(inf), inf);
        EXPECT_EQ(t.Transform(-inf), -inf);
        const double perNatural = kRange / (kDecades * kLn10);
        for (const double u : {std::nextafter(1e150, 0.0), 1e150, std::nextafter(1e150, inf), 1e200, 1e300,
                               std::numeric_limits<double>::max()}) {
            const double expected = std::log(u) * perNatural;
            EXPECT_NEAR(t.Transform(u), expected, 8 * kEps * expected) << u;
            EXPECT_EQ(t.Transform(-u), -t.Transform(u)) << u;
        }
    }
}

}  // namespace
