// A refresh of the model graph ("Heat Map") over 1 000 000 events: the event pass over the
// columns "CellType IDs", "StateIndex" and "ChiSquare" of a float row store into the 100 x 100
// observed grid, the difference grid, its smoothing at sigma 1 and normalisation, the surface's
// levels, its 101 x 100 picture resampled to a 600 x 400 data area, the p-value series and the
// dot sample of 10 000 rows stamped into a 600 x 400 picture, in interleaved rounds
// (BenchRounds.h) beside a plain loop that bins
// the same two columns of the same cell type into the same 100 x 100 counts and writes the same
// resampled picture.  Before the rounds the counts of both are compared ("differing", 0
// expected).  Aims: ratio at most 2 and ours at most 30 ms.  Within our refresh the binning and
// the picture's bilinear resample (which the plain loop runs too) are timed as well: their times
// per refresh, "binning_ms" and "resample_ms", and the resample's share of ours, "resample_share".
//
// ModelGraphBinning: the event pass alone (BinEvents) beside the plain loop's binning of the same
// rows into the same counts, in interleaved rounds; aim: ratio 1.

#include "Transforms/CTransformation.h"
#include "mathematics/ColorPaletteFunctions.h"
#include "StateModel/Graphs/ZV_ModelGraphGrid.h"
#include "StateModel/Renderers/ZV_PlotModelGraphKernels.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace zv::modelgraph;

constexpr int kEvents = 1000000;
constexpr int kStride = 6;  // id, state, chi, three measurements
constexpr int kCellType = 2;

// Three cell types; the chi values of cell type 2 follow the root of a chi-square with three
// degrees of freedom scaled to reach 25 at the largest, with a poorly fitting bump at states 60-70.
std::vector<float> ModelRows()
{
    std::vector<float> rows(std::size_t(kEvents) * kStride);
    std::mt19937 random(17);
    std::uniform_real_distribution<float> state(0.0f, 100.0f);
    std::chi_squared_distribution<float> chi(3.0f);
    for (int r = 0; r < kEvents; ++r) {
        float* row = rows.data() + std::size_t(r) * kStride;
        row[0] = float(r % 3 + 1);
        row[1] = state(random);
        row[2] = std::sqrt(chi(random)) * 5.0f + (row[1] > 60 && row[1] < 70 ? 6.0f : 0.0f);
        row[3] = row[4] = row[5] = 1.0f;
    }
    return rows;
}

EventBlock ModelBlock(const std::vector<float>& rows)
{
    EventBlock block;
    block.row0 = reinterpret_cast<const unsigned char*>(rows.data());
    block.stride = kStride * sizeof(float);
    block.rows = kEvents;
    block.idColumn = 0;
    block.stateColumn = 1;
    block.chiColumn = 2;
    return block;
}

// The plain loop's binning: the rows of the cell type, the two values scaled by the linear
// transformations' factors, truncated toward zero into the counts when both lie in the grid.
void PlainBinning(const std::vector<float>& rows, double sx, double sy, std::vector<double>& counts)
{
    std::fill(counts.begin(), counts.end(), 0.0);
    const float* row = rows.data();
    for (int r = 0; r < kEvents; ++r, row += kStride) {
        if (int(row[0]) != kCellType)
            continue;
        const double s = row[1] * sx;
        const double c = row[2] * sy;
        if (s > -1.0 && s < kBins && c > -1.0 && c < kBins)
            counts[std::size_t(int(c)) * kBins + std::size_t(int(s))] += 1.0;
    }
}

// The cells where our counts and the plain loop's differ (0 expected).
double DifferingCells(const CMatrix<double>& observed, const std::vector<double>& counts)
{
    double differing = 0;
    for (int j = 0; j < kBins; ++j)
        for (int i = 0; i < kBins; ++i)
            differing += observed[j][i] != counts[std::size_t(j) * kBins + std::size_t(i)];
    return differing;
}

CTransformation Linear(double maxLinear)
{
    CTransformation t;
    t.type = CTransformation::Linear;
    t.maxLinear = t.maxQuant = t.maxTransform = maxLinear;
    t.transformedLow = 0;
    t.scaleFactor = double(kBins) / maxLinear;
    t.lowScale = 0;
    t.scaleFactor2 = 400.0 / maxLinear;
    t.lowScale2 = 0;
    t.PrepareKernels();
    return t;
}

void BM_ModelGraphRefresh(benchmark::State& state)
{
    const std::vector<float> rows = ModelRows();
    const CTransformation x = Linear(100.0);
    const CTransformation y = Linear(101.0);
    CMatrix<double> observed(kBins, kBins);
    CMatrix<double> difference(kBins, kBins);
    QImage surface;
    QImage resampled(600, 400, QImage::Format_ARGB32);
    const double h = 5.0;
    const double critical = CriticalChi(16.27);  // 3 degrees of freedom at 0.001
    const double match = MatchChi(critical, 3);
    double sampled = 0;
    QImage dots(600, 400, QImage::Format_ARGB32_Premultiplied);
    const DotStamp stamp = MakeDotStamp(5.0);

    // Our stages' processor time, over every call.
    double binningSeconds = 0, resampleSeconds = 0, oursSeconds = 0;
    auto ours = [&] {
        const double start = zvbench::ThreadSeconds();
        for (int j = 0; j < kBins; ++j)
            std::fill(observed[j], observed[j] + kBins, 0.0);
        const int met = BinEvents(ModelBlock(rows), kCellType, x, y, observed);
        const double binned = zvbench::ThreadSeconds();
        binningSeconds += binned - start;
        const ChiAxis axis = MakeChiAxis(y, 3, h, critical, match);
        BuildDifferenceGrid(observed, axis, difference);
        if (met > 0)
            SmoothGrid(difference, 1.0);
        NormaliseGrid(difference);
        const SurfaceLevels levels = ComputeSurfaceLevels(difference);
        ColourSurface(difference, levels, 0xFF0000FFu, 0xFFFFFF00u, 0.001, surface);
        const double coloured = zvbench::ThreadSeconds();
        zv::ResampleImageBilinear(surface, resampled);
        resampleSeconds += zvbench::ThreadSeconds() - coloured;
        benchmark::DoNotOptimize(PValueLines(0.01, 100, 3, 25.0 / 12.0, y, 0.0, 400.0).size());
        dots.fill(Qt::transparent);
        VisitSampledRows(kEvents, 10000, [&](qint64 r) {
            const float* row = rows.data() + std::size_t(r) * kStride;
            if (int(row[0]) != kCellType)
                return;
            const double q = CumulativeProbability(&difference, levels, StateIndexOf(row[1], 100, 100), row[2]);
            sampled += q;
            if (0.05 >= 1.0 - q)
                StampDot(dots, stamp, x.LinearToScale2(row[1]) * 1.5, 400 - y.LinearToScale2(row[2]), 0xFF40B040u);
        });
        benchmark::DoNotOptimize(resampled.constBits());
        oursSeconds += zvbench::ThreadSeconds() - start;
    };

    // The plain loop: the same cell type's two columns into the same counts, the same picture.
    std::vector<double> counts(std::size_t(kBins) * kBins);
    QImage plainSurface(101, 100, QImage::Format_ARGB32);
    QImage plainResampled(600, 400, QImage::Format_ARGB32);
    const double sx = x.scaleFactor;
    const double sy = y.scaleFactor;
    auto reference = [&] {
        PlainBinning(rows, sx, sy, counts);
        for (int j = 0; j < kBins; ++j) {
            auto* line = reinterpret_cast<QRgb*>(plainSurface.scanLine(kBins - 1 - j));
            for (int i = 0; i < kBins; ++i)
                line[i] = counts[std::size_t(j) * kBins + std::size_t(i)] > 0 ? 0xFFFFFF00u : 0xFF0000FFu;
            line[kBins] = 0xFF0000FFu;
        }
        zv::ResampleImageBilinear(plainSurface, plainResampled);
        benchmark::DoNotOptimize(plainResampled.constBits());
    };

    ours();
    reference();
    const double differing = DifferingCells(observed, counts);

    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["differing"] = differing;
    state.counters["aim_ms"] = 30.0;
    // The stages' shares of all our calls, applied to our median time per call.
    const double oursMs = rounds.Figures().oursSeconds * 1e3;
    const double total = std::max(oursSeconds, 1e-12);
    state.counters["binning_ms"] = binningSeconds / total * oursMs;
    state.counters["resample_ms"] = resampleSeconds / total * oursMs;
    state.counters["resample_share"] = resampleSeconds / total;
    benchmark::DoNotOptimize(sampled);
}

void BM_ModelGraphBinning(benchmark::State& state)
{
    const std::vector<float> rows = ModelRows();
    const CTransformation x = Linear(100.0);
    const CTransformation y = Linear(101.0);
    CMatrix<double> observed(kBins, kBins);
    std::vector<double> counts(std::size_t(kBins) * kBins);
    auto ours = [&] {
        for (int j = 0; j < kBins; ++j)
            std::fill(observed[j], observed[j] + kBins, 0.0);
        benchmark::DoNotOptimize(BinEvents(ModelBlock(rows), kCellType, x, y, observed));
        benchmark::DoNotOptimize(observed[0]);
    };
    auto reference = [&] {
        PlainBinning(rows, x.scaleFactor, y.scaleFactor, counts);
        benchmark::DoNotOptimize(counts.data());
    };
    ours();
    reference();
    const double differing = DifferingCells(observed, counts);
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.0);
    state.counters["differing"] = differing;
}

}  // namespace

BENCHMARK(BM_ModelGraphRefresh)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_ModelGraphBinning)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
