// The design box's arithmetic and texts: the golden-ratio panel grid, the code tables, the code
// line, the title patterns, the point lines and the band gradients.

#include "StateModel/CanvasObjects/ModelDesignLayout.h"

#include <gtest/gtest.h>

namespace {

struct GridCase
{
    const char* name;
    int n;
    double width;
    double height;
    int columns;
    int rows;
    double panelWidth;
    double panelHeight;
};

void PrintTo(const GridCase& c, std::ostream* os)
{
    *os << c.name;
}

class PanelGridTest : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(PanelGridTest, ColumnsFollowTheGoldenRatio)
{
    const GridCase& c = GetParam();
    const zv::design::PanelGrid grid = zv::design::LayoutPanels(c.n, c.width, c.height);
    EXPECT_EQ(grid.columns, c.columns);
    EXPECT_EQ(grid.rows, c.rows);
    EXPECT_DOUBLE_EQ(grid.panelWidth, c.panelWidth);
    EXPECT_DOUBLE_EQ(grid.panelHeight, c.panelHeight);
}

INSTANTIATE_TEST_SUITE_P(
    DesignBox, PanelGridTest,
    ::testing::Values(GridCase{"OneTallPanel", 1, 400, 900, 1, 1, 400, 900},
                      GridCase{"FourInASquare", 4, 600, 600, 1, 4, 600, 150},
                      GridCase{"SixInAWideStrip", 6, 1200, 300, 4, 2, 297.75, 150},
                      GridCase{"ThreeInAVeryWideStrip", 3, 1000, 100, 6, 1, (1000 - 15) / 6.0, 100},
                      GridCase{"NoProfiles", 0, 400, 400, 0, 0, 0, 0},
                      GridCase{"EmptyArea", 3, 0, 400, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST(DesignBoxTexts, CodeTablesReadExactly)
{
    EXPECT_EQ(zv::design::CodeTable(0),
              QStringLiteral("EP Type:\n C=Constant\n U=Step Up\n D=Step Down\n T=Three Level\n O=Other"));
    EXPECT_EQ(zv::design::CodeTable(1),
              QStringLiteral("Distribution:\n ND=Normal\n IND=Inverse Normal\n ILD=Inverse Low Pass\n LPD=Low Pass\n "
                             "HPD=High Pass\n IHD=Inverse High Pass"));
    EXPECT_EQ(zv::design::CodeTable(2),
              QStringLiteral("PR=Peak Range\nPF=Peak Fit\nCL=Classifying\nBR=Branched\nI=Insensity\nS=State\nRF="
                             "Responder Fraction\nR=Required"));
    EXPECT_EQ(zv::design::CodeTable(3),
              QStringLiteral("Peak Finder Type:\n N=NoEstimate\n CP=Closest Peak\n DP=Dimmest Peak\n BP=Brightest "
                             "Peak\n SP=Smallest Peak\n LP=Largest Peak\n TP=Tallest Peak"));
    EXPECT_TRUE(zv::design::CodeTable(4).isEmpty());
}

TEST(DesignBoxTexts, CodesAndCodeLines)
{
    EXPECT_EQ(zv::design::CodeLine(4, 0, 20, true, false), QStringLiteral("U, ND, PR=+/-20%, CL-Yes"));
    EXPECT_EQ(zv::design::CodeLine(1, 5, 12.5, false, true), QStringLiteral("C, IHD, PR=+/-12.5%, CL-No, R"));
    // Unnamed profile types read O; a distribution outside its table has no code.
    EXPECT_EQ(zv::design::CodeLine(9, 7, 0, true, false), QStringLiteral("O, , PR=+/-0%, CL-Yes"));
    EXPECT_EQ(zv::design::ProfileTypeCode(6), QStringLiteral("T"));
    EXPECT_EQ(zv::design::ProfileTypeCode(5), QStringLiteral("D"));
    EXPECT_EQ(zv::design::PeakFinderCode(6), QStringLiteral("TP"));
    EXPECT_TRUE(zv::design::PeakFinderCode(7).isEmpty());
    EXPECT_EQ(zv::design::PointValueLine(45, 1, true), QStringLiteral("45.00, CP, PF"));
    EXPECT_EQ(zv::design::PointValueLine(-3.456, 0, false), QStringLiteral("-3.46, N"));
}

TEST(DesignBoxTexts, TitlesFollowThePhenotype)
{
    EXPECT_EQ(zv::design::ProfileTitle(1, QStringLiteral("CD34"), QString()), QStringLiteral(" 1. CD34:  "));
    EXPECT_EQ(zv::design::ProfileTitle(2, QStringLiteral("CD34"), QStringLiteral("Blast+")),
              QStringLiteral(" 2. CD34 (Blast+):  "));
    // A phenotype that names the profile (any letter case) stands in its place.
    EXPECT_EQ(zv::design::ProfileTitle(3, QStringLiteral("CD34"), QStringLiteral("cd34+")),
              QStringLiteral(" 3. cd34+:  "));
}

TEST(DesignBoxTexts, FontSizesStopAtFourPoints)
{
    EXPECT_EQ(zv::design::DerivedFontSize(14, 6), 8);
    EXPECT_EQ(zv::design::DerivedFontSize(12, 8), 4);
    EXPECT_EQ(zv::design::DerivedFontSize(9, 8), 4);
}

TEST(DesignBoxTexts, BandStopsByDistribution)
{
    const QColor white(Qt::white), grey(Qt::lightGray);
    const auto normal = zv::design::BandStops(0, 0.2, 0.5, 0.8);
    ASSERT_EQ(normal.size(), 3);
    EXPECT_EQ(normal[0].colour, white);
    EXPECT_EQ(normal[1].colour, grey);
    EXPECT_DOUBLE_EQ(normal[1].position, 0.5);
    const auto lowPass = zv::design::BandStops(2, 0.2, 0.5, 0.8);
    ASSERT_EQ(lowPass.size(), 2) << "inverse low pass has no lower stop";
    EXPECT_EQ(lowPass[0].colour, grey);
    EXPECT_DOUBLE_EQ(lowPass[0].position, 0.2);
    EXPECT_EQ(lowPass[1].colour, white);
    const auto highPass = zv::design::BandStops(4, 0.2, 0.5, 0.8);
    ASSERT_EQ(highPass.size(), 2);
    EXPECT_DOUBLE_EQ(highPass[0].position, 0.5);
    EXPECT_EQ(highPass[1].colour, white);
    EXPECT_TRUE(zv::design::BandStops(6, 0.2, 0.5, 0.8).isEmpty());
}

}  // namespace
