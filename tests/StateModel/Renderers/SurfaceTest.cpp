// The probability surface over an analysed profile: its grid, its modes, its picture and the
// inclusion probability it gives the dots.

#include "StateModel/Renderers/RendererFixture.h"
#include "StateModel/Renderers/ZV_PlotCTParamSurface.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using renderertest::ProfileGraph;
using Surface = CZV_PlotCTParamSurface;

double GridSum(const Surface* surface)
{
    double sum = 0;
    for (qint32 j = 0; j < surface->GetBinCount(); ++j)
        for (qint32 i = 0; i < surface->GetStateCount(); ++i)
            sum += surface->GridValue(j, i);
    return sum;
}

TEST(Surface, SmoothedFrequencyGridSumsToOneAndPaintsInStageColours)
{
    ProfileGraph t;
    auto* surface = t.PlotNamed<Surface>(QStringLiteral("Surface"));
    ASSERT_NE(surface, nullptr);
    surface->SetBoolProperty(Surface::kEnableSurfaceKey, true, CPropertyManager::kSilent);
    surface->FinishData();
    ASSERT_TRUE(surface->IsReady());
    EXPECT_EQ(surface->GetStateCount(), 100);
    EXPECT_NEAR(GridSum(surface), 1.0, 1e-9);
    EXPECT_GT(surface->GetMaxProbability(), 0);
    const QImage image = t.Image([&](QPainter* p) { surface->Paint(p); });
    // Along the rising profile in the early stage the picture carries the stage's red.
    const int x = int(image.width() * 0.1);
    bool reddish = false;
    for (int y = 0; y < image.height() && !reddish; ++y) {
        const QColor c = image.pixelColor(x, y);
        reddish = c.red() > c.green() + 40 && c.red() > c.blue() + 40;
    }
    EXPECT_TRUE(reddish);
    // The outskirts (far from the profile) stay white.
    EXPECT_EQ(image.pixelColor(x, 2), QColor(Qt::white));
}

TEST(Surface, ModelModeWithoutModelTablesComputesNothing)
{
    ProfileGraph t(2000);
    CZV_CellTypeParameter* fresh =
        analysistest::AnalysisFixture::AddProfile(t.f.cellType, QStringLiteral("FL2"), 2, {{10, 0}, {90, 100}});
    ASSERT_NE(fresh, nullptr);
    Surface surface(QStringLiteral("Surface"), QString());
    surface.SetCellType(t.f.cellType);
    surface.SetProfile(fresh);  // never classified: no model tables
    surface.SetIntProperty(Surface::kSurfaceModeKey, Surface::kModelProbability, CPropertyManager::kSilent);
    surface.FinishData();
    EXPECT_FALSE(surface.IsReady());
    // The analysed profile has them.
    surface.SetProfile(t.f.profiles[0]);
    surface.FinishData();
    EXPECT_TRUE(surface.IsReady());
    EXPECT_NEAR(GridSum(&surface), 1.0, 1e-9);
}

TEST(Surface, InclusionProbabilityClampsBinsAndStates)
{
    ProfileGraph t;
    auto* surface = t.PlotNamed<Surface>(QStringLiteral("Surface"));
    surface->FinishData();
    ASSERT_TRUE(surface->IsReady());
    const int bins = surface->GetBinCount();
    EXPECT_EQ(surface->GetInclusionProbability(-50, -1000), surface->GetInclusionProbability(0, -1e6));
    EXPECT_EQ(surface->GetInclusionProbability(500, 1e6), surface->GetInclusionProbability(99, bins + 10));
    // Far from the profile the surface is sparse (near 1); on it, dense (smaller).
    const double onProfile = surface->GetInclusionProbability(50, modelgraphtest::ModelGraphFixture::ProfileValue(0, 50));
    EXPECT_LT(onProfile, surface->GetInclusionProbability(50, 99));
}

TEST(Surface, ZoomedStateAxisShowsThatPartOnly)
{
    ProfileGraph t;
    auto* surface = t.PlotNamed<Surface>(QStringLiteral("Surface"));
    surface->SetBoolProperty(Surface::kEnableSurfaceKey, true, CPropertyManager::kSilent);
    surface->FinishData();
    const CPaintRecord full = t.Record([&](QPainter* p) { surface->Paint(p); });
    CSmartTransform& x = t.canvas->GetXTransform();
    x.SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, CPropertyManager::kSilent);
    x.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, 25, CPropertyManager::kSilent);
    x.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, 75, CPropertyManager::kSilent);
    x.UpdateTransformation();
    const CPaintRecord zoomed = t.Record([&](QPainter* p) { surface->Paint(p); });
    ASSERT_EQ(full.pictures.size(), 1u);
    ASSERT_EQ(zoomed.pictures.size(), 1u);
    // The same target over the canvas, from the middle half of the resampled picture.
    EXPECT_EQ(zoomed.pictures[0].target, full.pictures[0].target);
    const double width = t.canvas->width();
    const double sx = 99.0 / (width - 1);
    EXPECT_NEAR(full.pictures[0].source.left(), 0.0, 1e-9);
    EXPECT_NEAR(zoomed.pictures[0].source.left(), 25.0 / sx, 1e-6);
    EXPECT_NEAR(zoomed.pictures[0].source.width(), (74.0 - 25.0) / sx, 1e-6);
}

// The picture resampled onto the canvas is kept between paints: a repaint of another colouring
// must show that colouring, exactly as a surface painting it first does, and a return to the first
// colouring must give back the first picture.
TEST(Surface, KeptPictureFollowsTheColouring)
{
    const quint32 first = 0xFF2040C0u, second = 0xFFC08020u;
    const auto painted = [](ProfileGraph& graph, Surface* surface, quint32 colour) {
        surface->SetUIntProperty(Surface::kSurfaceProbColorKey, colour, CPropertyManager::kSilent);
        return graph.Image([&](QPainter* p) { surface->Paint(p); });
    };
    const auto enabled = [](ProfileGraph& graph) {
        auto* surface = graph.PlotNamed<Surface>(QStringLiteral("Surface"));
        surface->SetBoolProperty(Surface::kEnableSurfaceKey, true, CPropertyManager::kSilent);
        surface->FinishData();
        return surface;
    };
    ProfileGraph t;
    Surface* surface = enabled(t);
    ASSERT_TRUE(surface->IsReady());
    ProfileGraph fresh;
    const QImage b = painted(fresh, enabled(fresh), second);
    const QImage a = painted(t, surface, first);
    ASSERT_NE(a, b) << "the colouring does not show in the picture";
    EXPECT_EQ(painted(t, surface, second), b);
    EXPECT_EQ(painted(t, surface, first), a);
    // A new grid of the same colouring paints as before.
    surface->FinishData();
    EXPECT_EQ(painted(t, surface, first), a);
}

TEST(Surface, TooSmallACanvasOrGridDrawsNothing)
{
    ProfileGraph t(2000, QSize(600, 400));
    auto* surface = t.PlotNamed<Surface>(QStringLiteral("Surface"));
    surface->SetBoolProperty(Surface::kEnableSurfaceKey, true, CPropertyManager::kSilent);
    surface->FinishData();
    t.canvas->setFixedSize(1, 1);
    EXPECT_TRUE(t.Record([&](QPainter* p) { surface->Paint(p); }).pictures.empty());
}

TEST(Surface, FittingSwitchesItOffSilentlyAndBack)
{
    ProfileGraph t;
    auto* surface = t.PlotNamed<Surface>(QStringLiteral("Surface"));
    surface->SetBoolProperty(Surface::kEnableSurfaceKey, true, CPropertyManager::kSilent);
    surface->EnterOptimizationMode();
    EXPECT_FALSE(surface->GetBoolProperty(Surface::kEnableSurfaceKey));
    surface->LeaveOptimizationMode();
    EXPECT_TRUE(surface->GetBoolProperty(Surface::kEnableSurfaceKey));
}

}  // namespace
