// The Ostrel' map graph's refresh over 1 000 000 map events (MapGraphBench.h), in interleaved
// rounds (BenchRounds.h) beside a plain limit loop:
//
// - BM_MapGraphRefresh/0: colours of the summary map's nodes, every dot drawn.
// - BM_MapGraphRefresh/3: the frequency heat map, the renderer's desired number of dots.
// - BM_MapGraphRefresh/2: the intensity heat map of CD45, the desired number of dots.
//
// Ours is the graph's refresh (prepare, accumulate, finish) and the rebuild of the plots canvas's
// cached image of 560 x 480 pixels.  The limit reads the same two map columns and "Node IDs" from
// the store, bins the events into the same 100 x 100 grid with the canvas's own transformations
// (node colour sums, counts, or counts and normalised intensities), makes the grid's image with the
// same smoothing call, then samples the image bilinearly for every drawn event and writes one
// pixel of that colour into an image of the data area.  "cells_differing" counts the grid cells
// whose sums differ between the two (0 when they agree).  Aims: ratio 2; "repaint_ms", a repaint
// of the canvas with nothing changed (the cached image drawn), 1 ms.
//
// The peers (numpy's histogram2d of the same eight blobs into 100 x 100 cells, matplotlib's
// scatter of the 1 000 000 dots on a 560 x 480 Agg canvas) come from reference_map_dots.py, which
// runs this benchmark and prints its figures beside theirs.

#include "BenchRounds.h"
#include "MapGraphBench.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "mathematics/CBivariateSmoothing.h"

#include <QtGui/QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Dots = CZV_PlotParamTSNEGraph;

// The limit loop of one scheme, with everything it reads looked up once.
class CPlainMapDots
{
public:
    CPlainMapDots(zvbench::CMapGraphBench& bench, qint32 scheme) : m_scheme(scheme)
    {
        CZV_TSNEGraph* graph = bench.graph;
        m_packet = bench.page->packet;
        m_rows = m_packet->GetUsedRows();
        m_x = graph->GetXColumn();
        m_y = graph->GetYColumn();
        m_node = CRCGroup::FindChildIndex(m_packet->GetTransformed(), QStringLiteral("Node IDs"));
        m_tx = *bench.canvas->GetXTransform().AcquireTransformation();
        m_ty = *bench.canvas->GetYTransform().AcquireTransformation();
        bench.canvas->GetXTransform().ReleaseTransformation();
        bench.canvas->GetYTransform().ReleaseTransformation();
        m_width = int(std::lround(m_tx.highScale - m_tx.lowScale + 1));
        m_height = int(std::lround(m_ty.lowScale - m_ty.highScale + 1));
        m_image = QImage(m_width, m_height, QImage::Format_ARGB32);
        m_alternative = bench.dots->GetUIntProperty(Dots::kAlternativeColorKey);
        if (IZV_SummaryMapPage* summary = bench.SummaryMap()) {
            m_nodeColors.assign(summary->GetNodeTable().size(), m_alternative);
            for (qint32 k = 0; k < qint32(m_nodeColors.size()); ++k) {
                quint32 colour = 0;
                if (summary->NodeColor(k, false, colour))
                    m_nodeColors[size_t(k)] = colour;
            }
        }
        m_measurement = bench.dots->GetIntProperty(Dots::kHeatMapMeasurementKey);
        CTransformedParamGroup* params = bench.page->document->GetListModeEngine()->GetTransformedParamGroup();
        if (CTransformedParam* param = params ? params->GetColumn(m_measurement) : nullptr) {
            m_low = float(param->TransformValue(bench.dots->GetDoubleProperty(Dots::kHeatMapLinearLowKey), false));
            m_high = float(param->TransformValue(bench.dots->GetDoubleProperty(Dots::kHeatMapLinearHighKey), false));
        }
        const bool all = bench.dots->GetBoolProperty(Dots::kShowAllDotsKey);
        const qint32 desired = all ? m_rows : std::min(bench.dots->GetIntProperty(Dots::kDesiredDotNumberKey), m_rows);
        m_step = desired > 0 ? std::max(m_rows / desired, 1) : m_rows + 1;
        m_drawn = desired;
    }

    void Run()
    {
        const struct
        {
            CBivariateSmoothing* grid;
            int mode;
            bool spread;
        } grids[] = {{&m_density, CBivariateSmoothing::ProbabilityMode, true},
                     {&m_intensity, CBivariateSmoothing::ValueMode, false},
                     {&m_colors, CBivariateSmoothing::ColorMode, true}};
        for (const auto& g : grids) {
            g.grid->SetMode(g.mode);
            g.grid->SetGridSize(100, 100);
            g.grid->SetSpreadIntoEmptyCells(g.spread);
            g.grid->SetXStandardDeviation(1.5);
            g.grid->SetYStandardDeviation(1.5);
            g.grid->SetXCutOff(3.0);
            g.grid->SetYCutOff(3.0);
        }
        CRowColumn::RowTable rows = m_packet->LockData();
        if (!rows)
            return;
        const CRowColumn::GroupSpan span = m_packet->GetGroupSpan(m_packet->GetTransformedIndex());
        const auto rowAt = [&](qint32 r) { return reinterpret_cast<const float*>(span.row0 + qsizetype(r) * span.stride); };
        const qint32 nodes = qint32(m_nodeColors.size());
        const float range = std::max(m_high - m_low, 1.0f);
        for (qint32 r = 0; r < m_rows; ++r) {
            const float* v = rowAt(r);
            const int column = int(std::round(m_tx.TransformedToScale3(v[m_x])));
            const int cell = int(std::round(m_ty.TransformedToScale3(v[m_y])));
            if (column < 0 || column > 99 || cell < 0 || cell > 99)
                continue;
            if (m_scheme == Dots::kSummaryMapColors) {
                const qint32 node = std::isfinite(v[m_node]) ? qint32(v[m_node]) : -1;
                m_colors.AddEventColor(column, cell, node >= 0 && node < nodes ? m_nodeColors[size_t(node)] : m_alternative);
            } else {
                m_density.AddToCell(column, cell, 1.0);
                if (m_scheme == Dots::kIntensityHeatmap)
                    m_intensity.AddToCell(column, cell,
                                          std::clamp((v[m_measurement] - m_low) / range, 0.0f, 0.9999999f));
            }
        }
        const CBivariateSmoothing* image = &m_colors;
        if (m_scheme == Dots::kFrequencyHeatmap) {
            m_density.Smooth();
            image = &m_density;
        } else if (m_scheme == Dots::kIntensityHeatmap) {
            auto& sums = const_cast<CArray2D<double>&>(m_intensity.GetInput());
            const CArray2D<double>& counts = m_density.GetInput();
            for (qint32 c = 0; c < 100 * 100; ++c)
                if (counts.GetData()[c] > 0)
                    sums.GetData()[c] /= counts.GetData()[c];
            m_intensity.Smooth(&m_density);
            image = &m_intensity;
        } else {
            m_colors.Smooth();
        }
        m_image.fill(Qt::transparent);
        auto* pixels = reinterpret_cast<QRgb*>(m_image.bits());
        const qsizetype perLine = m_image.bytesPerLine() / qsizetype(sizeof(QRgb));
        qint32 drawn = 0;
        for (qint32 r = 0; r < m_rows && drawn < m_drawn; r += m_step, ++drawn) {
            const float* v = rowAt(r);
            const QRgb colour = image->GetImageValue(m_tx.TransformedToScale3(v[m_x]), m_ty.TransformedToScale3(v[m_y]));
            const int px = int(m_tx.TransformedToScale(v[m_x]));
            const int py = int(m_ty.TransformedToScale(v[m_y]));
            if (qAlpha(colour) != 0 && px >= 0 && py >= 0 && px < m_width && py < m_height)
                pixels[qsizetype(py) * perLine + px] = colour;
        }
        m_packet->UnlockData();
    }

    // The grid whose sums make the scheme's picture.
    const CBivariateSmoothing& Grid() const { return m_scheme == Dots::kSummaryMapColors ? m_colors : m_density; }
    const QImage& Image() const { return m_image; }

private:
    qint32 m_scheme;
    CSmartListMode* m_packet = nullptr;
    qint32 m_rows = 0;
    qint32 m_x = -1, m_y = -1, m_node = -1, m_measurement = 0;
    CTransformation m_tx, m_ty;
    int m_width = 1, m_height = 1;
    QImage m_image;
    QRgb m_alternative = 0;
    std::vector<QRgb> m_nodeColors;
    float m_low = 0, m_high = 100;
    qint32 m_step = 1, m_drawn = 0;
    CBivariateSmoothing m_density, m_intensity, m_colors;
};

// The grid cells whose input sums differ between the renderer and the limit.
std::int64_t CellsDiffering(const CBivariateSmoothing& ours, const CBivariateSmoothing& plain)
{
    const CArray2D<double>& a = ours.GetInput();
    const CArray2D<double>& b = plain.GetInput();
    if (a.GetRows() != b.GetRows() || a.GetCols() != b.GetCols())
        return -1;
    std::int64_t differing = 0;
    for (qint32 r = 0; r < a.GetRows(); ++r)
        for (qint32 c = 0; c < a.GetCols(); ++c)
            differing += std::fabs(a.At(r, c) - b.At(r, c)) > 1e-6 * std::max(1.0, std::fabs(b.At(r, c)));
    return differing;
}

void BM_MapGraphRefresh(benchmark::State& state)
{
    zvbench::CMapGraphBench& bench = zvbench::CMapGraphBench::Shared();
    const qint32 scheme = qint32(state.range(0));
    if (!bench.canvas) {
        state.SkipWithError("the map graph was not made");
        return;
    }
    CTransformedParamGroup* params = bench.page->document->GetListModeEngine()->GetTransformedParamGroup();
    const qint32 measurement =
        std::min(bench.page->firstMeasurementColumn, params ? params->GetChildCount() - 1 : 0);
    bench.dots->SetIntProperty(Dots::kHeatMapMeasurementKey, measurement, CPropertyManager::kNotifyAlways);
    bench.SetScheme(scheme, scheme == Dots::kSummaryMapColors);
    bench.Refresh();
    if (!bench.Ready()) {
        state.SkipWithError("the map graph did not refresh");
        return;
    }
    CPlainMapDots plain(bench, scheme);
    plain.Run();
    const CBivariateSmoothing& ourGrid =
        scheme == Dots::kSummaryMapColors ? bench.dots->GetColorGrid() : bench.dots->GetDensityGrid();
    const std::int64_t differing = CellsDiffering(ourGrid, plain.Grid());

    const auto ours = [&] {
        bench.Refresh();
        benchmark::DoNotOptimize(bench.canvas->GetCachedImage());
    };
    const auto reference = [&] {
        plain.Run();
        benchmark::DoNotOptimize(plain.Image().constBits());
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference, 0.1);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);

    // A repaint with nothing changed: the cached image drawn.
    QImage target(bench.canvas->size(), QImage::Format_ARGB32_Premultiplied);
    const qint64 rebuilds = bench.canvas->GetCacheRebuildCount();
    const auto repaint = [&] { bench.canvas->render(&target); };
    repaint();
    const std::int64_t calls = zvbench::CallsFor(repaint, 0.05);
    state.counters["repaint_ms"] = zvbench::TimeCalls(repaint, calls) * 1000.0;
    state.counters["repaint_rebuilds"] = double(bench.canvas->GetCacheRebuildCount() - rebuilds);
    state.counters["repaint_aim_ms"] = 1;
    state.counters["cells_differing"] = double(differing);
    state.counters["drawn_dots"] = bench.dots->GetDrawnDotCount();
    state.counters["events"] = zvbench::CMapGraphBench::kEvents;
}

}  // namespace

BENCHMARK(BM_MapGraphRefresh)->Arg(0)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
