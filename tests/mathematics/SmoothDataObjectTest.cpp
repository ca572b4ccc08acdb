#include "Data/CData.h"
#include "Data/DataSmoothing.h"
#include "mathematics/CStatistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SmoothDataObject, SmoothsOneDimensionalValuesInPlace)
{
    CData data(40, 1, 1);
    data.GetValues()[3] = 30.0;
    data.GetValues()[20] = 10.0;
    std::vector<double> input(data.GetValues(), data.GetValues() + 40);
    std::vector<double> expected(40);
    CStatistics::SmoothArray(input.data(), expected.data(), 40, 2.0, 3.0, true);
    const int counter = data.GetChangeCounter();

    ASSERT_TRUE(zv::SmoothDataObject(&data, 2.0, 3.0, true));
    double total = 0;
    for (int i = 0; i < 40; ++i) {
        EXPECT_DOUBLE_EQ(data.GetValues()[i], expected[std::size_t(i)]) << i;
        total += data.GetValues()[i];
    }
    // The kernel is trimmed at the ends, so the mass stays inside.
    EXPECT_NEAR(total, 40.0, 1e-9);
    EXPECT_GT(data.GetValues()[2], 0.0);
    EXPECT_GT(data.GetChangeCounter(), counter);
}

TEST(SmoothDataObject, RefusesWhatItCannotSmooth)
{
    CData twoD(4, 4, 1);
    CData empty;
    CData oneD(10, 1, 1);
    struct Case
    {
        const char* what;
        CData* object;
        double sd;
        double numSDs;
    };
    const std::vector<Case> cases = {
        {"no object", nullptr, 1.0, 3.0}, {"no values", &empty, 1.0, 3.0}, {"two dimensions", &twoD, 1.0, 3.0},
        {"sd of 0", &oneD, 0.0, 3.0},     {"negative width", &oneD, 1.0, -1.0},
    };
    oneD.GetValues()[5] = 1.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(zv::SmoothDataObject(c.object, c.sd, c.numSDs, false));
    }
    EXPECT_EQ(oneD.GetValues()[5], 1.0);
    EXPECT_EQ(oneD.GetValues()[4], 0.0);
}

}  // namespace
