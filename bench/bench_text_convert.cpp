// Reading a delimited text table into list-mode events, the road of a text file converted into
// an FCS file.
//
// A CSV file of a header line and 1,000,000 lines x 20 columns of values with up to six
// significant digits is made once in the build folder.  Ours: the converter's table read
// (CFCSFileConverter::Convert: delimiter search, header, every line checked, split and parsed,
// the events written block by block into the DATA object's temporary event file).  The
// reference: pandas.read_csv (Debian python3-pandas) on the same file, timed inside the Python
// process so that the interpreter's start is not counted.  Both sides are timed on their thread's
// processor time (pandas' C reader runs on the interpreter's thread).  The two run interleaved,
// A B A B ..., over seven rounds; the counters are the median lines per second of each and the
// median of the per-round time ratios ours / pandas with its spread (the aim: at most 1).

#include "ErrorHandling/CAllErrors.h"
#include "SmartSystem/CSmartObject.h"
#include "filesystem/CFCSFileConverter.h"
#include "filesystem/CFCSFileManager.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr qint64 kLines = 1000000;
constexpr int kColumns = 20;
constexpr int kRounds = zvbench::kMinRounds;

const QString& TablePath()
{
    static const QString path = QStringLiteral(ZORVANE_BENCH_DATA_DIR "/text_convert_table.csv");
    return path;
}

// Writes the table once; false when it cannot be written.
bool MakeTable()
{
    QFile file(TablePath());
    if (file.exists() && file.size() > kLines * kColumns * 4)
        return true;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text;
    for (int c = 0; c < kColumns; ++c)
        text += (c ? "," : "") + QByteArray("P") + QByteArray::number(c + 1);
    text += '\n';
    std::mt19937 random(44);
    std::uniform_real_distribution<double> value(-100.0, 262143.0);
    char number[32];
    for (qint64 line = 0; line < kLines; ++line) {
        for (int c = 0; c < kColumns; ++c) {
            const int length = std::snprintf(number, sizeof number, "%.6g", value(random));
            if (c)
                text += ',';
            text.append(number, length);
        }
        text += '\n';
        if (text.size() > (1 << 22)) {
            if (file.write(text) != text.size())
                return false;
            text.clear();
        }
    }
    return file.write(text) == text.size();
}

// Seconds of one read of the table through the converter; nothing on failure.
std::optional<double> OursSeconds()
{
    CSmartObject root(QStringLiteral("Root"), QString());
    auto* manager = new CFCSFileManager(QStringLiteral("FCS_FM"), QString());
    root.AddChild(manager);
    manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, 0, CPropertyManager::kSilent);
    CFCSFileConverter converter(manager);
    const double start = zvbench::ThreadSeconds();
    bool read = false;
    try {
        read = converter.Convert(TablePath(), 0);
    } catch (int) {
        return std::nullopt;
    }
    const double seconds = zvbench::ThreadSeconds() - start;
    if (!read || converter.GetEventCount() != kLines || converter.GetParameterCount() != kColumns)
        return std::nullopt;
    return seconds;
}

// Seconds of pandas.read_csv over the table, measured in the Python process; nothing when pandas
// is not there.
std::optional<double> PandasSeconds()
{
    const QString script = QStringLiteral(
        "import sys, time\n"
        "import pandas\n"
        "start = time.thread_time()\n"
        "frame = pandas.read_csv(sys.argv[1])\n"
        "elapsed = time.thread_time() - start\n"
        "assert frame.shape == (%1, %2)\n"
        "print(elapsed)\n")
                               .arg(kLines)
                               .arg(kColumns);
    // The system's interpreter, which the Debian package serves, before any other on the path.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    QProcess python;
    python.start(interpreter, {QStringLiteral("-c"), script, TablePath()});
    if (!python.waitForFinished(600000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    const double seconds = python.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok && seconds > 0 ? std::optional<double>(seconds) : std::nullopt;
}

void ConvertAgainstPandas(benchmark::State& state)
{
    if (!MakeTable()) {
        state.SkipWithError("the table could not be written");
        return;
    }
    zvbench::InterleavedRounds rounds;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const std::optional<double> a = OursSeconds();
            const std::optional<double> b = PandasSeconds();
            if (!a) {
                state.SkipWithError("the converter did not read the table");
                return;
            }
            if (!b) {
                state.SkipWithError("pandas.read_csv did not run (python3-pandas missing?)");
                return;
            }
            rounds.Add(*a, *b);
        }
    }
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.0);
    rounds.ReportRate(state, "lines_per_s", double(kLines));
}

}  // namespace

static void BM_TextConvertCsv1Mx20VsPandas(benchmark::State& state) { ConvertAgainstPandas(state); }

BENCHMARK(BM_TextConvertCsv1Mx20VsPandas)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
