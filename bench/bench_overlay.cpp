// A refresh of the overlay graph with 20 measurements over 1000 states, smoothing and wire
// labels on: per curve the band of the mean type from its 1000 state rows (centre, half width
// and branch series smoothed with a Savitzky-Golay window of 20 states, edges, outline), the
// slope angles of its centre line on a 600 x 400 data area, their smoothing and the placement of
// its wire-label characters; beside a plain loop that builds the same centre line and band with a
// moving average of the same window (the limit of the arithmetic).  The refresh does not read
// events: its work follows the states and the curves only.  Aim: ours at most 30 ms on one core.

#include "StateModel/Renderers/OverlayCurveKernel.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

namespace oc = zv::overlaycurve;

constexpr int kCurves = 20;
constexpr int kStates = 1000;
constexpr int kWindow = 20;

std::vector<oc::BandInput> Curves()
{
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, 2.0);
    std::vector<oc::BandInput> curves(kCurves);
    for (int c = 0; c < kCurves; ++c) {
        oc::BandInput& in = curves[size_t(c)];
        in.states = kStates;
        in.range = 100.0;
        in.dataType = 1;
        in.widthFactor = 0.1;
        in.smooth = true;
        in.window = kWindow;
        in.order = 1;
        in.rows.resize(kStates);
        const double start = 10 + 4 * c, slope = (c % 2 ? 1 : -1) * 0.03 * c;
        for (int i = 0; i < kStates; ++i) {
            oc::StateRow& r = in.rows[size_t(i)];
            r.mean = start + slope * i + noise(random);
            r.obsSD = 8;
            r.p[20] = r.mean;
            r.p[21] = 1.96 * r.obsSD;
        }
    }
    return curves;
}

void BM_OverlayRefresh(benchmark::State& state)
{
    const std::vector<oc::BandInput> curves = Curves();
    const std::vector<double> halfWidths = {60, 55, 40};  // "CD4" at 14 points, in drawing units
    double sink = 0;
    const auto ours = [&] {
        for (const oc::BandInput& in : curves) {
            const oc::BandResult bands = oc::ComputeBands(in);
            // The label pass: canvas Y of the centre line, angles, their smoothing, the characters.
            std::vector<double> y(bands.centre.size());
            for (size_t i = 0; i < y.size(); ++i)
                y[i] = 4000.0 - bands.centre[i] * 40.0;
            std::vector<double> angles = oc::SlopeAngles(y, 6000.0 / kStates);
            oc::Smooth(angles, kWindow, 1);
            const std::vector<oc::Glyph> glyphs =
                oc::PlaceWireGlyphs(halfWidths, 139, 0, 6000, y, angles, 27.8, 694.4);
            sink += bands.upper[500] + double(glyphs.size()) + bands.outline.size();
        }
    };
    const auto reference = [&] {
        std::vector<double> centre(kStates + 1), upper(kStates + 1), lower(kStates + 1);
        for (const oc::BandInput& in : curves) {
            for (int i = 0; i <= kStates; ++i) {
                double sum = 0, half = 0;
                for (int k = -kWindow; k <= kWindow; ++k) {
                    const int j = std::clamp(i + k, 0, kStates - 1);
                    sum += in.rows[size_t(j)].p[20];
                    half += in.rows[size_t(j)].p[21];
                }
                centre[size_t(i)] = sum / (2 * kWindow + 1);
                const double h = std::max(half / (2 * kWindow + 1) * 0.1, 1.0);
                upper[size_t(i)] = centre[size_t(i)] + h;
                lower[size_t(i)] = centre[size_t(i)] - h;
            }
            sink += upper[500] + lower[500];
        }
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    state.counters["aim_ms"] = 30.0;
    benchmark::DoNotOptimize(sink);
}

}  // namespace

BENCHMARK(BM_OverlayRefresh)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
