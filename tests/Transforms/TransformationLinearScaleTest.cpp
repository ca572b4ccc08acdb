// The Linear mapping onto scale range 1 as a plain value (LinearScale) maps every float to the bit
// what LinearToScale maps it to, with the division skipped only where that cannot change it, and
// other types give no such map.

#include "Transforms/CTransformation.h"
#include "support/SameBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Edges, the values no instrument gives, and random floats over many decades.
std::vector<float> Floats()
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> v = {0.0f, -0.0f, 1e-45f, -1e-40f, std::numeric_limits<float>::min(), 0.1f, 1.0f, 99.999f,
                            100.0f, 101.0f, 3.4e38f, -3.4e38f, inf, -inf};
    std::mt19937 random(5);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-140, 127);
    for (int i = 0; i < 20000; ++i)
        v.push_back(std::ldexp(mantissa(random), exponent(random)));
    return v;
}

TEST(TransformationLinearScale, MapsEveryFloatAsTheOneValueMappingDoes)
{
    struct Case
    {
        const char* name;
        double range, maxQuant, factor, lowScale, transformedLow;
        bool quotientIsValue;
    };
    const Case cases[] = {
        {"equal round ranges", 100, 100, 1, 0, 0, true},
        {"equal ranges with an offset", 101, 101, 100.0 / 101, -0.25, 3, true},
        {"a range of many bits", 100.1 / 3, 100.1 / 3, 3, 0, 0, false},
        {"a range of 30 bits", 1 + std::ldexp(1.0, -29), 1 + std::ldexp(1.0, -29), 1, 0, 0, false},
        {"a range of 29 bits", 1 + std::ldexp(1.0, -28), 1 + std::ldexp(1.0, -28), 1, 0, 0, true},
        {"a huge range", 1e40, 1e40, 1e-38, 0, 0, false},
        {"a tiny range", 1e-40, 1e-40, 1e42, 0, 0, false},
        {"different ranges", 100, 262144, 4, 0.5, 0, false},
    };
    const std::vector<float> floats = Floats();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTransformation t;
        t.type = CTransformation::Linear;
        t.maxTransform = c.range;
        t.maxQuant = c.maxQuant;
        t.scaleFactor = c.factor;
        t.lowScale = c.lowScale;
        t.transformedLow = c.transformedLow;
        t.PrepareKernels();
        CTransformation::LinearScaleMap map;
        ASSERT_TRUE(t.LinearScale(map));
        EXPECT_EQ(map.quotientIsValue, c.quotientIsValue);
        int differing = 0;
        for (const float v : floats) {
            const double expected = t.LinearToScale(double(v));
            const double mapped = map.quotientIsValue ? map.OfFloat<true>(v) : map.OfFloat<false>(v);
            differing += !SameBits(mapped, expected) && !(std::isnan(mapped) && std::isnan(expected));
            // The division is never wrong to do.
            differing += !SameBits(map.OfFloat<false>(v), expected) && !std::isnan(expected);
        }
        EXPECT_EQ(differing, 0);
    }
    CTransformation log;
    log.type = CTransformation::Log;
    CTransformation::LinearScaleMap untouched;
    untouched.range = 7;
    EXPECT_FALSE(log.LinearScale(untouched));
    EXPECT_EQ(untouched.range, 7);
}

}  // namespace
