// The graph at work, in interleaved rounds (BenchRounds.h) beside plain limits:
//
// - GraphRefresh: a refresh of a graph holding the density plot of the plots canvas benchmark
//   (1 000 000 events of a 6-column store, a 512 x 512 data area at 96 dots per inch) and one paint
//   of the whole graph into an image: the passes, two rescales, the layout, the axes and the
//   canvas's cache rebuild, beside the limit loop of BenchLimits.cpp that bins the same two
//   columns into the same counts and writes the same image.  The graph's own share (the two
//   rescales and the paint of a graph whose plots are already counted) is printed apart.  Aim 2
//   (and 30 ms).
// - GraphRefreshWithEngine: the same graph fed by a list-mode engine, so that every rescale makes
//   the engine reprocess its current packet: the refresh's time, the reprocess calls per refresh
//   and the engine's share, for the record.  Figures only.
// - GraphRefreshWithEngineEvents: the same with the engine holding a file of 6 parameters and a
//   current packet of 100 000 events, so that the share of the two reprocesses of a refresh is that
//   of real work.  Figures only.
// - GraphRepaint: an unchanged repaint of a 1920 x 1080 graph (the canvas from its cache, the axes
//   and the strips) rendered into an image, beside a bare drawImage of the canvas's cached image.
//   Figures, with the 16 ms aim on ours_ms.

#include "Data/CRandomArray.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"

#include "BenchDensityPlot.h"
#include "BenchFcsFile.h"
#include "BenchLimits.h"
#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtGui/QPainter>

#include <cstring>
#include <random>

#include <vector>

namespace {

constexpr int kEvents = 1000000;
constexpr int kStride = 6;
constexpr int kBins = 512;

using zvbench::BinScale;

// A graph that counts its pushes of the axis scaling (each one a reprocess when an engine feeds it).
class CCountingGraph : public CGraphWidget
{
public:
    explicit CCountingGraph(CListModeEngine* engine)
        : CGraphWidget(nullptr, engine, QStringLiteral("Graph"), QString())
    {
    }
    void ApplyAxesScaling() override
    {
        ++pushes;
        CGraphWidget::ApplyAxesScaling();
    }
    qint64 pushes = 0;
};

// The root of the set-up: it answers the engine's request for the dither table.
class CGraphRoot : public CSmartObject
{
public:
    CGraphRoot() : CSmartObject(QStringLiteral("Root"), QString())
    {
        random = new CRandomArray(QStringLiteral("Random Numbers"), CRandomArray::kUniform, 100000, -4321);
        AddChild(random);
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == zv::CommandBaseOf(zv::ClassIdOf("CRandomArray"))) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(random));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    CRandomArray* random = nullptr;
};

// A list-mode file of 6 parameters and 100 000 events in the build folder; empty when it cannot
// be written.
QString EngineFile()
{
    constexpr qint64 kFileEvents = 100000;
    const QString path = QStringLiteral(ZORVANE_BENCH_DATA_DIR "/graph_engine.fcs");
    zvbench::FcsListFile layout;
    layout.events = kFileEvents;
    for (int p = 1; p <= kStride; ++p)
        layout.shortNames << QStringLiteral("P%1").arg(p);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.0f, 250000.0f);
    QByteArray block(qsizetype(10000) * kStride * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); i += 4) {
        const float v = value(random);
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        bits = __builtin_bswap32(bits);
        std::memcpy(block.data() + i, &bits, 4);
    }
    return zvbench::WriteFcsListFile(path, layout, block) ? path : QString();
}

// A graph in a rooted tree whose data area has the given pixel size, holding the density plot.
struct GraphSetUp
{
    GraphSetUp(QSize area, const std::vector<float>& rows, const std::vector<QRgb>& table, CListModeEngine* engine,
               bool events = false)
        : tx(BinScale(area.width())), ty(BinScale(area.height()))
    {
        root.AttachToTree(&root, nullptr);
        if (engine)
            root.AddChild(engine);
        if (engine && events) {
            engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 100000, CPropertyManager::kSilent);
            engine->SetIntProperty(CListModeEngine::kMaxProcessIterationsKey, 1, CPropertyManager::kSilent);
            const QString path = EngineFile();
            file.setFileName(path);
            bool read = false;
            try {
                read = !path.isEmpty() && file.open(QIODevice::ReadOnly) && dataSet.Read(&file, &dictionary, 0);
            } catch (int) {
            }
            if (read) {
                engine->SetDataSetObject(&dataSet);
                fed = engine->ProcessAllPackets();
            }
        }
        graph = new CCountingGraph(engine);
        root.AddChild(graph);
        CPlotsWidget* canvas = graph->GetPlotsWidget();
        canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
        canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
        plot = new zvbench::CBenchDensityPlot;
        plot->SetData(rows.data(), kStride, kEvents, 1, 4, &tx, &ty);
        plot->SetBins(area.width(), area.height());
        plot->SetColors(table.data(), qint32(table.size()));
        CGraphWidget::AddPlot(canvas, QStringLiteral("Density"), plot);
        graph->resize(area);
        graph->show();
        QCoreApplication::processEvents();
        // Grow the graph by what its axes and strips take, so that the data area has the size.
        const QSize extra = graph->size() - canvas->size();
        graph->resize(area + extra);
        QCoreApplication::processEvents();
        image = QImage(graph->size(), QImage::Format_ARGB32_Premultiplied);
    }
    ~GraphSetUp() { root.RemoveChildren(false); }

    void Paint()
    {
        graph->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }

    CGraphRoot root;
    QFile file;
    CFCSDataSet dataSet{0};
    CCytometerDictionary dictionary;
    bool fed = false;
    CTransformation tx;
    CTransformation ty;
    CCountingGraph* graph = nullptr;
    zvbench::CBenchDensityPlot* plot = nullptr;
    QImage image;
};

// Whether the plot's counts and image are the limit's.
bool SameAsLimit(const zvbench::CBenchDensityPlot& plot, const std::vector<std::uint32_t>& counts,
                 const std::vector<std::uint32_t>& image, int w, int h)
{
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (plot.Counts()[i] != counts[i])
            return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (plot.Image().pixel(x, y) != image[std::size_t(y) * std::size_t(w) + std::size_t(x)])
                return false;
    return true;
}

void RunRefresh(benchmark::State& state, CListModeEngine* engine, bool events = false)
{
    const std::vector<float> rows = zvbench::TwoPopulationRows(kEvents, kStride);
    const std::vector<QRgb> table = zvbench::DensityTable();
    GraphSetUp setUp(QSize(kBins, kBins), rows, table, engine, events);
    if (events && !setUp.fed) {
        state.SkipWithError("the engine's file could not be written or read");
        return;
    }
    if (setUp.graph->GetPlotsWidget()->size() != QSize(kBins, kBins)) {
        state.SkipWithError("the data area did not take its size");
        return;
    }
    std::vector<std::uint32_t> plainCounts(std::size_t(kBins) * kBins);
    std::vector<std::uint32_t> plainImage(plainCounts.size());
    const zvbench::AffineLimit map{setUp.tx.transformedLow, setUp.tx.scaleFactor, setUp.tx.lowScale};
    auto ours = [&] {
        setUp.graph->RefreshGraph();
        setUp.Paint();
    };
    auto reference = [&] {
        zvbench::DensityImageLimit(rows.data(), kEvents, kStride, 1, 4, map, map, kBins, kBins, plainCounts.data(),
                                   table.data(), 255, plainImage.data());
        benchmark::DoNotOptimize(plainImage.data());
    };
    ours();
    reference();
    if (!SameAsLimit(*setUp.plot, plainCounts, plainImage, kBins, kBins)) {
        state.SkipWithError("the plot's counts or image differ from the limit's");
        return;
    }
    const qint64 pushesBefore = setUp.graph->pushes;
    setUp.graph->RefreshGraph();
    const qint64 pushesPerRefresh = setUp.graph->pushes - pushesBefore;

    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, engine ? 0.0 : 2.0);
    state.counters["reprocess_per_refresh"] = engine ? double(pushesPerRefresh) : 0.0;

    // The graph's own share: the two rescales of a refresh and the paint, the plots already counted.
    std::vector<double> share;
    std::vector<double> engineShare;
    auto graphPart = [&] {
        setUp.graph->RescaleAxes();
        setUp.graph->RescaleAxes();
        setUp.Paint();
    };
    auto enginePart = [&] {
        engine->ProcessCurrentPacket();
        engine->ProcessCurrentPacket();
    };
    for (int i = 0; i < rounds.Count(); ++i) {
        share.push_back(zvbench::TimeCalls(graphPart, 3));
        if (engine)
            engineShare.push_back(zvbench::TimeCalls(enginePart, 3));
    }
    state.counters["graph_share_ms"] = zvbench::Median(share) * 1e3;
    if (engine)
        state.counters["engine_share_ms"] = zvbench::Median(engineShare) * 1e3;
}

void BM_GraphRefresh(benchmark::State& state)
{
    RunRefresh(state, nullptr);
}

void BM_GraphRefreshWithEngine(benchmark::State& state)
{
    // Owned by the tree of the set-up once added.
    RunRefresh(state, new CListModeEngine(QStringLiteral("ListModeEngine"), QString()));
}

void BM_GraphRefreshWithEngineEvents(benchmark::State& state)
{
    RunRefresh(state, new CListModeEngine(QStringLiteral("ListModeEngine"), QString()), true);
}

void BM_GraphRepaint(benchmark::State& state)
{
    constexpr int w = 1920, h = 1080;
    const std::vector<float> rows = zvbench::TwoPopulationRows(kEvents, kStride);
    const std::vector<QRgb> table = zvbench::DensityTable();
    GraphSetUp setUp(QSize(w, h), rows, table, nullptr);
    setUp.graph->resize(w, h);
    QCoreApplication::processEvents();
    setUp.image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    setUp.graph->RefreshGraph();
    setUp.Paint();
    CPlotsWidget* canvas = setUp.graph->GetPlotsWidget();
    const qint64 rebuilds = canvas->GetCacheRebuildCount();
    auto ours = [&] { setUp.Paint(); };
    const QImage picture = canvas->GetCachedImage() ? canvas->GetCachedImage()->toImage() : QImage();
    QImage plainTarget(w, h, QImage::Format_ARGB32_Premultiplied);
    auto reference = [&] {
        QPainter painter(&plainTarget);
        painter.drawImage(0, 0, picture);
        painter.end();
        benchmark::DoNotOptimize(plainTarget.constBits());
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    state.counters["aim_ms"] = 16;
    // Nothing changed: not one rebuild during the rounds.
    state.counters["rebuilds"] = double(canvas->GetCacheRebuildCount() - rebuilds);
}

}  // namespace

BENCHMARK(BM_GraphRefresh)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_GraphRefreshWithEngine)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_GraphRefreshWithEngineEvents)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_GraphRepaint)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
