// The two-parameter graph's refresh over 1 000 000 analysed events, in interleaved rounds
// (BenchRounds.h) beside a plain limit loop:
//
// - Graph2PRefresh/0: the defaults (dots and state vectors): the graph's prepare, event and
//   finish passes over all its plots and the rebuild of the plots canvas's cached image.
// - Graph2PRefresh/1: the same with the probability surface and the contours on.
//
// The limit reads the same two measurement columns and the "CellType IDs" column of the same
// store, keeps the events of the cell type, bins them into per-pixel counts of the data area with
// the canvas's own transformations and writes an image of the counted pixels (with the surface
// and contours also a 100 x 100 grid of the same events).  Aim: ratio 2 and 30 ms; the peers'
// figures (matplotlib's hist2d and imshow at 1 000 000 events) come from reference_graph2p.py.

#include "BenchApplication.h"
#include "BenchRounds.h"
#include "ProgressionModel.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_Graph2P.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Renderers/ZV_PlotGraph2PContours.h"
#include "StateModel/Renderers/ZV_PlotGraph2PSurface.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kEvents = 1000000;
constexpr qint64 kCellTypeRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType"));
constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));

class CBenchFrame : public CDragContainer
{
public:
    CBenchFrame() : CDragContainer(QStringLiteral("Frame"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == kCellTypeRequest && cellType) {
            packet->SetArg(QStringLiteral("CellType Address"), ObjectAddress(static_cast<CCommonInterface*>(cellType)));
            return true;
        }
        return CDragContainer::ProcessRequest(sender, id, packet);
    }
    CZV_CellType* cellType = nullptr;
};

class CBenchPage : public CCanvasWidget
{
public:
    CBenchPage() : CCanvasWidget(nullptr, QStringLiteral("Page"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == kModelRequest && document) {
            packet->SetArg(QStringLiteral("CellType Map Address"), ObjectAddress(static_cast<CCommonInterface*>(document)));
            return true;
        }
        return CCanvasWidget::ProcessRequest(sender, id, packet);
    }
    CZV_CellTypeMap* document = nullptr;
};

// The mean of measurement m at state s (0 .. 100).
double Mean(int m, double s)
{
    return m == 0 ? 20 + 0.6 * s : m == 1 ? 25 + 0.3 * s + 20 * std::sin(s / 100 * 3.14159) : 70 - 0.4 * s;
}

struct GraphSetUp
{
    zvbench::CBenchApplication application;
    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* cellType = nullptr;
    CBenchPage* page = nullptr;
    CZV_Graph2P* graph = nullptr;
    CSmartListMode* packet = nullptr;
    qint32 first = 0;

    GraphSetUp()
    {
        const zvbench::ProgressionModel model = zvbench::BuildProgressionModel(
            application, kEvents, {QStringLiteral("CD34"), QStringLiteral("CD45"), QStringLiteral("CD38")}, Mean, 5);
        document = model.document;
        cellType = model.cellType;
        packet = model.packet;
        first = model.first;

        page = new CBenchPage;
        page->document = document;
        application.AddChild(page);
        page->resize(700, 600);
        page->show();
        auto* frame = new CBenchFrame;
        frame->cellType = cellType;
        page->AddDragWidget(frame, false);
        graph = new CZV_Graph2P(nullptr, QStringLiteral("Graph2P"), QString());
        graph->setParent(frame);
        frame->AddChild(graph);
        frame->resize(640, 560);
        graph->resize(620, 540);
        graph->show();
        QCoreApplication::processEvents();
    }

    CPlotsWidget* Canvas() const { return graph->GetPlotsWidget(); }

    void Refresh()
    {
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
        Canvas()->RebuildCache();
    }
};

// The limit: the events of the identifier binned into per-pixel counts with the transformations,
// then the counted pixels written into an image; with a grid, also into 100 x 100 cells.
struct Limit
{
    std::vector<std::uint32_t> counts;
    std::vector<std::uint32_t> grid;
    QImage image;
};

void RunLimit(const CRowColumn::GroupSpan& span, qint32 rows, qint32 idColumn, qint32 xColumn, qint32 yColumn,
              float id, const CTransformation& x, const CTransformation& y, int w, int h, bool withGrid, Limit& out)
{
    out.counts.assign(std::size_t(w) * std::size_t(h), 0);
    if (withGrid)
        out.grid.assign(100 * 100, 0);
    for (qint32 r = 0; r < rows; ++r) {
        const auto* v = reinterpret_cast<const float*>(span.row0 + qsizetype(r) * span.stride);
        if (v[idColumn] != id)
            continue;
        const int px = int(std::lround(x.TransformedToScale(v[xColumn])));
        const int py = int(std::lround(y.TransformedToScale(v[yColumn])));
        if (px >= 0 && py >= 0 && px < w && py < h)
            ++out.counts[std::size_t(py) * std::size_t(w) + std::size_t(px)];
        if (withGrid) {
            const int gx = int(x.TransformedToScale3(v[xColumn]));
            const int gy = int(y.TransformedToScale3(v[yColumn]));
            if (gx >= 0 && gy >= 0 && gx < 100 && gy < 100)
                ++out.grid[std::size_t(gy) * 100 + std::size_t(gx)];
        }
    }
    for (int py = 0; py < h; ++py) {
        auto* line = reinterpret_cast<QRgb*>(out.image.scanLine(py));
        const std::uint32_t* c = out.counts.data() + std::size_t(py) * std::size_t(w);
        for (int px = 0; px < w; ++px)
            line[px] = c[px] ? 0xFF3050D0u : 0u;
    }
}

void BM_Graph2PRefresh(benchmark::State& state)
{
    const bool layers = state.range(0) != 0;
    static GraphSetUp* setUp = new GraphSetUp;  // the model is analysed once for both runs
    CZV_Graph2P* graph = setUp->graph;
    CPlotsWidget* canvas = setUp->Canvas();
    CGraphWidget::FindPlotByName(canvas, QStringLiteral("Surface"))
        ->SetBoolProperty(CZV_PlotGraph2PSurface::kEnableSurfaceKey, layers, CPropertyManager::kSilent);
    CGraphWidget::FindPlotByName(canvas, QStringLiteral("Contours"))
        ->SetBoolProperty(CZV_PlotGraph2PContours::kEnableContoursKey, layers, CPropertyManager::kSilent);
    setUp->Refresh();

    CSmartListMode* packet = setUp->packet;
    const qint32 idColumn = CRCGroup::FindChildIndex(packet->GetTransformed(), QStringLiteral("CellType IDs"));
    const float id = float(setUp->document->GetAllCellTypes()->IndexOfChild(setUp->cellType) + 1);
    CTransformation x = *canvas->GetXTransform().AcquireTransformation();
    CTransformation y = *canvas->GetYTransform().AcquireTransformation();
    canvas->GetXTransform().ReleaseTransformation();
    canvas->GetYTransform().ReleaseTransformation();
    const int w = int(std::lround(x.highScale - x.lowScale + 1));
    const int h = int(std::lround(y.lowScale - y.highScale + 1));
    Limit limit;
    limit.image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    auto ours = [&] {
        setUp->Refresh();
        benchmark::DoNotOptimize(canvas->GetCachedImage());
    };
    auto reference = [&] {
        packet->LockData();
        const CRowColumn::GroupSpan span = packet->GetGroupSpan(packet->GetTransformedIndex());
        RunLimit(span, packet->GetUsedRows(), idColumn, setUp->first, setUp->first + 1, id, x, y, w, h, layers, limit);
        packet->UnlockData();
        benchmark::DoNotOptimize(limit.image.constBits());
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference, 0.1);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["events"] = kEvents;
    state.counters["aim_ms"] = 30;
    (void)graph;
}

}  // namespace

BENCHMARK(BM_Graph2PRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
