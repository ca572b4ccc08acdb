// The probability contours over an analysed profile: the grid's counting, the levels traced and
// their colours, and the paint.

#include "StateModel/Renderers/RendererFixture.h"
#include "StateModel/Renderers/ZV_PlotCTParamContours.h"
#include "StateModel/Renderers/ZV_PlotCTParamDots.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using renderertest::ProfileGraph;
using Contours = CZV_PlotCTParamContours;

void RunPasses(Contours* contours)
{
    contours->PrepareData();
    contours->AccumulateEvents();
    contours->FinishData();
}

void RunPasses(CZV_PlotCTParamDots* dots)
{
    dots->PrepareData();
    dots->AccumulateEvents();
    dots->FinishData();
}

double RawSum(const ContourLevelSet& set)
{
    double sum = 0;
    for (int x = 0; x < ContourLevelSet::kGridSize; ++x)
        for (int y = 0; y < ContourLevelSet::kGridSize; ++y)
            sum += set.rawRows[x][y];
    return sum;
}

TEST(Contours, OwnCellTypeIsCountedTracedAndPainted)
{
    ProfileGraph t(3000);
    auto* contours = t.PlotNamed<Contours>(QStringLiteral("Contours"));
    ASSERT_NE(contours, nullptr);
    contours->SetBoolProperty(Contours::kEnableContoursKey, true, CPropertyManager::kSilent);
    RunPasses(contours);
    ASSERT_TRUE(contours->AreLevelsReady());
    const ContourLevelSets& sets = contours->GetLevelSets();
    ASSERT_EQ(sets.size(), 1u);
    const ContourLevelSet& own = *sets.begin()->second;
    // Only the cell type's classified events inside 0 .. 99 on both axes are counted.
    const double counted = RawSum(own);
    EXPECT_GT(counted, 0);
    EXPECT_LE(counted, t.f.cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey));
    ASSERT_FALSE(own.levels.empty());
    EXPECT_EQ(own.levels.front().percent, 95);
    for (size_t i = 1; i < own.levels.size(); ++i)
        EXPECT_LT(own.levels[i].probability, own.levels[i - 1].probability);
    // One cell type: the outermost level takes the first rainbow colour.
    EXPECT_EQ(own.levels.front().color, contours->ColorList().front());
    const CPaintRecord record = t.Record([&](QPainter* p) { contours->Paint(p); });
    size_t paths = 0;
    for (const ContourLevel& level : own.levels)
        paths += size_t(level.paths.size());
    EXPECT_EQ(record.polygons.size(), paths);
    EXPECT_EQ(record.polygons.front().brush.style(), Qt::NoBrush);
    EXPECT_EQ(record.polygons.front().mode, QPaintEngine::OddEvenMode);
}

TEST(Contours, FilledPopulationColourOutlinesInTheContrastingGray)
{
    ProfileGraph t(3000);
    auto* contours = t.PlotNamed<Contours>(QStringLiteral("Contours"));
    contours->SetBoolProperty(Contours::kEnableContoursKey, true, CPropertyManager::kSilent);
    contours->SetBoolProperty(Contours::kFillContoursKey, true, CPropertyManager::kSilent);
    contours->SetIntProperty(Contours::kColorModeKey, Contours::kPopulationColor, CPropertyManager::kSilent);
    contours->SetIntProperty(Contours::kTransparencyKey, 55, CPropertyManager::kSilent);
    t.f.cellType->SetUIntProperty(CZV_CellType::kCellTypeColorKey, 0xFF202020u, CPropertyManager::kSilent);
    RunPasses(contours);
    const CPaintRecord record = t.Record([&](QPainter* p) { contours->Paint(p); });
    ASSERT_FALSE(record.polygons.empty());
    EXPECT_EQ(record.polygons.front().brush.color(), QColor(0x20, 0x20, 0x20, 200));
    EXPECT_EQ(record.polygons.front().pen.color(), QColor(0xC0, 0xC0, 0xC0));  // farther from dark gray
}

TEST(Contours, DisabledOrFittingDrawsNothingAndKeepsTheChoice)
{
    ProfileGraph t(500);
    auto* contours = t.PlotNamed<Contours>(QStringLiteral("Contours"));
    RunPasses(contours);
    EXPECT_FALSE(contours->AreLevelsReady());
    EXPECT_TRUE(t.Record([&](QPainter* p) { contours->Paint(p); }).polygons.empty());
    contours->SetIntProperty(Contours::kShowOtherCellTypesKey, 1, CPropertyManager::kSilent);
    contours->EnterOptimizationMode();
    EXPECT_EQ(contours->GetIntProperty(Contours::kShowOtherCellTypesKey), 0);
    contours->LeaveOptimizationMode();
    EXPECT_EQ(contours->GetIntProperty(Contours::kShowOtherCellTypesKey), 1);
}

}  // namespace

// The dots and the contours of one refresh take their counts from one pass over the events, and
// get what each layer's own pass gives it.
TEST(Contours, DotsAndContoursOfARefreshShareOnePass)
{
    ProfileGraph t(3000);
    auto* contours = t.PlotNamed<Contours>(QStringLiteral("Contours"));
    auto* dots = t.PlotNamed<CZV_PlotCTParamDots>(QStringLiteral("Dots"));
    ASSERT_NE(contours, nullptr);
    ASSERT_NE(dots, nullptr);
    contours->SetBoolProperty(Contours::kEnableContoursKey, true, CPropertyManager::kSilent);
    contours->SetIntProperty(Contours::kShowOtherCellTypesKey, 1, CPropertyManager::kSilent);
    dots->SetBoolProperty(CZV_PlotCTParamDots::kShowWasteKey, true, CPropertyManager::kSilent);
    dots->SetIntProperty(CZV_PlotCTParamDots::kDesiredDotNumberKey, 250, CPropertyManager::kSilent);
    CSharedEventPass& shared = dots->SharedEventPass();
    EXPECT_EQ(&shared, &contours->SharedEventPass());
    const qint64 before = shared.GetRunCount();
    t.Refresh();
    EXPECT_EQ(shared.GetRunCount(), before + 1);
    const auto sharedSets = dots->GetDotSets();
    std::map<int, std::vector<double>> sharedGrids;
    for (const auto& [id, set] : contours->GetLevelSets())
        for (int x = 0; x < ContourLevelSet::kGridSize; ++x)
            sharedGrids[id].insert(sharedGrids[id].end(), set->rawRows[x], set->rawRows[x] + ContourLevelSet::kGridSize);
    ASSERT_FALSE(sharedGrids.empty());
    // Each layer's passes alone: a pass of its own each.
    RunPasses(contours);
    RunPasses(dots);
    EXPECT_EQ(shared.GetRunCount(), before + 3);
    ASSERT_EQ(dots->GetDotSets().size(), sharedSets.size());
    for (size_t i = 0; i < sharedSets.size(); ++i) {
        const auto& alone = dots->GetDotSets()[i];
        SCOPED_TRACE(testing::Message() << "dot set " << alone.cellTypeId);
        EXPECT_EQ(alone.cellTypeId, sharedSets[i].cellTypeId);
        EXPECT_EQ(alone.eventCount, sharedSets[i].eventCount);
        ASSERT_EQ(alone.dots.size(), sharedSets[i].dots.size());
        for (size_t k = 0; k < alone.dots.size(); ++k) {
            EXPECT_EQ(alone.dots[k].state, sharedSets[i].dots[k].state);
            EXPECT_EQ(alone.dots[k].value, sharedSets[i].dots[k].value);
            EXPECT_EQ(alone.dots[k].color, sharedSets[i].dots[k].color);
        }
        EXPECT_EQ(alone.minValue, sharedSets[i].minValue);
        EXPECT_EQ(alone.maxState, sharedSets[i].maxState);
    }
    for (const auto& [id, set] : contours->GetLevelSets()) {
        std::vector<double> grid;
        for (int x = 0; x < ContourLevelSet::kGridSize; ++x)
            grid.insert(grid.end(), set->rawRows[x], set->rawRows[x] + ContourLevelSet::kGridSize);
        EXPECT_EQ(grid, sharedGrids[id]) << "grid of " << id;
    }
}
