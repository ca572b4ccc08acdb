// The event dots: sets by identifier and their order, sampling, the unclassified events, the
// automatic size, the surface's filter and the options kept while the model is fitted.

#include "StateModel/Renderers/RendererFixture.h"
#include "StateModel/Renderers/ZV_PlotCTParamDots.h"
#include "StateModel/Renderers/ZV_PlotCTParamSurface.h"

#include <gtest/gtest.h>

namespace {

using renderertest::ProfileGraph;
using DotsPlot = CZV_PlotCTParamDots;

const DotsPlot::DotSet* SetOf(const DotsPlot* dots, qint32 id)
{
    for (const auto& set : dots->GetDotSets())
        if (set.cellTypeId == id)
            return &set;
    return nullptr;
}

void RunDotPasses(DotsPlot* dots)
{
    dots->PrepareData();
    dots->AccumulateEvents();
    dots->FinishData();
}

TEST(DotsPlot, OwnCellTypeLastUnclassifiedFirstAndSpreadOverTheStates)
{
    ProfileGraph t(3000);
    auto* dots = t.PlotNamed<DotsPlot>(QStringLiteral("Dots"));
    ASSERT_NE(dots, nullptr);
    dots->SetBoolProperty(DotsPlot::kShowWasteKey, true, CPropertyManager::kSilent);
    RunDotPasses(dots);
    ASSERT_TRUE(dots->IsDataReady());
    const auto& sets = dots->GetDotSets();
    ASSERT_GE(sets.size(), 2u);
    EXPECT_EQ(sets.front().cellTypeId, 0);
    EXPECT_EQ(sets.back().cellTypeId, dots->GetOwnCellTypeId());
    const DotsPlot::DotSet* unclassified = SetOf(dots, 0);
    ASSERT_NE(unclassified, nullptr);
    ASSERT_FALSE(unclassified->dots.empty());
    const size_t n = unclassified->dots.size();
    for (const size_t i : {size_t(0), n / 2, n - 1})
        EXPECT_FLOAT_EQ(unclassified->dots[i].state, float(i) * 100.0f / float(n)) << i;
    // Every event was counted, shown or not.
    qint32 counted = 0;
    for (const auto& set : sets)
        counted += set.eventCount;
    EXPECT_EQ(counted, 3000);
}

TEST(DotsPlot, SamplingKeepsTheWantedNumber)
{
    ProfileGraph t(3000);
    auto* dots = t.PlotNamed<DotsPlot>(QStringLiteral("Dots"));
    RunDotPasses(dots);
    const DotsPlot::DotSet* own = SetOf(dots, dots->GetOwnCellTypeId());
    ASSERT_NE(own, nullptr);
    const qint32 all = qint32(own->dots.size());
    ASSERT_GT(all, 100);
    dots->SetIntProperty(DotsPlot::kDesiredDotNumberKey, 100, CPropertyManager::kSilent);
    RunDotPasses(dots);
    EXPECT_EQ(SetOf(dots, dots->GetOwnCellTypeId())->dots.size(), 100u);
    dots->SetIntProperty(DotsPlot::kDesiredDotNumberKey, all, CPropertyManager::kSilent);
    RunDotPasses(dots);
    EXPECT_EQ(qint32(SetOf(dots, dots->GetOwnCellTypeId())->dots.size()), all);
    dots->SetIntProperty(DotsPlot::kDesiredDotNumberKey, 0, CPropertyManager::kSilent);
    RunDotPasses(dots);
    EXPECT_TRUE(SetOf(dots, dots->GetOwnCellTypeId())->dots.empty());
    dots->SetBoolProperty(DotsPlot::kShowAllDotsKey, true, CPropertyManager::kSilent);
    RunDotPasses(dots);
    EXPECT_EQ(qint32(SetOf(dots, dots->GetOwnCellTypeId())->dots.size()), all);
}

TEST(DotsPlot, ShowAllShowsOtherCellTypesButNotTheUnclassified)
{
    ProfileGraph t(1000);
    auto* dots = t.PlotNamed<DotsPlot>(QStringLiteral("Dots"));
    RunDotPasses(dots);
    t.Record([&](QPainter* p) { dots->Paint(p); });
    const qint32 own = dots->GetDrawnDotCount();
    ASSERT_GT(own, 0);
    dots->SetIntProperty(DotsPlot::kShowOtherCellTypesKey, 1, CPropertyManager::kSilent);
    RunDotPasses(dots);
    for (const auto& set : dots->GetDotSets())
        if (set.cellTypeId > 0) {
            EXPECT_TRUE(set.included) << set.cellTypeId;
        }
    // The unclassified events are collected by the choice's rule but not drawn: the model has no
    // other cell type with events, so "Show All" draws what "None" drew.
    ASSERT_NE(SetOf(dots, 0), nullptr);
    EXPECT_FALSE(SetOf(dots, 0)->dots.empty());
    t.Record([&](QPainter* p) { dots->Paint(p); });
    EXPECT_EQ(dots->GetDrawnDotCount(), own);
    dots->SetBoolProperty(DotsPlot::kShowWasteKey, true, CPropertyManager::kSilent);
    RunDotPasses(dots);
    t.Record([&](QPainter* p) { dots->Paint(p); });
    EXPECT_GT(dots->GetDrawnDotCount(), own);
    // The choices come from the model's list, so value v stands for identifier v - 1.
    const QStringList choices = dots->CellTypeChoices();
    ASSERT_GE(choices.size(), 3);
    EXPECT_EQ(choices.mid(0, 2), (QStringList{"None", "Show All"}));
    EXPECT_EQ(choices[dots->GetOwnCellTypeId() + 1], QStringLiteral("Blasts"));
}

TEST(DotsPlot, AutoSizeFollowsTheCanvasAndAHandSetSizeSwitchesItOff)
{
    ProfileGraph t(500);
    auto* dots = t.PlotNamed<DotsPlot>(QStringLiteral("Dots"));
    t.canvas->setFixedSize(501, 401);
    t.canvas->UpdateDataAreaTransforms();
    const CPaintRecord record = t.Record([&](QPainter* p) { dots->Paint(p); });
    EXPECT_NEAR(dots->GetDoubleProperty(DotsPlot::kDotSizeKey), 3.168, 1e-9);
    EXPECT_TRUE(dots->GetBoolProperty(DotsPlot::kAutoDotSizeKey));
    // One picture of the canvas's pixels over the data area, the dots stamped into it.
    ASSERT_EQ(record.pictures.size(), 1u);
    EXPECT_EQ(record.pictures.front().size, QSize(501, 401));
    EXPECT_GT(dots->GetDrawnDotCount(), 0);
    dots->SetDoubleProperty(DotsPlot::kDotSizeKey, 2.0, CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(dots->GetBoolProperty(DotsPlot::kAutoDotSizeKey));
}

TEST(DotsPlot, SurfaceFilterKeepsOnlyTheOutskirts)
{
    ProfileGraph t(3000);
    auto* dots = t.PlotNamed<DotsPlot>(QStringLiteral("Dots"));
    auto* surface = t.PlotNamed<CZV_PlotCTParamSurface>(QStringLiteral("Surface"));
    dots->SetBoolProperty(DotsPlot::kShowAllDotsKey, true, CPropertyManager::kSilent);
    RunDotPasses(dots);
    t.Record([&](QPainter* p) { dots->Paint(p); });
    const size_t occupancy = size_t(dots->GetDrawnDotCount());
    surface->SetBoolProperty(CZV_PlotCTParamSurface::kEnableSurfaceKey, true, CPropertyManager::kSilent);
    surface->FinishData();
    ASSERT_TRUE(surface->IsReady());
    // 1.0: the filter is off, the occupancy test alone decides.
    dots->SetDoubleProperty(DotsPlot::kProbabilityOfInclusionKey, 1.0, CPropertyManager::kSilent);
    t.Record([&](QPainter* p) { dots->Paint(p); });
    EXPECT_EQ(size_t(dots->GetDrawnDotCount()), occupancy);
    // 0.05: only the dots whose inclusion probability is at least 0.95.
    dots->SetDoubleProperty(DotsPlot::kProbabilityOfInclusionKey, 0.05, CPropertyManager::kSilent);
    size_t expected = 0;
    size_t all = 0;
    for (const auto& set : dots->GetDotSets())
        if (set.cellTypeId == dots->GetOwnCellTypeId())
            for (const auto& dot : set.dots)
                ++all, expected += 1.0 - surface->GetInclusionProbability(qint32(dot.state), dot.value) <= 0.05 ? 1 : 0;
    t.Record([&](QPainter* p) { dots->Paint(p); });
    const size_t outskirts = size_t(dots->GetDrawnDotCount());
    EXPECT_EQ(outskirts, expected);
    EXPECT_GT(outskirts, 0u);
    EXPECT_LT(outskirts, all / 4);
}

TEST(DotsPlot, FittingKeepsSixOptionsAndGivesThemBack)
{
    ProfileGraph t(200);
    auto* dots = t.PlotNamed<DotsPlot>(QStringLiteral("Dots"));
    dots->SetDoubleProperty(DotsPlot::kDotSizeKey, 4.5, CPropertyManager::kSilent);
    dots->SetBoolProperty(DotsPlot::kAutoDotSizeKey, true, CPropertyManager::kSilent);
    dots->SetBoolProperty(DotsPlot::kShowAllDotsKey, true, CPropertyManager::kSilent);
    dots->SetIntProperty(DotsPlot::kDesiredDotNumberKey, 777, CPropertyManager::kSilent);
    dots->SetBoolProperty(DotsPlot::kShowWasteKey, true, CPropertyManager::kSilent);
    dots->SetIntProperty(DotsPlot::kShowOtherCellTypesKey, 1, CPropertyManager::kSilent);
    dots->EnterOptimizationMode();
    EXPECT_EQ(dots->GetDoubleProperty(DotsPlot::kDotSizeKey), 1.0);
    EXPECT_FALSE(dots->GetBoolProperty(DotsPlot::kAutoDotSizeKey));
    EXPECT_FALSE(dots->GetBoolProperty(DotsPlot::kShowAllDotsKey));
    EXPECT_EQ(dots->GetIntProperty(DotsPlot::kDesiredDotNumberKey), 5000);
    EXPECT_FALSE(dots->GetBoolProperty(DotsPlot::kShowWasteKey));
    EXPECT_EQ(dots->GetIntProperty(DotsPlot::kShowOtherCellTypesKey), 0);
    dots->LeaveOptimizationMode();
    EXPECT_EQ(dots->GetDoubleProperty(DotsPlot::kDotSizeKey), 4.5);
    EXPECT_TRUE(dots->GetBoolProperty(DotsPlot::kAutoDotSizeKey));
    EXPECT_TRUE(dots->GetBoolProperty(DotsPlot::kShowAllDotsKey));
    EXPECT_EQ(dots->GetIntProperty(DotsPlot::kDesiredDotNumberKey), 777);
    EXPECT_TRUE(dots->GetBoolProperty(DotsPlot::kShowWasteKey));
    EXPECT_EQ(dots->GetIntProperty(DotsPlot::kShowOtherCellTypesKey), 1);
}


TEST(DotsPlot, ANewLayerStartsEmptyWithItsDefaults)
{
    // Both constructors: size 1, not deletable, the property list, nothing collected or drawn;
    // and leaving a fit never entered gives the options' defaults.
    DotsPlot unnamed;
    DotsPlot named(QStringLiteral("Dots"), QString());
    for (DotsPlot* dots : {&unnamed, &named}) {
        SCOPED_TRACE(dots == &named ? "named" : "unnamed");
        EXPECT_EQ(dots->GetDoubleProperty(DotsPlot::kDotSizeKey), 1.0);
        EXPECT_EQ(dots->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
        EXPECT_NE(dots->FindPropertyItem(DotsPlot::kShowOtherCellTypesKey), nullptr);
        EXPECT_NE(dots->FindPropertyItem(DotsPlot::kShowWasteKey), nullptr);
        EXPECT_TRUE(dots->GetDotSets().empty());
        EXPECT_FALSE(dots->IsDataReady());
        EXPECT_EQ(dots->GetDrawnDotCount(), 0);
        EXPECT_TRUE(dots->GetDotLayer().isNull());
        EXPECT_EQ(dots->GetOwnCellTypeId(), 0);
        dots->SetDoubleProperty(DotsPlot::kDotSizeKey, 6.0, CPropertyManager::kSilent);
        dots->SetBoolProperty(DotsPlot::kShowAllDotsKey, true, CPropertyManager::kSilent);
        dots->SetIntProperty(DotsPlot::kDesiredDotNumberKey, 12, CPropertyManager::kSilent);
        dots->SetBoolProperty(DotsPlot::kShowWasteKey, false, CPropertyManager::kSilent);
        dots->LeaveOptimizationMode();
        EXPECT_EQ(dots->GetDoubleProperty(DotsPlot::kDotSizeKey), 1.0);
        EXPECT_TRUE(dots->GetBoolProperty(DotsPlot::kAutoDotSizeKey));
        EXPECT_FALSE(dots->GetBoolProperty(DotsPlot::kShowAllDotsKey));
        EXPECT_EQ(dots->GetIntProperty(DotsPlot::kDesiredDotNumberKey), 10000);
        EXPECT_TRUE(dots->GetBoolProperty(DotsPlot::kShowWasteKey));
        EXPECT_EQ(dots->GetIntProperty(DotsPlot::kShowOtherCellTypesKey), 0);
    }
}

}  // namespace
