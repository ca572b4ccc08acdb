// Per-event numerical routines of classification and data synthesis.
//
// Every routine runs in interleaved rounds (BenchRounds.h) beside its reference, each timing a
// sweep of 4096 calls: the counters give both times per call in ns, the median ratio and its
// spread.
//
// Error function: CStatistics::Erf (the table) and ErfApprox (the formula) against std::erf; the
// Erf benchmark's counter max_abs_err is the largest |Erf(x) - std::erf(x)| over [0, 6] in steps
// of 1e-6 (the table is a step function of width 0.001, so about 1.1e-3).
//
// Weighted picks: ns per pick for 2, 10 and 100 weights, the total passed in as the callers on the
// hot paths do.  The reference is std::upper_bound on the prefix sums; RandomIndexFromWeights draws
// its own uniform value, so its reference draws one as well.  The fractions come from a fast
// generator inside the loop (the same cost for every variant): a short table of fractions,
// repeated, would let the branch predictor learn the searches' paths.

#include "mathematics/CNRPlus.h"
#include "mathematics/CStatistics.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kSamples = 4096;  // a power of two: the sample index wraps with a mask

// Deterministic uniform values in [0, 1).
std::vector<double> UniformSamples(std::uint32_t seed)
{
    std::vector<double> values(kSamples);
    std::uint32_t x = seed;
    for (double& v : values) {
        x = x * 1664525u + 1013904223u;
        v = (x >> 8) / 16777216.0;
    }
    return values;
}

// ---- Error function -------------------------------------------------------------------------------

const std::vector<double>& ErfArguments()
{
    static const std::vector<double> xs = [] {
        std::vector<double> v = UniformSamples(0x2545F491u);
        for (double& x : v)
            x *= 6.0;
        return v;
    }();
    return xs;
}

// Sweeps of our routine and of its reference in rounds.
template <typename Ours, typename Reference>
void SweepRounds(benchmark::State& state, Ours ours, Reference reference)
{
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    state.SetItemsProcessed(state.iterations() * std::int64_t(kSamples));
    rounds.Report(state, zvbench::TimeUnit::Nanosecond);
    // Per call rather than per sweep.
    state.counters["ours_ns"] = state.counters["ours_ns"].value / double(kSamples);
    state.counters["ref_ns"] = state.counters["ref_ns"].value / double(kSamples);
}

template <typename Erf>
void RunErf(benchmark::State& state, Erf erf)
{
    const std::vector<double>& xs = ErfArguments();
    auto sweep = [&xs](auto f) {
        return [&xs, f] {
            double sum = 0;
            for (const double x : xs)
                sum += f(x);
            benchmark::DoNotOptimize(sum);
        };
    };
    SweepRounds(state, sweep(erf), sweep([](double x) { return std::erf(x); }));
}

double MaxTableErfError()
{
    static const double worst = [] {
        double w = 0;
        for (int i = 0; i <= 6000000; ++i) {
            const double x = i * 1e-6;
            w = std::max(w, std::fabs(CStatistics::Erf(x) - std::erf(x)));
        }
        return w;
    }();
    return worst;
}

void BM_StatisticsErf(benchmark::State& state)
{
    RunErf(state, [](double x) { return CStatistics::Erf(x); });
    state.counters["max_abs_err"] = MaxTableErfError();
}

void BM_StatisticsErfApprox(benchmark::State& state)
{
    RunErf(state, [](double x) { return CStatistics::ErfApprox(x); });
}

// ---- Weighted picks ---------------------------------------------------------------------------------

struct PickData
{
    std::vector<double> weights;
    std::vector<double> prefix;  // running sums
    double total = 0;

    explicit PickData(int count)
    {
        // Weights of uneven size, one in eight of them 0, as state probabilities are.
        const std::vector<double> u = UniformSamples(0x85EBCA6Bu + std::uint32_t(count));
        for (int i = 0; i < count; ++i) {
            const double w = (i % 8 == 5) ? 0.0 : 0.05 + u[std::size_t(i)];
            weights.push_back(w);
            total += w;
            prefix.push_back(total);
        }
    }
};

int UpperBoundIndex(const PickData& d, double fraction)
{
    const auto it = std::upper_bound(d.prefix.begin(), d.prefix.end(), fraction * d.total);
    return int(std::min<std::ptrdiff_t>(it - d.prefix.begin(), std::ptrdiff_t(d.prefix.size()) - 1));
}

// A sweep of kSamples picks with fresh fractions from xorshift64 (the same cost for both sides).
template <typename Pick>
auto PickSweep(const PickData& data, Pick pick)
{
    return [&data, pick]() mutable {
        std::uint64_t x = 0x9E3779B97F4A7C15u;
        int sum = 0;
        for (std::size_t i = 0; i < kSamples; ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            const double fraction = double(x >> 11) * 0x1.0p-53;
            sum += pick(data, fraction);
        }
        benchmark::DoNotOptimize(sum);
    };
}

template <typename Pick>
void RunPick(benchmark::State& state, Pick pick)
{
    const PickData data(int(state.range(0)));
    SweepRounds(state, PickSweep(data, pick), PickSweep(data, [](const PickData& d, double f) { return UpperBoundIndex(d, f); }));
}

void BM_PickIndexAtCumulativeFraction(benchmark::State& state)
{
    RunPick(state, [](const PickData& d, double f) {
        double p = 0;
        return CNRPlus::IndexAtCumulativeFraction(f, d.weights.data(), int(d.weights.size()), &p, d.total);
    });
}

void BM_PickIndexInCumulativeArray(benchmark::State& state)
{
    RunPick(state, [](const PickData& d, double f) {
        return CNRPlus::IndexInCumulativeArray(f, d.prefix.data(), int(d.prefix.size()), d.total);
    });
}

void BM_PickRandomIndexFromWeights(benchmark::State& state)
{
    const PickData data(int(state.range(0)));
    CNRPlus nr;
    CNRPlus::SetRandomSeed(-12345);
    SweepRounds(state,
                PickSweep(data, [&nr](const PickData& d, double) {
                    double p = 0;
                    return nr.RandomIndexFromWeights(d.weights.data(), int(d.weights.size()), &p, d.total);
                }),
                PickSweep(data, [](const PickData& d, double) { return UpperBoundIndex(d, CNRPlus::UniformRandomStream()); }));
}

}  // namespace

BENCHMARK(BM_StatisticsErf)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_StatisticsErfApprox)->Apply(zvbench::Rounds<>);

BENCHMARK(BM_PickIndexAtCumulativeFraction)->Arg(2)->Arg(10)->Arg(100)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_PickIndexInCumulativeArray)->Arg(2)->Arg(10)->Arg(100)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_PickRandomIndexFromWeights)->Arg(2)->Arg(10)->Arg(100)->Apply(zvbench::Rounds<>);
