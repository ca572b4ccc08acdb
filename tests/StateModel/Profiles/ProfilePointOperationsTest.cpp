// The point operations of the profile's reactions: points placed on the found peaks, the line
// spread of the SD values (the observed SDs of the last analysis among them), the intensity shift
// of cell tracking and the maximum transition of level profiles.

#include "ProfileFitFixture.h"
#include "ProfileReactionFixture.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Profiles/PeakLogic.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_Relation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace reactiontest;

namespace {

struct PeakRow
{
    double mean;
    double sd;
    double percent;
    int first = 0;
    int last = 99;
};

void SetPeaks(CZV_CellTypeParameter* profile, const std::vector<PeakRow>& rows)
{
    zv::ProfilePeakList& peaks = profile->GetPeaks();
    peaks.clear();
    for (const PeakRow& s : rows) {
        peaks.push_back(zv::peaks::MakePeak(s.mean, s.sd, s.percent * 10.0, s.first, s.last));
        peaks.back()->m_dPercent = s.percent;
    }
}

// A profile laid out for the type, without transition limits between its levels.
void LayOut(ReactionFixture& f, qint32 type)
{
    f.profile->SetDoubleProperty(EP::kMaximumTransitionKey, -1.0, CPropertyManager::kSilent);
    f.profile->UpdateDragPointsForType(type);
    f.profile->SetBoolProperty(EP::kMatchStatusKey, true, CPropertyManager::kSilent);
}

TEST(ProfilePointOperations, PointsOnPeaks)
{
    struct Placed
    {
        qint32 point;
        double param;
        double sd;
    };
    struct Case
    {
        const char* what;
        qint32 type;
        std::vector<PeakRow> peaks;
        qint32 events = 0;
        qint32 predicted = 0;
        bool placed = true;
        std::vector<Placed> takes = {};
        std::vector<std::pair<qint32, double>> states = {};
    } cases[] = {
        {"no peaks", 4, {}, 0, 0, false},
        {"a type without peak placement", 2, {{20, 2, 50}, {70, 4, 50}}, 0, 0, false},
        {"constant, predicted peak", 1, {{20, 2, 50}, {70, 4, 50}}, 0, 1, true, {{0, 70, 4}}},
        {"constant, predicted peak one past the list", 1, {{20, 2, 50}, {70, 4, 50}}, 0, 2, true, {{0, 20, 2}}},
        {"constant, negative predicted peak", 1, {{20, 2, 50}, {70, 4, 50}}, 0, -1, true, {{0, 20, 2}}},
        {"step up without events", 4, {{20, 2, 60}, {70, 4, 40}}, 0, 0, true, {{0, 20, 2}, {3, 70, 4}},
         {{1, 48}, {2, 52}}},
        {"step up, 60 and 45 percent", 4, {{20, 2, 60}, {70, 4, 45}}, 1000, 0, true, {{0, 20, 2}, {3, 70, 4}},
         {{1, 60}, {2, 62}}},
        {"step up, 30 and 50 percent", 4, {{20, 2, 30}, {70, 4, 50}}, 1000, 0, true, {{0, 20, 2}, {3, 70, 4}},
         {{1, 30}, {2, 50}}},
        {"step down from the last peak", 5, {{20, 2, 30}, {70, 4, 50}}, 1000, 0, true, {{0, 70, 4}, {3, 20, 2}},
         {{1, 50}, {2, 70}}},
        {"step up with one peak", 4, {{20, 2, 100}}, 1000, 0, true},
        {"three levels over the whole axis", 6, {{10, 1, 20}, {40, 2, 30}, {80, 3, 50}}, 1000, 0, true,
         {{0, 10, 1}, {2, 40, 2}, {4, 80, 3}}, {{1, 20}, {2, 22}, {3, 50}, {4, 52}}},
        {"three levels found per state", 6, {{10, 1, 20, 0, 30}, {40, 2, 30, 31, 60}, {80, 3, 50, 61, 99}}, 1000, 0,
         true, {{0, 10, 1}, {2, 40, 2}, {4, 80, 3}}, {{1, 28}, {2, 31}, {3, 58}, {4, 61}}},
        {"four levels with three peaks", 7, {{10, 1, 20}, {40, 2, 30}, {80, 3, 50}}, 1000, 0, true,
         {{0, 10, 1}, {2, 40, 2}, {4, 80, 3}}, {{1, 20}, {2, 22}, {3, 50}, {4, 52}}},
        {"four levels", 7, {{10, 1, 10}, {30, 2, 20}, {50, 3, 30}, {80, 4, 40}}, 1000, 0, true,
         {{0, 10, 1}, {2, 30, 2}, {4, 50, 3}, {6, 80, 4}}, {{1, 10}, {2, 12}, {3, 30}, {4, 32}, {5, 60}, {6, 62}}},
        {"three levels with two peaks", 6, {{10, 1, 40}, {40, 2, 60}}, 1000, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReactionFixture f;
        LayOut(f, c.type);
        f.cellType->SetIntProperty(CZV_CellType::kCellTypeTotalEventsKey, c.events, CPropertyManager::kSilent);
        f.profile->SetIntProperty(EP::kPredictedPeakKey, c.predicted, CPropertyManager::kSilent);
        SetPeaks(f.profile, c.peaks);
        std::vector<double> before;
        for (qint32 i = 0; i < f.profile->GetPointCount(); ++i)
            before.insert(before.end(), {f.Param(i), f.SD(i), f.State(i)});

        EXPECT_EQ(f.profile->PlacePointsOnPeaks(), c.placed);

        std::vector<double> expected = before;
        std::vector<bool> checked(before.size(), c.takes.empty());
        for (const Placed& t : c.takes) {
            expected[size_t(3 * t.point)] = t.param;
            expected[size_t(3 * t.point + 1)] = t.sd;
            checked[size_t(3 * t.point)] = checked[size_t(3 * t.point + 1)] = true;
        }
        // Every State: placed or left where it was.  (The points tied to a placed one follow its
        // Param and SD by their relations.)
        for (qint32 i = 0; i < f.profile->GetPointCount(); ++i)
            checked[size_t(3 * i + 2)] = true;
        for (const auto& [point, state] : c.states)
            expected[size_t(3 * point + 2)] = state;
        for (qint32 i = 0; i < f.profile->GetPointCount(); ++i) {
            const double now[] = {f.Param(i), f.SD(i), f.State(i)};
            for (qint32 k = 0; k < 3; ++k) {
                if (checked[size_t(3 * i + k)]) {
                    EXPECT_NEAR(now[k], expected[size_t(3 * i + k)], 1e-4) << "point " << i << " value " << k;
                }
            }
        }
    }
}

TEST(ProfilePointOperations, IntensityShiftAndMaximumTransitionLeaveThreePointsAlone)
{
    ReactionFixture f(3);
    f.profile->SetIntProperty(EP::kProfileTypeKey, 32, CPropertyManager::kSilent);
    const std::vector<double> before = {f.Param(1), f.State(1), f.State(2)};
    f.profile->SetDoubleProperty(EP::kFactor1Key, 4.0, CPropertyManager::kNotifyWhenKeyNotifies);
    f.profile->SetDoubleProperty(EP::kMaximumTransitionKey, 0.0, CPropertyManager::kNotifyWhenKeyNotifies);
    f.profile->ApplyIntensityShift();
    f.profile->ApplyMaximumTransition();
    EXPECT_EQ((std::vector<double>{f.Param(1), f.State(1), f.State(2)}), before);
    EXPECT_FALSE(f.cellType->IsRebuildRequested()) << "no marks either";
}

TEST(ProfilePointOperations, IntensityShiftOfCellTracking)
{
    ReactionFixture f(0);
    f.profile->CreateCellTrackingPoints(3);
    f.profile->SetIntProperty(EP::kProfileTypeKey, 32, CPropertyManager::kSilent);
    ASSERT_EQ(f.profile->GetPointCount(), 6);
    const double firstEnd = f.Param(1);
    f.Clear();
    f.profile->SetDoubleProperty(EP::kFactor1Key, 12.0, CPropertyManager::kNotifyWhenKeyNotifies);

    // Each generation's end is the next generation's start plus the shift.
    for (const qint32 end : {1, 3}) {
        CZV_Relation* linear = f.Point(end)->GetParam()->FindRelation(f.Point(end + 1)->GetParam(), CZV_Relation::kLinearTo);
        ASSERT_NE(linear, nullptr) << end;
        EXPECT_DOUBLE_EQ(linear->GetDoubleProperty(CZV_Relation::kOffsetKey), 12.0) << end;
    }
    EXPECT_NEAR(f.Param(1), firstEnd + 0.1, 1e-9);
    EXPECT_NEAR(f.Param(2), f.Param(1) - 12.0, 1e-6) << "the next start follows the new offset";
    EXPECT_TRUE(f.cellType->IsRebuildRequested());
}

TEST(ProfilePointOperations, MaximumTransitionBoundsEveryTransitionPair)
{
    struct Case
    {
        const char* what;
        double maximum;
        bool enabled;
        double offset;  // of the end's "Greater than" relation; the start's has the opposite
    } cases[] = {
        {"ten states", 10.0, true, -10.0},
        {"any transition", -1.0, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReactionFixture f;
        // Laid out with a limit of 5, so that every pair has its two relations.
        f.profile->SetDoubleProperty(EP::kMaximumTransitionKey, 5.0, CPropertyManager::kSilent);
        f.profile->UpdateDragPointsForType(6);
        ASSERT_EQ(f.profile->GetPointCount(), 6);
        const double lastEnd = f.State(3);
        const double lastStart = f.State(4);
        f.profile->SetDoubleProperty(EP::kMaximumTransitionKey, c.maximum, CPropertyManager::kNotifyWhenKeyNotifies);
        for (const qint32 end : {1, 3}) {
            CZV_Value* si = f.Point(end)->GetState();
            CZV_Value* sj = f.Point(end + 1)->GetState();
            CZV_Relation* greater = si->FindRelation(sj, CZV_Relation::kGreaterThan);
            CZV_Relation* less = sj->FindRelation(si, CZV_Relation::kLessThan);
            ASSERT_TRUE(greater && less) << end;
            EXPECT_EQ(greater->GetBoolProperty(CZV_Relation::kEnableKey), c.enabled) << end;
            EXPECT_EQ(less->GetBoolProperty(CZV_Relation::kEnableKey), c.enabled) << end;
            if (c.enabled) {
                EXPECT_DOUBLE_EQ(greater->GetDoubleProperty(CZV_Relation::kOffsetKey), c.offset) << end;
                EXPECT_DOUBLE_EQ(less->GetDoubleProperty(CZV_Relation::kOffsetKey), -c.offset) << end;
            }
        }
        EXPECT_DOUBLE_EQ(f.State(3), lastEnd) << "within the limit nothing moves";
        EXPECT_DOUBLE_EQ(f.State(4), lastStart);
    }
}

TEST(ProfilePointOperations, MaximumTransitionZeroClosesTheLastPairAtItsMiddle)
{
    ReactionFixture f;
    f.profile->SetDoubleProperty(EP::kMaximumTransitionKey, -1.0, CPropertyManager::kSilent);
    f.profile->UpdateDragPointsForType(6);
    ASSERT_EQ(f.profile->GetPointCount(), 6);
    const double firstEnd = f.State(1);
    const double middle = (f.State(3) + f.State(4)) / 2.0;
    f.profile->SetDoubleProperty(EP::kMaximumTransitionKey, 0.0, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_NEAR(f.State(3), middle, 1e-4);
    EXPECT_DOUBLE_EQ(f.State(1), firstEnd) << "only the last pair";
}

TEST(ProfilePointOperations, LineSpreadFromLineSpreadValue)
{
    struct Case
    {
        const char* what;
        bool logLike;
        qint32 cvMode;
        std::vector<double> sds;  // of the points at Param 0, 10, 20, 30
    } cases[] = {
        {"log-like: a constant SD", true, 1, {8, 8, 8, 8}},
        {"constant SD", false, 0, {8, 8, 8, 8}},
        // A CV of 8 % of Param, at least the smallest spread a value takes.
        {"constant CV", false, 1, {0.5, 0.8, 1.6, 2.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReactionFixture f;
        f.profile->SetBoolProperty(EP::kLogLikeKey, c.logLike, CPropertyManager::kSilent);
        f.profile->SetIntProperty(EP::kCVModeKey, c.cvMode, CPropertyManager::kSilent);
        f.profile->SetDoubleProperty(EP::kLineSpreadValueKey, 8.0, CPropertyManager::kSilent);
        f.profile->ApplyLineSpread(false);
        for (qint32 i = 0; i < 4; ++i)
            EXPECT_NEAR(f.SD(i), c.sds[size_t(i)], 1e-9) << i;
    }
}

// Writes the per-state table's observed SD of the profile in the row of the state value.
void WriteTableSD(CZV_CellType* cellType, const CZV_CellTypeParameter* profile, double stateValue, double sd)
{
    CZV_CellTypeTable* table = cellType->GetTable();
    const qint32 group = CRCGroup::FindChildIndex(table, QStringLiteral("Parameter Observed SDs"));
    const qint32 states = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    const qint32 state = std::min(states - 1, qint32(stateValue * states /
                                                       cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey)));
    CRowColumn::RowTable rows = table->LockData();
    ASSERT_NE(rows, nullptr);
    reinterpret_cast<double*>(rows[state][group])[profile->GetIntProperty(EP::kParameterIndexKey)] = sd;
    table->UnlockData();
}

TEST(ProfilePointOperations, ObservedSDsComeFromTheLastAnalysis)
{
    // Points of their own, whose SDs no relation ties together.
    fittest::FitModel m(zv::layouts::kNone, {{0.5, 20.0}, {0.5, 70.0}}, 6000, false);
    CZV_CellTypeParameter* profile = m.profile;
    const double states[] = {5.0, 30.0, 60.0, 95.0};
    for (qint32 i = 0; i < 4; ++i)
        profiletest::ProfileTree::AddPoint(profile, QStringLiteral("P%1").arg(i), 20.0 + 15.0 * i, states[i]);
    profile->SetBoolProperty(EP::kMatchStatusKey, true, CPropertyManager::kSilent);
    ASSERT_EQ(m.f.document->Analyze(), 0);
    ASSERT_TRUE(profile->GetBoolProperty(EP::kHasValidStatsKey));
    ASSERT_GE(profile->GetIntProperty(EP::kParameterIndexKey), 0);

    // The observed SDs at the points' states (none at the last one's) and the average SDs.
    const double observed[] = {4.5, 5.5, 6.5, 0.0};
    for (qint32 i = 0; i < 4; ++i) {
        WriteTableSD(m.cellType, profile, states[i], observed[i]);
        profile->GetDefinitionPointAt(i)->GetSD()->SetDoubleProperty(CZV_Value::kAverageValueKey, 9.0 + i,
                                                                     CPropertyManager::kSilent);
    }
    profile->SetIntProperty(EP::kVarianceSourceKey, 3, CPropertyManager::kSilent);
    profile->ApplyLineSpread(false);
    const double expected[] = {4.5, 5.5, 6.5, 12.0};
    for (qint32 i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(profile->GetDefinitionPointAt(i)->GetSD()->GetCurrentValue(), expected[i]) << i;

    // Without the table's column every point takes its average SD.
    profile->SetIntProperty(EP::kParameterIndexKey, -1, CPropertyManager::kSilent);
    profile->ApplyLineSpread(false);
    for (qint32 i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(profile->GetDefinitionPointAt(i)->GetSD()->GetCurrentValue(), 9.0 + i) << i;

    // Without valid statistics the SDs stay as they are.
    for (qint32 i = 0; i < 4; ++i)
        SetValue(profile->GetDefinitionPointAt(i)->GetSD(), 4.0);
    profile->SetBoolProperty(EP::kHasValidStatsKey, false, CPropertyManager::kSilent);
    profile->ApplyLineSpread(false);
    for (qint32 i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(profile->GetDefinitionPointAt(i)->GetSD()->GetCurrentValue(), 4.0) << i;
}

}  // namespace
