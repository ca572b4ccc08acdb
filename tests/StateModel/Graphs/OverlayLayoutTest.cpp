// The overlay graph's arithmetic: smoothing window, wire slots, stage percent texts and the
// separation of the curves' labels.

#include "StateModel/Graphs/OverlayLayout.h"

#include <gtest/gtest.h>

namespace ov = zv::overlay;

TEST(OverlayLayout, SmoothingWindowFollowsTheResolution)
{
    struct Case
    {
        int points, resolution, window;
    };
    for (const Case c : {Case{2, 100, 2}, Case{2, 1000, 20}, Case{2, 20, 0}, Case{15, 50, 7}, Case{-3, 100, 0}})
        EXPECT_EQ(ov::SmoothingWindow(c.points, c.resolution), c.window) << c.points << " x " << c.resolution;
}

TEST(OverlayLayout, WireLabellingHasFourFixedSlots)
{
    EXPECT_EQ(ov::WireSlotPositions(), (QList<double>{12.5, 37.5, 62.5, 87.5}));
}

TEST(OverlayLayout, StagePercentTexts)
{
    EXPECT_EQ(ov::StagePercentText(3, 0, 0, 12, 0, 0), QStringLiteral("12%"));
    EXPECT_EQ(ov::StagePercentText(3, 0, 0, 12, 1.5, 1), QStringLiteral("12.0%(1.5)"));
    EXPECT_EQ(ov::StagePercentText(1, 41.26, 0, 0, 0, 1), QStringLiteral("41.3%"));
    EXPECT_EQ(ov::StagePercentText(2, 0, 33, 0, 0, 0), QStringLiteral("33%"));
    EXPECT_EQ(ov::StagePercentText(7, 41, 33, 12, 1, 2), QStringLiteral("0.00%"));
}

TEST(OverlayLayout, SeparationMovesOnlyOverlappingLabelsUp)
{
    // Labels 10 (edge 14), 12 (edge 16), 40 (edge 44), given out of order.
    const std::vector<ov::SlotLabel> labels = {{2, 40, 44}, {0, 10, 14}, {1, 12, 16}};
    std::vector<int> changed;
    const std::vector<double> offsets = ov::SeparateLabels(labels, {3.0, 0.0, 5.0}, &changed);
    EXPECT_EQ(offsets, (std::vector<double>{0.0, 7.0, 5.0})) << "the lowest goes to 0, the second up by 14 - 8 + 1";
    EXPECT_EQ(changed, (std::vector<int>{0, 1}));
}

TEST(OverlayLayout, SeparationPassesOverEmptyAndUnknownLabels)
{
    // A centre of 0 is no label; a row that names no curve is passed over.
    const std::vector<ov::SlotLabel> labels = {{0, 0, 0}, {1, 20, 25}, {-1, 21, 30}, {7, 21, 30}, {2, 21, 26}};
    const std::vector<double> offsets = ov::SeparateLabels(labels, {1.0, 1.0, 0.0});
    EXPECT_EQ(offsets, (std::vector<double>{1.0, 0.0, 10.0})) << "21 - 5 = 16 lies below 25: up by 25 - 16 + 1";
    EXPECT_EQ(ov::SeparateLabels({}, {2.0}), (std::vector<double>{2.0}));
}

TEST(OverlayLayout, SortKeepsEqualLabelsRightOfThePivotAndSurvivesManyRows)
{
    std::vector<ov::SlotLabel> labels = {{0, 5, 0}, {1, 5, 0}, {2, 1, 0}};
    ov::SortLabels(labels);
    EXPECT_EQ(labels[0].child, 2);
    EXPECT_EQ(labels[1].centre, 5);
    // Where the graph's order differs from a stable sort: pivot 5 (curve 0) sends both 1s left,
    // the second swapped ahead of the first, and the left part's pivot (curve 3) keeps the other
    // 1 on its right: 3, 1, 0, 2 (a stable sort gives 1, 3, 0, 2).
    std::vector<ov::SlotLabel> ties = {{0, 5, 0}, {1, 1, 0}, {2, 5, 0}, {3, 1, 0}};
    ov::SortLabels(ties);
    std::vector<int> order;
    for (const ov::SlotLabel& label : ties)
        order.push_back(label.child);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 0, 2}));
    std::vector<ov::SlotLabel> sorted;
    for (int i = 0; i < 20000; ++i)
        sorted.push_back({i, double(i), 0});
    ov::SortLabels(sorted);
    EXPECT_EQ(sorted.back().child, 19999) << "an already sorted list of many curves";
}

TEST(OverlayLayout, CorrelationLabelAndFilter)
{
    EXPECT_EQ(ov::CorrelationLabel(-0.934, 1.2, true), QStringLiteral(" r=-0.93 d=1.20*"));
    EXPECT_EQ(ov::CorrelationLabel(0.9, 0, false), QStringLiteral(" r=0.90 d=0.00"));
    struct Case
    {
        int filter, a, b;
        bool passes;
    };
    for (const Case c : {Case{0, 0, 0, true}, Case{0, 0, 1, false}, Case{1, 1, 1, true}, Case{2, 2, 2, true},
                         Case{2, 1, 1, false}, Case{3, 0, 2, true}, Case{3, 1, 1, false}, Case{4, 2, 0, true}})
        EXPECT_EQ(ov::PassesCorrelationFilter(c.filter, c.a, c.b), c.passes) << c.filter << ":" << c.a << c.b;
}
