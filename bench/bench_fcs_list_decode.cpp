// List-mode DATA decoding.
//
// The codec alone: float32, int16 and int32 big-endian blocks in memory (20000 events of 12
// parameters, from an odd byte as in real files) decoded into the buffer of the data's own kind,
// against the limit loop of the same work (a byte swap of the same bytes into 32-bit values,
// BenchLimits.cpp); float32 and int16 also into both buffers, which adds the conversion of every
// value into the other kind, to the limit as well.  Double data are decoded without a limit
// beside them.
//
// The read road: a float32 and an int16 big-endian file of at least 400 MB read through the data
// set's own road (CFCSListData, buffers of 300000 events, or 100000 for the second float32
// figure), single thread, against the byte-swap limit over the same DATA bytes held in memory.
// The float32 file is also read into integer buffers (the floats converted, clamped and rounded).
// Every pair runs in interleaved rounds (BenchRounds.h): the counters give both times per pass,
// the median ratio road / limit and its spread, and GB_per_s / ref_GB_per_s.  The first pass of a
// fresh data set, which touches its buffers for the first time, is timed apart ("first_ms") and
// not counted in the rounds.  The files are made once, in the build folder, by repeating a corpus
// file's DATA (synthetic DATA when the corpus is absent), and are kept for later runs.

#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/FcsListCodec.h"

#include "BenchFcsFile.h"
#include "BenchLimits.h"
#include "BenchRounds.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace zv::fcs;

namespace {

constexpr qint32 kEvents = 20000;
constexpr qint32 kParameters = 12;

std::vector<quint8> RandomBytes(size_t n)
{
    std::mt19937 random(7);
    std::vector<quint8> bytes(n);
    for (auto& b : bytes)
        b = quint8(random());
    return bytes;
}

// The limit loop of the width over the values.
void ByteSwap(const quint8* src, size_t values, qint32 width, quint32* out)
{
    if (width == 4)
        zvbench::ByteSwap32Limit(src, values, out);
    else
        zvbench::ByteSwap16Limit(src, values, out);
}

// Decoding of a block in memory.  With a limit width the decode runs in rounds beside the byte
// swap of the block's values at that width; without one it is timed alone.
void Decode(benchmark::State& state, qint32 type, qint32 width, bool both, qint32 limitWidth)
{
    const std::array<std::array<quint8, 4>, 4> big{{{0}, {1, 0}, {2, 1, 0}, {3, 2, 1, 0}}};
    const ListLayout layout = MakeListLayout(type, std::vector<qint32>(kParameters, width),
                                             std::vector<double>(kParameters, 1024.0), big, false);
    std::vector<quint8> bytes = RandomBytes(size_t(kEvents) * layout.bytesPerEvent + 1);
    if (type == kTypeFloat)  // finite values, so the not-finite path is not the one measured
        for (size_t i = 1; i + 4 <= bytes.size(); i += 4)
            bytes[i] &= 0x3F;
    CUIntBuffer uints(kEvents, kParameters);
    CFloatBuffer floats(kEvents, kParameters);
    // From byte 1: DATA segments start at odd offsets in real files.
    auto ours = [&] {
        benchmark::DoNotOptimize(DecodeListBlock(bytes.data() + 1, bytes.size() - 1, layout, uints, floats, both));
    };
    const qint64 blockBytes = qint64(kEvents) * layout.bytesPerEvent;
    auto processed = [&] {
        state.SetBytesProcessed(state.iterations() * blockBytes);
        state.SetItemsProcessed(state.iterations() * qint64(kEvents));
    };
    if (limitWidth == 0) {
        for (auto _ : state)
            state.SetIterationTime(zvbench::TimeCalls(ours, 1));
        processed();
        return;
    }
    // The limit of the same work: the byte swap, and with both kinds the conversion into the other
    // kind too.
    const size_t values = size_t(blockBytes) / size_t(limitWidth);
    std::vector<quint32> out(values);
    std::vector<quint32> otherUInts(both ? values : 0);
    std::vector<float> otherFloats(both ? values : 0);
    auto limit = [&] {
        ByteSwap(bytes.data() + 1, values, limitWidth, out.data());
        if (both && type == kTypeInteger)
            zvbench::UIntsToFloatsLimit(out.data(), values, otherFloats.data());
        else if (both)
            zvbench::FloatsToUIntsLimit(reinterpret_cast<const float*>(out.data()), values, otherUInts.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(otherUInts.data());
        benchmark::DoNotOptimize(otherFloats.data());
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, limit);
    processed();
    rounds.Report(state, zvbench::TimeUnit::Microsecond);
    rounds.ReportRate(state, "GB_per_s", double(blockBytes) / 1e9);
}

// --- The read road over large files ---------------------------------------------------------------

constexpr qint64 kLargeDataBytes = 400LL * 1024 * 1024;

struct LargeFile
{
    QString path;
    qint32 width = 4;        // bytes per value
    qint32 parameters = 0;
    qint64 dataBytes = 0;
    qint64 events = 0;
};

// The DATA bytes of a corpus data set, read through the data set's road; empty when absent.
QByteArray CorpusData(const QString& relative, qint32* parameters)
{
    QFile file(QStringLiteral(ZORVANE_FCS_CORPUS) + "/files/" + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    CFCSDataSet dataSet(0);
    CCytometerDictionary dictionary;
    try {
        if (!dataSet.Read(&file, &dictionary, 0))
            return {};
    } catch (int) {
        return {};
    }
    const CFCSConfigSection* data = dataSet.GetConfig()->GetSection(CFCSConfig::DATA);
    *parameters = dataSet.GetParameters()->GetParameterCount();
    file.seek(data->GetStart());
    return file.read(data->GetLength());
}

// An FCS 3.0 data set of big-endian list-mode DATA: the block repeated to at least 400 MB of whole
// events.
bool WriteLargeFile(const LargeFile& large, const QByteArray& block, const QByteArray& type, quint64 range)
{
    zvbench::FcsListFile layout;
    layout.events = large.events;
    for (int p = 1; p <= large.parameters; ++p)
        layout.shortNames << QStringLiteral("P%1").arg(p);
    layout.range = double(range);
    layout.dataType = type;
    layout.bytesPerValue = large.width;
    layout.version = "FCS3.0";
    return zvbench::WriteFcsListFile(large.path, layout, block);
}

// The float32 or int16 file, made on the first call.
const LargeFile& Large(bool float32)
{
    static LargeFile files[2];
    LargeFile& large = files[float32 ? 0 : 1];
    if (!large.path.isEmpty())
        return large;
    large.width = float32 ? 4 : 2;
    QByteArray block = CorpusData(float32 ? "cytoflow__cytoflow/docs/examples-basic/data/Saeys_11.fcs"
                                          : "RGLab__flowCore/unitTests/InOutEventsTests/FCS_Files/"
                                            "fcs2_int16_50000ev_8par_random.fcs",
                                  &large.parameters);
    const bool corpus = !block.isEmpty() && large.parameters > 0 && block.size() >= large.width * large.parameters;
    if (!corpus) {
        // Synthetic: random big-endian values, floats kept finite.
        large.parameters = float32 ? 20 : 8;
        const std::vector<quint8> random = RandomBytes(size_t(50000) * large.width * large.parameters);
        block = QByteArray(reinterpret_cast<const char*>(random.data()), qsizetype(random.size()));
        if (float32)
            for (qsizetype i = 0; i < block.size(); i += 4)
                block[i] = char(block[i] & 0x3F);
    }
    const qint64 bytesPerEvent = qint64(large.width) * large.parameters;
    large.events = (kLargeDataBytes + bytesPerEvent - 1) / bytesPerEvent;
    large.dataBytes = large.events * bytesPerEvent;
    large.path = QStringLiteral(ZORVANE_BENCH_DATA_DIR "/fcs_list_%1_%2.fcs")
                     .arg(float32 ? "float32be" : "int16be", corpus ? "corpus" : "synthetic");
    const QFileInfo info(large.path);
    if (!info.exists() || info.size() < large.dataBytes) {
        if (!WriteLargeFile(large, block, float32 ? "F" : "I", float32 ? 262144 : 65536))
            large.path.clear();
    }
    return large;
}

// The data set of the file, read up to its DATA; null (with the run marked) when it cannot be.
struct OpenDataSet
{
    QFile file;
    CFCSDataSet dataSet{0};
    CCytometerDictionary dictionary;
    CFCSListData* data = nullptr;

    OpenDataSet(benchmark::State& state, const LargeFile& large, qint32 eventsPerBuffer)
    {
        file.setFileName(large.path);
        dataSet.SetIntProperty(CFCSDataSet::kEventsPerBufferKey, eventsPerBuffer, CPropertyManager::kSilent);
        bool read = false;
        try {
            read = file.open(QIODevice::ReadOnly) && dataSet.Read(&file, &dictionary, 0);
        } catch (int) {
        }
        data = read ? dynamic_cast<CFCSListData*>(dataSet.GetData()) : nullptr;
        if (!data || data->GetTotalEvents() != large.events || data->GetEventsPerBlock() != eventsPerBuffer) {
            data = nullptr;
            state.SkipWithError("the large FCS file does not read as list-mode DATA of the block size asked for");
        }
    }
};

// One read pass of the whole DATA into buffers of floats or integers; the events delivered.
qint64 ReadPass(CFCSListData* data, bool floats)
{
    qint64 events = 0;
    if (floats ? data->ResetFloatRead(CFCSData::kFileDevice) : data->ResetUIntRead(CFCSData::kFileDevice)) {
        bool more = true;
        while (more) {
            more = floats ? data->ReadNextFloatBuffer() : data->ReadNextUIntBuffer();
            events += floats ? data->EnsureFloatBuffer()->GetUsedEvents() : data->EnsureUIntBuffer()->GetUsedEvents();
        }
    }
    return events;
}

// The road over the float32 (or int16) file into float (or integer) buffers, in rounds beside the
// byte swap of the same DATA bytes in memory into a block of 32-bit values of the road's size.
void ReadRoad(benchmark::State& state, bool float32, bool floats)
{
    const qint32 eventsPerBuffer = qint32(state.range(0));
    const LargeFile& large = Large(float32);
    if (large.path.isEmpty()) {
        state.SkipWithError("the large FCS file could not be written in the build folder");
        return;
    }
    QByteArray bytes;
    {
        QFile file(large.path);
        if (file.open(QIODevice::ReadOnly) && file.seek(file.size() - 8 - large.dataBytes))
            bytes = file.read(large.dataBytes);
    }
    if (bytes.size() != large.dataBytes) {
        state.SkipWithError("the DATA of the large FCS file could not be held in memory");
        return;
    }
    OpenDataSet open(state, large, eventsPerBuffer);
    if (!open.data)
        return;

    // The first pass of the data set: its buffers are touched for the first time.
    const double start = zvbench::ThreadSeconds();
    const qint64 firstEvents = ReadPass(open.data, floats);
    const double firstSeconds = zvbench::ThreadSeconds() - start;
    if (firstEvents != large.events) {
        state.SkipWithError("a read pass delivered another number of events");
        return;
    }

    bool allEvents = true;
    auto road = [&] { allEvents = ReadPass(open.data, floats) == large.events && allEvents; };
    const size_t blockValues = size_t(eventsPerBuffer) * size_t(large.parameters);
    std::vector<quint32> out(blockValues);
    const auto* data = reinterpret_cast<const quint8*>(bytes.constData());
    const size_t values = size_t(bytes.size()) / size_t(large.width);
    auto limit = [&] {
        for (size_t at = 0; at < values; at += blockValues)
            ByteSwap(data + at * large.width, std::min(blockValues, values - at), large.width, out.data());
        benchmark::DoNotOptimize(out.data());
    };
    // Every timing is one pass: a pass lasts long enough to be read.
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, road, limit, 0);
    if (!allEvents)
        state.SkipWithError("a read pass delivered another number of events");
    state.SetBytesProcessed(state.iterations() * large.dataBytes);
    state.SetItemsProcessed(state.iterations() * large.events);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    rounds.ReportRate(state, "GB_per_s", double(large.dataBytes) / 1e9);
    state.counters["first_ms"] = firstSeconds * 1e3;
    state.counters["first_over_later"] = firstSeconds / rounds.Figures().oursSeconds;
}

}  // namespace

static void BM_FcsDecodeFloat32Big(benchmark::State& state) { Decode(state, kTypeFloat, 4, false, 4); }
// Floats and, converted from them, integers (what ReadNextUIntBuffer fills for float data).
static void BM_FcsDecodeFloat32BigBoth(benchmark::State& state) { Decode(state, kTypeFloat, 4, true, 4); }
static void BM_FcsDecodeInt16Big(benchmark::State& state) { Decode(state, kTypeInteger, 2, false, 2); }
// Integers and, converted from them, floats.
static void BM_FcsDecodeInt16BigBoth(benchmark::State& state) { Decode(state, kTypeInteger, 2, true, 2); }
static void BM_FcsDecodeInt32Big(benchmark::State& state) { Decode(state, kTypeInteger, 4, false, 4); }
static void BM_FcsDecodeDoubleBig(benchmark::State& state) { Decode(state, kTypeDouble, 8, false, 0); }
static void BM_FcsReadRoadFloat32Big(benchmark::State& state) { ReadRoad(state, true, true); }
static void BM_FcsReadRoadFloat32BigAsUInts(benchmark::State& state) { ReadRoad(state, true, false); }
static void BM_FcsReadRoadInt16Big(benchmark::State& state) { ReadRoad(state, false, false); }

BENCHMARK(BM_FcsDecodeFloat32Big)->Apply(zvbench::Rounds<15>);
BENCHMARK(BM_FcsDecodeFloat32BigBoth)->Apply(zvbench::Rounds<15>);
BENCHMARK(BM_FcsDecodeInt16Big)->Apply(zvbench::Rounds<15>);
BENCHMARK(BM_FcsDecodeInt16BigBoth)->Apply(zvbench::Rounds<15>);
BENCHMARK(BM_FcsDecodeInt32Big)->Apply(zvbench::Rounds<15>);
BENCHMARK(BM_FcsDecodeDoubleBig)->UseManualTime();
BENCHMARK(BM_FcsReadRoadFloat32Big)
    ->Arg(300000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(zvbench::Rounds<>);
BENCHMARK(BM_FcsReadRoadFloat32BigAsUInts)->Arg(300000)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_FcsReadRoadInt16Big)->Arg(300000)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
