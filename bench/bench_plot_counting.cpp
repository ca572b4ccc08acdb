// A two-parameter density refresh: 1 000 000 events of a 6-column store binned onto 512 x 512
// through the axis transformations' column operations (zv::graphs::CountPlot2D) and the counts
// written to an image through a 256-entry colour table (CountsToImage), in interleaved rounds
// (BenchRounds.h) beside the limit loop of BenchLimits.cpp that bins the same two columns into the
// same counts and writes the same image.  Before the rounds the two results are compared: the
// counter "differing" is the number of bins plus pixels that differ (0 expected).  The aim is 2.

#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/PlotCounting.h"

#include "BenchDensityPlot.h"
#include "BenchLimits.h"
#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kEvents = 1000000;
constexpr int kStride = 6;
constexpr int kBins = 512;

void BM_PlotDensityRefresh(benchmark::State& state)
{
    const std::vector<float> rows = zvbench::TwoPopulationRows(kEvents, kStride);
    const CTransformation tx = zvbench::BinScale(kBins);
    const CTransformation ty = zvbench::BinScale(kBins);
    const std::vector<QRgb> table = zvbench::DensityTable();

    std::vector<quint32> counts(std::size_t(kBins) * kBins);
    QImage image;
    auto ours = [&] {
        std::fill(counts.begin(), counts.end(), 0u);
        zv::graphs::CountPlot2D({rows.data(), kStride, 1, zv::graphs::PlotValueKind::Transformed, &tx},
                                {rows.data(), kStride, 4, zv::graphs::PlotValueKind::Transformed, &ty}, {},
                                {0, kEvents}, kBins, kBins, counts.data());
        zv::graphs::CountsToImage(counts.data(), kBins, kBins, {table.data(), 256, false, 0}, image);
        benchmark::DoNotOptimize(image.constBits());
    };
    std::vector<std::uint32_t> plainCounts(counts.size());
    std::vector<std::uint32_t> plainImage(counts.size());
    const zvbench::AffineLimit map{tx.transformedLow, tx.scaleFactor, tx.lowScale};
    auto reference = [&] {
        zvbench::DensityImageLimit(rows.data(), kEvents, kStride, 1, 4, map, map, kBins, kBins, plainCounts.data(),
                                   table.data(), 255, plainImage.data());
        benchmark::DoNotOptimize(plainImage.data());
    };
    ours();
    reference();
    double differing = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
        differing += counts[i] != plainCounts[i];
    for (int y = 0; y < kBins; ++y)
        for (int x = 0; x < kBins; ++x)
            differing += image.pixel(x, y) != plainImage[std::size_t(y) * kBins + std::size_t(x)];

    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["differing"] = differing;
}

}  // namespace

BENCHMARK(BM_PlotDensityRefresh)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
