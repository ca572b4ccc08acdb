// Counting events into histograms, as the list-mode engine fills them: one packet of 300 000
// events of three transformed parameters (0 .. 100) counted into a 1-D histogram of 256 bins and
// a 2-D histogram of 256 x 256 bins, by CData::AccumulateEvent and, on the same events, by
// Boost.Histogram with regular axes over the same range.  Reported as events per second.

#include "Data/CData.h"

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
    const std::vector<float>& packet = Packet();
    CData data;
    SetUpHistogram(data, state.range(0) == 1 ? 1 : kBins);
    for (auto _ : state) {
        data.ClearData();
        const float* row = packet.data();
        for (int e = 0; e < kPacketEvents; ++e, row += kParameters)
            data.AccumulateEvent(row, nullptr);
        benchmark::DoNotOptimize(data.GetValues());
    }
    state.SetItemsProcessed(state.iterations() * kPacketEvents);
    state.SetLabel(state.range(0) == 1 ? "1-D 256" : "2-D 256x256");
}
BENCHMARK(BM_DataAccumulate)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BoostHistogram1D(benchmark::State& state)
{
    using namespace boost::histogram;
    const std::vector<float>& packet = Packet();
    auto h = make_histogram_with(dense_storage<double>(), axis::regular<double, use_default, use_default,
                                                                         axis::option::none_t>(kBins, 0.0, 100.0));
    for (auto _ : state) {
        h.reset();
        const float* row = packet.data();
        for (int e = 0; e < kPacketEvents; ++e, row += kParameters)
            h(row[0]);
        benchmark::DoNotOptimize(h.at(0));
    }
    state.SetItemsProcessed(state.iterations() * kPacketEvents);
    state.SetLabel("1-D 256");
}
BENCHMARK(BM_BoostHistogram1D)->Unit(benchmark::kMillisecond);

void BM_BoostHistogram2D(benchmark::State& state)
{
    using namespace boost::histogram;
    const std::vector<float>& packet = Packet();
    using Axis = axis::regular<double, use_default, use_default, axis::option::none_t>;
    auto h = make_histogram_with(dense_storage<double>(), Axis(kBins, 0.0, 100.0), Axis(kBins, 0.0, 100.0));
    for (auto _ : state) {
        h.reset();
        const float* row = packet.data();
        for (int e = 0; e < kPacketEvents; ++e, row += kParameters)
            h(row[0], row[2]);
        benchmark::DoNotOptimize(h.at(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * kPacketEvents);
    state.SetLabel("2-D 256x256");
}
BENCHMARK(BM_BoostHistogram2D)->Unit(benchmark::kMillisecond);

}  // namespace
