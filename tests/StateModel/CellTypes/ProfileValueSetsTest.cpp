// The sets of definition-point values a profile hands out (the fittable ones by their bits, all of
// them), the refitting mark of a whole cell type and the point values taken back from the
// statistics over files.

#include "../ModelAnalysisFixture.h"

#include "StateModel/Halvex/ZV_Value.h"

#include <gtest/gtest.h>

using analysistest::AnalysisFixture;
using EP = CZV_CellTypeParameter;

namespace {

struct ValuesFixture
{
    AnalysisFixture f;
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("T"), 0);
    CZV_CellTypeParameter* profile =
        AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 2, {{20.0, 0.0}, {80.0, 100.0}});

    CZV_ParameterDefinitionPoint* Point(qint32 i) const { return profile->GetDefinitionPointAt(i); }
    static void Fit(CZV_Value* value, bool on) { value->SetBoolProperty(CZV_Value::kFitStatusKey, on, CPropertyManager::kSilent); }
    static void SetStats(CZV_Value* value, qint32 n, double mean, double sd, double low, double high)
    {
        value->SetIntProperty(CZV_Value::kStatNumberKey, n, CPropertyManager::kSilent);
        value->SetDoubleProperty(CZV_Value::kStatMeanKey, mean, CPropertyManager::kSilent);
        value->SetDoubleProperty(CZV_Value::kStatSDKey, sd, CPropertyManager::kSilent);
        value->SetDoubleProperty(CZV_Value::kStatLowestValueKey, low, CPropertyManager::kSilent);
        value->SetDoubleProperty(CZV_Value::kStatHighestValueKey, high, CPropertyManager::kSilent);
    }
};

TEST(ProfileValueSets, FittablePointsFollowTheirBits)
{
    ValuesFixture t;
    CZV_ParameterDefinitionPoint* p0 = t.Point(0);
    CZV_ParameterDefinitionPoint* p1 = t.Point(1);
    ValuesFixture::Fit(p0->GetParam(), true);
    ValuesFixture::Fit(p0->GetState(), true);
    ValuesFixture::Fit(p1->GetSD(), true);
    ValuesFixture::Fit(p1->GetParam(), true);
    p1->GetParam()->SetBoolProperty(CZV_Value::kCanChangeKey, false, CPropertyManager::kSilent);

    struct Case
    {
        const char* what;
        qint32 bits;
        bool requireAll;
        bool stateLock;
        bool enabled;
        QList<CZV_Value*> expected;
    } cases[] = {
        {"fitted Param", EP::kFitFitted | EP::kFitParam, true, false, true, {p0->GetParam()}},
        {"fitted of the tracked kinds", 0xF8F, true, false, true, {p0->GetParam(), p0->GetState(), p1->GetSD()}},
        {"states locked", 0xF8F, true, true, true, {p0->GetParam(), p1->GetSD()}},
        {"enabled asked, profile off", 0xF8F | EP::kFitEnabled, true, false, false, {}},
        {"enabled not asked, profile off", 0xF8F, true, false, false, {p0->GetParam(), p0->GetState(), p1->GetSD()}},
        {"any Param", EP::kFitParam, false, false, true, {p0->GetParam(), p1->GetParam()}},
        {"matched takes every value", EP::kFitMatched, false, false, true, {}},
    };
    QList<CZV_Value*> all;
    ASSERT_TRUE(t.profile->CollectAllValues(all));
    // Every value of every point, in point order.
    cases[6].expected = all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.f.document->SetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey, c.stateLock, CPropertyManager::kSilent);
        t.profile->SetBoolProperty(EP::kEnableParameterKey, c.enabled, CPropertyManager::kSilent);
        QList<CZV_Value*> found;
        EXPECT_EQ(t.profile->CollectFittablePoints(found, c.bits, c.requireAll), !c.expected.isEmpty());
        // Within a point: Param, State, SD (after the special values).
        EXPECT_EQ(QSet<CZV_Value*>(found.begin(), found.end()),
                  QSet<CZV_Value*>(c.expected.begin(), c.expected.end()));
        EXPECT_EQ(found.size(), c.expected.size());
    }

    // The order: point by point, Param before State before SD.
    t.f.document->SetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey, false, CPropertyManager::kSilent);
    t.profile->SetBoolProperty(EP::kEnableParameterKey, true, CPropertyManager::kSilent);
    ValuesFixture::Fit(p1->GetState(), true);
    QList<CZV_Value*> ordered;
    t.profile->CollectFittablePoints(ordered, EP::kFitFitted | EP::kFitParam | EP::kFitState | EP::kFitSD, true);
    EXPECT_EQ(ordered, (QList<CZV_Value*>{p0->GetParam(), p0->GetState(), p1->GetState(), p1->GetSD()}));

    // A profile of one point hands out nothing.
    CZV_CellTypeParameter* single = AnalysisFixture::AddProfile(t.cellType, QStringLiteral("FL2"), 1, {{50.0, 0.0}});
    ValuesFixture::Fit(single->GetDefinitionPointAt(0)->GetParam(), true);
    QList<CZV_Value*> none;
    EXPECT_FALSE(single->CollectFittablePoints(none, 0xF8F, true));
    EXPECT_TRUE(none.isEmpty());
}

TEST(ProfileValueSets, MarkAllFittablePointsMarksTheMatchedProfilesValues)
{
    ValuesFixture t;
    CZV_CellTypeParameter* unmatched =
        AnalysisFixture::AddProfile(t.cellType, QStringLiteral("FL2"), 2, {{20.0, 0.0}, {80.0, 100.0}});
    unmatched->SetBoolProperty(EP::kMatchStatusKey, false, CPropertyManager::kSilent);
    t.cellType->MarkAllFittablePoints();
    for (qint32 i = 0; i < 2; ++i) {
        for (CZV_Value* value : {t.Point(i)->GetParam(), t.Point(i)->GetState(), t.Point(i)->GetSD()})
            EXPECT_TRUE(value->HasChangedMark()) << i << " " << value->GetName().toStdString();
        CZV_ParameterDefinitionPoint* other = unmatched->GetDefinitionPointAt(i);
        for (CZV_Value* value : {other->GetParam(), other->GetState(), other->GetSD()})
            EXPECT_FALSE(value->HasChangedMark()) << i << " " << value->GetName().toStdString();
    }
}

TEST(ProfileValueSets, PointsTakeTheirMeansAndValuesWithoutStatisticsStay)
{
    ValuesFixture t;
    CZV_Value* tracked = t.Point(0)->GetParam();
    CZV_Value* estimated = t.Point(1)->GetParam();
    CZV_Value* untouched = t.Point(1)->GetSD();
    const double untouchedBefore = untouched->GetCurrentValue();
    ValuesFixture::SetStats(tracked, 3, 30.0, 2.0, 25.0, 33.0);
    ValuesFixture::SetStats(estimated, 2, 60.0, 5.0, 45.0, 88.0);

    // Without a peak-estimated value the estimation range is 10.
    t.cellType->SetPointsFromStatistics(false);
    EXPECT_DOUBLE_EQ(tracked->GetCurrentValue(), 30.0);
    EXPECT_DOUBLE_EQ(estimated->GetCurrentValue(), 60.0);
    EXPECT_DOUBLE_EQ(untouched->GetCurrentValue(), untouchedBefore);
    EXPECT_DOUBLE_EQ(t.profile->GetDoubleProperty(EP::kEstimationRangeKey), 10.0);

    // A peak-estimated value widens it to its farthest value from the mean.
    estimated->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, 1, CPropertyManager::kSilent);
    t.cellType->SetPointsFromStatistics(false);
    EXPECT_DOUBLE_EQ(t.profile->GetDoubleProperty(EP::kEstimationRangeKey), 28.0);

    // A profile that refuses overrides keeps its values.
    tracked->SetDoubleProperty(CZV_Value::kCurrentValueKey, 5.0, CPropertyManager::kSilent);
    t.profile->SetBoolProperty(EP::kDisableParameterOverrideKey, true, CPropertyManager::kSilent);
    t.cellType->SetPointsFromStatistics(true);
    EXPECT_DOUBLE_EQ(tracked->GetCurrentValue(), 5.0);
}

}  // namespace
