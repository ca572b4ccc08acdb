// The peak logic of expression profiles on fixed peak lists: adding and merging peaks, accepting
// secondaries, runs of per-state peaks and their arrangement, cutting a list down to a number of
// levels, the peak a value takes, where level points go, and what the automatic choice offers.

#include "StateModel/Profiles/PeakLogic.h"
#include "StateModel/Profiles/ProfileLayouts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zv::peaks;
namespace L = zv::layouts;

namespace {

const PeakSettings kSettings;  // negative threshold 1, mean difference ratio 0.4

// A list of peaks given as (mean, sd, area, first, last).
struct PeakShape
{
    double mean, sd, area;
    int first = 0, last = 99;
    double height = 0;
    int kind = kPrimary;
};
zv::ProfilePeakList Peaks(std::initializer_list<PeakShape> peaks)
{
    zv::ProfilePeakList list;
    for (const PeakShape& p : peaks)
        list.push_back(MakePeak(p.mean, p.sd, p.area, p.first, p.last, p.height, p.kind));
    return list;
}

std::vector<double> PeakMeans(const zv::ProfilePeakList& list)
{
    std::vector<double> means;
    for (const auto& p : list)
        means.push_back(Mean(*p));
    return means;
}

std::vector<std::pair<int, int>> States(const zv::ProfilePeakList& list)
{
    std::vector<std::pair<int, int>> states;
    for (const auto& p : list)
        states.emplace_back(First(*p), Last(*p));
    return states;
}

}  // namespace

// --- Adding and merging ---------------------------------------------------------------------------

TEST(ProfilePeakLogic, AddOrMergeAddsDistinctPeaksAndMergesCloseOnes)
{
    zv::ProfilePeakList list;
    auto a = MakePeak(20, 5, 100, 7, 7);
    CSplinePeak* first = AddOrMergePeak(list, kSettings, 0, 99, *a, nullptr);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(first, list[0].get());
    EXPECT_EQ(first->m_strFilterInfo, QStringLiteral("First Peak"));
    EXPECT_EQ(States(list), (std::vector<std::pair<int, int>>{{0, 99}}));

    auto far = MakePeak(50, 5, 100, 0, 0);
    CSplinePeak* second = AddOrMergePeak(list, kSettings, 0, 99, *far, first);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(second->m_strFilterInfo, QStringLiteral("Means are different (3), at least one is positive."));

    // (23 - 20) / (5 + 5) = 0.3 is below the ratio: one peak, even though both means are positive.
    zv::ProfilePeakList merged;
    CSplinePeak* previous = AddOrMergePeak(merged, kSettings, 0, 40, *a, nullptr);
    auto close = MakePeak(23, 5, 300, 0, 0);
    EXPECT_EQ(AddOrMergePeak(merged, kSettings, 41, 80, *close, previous), previous);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_DOUBLE_EQ(Mean(*previous), 22.25);
    EXPECT_NEAR(SD(*previous), std::sqrt(0.25 * 2.25 * 2.25 + 0.75 * 0.75 * 0.75 + 25.0), 1e-12);
    EXPECT_DOUBLE_EQ(Area(*previous), 400);
    EXPECT_EQ(States(merged), (std::vector<std::pair<int, int>>{{0, 80}}));
    EXPECT_EQ(previous->m_strFilterInfo, QStringLiteral("Both peaks below negative threshold (1).  Merged."));
}

TEST(ProfilePeakLogic, AddOrMergeMergesNegativePeaksAndIgnoresOtherKinds)
{
    zv::ProfilePeakList list;
    auto low = MakePeak(0.5, 0.1, 10, 0, 0);
    CSplinePeak* previous = AddOrMergePeak(list, kSettings, 0, 10, *low, nullptr);
    // Far apart in SD units, but both at or below the negative threshold.
    auto lower = MakePeak(0.9, 0.1, 10, 0, 0);
    EXPECT_EQ(AddOrMergePeak(list, kSettings, 11, 20, *lower, previous), previous);
    EXPECT_EQ(list.size(), 1u);

    auto other = MakePeak(50, 5, 10, 0, 0, 0, 2);
    EXPECT_EQ(AddOrMergePeak(list, kSettings, 0, 10, *other, previous), previous);
    EXPECT_EQ(list.size(), 1u);
}

// --- Secondary peaks -----------------------------------------------------------------------------

TEST(ProfilePeakLogic, AcceptSecondaryPeakCases)
{
    struct Case
    {
        const char* name;
        std::initializer_list<PeakShape> primaries;
        PeakShape secondary;
        bool accepted;
        const char* note;
    };
    const Case cases[] = {
        {"no overlap", {{20, 3, 100, 0, 10}}, {60, 3, 50, 20, 30, 5, kSecondary}, true,
         "Secondary does not overlap any primary peaks."},
        {"highest and well separated", {{20, 3, 100, 0, 50}}, {60, 3, 100, 10, 20, 5, kSecondary}, true,
         "Secondary has highest mean. "},
        {"lowest but tiny", {{20, 3, 100, 0, 50}}, {5, 3, 0.01, 10, 20, 5, kSecondary}, false,
         "Secondary has lowest mean. "},
        {"same mean, not taller", {{20, 3, 100, 0, 50, 10}}, {21, 3, 50, 10, 20, 5, kSecondary}, false, ""},
        {"same mean, taller, one primary", {{20, 3, 100, 0, 50, 1}}, {21, 3, 50, 10, 20, 5, kSecondary}, false, ""},
        {"same mean far from the overlapping peak",
         {{20, 3, 100, 0, 99, 1}, {40, 3, 100, 60, 70, 1}, {80, 3, 100, 0, 99, 1}},
         {21, 3, 50, 10, 20, 5, kSecondary},
         true,
         "Matched mean peak is 2 or greater from matched state range peak"},
        {"unique mean, reasonable SD", {{20, 3, 100, 0, 99}, {80, 3, 100, 0, 99}}, {50, 5, 50, 10, 20, 5, kSecondary},
         true, "Secondary has unique mean and reasonable sd. "},
        {"unique mean, wide SD", {{20, 3, 100, 0, 99}, {80, 3, 100, 0, 99}}, {50, 10, 50, 10, 20, 5, kSecondary},
         false, ""},
    };
    for (const Case& c : cases) {
        zv::ProfilePeakList list = Peaks(c.primaries);
        auto secondary = MakePeak(c.secondary.mean, c.secondary.sd, c.secondary.area, c.secondary.first,
                                  c.secondary.last, c.secondary.height, kSecondary);
        QString note;
        EXPECT_EQ(AcceptSecondaryPeak(list, kSettings, c.secondary.first, c.secondary.last, *secondary, note), c.accepted)
            << c.name;
        EXPECT_EQ(note, QString::fromLatin1(c.note)) << c.name;
    }
}

TEST(ProfilePeakLogic, SecondaryMatchingOneOfTwoPeaksGivesItsArea)
{
    zv::ProfilePeakList list = Peaks({{20, 3, 100, 0, 50, 1}, {60, 3, 100, 51, 99, 1}});
    auto secondary = MakePeak(21, 3, 40, 10, 20, 5, kSecondary);
    QString note;
    EXPECT_FALSE(AcceptSecondaryPeak(list, kSettings, 10, 20, *secondary, note));
    EXPECT_DOUBLE_EQ(Area(*list[0]), 140);
    EXPECT_DOUBLE_EQ(Area(*list[1]), 100);
}

// --- Separation ------------------------------------------------------------------------------------

TEST(ProfilePeakLogic, SeparationScoresAndTravel)
{
    zv::ProfilePeakList list = Peaks({{20, 3, 100}, {50, 4, 300}});
    // b = 0.25 for the first, d = 30, u = sqrt(16 + 9) = 5.
    EXPECT_DOUBLE_EQ(UpdateSeparationScores(list), (0.25 - 0.0625) * 6 * 100 + (0.75 - 0.5625) * 30 / 5 * 100);
    EXPECT_DOUBLE_EQ(list[0]->m_dOwnerValue2, 0.25 * 6 / 3);
    EXPECT_DOUBLE_EQ(MeanTravel(list), 30);
    EXPECT_DOUBLE_EQ(TotalPeakArea(list), 400);
    // The nearest peak, with ties to the first.
    zv::ProfilePeakList three = Peaks({{20, 3, 1}, {40, 3, 1}, {60, 3, 1}});
    EXPECT_EQ(FindNearestPeak(three, nullptr, 30, -1, false), three[0].get());
    EXPECT_EQ(FindNearestPeak(three, three[0].get(), 30, -1, false), three[1].get());
    three[1]->m_bFiltered = true;
    EXPECT_EQ(FindNearestPeak(three, three[0].get(), 30, -1, true), three[2].get());
    EXPECT_EQ(FindNearestPeak(three, nullptr, 2000, -1, false), nullptr);
}

// --- State runs and their arrangement --------------------------------------------------------------

namespace {

// Slot 0 of each state from the means given (0: the state has no slot).
StateSlots PrimarySlots(const std::vector<double>& means)
{
    StateSlots perState;
    for (double mean : means) {
        StateSlots::State state;
        if (mean != 0) {
            state.count = 1;
            state.slot[0] = {mean, 2.0, 10.0, 1.0};
        }
        perState.states.push_back(state);
    }
    return perState;
}

}  // namespace

TEST(ProfilePeakLogic, StateRunOfThreeStaysOpenAndOfFourIsEmitted)
{
    zv::ProfilePeakList list;
    // Three states, a state without a peak, then a jump: the run is still open at the jump.
    FindStatePeakRuns(list, kSettings, PrimarySlots({30, 30, 30, 0, 60, 60, 60, 60, 60, 60}));
    EXPECT_EQ(States(list), (std::vector<std::pair<int, int>>{{0, 3}, {4, 9}}));
    EXPECT_EQ(PeakMeans(list), (std::vector<double>{30, 60}));

    // Four states: emitted where the peak goes.
    FindStatePeakRuns(list, kSettings, PrimarySlots({30, 30, 30, 30, 0, 60, 60, 60, 60, 60}));
    EXPECT_EQ(States(list), (std::vector<std::pair<int, int>>{{0, 3}, {5, 9}}));
    EXPECT_DOUBLE_EQ(Area(*list[0]), 40);
    EXPECT_DOUBLE_EQ(Area(*list[1]), 50);
}

TEST(ProfilePeakLogic, StateRunsTakeSecondariesAndSplitTheirContainer)
{
    StateSlots perState = PrimarySlots(std::vector<double>(10, 30));
    for (int s = 3; s <= 6; ++s) {
        perState.states[size_t(s)].count = 2;
        perState.states[size_t(s)].slot[1] = {70, 2.0, 10.0, 1.0};
    }
    zv::ProfilePeakList list;
    EXPECT_TRUE(FindStatePeakRuns(list, kSettings, perState));
    // The primary that holds the secondary's states is cut around them; its area goes by states.
    EXPECT_EQ(States(list), (std::vector<std::pair<int, int>>{{0, 2}, {3, 6}, {7, 9}}));
    EXPECT_EQ(PeakMeans(list), (std::vector<double>{30, 70, 30}));
    EXPECT_EQ(Kind(*list[1]), kSecondary);
    EXPECT_EQ(list[1]->m_strFilterInfo, QStringLiteral("Secondary has highest mean. "));
    EXPECT_DOUBLE_EQ(Area(*list[0]), 50);
    EXPECT_DOUBLE_EQ(Area(*list[2]), 50);
}

TEST(ProfilePeakLogic, ArrangeStatePeaksCases)
{
    struct Case
    {
        const char* name;
        std::initializer_list<PeakShape> peaks;
        std::vector<std::pair<int, int>> states;
        std::vector<double> means;
    };
    const Case cases[] = {
        {"both negative merge", {{0.5, 0.2, 10, 0, 40}, {0.2, 0.2, 10, 41, 99}}, {{0, 99}}, {0.35}},
        {"one interval holds the other", {{30, 10, 10, 0, 40}, {32, 2, 10, 50, 99}}, {{0, 99}}, {31}},
        {"ends together: the earlier ends just after the later starts",
         {{20, 2, 10, 0, 50}, {60, 2, 10, 10, 52}},
         {{0, 11}, {10, 52}},
         {20, 60}},
        {"nested: the container is cut around the other",
         {{20, 2, 30, 0, 29}, {60, 2, 10, 10, 19}},
         {{0, 9}, {10, 19}, {20, 29}},
         {20, 60, 20}},
        {"start and end together", {{20, 2, 10, 0, 50}, {60, 2, 10, 1, 51}}, {{0, 24}, {26, 51}}, {20, 60}},
        {"start together: the later starts after the earlier ends",
         {{20, 2, 10, 0, 30}, {60, 2, 10, 1, 60}},
         {{0, 30}, {31, 60}},
         {20, 60}},
        {"apart: nothing changes", {{20, 2, 10, 0, 30}, {60, 2, 10, 40, 60}}, {{0, 30}, {40, 60}}, {20, 60}},
    };
    for (const Case& c : cases) {
        zv::ProfilePeakList list = Peaks(c.peaks);
        EXPECT_TRUE(ArrangeStatePeaks(list, kSettings));
        EXPECT_EQ(States(list), c.states) << c.name;
        EXPECT_EQ(PeakMeans(list), c.means) << c.name;
    }
}

TEST(ProfilePeakLogic, ArrangeStatePeaksPutsTheRisingPeakSecond)
{
    // Nearly the same states: the peak that grows along them comes second.
    zv::ProfilePeakList list = Peaks({{60, 2, 10, 0, 50}, {20, 2, 10, 1, 51}});
    list[0]->m_dOwnerSignedValue = 5;
    list[1]->m_dOwnerSignedValue = -5;
    ArrangeStatePeaks(list, kSettings);
    EXPECT_EQ(PeakMeans(list), (std::vector<double>{20, 60}));
    EXPECT_EQ(States(list), (std::vector<std::pair<int, int>>{{1, 24}, {26, 50}}));
}

// --- Levels ------------------------------------------------------------------------------------------

TEST(ProfilePeakLogic, MergePeaksToLevelCountMergesCloseOnesElseDropsTheMiddleOne)
{
    // Four peaks for three levels: 30 and 40 are less than 15 apart and merge by area.
    zv::ProfilePeakList close = Peaks({{10, 2, 100, 0, 20}, {30, 2, 100, 21, 40}, {40, 4, 300, 41, 60}, {80, 2, 100, 61, 99}});
    EXPECT_TRUE(MergePeaksToLevelCount(close, L::kThreeLevels));
    EXPECT_EQ(PeakMeans(close), (std::vector<double>{10, 37.5, 80}));
    EXPECT_NEAR(SD(*close[1]), std::sqrt(0.25 * 7.5 * 7.5 + 0.75 * 2.5 * 2.5 + 0.75 * 16 + 0.25 * 4), 1e-12);
    EXPECT_DOUBLE_EQ(Area(*close[1]), 400);
    EXPECT_EQ(Last(*close[1]), 60);

    // All at least 15 apart: of the closest pair (10, 30) the one nearer the middle (50) goes
    // unless it is claimed and the other is not.
    struct Case
    {
        int claimFirst;
        int claimSecond;
        std::vector<double> means;
    };
    for (const Case& c : {Case{0, 0, {10, 50, 90}}, Case{0, 1, {30, 50, 90}}, Case{1, 0, {10, 50, 90}}}) {
        zv::ProfilePeakList far = Peaks({{10, 2, 100}, {30, 2, 100}, {50, 2, 100}, {90, 2, 100}});
        SetClaim(*far[0], c.claimFirst);
        SetClaim(*far[1], c.claimSecond);
        EXPECT_TRUE(MergePeaksToLevelCount(far, L::kThreeLevels));
        EXPECT_EQ(PeakMeans(far), c.means);
    }

    // Two empty peaks merge with equal weights instead of dividing by nothing.
    zv::ProfilePeakList empty = Peaks({{10, 2, 0}, {20, 2, 0}, {80, 2, 0}});
    EXPECT_TRUE(MergePeaksToLevelCount(empty, L::kStepUp));
    EXPECT_EQ(PeakMeans(empty), (std::vector<double>{15, 80}));
    EXPECT_TRUE(std::isfinite(SD(*empty[0])));

    zv::ProfilePeakList untouched = Peaks({{10, 2, 1}, {20, 2, 1}, {80, 2, 1}});
    EXPECT_FALSE(MergePeaksToLevelCount(untouched, L::kDecreasing));
    EXPECT_FALSE(MergePeaksToLevelCount(untouched, L::kThreeLevels));
    EXPECT_EQ(untouched.size(), 3u);
}

// --- The peak of a value ---------------------------------------------------------------------------

TEST(ProfilePeakLogic, ChoosePeakForValueByFinder)
{
    struct Case
    {
        int finder;
        double current;
        double expected;
    };
    // Peaks: mean, sd, area, states, height.
    const auto fresh = [] {
        return Peaks({{20, 2, 50, 0, 99, 5}, {30, 3, 200, 0, 99, 9}, {40, 4, 100, 0, 99, 12}});
    };
    const Case cases[] = {
        {1, 28, 30},  // closest
        {1, 25, 20},  // a tie goes to the first
        {2, 35, 20},  // dimmest
        {3, 25, 40},  // brightest
        {4, 30, 20},  // smallest area
        {5, 30, 30},  // largest area
        {6, 30, 40},  // tallest
        {1, 0, 20},   // exactly EstimationRange away is still in range
    };
    for (const Case& c : cases) {
        zv::ProfilePeakList list = fresh();
        bool found = false;
        EXPECT_DOUBLE_EQ(ChoosePeakForValue(list, c.finder, true, nullptr, c.current, 20, found, -1), c.expected)
            << c.finder << " " << c.current;
        EXPECT_TRUE(found);
        for (const auto& p : list)
            EXPECT_EQ(Claim(*p), Mean(*p) == c.expected ? c.finder : 0);
    }
    zv::ProfilePeakList list = fresh();
    bool found = true;
    EXPECT_EQ(ChoosePeakForValue(list, 1, true, nullptr, 100, 20, found, -1), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(ChoosePeakForValue(list, 0, true, nullptr, 30, 20, found, -1), 0);
    EXPECT_FALSE(found);
    zv::ProfilePeakList none;
    EXPECT_EQ(ChoosePeakForValue(none, 1, true, nullptr, 30, 20, found, -1), 0);
    EXPECT_FALSE(found);
}

TEST(ProfilePeakLogic, ChoosePeakForValueRespectsClaimsSDsAndStates)
{
    zv::ProfilePeakList list = Peaks({{20, 2, 50, 0, 30}, {30, 3, 200, 31, 60}, {40, 4, 100, 61, 99}});
    bool found = false;
    // Two Closest values never share a peak for their intensity.
    EXPECT_EQ(ChoosePeakForValue(list, 1, true, nullptr, 29, 20, found, -1), 30);
    EXPECT_EQ(ChoosePeakForValue(list, 1, true, nullptr, 29, 20, found, -1), 20);
    // A Dimmest value may take what Closest took; Brightest takes claim kinds below 2 or its own.
    EXPECT_EQ(ChoosePeakForValue(list, 2, true, nullptr, 29, 20, found, -1), 20);
    EXPECT_EQ(Claim(*list[0]), 2);
    EXPECT_EQ(ChoosePeakForValue(list, 3, true, nullptr, 29, 20, found, -1), 40);
    EXPECT_EQ(ChoosePeakForValue(list, 3, true, nullptr, 29, 20, found, -1), 40);
    // The excluded peak is passed over.
    zv::ProfilePeakList other = Peaks({{20, 2, 50}, {30, 3, 200}, {40, 4, 100}});
    EXPECT_EQ(ChoosePeakForValue(other, 1, true, other[1].get(), 29, 20, found, -1), 20);

    // SDs: Closest SD values mark their peaks and pass over marked ones.
    zv::ProfilePeakList sds = Peaks({{20, 2, 50}, {30, 3, 200}});
    EXPECT_EQ(ChoosePeakForValue(sds, 1, false, nullptr, 29, 20, found, -1), 3);
    EXPECT_TRUE(sds[1]->m_bSDUsed);
    EXPECT_EQ(Claim(*sds[1]), 0);
    EXPECT_EQ(ChoosePeakForValue(sds, 1, false, nullptr, 29, 20, found, -1), 2);

    // With a state the distance to the peak's states counts: state 80 lies in the third peak.
    zv::ProfilePeakList states = Peaks({{20, 2, 50, 0, 30}, {30, 3, 200, 31, 60}, {40, 4, 100, 61, 99}});
    EXPECT_EQ(ChoosePeakForValue(states, 1, true, nullptr, 31, 20, found, 80), 40);
}

TEST(ProfilePeakLogic, LevelStateWrites)
{
    using W = LevelStateWrite;
    zv::ProfilePeakList two = Peaks({{20, 2, 60}, {60, 2, 50}});
    two[0]->m_dPercent = 60;
    two[1]->m_dPercent = 50;
    // Without events the step sits in the middle; with them it follows the shares.
    EXPECT_EQ(LevelStateWrites(two, L::kStepUp, false, false, 100), (std::vector<W>{{1, 48}, {2, 52}}));
    EXPECT_EQ(LevelStateWrites(two, L::kStepUp, false, true, 100), (std::vector<W>{{1, 60}, {2, 62}}));
    two[0]->m_dPercent = 30;
    two[1]->m_dPercent = 70;
    EXPECT_EQ(LevelStateWrites(two, L::kStepUp, false, true, 100), (std::vector<W>{{1, 30}, {2, 32}}));
    two[1]->m_dPercent = 60;
    EXPECT_EQ(LevelStateWrites(two, L::kStepUp, false, true, 100), (std::vector<W>{{1, 30}, {2, 40}}));
    // StepDown without a matched progression reads the shares from the other end.
    EXPECT_EQ(LevelStateWrites(two, L::kStepDown, false, true, 100), (std::vector<W>{{1, 60}, {2, 70}}));
    EXPECT_EQ(LevelStateWrites(two, L::kStepDown, true, true, 100), (std::vector<W>{{1, 30}, {2, 40}}));

    // Three levels: peaks of the whole histogram say nothing of their states, so the shares
    // place the points; peaks found per state give their own states (here on 200 states).
    zv::ProfilePeakList whole = Peaks({{10, 2, 1, 0, 199}, {40, 2, 1, 0, 199}, {70, 2, 1, 0, 199}});
    whole[0]->m_dPercent = 20;
    whole[1]->m_dPercent = 30;
    whole[2]->m_dPercent = 50;
    EXPECT_EQ(LevelStateWrites(whole, L::kThreeLevels, true, true, 200),
              (std::vector<W>{{1, 20}, {2, 22}, {3, 50}, {4, 52}}));
    zv::ProfilePeakList resolved = Peaks({{10, 2, 1, 0, 60}, {40, 2, 1, 62, 120}, {70, 2, 1, 122, 199}});
    EXPECT_EQ(LevelStateWrites(resolved, L::kThreeLevels, true, true, 200),
              (std::vector<W>{{1, 28}, {2, 31}, {3, 58}, {4, 61}}));
    EXPECT_TRUE(LevelStateWrites(two, L::kThreeLevels, true, true, 100).empty());
    EXPECT_TRUE(LevelStateWrites(whole, L::kConstant, true, true, 100).empty());
}

// --- What the choice offers --------------------------------------------------------------------------

TEST(ProfilePeakLogic, WholeHistogramChoices)
{
    struct Case
    {
        int peaks;
        bool matched;
        int type;
        const char* suggestion;
        QStringList choices;
    };
    const QStringList one{"Constant Profile"};
    const QStringList three{"Constant Profile for Brightest Peak", "Constant Profile for Dim1 Peak",
                            "Constant Profile for Dimmest Peak", "StepUp Profile", "StepDown Profile"};
    const Case cases[] = {
        {1, true, L::kConstant, "Constant", one},
        {1, true, L::kNone, "Suggest Constant", one},
        {1, false, L::kNone, "Suggest Constant", one},
        {1, false, L::kStepUp, "Suggest StepUp", {"StepUp"}},
        {3, true, L::kStepUp, "Constant, StepUp, or StepDown", three},
        {3, false, L::kNone, "Suggest Constant, StepUp, or StepDown", three},
        {0, true, L::kNone, "None", {}},
    };
    for (const Case& c : cases) {
        const ProfileChoice choice = WholeHistogramChoice(c.peaks, c.matched, c.type);
        EXPECT_EQ(choice.suggestion, QString::fromLatin1(c.suggestion)) << c.peaks << c.matched << c.type;
        EXPECT_EQ(choice.choices, c.choices) << c.peaks << c.matched << c.type;
    }
}

TEST(ProfilePeakLogic, StatePeakChoicesAndTheLevelCap)
{
    struct Case
    {
        int peaks;
        int maxType;
        bool rising;
        bool matched;
        int type;
        const char* choice;
        const char* suggestion;
    };
    const Case cases[] = {
        {4, L::kConstant, true, true, L::kStepUp, "Choose Constant Profile", "Suggest Constant"},
        {4, L::kConstant, true, true, L::kConstant, "Choose Constant Profile", "Constant"},
        {2, L::kNone, true, true, L::kStepUp, "Choose StepUp Profile", "StepUp"},
        {2, L::kNone, true, false, L::kStepUp, "Choose StepUp Profile", "Suggest StepUp"},
        {2, L::kNone, false, true, L::kStepUp, "Choose StepDown Profile", "Suggest StepDown"},
        {3, L::kFiveLevels, true, true, L::kNone, "Choose ThreeLevels Profile", "Suggest ThreeLevels"},
        {7, L::kNone, true, true, L::kFiveLevels, "Choose FiveLevels Profile", "FiveLevels"},
        {7, L::kFourLevels, true, true, L::kNone, "Choose FourLevels Profile", "Suggest FourLevels"},
        {7, L::kStepDown, true, true, L::kNone, "Choose StepUp Profile", "Suggest StepUp"},
        // NLevels caps like FiveLevels; any other maximum allows no levels.
        {7, L::kNLevels, true, true, L::kNone, "Choose FiveLevels Profile", "Suggest FiveLevels"},
        {7, L::kIncreasing, true, true, L::kNone, "Choose None Profile", "None"},
        {0, L::kNone, true, false, L::kNone, "Choose None Profile", "Suggest None"},
    };
    for (const Case& c : cases) {
        const ProfileChoice choice = StatePeakChoice(c.peaks, c.maxType, c.rising, c.matched, c.type);
        EXPECT_EQ(choice.choices, QStringList{QString::fromLatin1(c.choice)}) << c.peaks << " " << c.maxType;
        EXPECT_EQ(choice.suggestion, QString::fromLatin1(c.suggestion)) << c.peaks << " " << c.maxType;
    }
}

TEST(ProfilePeakLogic, PhenotypeSuffixes)
{
    struct Case
    {
        int type, finder, inverse;
        const char* suffix;
    };
    const Case cases[] = {
        {L::kConstant, 3, 0, "+"},   {L::kConstant, 3, 2, "+"},   {L::kConstant, 3, 4, "+"},
        {L::kConstant, 3, 5, "-"},   {L::kConstant, 3, 3, "-/+"}, {L::kConstant, 3, 1, ""},
        {L::kConstant, 2, 0, "-"},   {L::kConstant, 2, 3, "-"},   {L::kConstant, 2, 5, "-"},
        {L::kConstant, 2, 2, "+"},   {L::kConstant, 2, 4, "-/+"}, {L::kConstant, 1, 0, ""},
        {L::kStepUp, 0, 0, "->+"},   {L::kStepUp, 3, 0, "->+"},   {L::kStepUp, 0, 1, ""},
        {L::kStepDown, 2, 0, "+>-"}, {L::kThreeLevels, 3, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L::PhenotypeSuffix(c.type, c.finder, c.inverse), QString::fromLatin1(c.suffix))
            << c.type << " " << c.finder << " " << c.inverse;
}
