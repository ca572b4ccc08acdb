// The expression profile's reactions to its key changes: the rows in the order they are tested,
// the quiet and unchanged cases that fall through, the follow-up writes of a new profile type,
// nothing while an archive is open.

#include "ProfileReactionFixture.h"

#include "SmartSystem/CArchive.h"

#include <gtest/gtest.h>

#include <functional>

using namespace reactiontest;

namespace {

struct Row
{
    const char* what;
    qint32 key;
    bool quiet;
    bool changed;
    std::function<void(ReactionFixture&)> before;
    QStringList lines;
    QStringList writes;
    QStringList states;
    QStringList notices;
    bool marked = false;  // the fittable points were marked (the cell type rebuilds its tables)
    std::function<void(ReactionFixture&)> after = {};
};

void Set(CPropertyManager* object, qint32 key, const QVariant& value)
{
    object->SetVariantProperty(key, value, CPropertyManager::kSilent);
}

// A follow-up write with mode 2 reaches a reaction only through the key's mark, which the
// profile's descriptors set at its first construction.
TEST(ProfileReactions, EveryReactingKeyNotifiesOnEveryChange)
{
    CZV_CellTypeParameter profile(QStringLiteral("CD4"), QString());
    for (const qint32 key : ReactingKeys()) {
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
        ASSERT_NE(descriptor, nullptr) << key;
        EXPECT_TRUE(descriptor->notifyChanges) << descriptor->keyName.toStdString();
    }
}

TEST(ProfileReactions, RowsInTheirOrder)
{
    const Row rows[] = {
        // 1 MatchStatus
        {"on while excluded: back off, still re-analysed", EP::kMatchStatusKey, false, true,
         [](ReactionFixture& f) { Set(f.profile, EP::kDisableParameterOverrideKey, true); },
         {kAnalyzeForced}, {"MatchStatus=false"}, {}, {}, false,
         [](ReactionFixture& f) { EXPECT_FALSE(f.profile->GetBoolProperty(EP::kMatchStatusKey)); }},
        {"on", EP::kMatchStatusKey, false, true, {}, {kAnalyzeForced}, {}, {}, {}, true},
        {"quiet", EP::kMatchStatusKey, true, true, {}, {}, {}, {}, {}, false},
        // 2 InverseProfile
        {"distribution", EP::kInverseProfileKey, false, true, {}, {kAnalyzeForced}, {"ParameterPhenotype=CD4"}, {}, {}, true},
        {"distribution of an unmatched profile", EP::kInverseProfileKey, false, true,
         [](ReactionFixture& f) { Set(f.profile, EP::kMatchStatusKey, false); }, {}, {"ParameterPhenotype=CD4"}, {}, {},
         false},
        {"distribution, quiet", EP::kInverseProfileKey, true, true, {}, {}, {}, {}, {}, false},
        // 3 ParameterNormalRange
        {"normal range", EP::kParameterNormalRangeKey, false, true, {}, {kAnalyzeForced}, {}, {}, {}, false},
        {"normal range, quiet", EP::kParameterNormalRangeKey, true, true, {}, {}, {}, {}, {}, false},
        // 4 DisableParameterOverride: MatchStatus follows with its own reaction
        {"excluded", EP::kDisableParameterOverrideKey, false, true,
         [](ReactionFixture& f) { Set(f.profile, EP::kDisableParameterOverrideKey, true); }, {kAnalyzeForced},
         {"MatchStatus=false"}, {}, {}, false},
        {"included again", EP::kDisableParameterOverrideKey, false, true, {}, {}, {}, {}, {}, false},
        // 5 EnableParameter
        {"live", EP::kEnableParameterKey, false, true, {}, {}, {}, {}, {}, true},
        {"live, quiet", EP::kEnableParameterKey, true, true, {}, {}, {}, {}, {}, false},
        // 6 LogLike, quiet or not
        {"log-like, quiet", EP::kLogLikeKey, true, true,
         [](ReactionFixture& f) { Set(f.profile, EP::kCVModeKey, 1); }, {}, {}, {"CVMode off"}, {}, false,
         [](ReactionFixture& f) { EXPECT_EQ(f.profile->GetIntProperty(EP::kCVModeKey), 0); }},
        {"linear", EP::kLogLikeKey, false, true, [](ReactionFixture& f) { Set(f.profile, EP::kLogLikeKey, false); }, {},
         {}, {"CVMode on"}, {}, false},
        // 7 any other key, quiet
        {"colour, quiet", EP::kParameterColorKey, true, true, {}, {}, {}, {}, {}, false},
        {"profile type, quiet", EP::kProfileTypeKey, true, true,
         [](ReactionFixture& f) { Set(f.profile, EP::kProfileTypeKey, 4); }, {}, {}, {}, {}, false,
         [](ReactionFixture& f) { EXPECT_EQ(f.profile->GetPointCount(), 4) << "the points stay"; }},
        // 8 ParameterSelected (status label and graph only)
        {"selected", EP::kParameterSelectedKey, false, true, {}, {}, {}, {}, {}, false},
        // 9 and 10: the model tells its partners
        {"colour", EP::kParameterColorKey, false, true,
         [](ReactionFixture& f) { Set(f.profile, EP::kParameterColorKey, quint32(0xFF0000FFu)); }, {}, {}, {},
         {"model 4098 CD4 4278190335"}, false},
        {"abbreviation", EP::kParameterAbbreviationKey, false, true,
         [](ReactionFixture& f) { Set(f.profile, EP::kParameterAbbreviationKey, QStringLiteral("CD8")); }, {},
         {"ParameterPhenotype=CD8"}, {}, {"model 4099 CD4 CD8"}, false},
        // 11 VarianceSource
        {"observed line spread", EP::kVarianceSourceKey, false, true,
         [](ReactionFixture& f) { Set(f.profile, EP::kVarianceSourceKey, 1); }, {}, {}, {"LineSpreadValue off"}, {},
         true,
         [](ReactionFixture& f) {
             // Without valid statistics the spread is estimated: LineSpreadValue, a log-like SD.
             for (qint32 i = 0; i < 4; ++i)
                 EXPECT_DOUBLE_EQ(f.SD(i), 5.0) << i;
         }},
        {"manual entry", EP::kVarianceSourceKey, false, true,
         [](ReactionFixture& f) { Set(f.profile, EP::kVarianceSourceKey, 2); }, {}, {}, {"LineSpreadValue on"}, {},
         true, [](ReactionFixture& f) { EXPECT_DOUBLE_EQ(f.SD(1), 3.0) << "no handles, no SD written"; }},
        {"variance source unchanged", EP::kVarianceSourceKey, false, false, {}, {}, {}, {}, {}, false,
         [](ReactionFixture& f) { EXPECT_DOUBLE_EQ(f.SD(1), 3.0); }},
        // 12 LineSpreadValue
        {"line spread", EP::kLineSpreadValueKey, false, true,
         [](ReactionFixture& f) { Set(f.profile, EP::kLineSpreadValueKey, 7.0); }, {}, {}, {}, {}, true,
         [](ReactionFixture& f) { EXPECT_DOUBLE_EQ(f.SD(3), 7.0); }},
        {"line spread unchanged", EP::kLineSpreadValueKey, false, false,
         [](ReactionFixture& f) { Set(f.profile, EP::kLineSpreadValueKey, 7.0); }, {}, {}, {}, {}, false,
         [](ReactionFixture& f) { EXPECT_DOUBLE_EQ(f.SD(3), 3.0); }},
        // 13 Factor1: only cell-tracking profiles shift
        {"intensity shift, no cell tracking", EP::kFactor1Key, false, true, {}, {}, {}, {}, {}, false,
         [](ReactionFixture& f) { EXPECT_DOUBLE_EQ(f.Param(1), 10.0); }},
        // 14 fractions: the profile tells its partners
        {"low fraction", EP::kParameterLowFractionKey, false, true, {}, {}, {}, {}, {"profile -1"}, false},
        {"high fraction", EP::kParameterHighFractionKey, false, true, {}, {}, {}, {}, {"profile -1"}, false},
        {"high fraction unchanged", EP::kParameterHighFractionKey, false, false, {}, {}, {}, {}, {}, false},
        // 15 ProfileType: the new layout, then InverseProfile and UseForClassifying with their own
        // reactions (each re-analyses the matched profile)
        {"step up", EP::kProfileTypeKey, false, true,
         [](ReactionFixture& f) { Set(f.profile, EP::kProfileTypeKey, 4); },
         {kAnalyzeForced, kAnalyzeForced},
         {"ProfileType=4", "VarianceSource=0", "UseForEnriching=false", "InverseProfile=0", "ParameterPhenotype=CD4->+",
          "UseForClassifying=true", "ParameterPhenotype=CD4->+", "ParameterPhenotype=CD4->+"},
         // The new layout locks UseForEnriching, then the reaction does.
         {"UseForEnriching off", "UseForEnriching off"}, {}, true,
         [](ReactionFixture& f) { EXPECT_EQ(f.Point(1)->GetName(), QStringLiteral("BeginUp")); }},
        {"constant, unchanged", EP::kProfileTypeKey, false, false,
         [](ReactionFixture& f) { Set(f.profile, EP::kProfileTypeKey, 1); }, {}, {"VarianceSource=0", "ParameterPhenotype=CD4"},
         {"UseForEnriching on"}, {}, false, [](ReactionFixture& f) { EXPECT_EQ(f.profile->GetPointCount(), 4); }},
        // 16 and 17
        {"enriching", EP::kUseForEnrichingKey, false, true,
         [](ReactionFixture& f) {
             Set(f.profile, EP::kUseForEnrichingKey, true);
             Set(f.profile, EP::kUseForClassifyingKey, false);
         },
         {}, {"UseForClassifying=true"}, {}, {}, false},
        {"not enriching", EP::kUseForEnrichingKey, false, true, {}, {}, {}, {}, {}, false},
        {"not classifying", EP::kUseForClassifyingKey, false, true,
         [](ReactionFixture& f) {
             Set(f.profile, EP::kUseForClassifyingKey, false);
             Set(f.profile, EP::kUseForEnrichingKey, true);
         },
         {kAnalyzeForced}, {"UseForEnriching=false", "ParameterPhenotype=CD4"}, {}, {}, false},
        // 18 peak detection
        {"auto smoothing", EP::kAutoSmoothingKey, false, true, {}, {}, {"SmoothingBandWidth=7"}, {}, {"model 4096"}, false},
        {"peak height", EP::kMinPeakHeightThresholdKey, false, true, {}, {}, {}, {}, {"model 4096"}, false},
        {"new peak code", EP::kTryNewPeakCodeKey, false, false, {}, {}, {}, {}, {"model 4096"}, false},
        // 19 to 22
        {"maximum transition of plain points", EP::kMaximumTransitionKey, false, true, {}, {}, {}, {}, {}, false},
        {"branched", EP::kBranchedKey, false, true, {}, {}, {}, {}, {}, false},
        {"utility action", EP::kParameterUtilityActionsKey, false, true,
         [](ReactionFixture& f) { Set(f.profile, EP::kParameterUtilityActionsKey, 10); }, {},
         {"ParameterUtilityActions=0"}, {}, {}, false,
         [](ReactionFixture& f) { EXPECT_DOUBLE_EQ(f.Param(3), 0.0) << "levelled on point 0"; }},
        {"utility action unchanged", EP::kParameterUtilityActionsKey, false, false,
         [](ReactionFixture& f) { Set(f.profile, EP::kParameterUtilityActionsKey, 10); }, {}, {}, {}, {}, false,
         [](ReactionFixture& f) { EXPECT_DOUBLE_EQ(f.Param(3), 30.0); }},
        {"any other key", EP::kEstimationRangeKey, false, true, {}, {}, {}, {}, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ReactionFixture f;
        if (row.before)
            row.before(f);
        f.Clear();
        f.Deliver(row.key, row.quiet, row.changed);
        EXPECT_EQ(f.processor.lines, row.lines);
        EXPECT_EQ(f.seen.writes, row.writes);
        EXPECT_EQ(f.seen.states, row.states);
        EXPECT_EQ(f.seen.notices, row.notices);
        EXPECT_EQ(f.cellType->IsRebuildRequested(), row.marked);
        if (row.after)
            row.after(f);
    }
}

TEST(ProfileReactions, NothingWhileAnArchiveIsOpen)
{
    ReactionFixture f;
    Set(f.profile, EP::kDisableParameterOverrideKey, true);
    Set(f.profile, EP::kLogLikeKey, true);
    Set(f.profile, EP::kProfileTypeKey, 4);
    QByteArray bytes;
    CArchive* archive = CArchive::BeginMemoryArchive(CArchive::kStoring, &bytes);
    ASSERT_NE(archive, nullptr);
    for (const qint32 key : ReactingKeys()) {
        f.Deliver(key, false, true);
        f.Deliver(key, true, true);
    }
    CArchive::EndArchive();
    EXPECT_TRUE(f.processor.lines.isEmpty());
    EXPECT_TRUE(f.seen.writes.isEmpty()) << f.seen.writes.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(f.seen.states.isEmpty());
    EXPECT_TRUE(f.seen.notices.isEmpty());
    EXPECT_FALSE(f.cellType->IsRebuildRequested());
    EXPECT_TRUE(f.profile->GetBoolProperty(EP::kMatchStatusKey));
    EXPECT_EQ(f.Point(1)->GetName(), QStringLiteral("P1")) << "no new layout";
}

// The reactions as the setters start them.
TEST(ProfileReactions, SwitchingOnAnExcludedProfileSwitchesItStraightBackOff)
{
    ReactionFixture f;
    Set(f.profile, EP::kMatchStatusKey, false);
    Set(f.profile, EP::kDisableParameterOverrideKey, true);
    f.profile->SetBoolProperty(EP::kMatchStatusKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    // The partners hear the switch, then the reaction's correction.
    EXPECT_EQ(f.seen.writes, (QStringList{"MatchStatus=true", "MatchStatus=false"}));
    EXPECT_FALSE(f.profile->GetBoolProperty(EP::kMatchStatusKey));
    EXPECT_EQ(f.processor.lines, QStringList{kAnalyzeForced});
}

TEST(ProfileReactions, NewProfileTypeAndTheCellTypesStateResolution)
{
    struct Case
    {
        const char* what;
        qint32 type;
        bool matched;
        qint32 resolutionAfter;
        bool enriching;  // UseForEnriching may be edited
        int analyses;
    } cases[] = {
        {"step up raises a constant-only cell type", 4, true, 1, false, 2},
        {"step up of an unmatched profile", 4, false, 1, false, 0},
        {"constant keeps it", 1, true, 0, true, 0},
        // No type switches the profile off, which re-analyses.
        {"none keeps it", 0, true, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReactionFixture f;
        Set(f.cellType, CZV_CellType::kChooseStateResolutionKey, 0);
        Set(f.profile, EP::kMatchStatusKey, c.matched);
        Set(f.profile, EP::kUseForEnrichingKey, true);
        // The type of the profile before: so that every case is a change.
        Set(f.profile, EP::kProfileTypeKey, 2);
        f.Clear();
        f.profile->SetIntProperty(EP::kProfileTypeKey, c.type, CPropertyManager::kNotifyWhenKeyNotifies);
        EXPECT_EQ(f.cellType->GetIntProperty(CZV_CellType::kChooseStateResolutionKey), c.resolutionAfter);
        ASSERT_FALSE(f.seen.states.isEmpty());
        EXPECT_EQ(f.seen.states.last(), c.enriching ? "UseForEnriching on" : "UseForEnriching off");
        EXPECT_EQ(f.profile->GetBoolProperty(EP::kUseForEnrichingKey), c.enriching);
        EXPECT_EQ(f.processor.lines.size(), c.analyses);
        EXPECT_EQ(f.profile->GetIntProperty(EP::kVarianceSourceKey), 0);
    }
}

}  // namespace
