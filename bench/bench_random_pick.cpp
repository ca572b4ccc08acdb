// The three random picks of the model's benchmark menu (100 weights from the shared uniform
// table of 100000 values, seed -4321; one draw per block of 100 values) in interleaved rounds
// (BenchRounds.h) beside two references that make the same draws from the same weights:
//   UpperBound:   the weights' prefix sums and std::upper_bound for x * total;
//   Discrete:     a std::discrete_distribution over the weights, drawn with x.
// Each call is 1 000 000 draws (the menu's test makes 10 000 000); both sides fill the same
// weights from the table, so the figures differ by the pick alone.  Printed per call: our time,
// the reference's, the median ratio ours / reference and its spread, and draws per second.

#include "StateModel/Document/RandomPickLoops.h"

#include "Data/CRandomArray.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>

namespace {

constexpr qint64 kDrawsPerCall = 1'000'000;
constexpr int kWeights = zv::randompick::kWeights;

const QList<double>& Table()
{
    static const QList<double> values = [] {
        CRandomArray random(QStringLiteral("Random Numbers"), CRandomArray::kUniform, 100000, -4321);
        return random.values();
    }();
    return values;
}

// A generator that hands std::discrete_distribution one chosen uniform number.
struct FixedUniform
{
    using result_type = std::uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<std::uint32_t>::max(); }
    double x = 0.0;
    result_type operator()() { return result_type(x * 4294967296.0); }
};

quint32 SumByUpperBound(const double* table, qint64 n, qint64 draws)
{
    double prefix[kWeights];
    quint32 sum = 0;
    qint64 b = 0;
    for (qint64 d = 0; d < draws; ++d) {
        double running = 0.0;
        for (int k = 0; k < kWeights; ++k) {
            running += table[(b + k) % n];
            prefix[k] = running;
        }
        b = (b + kWeights) % n;
        const double target = table[b] * running;
        sum += quint32(std::upper_bound(prefix, prefix + kWeights, target) - prefix);
    }
    return sum;
}

quint32 SumByDiscreteDistribution(const double* table, qint64 n, qint64 draws)
{
    double weights[kWeights];
    quint32 sum = 0;
    qint64 b = 0;
    FixedUniform generator;
    for (qint64 d = 0; d < draws; ++d) {
        for (int k = 0; k < kWeights; ++k)
            weights[k] = table[(b + k) % n];
        b = (b + kWeights) % n;
        generator.x = table[b];
        std::discrete_distribution<int> distribution(weights, weights + kWeights);
        sum += quint32(distribution(generator));
    }
    return sum;
}

template <class Ours, class Reference>
void Pair(benchmark::State& state, Ours ours, Reference reference)
{
    const double* t = Table().constData();
    const qint64 n = Table().size();
    auto a = [&] { benchmark::DoNotOptimize(ours(t, n, kDrawsPerCall)); };
    auto r = [&] { benchmark::DoNotOptimize(reference(t, n, kDrawsPerCall)); };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, a, r, 0);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    rounds.ReportRate(state, "draws_per_s", double(kDrawsPerCall));
}

quint32 Pick2(const double* t, qint64 n, qint64 d)
{
    return zv::randompick::SumOfPicks2(t, n, d);
}
quint32 PickCum(const double* t, qint64 n, qint64 d)
{
    return zv::randompick::SumOfPicksCum(t, n, d);
}
quint32 Pick2Float(const double* t, qint64 n, qint64 d)
{
    return zv::randompick::SumOfPicks2Float(t, n, d);
}

void BM_RandomPick2_vs_UpperBound(benchmark::State& state) { Pair(state, Pick2, SumByUpperBound); }
void BM_RandomPickCum_vs_UpperBound(benchmark::State& state) { Pair(state, PickCum, SumByUpperBound); }
void BM_RandomPick2Float_vs_UpperBound(benchmark::State& state) { Pair(state, Pick2Float, SumByUpperBound); }
void BM_RandomPick2_vs_Discrete(benchmark::State& state) { Pair(state, Pick2, SumByDiscreteDistribution); }
void BM_RandomPickCum_vs_Discrete(benchmark::State& state) { Pair(state, PickCum, SumByDiscreteDistribution); }
void BM_RandomPick2Float_vs_Discrete(benchmark::State& state) { Pair(state, Pick2Float, SumByDiscreteDistribution); }

}  // namespace

BENCHMARK(BM_RandomPick2_vs_UpperBound)->Apply(zvbench::Rounds<7>);
BENCHMARK(BM_RandomPickCum_vs_UpperBound)->Apply(zvbench::Rounds<7>);
BENCHMARK(BM_RandomPick2Float_vs_UpperBound)->Apply(zvbench::Rounds<7>);
BENCHMARK(BM_RandomPick2_vs_Discrete)->Apply(zvbench::Rounds<7>);
BENCHMARK(BM_RandomPickCum_vs_Discrete)->Apply(zvbench::Rounds<7>);
BENCHMARK(BM_RandomPick2Float_vs_Discrete)->Apply(zvbench::Rounds<7>);
