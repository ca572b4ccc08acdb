// Display transforms over a whole column of events, the hot path of the list-mode engine and of
// every plot: 1,000,000 values (log-spaced over -2000 .. 262144, the range of an 18-bit
// instrument, in an order that defeats branch prediction) transformed in one call, single thread.
//
// items_per_second is events per second.  The reference loops are plain std::log10 and
// std::asinh over the same array; each transform benchmark reports its time per event as a
// multiple of both, timed right after it in the same iteration (counters vs_log10 and vs_asinh;
// the aim is within 2x; counters ns, log10_ns and asinh_ns give the three times per event side by
// side).  The per-value
// benchmark calls CTransformation::Transform once per event, as callers of the single-value
// interface do.

#include "Graphics/CSmartTransform.h"
#include "Graphics/CTransformation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kEvents = 1000000;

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

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One plain loop of the reference function over the column; its wall time in seconds.
template <typename Fn>
double TimeReference(const std::vector<double>& in, std::vector<double>& out, Fn fn)
{
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = fn(in[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    return Seconds(start);
}

std::unique_ptr<CSmartTransform> MakeTransform(int type)
{
    auto t = std::make_unique<CSmartTransform>(QStringLiteral("Bench"), 0, 262144, 100, 0, 100);
    t->SetIntProperty(CSmartTransform::kTransformTypeKey, type, CPropertyManager::kSilent);
    t->SetIntProperty(CSmartTransform::kMinLinearOptionKey, CSmartTransform::kUserDefinedMin, CPropertyManager::kSilent);
    t->ValidateSettings();
    return t;
}

// Runs the work once per iteration and, with the timer paused, the two reference loops over the
// same column right after it, so that the ratios compare runs made under the same machine load.
template <typename Run>
void Measure(benchmark::State& state, Run run)
{
    const std::vector<double>& in = Column();
    std::vector<double> scratch(in.size());
    double seconds = 0;
    double log10Seconds = 0;
    double asinhSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run();
        benchmark::ClobberMemory();
        seconds += Seconds(start);
        state.PauseTiming();
        log10Seconds += TimeReference(in, scratch, [](double x) { return std::log10(x); });
        asinhSeconds += TimeReference(in, scratch, [](double x) { return std::asinh(x); });
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kEvents));
    state.counters["vs_log10"] = seconds / log10Seconds;
    state.counters["vs_asinh"] = seconds / asinhSeconds;
    // Our time per event beside those of the two reference loops, in nanoseconds.
    const double events = double(state.iterations()) * double(kEvents);
    state.counters["ns"] = 1e9 * seconds / events;
    state.counters["log10_ns"] = 1e9 * log10Seconds / events;
    state.counters["asinh_ns"] = 1e9 * asinhSeconds / events;
}

void BM_TransformColumn(benchmark::State& state)
{
    const auto transform = MakeTransform(int(state.range(0)));
    const CTransformation* t = transform->AcquireTransformation();
    const std::vector<double>& in = Column();
    std::vector<double> out(in.size());
    Measure(state, [&] { t->TransformColumn(in.data(), out.data(), in.size()); });
    transform->ReleaseTransformation();
}

void BM_LinearToScaleColumn(benchmark::State& state)
{
    const auto transform = MakeTransform(int(state.range(0)));
    const CTransformation* t = transform->AcquireTransformation();
    const std::vector<double>& in = Column();
    std::vector<double> out(in.size());
    Measure(state, [&] { t->LinearToScaleColumn(in.data(), out.data(), in.size()); });
    transform->ReleaseTransformation();
}

void BM_TransformPerValue(benchmark::State& state)
{
    const auto transform = MakeTransform(int(state.range(0)));
    const CTransformation* t = transform->AcquireTransformation();
    const std::vector<double>& in = Column();
    std::vector<double> out(in.size());
    Measure(state, [&] {
        for (std::size_t i = 0; i < in.size(); ++i)
            out[i] = t->Transform(in[i]);
    });
    transform->ReleaseTransformation();
}

void BM_ReferenceLog10(benchmark::State& state)
{
    const std::vector<double>& in = Column();
    std::vector<double> out(in.size());
    for (auto _ : state)
        TimeReference(in, out, [](double x) { return std::log10(x); });
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kEvents));
}

void BM_ReferenceAsinh(benchmark::State& state)
{
    const std::vector<double>& in = Column();
    std::vector<double> out(in.size());
    for (auto _ : state)
        TimeReference(in, out, [](double x) { return std::asinh(x); });
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kEvents));
}

void TransformKinds(benchmark::internal::Benchmark* b)
{
    b->ArgName("type");
    for (int type = CTransformation::Linear; type <= CTransformation::VLog; ++type)
        b->Arg(type);
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_ReferenceLog10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceAsinh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformColumn)->Apply(TransformKinds);
BENCHMARK(BM_LinearToScaleColumn)->Apply(TransformKinds);
BENCHMARK(BM_TransformPerValue)->Apply(TransformKinds);
