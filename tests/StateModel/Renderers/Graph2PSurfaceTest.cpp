// The two-parameter probability surface: its grid, shares and colours, the cumulative
// probability of a point, its picture, and the cases that draw nothing.

#include "StateModel/Renderers/Graph2PFixture.h"
#include "StateModel/Renderers/ZV_PlotGraph2PSurface.h"
#include "StateModel/Renderers/ZV_PlotGraph2PSurfaceKernel.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using graph2ptest::Graph2PView;
using Surface = CZV_PlotGraph2PSurface;
namespace s2p = zv::surface2p;

// A grid of the given cell probabilities (X bins x 1), all in the stage colour.
s2p::Grid GridOf(const std::vector<double>& cells, quint32 stage)
{
    s2p::Grid grid;
    grid.Reset(qint32(cells.size()), 1);
    const double one = 1.0;
    for (size_t j = 0; j < cells.size(); ++j)
        s2p::AddState(grid, cells.data(), qint32(j), qint32(j), &one, 0, 0, stage);
    s2p::Finish(grid);
    return grid;
}

TEST(Graph2PSurfaceKernels, SharesColourTheCellsFromTheStageTowardsTheMixingColour)
{
    // Half the probability in the densest cell: its share of less dense cells is 0.5.
    const s2p::Grid grid = GridOf({0.5, 0.25, 0.25}, 0xFFFF0000u);
    EXPECT_DOUBLE_EQ(grid.pMax, 0.5);
    EXPECT_DOUBLE_EQ(grid.cumulative[255], 0.5);
    EXPECT_DOUBLE_EQ(grid.cumulative[0], 1.0);
    QImage image;
    s2p::Paint(grid, 0xFFFFFFFFu, image);
    ASSERT_EQ(image.size(), QSize(3, 1));
    const QColor densest = QColor::fromRgba(image.pixel(0, 0));
    EXPECT_EQ(densest.red(), 255);
    EXPECT_EQ(densest.green(), 127);
    EXPECT_EQ(densest.blue(), 127);
    EXPECT_EQ(densest.alpha(), 255);
    // The outer cells (share 0) keep the stage colour, nearly transparent.
    const QColor outer = QColor::fromRgba(image.pixel(1, 0));
    EXPECT_EQ(outer.red(), 255);
    EXPECT_EQ(outer.green(), 0);
    EXPECT_LT(outer.alpha(), 10);
    // The cumulative probability of points beyond the grid reads the first or the last bin.
    EXPECT_DOUBLE_EQ(s2p::CumulativeAt(grid, -20, 0), grid.cumulative[255]);
    EXPECT_DOUBLE_EQ(s2p::CumulativeAt(grid, 99, 7), s2p::CumulativeAt(grid, 2, 0));
}

TEST(Graph2PSurfaceKernels, ZeroProbabilitiesGiveATransparentSurfaceOfCumulativeOne)
{
    const s2p::Grid grid = GridOf({0, 0, 0, 0}, 0xFFFF0000u);
    EXPECT_EQ(grid.pMax, 0);
    QImage image;
    s2p::Paint(grid, 0xFFFFFFFFu, image);
    for (int x = 0; x < image.width(); ++x)
        EXPECT_EQ(image.pixel(x, 0), 0u);
    for (qint32 j = -1; j < 6; ++j)
        EXPECT_EQ(s2p::CumulativeAt(grid, j, 0), 1.0);
    // Without a grid there is no probability at all.
    EXPECT_EQ(s2p::CumulativeAt(s2p::Grid(), 0, 0), 0.0);
}

TEST(Graph2PSurface, ModelSurfaceSumsToOneAndPaintsAlongTheProgression)
{
    Graph2PView t(3000);
    auto* surface = t.PlotNamed<Surface>(QStringLiteral("Surface"));
    ASSERT_NE(surface, nullptr);
    EXPECT_FALSE(surface->IsComputed());
    surface->SetBoolProperty(Surface::kEnableSurfaceKey, true, CPropertyManager::kNotifyAlways);
    ASSERT_TRUE(surface->IsComputed());
    const s2p::Grid& grid = surface->GetGrid();
    EXPECT_NEAR(std::accumulate(grid.p.begin(), grid.p.end(), 0.0), 1.0, 1e-9);
    EXPECT_GT(grid.pMax, 0);
    // The model of FL1 (20 .. 80) against FL2 (50): inside the distribution only part of the
    // probability lies in cells as dense or denser; far outside, all of it.
    const double inside = surface->GetCumulativeProbability(50, 50);
    const double far = surface->GetCumulativeProbability(90, 5);
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, 0.9);
    EXPECT_NEAR(far, 1.0, 1e-9);
    const QImage image = t.Image([&](QPainter* p) { surface->Paint(p); }, Qt::white);
    const QPoint at = t.Pixel(25, 50);
    const QColor c = image.pixelColor(at);
    EXPECT_GT(c.red(), c.blue() + 30) << c.name().toStdString();
    EXPECT_EQ(image.pixelColor(t.Pixel(95, 95)), QColor(Qt::white));
    // Points outside the bins read the first or the last bin.
    EXPECT_DOUBLE_EQ(surface->GetCumulativeProbability(-500, 50),
                     surface->GetCumulativeProbability(-surface->GetXOffset(), 50));
    EXPECT_DOUBLE_EQ(surface->GetCumulativeProbability(1e6, 50),
                     surface->GetCumulativeProbability(grid.xBins - 1 - surface->GetXOffset(), 50));
}

TEST(Graph2PSurface, NothingIsDrawnWithOneProfileOrOnACanvasOfOnePixel)
{
    Graph2PView t(800);
    auto* surface = t.PlotNamed<Surface>(QStringLiteral("Surface"));
    surface->SetBoolProperty(Surface::kEnableSurfaceKey, true, CPropertyManager::kNotifyAlways);
    ASSERT_TRUE(surface->IsComputed());
    EXPECT_EQ(t.Record([&](QPainter* p) { surface->Paint(p); }).pictures.size(), 1u);
    // A viewport one pixel wide leaves the resampling nothing to divide by.
    t.canvas->resize(1, t.canvas->height());
    EXPECT_TRUE(t.Record([&](QPainter* p) { surface->Paint(p); }).pictures.empty());

    // A cell type of one measurement has no surface.
    modelgraphtest::ModelGraphFixture f(300);
    CZV_Graph2P* graph = graph2ptest::HostSingleProfileGraph(f);
    ASSERT_NE(graph, nullptr);
    auto* lone = dynamic_cast<Surface*>(CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QStringLiteral("Surface")));
    ASSERT_NE(lone, nullptr);
    lone->SetBoolProperty(Surface::kEnableSurfaceKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(lone->IsComputed());
}

TEST(Graph2PSurface, OptimisationSwitchesTheSurfaceOffAndBack)
{
    Graph2PView t(300);
    auto* surface = t.PlotNamed<Surface>(QStringLiteral("Surface"));
    surface->SetBoolProperty(Surface::kEnableSurfaceKey, true, CPropertyManager::kSilent);
    surface->EnterOptimizationMode();
    EXPECT_FALSE(surface->GetBoolProperty(Surface::kEnableSurfaceKey));
    surface->LeaveOptimizationMode();
    EXPECT_TRUE(surface->GetBoolProperty(Surface::kEnableSurfaceKey));
}

}  // namespace
