#include "BenchRounds.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <chrono>

#include <time.h>

namespace zvbench {

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

int BenchEvents(int usual)
{
    bool ok = false;
    const int events = qEnvironmentVariableIntValue("ZORVANE_BENCH_EVENTS", &ok);
    return ok ? std::max(events, 1) : usual;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1)
        return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + std::ptrdiff_t(middle));
    return (lower + upper) / 2;
}

void InterleavedRounds::Add(double oursSeconds, double referenceSeconds)
{
    m_ours.push_back(oursSeconds);
    m_reference.push_back(referenceSeconds);
}

RoundFigures InterleavedRounds::Figures() const
{
    RoundFigures f;
    f.rounds = Count();
    if (m_ours.empty())
        return f;
    std::vector<double> ratios;
    ratios.reserve(m_ours.size());
    for (std::size_t i = 0; i < m_ours.size(); ++i)
        ratios.push_back(m_reference[i] > 0 ? m_ours[i] / m_reference[i] : 0.0);
    f.oursSeconds = Median(m_ours);
    f.referenceSeconds = Median(m_reference);
    f.ratio = Median(ratios);
    f.ratioMin = *std::min_element(ratios.begin(), ratios.end());
    f.ratioMax = *std::max_element(ratios.begin(), ratios.end());
    return f;
}

void InterleavedRounds::Report(benchmark::State& state, TimeUnit unit, double aim) const
{
    const RoundFigures f = Figures();
    double scale = 1e3;
    const char* suffix = "ms";
    if (unit == TimeUnit::Nanosecond) {
        scale = 1e9;
        suffix = "ns";
    } else if (unit == TimeUnit::Microsecond) {
        scale = 1e6;
        suffix = "us";
    }
    state.counters[std::string("ours_") + suffix] = f.oursSeconds * scale;
    state.counters[std::string("ref_") + suffix] = f.referenceSeconds * scale;
    state.counters["ratio"] = f.ratio;
    state.counters["ratio_min"] = f.ratioMin;
    state.counters["ratio_max"] = f.ratioMax;
    if (aim > 0)
        state.counters["aim"] = aim;
}

void InterleavedRounds::ReportRate(benchmark::State& state, const std::string& name, double amountPerCall) const
{
    const RoundFigures f = Figures();
    state.counters[name] = f.oursSeconds > 0 ? amountPerCall / f.oursSeconds : 0.0;
    state.counters["ref_" + name] = f.referenceSeconds > 0 ? amountPerCall / f.referenceSeconds : 0.0;
}

}  // namespace zvbench
