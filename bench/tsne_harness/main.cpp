// The map harness: our t-SNE engine against Debian's r-cran-rtsne (Rtsne) and python3-sklearn
// (TSNE) on the same normalised events of a corpus file, at two sizes, on one thread and on many.
// Every embedding is scored with one divergence against one common input distribution
// (TsneHarnessData.h), so the engines are compared by what they produce, not by their own losses.
//
//   zorvane_tsne_harness [--sizes 10000,70000] [--threads 4] [--no-references] [--no-defaults]
//                        [--no-hash] [--no-knn] [--no-single-references] [--no-one-thread]
//                        [--no-map] [--map-only] [--map-events 70000] [--map-iterations 1000]
//
// With --threads 1 every method runs once, on one thread.  --no-single-references leaves out the
// references' one-thread runs (for a pass on many cores when the one-core pass is made apart);
// --no-one-thread leaves out every one-thread run (for a profile of the threaded engine alone).
//
// Printed per size: time of the similarity phase, of the descent and in total, the divergence, and
// their ratios to Rtsne on one thread, and the processor time of the run with its ratio (Rtsne's
// own phase times are processor times: its lines read them from Rtsne's output); the speed-up of
// our engine from one thread to many; the map hashes of our engine on 1, 2, 4, 8 and 16 threads.
// At the end the tree's k-nearest-neighbour search against the plain search (time and whether the
// results agree).
//
// Then the map as the program builds it (--no-map leaves it out, --map-only leaves out all else):
// the file read into a model through the list-mode engine, every event unclassified, one map host
// on an offscreen page, the standard configuration over --map-events events (no sampling), on one
// thread and on all.  Printed: the wall time of the build, the engine's own time within it, the
// rest (transfer, write-back, statistics and progress redraws), the divergence against the common
// P of the same events, Rtsne's time and divergence on one thread from the same run and the
// ratios, then the time of placing every event of the file on the map built.  A full run takes
// many minutes on one core; --map-events and --map-iterations make a smaller one (Rtsne then runs
// with the same iteration count).

#include "TsneHarnessData.h"

#include "scenes/OstrelMapSceneFixture.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "Platform/ParallelProcessing.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "StateModel/Graphs/ZV_TSNEAllPlots.h"
#include "StateModel/Graphs/ZV_TSNEGraph.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Renderers/ZV_PlotParamTSNEGraph.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <optional>

using namespace tsneharness;

namespace {

const char* const kFile = "/files/eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/FACS_Diva/facs_diva_test.fcs";

struct Embedding
{
    QString method;
    int threads = 1;
    double similarities = NAN;
    double descent = NAN;
    double total = NAN;
    double divergence = NAN;
    double cpu = NAN;  // processor seconds of the run (all its threads; a reference's whole process)
    QString hash;
    QString error;
};

// Processor seconds used so far by this process (who = RUSAGE_SELF) or by its finished children
// (RUSAGE_CHILDREN).  On a shared machine they say what a run costs when wall times say mostly how
// busy the machine was.
double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

qint32 OptionForThreads(int threads)
{
    switch (threads) {
    case 1: return 0;
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    case 16: return 5;
    default: return 1;
    }
}

// The engine's settings for a run over maxEvents events: the standard configuration (normal
// distribution, perplexity 30, K = 90, momentum 0.5 and 0.8, exact probabilities for 249
// iterations, 1000 iterations; fewer when asked, the exact phase then ending before the last)
// or the engine's defaults with K = 200, random start either way.  K follows the event count,
// which resets it.
void ConfigureEngine(CSmartTSNE& engine, bool standard, qint32 threadsOption, int maxEvents, int iterations = 1000)
{
    constexpr quint32 silent = CPropertyManager::kSilent;
    engine.SetBoolProperty(CSmartTSNE::kRandomInitializationKey, true, silent);
    engine.SetIntProperty(CSmartTSNE::kMultipleProcessorsOptionKey, threadsOption, silent);
    engine.SetIntProperty(CSmartTSNE::kMaxEventsKey, std::max(10, maxEvents), CPropertyManager::kNotifyAlways);
    if (standard) {
        engine.SetBoolProperty(CSmartTSNE::kNormalDistributionKey, true, silent);
        engine.SetDoubleProperty(CSmartTSNE::kPerplexityKey, 30.0, CPropertyManager::kNotifyAlways);
        engine.SetIntProperty(CSmartTSNE::kNeighborhoodSizeKey, 90, silent);
        engine.SetDoubleProperty(CSmartTSNE::kMomentumKey, 0.5, silent);
        engine.SetDoubleProperty(CSmartTSNE::kFinalMomentumKey, 0.8, silent);
        engine.SetIntProperty(CSmartTSNE::kUseRealProbIterKey, std::min(249, iterations - 1), silent);
        engine.SetIntProperty(CSmartTSNE::kMaxIterKey, iterations, silent);
    } else {
        engine.SetIntProperty(CSmartTSNE::kNeighborhoodSizeKey, 200, silent);
    }
}

Embedding RunEngine(const Events& events, const SparseP& p, bool standard, int threads, bool score = true)
{
    Embedding e;
    e.method = standard ? QStringLiteral("Zorvane standard") : QStringLiteral("Zorvane defaults");
    e.threads = threads;
    CSmartTSNE engine(QStringLiteral("tSNE System"), QString());
    engine.CreateChildren();
    engine.XData.SetData(events.rows, events.cols);
    std::copy(events.values.begin(), events.values.end(), engine.XData.GetData());
    ConfigureEngine(engine, standard, OptionForThreads(threads), events.rows);
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    const qint32 code = engine.Run(false);
    e.cpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
    if (code != 0) {
        e.error = QStringLiteral("code %1: %2").arg(code).arg(CSmartTSNE::GetErrorText(code));
        return e;
    }
    e.similarities = engine.GetDoubleProperty(CSmartTSNE::kSimilarityTimeKey) +
                     engine.GetDoubleProperty(CSmartTSNE::kSymmetryTimeKey);
    e.total = engine.GetDoubleProperty(CSmartTSNE::kTotalTimeKey);
    e.descent = e.total - e.similarities;
    e.hash = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(engine.YData.GetData()),
                                            qsizetype(engine.YData.GetSize()) * 4),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16));
    if (score) {
        std::vector<double> y(engine.YData.GetData(), engine.YData.GetData() + engine.YData.GetSize());
        e.divergence = Divergence(p, y, threads);
    }
    return e;
}

std::optional<double> Number(const QString& text, const QString& pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

Embedding RunReference(const QString& method, const Events& events, const SparseP& p, int threads,
                       const QTemporaryDir& folder, int iterations = 1000)
{
    Embedding e;
    e.method = method;
    e.threads = threads;
    const QString input = folder.filePath(QStringLiteral("x.f32"));
    const QString output = folder.filePath(QStringLiteral("y.f64"));
    QFile in(input);
    if (!in.open(QIODevice::WriteOnly) ||
        in.write(reinterpret_cast<const char*>(events.values.data()), qint64(events.values.size()) * 4) !=
            qint64(events.values.size()) * 4) {
        e.error = QStringLiteral("cannot write the input");
        return e;
    }
    in.close();
    QFile::remove(output);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_NUM_THREADS"), QString::number(threads));
    environment.insert(QStringLiteral("OPENBLAS_NUM_THREADS"), QString::number(threads));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString source = QStringLiteral(ZORVANE_BENCH_SOURCE_DIR);
    const QStringList sizes = {QString::number(events.rows), QString::number(events.cols)};
    if (method == QLatin1String("Rtsne"))
        process.start(QStringLiteral("Rscript"), QStringList{source + QStringLiteral("/reference_tsne.R"), input} + sizes +
                                                      QStringList{output, QString::number(threads), QString::number(iterations)});
    else
        process.start(QStringLiteral("/usr/bin/python3"),
                      QStringList{source + QStringLiteral("/reference_tsne.py"), input} + sizes + QStringList{output});
    const double cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
    const bool finished = process.waitForFinished(-1);
    e.cpu = CpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    if (!finished || process.exitCode() != 0) {
        e.error = QStringLiteral("the reference failed: ") + QString::fromLocal8Bit(process.readAll()).right(300);
        return e;
    }
    const QString text = QString::fromLocal8Bit(process.readAll());
    e.total = Number(text, QStringLiteral("total ([0-9.eE+-]+)")).value_or(NAN);
    if (method == QLatin1String("Rtsne")) {
        e.similarities = Number(text, QStringLiteral("Done in ([0-9.]+) seconds")).value_or(NAN);
        e.descent = Number(text, QStringLiteral("Fitting performed in ([0-9.]+) seconds")).value_or(NAN);
    } else {
        e.similarities = Number(text, QStringLiteral("Computed neighbors for \\d+ samples in ([0-9.]+)s")).value_or(NAN);
        e.descent = e.total - e.similarities;
    }
    QFile out(output);
    if (!out.open(QIODevice::ReadOnly)) {
        e.error = QStringLiteral("no map written");
        return e;
    }
    const QByteArray bytes = out.readAll();
    if (bytes.size() != qsizetype(events.rows) * 16) {
        e.error = QStringLiteral("a map of the wrong size");
        return e;
    }
    std::vector<double> y(std::size_t(events.rows) * 2);
    std::memcpy(y.data(), bytes.constData(), std::size_t(bytes.size()));
    e.divergence = Divergence(p, y, threads);
    return e;
}

void PrintHeader()
{
    std::printf("  %-18s %7s %13s %9s %9s %9s %12s %10s %9s %11s\n", "method", "threads", "similarities", "descent",
                "total", "KL", "time/Rtsne1", "KL/Rtsne1", "cpu", "cpu/Rtsne1");
}

void PrintRow(const Embedding& e, const Embedding* rtsne1)
{
    if (!e.error.isEmpty()) {
        std::printf("  %-18s %7d  failed: %s\n", qPrintable(e.method), e.threads, qPrintable(e.error));
        return;
    }
    const bool ratio = rtsne1 && rtsne1->error.isEmpty();
    std::printf("  %-18s %7d %12.2fs %8.2fs %8.2fs %9.4f %12.3f %10.4f %8.2fs %11.3f\n", qPrintable(e.method),
                e.threads, e.similarities, e.descent, e.total, e.divergence, ratio ? e.total / rtsne1->total : NAN,
                ratio ? e.divergence / rtsne1->divergence : NAN, e.cpu, ratio ? e.cpu / rtsne1->cpu : NAN);
    std::fflush(stdout);
}

// --- The map graph's build ------------------------------------------------------------------------

struct MapPartOptions
{
    int events = 70000;
    int iterations = 1000;
};

struct MapRun
{
    QString label;
    double build = NAN;     // wall seconds of BuildMap(true, true, false)
    double engine = NAN;    // the engine's own total time within it
    double divergence = NAN;
    double placing = NAN;   // wall seconds of BuildMap(true, false, true)
    qint32 placed = 0;
    QString check;  // whether the map's input is the harness's events, when asked
    QString error;
};

// The map host's measurement list checks exactly the given transformed columns; the cell-type list
// exactly "Unclassifieds".
void ChooseMapInput(CZV_TSNEGraph* graph, CSmartListMode* packet, CAllCommonParameters* database,
                    const std::vector<int>& columns)
{
    CZV_TSNEAllPlots* options = graph->FindOptionSet();
    CQlxCBChoiceDlg* measurements = graph->FindMeasurementChoice();
    CQlxCBChoiceDlg* cellTypes = graph->FindCellTypeChoice();
    if (!options || !measurements || !cellTypes)
        return;
    QStringList wanted;
    CRCGroup* transformed = packet->GetTransformed();
    for (const int c : columns) {
        const CDumbObject* column = transformed->GetChildAt(c);
        if (const CCommonParameter* parameter = column ? database->FindParameter(column->GetName()) : nullptr)
            wanted << parameter->GetName();
    }
    for (qint32 i = 0; i < measurements->GetChildCount(); ++i)
        if (CQlxOptionItem* row = measurements->GetOptionAt(i))
            row->SetChecked(wanted.contains(row->GetName()));
    options->RebuildCellTypeList(false);
    for (qint32 i = 0; i < cellTypes->GetChildCount(); ++i)
        if (CQlxOptionItem* row = cellTypes->GetOptionAt(i))
            row->SetChecked(row->GetName() == CZV_TSNEAllPlots::UnclassifiedRowName());
}

// Largest difference between the engine's (normalised) input and the harness's events, or
// infinity when their shapes differ.
double InputDifference(const CSmartTSNE& engine, const Events& events)
{
    if (engine.XData.GetRows() != events.rows || engine.XData.GetCols() != events.cols)
        return INFINITY;
    double largest = 0;
    const float* x = engine.XData.GetData();
    for (std::size_t i = 0; i < events.values.size(); ++i)
        largest = std::max(largest, double(std::abs(x[i] - events.values[i])));
    return largest;
}

MapRun RunMapBuild(mapscene::CMapScenePage& page, const QString& label, qint32 threadsOption,
                   const MapPartOptions& options, const Events& head, const SparseP& p, int threads,
                   bool checkInput)
{
    MapRun run;
    run.label = label;
    CZV_TSNEGraph* graph = page.Graph();
    CSmartTSNE* engine = page.Engine();
    ConfigureEngine(*engine, true, threadsOption, options.events, options.iterations);
    QElapsedTimer clock;
    clock.start();
    graph->BuildMap(true, true, false);
    run.build = clock.nsecsElapsed() / 1e9;
    if (graph->GetLastRunCode() != 0 || engine->YData.GetRows() != head.rows) {
        run.error = QStringLiteral("no map of %1 events (engine code %2, %3 rows mapped)")
                        .arg(head.rows)
                        .arg(graph->GetLastRunCode())
                        .arg(engine->YData.GetRows());
        return run;
    }
    run.engine = engine->GetDoubleProperty(CSmartTSNE::kTotalTimeKey);
    if (checkInput) {
        const std::vector<qint32>& rows = graph->GetPacketRows();
        bool head0 = qsizetype(rows.size()) == head.rows;
        for (std::size_t i = 0; head0 && i < rows.size(); ++i)
            head0 = rows[i] == qint32(i);
        run.check = QStringLiteral("the map's events are the file's first %1: %2; its input against the harness's "
                                   "events: largest difference %3")
                        .arg(head.rows)
                        .arg(head0 ? QStringLiteral("yes") : QStringLiteral("NO"))
                        .arg(InputDifference(*engine, head), 0, 'g', 3);
    }
    std::vector<double> y(engine->YData.GetData(), engine->YData.GetData() + engine->YData.GetSize());
    run.divergence = Divergence(p, y, threads);
    clock.restart();
    graph->BuildMap(true, false, true);
    run.placing = clock.nsecsElapsed() / 1e9;
    run.placed = engine->TemplateMapping && graph->GetLastRunCode() == 0 ? engine->MappedEvents.GetRows() : 0;
    return run;
}

// The map as the program builds it: the file read into a model through the list-mode engine, no
// cell types, one map host on an offscreen page, BuildMap on one thread and on all, each followed
// by the placing of every event on the map it built.  rtsne is Rtsne on one thread over the same
// events when the comparison above made it (else it is run here).
void RunMapPart(const QString& path, const Events& all, const MapPartOptions& options, int threads,
                const QTemporaryDir& folder, std::optional<Embedding> rtsne, bool references)
{
    const Events head = NormalizedHead(all, options.events);
    std::printf("\nThe map graph's build: a model of the file (no cell types, all %d events unclassified), one map "
                "host, the standard configuration, %d of the events, %d iterations\n",
                all.rows, head.rows, options.iterations);
    std::unique_ptr<mapscene::CMapScenePage> page = mapscene::MakeMapPage(QSize(900, 800), false);
    OpenedFile opened;
    const QString error = OpenFile(page->tree.engine, path, opened);
    if (!error.isEmpty()) {
        std::printf("  %s\n", qPrintable(error));
        return;
    }
    // As the program classifies an opened file: the events read into the engine's packet, which
    // becomes the model's, each packet classified as it arrives (here: every event unclassified).
    page->document->ReplayFile();
    page->packet = page->document->GetCurrentPacket();
    if (page->packet->GetUsedRows() != all.rows) {
        std::printf("  the model's packet holds %d events, not %d\n", page->packet->GetUsedRows(), all.rows);
        page->tree.engine->SetDataSetObject(nullptr);
        return;
    }
    page->tree.database->UpdateLiveParameters(page->tree.engine);
    CZV_TSNEGraph* graph = mapscene::FinishMapPage(*page);
    if (!graph || !page->Engine() || !page->Dots()) {
        std::printf("  the host made no map graph\n");
        page->tree.engine->SetDataSetObject(nullptr);
        return;
    }
    ChooseMapInput(graph, page->packet, page->tree.database, MapColumns(page->packet->GetTransformed(), opened.dataSet, nullptr));
    page->Dots()->SetIntProperty(CZV_PlotParamTSNEGraph::kSamplingMethodKey, CZV_PlotParamTSNEGraph::kNoSampling,
                                 CPropertyManager::kSilent);

    QElapsedTimer clock;
    clock.start();
    const SparseP p = CommonP(head, 30.0, 90, threads);
    std::printf("  common P of the same events in %.2fs\n", clock.elapsed() / 1000.0);
    if (references && (!rtsne || options.iterations != 1000)) {
        rtsne = RunReference(QStringLiteral("Rtsne"), head, p, 1, folder, options.iterations);
    }
    const bool haveRtsne = rtsne && rtsne->error.isEmpty();
    if (rtsne && !haveRtsne)
        std::printf("  Rtsne failed: %s\n", qPrintable(rtsne->error));
    else if (haveRtsne)
        std::printf("  Rtsne, one thread: %.2fs, KL %.4f\n", rtsne->total, rtsne->divergence);

    std::printf("  %-12s %9s %9s %9s %11s %9s %12s %10s %10s %8s\n", "threads", "build", "engine", "rest",
                "rest/engine", "KL", "time/Rtsne1", "KL/Rtsne1", "place all", "placed");
    const int all_threads = zv::ThreadCountForOption(1);
    const MapRun one = RunMapBuild(*page, QStringLiteral("1"), 0, options, head, p, threads, true);
    const MapRun many =
        RunMapBuild(*page, QStringLiteral("all (%1)").arg(all_threads), 1, options, head, p, threads, false);
    for (const MapRun& run : {one, many}) {
        if (!run.error.isEmpty()) {
            std::printf("  %-12s failed: %s\n", qPrintable(run.label), qPrintable(run.error));
            continue;
        }
        const double rest = run.build - run.engine;
        std::printf("  %-12s %8.2fs %8.2fs %8.3fs %10.2f%% %9.4f %12.3f %10.4f %9.2fs %8d\n", qPrintable(run.label),
                    run.build, run.engine, rest, 100.0 * rest / run.engine, run.divergence,
                    haveRtsne ? run.build / rtsne->total : NAN, haveRtsne ? run.divergence / rtsne->divergence : NAN,
                    run.placing, run.placed);
    }
    if (!one.check.isEmpty())
        std::printf("  %s\n", qPrintable(one.check));
    if (one.error.isEmpty() && haveRtsne)
        std::printf("  aims on one core: KL %.4f <= Rtsne %.4f: %s; build %.2fs <= 0.5 x %.2fs: %s; the build's own "
                    "share %.2f%% <= 3%%: %s\n",
                    one.divergence, rtsne->divergence, one.divergence <= rtsne->divergence ? "met" : "MISSED",
                    one.build, rtsne->total, one.build <= 0.5 * rtsne->total ? "met" : "MISSED",
                    100.0 * (one.build - one.engine) / one.engine,
                    one.build - one.engine <= 0.03 * one.engine ? "met" : "MISSED");
    std::fflush(stdout);
    page->tree.engine->SetDataSetObject(nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes = {10000, 70000};
    int threads = 4;
    bool references = true, defaults = true, hashes = true, knn = true, singleReferences = true, oneThread = true;
    bool map = true;
    MapPartOptions mapOptions;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes") && i + 1 < args.size()) {
            sizes.clear();
            for (const QString& s : args[++i].split(QLatin1Char(',')))
                sizes << s.toInt();
        } else if (args[i] == QLatin1String("--threads") && i + 1 < args.size()) {
            threads = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--no-references")) {
            references = false;
        } else if (args[i] == QLatin1String("--no-defaults")) {
            defaults = false;
        } else if (args[i] == QLatin1String("--no-hash")) {
            hashes = false;
        } else if (args[i] == QLatin1String("--no-knn")) {
            knn = false;
        } else if (args[i] == QLatin1String("--no-single-references")) {
            singleReferences = false;
        } else if (args[i] == QLatin1String("--no-one-thread")) {
            oneThread = false;
            singleReferences = false;
        } else if (args[i] == QLatin1String("--no-map")) {
            map = false;
        } else if (args[i] == QLatin1String("--map-only")) {
            sizes.clear();
            knn = false;
        } else if (args[i] == QLatin1String("--map-events") && i + 1 < args.size()) {
            mapOptions.events = std::max(100, args[++i].toInt());
        } else if (args[i] == QLatin1String("--map-iterations") && i + 1 < args.size()) {
            mapOptions.iterations = std::max(50, args[++i].toInt());
        }
    }
    const QString path = QStringLiteral(ZORVANE_FCS_CORPUS) + QLatin1String(kFile);
    if (!QFile::exists(path)) {
        std::printf("The FCS corpus file %s is absent; nothing to compare.\n", qPrintable(path));
        return 0;
    }
    const Events all = ReadTransformedEvents(path);
    if (!all.error.isEmpty()) {
        std::printf("%s\n", qPrintable(all.error));
        return 1;
    }
    std::printf("Map harness on facs_diva_test.fcs: %d events, %d transformed parameters without Time (%s)\n",
                all.rows, all.cols, qPrintable(all.names.join(QStringLiteral(", "))));
    QTemporaryDir folder;
    std::optional<Embedding> rtsneForMap;  // Rtsne on one thread over the map's events, when made
    for (const int size : sizes) {
        const Events events = NormalizedHead(all, size);
        QElapsedTimer clock;
        clock.start();
        const SparseP p = CommonP(events, 30.0, 90, threads);
        std::printf("\n%d events: common P (perplexity 30, 90 exact neighbours, symmetrised) in %.2fs\n", events.rows,
                    clock.elapsed() / 1000.0);
        PrintHeader();
        std::vector<Embedding> runs;
        std::optional<Embedding> rtsne1;
        const bool many = threads > 1;
        if (references && singleReferences) {
            rtsne1 = RunReference(QStringLiteral("Rtsne"), events, p, 1, folder);
            PrintRow(*rtsne1, &*rtsne1);
            if (events.rows == std::min(mapOptions.events, all.rows))
                rtsneForMap = rtsne1;
        }
        const Embedding* ratioBase = rtsne1 ? &*rtsne1 : nullptr;
        Embedding ours1;
        ours1.error = QStringLiteral("not run");
        if (oneThread || !many) {
            ours1 = RunEngine(events, p, true, 1);
            PrintRow(ours1, ratioBase);
        }
        const Embedding oursT = many ? RunEngine(events, p, true, threads) : ours1;
        if (many)
            PrintRow(oursT, ratioBase);
        if (defaults) {
            if (oneThread || !many)
                PrintRow(RunEngine(events, p, false, 1), ratioBase);
            if (many)
                PrintRow(RunEngine(events, p, false, threads), ratioBase);
        }
        if (references) {
            if (many)
                PrintRow(RunReference(QStringLiteral("Rtsne"), events, p, threads, folder), ratioBase);
            if (singleReferences)
                PrintRow(RunReference(QStringLiteral("scikit-learn"), events, p, 1, folder), ratioBase);
            if (many)
                PrintRow(RunReference(QStringLiteral("scikit-learn"), events, p, threads, folder), ratioBase);
        }
        if (many && ours1.error.isEmpty() && oursT.error.isEmpty())
            std::printf("  speed-up of the standard configuration, 1 -> %d threads: %.2fx (map %s, %s)\n", threads,
                        ours1.total / oursT.total, qPrintable(ours1.hash),
                        ours1.hash == oursT.hash ? "identical" : "DIFFERENT");
        if (rtsne1 && rtsne1->error.isEmpty() && ours1.error.isEmpty())
            std::printf("  aim on one core: KL %.4f <= Rtsne %.4f: %s; time %.2fs <= 0.5 x %.2fs: %s; processor time "
                        "%.2fs <= 0.5 x %.2fs: %s\n",
                        ours1.divergence, rtsne1->divergence, ours1.divergence <= rtsne1->divergence ? "met" : "MISSED",
                        ours1.total, rtsne1->total, ours1.total <= 0.5 * rtsne1->total ? "met" : "MISSED", ours1.cpu,
                        rtsne1->cpu, ours1.cpu <= 0.5 * rtsne1->cpu ? "met" : "MISSED");
        if (hashes) {
            std::printf("  map hash by thread count:");
            QStringList seen;
            for (const int t : {1, 2, 4, 8, 16}) {
                const bool reuse = (t == 1 && ours1.error.isEmpty()) || t == threads;
                const Embedding e = reuse ? (t == 1 ? ours1 : oursT) : RunEngine(events, p, true, t, false);
                std::printf(" %d:%s", t, qPrintable(e.hash));
                std::fflush(stdout);
                seen << e.hash;
            }
            seen.removeDuplicates();
            std::printf("  -> %s\n", seen.size() == 1 ? "all equal" : "DIFFERENT");
        }
    }
    if (map)
        RunMapPart(path, all, mapOptions, threads, folder, rtsneForMap, references);
    if (knn) {
        const Events events = NormalizedHead(all, 10000);
        const KnnComparison c = CompareKnn(events, 90);
        std::printf("\nk-nearest neighbours (10000 events, k = 90): tree %.3fs, plain search %.3fs, ratio %.3f, "
                    "results %s\n",
                    c.treeSeconds, c.bruteSeconds, c.treeSeconds / c.bruteSeconds, c.equal ? "equal" : "DIFFERENT");
    }
    return 0;
}
