// The two-parameter event dots: thinning, which populations are gathered and drawn, the dot size,
// the zoom, the heat map, the surface's outlier filter and the optimisation mode.

#include "Transforms/CSmartTransform.h"
#include "mathematics/ColorPaletteFunctions.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Renderers/Graph2PFixture.h"
#include "StateModel/Renderers/ZV_PlotGraph2PDots.h"
#include "StateModel/Renderers/ZV_PlotGraph2PDotsKernel.h"
#include "StateModel/Renderers/ZV_PlotGraph2PSurface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using graph2ptest::Graph2PView;
using Dots = CZV_PlotGraph2PDots;

TEST(Graph2PDotKernels, AutomaticDotSize)
{
    // The dot size of a 400 x 300 data area.
    EXPECT_NEAR(zv::dots2p::AutoDotDiameter(400, 300), 34.641, 1e-3);
    EXPECT_NEAR(zv::dots2p::AutoDotDiameter(400, 300) / 13.88888888888889, 2.494, 1e-3);
    EXPECT_EQ(zv::dots2p::AutoDotDiameter(0, 300), 0);
}

TEST(Graph2PDotKernels, LayerStampsOnePixelPerDotAndSkipsTransparentColours)
{
    zv::dots2p::DotLayer layer;
    layer.Reset(10, 8, 0);
    EXPECT_TRUE(layer.Inside(9, 7));
    EXPECT_FALSE(layer.Inside(10, 0));
    EXPECT_FALSE(layer.Inside(0, -1));
    layer.Stamp(3, 4, 2, 0xFFFF0000u);
    EXPECT_EQ(layer.Image().pixel(3, 4), 0xFFFF0000u);
    EXPECT_EQ(layer.Image().pixel(4, 4), 0u);
    EXPECT_TRUE(layer.MarkedBy(3, 4, 2));
    EXPECT_FALSE(layer.MarkedBy(3, 4, 1));
    layer.Stamp(5, 5, 1, 2u);
    EXPECT_EQ(layer.Image().pixel(5, 5), 0u);
    // A dot of five pixels' diameter covers its centre's neighbours but not the square's corners.
    layer.Reset(20, 20, 5);
    layer.Stamp(10, 10, 1, 0xFF00FF00u);
    EXPECT_EQ(layer.Image().pixel(12, 10), 0xFF00FF00u);
    EXPECT_EQ(layer.Image().pixel(10, 8), 0xFF00FF00u);
    EXPECT_EQ(layer.Image().pixel(12, 12), 0u);
}

TEST(Graph2PDots, OwnPopulationIsThinnedOrKeptWholeAndDrawnInStageColours)
{
    Graph2PView t(3000);
    auto* dots = t.PlotNamed<Dots>(QStringLiteral("Dots"));
    ASSERT_NE(dots, nullptr);
    ASSERT_TRUE(dots->IsReady());
    const Dots::DotPopulation* own = dots->FindPopulation(dots->GetOwnCellTypeId());
    ASSERT_NE(own, nullptr);
    ASSERT_GT(own->eventCount, 100);
    EXPECT_EQ(qint32(own->dots.size()), own->eventCount);
    // The own cell type is drawn last, the unclassified events first.
    EXPECT_EQ(dots->GetPopulations().back().id, dots->GetOwnCellTypeId());
    EXPECT_EQ(dots->GetPopulations().front().id, 0);

    const qint32 events = own->eventCount;
    dots->SetIntProperty(Dots::kDesiredDotNumberKey, 100, CPropertyManager::kNotifyAlways);
    own = dots->FindPopulation(dots->GetOwnCellTypeId());
    EXPECT_EQ(own->dots.size(), 100u);
    EXPECT_EQ(own->eventCount, events);
    dots->SetIntProperty(Dots::kDesiredDotNumberKey, 0, CPropertyManager::kNotifyAlways);
    EXPECT_TRUE(dots->FindPopulation(dots->GetOwnCellTypeId())->dots.empty());
    dots->SetBoolProperty(Dots::kShowAllDotsKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(qint32(dots->FindPopulation(dots->GetOwnCellTypeId())->dots.size()), events);
    // Drawn, the dots carry the stage colours (red early, green middle, blue late).
    const QImage image = t.Image([&](QPainter* p) { dots->Paint(p); });
    EXPECT_GT(dots->GetDrawnCount(), 0);
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 100;
            blue += c.blue() > 200 && c.red() < 100;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);
}

TEST(Graph2PDots, GatheringAndDrawingFollowTheCellTypeChoiceAndUnclassifiedSwitch)
{
    Graph2PView t(1500);
    CZV_CellType* second = t.f.model.AddCellType(QStringLiteral("T cells"), 0);
    ASSERT_NE(second, nullptr);
    auto* dots = t.PlotNamed<Dots>(QStringLiteral("Dots"));
    const qint32 own = dots->GetOwnCellTypeId();
    const qint32 secondId = t.f.model.document->GetAllCellTypes()->IndexOfChild(second) + 1;
    // Value v stands for identifier v - 1.
    dots->SetIntProperty(Dots::kShowOtherCellTypesKey, secondId + 1, CPropertyManager::kNotifyAlways);
    EXPECT_TRUE(dots->FindPopulation(secondId)->shown);
    EXPECT_TRUE(dots->IsDrawn(secondId));
    EXPECT_TRUE(dots->FindPopulation(own)->shown);
    for (qint32 id = 1; id < qint32(dots->GetPopulations().size()); ++id)
        if (id != own && id != secondId) {
            EXPECT_FALSE(dots->FindPopulation(id)->shown) << id;
        }
    // "Show All" without the unclassified events gathers them (bounds, density) but draws none.
    dots->SetBoolProperty(Dots::kShowWasteKey, false, CPropertyManager::kNotifyAlways);
    dots->SetIntProperty(Dots::kShowOtherCellTypesKey, 1, CPropertyManager::kNotifyAlways);
    const Dots::DotPopulation* waste = dots->FindPopulation(0);
    ASSERT_NE(waste, nullptr);
    EXPECT_TRUE(waste->shown);
    EXPECT_FALSE(waste->dots.empty());
    EXPECT_LT(waste->minX, waste->maxX);
    EXPECT_FALSE(dots->IsDrawn(0));
    EXPECT_TRUE(dots->IsDrawn(secondId));
    // Drawn without them: fewer dots than with them.
    t.Image([&](QPainter* p) { dots->Paint(p); });
    const qint64 without = dots->GetDrawnCount();
    dots->SetBoolProperty(Dots::kShowWasteKey, true, CPropertyManager::kNotifyAlways);
    t.Image([&](QPainter* p) { dots->Paint(p); });
    EXPECT_GT(dots->GetDrawnCount(), without);
}

TEST(Graph2PDots, AutoSizeFollowsTheDataAreaAndEditingTheSizeSwitchesItOff)
{
    Graph2PView t(800);
    auto* dots = t.PlotNamed<Dots>(QStringLiteral("Dots"));
    t.Image([&](QPainter* p) { dots->Paint(p); });
    CTransformation* x = t.canvas->GetXTransform().AcquireTransformation();
    CTransformation* y = t.canvas->GetYTransform().AcquireTransformation();
    const double expected = zv::dots2p::AutoDotDiameter(x->highScale - x->lowScale + 1, y->lowScale - y->highScale + 1);
    t.canvas->GetXTransform().ReleaseTransformation();
    t.canvas->GetYTransform().ReleaseTransformation();
    EXPECT_GT(expected, 0);
    EXPECT_NEAR(dots->GetDoubleProperty(Dots::kDotSizeKey), expected / 13.88888888888889, 1e-9);
    dots->SetDoubleProperty(Dots::kDotSizeKey, 3.0, CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(dots->GetBoolProperty(Dots::kAutoDotSizeKey));
    EXPECT_DOUBLE_EQ(dots->GetDoubleProperty(Dots::kDotSizeKey), 3.0);
}

TEST(Graph2PDots, AutoZoomZoomsToTheDataAndSwitchingItOffResetsTheZoom)
{
    Graph2PView t(800);
    auto* dots = t.PlotNamed<Dots>(QStringLiteral("Dots"));
    CSmartTransform& x = t.canvas->GetXTransform();
    EXPECT_FALSE(x.GetBoolProperty(CSmartTransform::kDataZoomModeKey));
    dots->SetBoolProperty(Dots::kAutoZoomKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_TRUE(x.GetBoolProperty(CSmartTransform::kDataZoomModeKey));
    dots->SetBoolProperty(Dots::kAutoZoomKey, false, CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(x.GetBoolProperty(CSmartTransform::kDataZoomModeKey));
    EXPECT_EQ(t.canvas->GetIntProperty(CCanvasWidget::kCanvasModeKey), t.canvas->GetDefaultModeIndex());
}

TEST(Graph2PDots, HeatMapColoursEmptyDensityWithTheRainbowsStart)
{
    Graph2PView t(1500);
    auto* dots = t.PlotNamed<Dots>(QStringLiteral("Dots"));
    dots->SetBoolProperty(Dots::kProbHeatMapKey, true, CPropertyManager::kNotifyAlways);
    const QImage* density = dots->GetDensity().GetImage();
    ASSERT_NE(density, nullptr);
    // A corner cell no event reaches.
    EXPECT_EQ(QColor::fromRgba(density->pixel(0, density->height() - 1)).rgb(), zv::RainbowColor(0, false).rgb());
    t.Image([&](QPainter* p) { dots->Paint(p); });
    EXPECT_GT(dots->GetDrawnCount(), 0);
}

TEST(Graph2PDots, SurfaceOutlierFilterKeepsTheOutskirtsOnly)
{
    Graph2PView t(3000);
    auto* dots = t.PlotNamed<Dots>(QStringLiteral("Dots"));
    auto* surface = t.PlotNamed<CZV_PlotGraph2PSurface>(QStringLiteral("Surface"));
    dots->SetDoubleProperty(Dots::kDotSizeKey, 0.0, CPropertyManager::kNotifyAlways);
    t.Image([&](QPainter* p) { dots->Paint(p); });
    const qint64 unfiltered = dots->GetDrawnCount();
    surface->SetBoolProperty(CZV_PlotGraph2PSurface::kEnableSurfaceKey, true, CPropertyManager::kNotifyAlways);
    ASSERT_TRUE(surface->IsComputed());
    dots->SetDoubleProperty(Dots::kProbabilityOfInclusionKey, 1.0, CPropertyManager::kSilent);
    t.Image([&](QPainter* p) { dots->Paint(p); });
    EXPECT_EQ(dots->GetDrawnCount(), unfiltered);
    dots->SetDoubleProperty(Dots::kProbabilityOfInclusionKey, 0.05, CPropertyManager::kSilent);
    t.Image([&](QPainter* p) { dots->Paint(p); });
    EXPECT_GT(dots->GetDrawnCount(), 0);
    EXPECT_LT(dots->GetDrawnCount(), unfiltered);
}

TEST(Graph2PDots, OptimisationModeSwitchesToALightDisplayAndRestoresIt)
{
    Graph2PView t(300);
    auto* dots = t.PlotNamed<Dots>(QStringLiteral("Dots"));
    dots->SetDoubleProperty(Dots::kDotSizeKey, 2.5, CPropertyManager::kSilent);
    dots->SetBoolProperty(Dots::kAutoDotSizeKey, true, CPropertyManager::kSilent);
    dots->SetBoolProperty(Dots::kShowAllDotsKey, true, CPropertyManager::kSilent);
    dots->SetIntProperty(Dots::kDesiredDotNumberKey, 777, CPropertyManager::kSilent);
    dots->SetBoolProperty(Dots::kShowWasteKey, true, CPropertyManager::kSilent);
    dots->SetIntProperty(Dots::kShowOtherCellTypesKey, 1, CPropertyManager::kSilent);
    dots->EnterOptimizationMode();
    EXPECT_EQ(dots->GetDoubleProperty(Dots::kDotSizeKey), 0.0);
    EXPECT_FALSE(dots->GetBoolProperty(Dots::kAutoDotSizeKey));
    EXPECT_FALSE(dots->GetBoolProperty(Dots::kShowAllDotsKey));
    EXPECT_EQ(dots->GetIntProperty(Dots::kDesiredDotNumberKey), 5000);
    EXPECT_FALSE(dots->GetBoolProperty(Dots::kShowWasteKey));
    EXPECT_EQ(dots->GetIntProperty(Dots::kShowOtherCellTypesKey), 0);
    dots->LeaveOptimizationMode();
    EXPECT_EQ(dots->GetDoubleProperty(Dots::kDotSizeKey), 2.5);
    EXPECT_TRUE(dots->GetBoolProperty(Dots::kAutoDotSizeKey));
    EXPECT_TRUE(dots->GetBoolProperty(Dots::kShowAllDotsKey));
    EXPECT_EQ(dots->GetIntProperty(Dots::kDesiredDotNumberKey), 777);
    EXPECT_TRUE(dots->GetBoolProperty(Dots::kShowWasteKey));
    EXPECT_EQ(dots->GetIntProperty(Dots::kShowOtherCellTypesKey), 1);
}

}  // namespace
