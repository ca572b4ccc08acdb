// The write road of a list-mode data set.
//
// A data set of 9,000,000 events x 12 float parameters (432 MB of DATA), its events waiting in the
// DATA object's temporary event file as an exporter leaves them.
//
// BM_FcsWriteRoad: the data set written through the road (WriteDataSet, then WriteToDevice into a
// fresh file: keywords, layout, encoding of the events, CRC field and the read back of the whole
// data set to check it) in the build folder.  The reference is a plain sequential write of the
// same bytes into a fresh file (every road write must give those bytes: its size is checked in
// every round, its bytes after the last).  The plain write does less than the road must: the road's events
// come from a file (the temporary event file) and its check reads every byte it wrote once more.
// Beside it, in the same rounds, the least of that work: the same bytes copied from a file (the
// road's last output) into a fresh file through a buffer of 1 MiB, then that file read once
// through the buffer ("checked_ref_ms", and "checked_ratio", ours over it).
//
// BM_FcsSaveFile: the whole save of a file manager that holds the file written above, SaveFile
// into another file (staging file, the road with DATA copied straight from the held file, the
// read back, flush to disk and rename over the target).  The reference is what cp does across file systems: the written file copied into a
// fresh file through one buffer, read and write in pieces of 1 MiB.  Each round saves the file
// the previous round wrote, alternating between two targets, so every round starts where a user
// who saves a file that is open does.
//
// Both pairs run in interleaved rounds (BenchRounds.h), which give both times per call, the
// median ratio ours / reference and its spread, and MB_per_s / ref_MB_per_s.

#include "ErrorHandling/CAllErrors.h"
#include "SmartSystem/CBrilliantObject.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSParameter.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "BenchRounds.h"
#include "SharedUntilApplicationEnds.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr qint32 kEvents = 9000000;
constexpr qint32 kParameters = 12;
constexpr qint32 kBlockEvents = 100000;

const QString& RoadPath()
{
    static const QString path = QStringLiteral(ZORVANE_BENCH_DATA_DIR "/fcs_write_road.fcs");
    return path;
}

const QString& PlainPath()
{
    static const QString path = QStringLiteral(ZORVANE_BENCH_DATA_DIR "/fcs_write_plain.bin");
    return path;
}

// The data set with its events in the DATA object, made once.
struct WriteSource
{
    WriteSource()
    {
        dataSet.CreateChildren();
        CAllFCSParameters* parameters = dataSet.GetParameters();
        parameters->SetIntProperty(CAllFCSParameters::kDataModeKey, CAllFCSParameters::kModeList,
                                   CPropertyManager::kNotifyAlways);
        parameters->SetIntProperty(CAllFCSParameters::kDataTypeKey, CAllFCSParameters::kTypeFloat,
                                   CPropertyManager::kNotifyAlways);
        for (int p = 0; p < kParameters; ++p) {
            CDumbObject* parameter = parameters->CreateChild();
            parameter->SetStringProperty(CFCSParameter::kShortNameKey, QStringLiteral("FL%1-A").arg(p + 1),
                                         CPropertyManager::kSilent);
            parameter->SetIntProperty(CFCSParameter::kNumberOfBytesKey, 4, CPropertyManager::kSilent);
            parameter->SetDoubleProperty(CFCSParameter::kResolutionKey, 262144, CPropertyManager::kSilent);
            parameters->AddChild(parameter);
        }
        data = dynamic_cast<CFCSListData*>(dataSet.GetData());
        CFloatBuffer block(kBlockEvents, kParameters);
        std::mt19937 random(17);
        std::uniform_real_distribution<float> value(-50.0f, 262143.0f);
        if (!data || !data->BeginFloatWrite(&block))
            return;
        for (qint32 first = 0; first < kEvents; first += kBlockEvents) {
            for (qint32 e = 0; e < kBlockEvents; ++e)
                for (qint32 p = 0; p < kParameters; ++p)
                    block.GetRow(e)[p] = value(random);
            block.SetUsedEvents(kBlockEvents);
            data->WriteFloatBlock(&block, nullptr);
        }
        dictionary.SetDataSet(&dataSet);
        dictionary.SetTotalEvents(kEvents);
        ready = data->IsDataLoaded();
    }

    CFCSDataSet dataSet{0};
    CCytometerDictionary dictionary;
    CFCSListData* data = nullptr;
    bool ready = false;
};

WriteSource& Source() { return zvbench::SharedUntilApplicationEnds<WriteSource>(); }

// Writes the data set through the road into a fresh file; its size, 0 on failure.
qint64 WriteThroughRoad(WriteSource& source)
{
    QFile file(RoadPath());
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return 0;
    try {
        source.dataSet.WriteDataSet(true, &source.dictionary);
        source.dataSet.WriteToDevice(&file, 0);
    } catch (int) {
        return 0;
    }
    return file.size();
}

// Writes the bytes into a fresh file in one sequential pass; false on failure.
bool WritePlain(const QByteArray& bytes)
{
    QFile file(PlainPath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

// Copies the file into a fresh file through one buffer of 1 MiB, as cp does between two file
// systems; false on failure.
bool CopyFile(const QString& from, const QString& to, QByteArray& buffer)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (;;) {
        const qint64 got = source.read(buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            return target.flush();
        if (target.write(buffer.constData(), got) != got)
            return false;
    }
}

// Reads the file through the buffer to its end; false on failure.
bool ReadBack(const QString& path, QByteArray& buffer)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qint64 got = 0;
    while ((got = file.read(buffer.data(), buffer.size())) > 0)
        benchmark::DoNotOptimize(buffer.data());
    return got == 0;
}

// The bytes the road writes: the file of one road write, read back.
QByteArray RoadBytes(WriteSource& source)
{
    if (WriteThroughRoad(source) <= 0)
        return {};
    QFile file(RoadPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteRoad(benchmark::State& state)
{
    WriteSource& source = Source();
    // The bytes of the second write: the first lays the offset keywords out from a TEXT that has
    // none yet, so its reserve after TEXT is a few bytes shorter than that of every later write.
    const QByteArray plainBytes =
        source.ready && WriteThroughRoad(source) > 0 ? RoadBytes(source) : QByteArray();
    if (plainBytes.isEmpty()) {
        state.SkipWithError("the events could not be written through the road");
        return;
    }
    qint64 bytes = 0;
    bool written = true;
    // Every write of the road must give the bytes the plain write writes.
    auto road = [&] {
        bytes = WriteThroughRoad(source);
        written = written && bytes == plainBytes.size();
    };
    auto plain = [&] { written = WritePlain(plainBytes) && written; };
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    auto checked = [&] {
        written = CopyFile(RoadPath(), PlainPath(), buffer) && ReadBack(PlainPath(), buffer) && written;
    };
    // Every timing is one write: a write lasts long enough to be read.
    road();
    plain();
    checked();
    zvbench::InterleavedRounds rounds;
    zvbench::InterleavedRounds checkedRounds;
    for (auto _ : state) {
        const double a = zvbench::TimeCalls(road, 1);
        const double b = zvbench::TimeCalls(plain, 1);
        const double c = zvbench::TimeCalls(checked, 1);
        rounds.Add(a, b);
        checkedRounds.Add(a, c);
        state.SetIterationTime(a);
    }
    {
        QFile last(RoadPath());
        written = written && last.open(QIODevice::ReadOnly) && last.readAll() == plainBytes;
    }
    // Hundreds of megabytes each: not left behind in the build folder.
    QFile::remove(RoadPath());
    QFile::remove(PlainPath());
    if (!written) {
        state.SkipWithError("a write failed");
        return;
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * qint64(kEvents));
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    rounds.ReportRate(state, "MB_per_s", double(bytes) / 1e6);
    const zvbench::RoundFigures checkedFigures = checkedRounds.Figures();
    state.counters["checked_ref_ms"] = checkedFigures.referenceSeconds * 1e3;
    state.counters["checked_ratio"] = checkedFigures.ratio;
}

QString SavePath(int which)
{
    return QStringLiteral(ZORVANE_BENCH_DATA_DIR "/fcs_save_%1.fcs").arg(which);
}

const QString& CopyPath()
{
    static const QString path = QStringLiteral(ZORVANE_BENCH_DATA_DIR "/fcs_save_copy.fcs");
    return path;
}

// A file manager under an application root, as the program has it, its errors logged only.
struct SaveManager
{
    SaveManager()
    {
        root.CreateChildren();
        manager = new CFCSFileManager(QStringLiteral("FCS_FM"), QStringLiteral("File management system"));
        if (!root.AddChild(manager)) {
            manager = nullptr;
            return;
        }
        manager->CreateChildren();
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowNothing,
                                                CPropertyManager::kSilent);
    }

    CBrilliantObject root{QStringLiteral("AppRoot"), QStringLiteral("Application root")};
    CFCSFileManager* manager = nullptr;
};

void SaveFile(benchmark::State& state)
{
    WriteSource& source = Source();
    SaveManager holder;
    CFCSFileManager* manager = holder.manager;
    // The file the road writes is the one the manager opens.
    QFile::remove(SavePath(0));
    if (!source.ready || WriteThroughRoad(source) <= 0 || !manager || !QFile::copy(RoadPath(), SavePath(0)) ||
        !manager->OpenFile(SavePath(0))) {
        QFile::remove(SavePath(0));
        state.SkipWithError("the file to save could not be made or opened");
        return;
    }
    int next = 1;
    qint64 bytes = 0;
    bool written = true;
    auto save = [&] {
        const qint32 code = manager->SaveFile(SavePath(next));
        written = written && code == 0;
        bytes = QFileInfo(SavePath(next)).size();
        next = 1 - next;
    };
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    auto copy = [&] { written = CopyFile(SavePath(1 - next), CopyPath(), buffer) && written; };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, save, copy, 0);
    manager->CloseFile();
    for (const QString& path : {RoadPath(), SavePath(0), SavePath(1), CopyPath()})
        QFile::remove(path);
    if (!written || bytes <= 0) {
        state.SkipWithError("a save or a copy failed");
        return;
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * qint64(kEvents));
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    rounds.ReportRate(state, "MB_per_s", double(bytes) / 1e6);
}

}  // namespace

static void BM_FcsSaveFileFloat9Mx12(benchmark::State& state) { SaveFile(state); }

static void BM_FcsWriteRoadFloat9Mx12(benchmark::State& state) { WriteRoad(state); }

BENCHMARK(BM_FcsWriteRoadFloat9Mx12)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_FcsSaveFileFloat9Mx12)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
