// A batch of 100 items stepped through as the tool bar steps it, against the plain submission
// of the same per-file scripts.
//
//   BM_BatchRoad: 100 items of the corpus's smallest list-mode files (repeated), a model of two
//     Competitive cell types with Constant profiles on two measurements, and the state-model
//     level's own script ("Create Map" off).  Ours: FIRST, then NEXT 99 times through
//     ProcessBatchToolBarCommand, which opens each file, runs its script, fills its row, marks it
//     and has the application save the batch file.  Reference (the limit): each item made
//     current and its wrapped script submitted straight to the command processor.  Aim: 1.05.
//
// The window greys while a step runs and returns at the next pass of the event loop, so the steps
// that follow one another keep it grey; ours ends with that pass.
//
// The batch file is saved after every item in the background (the batch written into memory on
// the run's thread, only the item that changed written again, the file replaced by the writer
// thread); ours waits for the last write at its end, so no write of a round runs into the next
// one.
//
// The machine's speed for this work swings by up to half for spells of a fraction of a second to
// a few seconds (the same item of the reference takes 15 ms in one round and 30 ms in the next,
// while a plain loop of arithmetic keeps its speed), so a round's ratio can be off by a tenth
// either way: the pair runs 21 rounds, and "ratio_fastest" (the fastest round of ours over the
// fastest of the reference, each the least disturbed) is given beside the median.
//
// Counters besides the pair's: "cpu_ratio" (the processor time of the run's thread in ours over
// the reference's, summed over every call), "ours_on_cpu" and "ref_on_cpu" (each side's processor
// time over its wall time: a lower share for ours is time it waits, for the writer or the
// machine), "save_ms" (the run's share of one save after an item: the batch
// written into memory, the one changed item written again and the others from their kept bytes,
// and handed over), "save_whole_ms" (the same with every item written again), "save_commit_ms"
// (one such save until its file is replaced, the writer's disk time included), "save_explicit_ms"
// (one SaveBatchSystem), and once per run "auto_ms_per_item" (Auto through the root's background
// tick, TimerSpeed 100, its waits for the ticks included) with "auto_ticks".

#include "WholeRoadApplication.h"

#include "ActionSystem/CCommandProcessor.h"
#include "App/ZorvaneFunction.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/AllGroupLevelFunctions.h"
#include "batchsystem/BatchToolBar.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/GroupSelectedFiles.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "StateModel/Batch/ZV_BatchSystem.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include "../BenchRounds.h"
#include "support/FcsCorpus.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <time.h>

namespace {

constexpr int kItems = 100;

struct BatchBench
{
    CGroupSelectedFiles* runState = nullptr;
    CBatchToolBar* toolBar = nullptr;
    CAllFileSelectedInformation* list = nullptr;
    CGroupLevelFunction* level = nullptr;
    CCommandProcessor* processor = nullptr;
    CZV_BatchSystem* document = nullptr;
    QString batchFile;
    QString error;
};

QStringList SmallListModeFiles()
{
    QList<zvtest::FcsCorpusRow> rows;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        const qint64 events = row.Value(QStringLiteral("$TOT")).toLongLong();
        if (row.Value(QStringLiteral("$MODE")) == QLatin1String("L") && events >= 1000
            && !row.Value(QStringLiteral("$CYT")).isEmpty() && row.Value(QStringLiteral("datasets_in_file")).toInt() == 1)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end(), [](const zvtest::FcsCorpusRow& a, const zvtest::FcsCorpusRow& b) {
        return a.Value(QStringLiteral("$TOT")).toLongLong() < b.Value(QStringLiteral("$TOT")).toLongLong();
    });
    QStringList paths;
    for (const zvtest::FcsCorpusRow& row : rows.mid(0, 3))
        paths.append(zvtest::FcsCorpusPath(row.Value(QStringLiteral("file"))));
    return paths;
}

// The batch, built once in the application of the program.
BatchBench& Bench()
{
    static BatchBench bench;
    static QTemporaryDir folder;
    static bool built = false;
    if (built)
        return bench;
    built = true;
    zv::test::ZorvaneAppRun* run = zvroad::Application();
    const QStringList files = SmallListModeFiles();
    if (!run || files.isEmpty()) {
        bench.error = QStringLiteral("no application or no list-mode file in the corpus");
        return bench;
    }
    CZorvaneMainWindow* window = run->app->GetZorvaneMainWindow();
    bench.runState = window ? dynamic_cast<CGroupSelectedFiles*>(window->FindBatchFiles()) : nullptr;
    bench.toolBar = window ? dynamic_cast<CBatchToolBar*>(window->GetChild(QStringLiteral("File Batch Toolbar"))) : nullptr;
    bench.list = dynamic_cast<CAllFileSelectedInformation*>(run->app->GetBatchFiles());
    bench.processor = dynamic_cast<CCommandProcessor*>(run->app->GetChild(QStringLiteral("CommandProcessor")));
    auto* levels = bench.runState ? bench.runState->GetLevels() : nullptr;
    auto* document = dynamic_cast<CZV_CellTypeMap*>(run->app->FindCellTypeMap());
    bench.document = dynamic_cast<CZV_BatchSystem*>(run->app->GetBatchSystem());
    if (!bench.runState || !bench.toolBar || !bench.list || !bench.processor || !levels || !document || !bench.document) {
        bench.error = QStringLiteral("the batch of the application is incomplete");
        return bench;
    }
    // The model on the first two measurements of the first file.
    bench.processor->Submit(QStringLiteral("FCSOpen(") + ScriptQuote(files.first())
                                + QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); "
                                                 "riDizuvi.SetDataSet(openDataSet); packet = riDizuvi.ProcessFile(); "
                                                 "SetListModePacket(packet);"),
                            false);
    CSmartListMode* packet = document->GetCurrentPacket();
    CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
    if (!transformed || transformed->GetChildCount() < 2) {
        bench.error = QStringLiteral("the first file gave no packet");
        return bench;
    }
    for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second")}) {
        CZV_CellType* cellType = document->AddNewCellType(name);
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        for (int i = 0; i < 2; ++i)
            cellType->AddNamedParameter(transformed->GetChildAt(i)->GetName(), 1);
    }
    levels->EnsureLevels(0);
    bench.level = levels->GetLevel(0);
    bench.level->SetBoolProperty(CZorvaneFunction::kCreateMapKey, false, CPropertyManager::kSilent);
    for (int i = 0; i < kItems; ++i) {
        QString path = files[i % files.size()];
        bench.list->CheckFile(path, true, false, 0, false);
    }
    bench.runState->SetCurrentIndex(0);
    bench.runState->OnFileListChanged();
    bench.batchFile = folder.filePath(QStringLiteral("Batch System/BatchSystem.zbv"));
    QDir().mkpath(QFileInfo(bench.batchFile).absolutePath());
    run->Run("SaveBatchSystem", {bench.batchFile, QStringLiteral("NoShow"), QStringLiteral("Replace")});
    return bench;
}

// The processor time of the calling thread and the wall time, summed over the spans it timed.
struct ThreadClock
{
    static double CpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }
    class Span
    {
    public:
        explicit Span(ThreadClock& clock) : m_clock(clock), m_cpu(CpuSeconds()) { m_wall.start(); }
        ~Span()
        {
            m_clock.cpu += CpuSeconds() - m_cpu;
            const double wall = double(m_wall.nsecsElapsed()) * 1e-9;
            m_clock.wall += wall;
            m_clock.walls.push_back(wall);
        }

    private:
        ThreadClock& m_clock;
        double m_cpu;
        QElapsedTimer m_wall;
    };
    // The fastest of the last count spans; 0 without them.
    double FastestOfLast(int count) const
    {
        if (count < 1 || int(walls.size()) < count)
            return 0;
        return *std::min_element(walls.end() - count, walls.end());
    }
    double cpu = 0;
    double wall = 0;
    std::vector<double> walls;  // every span's wall time, in order
};

void Command(CBatchToolBar* toolBar, const char* word)
{
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), QString::fromLatin1(word));
    toolBar->DoProcessBatchToolBarCommand(&packet);
}

void BM_BatchRoad(benchmark::State& state)
{
    BatchBench& bench = Bench();
    if (!bench.error.isEmpty()) {
        state.SkipWithError(bench.error.toStdString().c_str());
        return;
    }
    bench.level->RefreshLevelActionCommand();
    const QString wrapped =
        CGroupLevelFunction::WrapForSubmission(bench.level->GetStringProperty(CGroupLevelFunction::kLevelActionCommandKey));
    // Beside the wall time the rounds take, the processor time of this thread in each side: where
    // ours takes a larger share of its wall time off the processor than the reference, it waits.
    ThreadClock oursClock;
    ThreadClock referenceClock;
    const auto ours = [&] {
        const ThreadClock::Span span(oursClock);
        Command(bench.toolBar, "FIRST");
        for (int i = 1; i < kItems; ++i)
            Command(bench.toolBar, "NEXT");
        bench.document->WaitForBackgroundSave();
        // The pass of the event loop that ends the run: the window's return from grey after the
        // last step is ours.
        QCoreApplication::processEvents();
    };
    const auto reference = [&] {
        const ThreadClock::Span span(referenceClock);
        for (int i = 0; i < kItems; ++i) {
            bench.list->SetIntProperty(CAllFileSelectedInformation::kCurrentFileIndexKey, i, CPropertyManager::kSilent);
            bench.processor->Submit(wrapped, false);
        }
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunWallRounds(state, ours, reference, 0.001);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.05);
    // The rounds' spans are the last ones of each side (one call per round).
    const double oursFastest = oursClock.FastestOfLast(rounds.Count());
    const double referenceFastest = referenceClock.FastestOfLast(rounds.Count());
    state.counters["ratio_fastest"] = referenceFastest > 0 ? oursFastest / referenceFastest : 0;
    state.counters["cpu_ratio"] = referenceClock.cpu > 0 ? oursClock.cpu / referenceClock.cpu : 0;
    state.counters["ours_on_cpu"] = oursClock.wall > 0 ? oursClock.cpu / oursClock.wall : 0;
    state.counters["ref_on_cpu"] = referenceClock.wall > 0 ? referenceClock.cpu / referenceClock.wall : 0;
    bool allProcessed = true;
    for (const CFileSelectedInformation* item : bench.list->GetItems())
        allProcessed = allProcessed && item->GetFileStatus() == CFileSelectedInformation::kProcessed;
    state.counters["all_processed"] = allProcessed ? 1 : 0;

    // The save after an item: the run's share, and until the file is replaced; an explicit save.
    constexpr int kSaves = 10;
    QElapsedTimer timer;
    qint64 handOver = 0;
    for (int i = 0; i < kSaves; ++i) {
        bench.list->GetItem(i)->DropArchivedBytes();
        timer.start();
        bench.document->SaveInBackground();
        handOver += timer.nsecsElapsed();
        bench.document->WaitForBackgroundSave();
    }
    state.counters["save_ms"] = double(handOver) / 1e6 / kSaves;
    // The same save with every item written again, as when each item has changed since the last.
    qint64 wholeHandOver = 0;
    for (int i = 0; i < kSaves; ++i) {
        for (CFileSelectedInformation* item : bench.list->GetItems())
            item->DropArchivedBytes();
        timer.start();
        bench.document->SaveInBackground();
        wholeHandOver += timer.nsecsElapsed();
        bench.document->WaitForBackgroundSave();
    }
    state.counters["save_whole_ms"] = double(wholeHandOver) / 1e6 / kSaves;
    timer.start();
    for (int i = 0; i < kSaves; ++i) {
        bench.document->SaveInBackground();
        bench.document->WaitForBackgroundSave();
    }
    state.counters["save_commit_ms"] = double(timer.nsecsElapsed()) / 1e6 / kSaves;
    timer.start();
    for (int i = 0; i < kSaves; ++i)
        zvroad::Application()->Run("SaveBatchSystem", {bench.batchFile, QStringLiteral("NoShow"), QStringLiteral("Replace")});
    state.counters["save_explicit_ms"] = double(timer.nsecsElapsed()) / 1e6 / kSaves;

    // Auto over the batch through the root's tick.  The program's clock is a manual one: every
    // tick is one step of the clock by TimerSpeed, so the waits for the ticks are counted as the
    // ticks times TimerSpeed on top of the time the steps took.
    bench.runState->SetCurrentIndex(0);
    zv::test::ZorvaneAppRun* run = zvroad::Application();
    const qint32 speed = std::max(1, run->app->GetIntProperty(zv::KeyIdOf("TimerSpeed")));
    timer.restart();
    bench.toolBar->OnAutoAdvance();
    qint64 ticks = 0;
    while (bench.toolBar->IsAutoAdvancing() && ticks < 10 * kItems) {
        run->clock.Advance(speed);
        QCoreApplication::processEvents();
        ++ticks;
    }
    bench.document->WaitForBackgroundSave();
    const double working = double(timer.nsecsElapsed()) / 1e6;
    state.counters["auto_ms_per_item"] = (working + double(ticks) * speed) / kItems;
    state.counters["auto_ticks"] = double(ticks);
}

}  // namespace

BENCHMARK(BM_BatchRoad)->Apply(zvbench::Rounds<21>)->Unit(benchmark::kMillisecond);
