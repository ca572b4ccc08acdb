// The list-mode road: ProcessFile over a 3,000,000-event, 20-parameter float file.
//
// The file repeats Saeys_11.fcs's events (synthetic events without the corpus) and carries its
// spill matrix as $SPILLOVER; it is written once in the build folder.  The engine runs with the
// dither on and HyperLog columns (the default transform of a 262144 range), one pass, packets of
// 300,000 events.  Figures in parameter-values per second, single thread:
//   BM_ListModeRoad              ProcessFile as a whole (decode, linear, compensation, transform,
//                                sampling) against the limit: plain loops doing the road's
//                                arithmetic on in-memory arrays of one packet (its events), a block
//                                of rows at a time, ten times: dither and clamp, the spill block
//                                product in double and clamp, and per column the gather, the
//                                column transform of the road's own transformation, clamp and the
//                                median's bins (BenchLimits.cpp, -O3 -march=native, except the
//                                column transform, which is the transformation's own);
//   BM_ListModeRoadCompensation  the compensated group on the store's packet against the limit's
//                                compensation part;
//   BM_ListModeRoadTransformed   the transformed group on the store's packet against the limit's
//                                transformed part;
//   BM_ListModeRoadDecode        the FCS decode of the file alone (ResetFloatRead /
//                                ReadNextFloatBuffer), the median of seven passes.
// Every pair runs in interleaved rounds (BenchRounds.h): the counters give both times per call, the
// median ratio ours / limit with its spread, the aim, and both rates in values per second.

#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CRandomArray.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/ListModeKernels.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSParameter.h"

#include "BenchFcsFile.h"
#include "BenchLimits.h"
#include "BenchRounds.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr qint64 kEvents = 3000000;
constexpr qint32 kPacket = 300000;
constexpr qint32 kColumns = 20;
constexpr double kRoadAim = 1.5;
constexpr double kStageAim = 1.3;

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
    zvbench::FcsListFile layout;
    layout.events = kEvents;
    for (int p = 1; p <= 20; ++p)
        layout.shortNames << road.shortNames.value(p - 1, QStringLiteral("P%1").arg(p));
    layout.spillNames = road.names;
    layout.spill = road.spill;
    if (QFileInfo(road.path).size() <= zvbench::FcsDataBytes(layout) &&
        !zvbench::WriteFcsListFile(road.path, layout, block))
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

// The limit: the road's arithmetic in plain loops over in-memory arrays of one packet.
struct PlainPacket
{
    static constexpr std::size_t kBlock = std::size_t(zv::lm::kRoadBlockRows);
    std::size_t rows = 0;
    std::vector<float> raw, linear, compensated, transformed;
    std::vector<double> table;
    std::vector<double> scratch;
    std::vector<std::int32_t> blockColumns;
    std::vector<double> blockMatrix;
    std::vector<zvbench::ObservedRange> linearRanges, compensatedRanges;
    std::vector<const CTransformation*> transformations;
    std::vector<float> low, high, observedLow, observedHigh;
    std::vector<std::vector<int>> binCounts;
    std::vector<zvbench::BinsLimit> bins;

    // The packet's events are the data set's first buffer; the transforms and clamps are the
    // road's own columns'.
    PlainPacket(const CFloatBuffer& events, const QList<double>& dither, const CMatrix<double>& m,
                CTransformedParamGroup* group)
        : rows(std::size_t(events.GetUsedEvents())), raw(events.GetValues(), events.GetValues() + rows * kColumns),
          linear(raw.size()), compensated(raw.size()), transformed(raw.size()), table(dither.begin(), dither.end()),
          scratch(kBlock), linearRanges(kColumns), compensatedRanges(kColumns), low(kColumns), high(kColumns),
          observedLow(kColumns), observedHigh(kColumns), binCounts(kColumns, std::vector<int>(100)), bins(kColumns)
    {
        const zv::lm::SpillBlock block = zv::lm::ExtractSpillBlock(m);
        blockColumns.assign(block.columns.begin(), block.columns.end());
        blockMatrix = block.matrix;
        for (qint32 c = 0; c < kColumns; ++c) {
            CTransformedParam* column = group->GetColumn(c);
            transformations.push_back(column->GetTransform().AcquireTransformation());
            low[std::size_t(c)] = float(column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey));
            high[std::size_t(c)] = float(column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey));
        }
        Reset();
    }

    void Reset()
    {
        constexpr double inf = std::numeric_limits<double>::infinity();
        for (std::size_t c = 0; c < std::size_t(kColumns); ++c) {
            linearRanges[c] = {inf, -inf};
            compensatedRanges[c] = {inf, -inf};
            observedLow[c] = float(inf);
            observedHigh[c] = float(-inf);
            std::fill(binCounts[c].begin(), binCounts[c].end(), 0);
            bins[c] = zvbench::BinsLimit{0, 0, 0, inf, -inf, binCounts[c].data(), 100, 0, 100, 1};
        }
    }

    void Linear(std::size_t r0, std::size_t count)
    {
        zvbench::DitherClampRowsLimit(raw.data() + r0 * kColumns, linear.data() + r0 * kColumns, count, kColumns, r0,
                                      table.data(), table.size(), -262144, 262144, linearRanges.data());
    }

    void Compensation(std::size_t r0, std::size_t count)
    {
        zvbench::SpillRowsLimit(linear.data() + r0 * kColumns, compensated.data() + r0 * kColumns, count, kColumns,
                                blockColumns.data(), blockColumns.size(), blockMatrix.data(), -262144, 262144,
                                compensatedRanges.data());
    }

    void Transform(std::size_t r0, std::size_t count)
    {
        for (std::size_t c = 0; c < std::size_t(kColumns); ++c) {
            zvbench::GatherColumnLimit(compensated.data() + r0 * kColumns + c, kColumns, count, scratch.data());
            transformations[c]->LinearToTransformedColumn(scratch.data(), scratch.data(), count);
            zvbench::ClampBinColumnLimit(scratch.data(), count, transformed.data() + r0 * kColumns + c, kColumns,
                                         low[c], high[c], observedLow[c], observedHigh[c], bins[c]);
        }
    }

    template <class Stage>
    void Blocks(Stage stage)
    {
        for (std::size_t r0 = 0; r0 < rows; r0 += kBlock)
            stage(r0, std::min(kBlock, rows - r0));
    }

    void Run()
    {
        Reset();
        Blocks([this](std::size_t r0, std::size_t count) {
            Linear(r0, count);
            Compensation(r0, count);
            Transform(r0, count);
        });
        benchmark::DoNotOptimize(transformed.data());
    }
    void RunCompensation()
    {
        Blocks([this](std::size_t r0, std::size_t count) { Compensation(r0, count); });
        benchmark::DoNotOptimize(compensated.data());
    }
    void RunTransform()
    {
        Blocks([this](std::size_t r0, std::size_t count) { Transform(r0, count); });
        benchmark::DoNotOptimize(transformed.data());
    }
};

// The engine on the road's file after a first run (which builds the compensation matrix and
// chooses the transforms), and the limit of its packet.
struct Road
{
    BenchOwner owner;
    QFile file;
    CFCSDataSet dataSet{0};
    CCytometerDictionary dictionary;
    std::unique_ptr<PlainPacket> plain;
    CListModeEngine* engine = nullptr;
    const RoadFile* road = nullptr;

    explicit Road(benchmark::State& state)
    {
        road = &File();
        if (road->path.isEmpty()) {
            state.SkipWithError("the road's FCS file could not be written in the build folder");
            return;
        }
        CListModeEngine* e = owner.engine;
        e->SetIntProperty(CListModeEngine::kNumPacketEventsKey, kPacket, CPropertyManager::kSilent);
        e->SetIntProperty(CListModeEngine::kMaxProcessIterationsKey, 1, CPropertyManager::kSilent);
        e->GetTransformedParamGroup()->SetDoubleProperty(CTransformedParamGroup::kTransformResolutionKey, 100,
                                                         CPropertyManager::kSilent);
        file.setFileName(road->path);
        bool read = false;
        try {
            read = file.open(QIODevice::ReadOnly) && dataSet.Read(&file, &dictionary, 0);
        } catch (int) {
        }
        if (!read) {
            state.SkipWithError("the road's FCS file does not read");
            return;
        }
        e->SetDataSetObject(&dataSet);
        e->ProcessAllPackets();
        // The first packet of the file, for the limit.
        auto* data = dynamic_cast<CFCSListData*>(dataSet.GetData());
        bool first = data && data->ResetFloatRead(CFCSData::kFileDevice);
        if (first) {
            data->ReadNextFloatBuffer();
            first = data->EnsureFloatBuffer()->GetUsedEvents() == kPacket;
        }
        if (!first || e->GetTransformedParamGroup()->GetChildCount() != kColumns) {
            state.SkipWithError("the road's first packet does not read");
            return;
        }
        plain = std::make_unique<PlainPacket>(*data->EnsureFloatBuffer(), owner.random->values(),
                                              e->GetCompensatedParamGroup()->GetCompensationMatrix(),
                                              e->GetTransformedParamGroup());
        engine = e;
    }
    ~Road()
    {
        if (!engine)
            return;
        for (qint32 c = 0; c < kColumns; ++c)
            engine->GetTransformedParamGroup()->GetColumn(c)->GetTransform().ReleaseTransformation();
    }
};

void ReportValues(benchmark::State& state, const zvbench::InterleavedRounds& rounds, double values, double aim)
{
    rounds.Report(state, zvbench::TimeUnit::Millisecond, aim);
    rounds.ReportRate(state, "values_per_s", values);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(values));
}

void BM_ListModeRoad(benchmark::State& state)
{
    Road road(state);
    if (!road.engine)
        return;
    const qint64 packets = kEvents / kPacket;
    auto ours = [&] { road.engine->ProcessAllPackets(); };
    auto limit = [&] {
        for (qint64 p = 0; p < packets; ++p)
            road.plain->Run();
    };
    // Every timing is one run: a run lasts long enough to be read.
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, limit, 0);
    ReportValues(state, rounds, double(kEvents) * kColumns, kRoadAim);
    state.SetLabel(road.road->corpus ? "Saeys_11 repeated" : "synthetic");
}

void BM_ListModeRoadCompensation(benchmark::State& state)
{
    Road road(state);
    if (!road.engine)
        return;
    CCompensatedParamGroup* group = road.engine->GetCompensatedParamGroup();
    auto ours = [&] {
        group->SetUpdateFlag(true);
        group->ProcessPacket();
    };
    auto limit = [&] { road.plain->RunCompensation(); };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, limit);
    ReportValues(state, rounds, double(kPacket) * kColumns, kStageAim);
    state.counters["spill_block"] = double(road.plain->blockColumns.size());
}

void BM_ListModeRoadTransformed(benchmark::State& state)
{
    Road road(state);
    if (!road.engine)
        return;
    CTransformedParamGroup* group = road.engine->GetTransformedParamGroup();
    group->SetUpdateFlag(true);
    group->PrepareColumnTransforms();
    auto ours = [&] {
        group->SetUpdateFlag(true);
        group->ProcessPacket();
    };
    auto limit = [&] { road.plain->RunTransform(); };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, limit);
    group->EndPass();
    ReportValues(state, rounds, double(kPacket) * kColumns, kStageAim);
}

void BM_ListModeRoadDecode(benchmark::State& state)
{
    Road road(state);
    if (!road.engine)
        return;
    auto* data = dynamic_cast<CFCSListData*>(road.dataSet.GetData());
    std::vector<double> seconds;
    for (auto _ : state) {
        const double start = zvbench::ThreadSeconds();
        if (data->ResetFloatRead(CFCSData::kFileDevice))
            while (data->ReadNextFloatBuffer()) {
            }
        const double pass = zvbench::ThreadSeconds() - start;
        seconds.push_back(pass);
        state.SetIterationTime(pass);
    }
    state.counters["values_per_s"] = double(kEvents) * kColumns / zvbench::Median(seconds);
}

}  // namespace

BENCHMARK(BM_ListModeRoad)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<7>);
BENCHMARK(BM_ListModeRoadCompensation)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<15>);
BENCHMARK(BM_ListModeRoadTransformed)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<15>);
BENCHMARK(BM_ListModeRoadDecode)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<7>);
