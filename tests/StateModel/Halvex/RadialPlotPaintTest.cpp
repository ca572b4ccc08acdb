// What the radial plot draws, recorded primitive by primitive: the profile bands, the labels along
// their rings, the scales of proportional mode, the fills of colour mode, and a centre that
// follows the rectangle while the radii stay.

#include "StateModel/Halvex/RadialPlotFixture.h"

#include "StateModel/Halvex/RadialGeometry.h"
#include "support/RecordingPaintDevice.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace radialtest;
using analysistest::PointSetup;

namespace {

CPaintRecord Record(Plot* plot)
{
    CRecordingPaintDevice device(QSize(900, 900));
    QPainter painter(&device);
    plot->DrawObject(&painter);
    painter.end();
    return device.engine.record;
}

bool IsBand(const CPaintRecord::Polygon& polygon)
{
    return polygon.brush.style() == Qt::SolidPattern && polygon.brush.color().rgba() == CZV_RadialEP::kBandColor;
}

double Distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Where a rotated label was put (its box is centred there) and its turn in degrees.
QPointF LabelPoint(const CPaintRecord::Text& text)
{
    return text.transform.map(QPointF(0, 0));
}

double LabelDegrees(const CPaintRecord::Text& text)
{
    double degrees = std::atan2(text.transform.m12(), text.transform.m11()) * 180.0 / M_PI;
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// One cell type over the whole turn with a profile whose states rise, stay, fall and rise again,
// a profile of one point, and two stages.
struct BandScene
{
    RadialFixture f;
    CZV_CellType* cellType = nullptr;
    BandScene()
    {
        cellType = f.AddCellType(QStringLiteral("Blasts"), 0, 1000, 100.0, 0xFF2050A0u);
        RadialFixture::AddProfile(cellType, QStringLiteral("CD34"),
                                  {{100, 0}, {50, 40}, {50, 40}, {50, 30}, {20, 60}, {40, 100}});
        RadialFixture::AddProfile(cellType, QStringLiteral("CD45"), {{50, 50}});
        for (CZV_CellTypeZone* stage : {RadialFixture::AddStage(cellType, QStringLiteral("Early"), 400, 40),
                                        RadialFixture::AddStage(cellType, QStringLiteral("Late"), 600, 60)}) {
            stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, 0xFF778899u, kSilent);
            stage->GetStatisticsRoot().AddStatisticLevel(0, 10, QStringLiteral("A"));
        }
    }
};

}  // namespace

TEST(RadialPlotPaint, RisingPointsMakeGreyBandsAsWideAsTheirIntensity)
{
    BandScene scene;
    Plot* plot = scene.f.Place(true, QRectF(50, 50, 600, 600));
    const CPaintRecord record = Record(plot);
    const QPointF centre = plot->GetPaintCentre();
    EXPECT_EQ(centre, plot->GetObjectRect().center());
    std::vector<CPaintRecord::Polygon> bands;
    for (const CPaintRecord::Polygon& polygon : record.polygons) {
        if (IsBand(polygon))
            bands.push_back(polygon);
    }
    ASSERT_EQ(bands.size(), 3u) << "0-40, 30-60 and 60-100; the equal and the falling pair leave gaps, one point none";
    for (const CPaintRecord::Polygon& band : bands)
        EXPECT_EQ(band.fillRule, Qt::OddEvenFill);
    // The first band runs from 0 % to 40 % of the turn: 39 steps, 80 points.
    EXPECT_EQ(bands[0].points.size(), 80);
    // CD45 is the first internal child (the last classifying profile), so CD34 is the inner band,
    // 75 to 105.  Intensity 100 spans the whole band.
    const Section* cd34 = Inside(Ring(plot->GetRootSection()).value(0)).value(1);
    ASSERT_NE(cd34, nullptr);
    ASSERT_EQ(cd34->Label(), QStringLiteral("CD34"));
    const double outer = cd34->StartRadius();
    const double inner = outer - cd34->RadiusSize();
    EXPECT_NEAR(Distance(bands[0].points.first(), centre), outer, 1e-6) << "intensity 100: the outer edge";
    EXPECT_NEAR(Distance(bands[0].points.last(), centre), inner, 1e-6) << "and back on the inner edge";
    EXPECT_NEAR(Distance(bands[0].points[39], centre), (outer + inner) / 2 + cd34->RadiusSize() / 4, 1e-6)
        << "intensity 50 at the end: half as wide";
    const QPointF top = zv::radial::PointAt(0, centre, outer);
    EXPECT_NEAR(bands[0].points.first().x(), top.x(), 1e-6);
    EXPECT_NEAR(bands[0].points.first().y(), top.y(), 1e-6);
}

TEST(RadialPlotPaint, LabelsRunAlongTheirRings)
{
    BandScene scene;
    Plot* plot = scene.f.Place(true, QRectF(50, 50, 600, 600));
    const CPaintRecord record = Record(plot);
    const QPointF centre = plot->GetPaintCentre();
    const Section* cellType = Ring(plot->GetRootSection()).value(0);
    ASSERT_NE(cellType, nullptr);
    const Section* cd34 = Inside(cellType).value(1);
    const QList<Section*> stages = Ring(cellType);
    ASSERT_EQ(stages.size(), 2);

    std::vector<CPaintRecord::Text> profileLabels;
    for (const CPaintRecord::Text& text : record.texts) {
        if (text.text == QStringLiteral("CD34"))
            profileLabels.push_back(text);
    }
    ASSERT_EQ(profileLabels.size(), 2u) << "the profile's name at every stage's middle";
    const double middle = cd34->StartRadius() - cd34->RadiusSize() / 2;
    for (size_t i = 0; i < 2; ++i) {
        const double percent = stages[int(i)]->StartPercent() + stages[int(i)]->AnglePercent() / 2;
        EXPECT_NEAR(Distance(LabelPoint(profileLabels[i]), centre), middle, 1e-6);
        const QPointF expected = zv::radial::PointAt(percent, centre, middle);
        EXPECT_NEAR(LabelPoint(profileLabels[i]).x(), expected.x(), 1e-6);
        EXPECT_NEAR(LabelDegrees(profileLabels[i]), std::fmod(zv::radial::LabelRotation(percent), 360.0), 1e-6);
        EXPECT_EQ(profileLabels[i].font.family(), QStringLiteral("Arial"));
    }

    bool stageLabel = false;
    bool cellTypeLabel = false;
    for (const CPaintRecord::Text& text : record.texts) {
        if (text.text == QStringLiteral("Early (%40.0)")) {
            stageLabel = true;
            EXPECT_NEAR(Distance(LabelPoint(text), centre), stages[0]->StartRadius() + 12.5, 1e-6) << "mid-ring";
            EXPECT_NEAR(LabelDegrees(text), 20 * 3.6, 1e-6);
        }
        if (text.text == QStringLiteral("Blasts (%100.0)")) {
            cellTypeLabel = true;
            const double r1 = cellType->StartRadius() + cellType->RadiusSize();
            EXPECT_NEAR(Distance(LabelPoint(text), centre), r1 - 45, 1e-6) << "space - 10 inside the outer edge";
            EXPECT_EQ(text.font.pointSize(), 10);
        }
    }
    EXPECT_TRUE(stageLabel);
    EXPECT_TRUE(cellTypeLabel);
}

TEST(RadialPlotPaint, ProportionalModeDrawsScalesAndEqualModeDoesNot)
{
    struct Case
    {
        bool proportional;
        int fifties;  // "50" labels: the inner scale of the turn and the outer scale of the share
        int labelPositionsChecked;
    };
    for (const Case& c : {Case{true, 2, 1}, Case{false, 0, 0}}) {
        SCOPED_TRACE(c.proportional);
        RadialFixture f;
        f.AddCellType(QStringLiteral("Blasts"), 0, 1000, 100.0);
        Plot* plot = f.Place(c.proportional, QRectF(50, 50, 600, 600));
        const CPaintRecord record = Record(plot);
        int fifties = 0;
        QStringList numbers;
        for (const CPaintRecord::Text& text : record.texts) {
            bool isNumber = false;
            const int value = text.text.toInt(&isNumber);
            if (!isNumber)
                continue;
            numbers << text.text;
            fifties += value == 50;
            EXPECT_EQ(text.transform.m12(), 0.0) << "scale numbers stay upright";
        }
        EXPECT_EQ(fifties, c.fifties);
        EXPECT_EQ(numbers.size(), c.proportional ? 18 : 0) << qPrintable(numbers.join(QLatin1Char(' ')));
        // Ticks are radial lines: 101 + 101 of the two scales and the two edges of the segment.
        int ticks = 0;
        const QPointF centre = plot->GetPaintCentre();
        for (const CPaintRecord::Line& line : record.lines) {
            const double a = Distance(line.line.p1(), centre);
            const double b = Distance(line.line.p2(), centre);
            ticks += std::abs(std::abs(a - b) - 10) < 1e-6 || std::abs(std::abs(a - b) - 15) < 1e-6;
        }
        // In equal mode the segment is only 10 deep: its two edges are all that is that short.
        EXPECT_EQ(ticks, c.proportional ? 202 : 2);
    }
}

TEST(RadialPlotPaint, ColourModeFillsSegmentsWithTheirColoursAndKeepsBandsGrey)
{
    for (const bool colours : {false, true}) {
        SCOPED_TRACE(colours);
        BandScene scene;
        Plot* plot = scene.f.Place(false, QRectF(50, 50, 600, 600));
        plot->SetBoolProperty(Plot::kRadialColorModeKey, colours, kSilent);
        const CPaintRecord record = Record(plot);
        int cellTypeFills = 0;
        int stageFills = 0;
        int otherFills = 0;
        int bands = 0;
        for (const CPaintRecord::Polygon& polygon : record.polygons) {
            const bool fill = polygon.pen.style() == Qt::NoPen && polygon.brush.style() == Qt::SolidPattern;
            const QRgb colour = polygon.brush.color().rgba();
            cellTypeFills += fill && colour == 0xFF2050A0u;
            stageFills += fill && colour == 0xFF778899u;
            otherFills += fill && colour != 0xFF2050A0u && colour != 0xFF778899u && colour != 0xFFFFFFFFu;
            bands += IsBand(polygon);
        }
        EXPECT_EQ(cellTypeFills, colours ? 1 : 0);
        EXPECT_EQ(stageFills, colours ? 2 : 0);
        EXPECT_EQ(otherFills, 0) << "statistics have no colour of their own and stay unfilled";
        EXPECT_EQ(bands, 3);
    }
}

TEST(RadialPlotPaint, ResizingMovesTheCentreAndKeepsEveryRadius)
{
    BandScene scene;
    Plot* plot = scene.f.Place(true, QRectF(50, 50, 600, 600));
    const auto stageLabel = [&]() -> std::pair<QPointF, double> {
        const CPaintRecord record = Record(plot);
        for (const CPaintRecord::Text& text : record.texts) {
            if (text.text.startsWith(QStringLiteral("Early")))
                return {plot->GetPaintCentre(), Distance(LabelPoint(text), plot->GetPaintCentre())};
        }
        return {QPointF(), -1};
    };
    const auto before = stageLabel();
    plot->SetSize(300, 200);
    const auto after = stageLabel();
    EXPECT_NE(before.first, after.first);
    EXPECT_EQ(after.first, plot->GetObjectRect().center());
    EXPECT_NEAR(before.second, after.second, 1e-9);
    EXPECT_GT(after.second, 100) << "the ring reaches beyond the smaller rectangle";
}

TEST(RadialPlotPaint, SectionsWithoutTheirPlotDrawNothingOfTheirOwn)
{
    CZV_RadialCellTypeSection loose(QStringLiteral("Loose"));
    loose.SetDoubleProperty(Section::kRadialAnglePcntKey, 50, kSilent);
    CRecordingPaintDevice device(QSize(100, 100));
    QPainter painter(&device);
    loose.Paint(&painter);
    loose.Layout(0, 0);
    painter.end();
    EXPECT_TRUE(device.engine.record.lines.empty());
    EXPECT_TRUE(device.engine.record.paths.empty());
    EXPECT_TRUE(device.engine.record.texts.empty());
    EXPECT_EQ(loose.RadiusSize(), 150.0) << "nor lays itself out";
}

TEST(RadialPlotPaint, ACellTypeWithoutStagesShowsNoProfileLabels)
{
    RadialFixture f;
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("Blasts"), 0, 1000, 100.0);
    RadialFixture::AddProfile(cellType, QStringLiteral("CD34"), {{40, 0}, {60, 100}});
    cellType->GetAllCellTypeZones()->GetZoneAt(0)->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, false, kSilent);
    Plot* plot = f.Place(true, QRectF(50, 50, 600, 600));
    const CPaintRecord record = Record(plot);
    EXPECT_FALSE(record.TextList().contains(QStringLiteral("CD34"))) << "profile names are placed per stage";
    int bands = 0;
    for (const CPaintRecord::Polygon& polygon : record.polygons)
        bands += IsBand(polygon);
    EXPECT_EQ(bands, 1) << "the band itself is drawn";
}
