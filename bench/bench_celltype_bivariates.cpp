// Placing the important bivariates on a cell-type page: a 24 by 20 inch page at 96 dpi holding
// 100 objects, 15 candidate profiles (105 pairs, as many as have room are placed), in interleaved
// rounds beside the limit: as many free-position searches of the canvas alone, column by column
// from the same start points, each on the page as the placement leaves it for that search (the
// frames placed before it stand there, as plain rectangles put on the page between the searches
// outside the timing).  Both per placement; the aim is a ratio of 1.1.  Ours times the placement;
// taking the placed graphs off the page again after each call is outside the timing of both.
// The limit's searches must find the places the placement used, or the benchmark stops with an
// error: a limit that searched another page would measure other work.
//
// Beside it, as counters of their own ("place_only_ms", "place_only_ref_ms", "place_only_ratio"),
// the placement alone: the placement's own searches, the move and the add of frames whose graphs
// are already built, against the same searches of the canvas.  It shows how much of a placement
// is the making of its graph.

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

// The placement alone, in interleaved rounds of its own: frames made and their graphs built
// (added once, then taken off without deleting) before the rounds; each round times the
// placement's searches, moves and adds of all of them, then takes them off again untimed, and
// times the canvas's searches on the same filling page.
zvbench::InterleavedRounds PlacementAloneRounds(CCanvasWidget* canvas, const QStringList& names,
                                                CFillingPage& limit, QSize size, int rounds)
{
    zvbench::InterleavedRounds figures;
    CAllCanvasDragWidgets* objects = canvas->GetDragWidgetCollection();
    if (!objects || names.isEmpty())
        return figures;
    QList<CDragWidget*> frames;
    for (const QString& name : names) {
        auto* frame = dynamic_cast<CDragWidget*>(zv::CreateRegisteredObject("CZV_Drag2PGraph"));
        if (!frame)
            break;
        frame->SetStringProperty(CDumbObject::kNameKey, name, CPropertyManager::kSilent);
        canvas->AddDragWidget(frame, true);
        frames.append(frame);
    }
    const auto takeOff = [&] {
        for (CDragWidget* frame : std::as_const(frames)) {
            objects->DetachChild(frame);
            frame->hide();
        }
    };
    takeOff();
    QCoreApplication::processEvents();
    const qint32 page = canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey);
    for (int round = 0; round < rounds; ++round) {
        const double start = zvbench::ThreadSeconds();
        zv::FreePlaceSearch search = canvas->FreePlaceSearchOf(size, false, QPoint(0, 0), -1, -1);
        for (CDragWidget* frame : std::as_const(frames)) {
            const std::optional<QPoint> place = search.Next();
            if (!place)
                break;
            frame->SetIntProperty(CDragWidget::kPageNumberKey, -1, CPropertyManager::kSilent);
            canvas->AddDragWidget(frame, false);
            frame->MoveTo(*place);
            frame->SetSize(size.width(), size.height());
            search.Take(frame->GetDisplayedRect().toRect());
        }
        for (CDragWidget* frame : std::as_const(frames))
            frame->SetIntProperty(CDragWidget::kPageNumberKey, page, CPropertyManager::kNotifyWhenKeyNotifies);
        QCoreApplication::processEvents();
        const double ours = (zvbench::ThreadSeconds() - start) / double(frames.size());
        takeOff();
        figures.Add(ours, limit.Search(size, nullptr) / double(frames.size()));
    }
    for (CDragWidget* frame : std::as_const(frames)) {
        canvas->AddDragWidget(frame, true);
        canvas->DeleteDragWidget(frame);
    }
    return figures;
}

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

    // Ours times the placement of every pair with room; the graphs go off the page untimed.
    const auto placeAll = [&] {
        const double start = zvbench::ThreadSeconds();
        placed = CZV_CellTypePage::PlaceBivariates(canvas, candidates, indices);
        const double seconds = zvbench::ThreadSeconds() - start;
        takeOffPlaced();
        return seconds;
    };
    placeAll();
    limit.Search(size, nullptr);
    zvbench::InterleavedRounds rounds;
    for (auto _ : state) {
        const double ours = placeAll() / double(placed);
        double reference = 0;
        // The limit's searches are quick: enough runs of them to read a time.
        int runs = 0;
        while (reference < 0.02 && runs < 10000) {
            reference += limit.Search(size, nullptr);
            ++runs;
        }
        rounds.Add(ours, reference / double(runs) / double(places.size()));
        state.SetIterationTime(ours);
    }
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.1);
    state.counters["placements"] = placed;

    const zvbench::RoundFigures alone =
        PlacementAloneRounds(canvas, placedNames, limit, size, zvbench::kDefaultRounds).Figures();
    state.counters["place_only_ms"] = alone.oursSeconds * 1e3;
    state.counters["place_only_ref_ms"] = alone.referenceSeconds * 1e3;
    state.counters["place_only_ratio"] = alone.ratio;
    if (const CDrawPageBackground* background = canvas->GetBackgroundDrawing()) {
        state.counters["page_width_px"] = background->GetPageRect().width();
        state.counters["page_height_px"] = background->GetPageRect().height();
    }
    limitOwner.reset();
    application.RemoveChildren(false);
}

}  // namespace

BENCHMARK(BM_CellTypeBivariatePlacement)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
