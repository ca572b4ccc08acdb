// The records' own passes: running statistics over files (statistic with its trend, degree,
// stage, container), the sums and percents of a stage, the normal adjustment with its
// significance test, the ordering of the segments, the information entries, the averaged
// display, the rebuild of a degree's statistics, the hit test, the animation messages and the
// collections of named statistics.

#include "StateModel/Halvex/HalvexTestModel.h"

#include "Information/CInformationUnit.h"
#include "StateModel/Halvex/HalvexRunningStatistics.h"
#include "Utilities/ScriptQuoting.h"
#include "support/ArchiveRoundTrip.h"
#include "mathematics/CStatistics.h"

#include <gtest/gtest.h>

#include <cmath>

using halvextest::HalvexModel;
using HS = CZV_HalvexStat;
namespace rs = zv::halvex;

namespace {

// A record of the key with the label and probability.
CZV_HalvexCombination Record(quint64 key, const QString& label, double probability = 0.01, bool active = true)
{
    CZV_HalvexCombination r;
    r.key = key;
    r.name = QString::number(key);
    r.label = label;
    r.probability = probability;
    r.active = active;
    return r;
}

// A stage "Stg" of the model with degree maps as given.
struct StageCase
{
    explicit StageCase(const std::vector<std::vector<CZV_HalvexCombination>>& degrees, const QString& name = "Stg")
        : m(1, 1)
    {
        stage = m.AddStage(name, 0, 100);
        zone = new CZV_HalvexZone(name, QString());
        m.zones->AddChild(zone);
        zone->Setup(stage, true);
        for (size_t d = 0; d < degrees.size(); ++d) {
            CZV_HalvexCombinationMap map;
            for (const CZV_HalvexCombination& r : degrees[d])
                map.emplace(r.key, r);
            zone->AddDegree(qint32(d), 0.5, map);
        }
    }
    // One included measurement in mode "Low Only" at ParameterNormalRange 3 without exclusion:
    // the list {0}, {1 "a-"} with "1" at the chance b of about 0.00135.  Answers b.
    double UseOneLowMeasurement()
    {
        CZV_CellTypeParameter* profile = m.AddProfile(QStringLiteral("CD3"), 0);
        profile->SetDoubleProperty(CZV_CellTypeParameter::kParameterNormalRangeKey, 3.0, CPropertyManager::kSilent);
        m.cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.0, CPropertyManager::kSilent);
        m.t.Prepare();
        m.t.Finish();
        auto* child = new CZV_HalvexIncludedParameter(QStringLiteral("CD3"), QString());
        m.included->AddChild(child);
        child->Configure(profile, 0, CZV_HalvexIncludedParameter::kLowOnly);
        m.included->BuildCombinations();
        return m.included->FindCombination(1, 1)->probability;
    }
    HS* Stat(qint32 d, quint64 key) const
    {
        return dynamic_cast<HS*>(zone->GetDegreeAt(d)->GetChild(QString::number(key)));
    }
    HalvexModel m;
    CZV_CellTypeZone* stage = nullptr;
    CZV_HalvexZone* zone = nullptr;
};

}  // namespace

TEST(HalvexStatistics, RunningStatisticsOfAStatisticWithTrendAndReplacement)
{
    HS stat(QStringLiteral("1"), QString());
    stat.SetBoolProperty(HS::kStatActiveKey, true, CPropertyManager::kSilent);
    const auto add = [&](double percent, quint32 file) {
        stat.SetDoubleProperty(HS::kHalvexStatPcntOfCellTypeKey, percent, CPropertyManager::kSilent);
        stat.AddToStatistics(file);
    };
    add(12.5, 1);
    EXPECT_EQ(stat.GetIntProperty(rs::kStatNumberKey), 1);
    EXPECT_DOUBLE_EQ(stat.GetDoubleProperty(rs::kStatMeanKey), 12.5);
    EXPECT_DOUBLE_EQ(stat.GetDoubleProperty(rs::kStatSDKey), 0.0);
    EXPECT_DOUBLE_EQ(stat.GetDoubleProperty(HS::kStatTrendKey), 0.0);
    EXPECT_DOUBLE_EQ(stat.GetDoubleProperty(HS::kStatLastPcntOfCellTypeKey), 12.5);

    stat.ClearStatistics();
    add(10, 1);
    add(20, 2);
    add(30, 3);
    EXPECT_DOUBLE_EQ(stat.GetDoubleProperty(rs::kStatMeanKey), 20.0);
    EXPECT_NEAR(stat.GetDoubleProperty(rs::kStatSDKey), 10.0, 1e-12);
    EXPECT_DOUBLE_EQ(stat.GetDoubleProperty(HS::kStatTrendKey), 20.0);
    const auto snapshot = [&] {
        std::vector<QVariant> v;
        for (const qint32 key : {rs::kStatNumberKey, rs::kStatSumValueKey, rs::kStatSumValueSqrKey, rs::kStatMeanKey,
                                 rs::kStatSDKey, rs::kStatLastValueKey, rs::kStatLastFileIDKey, HS::kStatTrendKey,
                                 HS::kStatLastTrendKey, HS::kStatLastPcntOfCellTypeKey})
            v.push_back(stat.GetPropertyValue(key));
        return v;
    };
    const std::vector<QVariant> before = snapshot();

    add(40, 3);
    EXPECT_EQ(stat.GetIntProperty(rs::kStatNumberKey), 3);
    EXPECT_NEAR(stat.GetDoubleProperty(rs::kStatMeanKey), 70.0 / 3, 1e-12);
    EXPECT_DOUBLE_EQ(stat.GetDoubleProperty(HS::kStatTrendKey), 30.0);
    add(30, 3);
    const std::vector<QVariant> after = snapshot();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i].toDouble(), before[i].toDouble(), 1e-9) << "key " << i;

    // Inactive: nothing moves.
    stat.SetBoolProperty(HS::kStatActiveKey, false, CPropertyManager::kSilent);
    add(99, 4);
    const std::vector<QVariant> untouched = snapshot();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(untouched[i], after[i]) << "key " << i;

    // A file identifier with the top bit set replaces its own contribution.
    stat.SetBoolProperty(HS::kStatActiveKey, true, CPropertyManager::kSilent);
    stat.ClearStatistics();
    add(5, 0xF0000000u);
    add(7, 0xF0000000u);
    EXPECT_EQ(stat.GetIntProperty(rs::kStatNumberKey), 1);
    EXPECT_DOUBLE_EQ(stat.GetDoubleProperty(rs::kStatMeanKey), 7.0);
}

TEST(HalvexStatistics, RunningStatisticsOfDegreeStageAndContainer)
{
    StageCase c({{Record(0, "")}});
    CZV_HalvexDegree* degree = c.zone->GetDegreeAt(0);
    const auto addDegree = [&](double percent, quint32 file) {
        degree->SetDoubleProperty(CZV_HalvexDegree::kHalvexDegreePcntKey, percent, CPropertyManager::kSilent);
        degree->AddFileToStatistics(file);
    };
    addDegree(10, 7);
    addDegree(10, 7);
    EXPECT_EQ(degree->GetIntProperty(rs::kStatNumberKey), 1);
    EXPECT_DOUBLE_EQ(degree->GetDoubleProperty(rs::kStatSDKey), 0.0);

    // The container's value is the cell-type events of its last refresh.
    const auto addAll = [&](double events, quint32 file) {
        c.m.zones->SetDoubleProperty(CZV_HalvexAllZones::kHalvexAllZonesSumKey, events, CPropertyManager::kSilent);
        c.m.zones->AddFileToStatistics(file);
    };
    addAll(10, 1);
    addAll(20, 2);
    EXPECT_DOUBLE_EQ(c.m.zones->GetDoubleProperty(rs::kStatMeanKey), 15.0);
    EXPECT_NEAR(c.m.zones->GetDoubleProperty(rs::kStatSDKey), std::sqrt(50.0), 1e-12);

    // The stage's value is its percent of the cell type, read back from its property.
    c.zone->ClearStatistics();
    c.zone->CommitToProperties();
    const auto addStage = [&](double percent, quint32 file) {
        c.zone->SetDoubleProperty(CZV_HalvexZone::kHalvexZonePcntKey, percent, CPropertyManager::kSilent);
        c.m.zones->AddFileToStatistics(file);
    };
    addStage(20, 11);
    addStage(30, 12);
    addStage(40, 13);
    EXPECT_DOUBLE_EQ(c.zone->GetDoubleProperty(rs::kStatMeanKey), 30.0);
    EXPECT_NEAR(c.zone->GetDoubleProperty(rs::kStatSDKey), 10.0, 1e-12);
    addStage(50, 13);
    EXPECT_EQ(c.zone->GetIntProperty(rs::kStatNumberKey), 3);
    EXPECT_NEAR(c.zone->GetDoubleProperty(rs::kStatMeanKey), 100.0 / 3, 1e-12);

    // Clearing through the container reaches the active stage, its degrees and statistics.
    c.m.zones->ClearStatistics();
    EXPECT_EQ(c.m.zones->GetIntProperty(rs::kStatNumberKey), 0);
    EXPECT_EQ(c.zone->GetIntProperty(rs::kStatNumberKey), 0);
    EXPECT_EQ(degree->GetIntProperty(rs::kStatNumberKey), 0);
}

TEST(HalvexStatistics, SumsAndPercentsOfStagesAndTheirTotal)
{
    // Degrees of 900, 60 and 40 events in a cell type of 4000.
    StageCase c({{Record(0, "")}, {Record(1, "a-")}, {Record(4, "a-b-")}});
    c.Stat(0, 0)->events = 900;
    c.Stat(1, 1)->events = 60;
    c.Stat(2, 4)->events = 40;
    EXPECT_DOUBLE_EQ(c.zone->SumEvents(), 1000.0);
    EXPECT_DOUBLE_EQ(c.zone->normalSum, 900.0);
    EXPECT_DOUBLE_EQ(c.zone->abnormalSum, 100.0);
    qint32 shown = 0;
    c.zone->ComputePercents(4000, true, &shown);
    c.zone->CommitToProperties();
    EXPECT_DOUBLE_EQ(c.zone->GetDoubleProperty(CZV_HalvexZone::kHalvexZonePcntKey), 25.0);
    EXPECT_DOUBLE_EQ(c.zone->GetDoubleProperty(CZV_HalvexZone::kHalvexZonePcntAbnormalOfZoneKey), 10.0);
    EXPECT_DOUBLE_EQ(c.zone->GetDoubleProperty(CZV_HalvexZone::kHalvexZonePcntAbnormalOfCellTypeKey), 2.5);
    EXPECT_EQ(shown, 3);  // "0" counts too: it holds 900 abnormal events before any adjustment
    EXPECT_DOUBLE_EQ(c.Stat(1, 1)->percentOfStage, 6.0);
    EXPECT_DOUBLE_EQ(c.Stat(1, 1)->percentOfCellType, 1.5);
    EXPECT_DOUBLE_EQ(c.Stat(1, 1)->percentOfDegree, 100.0);

    // An empty stage and a cell type of no events give zeros.
    StageCase empty({{Record(0, "")}, {Record(1, "a-")}});
    EXPECT_DOUBLE_EQ(empty.zone->SumEvents(), 0.0);
    empty.zone->ComputePercents(0, true, &shown);
    EXPECT_DOUBLE_EQ(empty.zone->abnormalPercentOfStage, 0.0);
    empty.Stat(1, 1)->events = 5;
    empty.zone->SumEvents();
    empty.zone->ComputePercents(0, true, nullptr);
    EXPECT_DOUBLE_EQ(empty.zone->percentOfCellType, 0.0);
    EXPECT_DOUBLE_EQ(empty.zone->abnormalPercentOfCellType, 0.0);
    EXPECT_DOUBLE_EQ(empty.Stat(1, 1)->percentOfCellType, 0.0);
    EXPECT_DOUBLE_EQ(empty.zone->GetDegreeAt(1)->percentOfCellType, 0.0);
}

TEST(HalvexStatistics, AnInactiveTotalCountsButNeverAddsToTheCellTypeEvents)
{
    StageCase c({{Record(0, "")}});
    auto* total = new CZV_HalvexZone(CZV_HalvexZone::TotalName(), QString());
    c.m.zones->AddChild(total);
    total->Setup(c.m.Stage(0), false);
    total->AddDegree(0, 0.0, {{0, Record(0, "")}});
    auto* other = new CZV_HalvexZone(QStringLiteral("Hidden"), QString());
    c.m.zones->AddChild(other);
    other->Setup(c.stage, false);
    other->AddDegree(0, 0.0, {{0, Record(0, "")}});
    c.Stat(0, 0)->events = 30;
    dynamic_cast<HS*>(total->GetDegreeAt(0)->GetStatAt(0))->events = 50;
    dynamic_cast<HS*>(other->GetDegreeAt(0)->GetStatAt(0))->events = 70;
    EXPECT_DOUBLE_EQ(c.m.zones->ComputeTotals(), 30.0);
    EXPECT_DOUBLE_EQ(total->normalSum, 50.0);   // counted
    EXPECT_DOUBLE_EQ(other->normalSum, 0.0);    // takes no part
    EXPECT_EQ(c.m.zones->CountActiveZones(), 1);
}

TEST(HalvexStatistics, NormalAdjustmentMovesTheExpectedShareAndTestsSignificance)
{
    // A stage of 1000 events whose combination has p_c about 0.00135: about 1.35 expected.
    struct Case
    {
        const char* what;
        double events;  // of the combination
        double stageEvents;
        bool adjust;
        double pValue;
        double moved;
        double p;
        bool flagged;
    };
    const Case cases[] = {
        {"ten events", 10, 1000, true, 0.01, 1.35, 0.00512, true},
        {"four events", 4, 1000, true, 0.01, 1.35, 0.1885, false},
        {"one event", 1, 1000, true, 0.01, 1.0, 0.5, false},
        {"an empty stage", 0, 0, true, 0.49, 0.0, 0.5, false},
        {"an empty stage at 0.5", 0, 0, true, 0.5, 0.0, 0.5, true},
        {"no adjustment", 10, 1000, false, 0.01, 0.0, 0.00512, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        StageCase c({{Record(0, "")}, {Record(1, "a-")}});
        const double pc = c.UseOneLowMeasurement();
        ASSERT_NEAR(pc, 0.00135, 1e-5);
        c.Stat(0, 0)->events = k.stageEvents - k.events;
        c.Stat(1, 1)->events = k.events;
        c.m.zones->ComputeTotals();
        c.m.zones->ApplyNormalAdjustment(*c.m.included, k.pValue, k.adjust);
        HS* s = c.Stat(1, 1);
        const double expected = k.stageEvents * pc;
        EXPECT_NEAR(s->normalEvents, expected, 1e-12);
        EXPECT_NEAR(s->normalShare, std::min(k.events, expected), 1e-12);
        EXPECT_EQ(s->abnormalFlag, k.flagged);
        EXPECT_NEAR(CStatistics::CountDifferenceProbability(k.events, expected, true), k.p, 5e-4);
        EXPECT_NEAR(s->abnormalEvents, k.events - k.moved, 2e-3);
        EXPECT_NEAR(c.Stat(0, 0)->abnormalEvents, k.stageEvents - k.events + k.moved, 2e-3);
        EXPECT_NEAR(c.zone->abnormalSum, k.events - k.moved, 2e-3);
        EXPECT_NEAR(c.zone->normalSum + c.zone->abnormalSum, k.stageEvents, 1e-9);
        EXPECT_NEAR(c.zone->GetDegreeAt(0)->adjustedEvents, k.stageEvents - k.events + k.moved, 2e-3);
    }
}

TEST(HalvexStatistics, PercentsOfDegreeAndTheOrderOfTheSegments)
{
    StageCase c({{Record(0, "")}, {Record(1, "b-"), Record(2, "a+"), Record(3, "c-")}});
    c.Stat(0, 0)->events = 100;
    c.Stat(1, 1)->events = 10;
    c.Stat(1, 2)->events = 30;
    c.Stat(1, 3)->events = 0.5;
    c.m.zones->ComputeTotals();
    // After the adjustment the degree's adjusted events are the divisor of each percent.
    c.Stat(1, 2)->abnormalEvents = 20;
    c.zone->GetDegreeAt(1)->adjustedEvents = 30.5;
    qint32 shown = c.m.zones->ComputePercents(true);
    EXPECT_NEAR(c.Stat(1, 2)->percentOfDegree, 20 * 100 / 30.5, 1e-12);
    EXPECT_NEAR(c.Stat(1, 1)->GetDoubleProperty(HS::kHalvexStatPcntOfDegreeKey), 10 * 100 / 30.5, 1e-12);
    EXPECT_EQ(shown, 3);  // "0", "1" and "2"; "3" has less than one abnormal event
    CZV_HalvexDegree* degree = c.zone->GetDegreeAt(1);
    EXPECT_EQ(degree->GetStatAt(0)->GetName(), QStringLiteral("2"));
    EXPECT_EQ(degree->GetStatAt(1)->GetName(), QStringLiteral("1"));
    EXPECT_EQ(degree->GetStatAt(2)->GetName(), QStringLiteral("3"));
    c.m.zones->ComputePercents(false);
    EXPECT_EQ(degree->GetStatAt(0)->GetName(), QStringLiteral("2"));  // a+
    EXPECT_EQ(degree->GetStatAt(1)->GetName(), QStringLiteral("1"));  // b-
    EXPECT_EQ(degree->GetStatAt(2)->GetName(), QStringLiteral("3"));  // c-

    // An inactive stage shows nothing.
    c.zone->active = false;
    auto* total = new CZV_HalvexZone(CZV_HalvexZone::TotalName(), QString());
    c.m.zones->AddChild(total);
    EXPECT_EQ(c.m.zones->ComputePercents(true), 0);
}

TEST(HalvexStatistics, InformationEntriesOfStagesDegreesAndStatistics)
{
    for (const QString& stageName : {QStringLiteral("Stg"), QStringLiteral("Total"), QStringLiteral("total")}) {
        SCOPED_TRACE(stageName.toStdString());
        StageCase c({{Record(0, "")}, {Record(1, "a-"), Record(2, "A+")}}, stageName);
        c.zone->SetUserName(QStringLiteral("Early"), CPropertyManager::kSilent);
        c.Stat(0, 0)->events = 90;
        c.Stat(1, 1)->events = 6;
        c.Stat(1, 2)->events = 4;
        c.Stat(1, 2)->SetIntProperty(rs::kStatNumberKey, 2, CPropertyManager::kSilent);
        c.m.zones->ComputeTotals();
        c.m.zones->ComputePercents(true);
        CAllInformation* info = c.m.t.tree.information;
        const QString section = QStringLiteral("CT_Host");
        const QString prefix = section + QLatin1Char('_');
        c.m.zones->AddInformation(section, prefix, info, true);
        const auto unit = [&](const QString& name) { return info->FindUnit(name); };
        const QString stage = prefix + QStringLiteral("_Early");
        ASSERT_NE(unit(prefix + QStringLiteral("_CellTypeEvents")), nullptr);
        EXPECT_NE(unit(stage + QStringLiteral("_AbnormalEvents")), nullptr);
        EXPECT_NE(unit(stage + QStringLiteral("_NormalEvents")), nullptr);
        EXPECT_NE(unit(stage + QStringLiteral("_Degree1_Events")), nullptr);
        EXPECT_NE(unit(stage + QStringLiteral("_Degree1_AdjustedEvents")), nullptr);
        EXPECT_NE(unit(stage + QStringLiteral("_Degree1_PcntOfCellType")), nullptr);
        const bool total = stageName == QStringLiteral("Total");
        EXPECT_EQ(unit(stage + QStringLiteral("_Degree1_PcntOfZone")) != nullptr, !total);
        EXPECT_EQ(unit(stage + QStringLiteral("_A+_PercentZone")) != nullptr, !total);
        // Statistic rows: SearchMode on for a label except "_AbnormalEvents", off for no label.
        for (const char* suffix : {"_Events", "_AdjustedEvents", "_PercentCellType", "_Number", "_MeanEvents", "_SDEvents"}) {
            CInformationUnit* u = unit(stage + QStringLiteral("_A+") + QLatin1String(suffix));
            ASSERT_NE(u, nullptr) << suffix;
            EXPECT_TRUE(u->GetBoolProperty(CDumbObject::kSearchModeKey)) << suffix;
        }
        EXPECT_FALSE(unit(stage + QStringLiteral("_A+_AbnormalEvents"))->GetBoolProperty(CDumbObject::kSearchModeKey));
        EXPECT_EQ(unit(stage + QStringLiteral("_a-_Number")), nullptr);  // no running statistics yet
        CInformationUnit* blank = unit(stage + QStringLiteral("__Events"));
        ASSERT_NE(blank, nullptr);
        EXPECT_FALSE(blank->GetBoolProperty(CDumbObject::kSearchModeKey));
        info->RemoveChildren(false);
    }

    // Without all statistics only those that ask for it are written.
    StageCase c({{Record(0, "")}, {Record(1, "a-"), Record(2, "A+")}});
    c.Stat(1, 2)->SetBoolProperty(HS::kHalvexStatAddStatToInfoKey, true, CPropertyManager::kSilent);
    CAllInformation* info = c.m.t.tree.information;
    c.m.zones->AddInformation(QStringLiteral("S"), QStringLiteral("S_"), info, false);
    EXPECT_NE(info->FindUnit(QStringLiteral("S__Stg_A+_Events")), nullptr);
    EXPECT_EQ(info->FindUnit(QStringLiteral("S__Stg_a-_Events")), nullptr);
}

TEST(HalvexStatistics, ShowMeansRescalesThePercentsOfEachDegree)
{
    StageCase c({{Record(0, "")}, {Record(1, "a-"), Record(2, "A+")}});
    c.m.zones->SetDoubleProperty(rs::kStatMeanKey, 2000, CPropertyManager::kSilent);
    c.zone->SetDoubleProperty(rs::kStatMeanKey, 50, CPropertyManager::kSilent);  // 1000 events
    CZV_HalvexDegree* degree = c.zone->GetDegreeAt(1);
    degree->SetDoubleProperty(rs::kStatMeanKey, 10, CPropertyManager::kSilent);  // 100 events
    c.Stat(1, 1)->SetDoubleProperty(rs::kStatMeanKey, 1.5, CPropertyManager::kSilent);  // 30 events
    c.Stat(1, 2)->SetDoubleProperty(rs::kStatMeanKey, 3.5, CPropertyManager::kSilent);  // 70 events
    c.m.zones->ShowMeans();
    EXPECT_DOUBLE_EQ(c.Stat(1, 1)->events, 30.0);
    EXPECT_NEAR(c.Stat(1, 1)->percentOfDegree + c.Stat(1, 2)->percentOfDegree, 100.0, 1e-12);
    EXPECT_NEAR(c.Stat(1, 2)->percentOfDegree, 70.0, 1e-12);
    EXPECT_DOUBLE_EQ(c.zone->abnormalSum, 100.0);
    EXPECT_DOUBLE_EQ(c.m.zones->GetDoubleProperty(CZV_HalvexAllZones::kHalvexAllZonesSumKey), 2000.0);
    EXPECT_DOUBLE_EQ(c.zone->GetDoubleProperty(CZV_HalvexZone::kHalvexZoneSumAbnormalKey), 100.0);

    // A mean of 0 gives zero events everywhere.
    c.m.zones->SetDoubleProperty(rs::kStatMeanKey, 0, CPropertyManager::kSilent);
    c.m.zones->ShowMeans();
    EXPECT_DOUBLE_EQ(c.Stat(1, 1)->events, 0.0);
    EXPECT_DOUBLE_EQ(c.zone->abnormalSum, 0.0);
    EXPECT_DOUBLE_EQ(c.zone->abnormalPercentOfCellType, 0.0);
}

TEST(HalvexStatistics, RebuildingADegreeKeepsTheSurvivors)
{
    StageCase c({{Record(0, "")}, {Record(1, "a-"), Record(2, "A+")}});
    CZV_HalvexDegree* degree = c.zone->GetDegreeAt(1);
    EXPECT_DOUBLE_EQ(degree->GetDoubleProperty(CZV_HalvexDegree::kHalvexDegreeScaleKey), 1.0);
    HS* survivor = c.Stat(1, 2);
    survivor->events = 12;
    survivor->SetStringProperty(HS::kStatAliasKey, QStringLiteral("Blasts"), CPropertyManager::kSilent);
    survivor->SetIntProperty(rs::kStatNumberKey, 4, CPropertyManager::kSilent);
    survivor->SetUIntProperty(HS::kHalvexStatAnimateColorKey, 0xFF00FF00u, CPropertyManager::kSilent);
    const quint32 paletteColour = 0xFF000000u | c.m.t.tree.palette->GetColor(5);
    const quint32 firstColour = c.Stat(1, 1)->GetUIntProperty(HS::kHalvexStatAnimateColorKey);
    EXPECT_EQ(firstColour, 0xFF000000u | c.m.t.tree.palette->GetColor(1));

    degree->BuildStatistics(true, {{2, Record(2, "A+")}, {5, Record(5, "A+b-", 0.02, false)}});
    ASSERT_EQ(degree->GetChildCount(), 2);
    EXPECT_EQ(c.Stat(1, 2), survivor);
    EXPECT_DOUBLE_EQ(survivor->events, 12.0);
    EXPECT_EQ(survivor->GetStringProperty(HS::kStatAliasKey), QStringLiteral("Blasts"));
    EXPECT_EQ(survivor->GetIntProperty(rs::kStatNumberKey), 4);
    EXPECT_EQ(survivor->GetUIntProperty(HS::kHalvexStatAnimateColorKey), 0xFF00FF00u);
    EXPECT_EQ(c.Stat(1, 1), nullptr);
    HS* fresh = c.Stat(1, 5);
    ASSERT_NE(fresh, nullptr);
    EXPECT_DOUBLE_EQ(fresh->events, 0.0);
    EXPECT_EQ(fresh->GetUIntProperty(HS::kHalvexStatAnimateColorKey), paletteColour);
    EXPECT_FALSE(fresh->GetBoolProperty(HS::kStatActiveKey));
    EXPECT_EQ(fresh->label, QStringLiteral("A+b-"));

    degree->BuildStatistics(false, {{2, Record(2, "A+")}});
    EXPECT_DOUBLE_EQ(survivor->events, 0.0);
}

TEST(HalvexStatistics, WithoutAPaletteANewStatisticIsWhite)
{
    CZV_HalvexDegree loose(QStringLiteral("Degree1"), QString());
    loose.BuildStatistics(false, {{1, Record(1, "a-")}});
    ASSERT_EQ(loose.GetChildCount(), 1);
    EXPECT_EQ(loose.GetStatAt(0)->GetUIntProperty(HS::kHalvexStatAnimateColorKey), 0xFFFFFFFFu);
}

TEST(HalvexStatistics, HitTestFollowsTheSlicesClockwiseFromTwelve)
{
    StageCase c({{Record(0, "")}, {Record(1, "a-"), Record(2, "A+"), Record(3, "b-")}});
    CZV_HalvexDegree* degree = c.zone->GetDegreeAt(1);
    // Slices: "1" 25 % (12 to 3 o'clock), "3" 0.01 % (no room), "2" 75 % (3 round to 12).
    c.Stat(1, 1)->percentOfDegree = 25;
    c.Stat(1, 3)->percentOfDegree = 0.01;
    c.Stat(1, 2)->percentOfDegree = 75;
    c.Stat(1, 2)->abnormalFlag = true;
    degree->MoveChildToIndex(c.Stat(1, 3), 1);
    degree->SetPieRect(QRectF(0, 0, 100, 100));
    struct Case
    {
        const char* what;
        double x, y;
        bool onlySignificant;
        const char* hit;  // name, or null
    };
    const Case cases[] = {
        {"upper right", 80, 20, false, "1"},
        {"on the boundary at 3 o'clock", 90, 50, false, "2"},
        {"lower left", 20, 80, false, "2"},
        {"straight up, the first slice's start", 50, 10, false, "1"},
        {"only significant skips 1", 80, 20, true, "2"},
        {"outside the square", 150, 50, false, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CZV_HalvexStat* hit = c.m.zones->FindStatAt(k.x, k.y, k.onlySignificant);
        if (!k.hit)
            EXPECT_EQ(hit, nullptr);
        else
            EXPECT_EQ(hit ? hit->GetName() : QString(), QString::fromLatin1(k.hit));
    }
    c.zone->ClearDegreeRects();
    EXPECT_EQ(c.m.zones->FindStatAt(80, 20, false), nullptr);
}

TEST(HalvexStatistics, AnimationMessagesRiseThroughTheStage)
{
    // A receiver above the stages that keeps the packets of the animation message.
    struct Receiver : CSmartObject
    {
        Receiver() : CSmartObject(QStringLiteral("Graph"), QString()) {}
        bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
        {
            if (id == HS::ANIMATE && packet) {
                entries.push_back({packet->GetArg(QStringLiteral("Animate On"))->toBool(),
                                   packet->GetArg(QStringLiteral("Cluster Value"))->toULongLong(),
                                   packet->GetArg(QStringLiteral("Animate ID")) ? packet->GetArg(QStringLiteral("Animate ID"))->toInt() : -1});
                return true;
            }
            return CSmartObject::ProcessMessage(sender, id, parameter, packet);
        }
        struct Entry
        {
            bool on;
            quint64 cluster;
            qint32 stage;
        };
        std::vector<Entry> entries;
    };
    HalvexModel m(1, 1);
    auto* receiver = new Receiver;
    m.t.tree.root->AddChild(receiver);
    auto* zones = new CZV_HalvexAllZones(QStringLiteral("Halvex All Zones"), QString());
    receiver->AddChild(zones);
    CZV_HalvexZone* third = nullptr;
    for (qint32 i = 0; i < 3; ++i) {
        CZV_CellTypeZone* stage = m.AddStage(QStringLiteral("S%1").arg(i), 0, 100);
        third = new CZV_HalvexZone(stage->GetName(), QString());
        zones->AddChild(third);
        third->Setup(stage, true);
    }
    CZV_HalvexDegree* degree = third->AddDegree(1, 2.5, {{7, Record(7, "a-B+")}});
    HS* stat = degree->GetStatAt(0);
    stat->CommitToProperties();

    stat->SetBoolProperty(HS::kHalvexStatAnimateKey, true, CPropertyManager::kNotifyAlways);
    ASSERT_EQ(receiver->entries.size(), 1u);
    EXPECT_TRUE(receiver->entries[0].on);
    EXPECT_EQ(receiver->entries[0].cluster, 7u);
    EXPECT_EQ(receiver->entries[0].stage, 2);
    const CDataTransfer& packet = stat->GetMessagePacket();
    EXPECT_EQ(packet.GetArg(QStringLiteral("Animate Name"))->toString(), QStringLiteral("7"));
    EXPECT_EQ(packet.GetArg(QStringLiteral("Animate Alias"))->toString(), QStringLiteral("a-B+"));
    EXPECT_TRUE(packet.GetArg(QStringLiteral("Cluster Based"))->toBool());

    stat->SetUIntProperty(HS::kHalvexStatAnimateColorKey, 0xFF123456u, CPropertyManager::kNotifyAlways);
    ASSERT_EQ(receiver->entries.size(), 2u);
    EXPECT_EQ(packet.GetArg(QStringLiteral("Animate Color"))->toUInt(), 0xFF123456u);

    stat->SetBoolProperty(HS::kHalvexStatAnimateKey, false, CPropertyManager::kNotifyAlways);
    ASSERT_EQ(receiver->entries.size(), 3u);
    EXPECT_FALSE(receiver->entries[2].on);
    EXPECT_EQ(receiver->entries[2].cluster, 7u);

    // A colour change while not animating sends nothing.
    stat->SetUIntProperty(HS::kHalvexStatAnimateColorKey, 0xFF654321u, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(receiver->entries.size(), 3u);

    // Deleting an animating statistic turns its animation off.
    stat->SetBoolProperty(HS::kHalvexStatAnimateKey, true, CPropertyManager::kNotifyAlways);
    degree->BuildStatistics(false, {});
    ASSERT_EQ(receiver->entries.size(), 5u);
    EXPECT_FALSE(receiver->entries[4].on);
}

TEST(HalvexStatistics, CollectingNamedStatisticsAndThoseWithEvents)
{
    StageCase c({{Record(0, "")}, {Record(1, "a-"), Record(2, "A+"), Record(3, "b-")}});
    c.Stat(1, 1)->SetStringProperty(HS::kStatAliasKey, QStringLiteral("   "), CPropertyManager::kSilent);
    c.Stat(1, 2)->SetStringProperty(HS::kStatAliasKey, QStringLiteral("Blasts"), CPropertyManager::kSilent);
    c.Stat(1, 3)->SetStringProperty(HS::kStatAliasKey, QStringLiteral("Rare"), CPropertyManager::kSilent);
    c.Stat(1, 2)->percentOfDegree = 50;
    c.Stat(1, 3)->percentOfDegree = 0.01;
    QList<HS*> named;
    c.zone->CollectNamedStats(named, false);
    EXPECT_EQ(named, (QList<HS*>{c.Stat(1, 2), c.Stat(1, 3)}));
    named.clear();
    c.zone->CollectNamedStats(named, true);
    EXPECT_EQ(named, (QList<HS*>{c.Stat(1, 2)}));

    c.Stat(1, 2)->SetDoubleProperty(HS::kHalvexStatEventsKey, 200, CPropertyManager::kSilent);
    c.Stat(1, 1)->SetDoubleProperty(HS::kHalvexStatEventsKey, 500, CPropertyManager::kSilent);  // 0 %
    QList<HS*> withEvents;
    c.zone->CollectStatsWithEvents(200, withEvents);
    EXPECT_EQ(withEvents, (QList<HS*>{c.Stat(1, 2)}));
}

TEST(HalvexStatistics, ALoadedAnimatingStatisticAsksToAnimateAgainByItsQuotedPath)
{
    HalvexModel m(1, 1);
    const QString odd = QStringLiteral("Stage \"B\"; [x]");
    auto* zone = new CZV_HalvexZone(odd, QString());
    m.zones->AddChild(zone);
    CZV_HalvexDegree* degree = zone->AddDegree(1, 1.5, {{2, Record(2, "A+")}});
    HS* stat = degree->GetStatAt(0);
    stat->events = 42;
    stat->SetBoolProperty(HS::kHalvexStatAnimateKey, true, CPropertyManager::kSilent);
    zone->CommitToProperties();

    auto* copy = new CZV_HalvexAllZones(QStringLiteral("Copy"), QString());
    m.graph->AddChild(copy);
    m.t.tree.root->processor.delayed.clear();
    ASSERT_EQ(archivetest::RoundTrip(m.zones, copy, CArchive::kXml), 0);
    auto* loadedZone = dynamic_cast<CZV_HalvexZone*>(copy->GetChild(odd));
    ASSERT_NE(loadedZone, nullptr);
    CZV_HalvexDegree* loadedDegree = loadedZone->GetDegreeAt(0);
    ASSERT_NE(loadedDegree, nullptr);
    EXPECT_DOUBLE_EQ(loadedDegree->midX, 1.5);  // the degree reloaded its values
    HS* loaded = loadedDegree->GetStatAt(0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_DOUBLE_EQ(loaded->events, 42.0);
    const QString line = QStringLiteral("t1 = FindObjectUsingPath(") +
                         ScriptQuote(CLinkageSystem::BuildObjectPath(loaded)) + QStringLiteral("); t1.ProcessObject();");
    EXPECT_TRUE(m.t.tree.root->processor.delayed.contains(line)) << m.t.tree.root->processor.delayed.join('\n').toStdString();
}
