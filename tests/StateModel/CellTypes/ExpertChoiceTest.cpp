// The expert analysis's choice of the next profile, over candidate descriptions.

#include "StateModel/CellTypes/ExpertChoice.h"

#include <gtest/gtest.h>

namespace {

using zv::expert::Candidate;
using zv::expert::Choice;
using zv::expert::SuggestNext;

// A candidate whose peaks suggest the type with one choice.
Candidate Suggested(qint32 type, double score, const char* suggestion = "Suggest StepUp")
{
    Candidate c;
    c.suggestedType = type;
    c.suggestion = QString::fromLatin1(suggestion);
    c.choiceCount = 1;
    c.separationScore = score;
    return c;
}

struct Case
{
    const char* name;
    std::vector<Candidate> candidates;
    bool matchedProgression;
    qint32 index;
    qint32 type;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ExpertChoice : public ::testing::TestWithParam<Case>
{
};

Candidate Typed(qint32 profileType)
{
    Candidate c;
    c.profileType = profileType;
    return c;
}

Candidate With(Candidate c, void (*change)(Candidate&))
{
    change(c);
    return c;
}

}  // namespace

TEST_P(ExpertChoice, PicksTheExpectedProfile)
{
    const Case& c = GetParam();
    const Choice choice = SuggestNext(c.candidates, c.matchedProgression);
    EXPECT_EQ(choice.index, c.index);
    if (c.index >= 0) {
        EXPECT_EQ(choice.type, c.type);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpertChoice,
    ::testing::Values(
        // Without a matched progression only profiles that already step up or down are taken,
        // the first in list order, with their own type; suggestions do not count.
        Case{"NoProgressionFirstStepProfile", {Typed(6), Suggested(6, 50), Typed(5), Typed(4)}, false, 2, 5},
        Case{"NoProgressionNoStepProfile", {Typed(1), Typed(6), Suggested(4, 20)}, false, -1, 0},
        // The later profile wins when its score beats the integer part of the earlier one's.
        Case{"LaterScoreAboveIntegerPart", {Suggested(4, 12.3), Suggested(4, 12.7)}, true, 1, 4},
        Case{"EqualScoresKeepTheEarlier", {Suggested(4, 12.0), Suggested(4, 12.0)}, true, 0, 4},
        Case{"HigherScoreFirst", {Suggested(4, 9.5), Suggested(4, 30.0), Suggested(4, 12.0)}, true, 1, 4},
        // StepDown counts in the StepUp pass; a later pass only runs when the first chose nothing.
        Case{"StepDownInFirstPass", {Suggested(6, 80), Suggested(5, 1, "Suggest StepDown")}, true, 1, 5},
        Case{"ThreeLevelsBeforeFourLevels",
             {Suggested(7, 90, "Suggest FourLevels"), Suggested(6, 2, "Suggest ThreeLevels")}, true, 1, 6},
        Case{"FiveLevelsLastPass", {Suggested(8, 1, "Suggest FiveLevels")}, true, 0, 8},
        Case{"NLevelsNeverChosen", {Suggested(31, 99, "Suggest NLevels")}, true, -1, 0},
        // A branched profile that matches is taken at once, whatever the scores.
        Case{"BranchedTakenAtOnce",
             {Suggested(4, 50), With(Suggested(4, 1), [](Candidate& c) { c.branched = true; }), Suggested(4, 90)}, true, 1,
             4},
        // Candidates that do not qualify.
        Case{"SeveralChoicesNeverPicked", {With(Suggested(4, 99), [](Candidate& c) { c.choiceCount = 2; })}, true, -1, 0},
        Case{"NoSuggestWord", {Suggested(4, 99, "StepUp")}, true, -1, 0},
        Case{"LockedFit", {With(Suggested(4, 99), [](Candidate& c) { c.lockFit = true; })}, true, -1, 0},
        Case{"PickedTwiceAlready", {With(Suggested(4, 99), [](Candidate& c) { c.attempts = 2; })}, true, -1, 0},
        Case{"PickedOnceMayComeAgain", {With(Suggested(4, 99), [](Candidate& c) { c.attempts = 1; })}, true, 0, 4},
        Case{"BranchedPickedOnce",
             {With(Suggested(4, 99), [](Candidate& c) {
                 c.branched = true;
                 c.attempts = 1;
             })},
             true, -1, 0},
        Case{"Empty", {}, true, -1, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
