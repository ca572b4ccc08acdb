// The state vectors: the states the arrows join, the arrow's seven points, which arrows are
// drawn for branched measurements, by stage and for coincident points, and when nothing is drawn.

#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/Graph2PFixture.h"
#include "StateModel/Renderers/ZV_PlotGraph2PArrowHead.h"
#include "StateModel/Renderers/ZV_PlotGraph2PArrows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using graph2ptest::Graph2PView;
using Arrows = CZV_PlotGraph2PArrows;

constexpr double kUnits = 13.88888888888889;

TEST(Graph2PArrowKernels, ThirtyArrowsOverAHundredStates)
{
    const std::vector<qint32> expected = {0,  3,  6,  10, 13, 16, 20, 23, 26, 29, 33, 36, 40, 43, 46, 50,
                                          53, 56, 60, 63, 66, 70, 73, 76, 80, 83, 86, 89, 93, 96, 99};
    EXPECT_EQ(Arrows::StatesByNumber(100, 30), expected);
    EXPECT_TRUE(Arrows::StatesByNumber(100, 0).empty());
    EXPECT_EQ(Arrows::StatesByNumber(3, 6), (std::vector<qint32>{0, 0, 1, 1, 2, 2, 2}));
}

void ExpectPoint(const QPointF& actual, const QPointF& expected, const char* name)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << name;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << name;
}

TEST(Graph2PArrowKernels, ArrowPolygonFollowsTheHeadShaftAndIndent)
{
    // Tail at the origin, tip at (100, 0); head 4 over a shaft of 2, proportion 1.
    const QPolygonF square = zv::arrows::ArrowHeadPolygon({0, 0}, {100, 0}, 4, 2, 1, 0);
    ASSERT_EQ(square.size(), 7);
    const char* names[] = {"t", "b1", "i1", "k1", "k2", "i2", "b2"};
    const QPointF squarePoints[] = {{100, 0}, {94, 6}, {94, 2}, {0, 2}, {0, -2}, {94, -2}, {94, -6}};
    for (int i = 0; i < 7; ++i)
        ExpectPoint(square[i], squarePoints[i], names[i]);
    // Full indent: the inner corners move H / T of the way from each barb to the tip.
    const QPolygonF line = zv::arrows::ArrowHeadPolygon({0, 0}, {100, 0}, 4, 2, 1, 1);
    const QPointF linePoints[] = {{100, 0}, {94, 6}, {98, 2}, {0, 2}, {0, -2}, {98, -2}, {94, -6}};
    for (int i = 0; i < 7; ++i)
        ExpectPoint(line[i], linePoints[i], names[i]);
    // A vertical arrow pointing down the page, and an elongated head.
    const QPolygonF down = zv::arrows::ArrowHeadPolygon({10, 0}, {10, 50}, 3, 1, 2, 0);
    ExpectPoint(down[0], {10, 50}, "t");
    ExpectPoint(down[1], {10 - 4, 50 - 8}, "b1");
    ExpectPoint(down[6], {10 + 4, 50 - 8}, "b2");
    EXPECT_TRUE(zv::arrows::ArrowHeadPolygon({5, 5}, {5, 5}, 4, 2, 1, 0.3).isEmpty());
}

// The arrows and circles of one paint, with the brushes they were filled with.
struct Drawn
{
    size_t arrows = 0;
    size_t circles = 0;
    std::vector<QColor> brushes;
};

Drawn Paint(Graph2PView& t, Arrows* arrows)
{
    const CPaintRecord record = t.Record([&](QPainter* p) { arrows->Paint(p); });
    Drawn drawn;
    drawn.arrows = record.polygons.size();
    drawn.circles = record.ellipses.size();
    for (const auto& polygon : record.polygons)
        drawn.brushes.push_back(polygon.brush.color());
    for (const auto& polygon : record.polygons)
        EXPECT_EQ(polygon.pen.color(), QColor(Qt::white));
    return drawn;
}

TEST(Graph2PArrows, ChainLeadsFromTheFirstStateToTheLastInBlendedStageColours)
{
    Graph2PView t(3000);
    auto* arrows = t.PlotNamed<Arrows>(QStringLiteral("State Vectors"));
    ASSERT_NE(arrows, nullptr);
    arrows->SetIntProperty(Arrows::kDataSourceKey, Arrows::kModelData, CPropertyManager::kSilent);
    const Drawn drawn = Paint(t, arrows);
    EXPECT_EQ(drawn.arrows + drawn.circles, 30u);
    EXPECT_GE(drawn.arrows, 25u);
    // The early arrows are red, the late ones blue.
    ASSERT_FALSE(drawn.brushes.empty());
    EXPECT_GT(drawn.brushes.front().red(), drawn.brushes.front().blue());
    EXPECT_GT(drawn.brushes.back().blue(), drawn.brushes.back().red());
    // The first arrow's tail lies at the model's first state: FL1 20, FL2 50.
    const CPaintRecord record = t.Record([&](QPainter* p) { arrows->Paint(p); });
    const QPointF tip = record.polygons.back().points[0];
    const QPointF end = t.Drawing(80, 50);
    EXPECT_NEAR(tip.x(), end.x(), std::abs(t.Drawing(2, 0).x() - t.Drawing(0, 0).x()));
    arrows->SetIntProperty(Arrows::kNumberOfArrowsKey, 0, CPropertyManager::kSilent);
    EXPECT_EQ(Paint(t, arrows).arrows, 0u);
}

TEST(Graph2PArrows, CoincidentPointsGiveCirclesOfShaftPlusHead)
{
    Graph2PView t(3000);
    // FL2 is constant: on both axes every state sits at the same point.
    t.graph->ChangeParameter(0, 1);
    auto* arrows = t.PlotNamed<Arrows>(QStringLiteral("State Vectors"));
    arrows->SetIntProperty(Arrows::kDataSourceKey, Arrows::kModelData, CPropertyManager::kSilent);
    const CPaintRecord record = t.Record([&](QPainter* p) { arrows->Paint(p); });
    ASSERT_EQ(record.ellipses.size(), 30u);
    EXPECT_TRUE(record.polygons.empty());
    EXPECT_NEAR(record.ellipses.front().rect.width(), 6 * kUnits, 1e-6);
    EXPECT_NEAR(record.ellipses.front().rect.height(), 6 * kUnits, 1e-6);
}

TEST(Graph2PArrows, BranchedMeasurementsAddTheSecondBranchArrows)
{
    Graph2PView t(3000);
    auto* arrows = t.PlotNamed<Arrows>(QStringLiteral("State Vectors"));
    arrows->SetIntProperty(Arrows::kDataSourceKey, Arrows::kModelData, CPropertyManager::kSilent);
    const auto count = [&] {
        const Drawn d = Paint(t, arrows);
        return d.arrows + d.circles;
    };
    EXPECT_EQ(count(), 30u);
    t.f.profiles[0]->SetBoolProperty(CZV_CellTypeParameter::kBranchedKey, true, CPropertyManager::kSilent);
    EXPECT_EQ(count(), 60u);
    t.f.profiles[1]->SetBoolProperty(CZV_CellTypeParameter::kBranchedKey, true, CPropertyManager::kSilent);
    EXPECT_EQ(count(), 120u);
}

TEST(Graph2PArrows, ByStagesOneArrowPerShownStageInItsColour)
{
    Graph2PView t(3000);
    auto* arrows = t.PlotNamed<Arrows>(QStringLiteral("State Vectors"));
    arrows->SetIntProperty(Arrows::kDataSourceKey, Arrows::kModelData, CPropertyManager::kSilent);
    arrows->SetIntProperty(Arrows::kDrawModeKey, Arrows::kDrawByStages, CPropertyManager::kSilent);
    // The stage list's own "Total" is shown too unless switched off.
    CZV_AllCellTypeZones* zones = t.f.cellType->GetAllCellTypeZones();
    for (qint32 i = 0; i < zones->GetChildCount(); ++i)
        if (!t.f.stages.contains(zones->GetZoneAt(i)))
            zones->GetZoneAt(i)->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, false, CPropertyManager::kSilent);
    Drawn drawn = Paint(t, arrows);
    ASSERT_EQ(drawn.arrows, 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(drawn.brushes[size_t(i)].rgba(), t.f.stages[i]->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey));
    t.f.stages[1]->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(Paint(t, arrows).arrows, 2u);
}

TEST(Graph2PArrows, NoArrowsWhileTheTableIsFilledOrWithoutTheMeasurements)
{
    Graph2PView t(3000);
    auto* arrows = t.PlotNamed<Arrows>(QStringLiteral("State Vectors"));
    CZV_CellTypeTable* table = t.f.cellType->GetTable();
    ASSERT_NE(table, nullptr);
    table->PrepareColumns();
    ASSERT_TRUE(table->IsBusy());
    EXPECT_EQ(Paint(t, arrows).arrows, 0u);
    table->UnlockAnalysis();
    EXPECT_GT(Paint(t, arrows).arrows + Paint(t, arrows).circles, 0u);
    t.graph->SetXAxisName(QStringLiteral("Nothing"), CPropertyManager::kSilent);
    EXPECT_EQ(Paint(t, arrows).arrows + Paint(t, arrows).circles, 0u);
    arrows->SetBoolProperty(Arrows::kEnableArrowsKey, false, CPropertyManager::kSilent);
    t.graph->SetXAxisName(QStringLiteral("FL1"), CPropertyManager::kSilent);
    EXPECT_EQ(Paint(t, arrows).arrows, 0u);
}

}  // namespace
