#pragma once
// Interleaved rounds: our code and its reference timed in alternation (A B A B ...), so that both
// run under the same load of a shared machine, and figures taken as medians over the rounds.
//
// One iteration of a benchmark's loop is one round: our work is timed, then the reference's, each
// over a number of calls fixed beforehand so that a timing lasts long enough to be read.  Before
// the rounds each side runs once untimed, so no pass that first touches its memory is counted.
// Times are the thread's processor time (ThreadSeconds), or the wall clock for work spread over
// threads (RunWallRounds).  The benchmark's own time (manual time)
// is ours per call; the counters give, per call, the
// median of our times ("ours_ms" or the unit chosen), the median of the reference's ("ref_ms"),
// the median of the per-round ratios ours / reference ("ratio") with its spread ("ratio_min",
// "ratio_max"), and the aim the ratio is held to ("aim"), where there is one.
//
// Register a pair with BENCHMARK(...)->Apply(zvbench::Rounds): manual time and a fixed count of
// rounds (zvbench::Rounds<15> for another count, at least 7).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zvbench {

enum class TimeUnit { Nanosecond, Microsecond, Millisecond };

// The least count of rounds a ratio is taken over, and the usual one.
constexpr int kMinRounds = 7;
constexpr int kDefaultRounds = 9;

struct RoundFigures
{
    double oursSeconds = 0;       // median over the rounds, per call
    double referenceSeconds = 0;  // median over the rounds, per call
    double ratio = 0;             // median of the per-round ratios ours / reference
    double ratioMin = 0;
    double ratioMax = 0;
    int rounds = 0;
};

// The median of the values (the mean of the middle two for an even count); 0 when empty.
double Median(std::vector<double> values);

class InterleavedRounds
{
public:
    // One round: our time and the reference's, per call.
    void Add(double oursSeconds, double referenceSeconds);
    RoundFigures Figures() const;
    int Count() const { return int(m_ours.size()); }

    // The counters described above; the aim is left out when it is 0.
    void Report(benchmark::State& state, TimeUnit unit, double aim = 0) const;
    // Rates per second of both sides from the median times: "<name>" (ours) and "ref_<name>", for
    // an amount of work per call (bytes, events) in the rate's unit (1e9 bytes for GB/s).
    void ReportRate(benchmark::State& state, const std::string& name, double amountPerCall) const;

private:
    std::vector<double> m_ours;
    std::vector<double> m_reference;
};

// The processor time of the calling thread, user and system, in seconds.  On a machine shared
// by many, a wall clock would also count the time the thread waited for a processor, and that
// falls on either side of a pair at random.
double ThreadSeconds();
// The wall clock in seconds, for work spread over several threads (whose processor times add up).
double WallSeconds();

// Seconds (of the thread's processor time, or of the clock given) per call of calls calls of the
// work.
template <class Work>
double TimeCalls(Work& work, std::int64_t calls, double (*clock)() = &ThreadSeconds)
{
    const double start = clock();
    for (std::int64_t i = 0; i < calls; ++i)
        work();
    benchmark::ClobberMemory();
    return (clock() - start) / double(calls);
}

// How many calls of the work last at least the given seconds: from one call up, doubling.
template <class Work>
std::int64_t CallsFor(Work& work, double seconds, double (*clock)() = &ThreadSeconds)
{
    std::int64_t calls = 1;
    while (calls < (std::int64_t(1) << 40)) {
        const double perCall = TimeCalls(work, calls, clock);
        if (perCall * double(calls) >= seconds)
            break;
        // Straight to about the time wanted once a timing is long enough to be trusted.
        if (perCall * double(calls) > seconds / 64 && perCall > 0)
            calls = std::max(calls * 2, std::int64_t(seconds / perCall * 1.2) + 1);
        else
            calls *= 2;
    }
    return calls;
}

// The loop of a pair: a warm-up call of each side, the call counts, then one round per iteration
// of the state.  Returns the rounds for reporting.
template <class Ours, class Reference>
InterleavedRounds RunRounds(benchmark::State& state, Ours&& ours, Reference&& reference, double secondsPerTiming = 0.02,
                            double (*clock)() = &ThreadSeconds)
{
    ours();
    reference();
    const std::int64_t oursCalls = CallsFor(ours, secondsPerTiming, clock);
    const std::int64_t referenceCalls = CallsFor(reference, secondsPerTiming, clock);
    InterleavedRounds rounds;
    for (auto _ : state) {
        const double a = TimeCalls(ours, oursCalls, clock);
        const double b = TimeCalls(reference, referenceCalls, clock);
        rounds.Add(a, b);
        state.SetIterationTime(a);
    }
    return rounds;
}

// The same by the wall clock, for work that spreads over threads: the calling thread's processor
// time would leave out what the other threads do.
template <class Ours, class Reference>
InterleavedRounds RunWallRounds(benchmark::State& state, Ours&& ours, Reference&& reference,
                                double secondsPerTiming = 0.02)
{
    return RunRounds(state, ours, reference, secondsPerTiming, &WallSeconds);
}

// The events a benchmark of a fixed size runs on: `usual`, or the count ZORVANE_BENCH_EVENTS
// gives (at least 1) when set, for a quick pass over the code under a sanitizer
// (scripts/sanitize.sh).
int BenchEvents(int usual);

// Manual time and a fixed count of rounds, for Apply.
template <int Count = kDefaultRounds>
void Rounds(benchmark::internal::Benchmark* b)
{
    static_assert(Count >= kMinRounds, "a median ratio needs at least seven rounds");
    b->UseManualTime()->Iterations(Count);
}

}  // namespace zvbench
