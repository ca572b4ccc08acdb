// The combination list of the included measurements and the normal-range chances each included
// measurement takes from its profile and its cell type's exclusion threshold.

#include "StateModel/Halvex/HalvexTestModel.h"

#include "StateModel/CellTypes/ZV_CellTypeTable.h"

#include <gtest/gtest.h>

using halvextest::HalvexModel;
using IP = CZV_HalvexIncludedParameter;

namespace {

// An included measurement with the chances set by hand.
// An included measurement set up from the profile (null: an enabled child without a profile).
IP* AddIncluded(HalvexModel& m, CZV_CellTypeParameter* profile, qint32 mode)
{
    auto* child = new IP(profile ? profile->GetName() : QStringLiteral("Unlinked"), QString());
    m.included->AddChild(child);
    child->Configure(profile, 0, mode);
    return child;
}

}  // namespace

TEST(HalvexCombinations, ListsEveryAllowedCombinationOnceByDegree)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<qint32, bool>> measurements;  // mode, linked
        bool firstEnabled;
        std::vector<size_t> perDegree;  // records per map
        qint32 entered;
        qint64 walk;
    };
    const Case cases[] = {
        {"none enabled", {}, true, {1}, 1, 1},
        {"one in mode 0", {{0, true}}, true, {1, 2}, 3, 3},
        {"one high only", {{1, true}}, true, {1, 1}, 2, 3},
        {"one low only", {{2, true}}, true, {1, 1}, 2, 3},
        {"two in mode 0", {{0, true}, {0, true}}, true, {1, 4, 4}, 9, 9},
        {"an enabled child without profile", {{0, true}, {0, false}}, true, {1, 2, 0}, 3, 9},
        {"mode 0 and high only", {{0, true}, {1, true}}, true, {1, 3, 2}, 6, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HalvexModel m(1, 2);
        for (size_t i = 0; i < c.measurements.size(); ++i) {
            CZV_CellTypeParameter* profile =
                c.measurements[i].second ? m.AddProfile(QStringLiteral("P%1").arg(i), qint32(i)) : nullptr;
            AddIncluded(m, profile, c.measurements[i].first);
        }
        m.included->BuildCombinations();
        const CZV_HalvexCombinationList& list = m.included->GetCombinations();
        ASSERT_EQ(list.size(), c.perDegree.size());
        for (size_t d = 0; d < list.size(); ++d)
            EXPECT_EQ(list[d].size(), c.perDegree[d]) << "degree " << d;
        EXPECT_EQ(m.included->GetCombinationsEntered(), c.entered);
        EXPECT_EQ(m.included->GetWalkCount(), c.walk);
        ASSERT_EQ(list[0].count(0), 1u);
        EXPECT_EQ(list[0].at(0).name, QStringLiteral("0"));
        for (size_t d = 0; d < list.size(); ++d) {
            for (const auto& [key, record] : list[d]) {
                EXPECT_EQ(record.key, key);
                EXPECT_EQ(record.name, QString::number(key));
                EXPECT_EQ(qsizetype(record.letters.size()), qsizetype(d));
            }
        }
    }
}

TEST(HalvexCombinations, RecordsCarryProbabilityLabelLettersAndMarkers)
{
    HalvexModel m(1, 2);
    CZV_CellTypeParameter* a = m.AddProfile(QStringLiteral("CD3"), 0);
    CZV_CellTypeParameter* b = m.AddProfile(QStringLiteral("CD19"), 1);
    a->SetUIntProperty(CZV_CellTypeParameter::kParameterColorKey, 0xFF112233u, CPropertyManager::kSilent);
    b->SetUIntProperty(CZV_CellTypeParameter::kParameterColorKey, 0xFF445566u, CPropertyManager::kSilent);

    // None enabled: only "0", probability 1, no label, letters or marker, active.
    m.included->BuildCombinations();
    {
        const CZV_HalvexCombination& only = m.included->GetCombinations()[0].at(0);
        EXPECT_DOUBLE_EQ(only.probability, 1.0);
        EXPECT_TRUE(only.label.isEmpty());
        EXPECT_TRUE(only.letters.isEmpty());
        EXPECT_TRUE(only.active);
        EXPECT_TRUE(only.markers.empty());
    }

    // One in mode 0: {0: 1 - 2b}, {1 "a-" b, 2 "A+" b}; the grey marker on "0" as first child.
    IP* first = AddIncluded(m, a, 0);
    const double fp = first->GetFalsePositiveProbability();
    ASSERT_GT(fp, 0.0);
    m.included->BuildCombinations();
    {
        const CZV_HalvexCombinationList& list = m.included->GetCombinations();
        EXPECT_NEAR(list[0].at(0).probability, 1 - 2 * fp, 1e-15);
        ASSERT_EQ(list[0].at(0).markers.size(), 1u);
        EXPECT_EQ(list[0].at(0).markers[0].colour, 0xFFA0A0A4u);
        const CZV_HalvexCombination& low = list[1].at(1);
        const CZV_HalvexCombination& high = list[1].at(2);
        EXPECT_EQ(low.label, QStringLiteral("a-"));
        EXPECT_EQ(high.label, QStringLiteral("A+"));
        EXPECT_DOUBLE_EQ(low.probability, fp);
        ASSERT_EQ(high.markers.size(), 1u);
        EXPECT_EQ(high.markers[0].colour, 0xFF112233u);
        EXPECT_TRUE(high.markers[0].high);
        EXPECT_FALSE(low.markers[0].high);
    }

    // High only: {0: 1 - b}, {2 "A+"}, walk 3.
    first->Configure(a, 0, IP::kHighOnly);
    m.included->BuildCombinations();
    {
        const CZV_HalvexCombinationList& list = m.included->GetCombinations();
        EXPECT_NEAR(list[0].at(0).probability, 1 - fp, 1e-15);
        ASSERT_EQ(list[1].size(), 1u);
        EXPECT_EQ(list[1].begin()->first, 2u);
        EXPECT_EQ(list[1].begin()->second.label, QStringLiteral("A+"));
        EXPECT_EQ(m.included->GetWalkCount(), 3);
    }

    // Two in mode 0: key 5 is A high and b low, "A+b-", letters "Ab", degree 2.
    first->Configure(a, 0, IP::kHighAndLow);
    AddIncluded(m, b, 0);
    m.included->BuildCombinations();
    {
        const CZV_HalvexCombination* five = m.included->FindCombination(2, 5);
        ASSERT_NE(five, nullptr);
        EXPECT_EQ(five->label, QStringLiteral("A+b-"));
        EXPECT_EQ(five->letters, QStringLiteral("Ab"));
        EXPECT_NEAR(five->probability, fp * fp, 1e-18);
        EXPECT_EQ(five->markers.size(), 2u);
        EXPECT_EQ(m.included->FindCombination(1, 5), nullptr);
    }

    // An abnormal marker of a profile that is switched off makes the combination inactive; its
    // normal markers do not.
    b->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, false, CPropertyManager::kSilent);
    m.included->BuildCombinations();
    EXPECT_TRUE(m.included->FindCombination(1, 2)->active);   // A+ with b normal
    EXPECT_FALSE(m.included->FindCombination(1, 3)->active);  // b- alone
    EXPECT_FALSE(m.included->FindCombination(2, 5)->active);

    // A disabled first child: no grey marker on "0".
    first->SetBoolProperty(IP::kIncludeEnabledKey, false, CPropertyManager::kSilent);
    m.included->BuildCombinations();
    EXPECT_TRUE(m.included->GetCombinations()[0].at(0).markers.empty());
    EXPECT_EQ(m.included->CountEnabled(), 1);
}

TEST(HalvexCombinations, ConfigureTakesTheChancesFromTheNormalRangeAndTheExclusionThreshold)
{
    struct Case
    {
        const char* what;
        double exclusionProbability;
        qint32 classifying;  // profiles used for classifying: the threshold's degrees of freedom
        double threshold;  // the exclusion threshold the table finds
        double falsePositive;
        double tolerance;
    };
    const Case cases[] = {
        // The error function's table steps by 0.001: the tails come out within 3e-6 of the exact.
        {"no exclusion", 0.0, 1, -1, 0.0013499, 5e-6},
        // threshold about 13.82: a about 0.000174, b = 0.00135 - a
        {"exclusion 0.001 with two profiles", 0.001, 2, 13.82, 0.001176, 1e-5},
        // threshold about 10: a about 0.00143 is above b, which stays
        {"a larger than b", 0.0016, 1, 10.0, 0.0013499, 5e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HalvexModel m(1, 2);
        CZV_CellTypeParameter* profile = m.AddProfile(QStringLiteral("CD3"), 0);
        if (c.classifying > 1)
            m.AddProfile(QStringLiteral("CD19"), 1);
        profile->SetDoubleProperty(CZV_CellTypeParameter::kParameterNormalRangeKey, 3.0, CPropertyManager::kSilent);
        m.cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, c.exclusionProbability,
                                      CPropertyManager::kSilent);
        m.t.Prepare();
        m.t.Finish();
        const double t = m.cellType->GetTable()->GetExclusionThreshold();
        if (c.threshold > 0) {
            EXPECT_NEAR(t, c.threshold, 0.3);
        }
        for (const qint32 mode : {0, 1, 2}) {
            IP child(QStringLiteral("CD3"), QString());
            child.Configure(profile, 2, mode);
            EXPECT_NEAR(child.GetFalsePositiveProbability(), c.falsePositive, c.tolerance) << "threshold " << t;
            const double nr = mode == 0 ? 1 - 2 * child.GetFalsePositiveProbability()
                                        : 1 - child.GetFalsePositiveProbability();
            EXPECT_DOUBLE_EQ(child.GetNormalRangeProbability(), nr);
            EXPECT_DOUBLE_EQ(child.GetDoubleProperty(IP::kNormalRangeProbabilityKey), nr);
            EXPECT_DOUBLE_EQ(child.GetDoubleProperty(IP::kFalsePositiveProbabilityKey),
                             child.GetFalsePositiveProbability());
            EXPECT_EQ(child.GetColumn(), 0);
            EXPECT_EQ(child.GetFilter(), 2);
            EXPECT_EQ(child.GetMode(), mode);
        }
    }
    // Modes 1 and 2 at range 3 without exclusion: about 0.9986501; mode 0 about 0.9973002.
    HalvexModel m(1, 1);
    CZV_CellTypeParameter* profile = m.AddProfile(QStringLiteral("CD3"), 0);
    profile->SetDoubleProperty(CZV_CellTypeParameter::kParameterNormalRangeKey, 3.0, CPropertyManager::kSilent);
    m.cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.0, CPropertyManager::kSilent);
    m.t.Prepare();
    m.t.Finish();
    IP child(QStringLiteral("CD3"), QString());
    child.Configure(profile, 0, 0);
    EXPECT_NEAR(child.GetNormalRangeProbability(), 0.9973002, 1e-5);
    child.Configure(profile, 0, 1);
    EXPECT_NEAR(child.GetNormalRangeProbability(), 0.9986501, 5e-6);
}

TEST(HalvexCombinations, ConfigureWithoutCellTypeOrColumnKeepsTheChances)
{
    HalvexModel m(1, 1);
    CZV_CellTypeParameter* profile = m.AddProfile(QStringLiteral("CD3"), 0);
    m.t.Prepare();
    m.t.Finish();
    IP child(QStringLiteral("CD3"), QString());
    child.Configure(profile, 0, 0);
    const double fp = child.GetFalsePositiveProbability();
    ASSERT_GT(fp, 0.0);

    // A profile outside any cell type: link, column, filter and mode only.
    CZV_CellTypeParameter loose(QStringLiteral("Loose"), QString());
    loose.SetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey, 5, CPropertyManager::kSilent);
    loose.SetDoubleProperty(CZV_CellTypeParameter::kParameterNormalRangeKey, 1.0, CPropertyManager::kSilent);
    child.Configure(&loose, 4, 2);
    EXPECT_EQ(child.GetProfile(), &loose);
    EXPECT_EQ(child.GetColumn(), 5);
    EXPECT_EQ(child.GetFilter(), 4);
    EXPECT_EQ(child.GetMode(), 2);
    EXPECT_DOUBLE_EQ(child.GetFalsePositiveProbability(), fp);

    // No AssociatedParameter: column -1.
    profile->SetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey, -1, CPropertyManager::kSilent);
    child.Configure(profile, 0, 0);
    EXPECT_EQ(child.GetColumn(), -1);
}
