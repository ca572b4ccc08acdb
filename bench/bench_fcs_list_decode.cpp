// List-mode DATA decoding.
//
// The codec alone: events per second and bytes per second for float32, int16, int32 and double
// big-endian blocks in memory, against a plain byte-swap loop over the same bytes.
//
// The read road: a float32 and an int16 big-endian file of at least 400 MB, read through the data
// set's own road (CFCSListData reading buffers of 300000 events), single thread, against the
// byte-swap loop over the same DATA bytes held in memory (the limit).  Besides bytes_per_second
// and items_per_second each road benchmark reports limit_bytes_per_second and road_over_limit
// (the road's speed as a fraction of the limit).  The files are made once, in the build folder,
// by repeating a corpus file's DATA (synthetic DATA when the corpus is absent), and are kept for
// later runs.

#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/FcsListCodec.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <benchmark/benchmark.h>

#include <chrono>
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

// The plain byte swap of big-endian fields of 2 or 4 bytes into 32-bit values.
void ByteSwap(const quint8* src, size_t values, qint32 width, quint32* out)
{
    if (width == 4) {
        for (size_t i = 0; i < values; ++i) {
            quint32 x;
            std::memcpy(&x, src + 4 * i, 4);
            out[i] = __builtin_bswap32(x);
        }
    } else {
        for (size_t i = 0; i < values; ++i)
            out[i] = quint32(src[2 * i + 1]) | quint32(src[2 * i]) << 8;
    }
}

void Decode(benchmark::State& state, qint32 type, qint32 width, bool both = true)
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
    for (auto _ : state) {
        // From byte 1: DATA segments start at odd offsets in real files.
        benchmark::DoNotOptimize(DecodeListBlock(bytes.data() + 1, bytes.size() - 1, layout, uints, floats, both));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * qint64(kEvents) * layout.bytesPerEvent);
    state.SetItemsProcessed(state.iterations() * qint64(kEvents));
}

void ByteSwapLimit(benchmark::State& state, qint32 width)
{
    const size_t values = size_t(kEvents) * kParameters;
    std::vector<quint8> bytes = RandomBytes(values * width + 1);
    std::vector<quint32> out(values);
    for (auto _ : state) {
        ByteSwap(bytes.data() + 1, values, width, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * qint64(values) * width);
    state.SetItemsProcessed(state.iterations() * qint64(kEvents));
}

// --- The read road over large files ---------------------------------------------------------------

constexpr qint64 kLargeDataBytes = 400LL * 1024 * 1024;
constexpr qint32 kEventsPerBuffer = 300000;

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
// events.  The HEADER gives the DATA offsets as 0 (they need more than 8 digits); the keywords hold
// them.
bool WriteLargeFile(const LargeFile& large, const QByteArray& block, const QByteArray& type, quint64 range)
{
    const qint64 bytesPerEvent = qint64(large.width) * large.parameters;
    QByteArray keywords = "/$MODE/L/$DATATYPE/" + type + "/$BYTEORD/4,3,2,1/$PAR/" +
                          QByteArray::number(large.parameters) + "/$TOT/" + QByteArray::number(large.events) +
                          "/$NEXTDATA/0/";
    for (int p = 1; p <= large.parameters; ++p) {
        const QByteArray n = QByteArray::number(p);
        keywords += "$P" + n + "N/P" + n + "/$P" + n + "B/" + QByteArray::number(8 * large.width) + "/$P" + n + "R/" +
                    QByteArray::number(range) + "/$P" + n + "E/0,0/";
    }
    // Fixed-width offset values, so that the TEXT length does not depend on them.
    const qint64 textStart = 58;
    const qint64 offsetsLength = QByteArray("$BEGINDATA/" + QByteArray(20, '0') + "/$ENDDATA/" + QByteArray(20, '0') + "/").size();
    const qint64 dataStart = textStart + keywords.size() + offsetsLength + 1;  // one byte more: an odd start
    const qint64 dataEnd = dataStart + large.dataBytes - 1;
    keywords += "$BEGINDATA/" + QByteArray::number(dataStart).rightJustified(20, '0') + "/$ENDDATA/" +
                QByteArray::number(dataEnd).rightJustified(20, '0') + "/";
    QByteArray header = "FCS3.0    ";
    for (const qint64 field : {textStart, textStart + qint64(keywords.size()) - 1, qint64(0), qint64(0), qint64(0),
                               qint64(0)})
        header += QByteArray::number(field).rightJustified(8, ' ');
    QFile out(large.path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(header);
    out.write(keywords);
    out.write(QByteArray(dataStart - textStart - keywords.size(), ' '));
    const qint64 blockEvents = block.size() / bytesPerEvent;
    for (qint64 events = 0; events < large.events; events += blockEvents)
        out.write(block.constData(), std::min(blockEvents, large.events - events) * bytesPerEvent);
    out.write("00000000");
    return out.error() == QFileDevice::NoError;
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

// Byte-swap speed over the file's DATA bytes in memory, into a block of 300000 events of 32-bit
// values (the same output the road fills), measured once.
double LimitBytesPerSecond(const LargeFile& large)
{
    QFile file(large.path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    file.seek(file.size() - 8 - large.dataBytes);
    const QByteArray data = file.read(large.dataBytes);
    const size_t blockValues = size_t(kEventsPerBuffer) * large.parameters;
    std::vector<quint32> out(blockValues);
    const auto* bytes = reinterpret_cast<const quint8*>(data.constData());
    const size_t values = size_t(data.size()) / size_t(large.width);
    double best = 0;
    for (int pass = 0; pass < 3; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t at = 0; at < values; at += blockValues)
            ByteSwap(bytes + at * large.width, std::min(blockValues, values - at), large.width, out.data());
        benchmark::DoNotOptimize(out.data());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::max(best, double(data.size()) / seconds);
    }
    return best;
}

void ReadRoad(benchmark::State& state, bool float32)
{
    const LargeFile& large = Large(float32);
    if (large.path.isEmpty()) {
        state.SkipWithError("the large FCS file could not be written in the build folder");
        return;
    }
    QFile file(large.path);
    CFCSDataSet dataSet(0);
    CCytometerDictionary dictionary;
    bool read = false;
    try {
        read = file.open(QIODevice::ReadOnly) && dataSet.Read(&file, &dictionary, 0);
    } catch (int) {
    }
    auto* data = read ? dynamic_cast<CFCSListData*>(dataSet.GetData()) : nullptr;
    if (!data || data->GetTotalEvents() != large.events) {
        state.SkipWithError("the large FCS file does not read as list-mode DATA");
        return;
    }
    for (auto _ : state) {
        qint64 events = 0;
        if (float32 ? data->ResetFloatRead(CFCSData::kFileDevice) : data->ResetUIntRead(CFCSData::kFileDevice)) {
            bool more = true;
            while (more) {
                more = float32 ? data->ReadNextFloatBuffer() : data->ReadNextUIntBuffer();
                events += float32 ? data->EnsureFloatBuffer()->GetUsedEvents() : data->EnsureUIntBuffer()->GetUsedEvents();
            }
        }
        if (events != large.events)
            state.SkipWithError("a read pass delivered another number of events");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * large.dataBytes);
    state.SetItemsProcessed(state.iterations() * large.events);
    // The road's rate from the loop's own time, against the limit.
    const double limit = LimitBytesPerSecond(large);
    state.counters["limit_bytes_per_second"] = limit;
    state.counters["road_over_limit"] =
        benchmark::Counter(double(large.dataBytes) * double(state.iterations()) / limit, benchmark::Counter::kIsRate);
}

}  // namespace

static void BM_FcsDecodeFloat32Big(benchmark::State& state) { Decode(state, kTypeFloat, 4); }
// Only the data's own kind (what ReadNextFloatBuffer fills for float data).
static void BM_FcsDecodeFloat32BigNative(benchmark::State& state) { Decode(state, kTypeFloat, 4, false); }
static void BM_FcsDecodeInt16BigNative(benchmark::State& state) { Decode(state, kTypeInteger, 2, false); }
static void BM_FcsByteSwapFloat32Limit(benchmark::State& state) { ByteSwapLimit(state, 4); }
static void BM_FcsDecodeInt16Big(benchmark::State& state) { Decode(state, kTypeInteger, 2); }
static void BM_FcsByteSwapInt16Limit(benchmark::State& state) { ByteSwapLimit(state, 2); }
static void BM_FcsDecodeInt32Big(benchmark::State& state) { Decode(state, kTypeInteger, 4); }
static void BM_FcsDecodeDoubleBig(benchmark::State& state) { Decode(state, kTypeDouble, 8); }
static void BM_FcsReadRoadFloat32Big(benchmark::State& state) { ReadRoad(state, true); }
static void BM_FcsReadRoadInt16Big(benchmark::State& state) { ReadRoad(state, false); }

BENCHMARK(BM_FcsDecodeFloat32Big);
BENCHMARK(BM_FcsDecodeFloat32BigNative);
BENCHMARK(BM_FcsDecodeInt16BigNative);
BENCHMARK(BM_FcsByteSwapFloat32Limit);
BENCHMARK(BM_FcsDecodeInt16Big);
BENCHMARK(BM_FcsByteSwapInt16Limit);
BENCHMARK(BM_FcsDecodeInt32Big);
BENCHMARK(BM_FcsDecodeDoubleBig);
BENCHMARK(BM_FcsReadRoadFloat32Big)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FcsReadRoadInt16Big)->Unit(benchmark::kMillisecond)->UseRealTime();
