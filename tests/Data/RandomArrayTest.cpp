#include "Data/CRandomArray.h"

#include "mathematics/CNRPlus.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RandomArray, TheDefaultSeedGivesTheSameValuesEveryTime)
{
    CRandomArray first(QStringLiteral("First"), CRandomArray::kUniform, 1000, -4321);
    CNRPlus::UniformRandom();  // draws between the two arrays do not matter with a negative seed
    CRandomArray second(QStringLiteral("Second"), CRandomArray::kUniform, 1000, -4321);
    ASSERT_EQ(first.count(), 1000);
    EXPECT_EQ(first.values(), second.values());
    EXPECT_EQ(first.GetIntProperty(CRandomArray::kNumElementsKey), 1000);
    EXPECT_EQ(first.GetIntProperty(CRandomArray::kSeedKey), -4321);
    double sum = 0;
    for (double v : first.values()) {
        ASSERT_GT(v, 0.0);
        ASSERT_LT(v, 1.0);
        sum += v;
    }
    EXPECT_NEAR(sum / 1000, 0.5, 0.05);
    // A different seed gives other values.
    CRandomArray other(QStringLiteral("Other"), CRandomArray::kUniform, 1000, -99);
    EXPECT_NE(other.values(), first.values());
}

TEST(RandomArray, ValuesComeBackWhenTheKeysAreLoaded)
{
    for (qint32 type : {CRandomArray::kUniform, CRandomArray::kNormal}) {
        SCOPED_TRACE(type);
        CRandomArray saved(QStringLiteral("Random Numbers"), type, 500, -4321);
        // Loading sets the stored keys with the loaded-values notification; the values are
        // generated again from them.
        CRandomArray loaded;
        EXPECT_EQ(loaded.count(), 0);
        loaded.SetIntProperty(CRandomArray::kDistributionTypeKey, type, CPropertyManager::kNotifyLoaded);
        loaded.SetIntProperty(CRandomArray::kSeedKey, -4321, CPropertyManager::kNotifyLoaded);
        loaded.SetIntProperty(CRandomArray::kNumElementsKey, 500, CPropertyManager::kNotifyLoaded);
        EXPECT_EQ(loaded.values(), saved.values());

        // Copying the properties does the same.
        CRandomArray copied;
        copied.CopyFrom(&saved);
        EXPECT_EQ(copied.values(), saved.values());
    }
}

TEST(RandomArray, AChangedCountRegeneratesEveryValueFromTheSeed)
{
    CRandomArray array(QStringLiteral("Array"), CRandomArray::kUniform, 10, -777);
    array.SetIntProperty(CRandomArray::kNumElementsKey, 20, CPropertyManager::kNotifyAlways);
    const CRandomArray fresh(QStringLiteral("Fresh"), CRandomArray::kUniform, 20, -777);
    EXPECT_EQ(array.values(), fresh.values());

    // The same count again changes nothing.
    const QList<double> before = array.values();
    CNRPlus::SetRandomSeed(-5);
    array.SetIntProperty(CRandomArray::kNumElementsKey, 20, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(array.values(), before);
}

TEST(RandomArray, NoValuesStillReseedTheSharedGenerator)
{
    const CRandomArray reference(QStringLiteral("Reference"), CRandomArray::kUniform, 3, -4321);
    CNRPlus::SetRandomSeed(-1);
    CNRPlus::UniformRandom();
    CRandomArray empty(QStringLiteral("Empty"), CRandomArray::kUniform, 0, -4321);
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.GetIntProperty(CRandomArray::kNumElementsKey), 0);
    EXPECT_EQ(double(CNRPlus::UniformRandom()), reference.at(0));
    EXPECT_EQ(double(CNRPlus::UniformRandom()), reference.at(1));
}

TEST(RandomArray, NormalDeviatesOtherTypesAndRefusedCounts)
{
    const CRandomArray normal(QStringLiteral("Normal"), CRandomArray::kNormal, 20000, -4321);
    double sum = 0;
    double squares = 0;
    for (double v : normal.values()) {
        sum += v;
        squares += v * v;
    }
    const double mean = sum / 20000;
    EXPECT_NEAR(mean, 0.0, 0.05);
    EXPECT_NEAR(std::sqrt(squares / 20000 - mean * mean), 1.0, 0.05);

    CRandomArray other(QStringLiteral("Other"), CRandomArray::kUniform, 5, -4321);
    other.SetIntProperty(CRandomArray::kDistributionTypeKey, 2, CPropertyManager::kSilent);
    other.Generate(8, -4321);
    EXPECT_EQ(other.values(), QList<double>(8, 0.0));

    struct Case
    {
        int count;
    };
    for (const Case c : {Case{-3}, Case{CRandomArray::kMaxElements + 1}, Case{std::numeric_limits<int>::max()}}) {
        CRandomArray refused(QStringLiteral("Refused"), CRandomArray::kUniform, 4, -4321);
        refused.Generate(c.count, -4321);
        EXPECT_EQ(refused.count(), 0) << c.count;
        EXPECT_EQ(refused.GetIntProperty(CRandomArray::kNumElementsKey), 0) << c.count;
    }
}

}  // namespace
