// The list-mode road: ProcessFile over a 3,000,000-event, 20-parameter float file.
//
// The file repeats Saeys_11.fcs's events (synthetic events without the corpus) and carries its
// spill matrix as $SPILLOVER; it is written once in the build folder.  The engine runs with the
// dither on and HyperLog columns (the default transform of a 262144 range), one pass, packets of
// 300,000 events.  Three figures in parameter-values per second, single thread:
//   road     ProcessFile as a whole (decode, linear, compensation, transform, sampling);
//   decode   the FCS decode of the same file alone (ResetFloatRead / ReadNextFloatBuffer);
//   limit    a plain loop doing the road's arithmetic on in-memory arrays of one packet: dither,
//            clamp, the spill block product in double, the column transform, clamp, median bin.
// The compensation and transformed stages are timed against their parts of the plain loop too.
// The rounds are interleaved (road, limit, road, limit ...) and the median ratio is printed.

#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CRandomArray.h"
#include "Graphics/CSmartTransform.h"
#include "Graphics/CTransformation.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/ListModeKernels.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSParameter.h"
#include "mathematics/CRunningMedian.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr qint64 kEvents = 3000000;
constexpr qint32 kPacket = 300000;
constexpr int kRounds = 5;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct RoadFile
{
    QString path;
    qint32 parameters = 20;
    CMatrix<double> spill;
    QStringList names;
    QStringList shortNames;  // $PnN of the 20 parameters
    bool corpus = false;
};

// The events and spill matrix of Saeys_11.fcs; empty when the corpus is absent.
QByteArray CorpusBlock(RoadFile& road)
{
    QFile file(QStringLiteral(ZORVANE_FCS_CORPUS) + "/files/cytoflow__cytoflow/docs/examples-basic/data/Saeys_11.fcs");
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
    if (dataSet.GetParameters()->GetParameterCount() != 20)
        return {};
    for (qint32 p = 0; p < 20; ++p)
        road.shortNames << dataSet.GetParameters()->GetParameterAt(p)->GetStringProperty(CFCSParameter::kShortNameKey);
    QStringList names;
    if (dataSet.ReadSpilloverMatrix(road.spill, &names))
        road.names = names;
    const CFCSConfigSection* data = dataSet.GetConfig()->GetSection(CFCSConfig::DATA);
    file.seek(data->GetStart());
    return file.read(data->GetLength());
}

const RoadFile& File()
{
    static RoadFile road;
    if (!road.path.isEmpty())
        return road;
    QByteArray block = CorpusBlock(road);
    road.corpus = !block.isEmpty();
    if (!road.corpus) {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> value(-200.0f, 200000.0f);
        block.resize(qsizetype(50000) * 20 * 4);
        for (qsizetype i = 0; i < block.size(); i += 4) {
            const float v = value(random);
            quint32 bits;
            std::memcpy(&bits, &v, 4);
            bits = __builtin_bswap32(bits);
            std::memcpy(block.data() + i, &bits, 4);
        }
    }
    if (road.names.isEmpty()) {
        // Eight detectors with a little spill into their neighbours.
        road.spill.SetSize(8, 8);
        for (int i = 0; i < 8; ++i) {
            road.names << QStringLiteral("P%1").arg(i + 5);
            for (int j = 0; j < 8; ++j)
                road.spill[i][j] = i == j ? 1.0 : (std::abs(i - j) == 1 ? 0.05 : 0.0);
        }
    }
    road.path = QStringLiteral(ZORVANE_BENCH_DATA_DIR "/listmode_road_%1.fcs").arg(road.corpus ? "corpus" : "synthetic");
    const qint64 bytesPerEvent = 4 * 20;
    const qint64 dataBytes = kEvents * bytesPerEvent;
    if (QFileInfo(road.path).size() > dataBytes)
        return road;
    QByteArray spillText = QByteArray::number(road.names.size());
    for (const QString& name : road.names)
        spillText += "," + name.toLatin1();
    for (int i = 0; i < road.spill.GetRows(); ++i)
        for (int j = 0; j < road.spill.GetCols(); ++j)
            spillText += "," + QByteArray::number(road.spill[i][j], 'g', 17);
    QByteArray keywords = "/$MODE/L/$DATATYPE/F/$BYTEORD/4,3,2,1/$PAR/20/$TOT/" + QByteArray::number(kEvents) +
                          "/$NEXTDATA/0/$SPILLOVER/" + spillText + "/";
    for (int p = 1; p <= 20; ++p) {
        const QByteArray n = QByteArray::number(p);
        const QByteArray name = road.shortNames.value(p - 1, QStringLiteral("P%1").arg(p)).toLatin1();
        keywords += "$P" + n + "N/" + name + "/$P" + n + "B/32/$P" + n + "R/262144/$P" + n + "E/0,0/";
    }
    const qint64 textStart = 58;
    const qint64 offsetsLength =
        QByteArray("$BEGINDATA/" + QByteArray(20, '0') + "/$ENDDATA/" + QByteArray(20, '0') + "/").size();
    const qint64 dataStart = textStart + keywords.size() + offsetsLength + 1;
    keywords += "$BEGINDATA/" + QByteArray::number(dataStart).rightJustified(20, '0') + "/$ENDDATA/" +
                QByteArray::number(dataStart + dataBytes - 1).rightJustified(20, '0') + "/";
    QByteArray header = "FCS3.1    ";
    for (const qint64 field : {textStart, textStart + qint64(keywords.size()) - 1, qint64(0), qint64(0), qint64(0),
                               qint64(0)})
        header += QByteArray::number(field).rightJustified(8, ' ');
    QFile out(road.path);
    if (!out.open(QIODevice::WriteOnly)) {
        road.path.clear();
        return road;
    }
    out.write(header);
    out.write(keywords);
    out.write(QByteArray(dataStart - textStart - keywords.size(), ' '));
    const qint64 blockEvents = block.size() / bytesPerEvent;
    for (qint64 events = 0; events < kEvents; events += blockEvents)
        out.write(block.constData(), std::min(blockEvents, kEvents - events) * bytesPerEvent);
    out.write("00000000");
    if (out.error() != QFileDevice::NoError)
        road.path.clear();
    return road;
}

// The application side of the engine: the dither table.
class BenchOwner : public CSmartObject
{
public:
    BenchOwner() : CSmartObject(QStringLiteral("App"), QString())
    {
        CDumbObject::ResetWellKnownObjects();
        random = new CRandomArray(QStringLiteral("Random Numbers"), CRandomArray::kUniform, 100000, -4321);
        AddChild(random);
        engine = new CListModeEngine(QStringLiteral("ListModeEngine"), QString());
        AddChild(engine);
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == zv::CommandBaseOf(zv::ClassIdOf("CRandomArray"))) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(random));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    CRandomArray* random = nullptr;
    CListModeEngine* engine = nullptr;
};

// The plain loop of one packet: the same arithmetic on in-memory arrays.
struct PlainPacket
{
    qint32 rows = kPacket;
    qint32 columns = 20;
    std::vector<float> raw, linear, compensated, transformed;
    std::vector<double> table;
    std::vector<double> scratch;
    zv::lm::SpillBlock block;
    std::vector<zv::lm::ColumnRange> ranges;
    CSmartTransform transform;
    std::vector<CRunningMedian> medians;

    PlainPacket(const QList<double>& dither, const CMatrix<double>& m)
        : raw(std::size_t(kPacket) * 20), linear(raw.size()), compensated(raw.size()), transformed(raw.size()),
          table(dither.begin(), dither.end()), scratch(kPacket), block(zv::lm::ExtractSpillBlock(m)), ranges(20),
          medians(20)
    {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> value(-200.0f, 200000.0f);
        for (float& v : raw)
            v = value(random);
        for (auto& r : ranges) {
            r.minimum = -262144;
            r.maximum = 262144;
            r.low = r.maximum;
            r.high = r.minimum;
        }
        transform.SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::HyperLog, 1);
        transform.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 262144, 1);
        transform.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, -1000, 1);
        transform.SetDoubleProperty(CSmartTransform::kMaxTransformRangeKey, 100, 1);
        transform.AcquireTransformation();
        for (auto& m : medians)
            m.SetRange(0, 100, 100);
    }

    void Run()
    {
        RunLinear();
        RunCompensation();
        RunTransform();
    }

    void RunLinear()
    {
        const qsizetype n = qsizetype(table.size());
        for (qint32 c = 0; c < columns; ++c) {
            qsizetype k = c % n;
            for (qint32 r = 0; r < rows; ++r) {
                double v = double(raw[std::size_t(r) * 20 + c]) + table[std::size_t(k)];
                if (++k == n)
                    k = 0;
                v = std::clamp(v, -262144.0, 262144.0);
                linear[std::size_t(r) * 20 + c] = float(v);
            }
        }
    }

    void RunCompensation()
    {
        const std::size_t b = block.columns.size();
        std::vector<double> in(b);
        for (qint32 r = 0; r < rows; ++r) {
            const float* src = &linear[std::size_t(r) * 20];
            float* dst = &compensated[std::size_t(r) * 20];
            for (qint32 c = 0; c < columns; ++c)
                dst[c] = src[c];
            for (std::size_t a = 0; a < b; ++a)
                in[a] = src[block.columns[a]];
            for (std::size_t l = 0; l < b; ++l) {
                double x = 0;
                for (std::size_t a = 0; a < b; ++a)
                    x += in[a] * block.matrix[a * b + l];
                dst[block.columns[l]] = float(std::clamp(x, -262144.0, 262144.0));
            }
        }
    }

    void RunTransform()
    {
        const CTransformation& t = *transform.GetTransformation();
        for (qint32 c = 0; c < columns; ++c) {
            for (qint32 r = 0; r < rows; ++r)
                scratch[std::size_t(r)] = compensated[std::size_t(r) * 20 + c];
            t.LinearToTransformedColumn(scratch.data(), scratch.data(), std::size_t(rows));
            for (qint32 r = 0; r < rows; ++r) {
                const float v = std::clamp(float(scratch[std::size_t(r)]), -10.0f, 100.0f);
                transformed[std::size_t(r) * 20 + c] = v;
                medians[std::size_t(c)].AddValue(v);
            }
        }
        benchmark::DoNotOptimize(transformed.data());
    }
};

void BM_ListModeRoad(benchmark::State& state)
{
    const RoadFile& road = File();
    if (road.path.isEmpty()) {
        state.SkipWithError("the road's FCS file could not be written in the build folder");
        return;
    }
    BenchOwner owner;
    CListModeEngine* engine = owner.engine;
    engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, kPacket, CPropertyManager::kSilent);
    engine->SetIntProperty(CListModeEngine::kMaxProcessIterationsKey, 1, CPropertyManager::kSilent);
    engine->GetTransformedParamGroup()->SetDoubleProperty(CTransformedParamGroup::kTransformResolutionKey, 100,
                                                          CPropertyManager::kSilent);
    QFile file(road.path);
    CFCSDataSet dataSet(0);
    CCytometerDictionary dictionary;
    bool read = false;
    try {
        read = file.open(QIODevice::ReadOnly) && dataSet.Read(&file, &dictionary, 0);
    } catch (int) {
    }
    if (!read) {
        state.SkipWithError("the road's FCS file does not read");
        return;
    }
    engine->SetDataSetObject(&dataSet);
    // A first run builds the compensation matrix and chooses the transforms.
    engine->ProcessAllPackets();

    PlainPacket plain(owner.random->values(), engine->GetCompensatedParamGroup()->GetCompensationMatrix());
    const double values = double(kEvents) * 20;
    std::vector<double> roadRates, limitRates, ratios, decodeRates;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            auto start = Clock::now();
            engine->ProcessAllPackets();
            const double roadSeconds = Seconds(start);
            start = Clock::now();
            for (qint64 done = 0; done < kEvents; done += kPacket)
                plain.Run();
            const double limitSeconds = Seconds(start);
            roadRates.push_back(values / roadSeconds);
            limitRates.push_back(values / limitSeconds);
            ratios.push_back(roadSeconds / limitSeconds);
            // The decode alone.
            auto* data = dynamic_cast<CFCSListData*>(dataSet.GetData());
            start = Clock::now();
            if (data && data->ResetFloatRead(CFCSData::kFileDevice))
                while (data->ReadNextFloatBuffer()) {
                }
            decodeRates.push_back(values / Seconds(start));
        }
    }
    // The two stages on the store's rows (the kept sample, one packet of rows) against their parts
    // of the plain loop.
    std::vector<double> compensationRatios, transformRatios;
    CCompensatedParamGroup* compensated = engine->GetCompensatedParamGroup();
    CTransformedParamGroup* transformed = engine->GetTransformedParamGroup();
    for (int round = 0; round < kRounds; ++round) {
        compensated->SetUpdateFlag(true);
        auto start = Clock::now();
        compensated->ProcessPacket();
        const double stage = Seconds(start);
        start = Clock::now();
        plain.RunCompensation();
        compensationRatios.push_back(stage / Seconds(start));
        transformed->SetUpdateFlag(true);
        transformed->PrepareColumnTransforms();
        start = Clock::now();
        transformed->ProcessPacket();
        const double transformStage = Seconds(start);
        transformed->EndPass();
        start = Clock::now();
        plain.RunTransform();
        transformRatios.push_back(transformStage / Seconds(start));
    }
    state.counters["compensation_over_limit"] = Median(compensationRatios);
    state.counters["transform_over_limit"] = Median(transformRatios);
    std::printf("stages on one packet: compensation/limit %.2f, transform/limit %.2f (aim <= 1.3 each)\n",
                Median(compensationRatios), Median(transformRatios));
    state.counters["road_values_per_s"] = Median(roadRates);
    state.counters["limit_values_per_s"] = Median(limitRates);
    state.counters["decode_values_per_s"] = Median(decodeRates);
    state.counters["road_over_limit"] = Median(ratios);
    std::printf("list-mode road (%s): road %.1f M values/s, decode %.1f M values/s, plain loop %.1f M values/s, "
                "median ratio road/limit %.2f (aim >= 20 M values/s and <= 1.5)\n",
                road.corpus ? "Saeys_11 repeated" : "synthetic", Median(roadRates) / 1e6, Median(decodeRates) / 1e6,
                Median(limitRates) / 1e6, Median(ratios));
}

}  // namespace

BENCHMARK(BM_ListModeRoad)->Iterations(1)->Unit(benchmark::kMillisecond);
