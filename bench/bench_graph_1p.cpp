// The one-parameter graph at work, in interleaved rounds (BenchRounds.h) beside a plain limit:
//
// - MeasurementGraph1PRefresh/linear, /log: a full refresh of the graph (the measurement's
//   transform taken into the canvas and the axes, the 128 bins prepared, the packet's compensated
//   column counted, the axes following the counts, the regions told) fed by a list-mode engine
//   whose packet holds 1 000 000 events of a file written for the benchmark, and one paint of the
//   whole graph (a 512 x 256 data area at 96 dots per inch) into an image; beside the limit loop of
//   BenchLimits.cpp that maps the same column the same way into the same 128 counts and builds the
//   same outline.  The counts are checked equal first.  Aim: ratio 2, and 10 ms for ours
//   ("aim_ms").  refresh_ms, paint_ms and count_ms (the counting pass alone) are printed apart.
//
// bench/reference_plots.py --graph-1p times matplotlib's hist on the same column beside it.

#include "BenchApplication.h"
#include "BenchFcsFile.h"
#include "BenchLimits.h"
#include "BenchRounds.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CData.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CGraph1P.h"
#include "Graphics/Graphs/CHistPopulation.h"
#include "Graphics/Graphs/CPlot1P.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr qint64 kEvents = 1000000;
constexpr int kBlockEvents = 65536;
constexpr int kWidth = 512;
constexpr int kHeight = 256;
const QStringList kNames = {QStringLiteral("FSC-A"), QStringLiteral("SSC-A"), QStringLiteral("FL1-A")};
constexpr int kColumn = 2;

// Three float parameters; FL1-A two log-normal populations over four decades.
QString BenchFile()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    std::mt19937 random(7);
    std::normal_distribution<double> low(std::log(300.0), 0.5);
    std::normal_distribution<double> high(std::log(20000.0), 0.4);
    std::uniform_real_distribution<double> scatter(1000.0, 200000.0);
    std::vector<float> values;
    values.reserve(std::size_t(kBlockEvents) * 3);
    for (int e = 0; e < kBlockEvents; ++e) {
        values.push_back(float(scatter(random)));
        values.push_back(float(scatter(random)));
        values.push_back(float(std::exp(e % 3 == 0 ? high(random) : low(random))));
    }
    zvbench::FcsListFile layout;
    layout.events = kEvents;
    layout.shortNames = kNames;
    const QString file = QStringLiteral(ZORVANE_BENCH_DATA_DIR "/graph_1p.fcs");
    const QByteArray block = zvbench::BigEndianFloats(values.data(), qsizetype(values.size()));
    if (QFileInfo(file).size() > zvbench::FcsDataBytes(layout) || zvbench::WriteFcsListFile(file, layout, block))
        path = file;
    return path;
}

struct Graph1PSetUp
{
    explicit Graph1PSetUp(benchmark::State& state, bool log)
    {
        const QString path = BenchFile();
        if (path.isEmpty()) {
            state.SkipWithError("the benchmark's FCS file could not be written in the build folder");
            return;
        }
        CListModeEngine* engine = app.engine;
        engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false,
                                                       CPropertyManager::kSilent);
        engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, qint32(kEvents), CPropertyManager::kSilent);

        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly) || !dataSet.Read(&file, &dictionary, 0)) {
            state.SkipWithError("the benchmark's FCS file does not read");
            return;
        }
        engine->SetDataSetObject(&dataSet);
        engine->ProcessAllPackets();
        CSmartListMode* packet = engine->GetStore();
        if (!packet || packet->GetUsedRows() != kEvents) {
            state.SkipWithError("the engine's packet does not hold the file's events");
            return;
        }

        graph = new CGraph1P(nullptr, engine, QStringLiteral("Graph"), QString());
        app.AddChild(graph);
        CPlotsWidget* canvas = graph->GetPlotsWidget();
        canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
        canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
        graph->resize(kWidth, kHeight);
        graph->show();
        QCoreApplication::processEvents();
        graph->resize(QSize(kWidth, kHeight) + (graph->size() - canvas->size()));
        QCoreApplication::processEvents();
        graph->ProcessMessage(graph->GetXAxisArea(), CAxisWidget::X_PARAMETER_CHOSEN, kColumn, nullptr);
        // The measurement's display scale as the round wants it, whatever the file's set-up chose.
        CCommonParameter* shown = graph->FindShownMeasurement();
        if (!shown) {
            state.SkipWithError("the graph shows no measurement");
            return;
        }
        CSmartTransform* transform = shown->GetNewLinearTransform();
        transform->SetIntProperty(CSmartTransform::kTransformTypeKey, log ? 1 : 0, CPropertyManager::kSilent);
        transform->ValidateSettings();
        graph->RescaleAxes();
        if (canvas->size() != QSize(kWidth, kHeight) || !graph->IsDataReady()) {
            state.SkipWithError("the graph did not take its size or its measurement");
            return;
        }
        image = QImage(graph->size(), QImage::Format_ARGB32_Premultiplied);
        ready = true;
    }
    ~Graph1PSetUp() { app.RemoveChildren(false); }

    void Refresh()
    {
        graph->RescaleAxes();
        graph->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }

    zvbench::CBenchApplication app;
    QFile file;
    CFCSDataSet dataSet{0};
    CCytometerDictionary dictionary;
    CGraph1P* graph = nullptr;
    QImage image;
    bool ready = false;
};

void BM_MeasurementGraph1PRefresh(benchmark::State& state)
{
    const bool log = state.range(0) != 0;
    state.SetLabel(log ? "log" : "linear");
    Graph1PSetUp setUp(state, log);
    if (!setUp.ready)
        return;
    setUp.Refresh();

    // The limit reads the packet's compensated column and maps it with the data's own transform.
    CSmartListMode* packet = setUp.app.engine->GetStore();
    CData* data = setUp.graph->GetHistogramPlot()->Populations().first()->GetHistogramData();
    CTransformation x = *data->GetAxisTransform(0)->AcquireTransformation();
    data->GetAxisTransform(0)->ReleaseTransformation();
    CSmartTransform& yTransform = setUp.graph->GetPlotsWidget()->GetYTransform();
    CTransformation y = *yTransform.AcquireTransformation();
    yTransform.ReleaseTransformation();
    const zvbench::Histogram1PLimitMap map{x.quantSlope,   x.quantIntercept,  log, x.maxTransform, x.maxQuant,
                                           x.decades > 0 ? x.maxTransform / x.decades : 0.0, x.transformedLow,
                                           x.scaleFactor,  x.lowScale};
    const double dy = y.scaleFactor2 * y.maxTransform / y.maxQuant;
    const double base = y.LinearToScale2(0.0);

    if (!packet->LockData()) {
        state.SkipWithError("the packet does not lock");
        return;
    }
    const CRowColumn::GroupSpan span = packet->GetGroupSpan(packet->GetCompensatedIndex());
    packet->UnlockData();
    const unsigned char* column = span.row0 + kColumn * sizeof(float);
    const std::size_t stride = std::size_t(span.stride);
    std::vector<double> counts(CPlot1P::kBins);
    std::vector<double> outline(std::size_t(CPlot1P::kBins + 2) * 2);
    auto ours = [&] { setUp.Refresh(); };
    auto reference = [&] {
        zvbench::Histogram1PLimit(column, std::size_t(kEvents), stride, map, CPlot1P::kBins, counts.data(),
                                  x.lowScale2, x.scale2PerScale, base, dy, y.highScale2, outline.data());
        benchmark::DoNotOptimize(outline.data());
    };
    reference();
    double counted = 0;
    for (int i = 0; i < CPlot1P::kBins; ++i) {
        counted += counts[std::size_t(i)];
        if (counts[std::size_t(i)] != data->GetValues()[i]) {
            const std::string what = "the plot's counts differ from the limit's: type " + std::to_string(x.type) +
                                     " bin " + std::to_string(i) + " " + std::to_string(counts[std::size_t(i)]) +
                                     " against " + std::to_string(data->GetValues()[i]);
            state.SkipWithError(what.c_str());
            return;
        }
    }
    if (counted < 0.9 * kEvents) {
        state.SkipWithError("most events fall outside the scale: the comparison would prove little");
        return;
    }

    // The peers' script (reference_plots.py --graph-1p) takes the same column from here.
    if (const QByteArray out = qgetenv("ZORVANE_GRAPH1P_BENCH_COLUMN"); !out.isEmpty() && !log) {
        std::vector<float> values(static_cast<std::size_t>(kEvents));
        for (qint64 r = 0; r < kEvents; ++r)
            std::memcpy(&values[std::size_t(r)], column + std::size_t(r) * stride, sizeof(float));
        QFile dump(QString::fromLocal8Bit(out));
        if (dump.open(QIODevice::WriteOnly))
            dump.write(reinterpret_cast<const char*>(values.data()), qint64(values.size() * sizeof(float)));
    }

    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["aim_ms"] = 10.0;
    // The parts of ours, for the record: the refresh, the paint, and the counting pass alone.
    auto refreshOnly = [&] { setUp.graph->RescaleAxes(); };
    auto paintOnly = [&] {
        setUp.graph->render(&setUp.image);
        benchmark::DoNotOptimize(setUp.image.constBits());
    };
    auto countOnly = [&] { setUp.graph->GetHistogramPlot()->AccumulateEvents(); };
    std::vector<double> count;
    std::vector<double> refresh;
    std::vector<double> paint;
    for (int i = 0; i < rounds.Count(); ++i) {
        refresh.push_back(zvbench::TimeCalls(refreshOnly, 3));
        paint.push_back(zvbench::TimeCalls(paintOnly, 3));
        count.push_back(zvbench::TimeCalls(countOnly, 3));
    }
    state.counters["count_ms"] = zvbench::Median(count) * 1e3;

    state.counters["refresh_ms"] = zvbench::Median(refresh) * 1e3;
    state.counters["paint_ms"] = zvbench::Median(paint) * 1e3;
    state.counters["counted"] = counted;
}

}  // namespace

BENCHMARK(BM_MeasurementGraph1PRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
