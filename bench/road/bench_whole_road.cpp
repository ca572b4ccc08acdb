// The whole per-file road as a batch runs it: the state-model level's script (built by the level,
// "Create Map" off, the document saved) submitted for one FCS file, with a model of three
// Competitive cell types of eight classifying Constant profiles each.
//
//   BM_WholeRoad/<events>/<threads>: synthetic float files of 12 parameters with a spill matrix
//     over the ten fluorescence detectors (1000, 100 000 and 1 000 000 events), written once in
//     the build folder; BM_WholeRoadCorpus/<threads>: the largest list-mode file of the shared
//     corpus; BM_WholeRoad10M/<threads>: 10 000 000 events, run only with ZORVANE_BENCH_10M=1
//     (the file takes 480 MB of disk).  Threads are the classification's and the engine's
//     workers.
//   BM_StoredRowsLevel/<level>/<file>/<search>: the saved document's stored rows deflated at every
//     level with every search beside level 6, sizes and times (see the function).
//
// Every round times the script as a whole by the wall clock, and within it every top-level
// statement (the command processor's observer): "read" is FCSOpen, "engine" the engine's
// statements (GetListModeEngine, SetDataSet, ProcessFile, SetListModePacket), "analysis"
// AnalyzeData, "save" SaveDocument, "other" everything else (ZVTimer, panel options).  The analysis
// is then run again by its parts on the same packet: "init" (InitializeAnalysis), "classify"
// (ClassifyAllEvents), "finish" (FinishAnalysis, which includes "equations", timed once more on
// their own).  Last, in the same round, the phases' kernels alone on the same data: the FCS read
// and decode of the file ("k_read": the data set read and every float buffer decoded), the engine's
// passes over the open data set ("k_engine": ProcessAllPackets), the classification ("classify")
// and the document write ("k_save": Save of the model document to a file, with "k_save_cpu" the
// processor time of all threads during it and "k_save_cores" that over its wall time).  Beside
// them "deflate_ref": the stored rows of the buffer's groups deflated in memory as the save
// deflates them, on the machine's threads, the limit of the save's compression;
// "save_over_deflate" is k_save over it.  A save that replaces a user's file also makes it
// durable (QSaveFile's commit syncs the data to the disk and links the file in its place), which
// no deflate in memory does, and on a busy disk the sync alone can take longer than the
// compression: "write_ref" is those deflated bytes written through QSaveFile into the same
// folder and committed, and "save_over_reference" is k_save over deflate_ref and write_ref
// together, the save's own limit.  The whole against the
// sum of the kernels is the pair of the interleaved rounds (BenchRounds.h): "ratio" is whole /
// kernels, aim 1.3.
//
// Counters (medians over the rounds, milliseconds): whole_ms and every phase, "save_share" (the
// save statement over the whole), "phase_cover" (the statements' sum over the whole, which
// should be within 5 % of 1), "parts_cover" (init, classify
// and finish over the analysis statement), "events_per_s" (the file's events over the whole),
// "analysed" (the events the model classified: the engine's packet) and "load1" (the machine's
// load when the benchmark ended).  With ZORVANE_BENCH_KEEP_DOCUMENT set to a folder the document
// the road saved is kept there (KeepDocument).  Memory, in megabytes, of the first round's script (the first
// file of a batch) and, prefixed "b_", of the second's (the next file, the model holding the
// first's document): "rss_before_MB" (resident when the script starts), "in_<phase>_MB" (the peak
// resident memory within the phase), "rss_after_<phase>_MB" (resident after it),
// "peak_after_<phase>_MB" (the script's peak up to the end of the phase), "road_peak_MB" (the
// script's peak, before that round's kernels), "packet_MB" and "buffer_MB" (the blocks of the
// engine's packet and of the document's list-mode buffer after the script).  Where the system
// cannot start a peak anew, the peaks are the process's.  With ZORVANE_BENCH_MEMORY_TRACE set,
// every top-level statement of the first two rounds writes the resident memory and the peak after it
// to the error output, with the resident part of the packet's and the buffer's blocks; after the
// engine's, the analysis's and the save's statements also every table of the tree of a megabyte or
// more and the heap in use.

#include "WholeRoadApplication.h"

#include "ActionSystem/CCommandProcessor.h"
#include "App/ZorvaneFunction.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/BlockDeflate.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "InformationSystem/CInfoEquationManager.h"
#include "Utilities/ParallelBlocks.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "filesystem/CFileIOOptions.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSListData.h"

#include "../BenchFcsFile.h"
#include "../BenchRounds.h"
#include "../StoredRowsCodec.h"
#include "support/FcsCorpus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

ZV_REGISTER_CLASS(CTestModelDocument, CSmartObject);

namespace zvroad {

namespace {
zv::test::ZorvaneAppRun* s_run = nullptr;
}

void SetApplication(zv::test::ZorvaneAppRun* run) { s_run = run; }
zv::test::ZorvaneAppRun* Application() { return s_run; }

}  // namespace zvroad

namespace {

constexpr qint32 kParameters = 12;
constexpr qint32 kCellTypes = 3;
constexpr qint32 kProfiles = 8;
constexpr qint32 kBlockEvents = 100000;
constexpr double kKernelAim = 1.3;

// The median of measurement c of cell type k at the fraction f of its progression, in decades
// above 10 (the file's range is 262144): rising, falling or bent by measurement and cell type.
double Decades(int k, int c, double f)
{
    const int shape = (k + c) % 3;
    const double low = 0.5 + 0.3 * ((c + 2 * k) % 5);
    return shape == 0 ? low + 2.5 * f : shape == 1 ? low + 2.5 * (1 - f) : low + 8 * f * (1 - f);
}

// A synthetic file of the given events (written once); empty when it cannot be written.
QString SyntheticFile(qint64 events)
{
    const QString path = QStringLiteral(ZORVANE_BENCH_DATA_DIR "/whole_road_%1.fcs").arg(events);
    zvbench::FcsListFile layout;
    layout.events = events;
    layout.shortNames << QStringLiteral("FSC-A") << QStringLiteral("SSC-A");
    for (int d = 1; d <= 10; ++d)
        layout.shortNames << QStringLiteral("FL%1-A").arg(d);
    layout.spillNames = layout.shortNames.mid(2);
    layout.spill.SetSize(10, 10);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            layout.spill[i][j] = i == j ? 1.0 : (std::abs(i - j) == 1 ? 0.04 : 0.0);
    if (QFileInfo(path).size() > zvbench::FcsDataBytes(layout))
        return path;
    std::mt19937 random(67);
    std::uniform_real_distribution<double> along(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 0.08);
    const qint64 blockEvents = std::min<qint64>(events, kBlockEvents);
    std::vector<float> values(std::size_t(blockEvents) * kParameters);
    for (qint64 r = 0; r < blockEvents; ++r) {
        const int k = int(random() % kCellTypes);
        const double f = along(random);
        for (int c = 0; c < kParameters; ++c)
            values[std::size_t(r) * kParameters + c] = float(std::pow(10.0, 1.0 + Decades(k, c, f) + noise(random)));
    }
    const QByteArray block = zvbench::BigEndianFloats(values.data(), qsizetype(values.size()));
    return zvbench::WriteFcsListFile(path, layout, block) ? path : QString();
}

// The largest list-mode file of the corpus that holds one data set; empty without the corpus.
QString LargestCorpusFile(qint64& events)
{
    QString best;
    events = 0;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        const qint64 total = row.Value(QStringLiteral("$TOT")).toLongLong();
        if (row.Value(QStringLiteral("$MODE")) != QLatin1String("L")
            || row.Value(QStringLiteral("datasets_in_file")).toInt() != 1 || total <= events)
            continue;
        events = total;
        best = zvtest::FcsCorpusPath(row.Value(QStringLiteral("file")));
    }
    return QFileInfo(best).isFile() ? best : QString();
}

// A field of /proc/self/status in megabytes ("VmHWM", "VmRSS", "RssAnon"); -1 when absent.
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

// The process's peak resident memory since it started, or since the last ResetPeak.
double PeakMegabytes()
{
    const double peak = StatusMegabytes("VmHWM");
    if (peak >= 0)
        return peak;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Starts the peak of PeakMegabytes anew from the present resident memory; false where the
// system cannot (the peak then stays the process's).
bool ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The resident part of a table's blocks, in megabytes: the rows whose pages were written.
double ResidentTableMegabytes(CRowColumn* table)
{
    if (!table)
        return 0;
    const long page = sysconf(_SC_PAGESIZE);
    qint64 resident = 0;
    std::vector<unsigned char> pages;
    for (CDumbObject* child : table->GetChildren()) {
        const auto* group = dynamic_cast<const CRCGroup*>(child);
        if (!group || !group->GetBlock())
            continue;
        const auto first = reinterpret_cast<std::uintptr_t>(group->GetBlock()) / page * page;
        const auto end = reinterpret_cast<std::uintptr_t>(group->GetBlock()) + std::uintptr_t(group->GetAllocatedRows()) * group->GetStride();
        pages.resize((end - first + page - 1) / page);
        if (pages.empty() || mincore(reinterpret_cast<void*>(first), end - first, pages.data()) != 0)
            continue;
        for (const unsigned char state : pages)
            resident += (state & 1) ? page : 0;
    }
    return double(resident) / (1024.0 * 1024.0);
}

double ResidentMegabytes()
{
    return StatusMegabytes("VmRSS");
}

// The bytes of a table's blocks, in megabytes: what its rows take once every row is written.
double TableMegabytes(CSmartListMode* table)
{
    if (!table)
        return 0;
    qint64 bytes = 0;
    for (CDumbObject* child : table->GetChildren())
        if (const auto* group = dynamic_cast<const CRCGroup*>(child); group && group->GetBlock())
            bytes += qint64(group->GetAllocatedRows()) * group->GetStride();
    return double(bytes) / (1024.0 * 1024.0);
}

// Every table of the tree below `object` whose blocks take at least a megabyte, by its path of
// names, and the heap the C library has handed out: where the resident memory of a trace goes.
void TraceTables(CDumbObject* object, const QString& path, double& sum)
{
    if (auto* table = dynamic_cast<CRowColumn*>(object)) {
        qint64 bytes = 0;
        for (CDumbObject* child : table->GetChildren())
            if (const auto* group = dynamic_cast<const CRCGroup*>(child); group && group->GetBlock())
                bytes += qint64(group->GetAllocatedRows()) * group->GetStride();
        const double megabytes = double(bytes) / (1024.0 * 1024.0);
        sum += megabytes;
        if (megabytes >= 1.0)
            std::fprintf(stderr, "    table %8.1f MB (resident %6.1f MB)  %s\n", megabytes, ResidentTableMegabytes(table),
                         qPrintable(path));
    }
    if (auto* smart = dynamic_cast<CSmartObject*>(object))
        for (CDumbObject* child : smart->GetChildren())
            TraceTables(child, path + QLatin1Char('/') + child->GetName(), sum);
}

void TraceHeap(CDumbObject* root)
{
    double sum = 0;
    TraceTables(root, root->GetName(), sum);
    const struct mallinfo2 heap = mallinfo2();
    std::fprintf(stderr, "    tables %.1f MB; heap in use %.1f MB (of it mapped blocks %.1f MB), heap held %.1f MB\n", sum,
                 double(heap.uordblks + heap.hblkhd) / 1048576.0, double(heap.hblkhd) / 1048576.0,
                 double(heap.arena + heap.hblkhd) / 1048576.0);
}

// The model and the level for one file, on the application main built.
class WholeRoad
{
public:
    WholeRoad(benchmark::State& state, const QString& path) : m_path(path)
    {
        zv::test::ZorvaneAppRun* run = zvroad::Application();
        if (!run || !run->app || !run->app->GetAppHasStarted()) {
            state.SkipWithError("the application did not start");
            return;
        }
        m_app = run->app.get();
        m_engine = m_app->GetListModeEngine();
        m_document = dynamic_cast<CZV_CellTypeMap*>(m_app->FindCellTypeMap());
        m_processor = dynamic_cast<CCommandProcessor*>(m_app->GetChild(QStringLiteral("CommandProcessor")));
        if (!m_engine || !m_document || !m_processor || !m_temp.isValid()) {
            state.SkipWithError("the application has no engine, model document or command processor");
            return;
        }
        m_processor->Submit(QStringLiteral("InitializeCellTypeMap();"), false);
        if (!BuildModel(state) || !BuildLevel())
            return;
        // The pages and graphs the model's cell types made post their polish and layout: an
        // application idle after its model was built has handled them before a batch starts, and
        // they are not the first file's work.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        m_ready = true;
    }
    ~WholeRoad()
    {
        if (m_engine)
            m_engine->SetWorkerCount(0);
        if (m_processor)
            m_processor->SetCommandObserver({});
        if (m_level && m_app->GetBatchSystem())
            m_app->GetBatchSystem()->DeleteChild(m_level, false, false);
        if (m_processor)
            m_processor->Submit(QStringLiteral("InitializeCellTypeMap();"), false);
    }
    WholeRoad(const WholeRoad&) = delete;
    WholeRoad& operator=(const WholeRoad&) = delete;

    bool Ready() const { return m_ready; }

    // The level's script once; false (the state told why) when it fails.
    bool RunOnce(benchmark::State& state)
    {
        m_level->SubmitLevelActions(nullptr);
        const CDataTransfer& outcome = m_processor->SubmitPacket();
        if (outcome.m_errorCode == CDataTransfer::kSuccess)
            return true;
        const std::string message = ("the level's script failed: " + outcome.m_errorMessage).toStdString();
        state.SkipWithError(message.c_str());
        return false;
    }

    // The stream form of every group of the saved document's list-mode buffer: what its save
    // compresses.
    std::vector<QByteArray> StoredStreams() const { return zvbench::StoredStreams(m_document->GetListModeBuffer()); }

    void Run(benchmark::State& state, qint32 threads, qint64 events)
    {
        m_document->SetClassificationWorkers(threads);
        m_engine->SetWorkerCount(threads);
        std::map<std::string, std::vector<double>> figures;
        zvbench::InterleavedRounds rounds;
        qint64 analysed = 0;
        std::map<std::string, double> phases;
        // Where the road's memory goes, in the first two rounds (the second is the second file of
        // a batch: the model holds the first file's document when it starts): the peak within
        // each phase, the resident memory after it, and the peak of the round so far.
        int round = 0;
        double roundPeak = 0;
        std::map<std::string, double> memory;
        const bool peaksByPhase = ResetPeak();
        const bool trace = qEnvironmentVariableIsSet("ZORVANE_BENCH_MEMORY_TRACE");
        const bool roundTrace = qEnvironmentVariableIsSet("ZORVANE_BENCH_ROUND_TRACE");
        m_processor->SetCommandObserver([&](const QString& command, int depth, double seconds) {
            if (depth != 1)
                return;
            const std::string phase = PhaseOf(command);
            phases[phase] += seconds;
            if (round > 2)
                return;
            if (trace)
                std::fprintf(stderr, "round %d %-24s resident %8.1f MB, peak %8.1f MB; resident blocks: packet %6.1f MB, "
                             "buffer %6.1f MB\n",
                             round, qPrintable(command), ResidentMegabytes(), PeakMegabytes(),
                             ResidentTableMegabytes(m_document->GetCurrentPacket()),
                             ResidentTableMegabytes(m_document->GetListModeBuffer()));
            if (trace && (phase == "engine" || phase == "save" || phase == "analysis"))
                TraceHeap(zvroad::Application()->app.get());
            const std::string prefix = round == 1 ? "" : "b_";
            const double peak = PeakMegabytes();
            roundPeak = std::max(roundPeak, peak);
            memory[prefix + "peak_after_" + phase + "_MB"] = roundPeak;
            memory[prefix + "rss_after_" + phase + "_MB"] = ResidentMegabytes();
            if (peaksByPhase) {
                double& within = memory[prefix + "in_" + phase + "_MB"];
                within = std::max(within, peak);
                ResetPeak();
            }
        });
        for (auto _ : state) {
            phases.clear();
            ++round;
            if (round <= 2) {
                memory[round == 1 ? "rss_before_MB" : "b_rss_before_MB"] = ResidentMegabytes();
                ResetPeak();
                roundPeak = PeakMegabytes();
            }
            const double start = zvbench::WallSeconds();
            m_level->SubmitLevelActions(nullptr);
            const double whole = zvbench::WallSeconds() - start;
            const CDataTransfer& outcome = m_processor->SubmitPacket();
            if (outcome.m_errorCode != CDataTransfer::kSuccess) {
                const std::string message = ("the level's script failed: " + outcome.m_errorMessage).toStdString();
                state.SkipWithError(message.c_str());
                break;
            }
            CSmartListMode* packet = m_document->GetCurrentPacket();
            analysed = packet ? packet->GetUsedRows() : 0;
            double statements = 0;
            for (const auto& [name, seconds] : phases) {
                figures[name + "_ms"].push_back(1e3 * seconds);
                statements += seconds;
            }
            figures["whole_ms"].push_back(1e3 * whole);
            figures["save_share"].push_back(whole > 0 ? phases["save"] / whole : 0);
            // With ZORVANE_BENCH_ROUND_TRACE set every round's whole and phases go to the error
            // output: the first round of a run against the medians of the counters.
            if (roundTrace) {
                std::fprintf(stderr, "round %d whole %.2f ms", round, 1e3 * whole);
                for (const auto& [name, seconds] : phases)
                    std::fprintf(stderr, ", %s %.2f", name.c_str(), 1e3 * seconds);
                std::fprintf(stderr, "\n");
            }
            // The peak of the road alone, before the kernels below read the file again on their
            // own; and the tables' blocks after it.
            if (round <= 2) {
                const std::string prefix = round == 1 ? "" : "b_";
                memory[prefix + "road_peak_MB"] = std::max(roundPeak, PeakMegabytes());
                memory[prefix + "packet_MB"] = TableMegabytes(packet);
                CSmartListMode* buffer = m_document->GetListModeBuffer();
                memory[prefix + "buffer_MB"] = buffer == packet ? 0 : TableMegabytes(buffer);
            }
            figures["phase_cover"].push_back(whole > 0 ? statements / whole : 0);

            const Parts parts = AnalysisByParts();
            figures["init_ms"].push_back(1e3 * parts.init);
            figures["classify_ms"].push_back(1e3 * parts.classify);
            figures["finish_ms"].push_back(1e3 * parts.finish);
            figures["equations_ms"].push_back(1e3 * parts.equations);
            const double analysis = phases["analysis"];
            figures["parts_cover"].push_back(analysis > 0 ? (parts.init + parts.classify + parts.finish) / analysis : 0);

            const double read = ReadKernel();
            const double engine = EngineKernel();
            const double saveCpuStart = ProcessCpuSeconds();
            const double save = SaveKernel();
            const double saveCpu = ProcessCpuSeconds() - saveCpuStart;
            double write = 0;
            const double deflate = DeflateReference(&write);
            // The engine's kernel chose the transforms again, and the model asked for an analysis
            // of its own: the benchmark's, not the road's, so it does not run before the next
            // round's script.
            m_processor->CancelPendingCommands({QStringLiteral("AnalyzeData();")});
            figures["k_read_ms"].push_back(1e3 * read);
            figures["k_engine_ms"].push_back(1e3 * engine);
            figures["k_save_ms"].push_back(1e3 * save);
            figures["k_save_cpu_ms"].push_back(1e3 * saveCpu);
            figures["k_save_cores"].push_back(save > 0 ? saveCpu / save : 0);
            figures["deflate_ref_ms"].push_back(1e3 * deflate);
            figures["save_over_deflate"].push_back(deflate > 0 ? save / deflate : 0);
            figures["write_ref_ms"].push_back(1e3 * write);
            figures["save_over_reference"].push_back(deflate + write > 0 ? save / (deflate + write) : 0);
            const double kernels = read + engine + parts.classify + save;
            figures["kernels_ms"].push_back(1e3 * kernels);
            figures["events_per_s"].push_back(whole > 0 ? double(events) / whole : 0);
            rounds.Add(whole, kernels);
            state.SetIterationTime(whole);
        }
        m_processor->SetCommandObserver({});
        KeepDocument(events, threads);
        if (rounds.Count() == 0)
            return;
        rounds.Report(state, zvbench::TimeUnit::Millisecond, kKernelAim);
        for (const auto& [name, values] : figures)
            state.counters[name] = zvbench::Median(values);
        const std::vector<double>& rates = figures["events_per_s"];
        state.counters["events_per_s_min"] = *std::min_element(rates.begin(), rates.end());
        state.counters["events_per_s_max"] = *std::max_element(rates.begin(), rates.end());
        state.counters["analysed"] = double(analysed);
        for (const auto& [name, megabytes] : memory)
            state.counters[name] = megabytes;
        double load[1] = {0};
        if (getloadavg(load, 1) == 1)
            state.counters["load1"] = load[0];
        state.SetItemsProcessed(std::int64_t(state.iterations()) * events);
    }

private:
    struct Parts
    {
        double init = 0, classify = 0, finish = 0, equations = 0;
    };

    // With ZORVANE_BENCH_KEEP_DOCUMENT naming a folder, the document the last round's script
    // saved is copied there as road_<events>_<threads>.zv: two builds' documents compared byte
    // for byte.
    void KeepDocument(qint64 events, qint32 threads) const
    {
        const QString folder = qEnvironmentVariable("ZORVANE_BENCH_KEEP_DOCUMENT");
        if (folder.isEmpty())
            return;
        const QString target = QStringLiteral("%1/road_%2_%3.zv").arg(folder).arg(events).arg(threads);
        QFile::remove(target);
        if (!QFile::copy(m_temp.filePath("Analysed.zv"), target))
            std::fprintf(stderr, "the saved document could not be kept as %s\n", qPrintable(target));
    }

    static std::string PhaseOf(const QString& command)
    {
        static const std::map<QString, std::string> phases = {
            {QStringLiteral("FCSOpen"), "read"},          {QStringLiteral("GetListModeEngine"), "engine"},
            {QStringLiteral("SetDataSet"), "engine"},     {QStringLiteral("ProcessFile"), "engine"},
            {QStringLiteral("SetListModePacket"), "engine"}, {QStringLiteral("AnalyzeData"), "analysis"},
            {QStringLiteral("AutoAnalyzeData"), "analysis"}, {QStringLiteral("SaveDocument"), "save"}};
        const auto found = phases.find(command);
        return found == phases.end() ? std::string("other") : found->second;
    }

    bool BuildModel(benchmark::State& state)
    {
        // The file is read once to learn the names of its transformed measurements.
        const CDataTransfer read = m_processor->Submit(
            QStringLiteral("FCSOpen(") + ScriptQuote(m_path) +
                QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); riDizuvi.SetDataSet(openDataSet); "
                               "packet = riDizuvi.ProcessFile(); SetListModePacket(packet);"),
            false);
        CSmartListMode* packet = m_document->GetCurrentPacket();
        CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
        if (read.m_errorCode != CDataTransfer::kSuccess || !transformed || transformed->GetChildCount() < kProfiles) {
            const std::string message = ("the file does not read: " + read.m_errorMessage).toStdString();
            state.SkipWithError(message.c_str());
            return false;
        }
        const qint32 columns = transformed->GetChildCount();
        for (qint32 k = 0; k < kCellTypes; ++k) {
            CZV_CellType* cellType = m_document->AddNewCellType(QStringLiteral("Type %1").arg(k + 1));
            if (!cellType) {
                state.SkipWithError("a cell type could not be added");
                return false;
            }
            cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);  // Competitive
            cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
            for (qint32 j = 0; j < kProfiles; ++j) {
                const QString measurement = transformed->GetChildAt((2 * k + j) % columns)->GetName();
                CZV_CellTypeParameter* profile = cellType->AddNamedParameter(measurement, 1);  // Constant
                if (!profile) {
                    state.SkipWithError("a profile could not be added");
                    return false;
                }
                profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
            }
        }
        return true;
    }

    bool BuildLevel()
    {
        CSmartObject* batch = m_app->GetBatchSystem();
        m_level = new CZorvaneFunction(QStringLiteral("Road Level"), QString());
        if (!batch || !batch->AddChild(m_level))
            return false;
        m_level->SetBoolProperty(CZorvaneFunction::kCreateMapKey, false, CPropertyManager::kSilent);
        m_level->SetBoolProperty(CZorvaneFunction::kSaveDocumentKey, true, CPropertyManager::kSilent);
        CFileIOOptions* options = m_level->GetSaveDocumentOptions();
        if (!options)
            return false;
        options->SetIntProperty(CFileIOOptions::kFileIOOptionsKey, CFileIOOptions::TargetFile, CPropertyManager::kSilent);
        options->SetBoolProperty(CFileIOOptions::kFileIORelativePathModeKey, false, CPropertyManager::kSilent);
        options->SetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey, m_temp.filePath("Analysed.zv"),
                                   CPropertyManager::kSilent);
        options->SetBoolProperty(CFileIOOptions::kFileIOValidateSelectionKey, false, CPropertyManager::kSilent);
        options->SetBoolProperty(CFileIOOptions::kFileIOReplaceFileKey, true, CPropertyManager::kSilent);
        m_level->RefreshLevelActionCommand();
        const QString built = m_level->GetStringProperty(CGroupLevelFunction::kLevelActionCommandKey);
        m_level->SetBoolProperty(CGroupLevelFunction::kCustomActionKey, true, CPropertyManager::kSilent);
        m_level->SetStringProperty(CGroupLevelFunction::kLevelActionCommandKey, zv::test::ScriptForFile(built, m_path),
                                   CPropertyManager::kSilent);
        return true;
    }

    Parts AnalysisByParts()
    {
        Parts parts;
        double t = zvbench::WallSeconds();
        if (m_document->InitializeAnalysis() != 0)
            return parts;
        parts.init = zvbench::WallSeconds() - t;
        t = zvbench::WallSeconds();
        m_document->ClassifyAllEvents();
        parts.classify = zvbench::WallSeconds() - t;
        t = zvbench::WallSeconds();
        m_document->FinishAnalysis();
        parts.finish = zvbench::WallSeconds() - t;
        if (auto* manager = dynamic_cast<CInfoEquationManager*>(m_document->GetInfoEquationManager())) {
            t = zvbench::WallSeconds();
            manager->ProcessInfoEquations();
            parts.equations = zvbench::WallSeconds() - t;
        }
        return parts;
    }

    double ReadKernel()
    {
        const double start = zvbench::WallSeconds();
        QFile file(m_path);
        CFCSDataSet dataSet(0);
        CCytometerDictionary dictionary;
        bool read = false;
        try {
            read = file.open(QIODevice::ReadOnly) && dataSet.Read(&file, &dictionary, 0);
        } catch (int) {
        }
        auto* data = read ? dynamic_cast<CFCSListData*>(dataSet.GetData()) : nullptr;
        if (data && data->ResetFloatRead(CFCSData::kFileDevice))
            while (data->ReadNextFloatBuffer()) {
            }
        return zvbench::WallSeconds() - start;
    }

    double EngineKernel()
    {
        const double start = zvbench::WallSeconds();
        m_engine->ProcessAllPackets();
        return zvbench::WallSeconds() - start;
    }

    double SaveKernel()
    {
        const double start = zvbench::WallSeconds();
        m_document->Save(m_temp.filePath("Kernel.zv"), false, true, false);
        return zvbench::WallSeconds() - start;
    }

    // The plain deflate the save cannot beat: the stream forms of the buffer's groups (made
    // beforehand, not timed) compressed at the save's level and search on the machine's threads,
    // held in memory, written nowhere.  *write receives the time of writing those bytes through
    // QSaveFile into the save's folder and committing them: the durable write of the same bytes
    // that the save's own commit pays for.
    double DeflateReference(double* write) const
    {
        const std::vector<QByteArray> streams = StoredStreams();
        const double start = zvbench::WallSeconds();
        const std::vector<QByteArray> packed = zv::rowcolumn::CompressAllInBlocks(
            streams, CRCGroup::kCompressionLevel, zv::MachineThreads(), CRCGroup::kCompressionSearch);
        const double seconds = zvbench::WallSeconds() - start;
        const double written = zvbench::WallSeconds();
        QSaveFile file(m_temp.filePath(QStringLiteral("Reference.bin")));
        bool ok = file.open(QIODevice::WriteOnly);
        for (const QByteArray& bytes : packed)
            ok = ok && file.write(bytes) == bytes.size();
        ok = ok && file.commit();
        *write = zvbench::WallSeconds() - written;
        benchmark::DoNotOptimize(ok);
        return seconds;
    }

    // The processor time of every thread of the process so far.
    static double ProcessCpuSeconds()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
               + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    }

    QString m_path;
    QTemporaryDir m_temp;
    bool m_ready = false;
    CTestZorvaneApp* m_app = nullptr;
    CListModeEngine* m_engine = nullptr;
    CZV_CellTypeMap* m_document = nullptr;
    CCommandProcessor* m_processor = nullptr;
    CZorvaneFunction* m_level = nullptr;
};

void RunRoad(benchmark::State& state, const QString& path, qint64 events, qint32 threads)
{
    if (path.isEmpty()) {
        state.SkipWithError("the road's FCS file could not be written in the build folder");
        return;
    }
    WholeRoad road(state, path);
    if (road.Ready())
        road.Run(state, threads, events);
}

void BM_WholeRoad(benchmark::State& state)
{
    const qint64 events = state.range(0);
    RunRoad(state, SyntheticFile(events), events, qint32(state.range(1)));
}

void BM_WholeRoadCorpus(benchmark::State& state)
{
    qint64 events = 0;
    const QString path = LargestCorpusFile(events);
    if (path.isEmpty()) {
        state.SkipWithError("the shared FCS corpus is absent");
        return;
    }
    state.SetLabel(QFileInfo(path).fileName().toStdString());
    RunRoad(state, path, events, qint32(state.range(0)));
}

void BM_WholeRoad10M(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("ZORVANE_BENCH_10M")) {
        state.SkipWithError("set ZORVANE_BENCH_10M=1 to run the 10 000 000-event road (480 MB of disk)");
        return;
    }
    constexpr qint64 kEvents = 10000000;
    RunRoad(state, SyntheticFile(kEvents), kEvents, qint32(state.range(0)));
}

// The stored rows of the road's document (second argument 0: the corpus file's, 1: the
// 1 000 000-event synthetic file's) compressed at the level of the first argument with the search
// of the third (0 zlib's default, 1 runs, 2 literals only) and inflated again, beside level 6
// (StoredRowsCodec.h).
void BM_StoredRowsLevel(benchmark::State& state)
{
    const int level = int(state.range(0));
    const auto search = zv::rowcolumn::DeflateSearch(state.range(2));
    qint64 events = 1000000;
    const QString path = state.range(1) == 0 ? LargestCorpusFile(events) : SyntheticFile(events);
    if (path.isEmpty()) {
        state.SkipWithError(state.range(1) == 0 ? "the shared FCS corpus is absent"
                                                : "the road's FCS file could not be written in the build folder");
        return;
    }
    state.SetLabel(QFileInfo(path).fileName().toStdString());
    WholeRoad road(state, path);
    if (!road.Ready() || !road.RunOnce(state))
        return;
    zvbench::StoredRowsCodecRounds(state, road.StoredStreams(), level, search);
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        state.counters["load1"] = load[0];
}

void Threads(benchmark::internal::Benchmark* b)
{
    for (const int threads : {1, 2, 4, 8})
        b->Arg(threads);
}

}  // namespace

BENCHMARK(BM_WholeRoad)
    ->ArgsProduct({{1000, 100000, 1000000}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Apply(zvbench::Rounds<7>);
BENCHMARK(BM_WholeRoadCorpus)->Apply(Threads)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<7>);
BENCHMARK(BM_StoredRowsLevel)->ArgsProduct({{1, 2, 3, 4, 5, 6}, {0, 1}, {0}})->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<7>);
BENCHMARK(BM_StoredRowsLevel)->ArgsProduct({{1, 6}, {0, 1}, {1}})->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<7>);
// Level 0 (stored blocks) and the literals search, which levels 1 to 9 all take alike.
BENCHMARK(BM_StoredRowsLevel)->ArgsProduct({{0}, {0, 1}, {0}})->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<7>);
BENCHMARK(BM_StoredRowsLevel)->ArgsProduct({{1}, {0, 1}, {2}})->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<7>);
BENCHMARK(BM_WholeRoad10M)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<7>);
