// Opening and processing FCS files of very many keywords or parameters, as the program does:
// FCSOpen, the engine's SetDataSet and ProcessFile, and the model's SetListModePacket, one
// script submitted to the command processor, then FCSClose.
//
//   BM_LargeFcsRoadKeywords: a float file of 2 parameters and 1000 events whose TEXT holds
//     1 000 000 keywords besides the usual ones, against a plain split of that TEXT into name and
//     value views (the least a reader that touches every byte once does).
//   BM_LargeFcsRoadParameters: a float file of the most parameters a data set may have
//     (CAllFCSParameters::kMaxParameters, 10 000), fully described ($PnB, $PnE, $PnR, $PnN), and 2
//     events, against ten times the road of a file of a tenth of them: the ratio stays near 1
//     while every stage is linear in the parameters (a stage quadratic in them makes it about 10).
//   BM_LargeFcsRoadRefusedParameters: a file whose $PAR says 100 000 parameters (beyond the most a
//     data set may have) with 2 described and 1 000 000 filler keywords, refused with its numbered
//     error, against the same split of its TEXT: the repairs and checks before the refusal look
//     every keyword up by name, and a look-up that walks the list (or makes an object per
//     keyword) makes the refusal take seconds.
//   BM_FcsFileRoad: the road once on the file named by ZORVANE_BENCH_FCS_FILE (skipped without
//     it), for a crafted file measured from outside (/usr/bin/time -v for the peak memory).
//     "refused" is 1 when the script failed, and the message goes to the error output, as does
//     every top-level statement's time with the resident memory and the peak after it.
//
// The files are written once in the build folder.  Every round times the script by the wall
// clock; "peak_MB" is the process's peak resident memory over the road of the first round, counted
// from the resident memory before it where the system can start a peak anew ("rss_before_MB").

#include "WholeRoadApplication.h"

#include "ActionSystem/CCommandProcessor.h"
#include "Utilities/ScriptQuoting.h"
#include "filesystem/CAllFCSParameters.h"

#include "../BenchRounds.h"
#include "support/FcsFixture.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr qint32 kFillerKeywords = 1000000;
constexpr qint32 kManyParameters = CAllFCSParameters::kMaxParameters;
constexpr qint32 kReferenceParameters = kManyParameters / 10;
// The keyword road against the split of its TEXT, and the parameter road against ten times the
// road of a tenth of the parameters.
constexpr double kKeywordAim = 40;
constexpr double kParameterAim = 1.5;
// The refusal against the split of its TEXT.
constexpr double kRefusalAim = 40;
constexpr qint32 kRefusedParameterCount = 100000;

// A field of /proc/self/status in megabytes ("VmHWM", "VmRSS"); -1 when absent.
double StatusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

double PeakMegabytes()
{
    const double peak = StatusMegabytes("VmHWM");
    if (peak >= 0)
        return peak;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Event e's value of parameter p.
float EventValue(qint64 e, qint32 p) { return float((e * 7 + qint64(p) * 13) % 1000); }

// A float list-mode file (FCS 3.1) of the parameters and events given, every parameter described,
// and the filler keywords "KW<7 digits>" / "value<n>" after the usual ones.
// $PAR says par when given.
zvtest::FcsDataSetPlan LargePlan(qint32 parameters, qint32 events, qint32 fillers, qint32 par = 0)
{
    zvtest::FcsDataSetPlan plan;
    plan.version = "FCS3.1";
    plan.keywords = zvtest::FcsFixture::ListModeKeywords(parameters, events, "F", QList<int>(parameters, 32),
                                                         "1,2,3,4", 262144);
    if (par > 0)
        for (auto& keyword : plan.keywords)
            if (keyword.first == "$PAR")
                keyword.second = QByteArray::number(par);
    plan.keywords.reserve(plan.keywords.size() + fillers);
    for (qint32 i = 0; i < fillers; ++i)
        plan.keywords.append({"KW" + QByteArray::number(i).rightJustified(7, '0'), "value" + QByteArray::number(i)});
    QByteArray data(qsizetype(parameters) * events * 4, Qt::Uninitialized);
    char* out = data.data();
    for (qint32 e = 0; e < events; ++e)
        for (qint32 p = 0; p < parameters; ++p, out += 4) {
            const float value = EventValue(e, p);
            std::memcpy(out, &value, 4);  // little endian, as $BYTEORD 1,2,3,4 says on this machine
        }
    plan.data = data;
    return plan;
}

// The file of the plan in the build folder (written once); empty when it cannot be written.
QString LargeFile(const QString& name, qint32 parameters, qint32 events, qint32 fillers,
                  zvtest::FcsDataSetLayout* layout = nullptr, qint32 par = 0)
{
    const QString path = QStringLiteral(ZORVANE_BENCH_DATA_DIR "/") + name;
    QList<zvtest::FcsDataSetLayout> layouts;
    const bool needLayout = layout != nullptr;
    if (!QFileInfo(path).isFile() || needLayout) {
        if (!zvtest::FcsFixture::WriteFile(path, {LargePlan(parameters, events, fillers, par)}, &layouts))
            return {};
        if (layout)
            *layout = layouts.value(0);
    }
    return path;
}

// The road over one file in the application main built.
class FileRoad
{
public:
    explicit FileRoad(benchmark::State& state)
    {
        zv::test::ZorvaneAppRun* run = zvroad::Application();
        if (!run || !run->app || !run->app->GetAppHasStarted()) {
            state.SkipWithError("the application did not start");
            return;
        }
        m_processor = dynamic_cast<CCommandProcessor*>(run->app->GetChild(QStringLiteral("CommandProcessor")));
        if (!m_processor) {
            state.SkipWithError("the application has no command processor");
            return;
        }
        m_processor->Submit(QStringLiteral("InitializeCellTypeMap();"), false);
    }
    ~FileRoad()
    {
        if (!m_processor)
            return;
        m_processor->SetCommandObserver({});
        m_processor->Submit(QStringLiteral("FCSClose(); InitializeCellTypeMap();"), false);
    }
    FileRoad(const FileRoad&) = delete;
    FileRoad& operator=(const FileRoad&) = delete;

    bool Ready() const { return m_processor != nullptr; }

    // Every top-level statement's seconds, resident memory and peak after it to the error output.
    void TraceStatements()
    {
        m_processor->SetCommandObserver([](const QString& command, int depth, double seconds) {
            if (depth == 1)
                std::fprintf(stderr, "%-20s %9.1f ms, resident %8.1f MB, peak %8.1f MB\n", qPrintable(command),
                             seconds * 1000, StatusMegabytes("VmRSS"), PeakMegabytes());
        });
    }

    // The seconds of the road over the file; the script's error message, empty on success.
    double Run(const QString& path, QString& error)
    {
        const double start = zvbench::WallSeconds();
        const CDataTransfer done = m_processor->Submit(
            QStringLiteral("FCSOpen(") + ScriptQuote(path) +
                QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); riDizuvi.SetDataSet(openDataSet); "
                               "packet = riDizuvi.ProcessFile(); SetListModePacket(packet);"),
            false);
        const double seconds = zvbench::WallSeconds() - start;
        error = done.m_errorCode == CDataTransfer::kSuccess
                    ? QString()
                    : (done.m_errorMessage.isEmpty() ? QStringLiteral("error %1").arg(done.m_errorCode)
                                                     : done.m_errorMessage);
        m_processor->Submit(QStringLiteral("FCSClose();"), false);
        return seconds;
    }

private:
    CCommandProcessor* m_processor = nullptr;
};

struct KeywordView
{
    const char* name;
    qsizetype nameLength;
    const char* value;
    qsizetype valueLength;
};

// Splits the TEXT (its first byte the delimiter) into name and value views, a doubled delimiter
// inside a field passed over.
qsizetype SplitIntoViews(const char* p, const char* stop, std::vector<KeywordView>& views)
{
    views.clear();
    const char delimiter = *p++;
    auto field = [&](const char*& begin, qsizetype& length) {
        begin = p;
        while (p < stop) {
            const void* hit = std::memchr(p, delimiter, std::size_t(stop - p));
            if (!hit) {
                p = stop;
                break;
            }
            p = static_cast<const char*>(hit);
            if (p + 1 < stop && p[1] == delimiter) {
                p += 2;
                continue;
            }
            break;
        }
        length = p - begin;
        if (p < stop)
            ++p;
    };
    while (p < stop) {
        KeywordView view{};
        field(view.name, view.nameLength);
        field(view.value, view.valueLength);
        views.push_back(view);
    }
    return qsizetype(views.size());
}

// The road as it must end: an open, or a refusal with a message.
enum class Outcome { Opens, Refused };

// Why the road did not end as it must; empty when it did.
std::string Unexpected(Outcome outcome, const QString& error)
{
    if (outcome == Outcome::Opens)
        return error.isEmpty() ? std::string() : "the file does not open: " + error.toStdString();
    return error.isEmpty() ? std::string("the file opens, but must be refused") : std::string();
}

// The rounds of the road over the file against the reference; the first round's peak memory is
// reported.
template <typename Reference>
void RunAgainst(benchmark::State& state, FileRoad& road, const QString& path, Reference&& reference, double aim,
                Outcome outcome = Outcome::Opens)
{
    QString error;
    road.Run(path, error);  // warm-up: the file's pages and the tree's first objects
    if (const std::string wrong = Unexpected(outcome, error); !wrong.empty()) {
        state.SkipWithError(wrong.c_str());
        return;
    }
    reference();
    zvbench::InterleavedRounds rounds;
    double peak = 0;
    double before = 0;
    for (auto _ : state) {
        const bool first = rounds.Count() == 0;
        if (first) {
            before = StatusMegabytes("VmRSS");
            ResetPeak();
        }
        const double ours = road.Run(path, error);
        if (first)
            peak = PeakMegabytes();
        const double start = zvbench::WallSeconds();
        reference();
        rounds.Add(ours, zvbench::WallSeconds() - start);
        state.SetIterationTime(ours);
    }
    if (const std::string wrong = Unexpected(outcome, error); !wrong.empty())
        state.SkipWithError(wrong.c_str());
    state.counters["peak_MB"] = peak;
    state.counters["rss_before_MB"] = before;
    rounds.Report(state, zvbench::TimeUnit::Millisecond, aim);
}

// The road over a file of many keywords against the plain split of its TEXT into keyword views;
// false (the state told why) when the file could not be written or read.
bool RunAgainstTheSplit(benchmark::State& state, FileRoad& road, const QString& path,
                        const zvtest::FcsDataSetLayout& layout, double aim, Outcome outcome)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the file could not be written in the build folder");
        return false;
    }
    const QByteArray bytes = file.readAll();
    const char* text = bytes.constData() + layout.text.start;
    const char* stop = text + layout.text.Length();
    std::vector<KeywordView> views;
    views.reserve(std::size_t(kFillerKeywords) + 100);
    RunAgainst(state, road, path, [&] { benchmark::DoNotOptimize(SplitIntoViews(text, stop, views)); }, aim, outcome);
    return true;
}

void BM_LargeFcsRoadKeywords(benchmark::State& state)
{
    FileRoad road(state);
    if (!road.Ready())
        return;
    zvtest::FcsDataSetLayout layout;
    const QString path = LargeFile(QStringLiteral("large_keywords.fcs"), 2, 1000, kFillerKeywords, &layout);
    if (RunAgainstTheSplit(state, road, path, layout, kKeywordAim, Outcome::Opens))
        state.SetLabel("1000000 keywords (" + std::to_string(QFileInfo(path).size()) + " bytes)");
}
BENCHMARK(BM_LargeFcsRoadKeywords)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

void BM_LargeFcsRoadRefusedParameters(benchmark::State& state)
{
    FileRoad road(state);
    if (!road.Ready())
        return;
    zvtest::FcsDataSetLayout layout;
    const QString path = LargeFile(QStringLiteral("refused_parameters.fcs"), 2, 10, kFillerKeywords, &layout,
                                   kRefusedParameterCount);
    if (RunAgainstTheSplit(state, road, path, layout, kRefusalAim, Outcome::Refused))
        state.SetLabel("$PAR " + std::to_string(kRefusedParameterCount) + ", 1000000 keywords");
}
BENCHMARK(BM_LargeFcsRoadRefusedParameters)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

void BM_LargeFcsRoadParameters(benchmark::State& state)
{
    FileRoad road(state);
    if (!road.Ready())
        return;
    const QString path = LargeFile(QStringLiteral("large_parameters.fcs"), kManyParameters, 2, 0);
    const QString tenth = LargeFile(QStringLiteral("tenth_parameters.fcs"), kReferenceParameters, 2, 0);
    if (path.isEmpty() || tenth.isEmpty()) {
        state.SkipWithError("the files could not be written in the build folder");
        return;
    }
    QString error;
    RunAgainst(state, road, path,
               [&] {
                   const double seconds = road.Run(tenth, error);
                   // Ten times the tenth: the time a linear road takes for the whole.
                   benchmark::DoNotOptimize(seconds);
                   for (int i = 1; i < kManyParameters / kReferenceParameters; ++i)
                       road.Run(tenth, error);
               },
               kParameterAim);
    if (!error.isEmpty())
        state.SkipWithError(("the tenth does not open: " + error).toStdString().c_str());
    state.SetLabel(std::to_string(kManyParameters) + " parameters");
}
BENCHMARK(BM_LargeFcsRoadParameters)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<zvbench::kMinRounds>);

void BM_FcsFileRoad(benchmark::State& state)
{
    const QString path = qEnvironmentVariable("ZORVANE_BENCH_FCS_FILE");
    if (path.isEmpty()) {
        state.SkipWithError("ZORVANE_BENCH_FCS_FILE names no file");
        return;
    }
    FileRoad road(state);
    if (!road.Ready())
        return;
    road.TraceStatements();
    QString error;
    double seconds = 0;
    for (auto _ : state) {
        seconds = road.Run(path, error);
        state.SetIterationTime(seconds);
    }
    if (!error.isEmpty())
        std::fprintf(stderr, "refused: %s\n", qPrintable(error));
    state.counters["road_ms"] = seconds * 1000;
    state.counters["refused"] = error.isEmpty() ? 0 : 1;
    state.counters["peak_MB"] = PeakMegabytes();
    state.SetLabel(QFileInfo(path).fileName().toStdString());
}
BENCHMARK(BM_FcsFileRoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
