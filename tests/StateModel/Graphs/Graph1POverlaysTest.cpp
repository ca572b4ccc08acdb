// The one-parameter graph's option set over an analysed model: the peak and projection overlays
// it paints, the auto zoom's canvas zoom and its tabbed editor.

#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "PropertySystem/CTabEditPropertiesDialog.h"
#include "StateModel/Graphs/ZV_Graph1P.h"
#include "StateModel/Graphs/ZV_Graph1PAllPlots.h"
#include "StateModel/ModelGraphFixture.h"
#include "support/RecordingPaintDevice.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace {

using modelgraphtest::ModelGraphFixture;
using Options = CZV_Graph1PAllPlots;

struct HostedGraph
{
    ModelGraphFixture f{3000};
    CZV_Graph1P* graph = f.Host(new CZV_Graph1P(nullptr, QStringLiteral("Graph1P"), QString()));
    Options* options() const { return graph->GetOptionSet(); }
    CPaintRecord PaintForeground() const
    {
        CRecordingPaintDevice device(graph->GetPlotsWidget()->size());
        {
            QPainter painter(&device);
            options()->PaintForeground(&painter);
        }
        return device.engine.record;
    }
    void Show(std::initializer_list<qint32> keys, bool on)
    {
        for (qint32 key : keys)
            options()->SetBoolProperty(key, on, CPropertyManager::kSilent);
    }
};

bool IsTriangle(const CPaintRecord::Polygon& p)
{
    return p.closed && p.points.size() == 3 && p.brush.color() == QColor(Qt::black);
}

TEST(Graph1POverlays, PeaksAndProjectionsAreDrawnWhenAsked)
{
    HostedGraph t;
    const zv::graph1p::DataProjection& projection = t.options()->GetDataProjection();
    ASSERT_FALSE(projection.IsEmpty());
    ASSERT_FALSE(projection.peaks.empty());
    const std::size_t peaks = projection.peaks.size();

    // Nothing but the legend by default.
    EXPECT_TRUE(t.PaintForeground().polygons.empty());

    t.Show({Options::kShowPeaksKey, Options::kShowPeakPolygonsKey, Options::kShowSmoothedProjectionKey,
            Options::kShowModelProjectionKey},
           true);
    const CPaintRecord record = t.PaintForeground();
    std::size_t triangles = 0;
    std::size_t peakPolygons = 0;
    std::vector<const CPaintRecord::Polygon*> lines;
    for (const CPaintRecord::Polygon& p : record.polygons) {
        if (IsTriangle(p)) {
            ++triangles;
            EXPECT_EQ(p.pen.color(), QColor(Qt::white));
        } else if (p.closed) {
            ++peakPolygons;
            EXPECT_EQ(p.brush.color().alpha(), 128);
            EXPECT_EQ(p.pen.capStyle(), Qt::RoundCap);
        } else {
            lines.push_back(&p);
        }
    }
    EXPECT_EQ(triangles, peaks);
    EXPECT_EQ(peakPolygons, peaks);
    // The smoothed projection in black, then the model's observed counts in black and its
    // expectation in blue, each as wide as 13 units with round ends.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->points.size(), qsizetype(projection.values.size()));
    const QColor colours[] = {Qt::black, Qt::black, Qt::blue};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]->pen.color(), colours[i]);
        EXPECT_EQ(lines[i]->pen.widthF(), 13.0);
        EXPECT_EQ(lines[i]->pen.joinStyle(), Qt::RoundJoin);
        for (const QPointF& point : lines[i]->points)
            EXPECT_EQ(point, QPointF(std::trunc(point.x()), std::trunc(point.y())));
    }

    // The triangles sit on the base line under the peaks' means.
    CPlotsWidget* canvas = t.graph->GetPlotsWidget();
    const CTransformation* x = canvas->GetXTransform().AcquireTransformation();
    const CTransformation* y = canvas->GetYTransform().AcquireTransformation();
    std::size_t k = 0;
    for (const CPaintRecord::Polygon& p : record.polygons) {
        if (!IsTriangle(p))
            continue;
        EXPECT_NEAR(p.points[0].x(), x->TransformedToScale2(projection.peaks[k].mean), 1e-6);
        EXPECT_NEAR(p.points[0].y(), y->TransformedToScale2(0.0), 1e-6);
        ++k;
    }
    canvas->GetXTransform().ReleaseTransformation();
    canvas->GetYTransform().ReleaseTransformation();
}

TEST(Graph1POverlays, AutoZoomZoomsTheCanvasOntoTheOccupiedBins)
{
    HostedGraph t;
    CPlotsWidget* canvas = t.graph->GetPlotsWidget();
    ASSERT_TRUE(canvas->IsSizeKnown());
    t.options()->SetBoolProperty(Options::kAutoZoomKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    ASSERT_LT(t.options()->LowLinear(), t.options()->HighLinear());
    CSmartTransform& x = canvas->GetXTransform();
    EXPECT_TRUE(x.GetBoolProperty(CSmartTransform::kDataZoomModeKey));
    // The zoomed X range runs from the lowest to the highest occupied bin, within a pixel of the
    // whole range, in which the zoom area was measured.
    const CTransformation* t1 = x.AcquireTransformation();
    const auto along = [t1](double linear) { return t1->Transform(t1->LinearToQuantitated(linear)); };
    const double pixel = (t1->maxTransform - t1->transformedMin) / std::max(1.0, t1->highScale - t1->lowScale);
    EXPECT_NEAR(along(t1->lowLinear), along(t.options()->LowLinear()), 1.5 * pixel);
    EXPECT_NEAR(along(t1->highLinear), along(t.options()->HighLinear()), 1.5 * pixel);
    x.ReleaseTransformation();

    // Switching it off returns to the whole range.
    t.options()->SetBoolProperty(Options::kAutoZoomKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_FALSE(canvas->GetXTransform().GetBoolProperty(CSmartTransform::kDataZoomModeKey));
}

TEST(Graph1POverlays, AutoZoomAreaIsHeldInsideTheRangeAndNeverEmpty)
{
    CSmartTransform x(QStringLiteral("X"), 0.0, 1000.0, 1000.0, 0.0, 499.0);
    CSmartTransform y(QStringLiteral("Y"), 0.0, 1000.0, 1000.0, 299.0, 0.0);
    x.UpdateTransformation();
    y.UpdateTransformation();
    const CTransformation* tx = x.AcquireTransformation();
    const double left = tx->LinearToScale(200.0);
    const double right = tx->LinearToScale(600.0);
    const double start = tx->LinearToScale(tx->InverseTransform(tx->transformedMin));
    const double end = tx->TransformedToScale(tx->maxTransform);
    x.ReleaseTransformation();
    const QRect area = Options::AutoZoomArea(x, y, 200.0, 600.0);
    EXPECT_EQ(area, QRectF(left, 0.0, right - left, 299.0).toRect());
    // Beyond the range: held at its ends.
    EXPECT_EQ(Options::AutoZoomArea(x, y, -5000.0, 9000.0), QRectF(start, 0.0, end - start, 299.0).toRect());
    // Reversed: one unit wide.
    EXPECT_EQ(Options::AutoZoomArea(x, y, 600.0, 200.0).width(), 1);
}

TEST(Graph1POverlays, TabEditorOpensOnTheOptionSetWithColourIcons)
{
    HostedGraph t;
    CTabEditPropertiesDialog dialog;
    t.options()->SetupTabEditor(&dialog);
    EXPECT_EQ(dialog.GetExtraObject(), t.options());
    EXPECT_TRUE(dialog.IsExtraObjectFirst());
    EXPECT_TRUE(dialog.IsShowTabIcons());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Graphic Options"));
}

}  // namespace
