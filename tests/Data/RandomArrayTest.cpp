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

// The tables the program's trees hold (the application's 100 000 and the compensation system's
// 200 000 of seed -4321), with the draw that follows them: the same whether an array draws its
// values or takes those of an earlier array of the same keys.
TEST(RandomArray, TheDefaultTablesAndTheDrawsAfterThemStayTheSame)
{
    struct Case
    {
        qint32 type;
        int count;
        double first, second, last, sum, nextUniform;
    };
    const Case cases[] = {
        {CRandomArray::kUniform, 100000, 0.82530832290649414, 0.38608959317207336, 0.2047325074672699,
         50032.18875718629, 0.43635872006416321},
        {CRandomArray::kUniform, 200000, 0.82530832290649414, 0.38608959317207336, 0.20428630709648132,
         99965.341907318681, 0.60238605737686157},
        {CRandomArray::kNormal, 100000, -0.40314167737960815, 1.1513025760650635, -1.1696121692657471,
         13.502236500036872, 0.74675953388214111},
        {CRandomArray::kNormal, 200000, -0.40314167737960815, 1.1513025760650635, -0.84102678298950195,
         174.24541377400789, 0.70138216018676758},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << c.type << " " << c.count << " round " << round);
            // Draws before the array do not matter with a negative seed.
            CNRPlus::SetRandomSeed(-1);
            CNRPlus::UniformRandom();
            const CRandomArray array(QStringLiteral("Random Numbers"), c.type, c.count, -4321);
            EXPECT_EQ(double(CNRPlus::UniformRandom()), c.nextUniform);
            ASSERT_EQ(array.count(), c.count);
            EXPECT_EQ(array.at(0), c.first);
            EXPECT_EQ(array.at(1), c.second);
            EXPECT_EQ(array.at(c.count - 1), c.last);
            double sum = 0;
            for (double v : array.values())
                sum += v;
            EXPECT_EQ(sum, c.sum);
        }
    }
    // Arrays of the same keys share one list of values.
    const CRandomArray first(QStringLiteral("First"), CRandomArray::kUniform, 100000, -4321);
    const CRandomArray second(QStringLiteral("Second"), CRandomArray::kUniform, 100000, -4321);
    EXPECT_EQ(first.values().constData(), second.values().constData());
}

// The Gaussian deviate kept over from an odd count of normal values is there after the array,
// and a uniform array leaves a kept deviate alone.
TEST(RandomArray, TheKeptGaussianDeviateFollowsTheArray)
{
    constexpr double kNextDeviate = -0.051734376698732376;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const CRandomArray normal(QStringLiteral("Normal"), CRandomArray::kNormal, 1001, -4321);
        EXPECT_EQ(double(CNRPlus::GaussianDeviate()), kNextDeviate);
        const CRandomArray again(QStringLiteral("Normal"), CRandomArray::kNormal, 1001, -4321);
        const CRandomArray uniform(QStringLiteral("Uniform"), CRandomArray::kUniform, 100000, -4321);
        EXPECT_EQ(double(CNRPlus::GaussianDeviate()), kNextDeviate);
    }
}

}  // namespace
