// The peak record CSplinePeak: copying, merging, containment and its share of a total.
#include "mathematics/CSplinePeak.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CSplinePeak MakePeak(double location, double sd, double height, double area, int minLocation, int maxLocation)
{
    CSplinePeak p;
    p.m_dLocation = location;
    p.m_dSD = sd;
    p.m_dHeight = height;
    p.m_dArea = area;
    p.m_dPercent = area / 10;
    p.m_nMinLocation = minLocation;
    p.m_nMaxLocation = maxLocation;
    p.m_strFilterInfo = "x";
    return p;
}

}  // namespace

TEST(PeakRecordTest, NewRecordIsZeroAndCopiesDropTheOwnersMarks)
{
    const CSplinePeak empty;
    EXPECT_FALSE(empty.m_bFiltered);
    EXPECT_EQ(empty.m_dLocation, 0);
    EXPECT_EQ(empty.m_nParamStatus, 0u);
    EXPECT_TRUE(empty.m_strFilterInfo.isEmpty());

    CSplinePeak p = MakePeak(40, 3, 100, 750, 40, 40);
    p.m_bFiltered = true;
    p.m_bMerged = true;
    p.m_nParamStatus = 9;
    p.m_bSDUsed = true;
    p.m_nIndex = 4;
    p.m_nFirst = 35;
    p.m_nLast = 45;
    p.m_dLogHeight = 4.6;
    p.m_dChiSquare = 1.5;
    p.m_dOwnerValue1 = 1;
    p.m_dOwnerValue2 = 2;
    p.m_dDeflection = 30;
    p.m_dOwnerSignedValue = -3;
    const CSplinePeak copy(p);
    EXPECT_FALSE(copy.m_bMerged);
    EXPECT_EQ(copy.m_nParamStatus, 0u);
    EXPECT_FALSE(copy.m_bSDUsed);
    EXPECT_TRUE(copy.m_bFiltered);
    EXPECT_EQ(copy.m_nIndex, 4);
    EXPECT_EQ(copy.m_nFirst, 35);
    EXPECT_EQ(copy.m_nLast, 45);
    EXPECT_EQ(copy.m_dLocation, 40);
    EXPECT_EQ(copy.m_dSD, 3);
    EXPECT_EQ(copy.m_dHeight, 100);
    EXPECT_EQ(copy.m_dLogHeight, 4.6);
    EXPECT_EQ(copy.m_dArea, 750);
    EXPECT_EQ(copy.m_dPercent, 75);
    EXPECT_EQ(copy.m_dChiSquare, 1.5);
    EXPECT_EQ(copy.m_dOwnerValue1, 1);
    EXPECT_EQ(copy.m_dOwnerValue2, 2);
    EXPECT_EQ(copy.m_dDeflection, 30);
    EXPECT_EQ(copy.m_nMinLocation, 40);
    EXPECT_EQ(copy.m_nMaxLocation, 40);
    EXPECT_EQ(copy.m_dOwnerSignedValue, -3);
    EXPECT_EQ(copy.m_strFilterInfo, "x");
}

TEST(PeakRecordTest, Merge)
{
    struct Case
    {
        const char* name;
        bool weighted;
        double location;
        double sd;
    };
    // Areas 300 and 100: weights 3/4 and 1/4.
    const std::vector<Case> cases = {
        {"weighted", true, 0.75 * 40 + 0.25 * 60, 0.75 * 4 + 0.25 * 8},
        {"unweighted: the smaller SD", false, 0.75 * 40 + 0.25 * 60, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSplinePeak a = MakePeak(40, 4, 30, 300, 40, 41);
        const CSplinePeak b = MakePeak(60, 8, 5, 100, 58, 60);
        a.Merge(&b, c.weighted);
        EXPECT_DOUBLE_EQ(a.m_dLocation, c.location);
        EXPECT_DOUBLE_EQ(a.m_dSD, c.sd);
        EXPECT_DOUBLE_EQ(a.m_dHeight, 35);
        EXPECT_DOUBLE_EQ(a.m_dArea, 400);
        EXPECT_DOUBLE_EQ(a.m_dPercent, 40);
        EXPECT_EQ(a.m_strFilterInfo, "x Merged");
        EXPECT_EQ(a.m_nMinLocation, 40);
        EXPECT_EQ(a.m_nMaxLocation, 60);
    }

    // Nothing happens for a missing record or one without area, not even to the text.
    for (double area : {0.0, -5.0}) {
        CSplinePeak a = MakePeak(40, 4, 30, 300, 40, 40);
        const CSplinePeak b = MakePeak(60, 8, 5, area, 10, 90);
        a.Merge(&b, true);
        a.Merge(nullptr, true);
        EXPECT_EQ(a.m_dLocation, 40);
        EXPECT_EQ(a.m_dSD, 4);
        EXPECT_EQ(a.m_dArea, 300);
        EXPECT_EQ(a.m_nMinLocation, 40);
        EXPECT_EQ(a.m_nMaxLocation, 40);
        EXPECT_EQ(a.m_strFilterInfo, "x");
    }
}

TEST(PeakRecordTest, ContainsAndPercent)
{
    const CSplinePeak wide = MakePeak(50, 10, 1, 1, 50, 50);
    const CSplinePeak narrow = MakePeak(55, 4, 1, 1, 55, 55);
    const CSplinePeak shifted = MakePeak(58, 4, 1, 1, 58, 58);
    EXPECT_TRUE(wide.Contains(wide));
    EXPECT_TRUE(wide.Contains(narrow));
    EXPECT_FALSE(narrow.Contains(wide));
    EXPECT_FALSE(wide.Contains(shifted));  // 62 lies beyond 60

    CSplinePeak p = MakePeak(50, 10, 1, 250, 50, 50);
    p.SetPercent(1000);
    EXPECT_DOUBLE_EQ(p.m_dPercent, 25);
    p.SetPercent(0);
    EXPECT_DOUBLE_EQ(p.m_dPercent, 25);
    p.SetPercent(-1);
    EXPECT_DOUBLE_EQ(p.m_dPercent, 25);
}
