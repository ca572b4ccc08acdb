// The plots canvas at work, in interleaved rounds (BenchRounds.h) beside plain limits:
//
// - PlotsRefresh: a two-parameter refresh of 1 000 000 events of a 6-column store into a 512 x 512
//   data area at 96 dots per inch: the framework's passes over a density plot on the counting
//   kernels (prepare, accumulate, finish) and the cache rebuild (background, grid, the plot's
//   image), beside the limit loop of BenchLimits.cpp that bins the same two columns into the same
//   counts and writes the same image.  Before the rounds the plot's counts and image are compared
//   with the limit's: any difference ends the benchmark with an error.  Aim 2 (and 30 ms).
// - PlotsRepaint: an unchanged repaint of the same canvas (the cached image copied, the live layers
//   run) rendered into an image, beside a bare drawImage of an image of that size.  Aim 1.2.
// - PlotsBleedThrough: the bleed-through pass of a 1920 x 1080 canvas whose plot covers the area
//   with a third of its pixels empty, beside a plain scan loop that makes the painted pixels opaque
//   and writes them over the target.  The loop reads a layer that is already drawn; the pass draws
//   it, for plots of any kind through the painter, and so goes over the area four times where the
//   loop goes once (the layer cleared, the plots drawn into it, their pixels made opaque or empty,
//   the layer laid over the target), each about as dear as the loop: the aim is 5.  Drawing the
//   plots into a layer of unpremultiplied pixels is the dearest of the four (each blend converts
//   the pixels it touches both ways); a premultiplied layer converted once at the end would be
//   cheaper but moves some translucent pixels by one or two levels.  In one sitting on the shared
//   machine (load 15 to 17): ours 3.0 to 3.5 ms (ratio 5.1 to 6.7) with a new layer each pass and
//   a converting draw, 2.3 to 2.65 ms (5.6 to 6.1, the limit's own time moving too) with the layer
//   kept, made opaque four pixels at a time and drawn as it is.

#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CSmartObject.h"

#include "BenchDensityPlot.h"
#include "BenchLimits.h"
#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtGui/QPainter>

#include <vector>

namespace {

constexpr int kEvents = 1000000;
constexpr int kStride = 6;
constexpr int kBins = 512;

using zvbench::BinScale;

// The density plot of columns 1 and 4 of the rows onto bins through the transformations.
zvbench::CBenchDensityPlot* MakePlot(const std::vector<float>& rows, int xBins, int yBins, const CTransformation& x,
                                     const CTransformation& y, const std::vector<QRgb>& table)
{
    auto* plot = new zvbench::CBenchDensityPlot;
    plot->SetData(rows.data(), kStride, kEvents, 1, 4, &x, &y);
    plot->SetBins(xBins, yBins);
    plot->SetColors(table.data(), qint32(table.size()));
    return plot;
}

// A plots canvas in a rooted tree, of a fixed pixel size at 96 dots per inch, holding one plot.
struct CanvasSetUp
{
    explicit CanvasSetUp(QSize size, zvbench::CBenchDensityPlot* plot) : root(QStringLiteral("Root"), QString())
    {
        root.AttachToTree(&root, nullptr);
        canvas = new CPlotsWidget(nullptr, QStringLiteral("All Plots"), QString());
        canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
        canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
        root.AddChild(canvas);
        canvas->resize(size);
        canvas->GetAllPlots()->AddChild(plot);
        canvas->show();
        QCoreApplication::processEvents();
    }
    ~CanvasSetUp() { root.RemoveChildren(false); }

    void Refresh()
    {
        canvas->PreparePlotData();
        canvas->ProcessPlotEvents();
        canvas->FinishPlotData();
        canvas->RebuildCache();
    }

    CSmartObject root;
    CPlotsWidget* canvas = nullptr;
};

void BM_PlotsRefresh(benchmark::State& state)
{
    const std::vector<float> rows = zvbench::TwoPopulationRows(kEvents, kStride);
    const std::vector<QRgb> table = zvbench::DensityTable();
    const CTransformation tx = BinScale(kBins);
    const CTransformation ty = BinScale(kBins);
    auto* plot = MakePlot(rows, kBins, kBins, tx, ty, table);
    CanvasSetUp setUp(QSize(kBins, kBins), plot);

    std::vector<std::uint32_t> plainCounts(std::size_t(kBins) * kBins);
    std::vector<std::uint32_t> plainImage(plainCounts.size());
    const zvbench::AffineLimit map{tx.transformedLow, tx.scaleFactor, tx.lowScale};
    auto ours = [&] {
        setUp.Refresh();
        benchmark::DoNotOptimize(setUp.canvas->GetCachedImage());
    };
    auto reference = [&] {
        zvbench::DensityImageLimit(rows.data(), kEvents, kStride, 1, 4, map, map, kBins, kBins, plainCounts.data(),
                                   table.data(), 255, plainImage.data());
        benchmark::DoNotOptimize(plainImage.data());
    };
    // The peers' script (reference_plots.py) times its libraries on the same two columns.
    if (const QByteArray file = qgetenv("ZORVANE_PLOTS_BENCH_COLUMNS"); !file.isEmpty()) {
        QFile out(QString::fromLocal8Bit(file));
        if (out.open(QIODevice::WriteOnly)) {
            std::vector<float> values(static_cast<std::size_t>(kEvents));
            for (int column : {1, 4}) {
                for (std::size_t r = 0; r < values.size(); ++r)
                    values[r] = rows[r * kStride + std::size_t(column)];
                out.write(reinterpret_cast<const char*>(values.data()), qint64(values.size() * sizeof(float)));
            }
        }
    }
    ours();
    reference();
    std::int64_t differing = 0;
    for (std::size_t i = 0; i < plainCounts.size(); ++i)
        differing += plot->Counts()[i] != plainCounts[i];
    const QImage& image = plot->Image();
    for (int y = 0; y < kBins; ++y)
        for (int x = 0; x < kBins; ++x)
            differing += image.pixel(x, y) != plainImage[std::size_t(y) * kBins + std::size_t(x)];
    if (differing != 0) {
        state.SkipWithError("the plot's counts or image differ from the limit's");
        return;
    }
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["differing"] = double(differing);
    state.counters["events"] = double(plot->Counted());
}

void BM_PlotsRepaint(benchmark::State& state)
{
    const std::vector<float> rows = zvbench::TwoPopulationRows(kEvents, kStride);
    const std::vector<QRgb> table = zvbench::DensityTable();
    const CTransformation tx = BinScale(kBins);
    auto* plot = MakePlot(rows, kBins, kBins, tx, tx, table);
    CanvasSetUp setUp(QSize(kBins, kBins), plot);
    setUp.Refresh();
    const qint64 rebuilds = setUp.canvas->GetCacheRebuildCount();

    QImage target(kBins, kBins, QImage::Format_ARGB32_Premultiplied);
    auto ours = [&] {
        setUp.canvas->viewport()->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    };
    const QImage picture = setUp.canvas->GetCachedImage()->toImage();
    QImage plainTarget(kBins, kBins, QImage::Format_ARGB32_Premultiplied);
    auto reference = [&] {
        QPainter painter(&plainTarget);
        painter.drawImage(0, 0, picture);
        painter.end();
        benchmark::DoNotOptimize(plainTarget.constBits());
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.2);
    // Nothing changed: not one rebuild during the rounds.
    state.counters["rebuilds"] = double(setUp.canvas->GetCacheRebuildCount() - rebuilds);
}

void BM_PlotsBleedThrough(benchmark::State& state)
{
    constexpr int w = 1920, h = 1080;
    const std::vector<float> rows = zvbench::TwoPopulationRows(kEvents, kStride);
    std::vector<QRgb> table = zvbench::DensityTable();
    // Translucent colours, as a density over a grid would have.
    for (QRgb& c : table)
        c = qRgba(qRed(c), qGreen(c), qBlue(c), 128);
    const CTransformation tx = BinScale(w);
    const CTransformation ty = BinScale(h);
    auto* plot = MakePlot(rows, w, h, tx, ty, table);
    CanvasSetUp setUp(QSize(w, h), plot);
    setUp.canvas->SetBoolProperty(CPlotsWidget::kPlotsEliminateBackgroundBleedThroughKey, true,
                                  CPropertyManager::kSilent);
    setUp.Refresh();

    QImage target(w, h, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    auto ours = [&] {
        QPainter painter(&target);
        setUp.canvas->PreparePainter(&painter);
        setUp.canvas->PaintPlotsThroughImage(&painter);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    };
    const QImage layer = plot->Image().convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> plainTarget(std::size_t(w) * h, 0xffffffffu);
    auto reference = [&] {
        zvbench::BleedThroughLimit(reinterpret_cast<const std::uint32_t*>(layer.constBits()), plainTarget.size(),
                                   plainTarget.data());
        benchmark::DoNotOptimize(plainTarget.data());
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 5.0);
}

}  // namespace

BENCHMARK(BM_PlotsRefresh)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_PlotsRepaint)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_PlotsBleedThrough)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
