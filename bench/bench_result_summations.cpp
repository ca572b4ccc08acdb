// The summations of result equations over 300 000 rows of a 20-parameter packet: ten records
// (counts, sums and products under gates, medians, a quartile and a mode) gathered by
// AccumulateSummations, against plain loops computing the same sums and bins over the same row
// tables (the limit): one hand-written loop per record, its gate tests and columns written in.

#include "BenchRounds.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/ResultSummationKernel.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using namespace zv::result;

constexpr int kRows = 300000;
constexpr int kParameters = 20;

const char* const kTexts[] = {"GSUM()",         "GSUM(G1)",    "GSUM(G1;P1)", "GSUM(G1;P1;P2)", "GSUM(R1,G1;P3)",
                              "GSUM(;C2)",      "GMED(R1;C1)", "GMED(;P1)",   "GQ1(G1;P2)",     "GMOD(C1;P3)"};

class SummationFixture
{
public:
    SummationFixture() : m_store(QStringLiteral("SmartListModeName"), kRows, kParameters, 2, 1, 3)
    {
        m_store.CreateChildren();
        m_store.GetRegionStates()->SetNumberOfColumns(2);
        m_store.GetRegionStates()->RenameColumn(0, QStringLiteral("R1"));
        m_store.GetGateStates()->SetNumberOfColumns(1);
        m_store.GetGateStates()->RenameColumn(0, QStringLiteral("G1"));
        m_data = m_store.LockData();
        m_store.SetUsedRows(kRows);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(0.0f, 1024.0f);
        std::bernoulli_distribution half(0.5), third(0.33);
        const qint32 t = m_store.GetTransformedIndex(), c = m_store.GetCompensatedIndex();
        const qint32 rg = m_store.GetRegionStatesIndex(), g = m_store.GetGateStatesIndex();
        const qint32 cs = m_store.GetClusterStatesIndex();
        for (int r = 0; r < kRows; ++r) {
            for (int k = 0; k < kParameters; ++k) {
                reinterpret_cast<float*>(m_data[r][t])[k] = value(random);
                reinterpret_cast<float*>(m_data[r][c])[k] = value(random);
            }
            CRowColumn::SetBit(&m_store, m_data, r, rg, 0, half(random));
            CRowColumn::SetBit(&m_store, m_data, r, g, 0, third(random));
            CRowColumn::SetBit(&m_store, m_data, r, cs, 1, half(random));
        }
        const auto group = [this](qint32 index, bool bits) {
            const CRowColumn::GroupSpan span = m_store.GetGroupSpan(index);
            auto* object = m_store.GetGroup(index);
            return PacketGroup{index, span.row0, span.stride,
                               bits ? object->GetRequestedColumns() : object->GetChildCount()};
        };
        PacketLayout layout;
        layout.linear = group(m_store.GetLinParamsIndex(), false);
        layout.linearCalculated = group(m_store.GetLinCalculatedIndex(), false);
        layout.compensated = group(c, false);
        layout.transformed = group(t, false);
        layout.regions = group(rg, true);
        layout.gates = group(g, true);
        layout.clusters = group(cs, true);
        layout.regionColumn = [this](const QString& name) {
            return CRCGroup::FindChildIndex(m_store.GetRegionStates(), name);
        };
        layout.gateColumn = [this](const QString& name) {
            return CRCGroup::FindChildIndex(m_store.GetGateStates(), name);
        };
        layout.range = [this](const PacketGroup& g, qint32 column) {
            return std::max(100, int(std::ceil(m_store.GetColumnMaximum(m_data, g.index, column))));
        };
        for (const char* text : kTexts) {
            m_records.emplace_back();
            m_records.back().text = QString::fromLatin1(text);
        }
        for (SummationRecord& record : m_records) {
            CompileSummation(record, layout);
            if (record.error)
                qFatal("summation %s: %s", qPrintable(record.text), qPrintable(record.message));
            m_pointers.push_back(&record);
        }
        m_regions = layout.regions;
        m_gates = layout.gates;
        m_clusters = layout.clusters;
        m_transformed = layout.transformed;
        m_compensated = layout.compensated;
    }
    ~SummationFixture() { m_store.UnlockData(); }

    void Ours()
    {
        ResetSummations(m_pointers);
        AccumulateSummations(m_pointers, kRows);
    }

    // The plain loops: the same sums and bins, one loop per record.
    void Reference()
    {
        const auto bit = [](const PacketGroup& group, int column, int r) {
            return (group.row0[r * group.stride + (column >> 3)] >> (column & 7)) & 1;
        };
        const auto value = [](const PacketGroup& group, int column, int r) {
            return reinterpret_cast<const float*>(group.row0 + r * group.stride)[column];
        };
        const auto bin = [](float u, double w) {
            const double position = double(u) * w;
            return position >= 255 ? 255 : (position > 0 ? int(position) : 0);
        };
        double s[6] = {0, 0, 0, 0, 0, 0};
        s[0] = kRows;
        for (int r = 0; r < kRows; ++r)
            if (bit(m_gates, 0, r))
                s[1] += 1;
        for (int r = 0; r < kRows; ++r)
            if (bit(m_gates, 0, r))
                s[2] += double(value(m_transformed, 0, r));
        for (int r = 0; r < kRows; ++r)
            if (bit(m_gates, 0, r))
                s[3] += double(value(m_transformed, 0, r)) * double(value(m_transformed, 1, r));
        for (int r = 0; r < kRows; ++r)
            if (bit(m_regions, 0, r) && bit(m_gates, 0, r))
                s[4] += double(value(m_transformed, 2, r));
        for (int r = 0; r < kRows; ++r)
            s[5] += double(value(m_compensated, 1, r));
        for (int k = 0; k < 6; ++k)
            m_referenceSums[k] = s[k];
        for (auto& bins : m_referenceBins)
            std::fill(bins.begin(), bins.end(), 0);
        const auto w = [this](int k) { return 256.0 / m_records[size_t(k)].parameter[0].range; };
        const double w6 = w(6), w7 = w(7), w8 = w(8), w9 = w(9);
        for (int r = 0; r < kRows; ++r)
            if (bit(m_regions, 0, r))
                ++m_referenceBins[0][bin(value(m_compensated, 0, r), w6)];
        for (int r = 0; r < kRows; ++r)
            ++m_referenceBins[1][bin(value(m_transformed, 0, r), w7)];
        for (int r = 0; r < kRows; ++r)
            if (bit(m_gates, 0, r))
                ++m_referenceBins[2][bin(value(m_transformed, 1, r), w8)];
        for (int r = 0; r < kRows; ++r)
            if (bit(m_clusters, 1, r))
                ++m_referenceBins[3][bin(value(m_transformed, 2, r), w9)];
    }

    // Both sides computed the same figures.
    bool Agree() const
    {
        for (int k = 0; k < 6; ++k)
            if (m_records[size_t(k)].value != m_referenceSums[k])
                return false;
        for (int k = 0; k < 4; ++k)
            for (int b = 0; b < kSummationBins; ++b)
                if (m_records[size_t(6 + k)].histogram[b] != m_referenceBins[k][size_t(b)])
                    return false;
        return true;
    }

private:
    CSmartListMode m_store;
    CRowColumn::RowTable m_data = nullptr;
    std::vector<SummationRecord> m_records;
    std::vector<SummationRecord*> m_pointers;
    PacketGroup m_regions, m_gates, m_clusters, m_transformed, m_compensated;
    double m_referenceSums[6] = {};
    std::vector<int> m_referenceBins[4] = {std::vector<int>(256), std::vector<int>(256), std::vector<int>(256),
                                           std::vector<int>(256)};
};

void BM_ResultSummations(benchmark::State& state)
{
    SummationFixture fixture;
    fixture.Ours();
    fixture.Reference();
    if (!fixture.Agree()) {
        state.SkipWithError("the summations and the plain loops disagree");
        return;
    }
    auto ours = [&] { fixture.Ours(); };
    auto reference = [&] { fixture.Reference(); };
    zvbench::RunRounds(state, ours, reference).Report(state, zvbench::TimeUnit::Millisecond, 1.5);
}
BENCHMARK(BM_ResultSummations)->Apply(zvbench::Rounds<>);

}  // namespace
