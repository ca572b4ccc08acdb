// The write road of a list-mode data set.
//
// A data set of 1,000,000 events x 12 float parameters, its events waiting in the DATA object's
// temporary event file as an exporter leaves them, written through the road (WriteDataSet, then
// WriteToDevice into a fresh file: keywords, layout, encoding of the events, CRC field and the read
// back of the whole data set to check it) in the build folder.  The reference is a plain
// sequential write of the same bytes into a fresh file; the two run in interleaved rounds
// (BenchRounds.h), which give both times per write, the median ratio road / plain and its
// spread, and MB_per_s / ref_MB_per_s.

#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSParameter.h"

#include <QtCore/QFile>

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr qint32 kEvents = 1000000;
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

WriteSource& Source()
{
    static WriteSource source;
    return source;
}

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
    const QByteArray plainBytes = source.ready ? RoadBytes(source) : QByteArray();
    if (plainBytes.isEmpty()) {
        state.SkipWithError("the events could not be written through the road");
        return;
    }
    qint64 bytes = 0;
    bool written = true;
    auto road = [&] {
        bytes = WriteThroughRoad(source);
        written = written && bytes > 0;
    };
    auto plain = [&] { written = WritePlain(plainBytes) && written; };
    // Every timing is one write: a write lasts long enough to be read.
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, road, plain, 0);
    if (!written) {
        state.SkipWithError("a write failed");
        return;
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * qint64(kEvents));
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    rounds.ReportRate(state, "MB_per_s", double(bytes) / 1e6);
}

}  // namespace

static void BM_FcsWriteRoadFloat1Mx12(benchmark::State& state) { WriteRoad(state); }

BENCHMARK(BM_FcsWriteRoadFloat1Mx12)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
