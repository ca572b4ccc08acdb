// Display transforms over a whole column of events, the hot path of the list-mode engine and of
// every plot: 1,000,000 values (log-spaced over -2000 .. 262144, the range of an 18-bit
// instrument, in an order that defeats branch prediction) transformed in one call, single thread.
//
// Every transform runs in interleaved rounds (BenchRounds.h) beside the yardstick, a plain loop
// of the library's log10 over the values the transforms evaluate: the magnitudes of the column
// (the logarithm of a negative number is not what any transform computes, and takes the
// library's slow path).  The counters give both times per column, the median ratio and its
// spread, and the aim: within 2x of the loop for the column forms, within 3x for one value at a
// time (CTransformation::Transform once per event, as callers of the single-value interface
// do).  BM_ReferenceAsinh puts the library's asinh loop, the cost of the Hyperbolic Sine
// transform's core, against the same yardstick.

#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"

#include "BenchLimits.h"
#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kEvents = 1000000;
constexpr double kColumnAim = 2.0;
constexpr double kPerValueAim = 3.0;

const std::vector<double>& Column()
{
    static const std::vector<double> values = [] {
        std::vector<double> v(kEvents);
        std::uint32_t x = 0x9E3779B9u;
        for (double& value : v) {
            x = x * 1664525u + 1013904223u;
            const double u = (x >> 8) / 16777216.0;
            // 10 % of the events below zero, the rest spread over five decades.
            value = u < 0.1 ? -2000 * u * 10 : std::pow(10.0, 5.4 * (u - 0.1) / 0.9) - 1;
        }
        return v;
    }();
    return values;
}

// The magnitudes of the column, the yardstick's input.
const std::vector<double>& Magnitudes()
{
    static const std::vector<double> values = [] {
        std::vector<double> v = Column();
        for (double& value : v)
            value = std::fabs(value);
        return v;
    }();
    return values;
}

std::unique_ptr<CSmartTransform> MakeTransform(int type)
{
    auto t = std::make_unique<CSmartTransform>(QStringLiteral("Bench"), 0, 262144, 100, 0, 100);
    t->SetIntProperty(CSmartTransform::kTransformTypeKey, type, CPropertyManager::kSilent);
    t->SetIntProperty(CSmartTransform::kMinLinearOptionKey, CSmartTransform::kUserDefinedMin, CPropertyManager::kSilent);
    t->ValidateSettings();
    return t;
}

// Runs the work in rounds beside the log10 loop and reports both.
template <typename Work>
void AgainstLog10(benchmark::State& state, Work work, double aim)
{
    const std::vector<double>& magnitudes = Magnitudes();
    std::vector<double> scratch(magnitudes.size());
    auto reference = [&] {
        zvbench::Log10Column(magnitudes.data(), magnitudes.size(), scratch.data());
        benchmark::DoNotOptimize(scratch.data());
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, work, reference);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kEvents));
    rounds.Report(state, zvbench::TimeUnit::Millisecond, aim);
}

// The work on a transformation of the type of the benchmark's argument.
template <typename Map>
void OnTransformation(benchmark::State& state, double aim, Map map)
{
    const auto transform = MakeTransform(int(state.range(0)));
    const CTransformation* t = transform->AcquireTransformation();
    const std::vector<double>& in = Column();
    std::vector<double> out(in.size());
    AgainstLog10(state, [&] {
        map(*t, in, out);
        benchmark::DoNotOptimize(out.data());
    }, aim);
    transform->ReleaseTransformation();
}

void BM_TransformColumn(benchmark::State& state)
{
    OnTransformation(state, kColumnAim, [](const CTransformation& t, const std::vector<double>& in, std::vector<double>& out) {
        t.TransformColumn(in.data(), out.data(), in.size());
    });
}

void BM_LinearToScaleColumn(benchmark::State& state)
{
    OnTransformation(state, kColumnAim, [](const CTransformation& t, const std::vector<double>& in, std::vector<double>& out) {
        t.LinearToScaleColumn(in.data(), out.data(), in.size());
    });
}

void BM_TransformPerValue(benchmark::State& state)
{
    OnTransformation(state, kPerValueAim, [](const CTransformation& t, const std::vector<double>& in, std::vector<double>& out) {
        for (std::size_t i = 0; i < in.size(); ++i)
            out[i] = t.Transform(in[i]);
    });
}

void BM_ReferenceAsinh(benchmark::State& state)
{
    const std::vector<double>& in = Column();
    std::vector<double> out(in.size());
    AgainstLog10(state, [&] {
        zvbench::AsinhColumn(in.data(), in.size(), out.data());
        benchmark::DoNotOptimize(out.data());
    }, 0);
}

void TransformKinds(benchmark::internal::Benchmark* b)
{
    b->ArgName("type");
    for (int type = CTransformation::Linear; type <= CTransformation::VLog; ++type)
        b->Arg(type);
    b->Unit(benchmark::kMillisecond);
    zvbench::Rounds(b);
}

}  // namespace

BENCHMARK(BM_ReferenceAsinh)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_TransformColumn)->Apply(TransformKinds);
BENCHMARK(BM_LinearToScaleColumn)->Apply(TransformKinds);
BENCHMARK(BM_TransformPerValue)->Apply(TransformKinds);
