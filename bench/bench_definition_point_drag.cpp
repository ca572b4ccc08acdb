// One drag step of a definition-point handle on a plots canvas of 1 000 000 events (a 512 x 512
// density plot of two populations): the handle moves 3 pixels out and back, which maps the new
// centre to State and Param, commits both through the point's values (which move nothing back)
// and repaints the canvas, rendered into an image.  Reference: the same canvas repainted with
// nothing changed (its cached image drawn).  No data pass may run during the drag: the plot's
// counted events are compared before and after the rounds ("data_passes", must be 0).  Aim 1.5,
// and 16 ms per step.

#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/CanvasObjects/ZV_DragDefinitionPoint.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include "BenchDensityPlot.h"
#include "BenchRounds.h"

#include "Graphics/PlotsTestTree.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>

#include <vector>

namespace {

constexpr int kEvents = 1000000;
constexpr int kStride = 6;
constexpr int kBins = 512;

void BM_DefinitionPointDrag(benchmark::State& state)
{
    const std::vector<float> rows = zvbench::TwoPopulationRows(kEvents, kStride);
    const std::vector<QRgb> table = zvbench::DensityTable();
    const CTransformation tx = zvbench::BinScale(kBins);
    auto* plot = new zvbench::CBenchDensityPlot;
    plot->SetData(rows.data(), kStride, kEvents, 1, 4, &tx, &tx);
    plot->SetBins(kBins, kBins);
    plot->SetColors(table.data(), qint32(table.size()));

    CSmartObject root(QStringLiteral("Root"), QString());
    root.AttachToTree(&root, nullptr);
    auto* point = new CZV_ParameterDefinitionPoint(QStringLiteral("P1"), 500, 400);
    root.AddChild(point);
    auto* canvas = new CPlotsWidget(nullptr, QStringLiteral("All Plots"), QString());
    canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
    canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
    canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, CPropertyManager::kSilent);
    plotstest::SetLinearRange(canvas->GetXTransform(), 1000);
    plotstest::SetLinearRange(canvas->GetYTransform(), 1000);
    root.AddChild(canvas);
    canvas->resize(kBins, kBins);
    canvas->GetAllPlots()->AddChild(plot);
    canvas->show();
    QCoreApplication::processEvents();
    canvas->PreparePlotData();
    canvas->ProcessPlotEvents();
    canvas->FinishPlotData();
    canvas->RebuildCache();

    auto* handle = new CZV_DragDefinitionPoint(point, point->GetName(), QString());
    canvas->AddDragWidget(handle, false);
    QCoreApplication::processEvents();
    const double stateBefore = point->GetState()->GetCurrentValue();
    const qint64 counted = plot->Counted();

    QImage target(kBins, kBins, QImage::Format_ARGB32_Premultiplied);
    bool out = true;
    auto ours = [&] {
        const QPointF at = handle->GetDisplayedRect().topLeft();
        handle->MoveTo(QPointF(at.x() + (out ? 3 : -3), at.y()));
        out = !out;
        canvas->viewport()->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    };
    auto reference = [&] {
        canvas->viewport()->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    };
    ours();
    if (point->GetState()->GetCurrentValue() == stateBefore) {
        state.SkipWithError("the drag step did not move the point");
        root.RemoveChildren(false);
        return;
    }
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.5);
    state.counters["aim_ms"] = 16;
    state.counters["data_passes"] = double(plot->Counted() - counted) / kEvents;
    root.RemoveChildren(false);
}

}  // namespace

BENCHMARK(BM_DefinitionPointDrag)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
