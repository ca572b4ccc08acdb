// The list-mode equation language over 300 000 rows of a 20-parameter packet: four equations,
// each compiled once and run through its group's ProcessPacket (calculated measurements for the
// ratios and the logarithm, calculated parameters for COM over regions and gates), against a
// hand-written loop computing the same values over the same row tables, limited and stored alike
// (the limit).  The row-by-row evaluation (CLMEquations::Evaluate for every row) is printed beside
// as "row_ms".

#include "BenchRounds.h"
#include "SharedUntilApplicationEnds.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CCalculatedLinParam.h"
#include "ListModeEngine/CCalculatedLinParamGroup.h"
#include "ListModeEngine/CCalculatedParam.h"
#include "ListModeEngine/CCalculatedParamGroup.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLMEquations.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/ListModeStoreAccess.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace {

constexpr int kRows = 300000;
constexpr int kParameters = 20;
constexpr double kLimit = 1e9;

class EquationFixture
{
public:
    EquationFixture()
    {
        m_engine = new CListModeEngine(QStringLiteral("ListModeEngine"), QString());
        m_root.AddChild(m_engine);
        m_store = m_engine->GetStore();
        m_store->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kRows, CPropertyManager::kSilent);
        zv::lm::SetRequestedColumns(m_store, zv::lm::kLinParams, kParameters);
        zv::lm::SetRequestedColumns(m_store, QStringLiteral("RegionStates"), 8);
        zv::lm::SetRequestedColumns(m_store, QStringLiteral("GateStates"), 8);
        m_store->PerformMemoryAllocations();
        CLinearParamGroup* linear = m_engine->GetLinearParamGroup();
        for (int p = 0; p < kParameters; ++p)
            linear->AddChild(linear->CreateChild());
        m_linear = dynamic_cast<CCalculatedLinParamGroup*>(m_engine->GetCalculatedLinParamGroup());
        m_calculated = dynamic_cast<CCalculatedParamGroup*>(m_engine->GetCalculatedParamGroup());
        for (const char* equation : {"L1/L2", "(L4/L3)*100", "FLOG(L1)*100"}) {
            auto* child = dynamic_cast<CCalculatedLinParam*>(m_linear->CreateChild());
            child->SetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey, -kLimit, CPropertyManager::kSilent);
            child->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, kLimit, CPropertyManager::kSilent);
            child->SetStringProperty(CCalculatedLinParam::kParameterEquationKey, QString::fromLatin1(equation),
                                     CPropertyManager::kSilent);
            m_linear->AddChild(child);
        }
        m_com = m_calculated->AddCalculatedParameter(QStringLiteral("Com"),
                                                     QStringLiteral("FCOM(R1,R2,R3,R4,G1,G2,G3,G4)"), false);
        m_com->SetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey, -kLimit, CPropertyManager::kSilent);
        m_com->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, kLimit, CPropertyManager::kSilent);
        m_linear->SetupFromDataSet();
        m_store->PerformMemoryAllocations();
        m_store->SetUsedRows(kRows);

        CRowColumn::RowTable data = m_store->LockData();
        std::mt19937 random(11);
        std::uniform_real_distribution<float> value(0.5f, 1000.0f);
        for (int r = 0; r < kRows; ++r) {
            auto* row = reinterpret_cast<float*>(data[r][m_store->GetLinParamsIndex()]);
            for (int c = 0; c < kParameters; ++c)
                row[c] = value(random);
            data[r][m_store->GetRegionStatesIndex()][0] = quint8(random());
            data[r][m_store->GetGateStatesIndex()][0] = quint8(random());
        }
        m_store->UnlockData();

        // The groups compute what the plain loops compute: a benchmark of skipped work would
        // mean nothing.
        for (int i = 0; i < 3; ++i) {
            Measurement(i);
            const std::vector<float> ours = Column(zv::lm::kLinCalculated, i);
            ReferenceMeasurement(i, kValues[i]);
            if (ours != Column(zv::lm::kLinCalculated, i))
                qFatal("calculated measurement %d differs from its plain loop", i);
        }
        Com();
        const std::vector<float> ours = Column(zv::lm::kTransformed, ComColumn());
        ReferenceCom();
        if (ours != Column(zv::lm::kTransformed, ComColumn()))
            qFatal("COM differs from its plain loop");
    }

    // The calculated parameter's column: behind the compensated ones.
    int ComColumn() const { return m_engine->GetCompensatedParamGroup()->GetChildCount(); }

    std::vector<float> Column(const QString& group, int column)
    {
        std::vector<float> values;
        m_store->LockData();
        const zv::lm::FloatRows rows = zv::lm::StoreFloatRows(m_store, group);
        if (!rows.base || rows.rows < kRows)
            qFatal("the store group %s is not allocated", qPrintable(group));
        for (int r = 0; r < kRows; ++r)
            values.push_back(rows.base[qsizetype(r) * rows.stride + column]);
        m_store->UnlockData();
        return values;
    }

    // The plain values of the three measurements.
    static double Ratio(const float* v) { return v[1] == 0 ? 0.0 : double(v[0]) / double(v[1]); }
    static double ScaledRatio(const float* v) { return (v[2] == 0 ? 0.0 : double(v[3]) / double(v[2])) * 100.0; }
    static double Log(const float* v) { return (v[0] > 0 ? std::log(double(v[0])) : 0.0) * 100.0; }
    static constexpr double (*kValues[3])(const float*) = {Ratio, ScaledRatio, Log};

    // Calculated measurement i through its group.
    void Measurement(int i)
    {
        m_linear->GetChildAt(i)->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, CPropertyManager::kSilent);
        m_linear->ProcessPacket();
    }
    void Com()
    {
        m_com->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, CPropertyManager::kSilent);
        m_calculated->ProcessPacket();
        m_calculated->ProcessLateParameters();
    }

    // The hand-written loop of a measurement: the value of each row limited, stored and ranged.
    template <class Value>
    void ReferenceMeasurement(int i, Value value)
    {
        m_store->LockData();
        const zv::lm::FloatRows in = zv::lm::StoreFloatRows(m_store, zv::lm::kLinParams);
        const zv::lm::FloatRows out = zv::lm::StoreFloatRows(m_store, zv::lm::kLinCalculated);
        if (!in.base || !out.base || in.rows < kRows || out.rows < kRows)
            qFatal("the store is not allocated");
        double low = kLimit, high = -kLimit;
        for (int r = 0; r < kRows; ++r) {
            const float* row = in.base + qsizetype(r) * in.stride;
            const double v = value(row);
            const double w = -kLimit > v ? -kLimit : std::min(kLimit, v);
            out.base[qsizetype(r) * out.stride + i] = float(w);
            low = std::min(low, w);
            high = std::max(high, w);
        }
        m_sink = low + high;
        m_store->UnlockData();
    }
    void ReferenceCom()
    {
        m_store->LockData();
        const CRowColumn::GroupSpan regions = m_store->GetGroupSpan(m_store->GetRegionStatesIndex());
        const CRowColumn::GroupSpan gates = m_store->GetGroupSpan(m_store->GetGateStatesIndex());
        const zv::lm::FloatRows out = zv::lm::StoreFloatRows(m_store, zv::lm::kTransformed);
        const int column = ComColumn();
        if (!regions.row0 || !gates.row0 || !out.base || out.rows < kRows)
            qFatal("the store is not allocated");
        double low = kLimit, high = -kLimit;
        for (int r = 0; r < kRows; ++r) {
            const unsigned rb = regions.row0[qsizetype(r) * regions.stride];
            const unsigned gb = gates.row0[qsizetype(r) * gates.stride];
            const double w = double((rb & 15u) | ((gb & 15u) << 4));
            out.base[qsizetype(r) * out.stride + column] = float(w);
            low = std::min(low, w);
            high = std::max(high, w);
        }
        m_sink = low + high;
        m_store->UnlockData();
    }

    // CLMEquations::Evaluate for every row of an equation.
    void RowByRow(const QString& equation)
    {
        CLMEquations& equations = m_rowEquations;
        QString code;
        equations.CompileQuietly(equation, code, true);
        equations.AttachPacket(m_store);
        equations.LoadCode(code);
        double sum = 0;
        bool error = false;
        for (int r = 0; r < kRows; ++r)
            sum += equations.Evaluate(r, error);
        equations.DetachPacket();
        m_sink = sum;
    }

    double Sink() const { return m_sink; }

private:
    CSmartObject m_root{QStringLiteral("App"), QString()};
    CListModeEngine* m_engine = nullptr;
    CSmartListMode* m_store = nullptr;
    CCalculatedLinParamGroup* m_linear = nullptr;
    CCalculatedParamGroup* m_calculated = nullptr;
    CCalculatedParam* m_com = nullptr;
    CLMEquations m_rowEquations{QStringLiteral("RowEquations"), nullptr};
    double m_sink = 0;
};

EquationFixture& Fixture() { return zvbench::SharedUntilApplicationEnds<EquationFixture>(); }

void Run(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& reference,
         const QString& equation)
{
    EquationFixture& fixture = Fixture();
    auto a = ours;
    auto b = reference;
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, a, b);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    auto row = [&] { fixture.RowByRow(equation); };
    std::vector<double> times;
    for (int i = 0; i < 3; ++i)
        times.push_back(zvbench::TimeCalls(row, 1));
    state.counters["row_ms"] = zvbench::Median(times) * 1e3;
    benchmark::DoNotOptimize(fixture.Sink());
}

void BM_LMEquationRatio(benchmark::State& state)
{
    EquationFixture& f = Fixture();
    Run(state, [&] { f.Measurement(0); },
        [&] { f.ReferenceMeasurement(0, EquationFixture::Ratio); },
        QStringLiteral("L1/L2"));
}
BENCHMARK(BM_LMEquationRatio)->Apply(zvbench::Rounds<>);

void BM_LMEquationScaledRatio(benchmark::State& state)
{
    EquationFixture& f = Fixture();
    Run(state, [&] { f.Measurement(1); },
        [&] { f.ReferenceMeasurement(1, EquationFixture::ScaledRatio); },
        QStringLiteral("(L4/L3)*100"));
}
BENCHMARK(BM_LMEquationScaledRatio)->Apply(zvbench::Rounds<>);

void BM_LMEquationLog(benchmark::State& state)
{
    EquationFixture& f = Fixture();
    Run(state, [&] { f.Measurement(2); },
        [&] { f.ReferenceMeasurement(2, EquationFixture::Log); },
        QStringLiteral("FLOG(L1)*100"));
}
BENCHMARK(BM_LMEquationLog)->Apply(zvbench::Rounds<>);

void BM_LMEquationCom8(benchmark::State& state)
{
    EquationFixture& f = Fixture();
    Run(state, [&] { f.Com(); }, [&] { f.ReferenceCom(); }, QStringLiteral("FCOM(R1,R2,R3,R4,G1,G2,G3,G4)"));
}
BENCHMARK(BM_LMEquationCom8)->Apply(zvbench::Rounds<>);

}  // namespace
