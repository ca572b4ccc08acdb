// The map dots' arithmetic: drawn candidates, automatic size, grid cells, heat-map choice order
// and stepping.

#include "StateModel/Renderers/MapDotsKernel.h"

#include <gtest/gtest.h>

using namespace zv::mapdots;

TEST(MapDotsKernel, DrawnCandidatesFollowTheDesiredNumber)
{
    const std::vector<qint32> quarter = DrawnPositions(20000, 5000, false);
    ASSERT_EQ(quarter.size(), 5000u);
    for (size_t i = 0; i < quarter.size(); ++i)
        ASSERT_EQ(quarter[i], qint32(4 * i));
    struct Case
    {
        qint32 candidates, desired;
        bool showAll;
        size_t drawn;
        qint32 last;
    };
    const Case cases[] = {
        {20000, 5000, true, 20000, 19999},
        {100, 5000, false, 100, 99},  // fewer candidates than wanted: all of them
        {10, 3, false, 3, 6},          // step 3.33: positions 0, 3 and 6
        {20000, 0, false, 0, -1},      // none wanted, none drawn
        {0, 10, true, 0, -1},
    };
    for (const Case& c : cases) {
        const std::vector<qint32> drawn = DrawnPositions(c.candidates, c.desired, c.showAll);
        ASSERT_EQ(drawn.size(), c.drawn) << c.candidates << " " << c.desired;
        if (!drawn.empty())
            EXPECT_EQ(drawn.back(), c.last);
    }
}

TEST(MapDotsKernel, AutomaticSizeAndGridCells)
{
    const double units = AutoDotSize(400, 300);
    EXPECT_NEAR(units, 34.641, 1e-3);
    EXPECT_NEAR(UnitsToPoints(units), 2.494, 1e-3);
    EXPECT_EQ(AutoDotSize(0, 300), 0.0);

    struct Case
    {
        double scaled;
        qint32 cell;
    };
    for (const Case& c : {Case{0, 0}, Case{99.49, 99}, Case{99.5, -1}, Case{-0.49, 0}, Case{-0.5, -1}, Case{42.5, 43}})
        EXPECT_EQ(GridCell(c.scaled), c.cell) << c.scaled;
}

TEST(MapDotsKernel, ChoicesSortNumericallyWithoutCaseAndStepRound)
{
    const auto sorted = SortedChoices({{"CD10", 4}, {"CD2", 5}, {"cd3", 7}});
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0], (std::pair<QString, qint32>{"CD2", 5}));
    EXPECT_EQ(sorted[1], (std::pair<QString, qint32>{"cd3", 7}));
    EXPECT_EQ(sorted[2], (std::pair<QString, qint32>{"CD10", 4}));

    const QList<qint32> values{5, 7, 4};
    struct Case
    {
        qint32 current;
        bool forward;
        qint32 next;
    };
    for (const Case& c : {Case{5, true, 7}, Case{4, true, 5}, Case{5, false, 4}, Case{7, false, 5}, Case{99, true, 5},
                          Case{99, false, 4}})
        EXPECT_EQ(StepChoice(values, c.current, c.forward), c.next) << c.current << c.forward;
    EXPECT_EQ(StepChoice({}, 3, true), 3);
}
