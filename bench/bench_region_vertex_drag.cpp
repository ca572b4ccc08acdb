// One vertex-drag step of a two-parameter region: the picked vertex of a circular outline of 100,
// 1 000 and 5 000 vertices moves 3 pixels out and back, its neighbours follow with the "Moderate"
// spread, every step is held to the canvas's conform region (another restrictive object lies
// beside the region) and refused when its edges would cross.  Reference: Boost.Geometry's
// crossing test on the same outline alone, its self-intersection test of the ring
// (intersects(ring)): is_simple of a polygon looks only for repeated points and spikes (it passes
// a bow tie), and is_simple of the closed line string refuses a 1 000-vertex circle by rounding.  Both per step, in interleaved rounds
// (BenchRounds.h); the aim is 8 ms per step at 1 000 vertices.  A second pair times the crossing
// test alone against is_simple on the same outlines.

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Graphs/CDrag2PRegion.h"
#include "SmartSystem/CSmartObject.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>

#include <cmath>

#if __has_include(<boost/geometry.hpp>)
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#define ZORVANE_HAVE_BOOST_GEOMETRY 1
#endif

namespace {

#ifdef ZORVANE_HAVE_BOOST_GEOMETRY

namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;
// The outline as a ring, counter-clockwise in y-up terms as the circles are built.
using BoostRing = bg::model::polygon<BoostPoint, false>;

// Boost's answer to "does the outline cross itself": the ring's self-intersection test.
bool BoostIsSimple(const BoostRing& ring)
{
    return !bg::intersects(ring);
}

// A region whose press picks the vertex given, so that the step can run without mouse events.
class CBenchRegion : public CDrag2PRegion
{
public:
    CBenchRegion() : CDrag2PRegion(QStringLiteral("R1"), kCustom, QString()) {}
    void PickVertex(const QPointF& at)
    {
        const QPointF local = at - QPointF(geometry().topLeft());
        QMouseEvent press(QEvent::MouseButtonPress, local, mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        HandleMousePress(&press);
    }
};

void BM_RegionVertexDrag(benchmark::State& state)
{
    const int n = int(state.range(0));
    CSmartObject root(QStringLiteral("Root"), QString());
    root.AttachToTree(&root, nullptr);
    auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
    root.AddChild(canvas);
    canvas->resize(800, 600);
    canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);
    canvas->SetBoolProperty(CCanvasWidget::kCanvasConformModeKey, true, CPropertyManager::kNotifyWhenKeyNotifies);

    // A restrictive neighbour right of the region.
    auto* other = new CDragWidget(QStringLiteral("Other"), QString());
    other->SetObjectPoints({{620, 100}, {700, 100}, {700, 200}, {620, 200}});
    other->SetBoolProperty(CDragWidget::kRestrictiveKey, true, CPropertyManager::kSilent);
    canvas->AddDragWidget(other, false);

    QList<QPointF> outline;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * 3.1415926536 * i / n;
        outline.append(QPointF(300 + 200 * std::cos(t), 300 + 200 * std::sin(t)));
    }
    auto* region = new CBenchRegion;
    region->SetObjectPoints(outline);
    canvas->AddDragWidget(region, false);
    region->SetIntProperty(CDrag2PRegion::kPointMovingSpreadKey, 2, CPropertyManager::kSilent);
    canvas->show();
    QCoreApplication::processEvents();
    canvas->BuildConformRegion(region);
    if (canvas->GetConformRegion().isEmpty()) {
        state.SkipWithError("no conform region to hold the step to");
        return;
    }
    region->PickVertex(outline[0]);
    if (region->GetSelectedVertex() != 0) {
        state.SkipWithError("the press picked no vertex");
        return;
    }

    bool out = true;
    const auto ours = [&] {
        const QPointF v = region->GetDisplayedOutline()[0];
        region->DragVertexTo(QPointF(v.x() + (out ? 3 : -3), v.y()));
        out = !out;
    };
    BoostRing ring;
    const auto reference = [&] {
        ring.outer().clear();
        for (const QPointF& p : region->GetDisplayedOutline())
            bg::append(ring.outer(), BoostPoint(p.x(), p.y()));
        bg::append(ring.outer(), ring.outer().front());
        benchmark::DoNotOptimize(BoostIsSimple(ring));
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    if (n == 1000)
        state.counters["aim_ms"] = 8;
    root.RemoveChildren(false);
}

// The crossing test alone on the same outline against Boost.Geometry's.
void BM_RegionCrossingTest(benchmark::State& state)
{
    const int n = int(state.range(0));
    QList<QPointF> outline;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * 3.1415926536 * i / n;
        outline.append(QPointF(300 + 200 * std::cos(t), 300 + 200 * std::sin(t)));
    }
    BoostRing ring;
    for (const QPointF& p : outline)
        bg::append(ring.outer(), BoostPoint(p.x(), p.y()));
    bg::append(ring.outer(), ring.outer().front());
    // Both tests must agree on the circle and on the circle with two vertices swapped.
    BoostRing crossed = ring;
    std::swap(crossed.outer()[1], crossed.outer()[std::size_t(n / 2)]);
    QList<QPointF> crossedOutline = outline;
    std::swap(crossedOutline[1], crossedOutline[n / 2]);
    if (!CGraphUtils::IsSimplePolygon(outline) || !BoostIsSimple(ring) || CGraphUtils::IsSimplePolygon(crossedOutline)
        || BoostIsSimple(crossed)) {
        state.SkipWithError("the crossing tests disagree");
        return;
    }
    const auto ours = [&] { benchmark::DoNotOptimize(CGraphUtils::IsSimplePolygon(outline)); };
    const auto reference = [&] { benchmark::DoNotOptimize(BoostIsSimple(ring)); };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
}

BENCHMARK(BM_RegionCrossingTest)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

BENCHMARK(BM_RegionVertexDrag)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

#endif

}  // namespace
