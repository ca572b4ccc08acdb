// Region and gate states over 300 000 rows of a 20-parameter packet, each against a plain loop
// doing the same work on the same row tables (the limit): the region group against a loop that
// tests every row of every region inline and writes its bit, and the gate group against a loop
// that reads the operand bits row by row and writes the gate bit.

#include "BenchRounds.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CGateState.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CRegionState.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "mathematics/CRegionDefinition.h"

#include <cmath>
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
    zvbench::RunRounds(state, ours, reference).Report(state, zvbench::TimeUnit::Millisecond, 1.0);
}
BENCHMARK(BM_ListModeGateStates)->Apply(zvbench::Rounds<>);

}  // namespace
