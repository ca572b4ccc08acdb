// The prepare pass: the included measurements from the graph's choices (switched on the first
// time, switched off beyond the limit), the two keys and when they ask for a rebuild, and the
// stages with their degrees and positions.

#include "StateModel/Halvex/HalvexTestModel.h"

#include "Information/CInformationUnit.h"

#include <gtest/gtest.h>

#include <functional>

using halvextest::HalvexModel;
using IP = CZV_HalvexIncludedParameter;

namespace {

HalvexModel& WithProfiles(HalvexModel& m, qint32 count)
{
    for (qint32 i = 0; i < count; ++i)
        m.AddProfile(QStringLiteral("P%1").arg(i), i);
    return m;
}

}  // namespace

TEST(HalvexPrepare, ZonesFollowTheShownStages)
{
    {
        // No stage shown: "Total" is active at x 0.5 and the only column.
        HalvexModel m(1, 2);
        WithProfiles(m, 2);
        m.AddStage(QStringLiteral("S1"), 0, 50, true, false);
        std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true);
        m.Prepare(choices);
        m.zones->StoreValues();
        ASSERT_EQ(m.zones->GetChildCount(), 2);
        CZV_HalvexZone* total = m.zones->GetZoneAt(0);
        EXPECT_TRUE(total->GetBoolProperty(CZV_HalvexZone::kHalvexZoneActiveKey));
        ASSERT_EQ(total->GetChildCount(), 3);
        for (qint32 j = 0; j < 3; ++j) {
            CZV_HalvexDegree* degree = total->GetDegreeAt(j);
            EXPECT_EQ(degree->GetName(), QStringLiteral("Degree%1").arg(j));
            EXPECT_DOUBLE_EQ(degree->GetDoubleProperty(CZV_HalvexDegree::kHalvexDegreeMidXKey), 0.5);
            EXPECT_DOUBLE_EQ(degree->GetDoubleProperty(CZV_HalvexDegree::kHalvexDegreeMidYKey), j + 0.5);
        }
        EXPECT_EQ(total->GetDegreeAt(1)->GetChildCount(), 4);
        EXPECT_EQ(total->GetDegreeAt(2)->GetChildCount(), 4);
        EXPECT_EQ(m.zones->GetZoneAt(1)->GetChildCount(), 0);
        EXPECT_EQ(m.zones->CountActiveZones(), 1);
    }
    // S1 and S3 shown, S2 hidden: "Total" inactive at x 0, S1 0.5, S3 1.5, S2 without degrees.
    HalvexModel m(1, 1);
    WithProfiles(m, 1);
    m.AddStage(QStringLiteral("S1"), 0, 30);
    m.AddStage(QStringLiteral("S2"), 30, 60, true, false);
    m.AddStage(QStringLiteral("S3"), 60, 100);
    std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true);
    m.Prepare(choices);
    const double x[] = {0.0, 0.5, -1, 1.5};
    for (qint32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CZV_HalvexZone* zone = m.zones->GetZoneAt(i);
        EXPECT_EQ(zone->GetName(), m.Stage(i)->GetName());
        EXPECT_EQ(zone->GetStage(), m.Stage(i));
        if (x[i] < 0) {
            EXPECT_EQ(zone->GetChildCount(), 0);
            continue;
        }
        ASSERT_EQ(zone->GetChildCount(), 2);
        EXPECT_DOUBLE_EQ(zone->GetDegreeAt(1)->midX, x[i]);
    }
    EXPECT_FALSE(m.zones->GetZoneAt(0)->active);
    EXPECT_EQ(m.zones->CountActiveZones(), 2);
}

TEST(HalvexPrepare, IncludedMeasurementsAreSwitchedOnAndOffWithinTheLimit)
{
    HalvexModel m(1, 10);
    WithProfiles(m, 5);
    // The first time, none switched on: the first three are.
    std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(false);
    CZV_HalvexIncludeResult r = m.Prepare(choices);
    EXPECT_EQ(r.switchedOn, (std::vector<qint32>{0, 1, 2}));
    EXPECT_TRUE(r.switchedOff.empty());
    EXPECT_EQ(m.included->CountEnabled(), 3);
    EXPECT_TRUE(choices[2].include);
    EXPECT_FALSE(choices[3].include);

    // A fourth switched on is switched off again, with the limit 3.
    choices[3].include = true;
    r = m.Prepare(choices);
    EXPECT_EQ(r.switchedOff, (std::vector<qint32>{3}));
    EXPECT_EQ(r.limit, 3);
    EXPECT_EQ(HalvexLimitMessage(choices[3].profile->GetName(), r.limit),
              QStringLiteral("P3 plot had to be turned off because it exceeded 3"));
    EXPECT_FALSE(choices[3].include);

    // Afterwards the limit is 8: a ninth is switched off.
    HalvexModel big(1, 10);
    WithProfiles(big, 9);
    big.options.firstTime = false;
    std::vector<CZV_HalvexMeasurementChoice> all = big.Choices(true);
    r = big.Prepare(all);
    EXPECT_TRUE(r.switchedOn.empty());
    EXPECT_EQ(r.switchedOff, (std::vector<qint32>{8}));
    EXPECT_EQ(r.limit, 8);
    EXPECT_EQ(big.included->CountEnabled(), 8);
    EXPECT_EQ(big.included->GetCombinationsEntered(), 6561);
    EXPECT_EQ(big.zones->GetZoneAt(0)->GetChildCount(), 9);
}

TEST(HalvexPrepare, KeysAndWhenTheyRebuild)
{
    HalvexModel m(1, 3);
    CZV_CellTypeParameter* cd3 = m.AddProfile(QStringLiteral("CD3"), 0);
    m.AddProfile(QStringLiteral("CD19"), 1);
    m.AddProfile(QStringLiteral("CD45"), 2);
    m.options.firstTime = false;
    std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true);
    choices[0].filter = IP::kNormalOnly;
    choices[1].filter = IP::kLowOnlyFilter;
    choices[2].include = false;
    CZV_HalvexIncludeResult r = m.Prepare(choices);
    EXPECT_EQ(r.parameterKey, QStringLiteral("A,a: CD3\tB,b: CD19\t"));
    EXPECT_EQ(r.filterKey, QStringLiteral("CD3n CD19- "));
    EXPECT_TRUE(r.rebuild);  // nothing was built before
    EXPECT_FALSE(m.Prepare(choices).rebuild);

    // Each change that alters what is counted rebuilds; the stages are rebuilt with it.
    struct Change
    {
        const char* what;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    CZV_CellTypeZone* stage = nullptr;
    CZV_CellTypeZone* second = nullptr;
    const Change changes[] = {
        {"another stage", [&] { stage = m.AddStage(QStringLiteral("S1"), 0, 50, true, false); },
         [&] { m.cellType->GetAllCellTypeZones()->DeleteChild(stage, false, false); }},
        {"another shown stage",
         [&] {
             stage = m.AddStage(QStringLiteral("S1"), 0, 50);
             second = m.AddStage(QStringLiteral("S2"), 50, 100, true, false);
             m.Prepare(choices);
             second->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, true, CPropertyManager::kSilent);
         },
         [&] {
             m.cellType->GetAllCellTypeZones()->DeleteChild(stage, false, false);
             m.cellType->GetAllCellTypeZones()->DeleteChild(second, false, false);
         }},
        {"another measurement", [&] { choices[2].include = true; }, [&] { choices[2].include = false; }},
        {"another filter", [&] { choices[1].filter = IP::kHighOnlyFilter; },
         [&] { choices[1].filter = IP::kLowOnlyFilter; }},
        {"a missing child", [&] { m.included->DeleteChild(m.included->GetChild(QStringLiteral("CD19")), false, false); },
         [] {}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        EXPECT_TRUE(m.Prepare(choices).rebuild);
        change.undo();
        m.Prepare(choices);
        EXPECT_FALSE(m.Prepare(choices).rebuild);
    }

    // A renamed measurement: new keys, no rebuild, the statistics stay.
    CDumbObject* firstStat = m.zones->GetZoneAt(0)->GetDegreeAt(1)->GetChildAt(0);
    cd3->SetUserName(QStringLiteral("CD3 PE"), CPropertyManager::kSilent);
    r = m.Prepare(choices);
    EXPECT_FALSE(r.rebuild);
    EXPECT_EQ(r.parameterKey, QStringLiteral("A,a: CD3 PE\tB,b: CD19\t"));
    EXPECT_EQ(r.filterKey, QStringLiteral("CD3 PEn CD19- "));
    EXPECT_EQ(m.zones->GetZoneAt(0)->GetDegreeAt(1)->GetChildAt(0), firstStat);
    EXPECT_EQ(m.included->GetChild(QStringLiteral("CD3"))->GetStringProperty(CDumbObject::kUserNameKey),
              QStringLiteral("CD3 PE"));
    EXPECT_FALSE(m.Prepare(choices).rebuild);
}

TEST(HalvexPrepare, KeysArePublishedInTheGraphsGroup)
{
    HalvexModel m(1, 1);
    m.AddProfile(QStringLiteral("CD3"), 0);
    std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true);
    choices[0].filter = IP::kLowAndHighOnly;
    CAllInformation* info = m.t.tree.information;
    BuildHalvexIncludedParameters(m.cellType, m.included, m.zones, choices, m.options, QString(), QString(), info,
                                  QStringLiteral("Host"));
    CInformationUnit* key = info->FindUnit(QStringLiteral("CT_Host_ParameterKey"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetPropertyValue(CDumbObject::kValueKey).toString(), QStringLiteral("A,a: CD3 "));
    ASSERT_NE(info->FindUnit(QStringLiteral("CT_Host_FilterKey")), nullptr);
    EXPECT_TRUE(m.cellType->GetInformationSections().contains(QStringLiteral("CT_Host")));
}

TEST(HalvexPrepare, TheFinishPublishesEveryStatisticOnlyBelow200Combinations)
{
    struct Case
    {
        qint32 measurements;  // 3^5 = 243 combinations
        bool everyStatistic;
    };
    for (const Case c : {Case{2, true}, Case{5, false}}) {
        SCOPED_TRACE(c.measurements);
        HalvexModel m(1, c.measurements);
        WithProfiles(m, c.measurements);
        m.options.firstTime = false;
        std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true);
        m.Prepare(choices);
        m.SetRow(0, std::vector<double>(size_t(c.measurements), 5.0), 50);
        ASSERT_TRUE(m.Accumulate());
        CZV_HalvexStat* asked = dynamic_cast<CZV_HalvexStat*>(m.zones->GetZoneAt(0)->GetDegreeAt(1)->GetChild("2"));
        ASSERT_NE(asked, nullptr);
        asked->SetBoolProperty(CZV_HalvexStat::kHalvexStatAddStatToInfoKey, true, CPropertyManager::kSilent);
        CAllInformation* info = m.t.tree.information;
        const QString section = HalvexSectionName(m.cellType, QStringLiteral("Host"));
        // The one event's combination keeps just under one abnormal event after the adjustment.
        EXPECT_EQ(FinishHalvexAnalysis(m.zones, m.included, m.options, info, section), 0);
        const QString stage = section + QStringLiteral("__") + m.zones->GetZoneAt(0)->GetStringProperty(CDumbObject::kUserNameKey);
        EXPECT_NE(info->FindUnit(stage + QStringLiteral("_A+_Events")), nullptr);
        EXPECT_EQ(info->FindUnit(stage + QStringLiteral("_a-_Events")) != nullptr, c.everyStatistic);
    }
}
