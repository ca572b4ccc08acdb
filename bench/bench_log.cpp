// The application log:
//  - BM_LogLines: lines per second at the Comprehensive level, every line formatted, checked and
//    flushed, through the global log call into the log object.  Interleaved in one run with the
//    same lines through spdlog's file sink flushed on every line (when spdlog is there) and with a
//    plain QFile write-and-flush loop of the already formatted lines (the limit).  Counters: the
//    median lines/s of each, and the median of the per-round time ratios ours / spdlog and
//    ours / QFile with their spread ("_min", "_max").
//  - BM_LogVerify: the start of logging on a closed 10 MiB log (read and verify every line, then
//    the new run's header), interleaved with the plain CRC-16 of the same bytes in memory (the
//    limit) and with the line verifier alone over the bytes in memory.  Counters: milliseconds of
//    each (median) and the median of the per-round ratios start / plain CRC with their spread.
// Each round sets its files up untimed and times the sides one after the other on the thread's
// processor time (the flushes' system time included), over seven rounds.

#include "ErrorHandling/CSmartLog.h"
#include "ErrorHandling/LogLineFormat.h"
#include "mathematics/CNRPlus.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#ifdef ZORVANE_HAVE_SPDLOG
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#endif

#include <string>
#include <vector>

namespace {

constexpr int kLines = 20000;
constexpr int kRounds = zvbench::kMinRounds;

using zvbench::Median;

double Seconds(double start) { return zvbench::ThreadSeconds() - start; }

// The median of the rounds' ratios ours / reference as "<name>", with "<name>_min" and "<name>_max".
void ReportRatio(benchmark::State& state, const std::string& name, const zvbench::InterleavedRounds& rounds)
{
    if (rounds.Count() == 0)
        return;
    const zvbench::RoundFigures f = rounds.Figures();
    state.counters[name] = f.ratio;
    state.counters[name + "_min"] = f.ratioMin;
    state.counters[name + "_max"] = f.ratioMax;
}

QString LineText(int i) { return QStringLiteral("SetProperty: CellType%1 ExpressionLevel = %2").arg(i % 97).arg(i * 0.25); }

void BM_LogLines(benchmark::State& state)
{
    QTemporaryDir temp;
    std::vector<double> ours;
    std::vector<double> spd;
    std::vector<double> plain;
    zvbench::InterleavedRounds againstSpd;
    zvbench::InterleavedRounds againstPlain;

    // The formatted lines for the plain loop.
    std::vector<QByteArray> formatted;
    {
        quint16 chain = 0;
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < kLines; ++i)
            formatted.push_back(zv::logfile::FormatLine(now, LineText(i), chain));
    }

    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const QString dir = temp.path() + QStringLiteral("/r%1").arg(round);
            QFile::remove(dir + QStringLiteral("ours.log"));
            double oursSeconds = 0;
            {
                CSmartLog log;
                log.SetStringProperty(CSmartLog::kLogFileLocationKey, dir + QStringLiteral("ours.log"),
                                      CPropertyManager::kNotifyAlways);
                log.SetIntProperty(CSmartLog::kLoggingLevelKey, 1, CPropertyManager::kNotifyAlways);
                log.SetBoolProperty(CSmartLog::kLogActiveKey, true, CPropertyManager::kNotifyAlways);
                const double start = zvbench::ThreadSeconds();
                for (int i = 0; i < kLines; ++i)
                    LogMessage(LineText(i), kLogComprehensive);
                oursSeconds = Seconds(start);
            }
            ours.push_back(kLines / oursSeconds);

#ifdef ZORVANE_HAVE_SPDLOG
            {
                auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(
                    (dir + QStringLiteral("spd.log")).toStdString(), true);
                spdlog::logger logger("bench", sink);
                logger.set_level(spdlog::level::trace);
                logger.flush_on(spdlog::level::trace);
                const double start = zvbench::ThreadSeconds();
                for (int i = 0; i < kLines; ++i)
                    logger.trace(LineText(i).toStdString());
                const double s = Seconds(start);
                spd.push_back(kLines / s);
                againstSpd.Add(oursSeconds, s);
            }
#endif
            {
                QFile file(dir + QStringLiteral("plain.log"));
                file.open(QIODevice::WriteOnly | QIODevice::Truncate);
                const double start = zvbench::ThreadSeconds();
                for (const QByteArray& line : formatted) {
                    file.write(line);
                    file.flush();
                }
                const double s = Seconds(start);
                plain.push_back(kLines / s);
                againstPlain.Add(oursSeconds, s);
            }
        }
    }
    state.counters["ours_lines/s"] = Median(ours);
    state.counters["spdlog_lines/s"] = Median(spd);
    state.counters["qfile_lines/s"] = Median(plain);
    ReportRatio(state, "ours/spdlog", againstSpd);
    ReportRatio(state, "ours/qfile", againstPlain);
}
BENCHMARK(BM_LogLines)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LogVerify(benchmark::State& state)
{
    QTemporaryDir temp;
    const QString path = temp.path() + QStringLiteral("/big.log");
    QByteArray bytes;
    {
        quint16 chain = 0;
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; bytes.size() < (10 << 20); ++i)
            bytes += zv::logfile::FormatLine(now, LineText(i), chain);
        bytes += zv::logfile::FormatLine(now, QStringLiteral("************ END LOGGING DESTRUCTOR *****"), chain);
    }
    std::vector<double> start;
    std::vector<double> crc;
    std::vector<double> verifier;
    zvbench::InterleavedRounds againstCrc;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            {
                QFile file(path);
                file.open(QIODevice::WriteOnly | QIODevice::Truncate);
                file.write(bytes);
            }
            double startSeconds = 0;
            {
                CSmartLog log;
                log.SetIntProperty(CSmartLog::kLogSizeLimitKey, CSmartLog::kLimit100MB, CPropertyManager::kNotifyAlways);
                log.SetStringProperty(CSmartLog::kLogFileLocationKey, path, CPropertyManager::kNotifyAlways);
                const double t = zvbench::ThreadSeconds();
                log.SetBoolProperty(CSmartLog::kLogActiveKey, true, CPropertyManager::kNotifyAlways);
                startSeconds = Seconds(t);
            }
            start.push_back(startSeconds * 1e3);

            double t = zvbench::ThreadSeconds();
            benchmark::DoNotOptimize(CNRPlus::Crc16Update(0, bytes.constData(), bytes.size(), -1, -1));
            const double crcSeconds = Seconds(t);
            crc.push_back(crcSeconds * 1e3);
            againstCrc.Add(startSeconds, crcSeconds);

            t = zvbench::ThreadSeconds();
            zv::logfile::CChainVerifier check;
            check.Add(bytes);
            check.Finish();
            benchmark::DoNotOptimize(check.Chain());
            verifier.push_back(Seconds(t) * 1e3);
        }
    }
    state.counters["start_ms"] = Median(start);
    state.counters["plain_crc_ms"] = Median(crc);
    state.counters["verifier_ms"] = Median(verifier);
    ReportRatio(state, "start/crc", againstCrc);
}
BENCHMARK(BM_LogVerify)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
