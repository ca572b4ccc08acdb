// Narrowing table columns to their room: the words kept whole, the spare room shared by how much
// each column would wrap, the sum never past the room.

#include "Graphics/DragObjects/ColumnWidthFit.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

int Sum(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }

TEST(ColumnWidthFit, ColumnsAreNarrowedToTheRoomKeepingTheirWords)
{
    struct Case
    {
        const char* what;
        std::vector<int> fitted;
        std::vector<int> least;
        int room;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"room enough: the fitted widths", {40, 60, 60}, {30, 30, 30}, 200, {40, 60, 60}},
        {"exactly the fitted sum", {40, 60, 60}, {30, 30, 30}, 160, {40, 60, 60}},
        // 30 spare over the words, shared 10 : 30 : 30 of the wraps, the rounding's pixels to the first.
        {"spare shared by the wraps", {40, 60, 60}, {30, 30, 30}, 120, {35, 43, 42}},
        {"just the words", {40, 60, 60}, {30, 30, 30}, 90, {30, 30, 30}},
        {"not even the words: scaled alike", {40, 60, 60}, {30, 30, 30}, 45, {15, 15, 15}},
        {"a least wider than its fit counts as the fit", {40, 60}, {50, 30}, 80, {40, 40}},
        {"no room", {40, 60}, {30, 30}, 0, {0, 0}},
        {"no columns", {}, {}, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> widths = zv::table::NarrowedColumnWidths(c.fitted, c.least, c.room);
        EXPECT_EQ(widths, c.expected);
        EXPECT_LE(Sum(widths), std::max(c.room, Sum(c.fitted)));
    }
}

}  // namespace
