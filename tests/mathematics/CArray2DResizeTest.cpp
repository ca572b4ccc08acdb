// Resizing a float array in place: what it keeps, what it clears, and what it refuses.

#include "mathematics/CArray2D.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// rows x cols with element (r, c) = 10 r + c + 1.
CArray2D<float> Numbered(int rows, int cols)
{
    CArray2D<float> a;
    a.SetData(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            a.At(r, c) = float(10 * r + c + 1);
    return a;
}

std::vector<float> Values(const CArray2D<float>& a)
{
    return a.GetData() ? std::vector<float>(a.GetData(), a.GetData() + a.GetSize()) : std::vector<float>();
}

TEST(CArray2DResize, KeepsTheCommonElementsAndZeroesTheRest)
{
    struct Case
    {
        const char* what;
        int rows, cols;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"2 x 3 to 4 x 2", 4, 2, {1, 2, 11, 12, 0, 0, 0, 0}},
        {"2 x 3 to 3 x 4", 3, 4, {1, 2, 3, 0, 11, 12, 13, 0, 0, 0, 0, 0}},
        {"2 x 3 to 1 x 3", 1, 3, {1, 2, 3}},
        {"2 x 3 to 2 x 3", 2, 3, {1, 2, 3, 11, 12, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CArray2D<float> a = Numbered(2, 3);
        ASSERT_TRUE(a.ResizeData(c.rows, c.cols));
        EXPECT_EQ(a.GetRows(), c.rows);
        EXPECT_EQ(a.GetCols(), c.cols);
        EXPECT_EQ(Values(a), c.expected);
        EXPECT_TRUE(a.IsValid());
    }
}

TEST(CArray2DResize, RefusesEmptyShapesAndEmptyArraysWithoutChangingThem)
{
    struct Case
    {
        const char* what;
        bool empty;
        int rows, cols;
    };
    const Case cases[] = {
        {"no rows", false, 0, 2}, {"negative columns", false, 3, -1}, {"too many elements", false, 65536, 65536},
        {"an array without elements", true, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CArray2D<float> a = c.empty ? CArray2D<float>() : Numbered(2, 3);
        const std::vector<float> before = Values(a);
        const int rows = a.GetRows();
        EXPECT_FALSE(a.ResizeData(c.rows, c.cols));
        EXPECT_EQ(Values(a), before);
        EXPECT_EQ(a.GetRows(), rows);
    }
}

}  // namespace
