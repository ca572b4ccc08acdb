// Region and gate states, histograms and cluster identifiers over 300 000 rows of a 20-parameter
// packet, each against a plain loop doing the same work on the same row tables (the limit): the
// region group against a loop that tests every row of every region inline and writes its bit,
// the gate group against a loop that reads the operand bits row by row and writes the gate bit,
// the engine's histograms counting a packet (through their pass interface, gated by region R1)
// against a loop that tests the bit and bins the values inline, and the cluster identifiers of four flagged regions against a loop that
// builds each row's identifier and colour from the bits and counts the identifiers in a table.
// The histograms and the gates also show the memory floor: the time to read the bytes of the
// rows they read once.

#include "BenchRounds.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CData.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "ListModeEngine/CAllHistogramsData.h"
#include "ListModeEngine/CClusterEntry.h"
#include "ListModeEngine/CClusterIDGroup.h"
#include "ListModeEngine/CGateState.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CRegionState.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/HistogramFilling.h"
#include "Analysis/CRegionDefinition.h"

#include <cmath>
#include <cstring>
#include <map>
#include <random>

namespace {

constexpr int kRows = 300000;
constexpr int kParameters = 20;

struct Shape
{
    int p, q;
    std::vector<double> x, y;  // empty for an interval [x0, x1) given in low, high
    double low, high, bottom, top;
};

class StatesFixture
{
public:
    StatesFixture()
    {
        m_store = new CSmartListMode(QStringLiteral("SmartListModeName"), kRows, kParameters, 0, 0, 0);
        m_engine.AddChild(m_store);
        m_store->CreateChildren();
        m_regions = new CRegionStateGroup(QStringLiteral("RegionStateGroup"), QString());
        m_gates = new CGateStateGroup(QStringLiteral("GateStateGroup"), QString());
        m_engine.AddChild(m_regions);
        m_engine.AddChild(m_gates);
        CRowColumn::RowTable data = m_store->LockData();
        m_store->SetUsedRows(kRows);
        std::mt19937 random(3);
        std::uniform_real_distribution<float> value(0.0f, 1024.0f);
        for (int r = 0; r < kRows; ++r) {
            auto* row = reinterpret_cast<float*>(data[r][m_store->GetTransformedIndex()]);
            for (int c = 0; c < kParameters; ++c)
                row[c] = value(random);
        }
        m_store->UnlockData();
        AddInterval(0, 200, 700);
        AddInterval(1, 100, 900);
        for (const int vertices : {4, 16, 64})
            AddPolygon(2, 3, vertices);
        m_gates->AddGateState(QStringLiteral("G1"), QStringLiteral("R3"), true);
        m_gates->AddGateState(QStringLiteral("G2"), QStringLiteral("R1&!R2|G1"), true);
        m_gates->AddGateState(QStringLiteral("G3"), QStringLiteral("R1&R2|!R3&R4|(R5&!G1)|G2"), true);
        m_regions->BeginPass();
        m_gates->BeginPass();
        ProcessRegions();
        ProcessGates();
    }

    void ProcessRegions()
    {
        m_regions->SetUpdateFlag(true);
        m_regions->ProcessPacket();
    }
    void ProcessGates()
    {
        m_gates->SetUpdateFlag(true);
        m_gates->ProcessPacket();
    }

    // The plain loop of the regions: every row of every region tested inline.
    void ReferenceRegions()
    {
        m_store->LockData();
        const auto bits = m_store->GetGroupSpan(m_store->GetRegionStatesIndex());
        const auto values = m_store->GetGroupSpan(m_store->GetTransformedIndex());
        for (size_t s = 0; s < m_shapes.size(); ++s) {
            const Shape& shape = m_shapes[s];
            quint8* byte = bits.row0 + (s >> 3);
            const quint8 mask = quint8(1u << (s & 7));
            const quint8* row = values.row0;
            for (int r = 0; r < kRows; ++r, byte += bits.stride, row += values.stride) {
                const auto* v = reinterpret_cast<const float*>(row);
                bool inside;
                if (shape.x.empty()) {
                    const double a = v[shape.p];
                    inside = shape.low <= a && a < shape.high;
                } else {
                    const double x = v[shape.p], y = v[shape.q];
                    inside = false;
                    if (x >= shape.low && x <= shape.high && y >= shape.bottom && y <= shape.top) {
                        const size_t n = shape.x.size();
                        for (size_t i = 0, j = n - 1; i < n; j = i++) {
                            if ((shape.y[i] > y) != (shape.y[j] > y)
                                && x < (y - shape.y[i]) * (shape.x[j] - shape.x[i]) / (shape.y[j] - shape.y[i]) + shape.x[i])
                                inside = !inside;
                        }
                    }
                }
                *byte = inside ? quint8(*byte | mask) : quint8(*byte & ~mask);
            }
        }
        m_store->UnlockData();
    }

    // The plain per-row loop of the three gates.
    void ReferenceGates()
    {
        m_store->LockData();
        const auto regions = m_store->GetGroupSpan(m_store->GetRegionStatesIndex());
        const auto gates = m_store->GetGroupSpan(m_store->GetGateStatesIndex());
        quint8* g = gates.row0;
        const quint8* rg = regions.row0;
        for (int r = 0; r < kRows; ++r, g += gates.stride, rg += regions.stride) {
            const auto R = [rg](int k) { return ((rg[(k - 1) >> 3] >> ((k - 1) & 7)) & 1) != 0; };
            const bool g1 = R(3);
            const bool g2 = (R(1) && !R(2)) || g1;
            const bool g3 = (R(1) && R(2)) || (!R(3) && R(4)) || (R(5) && !g1) || g2;
            g[0] = quint8((g[0] & ~7) | int(g1) | (int(g2) << 1) | (int(g3) << 2));
        }
        m_store->UnlockData();
    }

    CSmartListMode* Store() const { return m_store; }
    CRegionStateGroup* Regions() const { return m_regions; }
    CSmartObject* Engine() { return &m_engine; }

private:
    void AddInterval(int parameter, double low, double high)
    {
        CRegionDefinition definition;
        definition.SetParameters({parameter});
        CMatrix<double> points(2, 2);
        points[0][0] = low;
        points[1][0] = high;
        definition.SetVertices(points);
        m_regions->AddRegionState(QStringLiteral("R%1").arg(m_shapes.size() + 1), definition, true);
        m_shapes.push_back({parameter, -1, {}, {}, low, high, 0, 1});
    }
    void AddPolygon(int p, int q, int vertices)
    {
        Shape shape{p, q, {}, {}, 1024, -1024, 1024, -1024};
        CMatrix<double> points(vertices, 2);
        for (int i = 0; i < vertices; ++i) {
            const double angle = 2 * M_PI * i / vertices;
            const double radius = i % 2 ? 250 : 400;
            points[i][0] = 512 + radius * std::cos(angle);
            points[i][1] = 512 + radius * std::sin(angle);
            shape.x.push_back(points[i][0]);
            shape.y.push_back(points[i][1]);
            shape.low = std::min(shape.low, points[i][0]);
            shape.high = std::max(shape.high, points[i][0]);
            shape.bottom = std::min(shape.bottom, points[i][1]);
            shape.top = std::max(shape.top, points[i][1]);
        }
        CRegionDefinition definition;
        definition.SetParameters({p, q});
        definition.SetVertices(points);
        definition.SetDoubleProperty(CRegionDefinition::kParameterDynamicRangeKey, 1024, CPropertyManager::kSilent);
        m_regions->AddRegionState(QStringLiteral("R%1").arg(m_shapes.size() + 1), definition, true);
        m_shapes.push_back(shape);
    }

    CSmartObject m_engine{QStringLiteral("Engine"), QString()};
    CSmartListMode* m_store = nullptr;
    CRegionStateGroup* m_regions = nullptr;
    CGateStateGroup* m_gates = nullptr;
    std::vector<Shape> m_shapes;
};

// The rows a histogram reads, gated by region R1 (bit column 0).
zv::lm::HistogramRows GatedRows(CSmartListMode* store)
{
    zv::lm::HistogramRows rows;
    const auto values = store->GetGroupSpan(store->GetTransformedIndex());
    const auto bits = store->GetGroupSpan(store->GetRegionStatesIndex());
    rows.values = values.row0;
    rows.valueStride = values.stride;
    rows.gateBits = bits.row0;
    rows.gateStride = bits.stride;
    rows.gateColumn = 0;
    rows.rows = kRows;
    return rows;
}

// The plain loop of a gated histogram of one or two axes of 256 bins, both mapped by axis.
void ReferenceHistogram(const zv::lm::HistogramRows& rows, const CData::AxisScale& axis, int xColumn, int yColumn,
                        double* counts)
{
    const quint8* value = rows.values;
    const quint8* bit = rows.gateBits;
    for (int r = 0; r < rows.rows; ++r, value += rows.valueStride, bit += rows.gateStride) {
        if (!(*bit & 1))
            continue;
        const auto* v = reinterpret_cast<const float*>(value);
        const double x = (double(v[xColumn]) - axis.transformedLow) * axis.scaleFactor + axis.lowScale;
        if (!(x >= 0 && x < 256))
            continue;
        if (yColumn < 0) {
            counts[int(x)] += 1;
            continue;
        }
        const double y = (double(v[yColumn]) - axis.transformedLow) * axis.scaleFactor + axis.lowScale;
        if (y >= 0 && y < 256)
            counts[int(x) * 256 + int(y)] += 1;
    }
}

// The memory floor: every byte of the rows of the groups read once.
quint64 ReadRowsOnce(CSmartListMode* store, std::initializer_list<qint32> groups)
{
    quint64 sum = 0;
    for (const qint32 group : groups) {
        const auto span = store->GetGroupSpan(group);
        // Whole 64-bit words, four sums in flight (the rows are 8-byte aligned blocks).
        const std::size_t words = std::size_t(span.stride) * kRows / 8;
        const auto* w = reinterpret_cast<const quint64*>(span.row0);
        quint64 a = 0, b = 0, c = 0, d = 0;
        std::size_t i = 0;
        for (; i + 4 <= words; i += 4)
            a += w[i], b += w[i + 1], c += w[i + 2], d += w[i + 3];
        for (; i < words; ++i)
            a += w[i];
        sum += a + b + c + d;
    }
    return sum;
}

// The floor's median time over as many rounds as the pair ran, and the figures it adds.
void ReportFloor(benchmark::State& state, const zvbench::InterleavedRounds& rounds, CSmartListMode* store,
                 std::initializer_list<qint32> groups)
{
    std::vector<double> floor;
    quint64 sink = 0;
    store->LockData();
    auto read = [&] { sink += ReadRowsOnce(store, groups); };
    const std::int64_t calls = zvbench::CallsFor(read, 0.02);
    for (int i = 0; i < rounds.Count(); ++i)
        floor.push_back(zvbench::TimeCalls(read, calls));
    store->UnlockData();
    benchmark::DoNotOptimize(sink);
    const double floorSeconds = zvbench::Median(floor);
    state.counters["floor_ms"] = floorSeconds * 1e3;
    state.counters["floor_ratio"] = floorSeconds > 0 ? rounds.Figures().oursSeconds / floorSeconds : 0.0;
}

// A list-mode engine with the same packet: 20 transformed parameters, each with a linear display
// transform over 0 .. 1024, the same random values, the region R1 = [200, 700) on parameter 0,
// and one histogram gated by it.  Its histograms are driven through the engine's pass interface.
class HistogramEngineFixture
{
public:
    explicit HistogramEngineFixture(int yColumn)
    {
        m_engine = new CListModeEngine(QStringLiteral("ListModeEngine"), QString());
        m_owner.AddChild(m_engine);
        m_store = m_engine->GetStore();
        m_store->GetTransformed()->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, kParameters,
                                                  CPropertyManager::kSilent);
        m_store->GetTransformed()->SetNumberOfColumns(kParameters);
        m_store->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kRows, CPropertyManager::kSilent);
        m_store->PerformMemoryAllocations();
        CTransformedParamGroup* transformed = m_engine->GetTransformedParamGroup();
        for (int c = 0; c < kParameters; ++c) {
            auto* param = new CTransformedParam(QStringLiteral("T%1").arg(c), QString());
            CSmartTransform& t = param->GetTransform();
            t.SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::Linear, CPropertyManager::kSilent);
            for (const qint32 key : {CSmartTransform::kMaxLinearRangeKey, CSmartTransform::kHighLinearRangeKey,
                                     CSmartTransform::kMaxTransformRangeKey})
                t.SetDoubleProperty(key, 1024.0, CPropertyManager::kSilent);
            for (const qint32 key : {CSmartTransform::kMinLinearRangeKey, CSmartTransform::kLowLinearRangeKey})
                t.SetDoubleProperty(key, 0.0, CPropertyManager::kSilent);
            transformed->AddChild(param);
        }
        CRowColumn::RowTable data = m_store->LockData();
        m_store->SetUsedRows(kRows);
        std::mt19937 random(3);
        std::uniform_real_distribution<float> value(0.0f, 1024.0f);
        for (int r = 0; r < kRows; ++r) {
            auto* row = reinterpret_cast<float*>(data[r][m_store->GetTransformedIndex()]);
            for (int c = 0; c < kParameters; ++c)
                row[c] = value(random);
        }
        m_store->UnlockData();
        auto* regions = dynamic_cast<CRegionStateGroup*>(m_engine->GetChild(QStringLiteral("RegionStateGroup")));
        CRegionDefinition definition;
        definition.SetParameters({0});
        CMatrix<double> points(2, 2);
        points[0][0] = 200;
        points[1][0] = 700;
        definition.SetVertices(points);
        regions->AddRegionState(QStringLiteral("R1"), definition, true);
        m_store->PerformMemoryAllocations();
        regions->BeginPass();
        regions->SetUpdateFlag(true);
        regions->ProcessPacket();

        m_histograms = dynamic_cast<CAllHistogramsData*>(m_engine->GetAllHistogramsData());
        m_histogram = new CData(256, yColumn < 0 ? 1 : 256, 1);
        m_histogram->SetIntProperty(CData::kXParameterKey, 4, CPropertyManager::kNotifyAlways);
        m_histogram->SetIntProperty(CData::kYParameterKey, yColumn, CPropertyManager::kNotifyAlways);
        m_histogram->SetIntProperty(CData::kGateModeKey, CData::kRegionEvents, CPropertyManager::kSilent);
        m_histogram->SetIntProperty(CData::kRegionGateIndexKey, 0, CPropertyManager::kSilent);
        m_histograms->AddChild(m_histogram);
        m_histograms->Setup();
    }

    bool Ready() const
    {
        return m_histograms && m_histograms->IsInUse(m_histogram) && m_store->GetUsedRows() == kRows
               && m_store->GetGroupSpan(m_store->GetTransformedIndex()).stride >= qsizetype(sizeof(float)) * kParameters;
    }
    // One packet: the engine flags the histograms and hands them the packet.
    void Process()
    {
        m_histograms->SetUpdateFlag(true);
        m_histograms->ProcessPacket();
    }
    CSmartListMode* Store() const { return m_store; }
    // The bin mapping the histogram's axes took from the parameters' display transforms (the same
    // for both axes).
    const CData::AxisScale& Axis() const { return m_histogram->GetAxisScale(0); }
    std::vector<double> Counts() const
    {
        const double* values = m_histogram->GetValues();
        return std::vector<double>(values, values + m_histogram->GetElementCount());
    }

private:
    CSmartObject m_owner{QStringLiteral("App"), QString()};
    CListModeEngine* m_engine = nullptr;
    CSmartListMode* m_store = nullptr;
    CAllHistogramsData* m_histograms = nullptr;
    CData* m_histogram = nullptr;
};

void HistogramBenchmark(benchmark::State& state, int yColumn)
{
    HistogramEngineFixture fixture(yColumn);
    if (!fixture.Ready()) {
        state.SkipWithError("the engine's histogram was not set up");
        return;
    }
    CSmartListMode* store = fixture.Store();
    std::vector<double> counts(std::size_t(256) * (yColumn < 0 ? 1 : 256), 0.0);
    auto ours = [&] { fixture.Process(); };
    auto reference = [&] {
        store->LockData();
        ReferenceHistogram(GatedRows(store), fixture.Axis(), 4, yColumn, counts.data());
        store->UnlockData();
    };
    // Both sides count the same bins.
    ours();
    reference();
    if (fixture.Counts() != counts) {
        state.SkipWithError("the histogram's counts differ from the plain loop's");
        return;
    }
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.3);
    ReportFloor(state, rounds, store, {store->GetTransformedIndex(), store->GetRegionStatesIndex()});
}

void BM_ListModeHistogram1D(benchmark::State& state)
{
    HistogramBenchmark(state, -1);
}
BENCHMARK(BM_ListModeHistogram1D)->Apply(zvbench::Rounds<>);

void BM_ListModeHistogram2D(benchmark::State& state)
{
    HistogramBenchmark(state, 5);
}
BENCHMARK(BM_ListModeHistogram2D)->Apply(zvbench::Rounds<>);

// The cluster identifiers of the four flagged regions R1 .. R4, in bits 0 .. 3.
void BM_ListModeClusterIDs(benchmark::State& state)
{
    StatesFixture fixture;
    CSmartListMode* store = fixture.Store();
    auto* clusters = new CClusterIDGroup(QStringLiteral("ClusterIDGroup"), QString());
    fixture.Engine()->AddChild(clusters);
    quint32 colors[4];
    for (int k = 0; k < 4; ++k) {
        CDumbObject* region = fixture.Regions()->GetChildren().at(k);
        colors[k] = 0xFF000000u | (0x30u << (8 * (k % 3))) | quint32(k);
        region->SetUIntProperty(CDumbObject::kColorKey, colors[k], CPropertyManager::kSilent);
        region->SetBoolProperty(CClusterIDGroup::kColorEventOnKey, true, CPropertyManager::kSilent);
    }
    clusters->SetBoolProperty(CClusterIDGroup::kColorEventOnKey, true, CPropertyManager::kSilent);
    clusters->SetupFromDataSet();
    store->PerformMemoryAllocations();
    fixture.ProcessRegions();
    clusters->BeginPass();
    auto ours = [&] {
        clusters->SetUpdateFlag(true);
        clusters->ProcessPacket();
    };
    std::map<quint64, CClusterEntry> table;
    auto reference = [&] {
        store->LockData();
        const auto bits = store->GetGroupSpan(store->GetRegionStatesIndex());
        const auto out = store->GetGroupSpan(store->GetClusterIDsIndex());
        double counts[16] = {};
        quint32 firstColor[16] = {};
        const quint8* b = bits.row0;
        quint8* o = out.row0;
        for (int r = 0; r < kRows; ++r, b += bits.stride, o += out.stride) {
            quint64 id = 0;
            quint32 red = 0, green = 0, blue = 0;
            for (int k = 0; k < 4; ++k) {
                if ((b[0] >> k) & 1) {
                    id |= quint64(1) << k;
                    red += (colors[k] >> 16) & 0xFF;
                    green += (colors[k] >> 8) & 0xFF;
                    blue += colors[k] & 0xFF;
                }
            }
            const quint64 color = id ? (0xFF000000u | ((red & 0xFF) << 16) | ((green & 0xFF) << 8) | (blue & 0xFF)) : 0;
            auto* words = reinterpret_cast<quint64*>(o);
            words[0] = id;
            words[1] = color;
            counts[id] += 1;
            if (!firstColor[id])
                firstColor[id] = quint32(color);
        }
        for (int id = 0; id < 16; ++id) {
            if (counts[id] == 0)
                continue;
            CClusterEntry& entry = table[quint64(id)];
            entry.count += counts[id];
            if (!entry.color)
                entry.color = firstColor[id];
        }
        store->UnlockData();
    };
    zvbench::RunRounds(state, ours, reference).Report(state, zvbench::TimeUnit::Millisecond, 1.5);
}
BENCHMARK(BM_ListModeClusterIDs)->Apply(zvbench::Rounds<>);

void BM_ListModeRegionStates(benchmark::State& state)
{
    StatesFixture fixture;
    auto ours = [&] { fixture.ProcessRegions(); };
    auto reference = [&] { fixture.ReferenceRegions(); };
    zvbench::RunRounds(state, ours, reference).Report(state, zvbench::TimeUnit::Millisecond, 1.3);
}
BENCHMARK(BM_ListModeRegionStates)->Apply(zvbench::Rounds<>);

void BM_ListModeGateStates(benchmark::State& state)
{
    StatesFixture fixture;
    auto ours = [&] { fixture.ProcessGates(); };
    auto reference = [&] { fixture.ReferenceGates(); };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.0);
    CSmartListMode* store = fixture.Store();
    ReportFloor(state, rounds, store, {store->GetRegionStatesIndex(), store->GetGateStatesIndex()});
}
BENCHMARK(BM_ListModeGateStates)->Apply(zvbench::Rounds<>);

}  // namespace
