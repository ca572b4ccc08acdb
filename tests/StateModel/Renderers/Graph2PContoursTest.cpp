// The two-parameter probability contours: the levels of the own cell type and of two populations,
// their colours by mode and count, the fill and outline pens, the grid cells of scaled values and
// the optimisation mode.

#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Renderers/Graph2PFixture.h"
#include "StateModel/Renderers/ZV_PlotGraph2PContours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using graph2ptest::Graph2PView;
using ContoursPlot = CZV_PlotGraph2PContours;

ContoursPlot* EnabledContours(Graph2PView& t)
{
    auto* contours = t.PlotNamed<ContoursPlot>(QStringLiteral("Contours"));
    if (contours)
        contours->SetBoolProperty(ContoursPlot::kEnableContoursKey, true, CPropertyManager::kNotifyAlways);
    return contours;
}

quint32 Key(qint32 rainbow)
{
    return CPropertyManager::FindPropertyDescriptor(ContoursPlot::kRainbowColorKeys[rainbow])->defaultValue.toUInt();
}

TEST(Graph2PContours, OwnCellTypeGetsUpToTenLevelsFromTheFirstRainbowColourInwards)
{
    Graph2PView t(3000);
    ContoursPlot* contours = EnabledContours(t);
    ASSERT_NE(contours, nullptr);
    ASSERT_TRUE(contours->IsFinished());
    const ContourLevelSets& sets = contours->GetLevelSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets.begin()->first, contours->GetOwnCellTypeId());
    const std::vector<ContourLevel>& levels = sets.begin()->second->levels;
    ASSERT_GE(levels.size(), 3u);
    EXPECT_LE(levels.size(), 10u);
    EXPECT_DOUBLE_EQ(levels.front().probability, 0.95);
    EXPECT_EQ(levels.front().percent, 95);
    EXPECT_NEAR(levels[1].probability, 0.9, 1e-12);
    EXPECT_EQ(levels.front().color, Key(0));
    EXPECT_EQ(levels.back().color, Key(4));
    // Lines become closed polygons on the canvas.
    const CPaintRecord record = t.Record([&](QPainter* p) { contours->Paint(p); });
    EXPECT_FALSE(record.polygons.empty());
}

TEST(Graph2PContours, RainbowCountIsReadWithinItsRangeSoNoPaddingShows)
{
    Graph2PView t(3000);
    ContoursPlot* contours = EnabledContours(t);
    contours->SetIntProperty(ContoursPlot::kNumRainbowColorsKey, 3, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(contours->ColorList(), (std::vector<quint32>{Key(0), Key(1), Key(2)}));
    EXPECT_EQ(contours->GetLevelSets().begin()->second->levels.back().color, Key(2));
    // Stored outside 3 .. 5 (a script or an old document): never a transparent padding colour.
    contours->SetIntProperty(ContoursPlot::kNumRainbowColorsKey, 8, CPropertyManager::kSilent);
    EXPECT_EQ(contours->ColorList().size(), 5u);
    contours->SetIntProperty(ContoursPlot::kNumRainbowColorsKey, 1, CPropertyManager::kSilent);
    EXPECT_EQ(contours->ColorList().size(), 3u);
    for (quint32 c : contours->ColorList())
        EXPECT_EQ(c >> 24, 0xFFu);
    contours->SetIntProperty(ContoursPlot::kColorModeKey, ContoursPlot::kGradient, CPropertyManager::kSilent);
    EXPECT_EQ(contours->ColorList().size(), 2u);
}

TEST(Graph2PContours, TwoPopulationsShareOneRainbowOverTheirLevels)
{
    Graph2PView t(3000);
    ContoursPlot* contours = EnabledContours(t);
    contours->SetBoolProperty(ContoursPlot::kShowWasteKey, true, CPropertyManager::kNotifyAlways);
    const ContourLevelSets& sets = contours->GetLevelSets();
    ASSERT_EQ(sets.size(), 2u);
    ASSERT_TRUE(sets.count(0));
    const auto& waste = sets.at(0)->levels;
    const auto& own = sets.at(contours->GetOwnCellTypeId())->levels;
    ASSERT_FALSE(waste.empty());
    ASSERT_FALSE(own.empty());
    // The sparse scatter and the dense cell type: the same probability, different colours.
    EXPECT_NE(waste.front().color, own.front().color);
    const ContourLevelRange& range = contours->GetLevelRange();
    EXPECT_LT(range.minLevel, range.maxLevel);
    // The unclassified population wears the "Other Events" colour.
    const CZV_CellType* other = t.f.model.document->GetAllCellTypes()->GetOtherEvents();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(sets.at(0)->color, other->GetUIntProperty(CZV_CellType::kCellTypeColorKey));
}

TEST(Graph2PContours, PopulationColourModeFillsWithGreyOutlinesAndKeepsThemWhenTransparent)
{
    Graph2PView t(3000);
    ContoursPlot* contours = EnabledContours(t);
    contours->SetIntProperty(ContoursPlot::kColorModeKey, ContoursPlot::kPopulationColor, CPropertyManager::kNotifyAlways);
    const quint32 colour = t.f.cellType->GetUIntProperty(CZV_CellType::kCellTypeColorKey);
    for (const ContourLevel& level : contours->GetLevelSets().begin()->second->levels)
        EXPECT_EQ(level.color, colour);
    contours->SetBoolProperty(ContoursPlot::kFillContoursKey, true, CPropertyManager::kNotifyAlways);
    contours->SetIntProperty(ContoursPlot::kTransparencyKey, 255, CPropertyManager::kNotifyAlways);
    const CPaintRecord record = t.Record([&](QPainter* p) { contours->Paint(p); });
    ASSERT_FALSE(record.polygons.empty());
    for (const auto& polygon : record.polygons) {
        const QRgb pen = polygon.pen.color().rgb() & 0xFFFFFFu;
        EXPECT_TRUE(pen == 0xC0C0C0u || pen == 0x808080u) << std::hex << pen;
        EXPECT_EQ(polygon.brush.color().alpha(), 0);
        EXPECT_EQ(polygon.brush.style(), Qt::SolidPattern);
    }
}

TEST(Graph2PContours, ScaledValuesFallIntoCellsByTruncation)
{
    Graph2PView t(3000);
    ContoursPlot* contours = EnabledContours(t);
    ASSERT_TRUE(contours->IsPrepared());
    CSmartListMode* packet = t.f.model.packet;
    const qint32 idColumn = t.f.Column(QStringLiteral("CellType IDs"));
    const qint32 xColumn = t.f.Column(QStringLiteral("FL1"));
    const qint32 yColumn = t.f.Column(QStringLiteral("FL2"));
    ASSERT_GE(std::min({idColumn, xColumn, yColumn}), 0);
    const qint32 own = contours->GetOwnCellTypeId();
    // Transformed values at given positions of the third scale range.
    const auto at = [&](bool x, double position) {
        CSmartTransform& transform = x ? t.canvas->GetXTransform() : t.canvas->GetYTransform();
        const CTransformation* m = transform.AcquireTransformation();
        const double value = (position - m->lowScale3) / m->scaleFactor3 + m->transformedLow;
        const double back = m->TransformedToScale3(float(value));
        transform.ReleaseTransformation();
        return std::pair{float(value), back};
    };
    // Four events of the own cell type moved on X: just below 0 and just inside the top edge are
    // counted (cells 0 and 99), -1 and 100 are not.
    const double positions[] = {-0.5, 99.5, -1.5, 100.5};
    std::vector<qint32> moved;
    std::vector<double> placed;
    {
        CRowColumn::RowTable data = packet->LockData();
        for (qint32 r = 0; r < packet->GetUsedRows() && moved.size() < std::size(positions); ++r) {
            auto* row = reinterpret_cast<float*>(data[r][packet->GetTransformedIndex()]);
            if (qint32(row[idColumn]) != own)
                continue;
            const auto [value, back] = at(true, positions[moved.size()]);
            row[xColumn] = value;
            row[yColumn] = at(false, 50.5).first;
            moved.push_back(r);
            placed.push_back(back);
        }
        packet->UnlockData();
    }
    ASSERT_EQ(moved.size(), std::size(positions));
    t.Refresh();
    ASSERT_TRUE(contours->IsFinished());
    // The grid against a plain walk over the rows with the rule: the position truncated toward
    // zero must lie in 0 .. 99 on both axes.
    const CTransformation* mx = t.canvas->GetXTransform().AcquireTransformation();
    const CTransformation* my = t.canvas->GetYTransform().AcquireTransformation();
    std::vector<double> expected(size_t(ContourLevelSet::kGridSize) * ContourLevelSet::kGridSize, 0.0);
    std::vector<double> movedAt;
    {
        CRowColumn::RowTable data = packet->LockData();
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r) {
            const auto* row = reinterpret_cast<const float*>(data[r][packet->GetTransformedIndex()]);
            if (qint32(row[idColumn]) != own)
                continue;
            const double gx = mx->TransformedToScale3(row[xColumn]);
            const double gy = my->TransformedToScale3(row[yColumn]);
            if (std::find(moved.begin(), moved.end(), r) != moved.end())
                movedAt.push_back(gx);
            if (gx > -1 && gx < 100 && gy > -1 && gy < 100)
                expected[size_t(std::trunc(gx)) * 100 + size_t(std::trunc(gy))] += 1;
        }
        packet->UnlockData();
    }
    t.canvas->GetXTransform().ReleaseTransformation();
    t.canvas->GetYTransform().ReleaseTransformation();
    // The refresh kept the scales, so the moved events lie where they were put.
    ASSERT_EQ(movedAt, placed);
    ASSERT_GT(placed[0], -1.0);
    ASSERT_LT(placed[0], 0.0);
    ASSERT_GT(placed[1], 99.0);
    ASSERT_LT(placed[1], 100.0);
    const ContourLevelSet& set = *contours->GetLevelSets().at(own);
    int differing = 0;
    for (int cx = 0; cx < ContourLevelSet::kGridSize; ++cx)
        for (int cy = 0; cy < ContourLevelSet::kGridSize; ++cy)
            differing += set.rawRows[cx][cy] != expected[size_t(cx) * 100 + size_t(cy)];
    EXPECT_EQ(differing, 0);
    EXPECT_GE(set.rawRows[0][50], 1.0);
    EXPECT_GE(set.rawRows[99][50], 1.0);
}

TEST(Graph2PContours, OptimisationContoursTheOwnCellTypeAtTheNextRefreshOnly)
{
    Graph2PView t(3000);
    ContoursPlot* contours = EnabledContours(t);
    contours->SetBoolProperty(ContoursPlot::kShowWasteKey, true, CPropertyManager::kNotifyAlways);
    ASSERT_EQ(contours->GetLevelSets().size(), 2u);
    contours->EnterOptimizationMode();
    // Entering runs no pass itself.
    EXPECT_EQ(contours->GetLevelSets().size(), 2u);
    EXPECT_FALSE(contours->GetBoolProperty(ContoursPlot::kShowWasteKey));
    t.Refresh();
    EXPECT_EQ(contours->GetLevelSets().size(), 1u);
    contours->LeaveOptimizationMode();
    EXPECT_TRUE(contours->GetBoolProperty(ContoursPlot::kShowWasteKey));
    t.Refresh();
    EXPECT_EQ(contours->GetLevelSets().size(), 2u);
}

}  // namespace
