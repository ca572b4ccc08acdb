// One overlay curve's arithmetic: bands by data type, widths, skipped states, smoothing, the
// label centres, slope angles and the placement of wire-label characters.

#include "StateModel/Renderers/OverlayCurveKernel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace oc = zv::overlaycurve;

namespace {

// R states rising from 20 by 2 per state, observed SD 10, model 30 .. with SD 4.
oc::BandInput Input(int states, int dataType)
{
    oc::BandInput in;
    in.states = states;
    in.range = 100.0;
    in.dataType = dataType;
    in.rows.resize(size_t(states));
    for (int i = 0; i < states; ++i) {
        oc::StateRow& r = in.rows[size_t(i)];
        r.mean = 20 + 2 * i;
        r.obsSD = 10;
        r.median = 21 + 2 * i;
        r.p[0] = 10 + i;
        r.p[1] = 30 + i;
        r.p[14] = 40;
        r.p[15] = 60;
        r.p[16] = 3;
        r.p[17] = 4;
        r.p[20] = 20 + 2 * i + (i % 2 ? 6 : -6);  // a zig-zag that smoothing flattens
        r.p[21] = 5;
        r.modelMean = 30 + i;
        r.modelSD = 4;
    }
    return in;
}

}  // namespace

TEST(OverlayCurveKernel, MeanBandIsTheWidenedObservedSDButAtLeastOne)
{
    oc::BandInput in = Input(10, 1);
    in.widthFactor = 0.1;
    const oc::BandResult narrow = oc::ComputeBands(in);
    ASSERT_EQ(narrow.upper.size(), 11u);
    EXPECT_DOUBLE_EQ(narrow.centre[3], 26.0);
    EXPECT_DOUBLE_EQ(narrow.upper[3], 26.0 + std::max(1.96 * 10 * 0.1, 1.0));
    in.widthFactor = 1.0;
    const oc::BandResult wide = oc::ComputeBands(in);
    EXPECT_DOUBLE_EQ(wide.upper[3], 26.0 + 19.6) << "factor 1 is the 95 % band";
    in.widthFactor = 0.01;
    EXPECT_DOUBLE_EQ(oc::ComputeBands(in).upper[3], 27.0) << "never narrower than 1";
    EXPECT_DOUBLE_EQ(wide.centre[10], wide.centre[9]) << "the last state index repeats the last row";
    ASSERT_EQ(wide.outline.size(), 22u);
    EXPECT_DOUBLE_EQ(wide.outline.front().x(), 0.0);
    EXPECT_DOUBLE_EQ(wide.outline[10].x(), 100.0);
    EXPECT_DOUBLE_EQ(wide.outline[11].y(), wide.centre[10] - 19.6) << "then the lower edge backwards";
    EXPECT_DOUBLE_EQ(wide.top, 38 + 19.6);
    EXPECT_DOUBLE_EQ(wide.bottom, 20 - 19.6);
}

TEST(OverlayCurveKernel, AStateAtZeroIsSkippedWithoutAGap)
{
    oc::BandInput in = Input(10, 1);
    in.offset = -26.0;  // state 3's mean plus the offset is 0
    const oc::BandResult bands = oc::ComputeBands(in);
    ASSERT_EQ(bands.outline.size(), 20u);
    for (const QPointF& p : bands.outline)
        EXPECT_NE(p.x(), 30.0);
}

TEST(OverlayCurveKernel, DataTypesPickTheirCentres)
{
    struct Case
    {
        int type;
        double centre;  // at state 2
    };
    for (const Case c : {Case{0, 32}, Case{2, 25}, Case{3, 22}, Case{4, 32}}) {
        oc::BandInput in = Input(10, c.type);
        EXPECT_DOUBLE_EQ(oc::ComputeBands(in).centre[2], c.centre) << "type " << c.type;
    }
    oc::BandInput branch = Input(10, 4);
    branch.branchBand = true;
    branch.lineSpread = 2;
    const oc::BandResult hl = oc::ComputeBands(branch);
    EXPECT_DOUBLE_EQ(hl.branchCentre[2], 12.0) << "the low line of High Low Branch";
    EXPECT_FALSE(hl.branchOutline.empty());
    EXPECT_TRUE(oc::ComputeBands(Input(10, 3)).branchOutline.empty()) << "high-low without branch has no second band";
}

TEST(OverlayCurveKernel, SmoothingFlattensTheLineAndLabelsCanKeepTheData)
{
    oc::BandInput in = Input(20, 1);
    const oc::BandResult raw = oc::ComputeBands(in);
    in.smooth = true;
    in.window = 2;
    in.order = 1;
    const oc::BandResult smooth = oc::ComputeBands(in);
    EXPECT_NEAR(smooth.centre[10], 40.0, 2.0) << "the zig-zag of p[20] is averaged out";
    EXPECT_DOUBLE_EQ(raw.centre[10], 40.0) << "unsmoothed the mean is used";
    in.smoothLabel = false;
    EXPECT_DOUBLE_EQ(oc::ComputeBands(in).centre[10], 40.0) << "labels on the data's own means";
}

TEST(OverlayCurveKernel, SlopeAnglesRiseCounterClockwise)
{
    // Canvas Y grows downwards: a line whose Y falls by one step per point rises at 45 degrees.
    const std::vector<double> angles = oc::SlopeAngles({100, 90, 80, 80, 80}, 10.0);
    ASSERT_EQ(angles.size(), 5u);
    EXPECT_NEAR(angles[0], 45.0, 1e-6);
    EXPECT_NEAR(angles[2], 0.0, 1e-6);
    EXPECT_DOUBLE_EQ(angles[4], angles[2]) << "the last points repeat the angle before them";
    EXPECT_NEAR(oc::SlopeAngles({0, 10, 10}, 10.0)[0], -45.0, 1e-6);
    EXPECT_NEAR(oc::SlopeAngles({10, 0, 0}, 0.0)[0], 90.0, 1e-6);
}

TEST(OverlayCurveKernel, WireLabelRepeatsTheTextAlongAFlatLine)
{
    // "CD4": three characters 20 units wide, 2 units apart, 50 more between repetitions.
    const std::vector<double> half = {10, 10, 10};
    const std::vector<double> flat(11, 500.0), level(11, 0.0);
    const std::vector<oc::Glyph> glyphs = oc::PlaceWireGlyphs(half, 100, 0, 1000, flat, level, 2, 50);
    ASSERT_GE(glyphs.size(), 9u);
    EXPECT_EQ(glyphs[0].character, 0);
    EXPECT_DOUBLE_EQ(glyphs[0].x, 110.0);
    EXPECT_DOUBLE_EQ(glyphs[1].x - glyphs[0].x, 22.0);
    EXPECT_EQ(glyphs[3].character, 0) << "C, D, 4, C ...";
    EXPECT_DOUBLE_EQ(glyphs[3].x - glyphs[2].x, 72.0);
    for (const oc::Glyph& g : glyphs) {
        EXPECT_LE(g.x + 10.0, 1000.0) << "no character crosses the end";
        EXPECT_DOUBLE_EQ(g.y, 500.0);
    }
}

TEST(OverlayCurveKernel, WireLabelStopsWhenItCannotAdvance)
{
    const std::vector<double> half = {10, 10};
    // A reversed axis: the end lies left of the start, the characters run right.
    EXPECT_LE(oc::PlaceWireGlyphs(half, 500, 1000, 0, std::vector<double>(5, 0), std::vector<double>(5, 0), 2, 50).size(),
              1u);
    // A vertical line: cos(90) = 0, the position stays where it is.
    const std::vector<oc::Glyph> vertical =
        oc::PlaceWireGlyphs({0, 0}, 100, 0, 1000, std::vector<double>(5, 0), std::vector<double>(5, 90), 0, 0);
    EXPECT_LE(vertical.size(), 2u);
}
