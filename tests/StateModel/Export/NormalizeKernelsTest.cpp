// The arithmetic of the normalisation: the natural order of display names, the candidates under
// duplicate names and the mapping of a column between two VLog betas.

#include "StateModel/Export/NormalizeKernels.h"

#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace zv::normalize;

TEST(NormalizeKernels, DisplayNamesSortNaturallyAndDuplicatesPointAtTheFirst)
{
    struct Case
    {
        QStringList names;
        QStringList sorted;
        std::vector<int> first;
    };
    const Case cases[] = {
        {{"CD10", "CD4", "cd8"}, {"CD4", "cd8", "CD10"}, {1, 2, 0}},
        {{"FL2", "FL10", "FL1"}, {"FL1", "FL2", "FL10"}, {2, 0, 1}},
        {{"CD3", "CD19", "CD3"}, {"CD3", "CD3", "CD19"}, {0, 0, 1}},
        {{"b", "A", "a"}, {"A", "a", "b"}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        const Candidates candidates = SortCandidates(c.names);
        EXPECT_EQ(candidates.sortedNames, c.sorted) << c.names.join(',').toStdString();
        EXPECT_EQ(candidates.firstIndex, c.first) << c.names.join(',').toStdString();
    }
    EXPECT_TRUE(NaturalLess(QStringLiteral("x2"), QStringLiteral("x010")));
    EXPECT_FALSE(NaturalLess(QStringLiteral("x10"), QStringLiteral("x10")));
}

class VLogPair : public ::testing::Test
{
protected:
    // Copies of one display transform, as the normalisation makes them: a copy keeps the beta
    // it is given instead of computing its own.
    void SetUp() override
    {
        CSmartTransform display;
        display.SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::VLog, CPropertyManager::kNotifyAlways);
        display.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 262144.0, CPropertyManager::kNotifyAlways);
        // Its settings are made whole once, as a shown display transform's are.
        display.AcquireTransformation();
        display.ReleaseTransformation();
        for (CSmartTransform* t : {&from, &to})
            t->CopyTransform(&display);
    }
    void TearDown() override
    {
        if (acquired) {
            from.ReleaseTransformation();
            to.ReleaseTransformation();
        }
    }
    void Acquire()
    {
        a = from.AcquireTransformation();
        b = to.AcquireTransformation();
        acquired = true;
    }
    CSmartTransform from;
    CSmartTransform to;
    const CTransformation* a = nullptr;
    const CTransformation* b = nullptr;
    bool acquired = false;
    const std::vector<double> values = {0.0, 5.0, 120.0, 3000.0, 45000.0, 200000.0};
};

TEST_F(VLogPair, SameBetaIsTheIdentity)
{
    for (CSmartTransform* t : {&from, &to})
        t->SetDoubleProperty(CSmartTransform::kVLogBetaKey, 6.5, CPropertyManager::kNotifyAlways);
    Acquire();
    std::vector<double> out(values.size());
    MapColumn(a, b, values.data(), out.data(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(out[i], values[i], 1e-12 * std::max(1.0, std::fabs(values[i]))) << values[i];
}

TEST_F(VLogPair, ValuesKeepTheirDisplayPositionUnderTheOtherBeta)
{
    from.SetDoubleProperty(CSmartTransform::kVLogBetaKey, 4.0, CPropertyManager::kNotifyAlways);
    to.SetDoubleProperty(CSmartTransform::kVLogBetaKey, 9.0, CPropertyManager::kNotifyAlways);
    Acquire();
    std::vector<double> out(values.size());
    MapColumn(a, b, values.data(), out.data(), values.size());
    bool moved = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double before = a->Transform(a->LinearToQuantitated(values[i]));
        const double after = b->Transform(b->LinearToQuantitated(out[i]));
        EXPECT_NEAR(after, before, 1e-6 * std::max(1.0, std::fabs(before))) << values[i];
        moved = moved || std::fabs(out[i] - values[i]) > 1e-6 * std::max(1.0, values[i]);
        EXPECT_DOUBLE_EQ(MapValue(a, b, values[i]), out[i]);
    }
    EXPECT_TRUE(moved);
    // Without either transformation the column is copied.
    MapColumn(nullptr, b, values.data(), out.data(), values.size());
    EXPECT_EQ(out, values);
}

}  // namespace
