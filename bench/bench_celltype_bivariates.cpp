// Placing the important bivariates on a cell-type page: a 24 by 20 inch page at 96 dpi holding
// 100 objects, 15 candidate profiles (105 pairs, as many as have room are placed), in interleaved
// rounds (BenchRounds.h) beside the limit: as many free-position searches of the canvas alone,
// column by column from the same start points.  Both per placement; the aim is a ratio of 1.1.
// Each round takes the placed graphs off the page again, outside the timing of the limit but
// inside ours (a placement that leaves its frame behind is not repeatable).
//
// Beside it, as counters of their own ("place_only_ms", "place_only_ref_ms", "place_only_ratio"),
// the placement alone: the search, the move and the add of frames whose graphs are already built,
// against the same searches.  It shows how much of a placement is the making of its graph.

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

namespace {

// The placement alone, in interleaved rounds of its own: frames made and their graphs built
// (added once, then taken off without deleting) before the rounds; each round times the searches,
// moves and adds of all of them, then takes them off again untimed.
zvbench::InterleavedRounds PlacementAloneRounds(CCanvasWidget* canvas, const QStringList& names, QSize size,
                                                int rounds)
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
    for (int round = 0; round < rounds; ++round) {
        int startX = 0;
        int startY = 0;
        double start = zvbench::ThreadSeconds();
        for (CDragWidget* frame : std::as_const(frames)) {
            QPoint place;
            bool found = false;
            canvas->FindFreePositionInRange(&place, size, &found, &startX, &startY, -1, -1, false);
            canvas->AddDragWidget(frame, true);
            frame->MoveTo(place);
            frame->SetSize(size.width(), size.height());
            frame->show();
        }
        const double ours = (zvbench::ThreadSeconds() - start) / double(frames.size());
        takeOff();
        startX = 0;
        startY = 0;
        start = zvbench::ThreadSeconds();
        for (qsizetype i = 0; i < frames.size(); ++i) {
            QPoint place;
            bool found = false;
            canvas->FindFreePositionInRange(&place, size, &found, &startX, &startY, -1, -1, false);
            benchmark::DoNotOptimize(place);
        }
        figures.Add(ours, (zvbench::ThreadSeconds() - start) / double(frames.size()));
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
    const QSize size = zv::ctpage::InchesToPixels(3, 3, 96, 96);
    QCoreApplication::processEvents();

    qint32 placed = 0;
    auto ours = [&] {
        placed = CZV_CellTypePage::PlaceBivariates(canvas, candidates, indices);
        for (const zv::ctpage::BivariatePair& pair : zv::ctpage::RankBivariatePairs(candidates))
            canvas->DeleteDragWidget(pair.Name(candidates));
    };
    ours();
    const qint32 searches = std::max(placed, 1);
    auto reference = [&] {
        int startX = 0;
        int startY = 0;
        for (qint32 i = 0; i < searches; ++i) {
            QPoint place;
            bool found = false;
            canvas->FindFreePositionInRange(&place, size, &found, &startX, &startY, -1, -1, false);
            benchmark::DoNotOptimize(place);
        }
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.1);
    state.counters["placements"] = placed;

    QStringList placedNames;
    for (const zv::ctpage::BivariatePair& pair : zv::ctpage::RankBivariatePairs(candidates)) {
        if (placedNames.size() == placed)
            break;
        placedNames.append(pair.Name(candidates));
    }
    const zvbench::RoundFigures alone =
        PlacementAloneRounds(canvas, placedNames, size, zvbench::kDefaultRounds).Figures();
    state.counters["place_only_ms"] = alone.oursSeconds * 1e3;
    state.counters["place_only_ref_ms"] = alone.referenceSeconds * 1e3;
    state.counters["place_only_ratio"] = alone.ratio;
    if (const CDrawPageBackground* background = canvas->GetBackgroundDrawing()) {
        state.counters["page_width_px"] = background->GetPageRect().width();
        state.counters["page_height_px"] = background->GetPageRect().height();
    }
    application.RemoveChildren(false);
}

}  // namespace

BENCHMARK(BM_CellTypeBivariatePlacement)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
