// Counting events into histograms, as the list-mode engine fills them: one packet of 300 000
// events of three transformed parameters (0 .. 100) counted into a 1-D histogram of 256 bins and
// a 2-D histogram of 256 x 256 bins, by CData::AccumulateEvent and, on the same events, by
// Boost.Histogram with regular axes over the same range, the two in interleaved rounds
// (BenchRounds.h): both times per packet, the median ratio ours / Boost and its spread, and
// events per second (Mevents_per_s, ref_Mevents_per_s).

#include "Data/CData.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <boost/histogram.hpp>

#include <random>
#include <vector>

namespace {

constexpr int kPacketEvents = 300000;
constexpr int kParameters = 3;
constexpr int kBins = 256;

// Rows of transformed values: a mixture of two normal populations, a few events off the scale.
const std::vector<float>& Packet()
{
    static const std::vector<float> packet = [] {
        std::mt19937 rng(20261216);
        std::normal_distribution<float> low(30.0f, 8.0f);
        std::normal_distribution<float> high(65.0f, 12.0f);
        std::bernoulli_distribution which(0.4);
        std::vector<float> rows(std::size_t(kPacketEvents) * kParameters);
        for (float& v : rows)
            v = which(rng) ? high(rng) : low(rng);
        return rows;
    }();
    return packet;
}

void SetUpHistogram(CData& data, int y)
{
    data.SetDimensions(kBins, y, 1);
    data.SetIntProperty(CData::kXParameterKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);
    data.SetIntProperty(CData::kYParameterKey, 2, CPropertyManager::kNotifyWhenKeyNotifies);
    // Transformed values 0 .. 100 onto bins 0 .. 256.
    data.SetAxisScale(0, CData::AxisScale{0.0, kBins / 100.0, 0.0});
    data.SetAxisScale(1, CData::AxisScale{0.0, kBins / 100.0, 0.0});
}

void BM_DataAccumulate(benchmark::State& state)
{
    using namespace boost::histogram;
    using Axis = axis::regular<double, use_default, use_default, axis::option::none_t>;
    const std::vector<float>& packet = Packet();
    const bool twoD = state.range(0) == 2;
    CData data;
    SetUpHistogram(data, twoD ? kBins : 1);
    auto ours = [&] {
        data.ClearData();
        const float* row = packet.data();
        for (int e = 0; e < kPacketEvents; ++e, row += kParameters)
            data.AccumulateEvent(row, nullptr);
        benchmark::DoNotOptimize(data.GetValues());
    };
    auto h1 = make_histogram_with(dense_storage<double>(), Axis(kBins, 0.0, 100.0));
    auto h2 = make_histogram_with(dense_storage<double>(), Axis(kBins, 0.0, 100.0), Axis(kBins, 0.0, 100.0));
    auto boost = [&] {
        const float* row = packet.data();
        if (twoD) {
            h2.reset();
            for (int e = 0; e < kPacketEvents; ++e, row += kParameters)
                h2(row[0], row[2]);
            benchmark::DoNotOptimize(h2.at(0, 0));
        } else {
            h1.reset();
            for (int e = 0; e < kPacketEvents; ++e, row += kParameters)
                h1(row[0]);
            benchmark::DoNotOptimize(h1.at(0));
        }
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, boost);
    state.SetItemsProcessed(state.iterations() * kPacketEvents);
    state.SetLabel(twoD ? "2-D 256x256" : "1-D 256");
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    rounds.ReportRate(state, "Mevents_per_s", kPacketEvents / 1e6);
}
BENCHMARK(BM_DataAccumulate)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

}  // namespace
