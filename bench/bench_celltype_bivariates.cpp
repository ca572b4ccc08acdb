// Placing the important bivariates on a cell-type page: a 24 by 20 inch page at 96 dpi holding
// 100 objects, 15 candidate profiles (105 pairs, as many as have room are placed), in interleaved
// rounds beside the limit: as many free-position searches of the canvas alone, column by column
// from the same start points, each on the page as the placement leaves it for that search (the
// frames placed before it stand there, as plain rectangles put on the page between the searches
// outside the timing).  All figures per graph.  The limit's searches must find the places the
// placement used, or the benchmark stops with an error: a limit that searched another page would
// measure other work.
//
// Two figures against the same limit:
// - the placement alone (ours_ms, ref_ms, ratio, aim 1.1): frames already built (added to the
//   canvas on no page, their graphs made) are placed as the bivariates place theirs: one search
//   of the page, each frame moved and sized with one geometry update and taken by the search,
//   then all join the page and the pending events are processed.  Taking them off the page again
//   is outside the timing.
// - the whole cost of a graph (whole_ms, whole_ref_ms, whole_ratio): PlaceBivariates itself,
//   every frame and its graph built and then placed.  Deleting the graphs again is outside the
//   timing.

#include "BenchApplication.h"
#include "BenchRounds.h"

#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/CScrollableFrame.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "StateModel/CanvasObjects/ZV_CellTypePage.h"
#include "StateModel/CanvasObjects/ZV_CellTypePageGeometry.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

#include <memory>
#include <vector>

namespace {

// Stand-ins for the frames a placement leaves on the page: one plain rectangle per place, made
// once and kept off the page until the search it must be in the way of.
class CFillingPage
{
public:
    CFillingPage(CCanvasWidget* canvas, const QList<QRect>& places)
        : m_canvas(canvas)
    {
        for (qsizetype i = 0; i < places.size(); ++i) {
            auto* box = new CDragRectangle(QStringLiteral("Placed%1").arg(i), QString());
            m_canvas->AddDragWidget(box, true);
            box->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(places[i])));
            m_boxes.push_back(box);
        }
        TakeOff();
    }
    ~CFillingPage()
    {
        for (CDragRectangle* box : m_boxes) {
            m_canvas->AddDragWidget(box, true);
            m_canvas->DeleteDragWidget(box);
        }
    }
    CFillingPage(const CFillingPage&) = delete;
    CFillingPage& operator=(const CFillingPage&) = delete;

    // The searches, each timed alone, each with the stand-ins of the places found before it on
    // the page; the seconds of the searches.  The places found go to found.
    double Search(const QSize& size, std::vector<QPoint>* found)
    {
        int startX = 0;
        int startY = 0;
        double seconds = 0;
        for (CDragRectangle* box : m_boxes) {
            QPoint place;
            bool free = false;
            const double start = zvbench::ThreadSeconds();
            m_canvas->FindFreePositionInRange(&place, size, &free, &startX, &startY, -1, -1, false);
            seconds += zvbench::ThreadSeconds() - start;
            benchmark::DoNotOptimize(place);
            if (found)
                found->push_back(place);
            m_canvas->AddDragWidget(box, true);
        }
        TakeOff();
        return seconds;
    }

private:
    void TakeOff()
    {
        if (CAllCanvasDragWidgets* objects = m_canvas->GetDragWidgetCollection()) {
            for (CDragRectangle* box : m_boxes)
                objects->DetachChild(box);
        }
    }

    CCanvasWidget* m_canvas;
    std::vector<CDragRectangle*> m_boxes;
};

// Frames of the placement alone: two-parameter graph frames built once (added to the canvas, their
// graphs made) on no page, as a placement has them before it puts them in place, each with the
// outline it was built with, so that every round moves and sizes it afresh.
class CBuiltFrames
{
public:
    CBuiltFrames(CCanvasWidget* canvas, qsizetype count)
        : m_canvas(canvas)
    {
        for (qsizetype i = 0; i < count; ++i) {
            auto* frame = dynamic_cast<CDragWidget*>(zv::CreateRegisteredObject("CZV_Drag2PGraph"));
            if (!frame)
                break;
            frame->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("Built%1").arg(i), CPropertyManager::kSilent);
            frame->SetIntProperty(CDragWidget::kPageNumberKey, -1, CPropertyManager::kSilent);
            m_canvas->AddDragWidget(frame, false);
            m_frames.append(frame);
            m_outlines.append(frame->GetObjectPoints());
        }
    }
    ~CBuiltFrames()
    {
        for (const QPointer<CDragWidget>& frame : std::as_const(m_frames))
            m_canvas->DeleteDragWidget(frame.data());
    }
    CBuiltFrames(const CBuiltFrames&) = delete;
    CBuiltFrames& operator=(const CBuiltFrames&) = delete;

    qsizetype Count() const { return m_frames.size(); }

    // One placement of every frame, as the bivariates place theirs: one search over the page,
    // each frame put at its next place and taken by the search, then all join the page.  The
    // seconds it took.  The frames go off the page again untimed.
    double Place(const QSize& size)
    {
        const double start = zvbench::ThreadSeconds();
        PutAtNextPlaces(size, nullptr);
        CZV_CellTypePage::JoinCurrentPage(m_canvas, m_frames);
        const double seconds = zvbench::ThreadSeconds() - start;
        for (const QPointer<CDragWidget>& frame : std::as_const(m_frames))
            frame->SetIntProperty(CDragWidget::kPageNumberKey, -1, CPropertyManager::kNotifyWhenKeyNotifies);
        TakeBuiltOutlines();
        return seconds;
    }

    // The places the frames take, without joining the page.
    QList<QRect> Places(const QSize& size)
    {
        QList<QRect> places;
        PutAtNextPlaces(size, &places);
        TakeBuiltOutlines();
        return places;
    }

private:
    void PutAtNextPlaces(const QSize& size, QList<QRect>* places)
    {
        zv::FreePlaceSearch search = m_canvas->FreePlaceSearchOf(size, false, QPoint(0, 0), -1, -1);
        for (const QPointer<CDragWidget>& frame : std::as_const(m_frames)) {
            const std::optional<QPoint> place = search.Next();
            if (!place)
                break;
            CZV_CellTypePage::PutFrameAt(frame.data(), *place, size);
            const QRect taken = frame->GetDisplayedRect().toRect();
            search.Take(taken);
            if (places)
                places->append(taken);
        }
    }
    // Back to the outlines they were built with, so that the next placement moves them afresh.
    void TakeBuiltOutlines()
    {
        for (qsizetype i = 0; i < m_frames.size(); ++i)
            m_frames[i]->SetObjectPoints(m_outlines[i]);
    }

    CCanvasWidget* m_canvas;
    QList<QPointer<CDragWidget>> m_frames;
    QList<QList<QPointF>> m_outlines;
};

void BM_CellTypeBivariatePlacement(benchmark::State& state)
{
    zvbench::CBenchApplication application;
    // The page's frame, as a cell-type page has it: it brings the canvas and its background.
    auto* frame = new CScrollableFrame(nullptr, QStringLiteral("Cell Type Editor"), false, QString());
    application.AddChild(frame);
    CCanvasWidget* canvas = frame->GetCanvasWidget();
    if (!canvas) {
        state.SkipWithError("the frame made no canvas");
        return;
    }
    canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
    canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
    canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, CPropertyManager::kSilent);
    if (CDrawPageBackground* background = canvas->GetBackgroundDrawing()) {
        background->SetDoubleProperty(CDrawPageBackground::kPageWidthKey, 24, CPropertyManager::kNotifyWhenKeyNotifies);
        background->SetDoubleProperty(CDrawPageBackground::kPageHeightKey, 20, CPropertyManager::kNotifyWhenKeyNotifies);
    }
    frame->resize(1200, 900);
    frame->show();
    QCoreApplication::processEvents();
    // 100 objects in a loose grid over the upper half of the page.
    for (int i = 0; i < 100; ++i) {
        auto* box = new CDragRectangle(QStringLiteral("Box%1").arg(i), QString());
        box->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(40 + (i % 10) * 220, 40 + (i / 10) * 90, 150, 60)));
        canvas->AddDragWidget(box, true);
    }
    QVector<zv::ctpage::BivariateCandidate> candidates;
    QVector<qint32> indices;
    for (int i = 0; i < 15; ++i) {
        candidates.append({QStringLiteral("CD%1").arg(i + 1), 4 + i % 3, 10.0 + 3 * i});
        indices.append(i);
    }
    const QVector<zv::ctpage::BivariatePair> pairs = zv::ctpage::RankBivariatePairs(candidates);
    const QSize size = zv::ctpage::InchesToPixels(3, 3, 96, 96);
    QCoreApplication::processEvents();

    // One placement, untimed: its places, in order, are the page the limit searches.
    qint32 placed = CZV_CellTypePage::PlaceBivariates(canvas, candidates, indices);
    QStringList placedNames;
    QList<QRect> places;
    for (const zv::ctpage::BivariatePair& pair : pairs) {
        if (CDragWidget* graph = canvas->FindDragWidgetByName(pair.Name(candidates))) {
            placedNames.append(graph->GetName());
            places.append(graph->GetDisplayedRect().toRect());
        }
    }
    const auto takeOffPlaced = [&] {
        for (const QString& name : std::as_const(placedNames))
            canvas->DeleteDragWidget(name);
    };
    takeOffPlaced();
    if (placed < 1 || places.size() != placed) {
        state.SkipWithError("the placement placed nothing it can be compared by");
        return;
    }
    // The stand-ins go before the page they are made for (the end of this function).
    auto limitOwner = std::make_unique<CFillingPage>(canvas, places);
    CFillingPage& limit = *limitOwner;
    std::vector<QPoint> found;
    limit.Search(size, &found);
    for (qsizetype i = 0; i < places.size(); ++i) {
        if (found[std::size_t(i)] != places[i].topLeft()) {
            state.SkipWithError("the limit's searches found other places than the placement used");
            return;
        }
    }

    // The whole placement: every pair with room, its frame and graph built and placed; the
    // graphs go off the page untimed.
    const auto placeAll = [&] {
        const double start = zvbench::ThreadSeconds();
        placed = CZV_CellTypePage::PlaceBivariates(canvas, candidates, indices);
        const double seconds = zvbench::ThreadSeconds() - start;
        takeOffPlaced();
        return seconds;
    };
    // The limit's searches are quick: enough runs of them to read a time.  Per search.
    const auto searchAll = [&] {
        double reference = 0;
        int runs = 0;
        while (reference < 0.02 && runs < 10000) {
            reference += limit.Search(size, nullptr);
            ++runs;
        }
        return reference / double(runs) / double(places.size());
    };
    auto builtOwner = std::make_unique<CBuiltFrames>(canvas, places.size());
    CBuiltFrames& built = *builtOwner;
    if (built.Count() != places.size() || built.Places(size) != places) {
        state.SkipWithError("the built frames do not take the places the placement used");
        return;
    }
    placeAll();
    built.Place(size);
    searchAll();
    zvbench::InterleavedRounds alone;
    zvbench::InterleavedRounds whole;
    for (auto _ : state) {
        const double placing = built.Place(size) / double(built.Count());
        alone.Add(placing, searchAll());
        whole.Add(placeAll() / double(placed), searchAll());
        state.SetIterationTime(placing);
    }
    // The placement alone (ours_ms, ref_ms, ratio against the aim): the searches, the moves and
    // sizes and the joining of the page, of frames already built; per graph.
    alone.Report(state, zvbench::TimeUnit::Millisecond, 1.1);
    // The whole cost of a graph (frame and graph built, then placed) against the same search.
    const zvbench::RoundFigures all = whole.Figures();
    state.counters["whole_ms"] = all.oursSeconds * 1e3;
    state.counters["whole_ref_ms"] = all.referenceSeconds * 1e3;
    state.counters["whole_ratio"] = all.ratio;
    state.counters["placements"] = placed;
    if (const CDrawPageBackground* background = canvas->GetBackgroundDrawing()) {
        state.counters["page_width_px"] = background->GetPageRect().width();
        state.counters["page_height_px"] = background->GetPageRect().height();
    }
    builtOwner.reset();
    limitOwner.reset();
    application.RemoveChildren(false);
}

}  // namespace

BENCHMARK(BM_CellTypeBivariatePlacement)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
