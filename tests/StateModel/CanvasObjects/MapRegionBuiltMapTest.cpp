// Regions drawn on a map the graph has built, as a user draws them: each counts the mapped events
// inside its outline, a later region does not disturb an earlier one's count.

#include "scenes/OstrelMapSceneFixture.h"

#include "Graphics/Graphs/CDrag2PRegion.h"
#include "ListModeEngine/CAllResultsData.h"
#include "ListModeEngine/CResultData.h"
#include "StateModel/CanvasObjects/ZV_Drag2PRegionTSNE.h"

#include <gtest/gtest.h>

#include <QtGui/QPolygonF>

namespace {

constexpr qint32 kEvents = 2000;

double ResultValue(const mapscene::CMapScenePage& page, const QString& name)
{
    auto* results = dynamic_cast<CAllResultsData*>(page.tree.engine->GetChild(QStringLiteral("AllResultsData")));
    const CResultData* result = results ? results->GetResult(name) : nullptr;
    return result ? result->GetDoubleProperty(CResultData::kResultValueKey) : -1.0;
}

// The mapped events of the packet whose map point falls inside the outline (canvas pixels).
qint32 MappedEventsInside(const mapscene::CMapScenePage& page, CPlotsWidget* canvas, const QList<QPointF>& outline)
{
    const QPolygonF polygon(outline);
    qint32 inside = 0;
    CTransformation* tx = canvas->GetXTransform().AcquireTransformation();
    CTransformation* ty = canvas->GetYTransform().AcquireTransformation();
    for (const QPointF& p : mapscene::MappedPoints(page, -1)) {
        const QPointF pixel(tx->TransformedToScale(p.x()), ty->TransformedToScale(p.y()));
        inside += polygon.containsPoint(pixel, Qt::OddEvenFill) ? 1 : 0;
    }
    canvas->GetXTransform().ReleaseTransformation();
    canvas->GetYTransform().ReleaseTransformation();
    return inside;
}

}  // namespace

TEST(MapRegionOnBuiltMap, EachRegionCountsTheMappedEventsInsideIt)
{
    auto page = mapscene::BuildMapScene(QSize(620, 560), true, kEvents);
    CZV_TSNEGraph* graph = page->Graph();
    ASSERT_NE(graph, nullptr);
    CPlotsWidget* canvas = graph->GetPlotsWidget();
    ASSERT_NE(canvas, nullptr);
    ASSERT_GE(page->cellTypes.size(), size_t(3));
    // The application's engine re-runs when a region asks; the page's test tree holds it.
    page->tree.engine->SetHoldReprocessing(false);

    struct Case
    {
        const char* name;
        qint32 population;  // whose mapped events the outline goes round
    };
    const Case cases[] = {{"R1", 2}, {"R2", 1}};
    QList<double> counted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QPointF> points = mapscene::MappedPoints(*page, c.population);
        ASSERT_FALSE(points.empty());
        const QList<QPointF> outline = mapscene::OutlineAround(canvas, points);
        ASSERT_FALSE(outline.isEmpty());
        const QString name = QString::fromLatin1(c.name);
        auto* region = new CZV_Drag2PRegionTSNE(name, CDrag2PRegion::kCustom, nullptr);
        region->SetObjectPoints(outline);
        // Adding the region is all a drawing tool does; the region's state and count follow.
        canvas->AddDragWidget(region, false);

        const qint32 inside = MappedEventsInside(*page, canvas, outline);
        // The outline goes round (nearly all of) the population, so the count is far from empty.
        EXPECT_GT(inside, qint32(points.size()) * 9 / 10);
        EXPECT_DOUBLE_EQ(ResultValue(*page, name + QStringLiteral("_Events")), double(inside));
        EXPECT_NEAR(ResultValue(*page, name + QStringLiteral("_PercentTotal")), inside * 100.0 / kEvents, 1e-9);
        counted.append(double(inside));
    }
    // The first region's count is the same after the second region's pass.
    EXPECT_DOUBLE_EQ(ResultValue(*page, QStringLiteral("R1_Events")), counted.value(0));
}
