// Automatic stages: which point pairs are candidates, how candidates group along the state axis,
// and where each stage starts and ends.

#include "StateModel/CellTypes/StageSplitting.h"

#include <gtest/gtest.h>

using namespace zv::stages;

namespace {

struct Span { double start; double end; };

void ExpectSpans(const QList<StageSpan>& got, std::initializer_list<Span> want)
{
    ASSERT_EQ(got.size(), qsizetype(want.size()));
    qsizetype i = 0;
    for (const Span& w : want) {
        EXPECT_DOUBLE_EQ(got[i].start, w.start) << "stage " << i + 1;
        EXPECT_DOUBLE_EQ(got[i].end, w.end) << "stage " << i + 1;
        ++i;
    }
}

}  // namespace

TEST(StageSplitting, WorkedExampleClosesEachGroupAtItsBestSeparation)
{
    // Candidates 20, 22 and 60 with separations 1.5, 3 and 2, threshold 5.
    const QList<StageSpan> spans = SplitStages({{60, 2.0, 7}, {20, 1.5, 3}, {22, 3.0, 5}}, 5.0);
    ExpectSpans(spans, {{0, 22}, {22, 60}, {60, 100}});
    EXPECT_EQ(spans[0].startPoint, -1);
    EXPECT_EQ(spans[0].endPoint, 5);
    EXPECT_DOUBLE_EQ(spans[0].separation, 3.0);
    EXPECT_EQ(spans[1].startPoint, 5);
    EXPECT_EQ(spans[1].endPoint, 7);
    EXPECT_EQ(spans[2].startPoint, 7);
    EXPECT_EQ(spans[2].endPoint, -1);
    EXPECT_DOUBLE_EQ(spans[2].separation, 0.0);
}

TEST(StageSplitting, GroupingEdges)
{
    // A gap of exactly the threshold does not split.
    ExpectSpans(SplitStages({{20, 2.0, 1}, {25, 1.5, 3}}, 5.0), {{0, 20}, {20, 100}});
    // Just above it does.
    ExpectSpans(SplitStages({{20, 2.0, 1}, {25.01, 1.5, 3}}, 5.0), {{0, 20}, {20, 25.01}, {25.01, 100}});
    // One candidate.
    ExpectSpans(SplitStages({{40, 1.2, 1}}, 5.0), {{0, 40}, {40, 100}});
    // Equal best separations: the lower state wins.
    const QList<StageSpan> tie = SplitStages({{33, 2.0, 3}, {31, 2.0, 1}}, 5.0);
    ExpectSpans(tie, {{0, 31}, {31, 100}});
    EXPECT_EQ(tie[0].endPoint, 1);
    // Nothing to split.
    EXPECT_TRUE(SplitStages({}, 5.0).isEmpty());
}

TEST(StageSplitting, CandidatesComeFromInnerPairsSeparatedByMoreThanOne)
{
    // Four points: only P1-P2 is examined; |10 - 4| / (1 + 2) = 2.
    const QList<zv::stages::Candidate> four = FindCandidates({{0, 1, 0}, {10, 1, 30}, {4, 2, 35}, {4, 2, 100}});
    ASSERT_EQ(four.size(), 1);
    EXPECT_DOUBLE_EQ(four[0].state, 30.0);
    EXPECT_DOUBLE_EQ(four[0].separation, 2.0);
    EXPECT_EQ(four[0].point, 1);
    // Three points contribute nothing, however separated.
    EXPECT_TRUE(FindCandidates({{0, 1, 0}, {100, 1, 50}, {0, 1, 100}}).isEmpty());
    // A separation of exactly 1 is no candidate: |6 - 3| / (1 + 2).
    EXPECT_TRUE(FindCandidates({{0, 1, 0}, {6, 1, 40}, {3, 2, 45}, {3, 2, 100}}).isEmpty());
    // Six points: P1-P2 and P3-P4; the last point never takes part.
    const QList<zv::stages::Candidate> six =
        FindCandidates({{0, 1, 0}, {10, 1, 20}, {0, 1, 25}, {0, 1, 60}, {9, 1, 65}, {50, 1, 100}});
    ASSERT_EQ(six.size(), 2);
    EXPECT_EQ(six[0].point, 1);
    EXPECT_EQ(six[1].point, 3);
    // Zero spreads with different intensities separate completely.
    EXPECT_EQ(FindCandidates({{0, 0, 0}, {5, 0, 10}, {6, 0, 20}, {6, 0, 100}}).size(), 1);
}
