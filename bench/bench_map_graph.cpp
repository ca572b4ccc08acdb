// The Ostrel' map graph's refresh over 1 000 000 map events (MapGraphBench.h), in interleaved
// rounds (BenchRounds.h) beside a plain limit loop:
//
// - BM_MapGraphRefresh/0: colours of the summary map's nodes, every dot drawn.
// - BM_MapGraphRefresh/3: the frequency heat map, the renderer's desired number of dots.
// - BM_MapGraphRefresh/2: the intensity heat map of CD45, the desired number of dots.
// - BM_MapGraphRefresh/10: the frequency heat map with the contours and the group classifications
//   on, over a map library of the current file and two stored files of 10 000 points each; the
//   limit also bins the events into the contour grid (truncated into its cells) and the library's
//   points with their file colours into a colour grid, which it renders.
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
#include "StateModel/Maps/CAllSmartOstrelFiles.h"
#include "StateModel/Maps/CSmartOstrelFile.h"
#include "StateModel/Maps/CSmartOstrelManager.h"
#include "StateModel/Renderers/ZV_PlotOstrelClassifications.h"
#include "StateModel/Renderers/ZV_PlotTSNEContours.h"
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
    CPlainMapDots(zvbench::CMapGraphBench& bench, qint32 scheme, bool overlays = false)
        : m_scheme(scheme), m_overlays(overlays)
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
            param->ResolveNormalizedRange(m_low, m_high);
        }
        const bool all = bench.dots->GetBoolProperty(Dots::kShowAllDotsKey);
        const qint32 desired = all ? m_rows : std::min(bench.dots->GetIntProperty(Dots::kDesiredDotNumberKey), m_rows);
        m_step = desired > 0 ? std::max(m_rows / desired, 1) : m_rows + 1;
        m_drawn = desired;
        if (CSmartOstrelManager* manager = overlays ? bench.graph->FindOstrelManager() : nullptr) {
            m_library.push_back({&manager->MappedData, manager->GetUIntProperty(CSmartOstrelManager::kFileColorKey)});
            for (const CSmartOstrelFile* file : manager->GetAllFiles()->GetFiles())
                m_library.push_back({&file->MappedData, file->GetUIntProperty(CSmartOstrelFile::kFileColorKey)});
        }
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
        m_contourGrid.assign(m_overlays ? 100 * 100 : 0, 0.0);
        for (qint32 r = 0; r < m_rows; ++r) {
            const float* v = rowAt(r);
            if (m_overlays) {
                const double sx = m_tx.TransformedToScale3(v[m_x]);
                const double sy = m_ty.TransformedToScale3(v[m_y]);
                if (sx > -1.0 && sx < 100.0 && sy > -1.0 && sy < 100.0)
                    m_contourGrid[size_t(int(sx)) * 100 + size_t(int(sy))] += 1.0;
            }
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
        if (m_overlays) {
            m_classes.SetMode(CBivariateSmoothing::ColorMode);
            m_classes.SetGridSize(100, 100);
            m_classes.SetSmoothColors(false);
            for (const auto& [points, colour] : m_library)
                for (qint32 r = 0; r < points->GetRows(); ++r)
                    m_classes.AddEventColor(int(m_tx.LinearToScale3(points->At(r, 0))),
                                            int(m_ty.LinearToScale3(points->At(r, 1))), colour);
            m_classes.Smooth();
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

    const CBivariateSmoothing& Colors() const { return m_colors; }
    const CBivariateSmoothing& Density() const { return m_density; }
    const CBivariateSmoothing& Intensity() const { return m_intensity; }
    const QImage& Image() const { return m_image; }
    // The contour grid, indexed x x 100 + y.
    const std::vector<double>& ContourGrid() const { return m_contourGrid; }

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
    bool m_overlays = false;
    std::vector<double> m_contourGrid;
    std::vector<std::pair<const CArray2D<float>*, QRgb>> m_library;
    CBivariateSmoothing m_classes;
};

// The overlays of BM_MapGraphRefresh/10 switched on: the map library holds the current file and
// two stored files of 10 000 points each (every 100th map event and two shifted copies), each in
// its colour; off again, the library emptied.
void SetOverlays(zvbench::CMapGraphBench& bench, bool on)
{
    auto* contours = dynamic_cast<CZV_PlotTSNEContours*>(
        CGraphWidget::FindPlotByName(bench.canvas, CZV_TSNEAllPlots::ContoursName()));
    auto* classes = dynamic_cast<CZV_PlotOstrelClassifications*>(
        CGraphWidget::FindPlotByName(bench.canvas, CZV_TSNEAllPlots::ClassesName()));
    CSmartOstrelManager* manager = bench.graph->FindOstrelManager();
    if (!contours || !classes || !manager || !manager->GetAllFiles())
        return;
    manager->ResetLibrary();
    if (on) {
        constexpr qint32 kPoints = 10000;
        const auto fill = [&](CArray2D<float>& points, float shift) {
            points.SetData(kPoints, 2);
            for (qint32 i = 0; i < kPoints; ++i) {
                points.At(i, 0) = bench.engine->YData.At(i * 100, 0) + shift;
                points.At(i, 1) = bench.engine->YData.At(i * 100, 1) - shift;
            }
        };
        fill(manager->MappedData, 0.0f);
        manager->InputData.SetData(kPoints, 4);
        manager->EventInfo.SetData(kPoints, 2);
        manager->AddCurrentFile();
        manager->AddCurrentFile();
        const QList<CSmartOstrelFile*> files = manager->GetAllFiles()->GetFiles();
        const QRgb colours[] = {0xFF1565C0u, 0xFFC62828u};
        for (qint32 i = 0; i < qint32(files.size()) && i < 2; ++i) {
            fill(files[i]->MappedData, 1.5f * float(i + 1));
            files[i]->SetUIntProperty(CSmartOstrelFile::kFileColorKey, colours[i], CPropertyManager::kSilent);
        }
        manager->SetUIntProperty(CSmartOstrelManager::kFileColorKey, 0xFF2E7D32u, CPropertyManager::kSilent);
    }
    contours->SetBoolProperty(CZV_PlotTSNEContours::kEnableContoursKey, on, CPropertyManager::kSilent);
    classes->SetBoolProperty(CZV_PlotOstrelClassifications::kEnableClassSystemKey, on, CPropertyManager::kSilent);
}

// The contour grid's cells that differ between the layer and the limit; -1 without the layer's.
std::int64_t ContourCellsDiffering(zvbench::CMapGraphBench& bench, const std::vector<double>& plain)
{
    auto* contours = dynamic_cast<CZV_PlotTSNEContours*>(
        CGraphWidget::FindPlotByName(bench.canvas, CZV_TSNEAllPlots::ContoursName()));
    const auto set = contours ? contours->GetLevelSets().find(0) : ContourLevelSets::const_iterator();
    if (!contours || set == contours->GetLevelSets().end() || !set->second->rawRows || plain.size() != 100 * 100)
        return -1;
    std::int64_t differing = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y)
            differing += set->second->rawRows[x][y] != plain[size_t(x) * 100 + size_t(y)];
    return differing;
}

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
    const bool overlays = state.range(0) == 10;
    const qint32 scheme = overlays ? Dots::kFrequencyHeatmap : qint32(state.range(0));
    if (!bench.canvas) {
        state.SkipWithError("the map graph was not made");
        return;
    }
    CTransformedParamGroup* params = bench.page->document->GetListModeEngine()->GetTransformedParamGroup();
    const qint32 measurement =
        std::min(bench.page->firstMeasurementColumn, params ? params->GetChildCount() - 1 : 0);
    bench.dots->SetIntProperty(Dots::kHeatMapMeasurementKey, measurement, CPropertyManager::kNotifyAlways);
    bench.SetScheme(scheme, scheme == Dots::kSummaryMapColors);
    SetOverlays(bench, overlays);
    bench.Refresh();
    if (!bench.Ready()) {
        state.SkipWithError("the map graph did not refresh");
        return;
    }
    CPlainMapDots plain(bench, scheme, overlays);
    plain.Run();
    // The grids whose sums make the scheme's picture.
    std::int64_t differing = 0;
    if (scheme == Dots::kSummaryMapColors)
        differing = CellsDiffering(bench.dots->GetColorGrid(), plain.Colors());
    else
        differing = CellsDiffering(bench.dots->GetDensityGrid(), plain.Density());
    if (scheme == Dots::kIntensityHeatmap)
        differing += CellsDiffering(bench.dots->GetIntensityGrid(), plain.Intensity());
    const std::int64_t contourDiffering = overlays ? ContourCellsDiffering(bench, plain.ContourGrid()) : 0;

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
    if (overlays) {
        state.counters["contour_cells_differing"] = double(contourDiffering);
        SetOverlays(bench, false);
    }
}

}  // namespace

BENCHMARK(BM_MapGraphRefresh)->Arg(0)->Arg(3)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
