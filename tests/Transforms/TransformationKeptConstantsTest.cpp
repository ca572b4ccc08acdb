// The VLog and Hyperbolic Sine curves one value at a time with the constants a transformation keeps
// (PrepareKernels) give, to the bit, what the fields as they are give without them: before any
// change, after a change of each field the constants were made from, and after a change of type.

#include "Transforms/CTransformation.h"
#include "support/SameBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

CTransformation MakeCurve(CTransformation::Type type, bool prepared)
{
    CTransformation t;
    t.type = type;
    t.vlogAlpha = 2;
    t.vlogBeta = 25;
    t.sinhCofactor = 150;
    t.decades = 4.5;
    t.maxTransform = 100;
    t.maxQuant = 262144;
    if (prepared)
        t.PrepareKernels();
    return t;
}

// Both signs of magnitudes over many decades, and the values no instrument gives.
std::vector<double> KeptValues()
{
    std::vector<double> v = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             1e200, -1e200};
    for (int k = -40; k <= 80; ++k) {
        v.push_back(std::pow(10.0, k / 8.0));
        v.push_back(-std::pow(10.0, k / 8.0));
    }
    return v;
}

}  // namespace

TEST(TransformationKeptConstants, VLogAndHyperbolicSineGiveTheResultsOfTheFieldsAsTheyAre)
{
    struct Change
    {
        const char* what;
        void (*apply)(CTransformation&);
    };
    const Change changes[] = {
        {"nothing", [](CTransformation&) {}},
        {"alpha", [](CTransformation& t) { t.vlogAlpha = 40; }},
        {"beta", [](CTransformation& t) { t.vlogBeta = 3; }},
        {"cofactor", [](CTransformation& t) { t.sinhCofactor = 5; }},
        {"decades", [](CTransformation& t) { t.decades = 5.25; }},
        {"axis range", [](CTransformation& t) { t.maxTransform = 1024; }},
        {"top of the quantitation range", [](CTransformation& t) { t.maxQuant = 1000; }},
        {"type", [](CTransformation& t) { t.type = CTransformation::Log; }},
    };
    for (const CTransformation::Type type : {CTransformation::VLog, CTransformation::HyperbolicSine}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", changed " << change.what);
            CTransformation kept = MakeCurve(type, true);
            CTransformation plain = MakeCurve(type, false);
            change.apply(kept);
            change.apply(plain);
            int failures = 0;
            for (const double x : KeptValues())
                if (!SameBits(kept.Transform(x), plain.Transform(x)) && ++failures <= 5)
                    ADD_FAILURE() << "x = " << x << ": " << kept.Transform(x) << " against " << plain.Transform(x);
            EXPECT_EQ(failures, 0);
        }
    }
}
