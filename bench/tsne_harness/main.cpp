// The map harness: our t-SNE engine against Debian's r-cran-rtsne (Rtsne) and python3-sklearn
// (TSNE) on the same normalised events of a corpus file, at two sizes, on one thread and on many.
// Every embedding is scored with one divergence against one common input distribution
// (TsneHarnessData.h), so the engines are compared by what they produce, not by their own losses.
//
//   zorvane_tsne_harness [--sizes 10000,70000] [--threads 4] [--no-references] [--no-defaults]
//                        [--no-hash] [--no-knn] [--no-single-references] [--no-one-thread]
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

#include "TsneHarnessData.h"

#include "StateModel/Maps/CSmartTSNE.h"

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

Embedding RunEngine(const Events& events, const SparseP& p, bool standard, int threads, bool score = true)
{
    Embedding e;
    e.method = standard ? QStringLiteral("Zorvane standard") : QStringLiteral("Zorvane defaults");
    e.threads = threads;
    CSmartTSNE engine(QStringLiteral("tSNE System"), QString());
    engine.CreateChildren();
    engine.XData.SetData(events.rows, events.cols);
    std::copy(events.values.begin(), events.values.end(), engine.XData.GetData());
    constexpr quint32 silent = CPropertyManager::kSilent;
    engine.SetBoolProperty(CSmartTSNE::kRandomInitializationKey, true, silent);
    engine.SetIntProperty(CSmartTSNE::kMultipleProcessorsOptionKey, OptionForThreads(threads), silent);
    engine.SetIntProperty(CSmartTSNE::kMaxEventsKey, std::max(10, events.rows), CPropertyManager::kNotifyAlways);
    if (standard) {
        engine.SetBoolProperty(CSmartTSNE::kNormalDistributionKey, true, silent);
        engine.SetDoubleProperty(CSmartTSNE::kPerplexityKey, 30.0, CPropertyManager::kNotifyAlways);
        engine.SetIntProperty(CSmartTSNE::kNeighborhoodSizeKey, 90, silent);
        engine.SetDoubleProperty(CSmartTSNE::kMomentumKey, 0.5, silent);
        engine.SetDoubleProperty(CSmartTSNE::kFinalMomentumKey, 0.8, silent);
        engine.SetIntProperty(CSmartTSNE::kUseRealProbIterKey, 249, silent);
        engine.SetIntProperty(CSmartTSNE::kMaxIterKey, 1000, silent);
    } else {
        engine.SetIntProperty(CSmartTSNE::kNeighborhoodSizeKey, 200, silent);
    }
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
                       const QTemporaryDir& folder)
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
                                                      QStringList{output, QString::number(threads)});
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

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes = {10000, 70000};
    int threads = 4;
    bool references = true, defaults = true, hashes = true, knn = true, singleReferences = true, oneThread = true;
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
    if (knn) {
        const Events events = NormalizedHead(all, 10000);
        const KnnComparison c = CompareKnn(events, 90);
        std::printf("\nk-nearest neighbours (10000 events, k = 90): tree %.3fs, plain search %.3fs, ratio %.3f, "
                    "results %s\n",
                    c.treeSeconds, c.bruteSeconds, c.treeSeconds / c.bruteSeconds, c.equal ? "equal" : "DIFFERENT");
    }
    return 0;
}
