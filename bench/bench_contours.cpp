// Contour and density refreshes, as the plots run them:
//  - BM_ContourRefresh/N: N smoothed 100 x 100 density grids, each prepared, given its level
//    table and traced at 8 probability levels (fractions from the largest to the smallest), the
//    lines of every level copied out;
//  - BM_BivariateSmoothing/S: an S x S grid of event counts accumulated, smoothed (standard
//    deviation 1.5 cells, cut-off 3) and painted in probability mode.
// Times are milliseconds per refresh.  bench/reference_contours.py runs these beside
// matplotlib's contour generator (contourpy) and scipy.ndimage.gaussian_filter on the same
// grids, in interleaved rounds on processor time, and prints the median ratios with their
// spread: with ZORVANE_CONTOUR_BENCH_GRIDS set to a file name, the grids are written there.

#include "mathematics/CBivariateSmoothing.h"
#include "mathematics/CContour.h"

#include <benchmark/benchmark.h>

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kContourGridSize = 100;
constexpr int kContourGrids = 50;
constexpr double kFractions[] = {0.95, 0.9, 0.75, 0.6, 0.5, 0.35, 0.25, 0.1};
constexpr int kLevels = int(std::size(kFractions));
const int kSmoothingSizes[] = {100, 256, 512};

// Event counts of a random mixture of two to four correlated Gaussians, two events per cell.
std::vector<double> MixtureCounts(int size, std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit(0, 1);
    std::normal_distribution<double> normal;
    struct Component
    {
        double cx, cy, sx, sy, rho;
    };
    std::vector<Component> components(2 + int(unit(rng) * 3));
    for (Component& c : components)
        c = {size * (0.2 + 0.6 * unit(rng)), size * (0.2 + 0.6 * unit(rng)), size * (0.03 + 0.08 * unit(rng)),
             size * (0.03 + 0.08 * unit(rng)), unit(rng) - 0.5};
    std::vector<double> counts(std::size_t(size) * size, 0.0);
    const int events = 2 * size * size;
    for (int e = 0; e < events; ++e) {
        const Component& c = components[std::size_t(unit(rng) * components.size()) % components.size()];
        const double a = normal(rng), b = normal(rng);
        const int x = int(std::floor(c.cx + c.sx * a));
        const int y = int(std::floor(c.cy + c.sy * (c.rho * a + std::sqrt(1 - c.rho * c.rho) * b)));
        if (x >= 0 && x < size && y >= 0 && y < size)
            counts[std::size_t(y) * size + x] += 1;
    }
    return counts;
}

CBivariateSmoothing& Configure(CBivariateSmoothing& s)
{
    s.SetMode(CBivariateSmoothing::ProbabilityMode);
    s.SetXStandardDeviation(1.5);
    s.SetYStandardDeviation(1.5);
    s.SetXCutOff(3);
    s.SetYCutOff(3);
    return s;
}

// One smoothing refresh: accumulate, smooth, paint.
int SmoothCounts(CBivariateSmoothing& s, const std::vector<double>& counts, int size)
{
    s.SetGridSize(size, size);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            if (const double v = counts[std::size_t(r) * size + c]; v > 0)
                s.AddToCell(c, r, v);
    return s.Smooth();
}

struct ContourGrid
{
    std::vector<double> values;  // smoothed counts, element (i, j) at i * size + j
    double levels[kLevels] = {};
};

struct Grids
{
    std::vector<ContourGrid> contour;
    std::vector<std::vector<double>> smoothing;
};

void WriteGrids(const Grids& grids, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("ZVCG", 4);
    out << qint32(1) << qint32(grids.contour.size()) << qint32(kContourGridSize) << qint32(kContourGridSize)
        << qint32(kLevels);
    for (const ContourGrid& g : grids.contour) {
        for (double v : g.values)
            out << v;
        for (double level : g.levels)
            out << level;
    }
    out << qint32(grids.smoothing.size());
    for (std::size_t k = 0; k < grids.smoothing.size(); ++k) {
        out << qint32(kSmoothingSizes[k]);
        for (double v : grids.smoothing[k])
            out << v;
    }
    file.commit();
}

const Grids& TheGrids()
{
    static const Grids grids = [] {
        Grids g;
        std::mt19937 rng(1234);
        for (int k = 0; k < kContourGrids; ++k) {
            const std::vector<double> counts = MixtureCounts(kContourGridSize, rng);
            CBivariateSmoothing s;
            SmoothCounts(Configure(s), counts, kContourGridSize);
            double events = 0;
            for (double v : counts)
                events += v;
            ContourGrid grid;
            grid.values.resize(counts.size());
            for (int i = 0; i < kContourGridSize; ++i)
                for (int j = 0; j < kContourGridSize; ++j)
                    grid.values[std::size_t(i) * kContourGridSize + j] = s.GetOutput().At(j, i) * events;
            CContour contour(CContourSource::FromGrid(grid.values.data(), kContourGridSize, kContourGridSize));
            contour.ComputeLevels();
            for (int l = 0; l < kLevels; ++l)
                grid.levels[l] = contour.LevelForFraction(kFractions[l]);
            g.contour.push_back(std::move(grid));
        }
        for (int size : kSmoothingSizes)
            g.smoothing.push_back(MixtureCounts(size, rng));
        const QByteArray path = qgetenv("ZORVANE_CONTOUR_BENCH_GRIDS");
        if (!path.isEmpty())
            WriteGrids(g, QString::fromLocal8Bit(path));
        return g;
    }();
    return grids;
}

void BM_ContourRefresh(benchmark::State& state)
{
    const Grids& grids = TheGrids();
    const int count = int(state.range(0));
    CContour contour;
    std::vector<QPointF> copied;
    qint64 lines = 0;
    for (auto _ : state) {
        for (int k = 0; k < count; ++k) {
            const ContourGrid& grid = grids.contour[k];
            contour.ReleaseGrid();
            contour.SetSource(CContourSource::FromGrid(grid.values.data(), kContourGridSize, kContourGridSize));
            if (!contour.PrepareGrid() || !contour.ComputeLevels())
                continue;
            for (double fraction : kFractions) {
                if (!contour.TraceLevel(contour.LevelForFraction(fraction)))
                    continue;
                copied.clear();
                for (const QPolygonF& line : contour.GetLines())
                    copied.insert(copied.end(), line.begin(), line.end());
                lines += contour.GetLineCount();
                benchmark::DoNotOptimize(copied.data());
            }
            contour.FreeLevels();
            contour.ReleaseGrid();
        }
    }
    state.counters["lines/refresh"] = benchmark::Counter(double(lines) / double(state.iterations()));
}

void BM_BivariateSmoothing(benchmark::State& state)
{
    const Grids& grids = TheGrids();
    const int index = int(state.range(0));
    const int size = kSmoothingSizes[index];
    CBivariateSmoothing s;
    Configure(s);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SmoothCounts(s, grids.smoothing[index], size));
        benchmark::DoNotOptimize(s.GetImage());
    }
    state.SetLabel(std::to_string(size) + "x" + std::to_string(size));
}

}  // namespace

BENCHMARK(BM_ContourRefresh)->Arg(1)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BivariateSmoothing)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
