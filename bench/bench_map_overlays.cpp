// The highlights of an Ostrel' map over 1 000 000 mapped events (the shared map of
// MapGraphBench.h, every event of its packet a map event).
//
// BM_MapHighlightTick: one blink tick's repaint of the dots layer's dynamic layer
// (CZV_PlotParamTSNEGraph::PaintDynamic) with two entries: a canvas entry testing bit 2 of
// "RegionStates" (one event in ten) and a map registry entry for the summary-map node holding the
// fewest of the map's events (but some), into an image of the canvas.  The reference is the plain loop of the same
// work: over the same rows of the same store, the bit test and the node test written out, each
// matching event's dot stamped into an image of the data area with the same runs, the image drawn
// once.  "differing" is the difference of the dots drawn by the two (0 expected).  Aims: ratio 2,
// "ours_ms" 25 ms (the blink tick is 500 ms).

#include "BenchRounds.h"
#include "MapGraphBench.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"
#include "StateModel/Renderers/DotSampling.h"
#include "Transforms/CTransformation.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <vector>

namespace {

constexpr qint32 kRegionBit = 2;

// The shared map of MapGraphBench.h with bit 2 of "RegionStates" set for every tenth event, a
// canvas entry testing that bit and a map registry entry for node 1 in the registry's on phase.
struct HighlightStore
{
    zvbench::CMapGraphBench& bench = zvbench::CMapGraphBench::Shared();
    CZV_TSNEGraph* graph = bench.graph;
    CZV_PlotParamTSNEGraph* dots = bench.dots;
    CPlotsWidget* canvas = bench.canvas;
    qint32 node = -1;
    bool ready = false;

    HighlightStore()
    {
        CSmartListMode* packet = bench.page ? bench.page->packet : nullptr;
        auto* registry = packet ? dynamic_cast<CZV_TreeManager*>(bench.page->document->GetTreeManager()) : nullptr;
        IZV_SummaryMapPage* summary = bench.SummaryMap();
        if (!canvas || !registry || !summary)
            return;
        // The node: the summary-map node holding the fewest of the map's events, but some.
        const qint32 nodeColumn = CRCGroup::FindChildIndex(packet->GetTransformed(), QStringLiteral("Node IDs"));
        std::vector<qint32> perNode(summary->GetNodeTable().size(), 0);
        if (nodeColumn < 0 || perNode.empty())
            return;
        {
            CRowColumn::RowTable rows = packet->LockData();
            if (!rows)
                return;
            for (qint32 r = 0; r < packet->GetUsedRows(); ++r) {
                const float n = reinterpret_cast<const float*>(rows[r][packet->GetTransformedIndex()])[nodeColumn];
                if (n >= 0 && n < float(perNode.size()))
                    ++perNode[size_t(n)];
            }
            packet->UnlockData();
        }
        for (qint32 k = 0; k < qint32(perNode.size()); ++k)
            if (perNode[size_t(k)] > 0 && (node < 0 || perNode[size_t(k)] < perNode[size_t(node)]))
                node = k;
        if (node < 0)
            return;
        if (CRCGroup* regions = packet->GetRegionStates(); regions && regions->GetAllocatedColumns() < 8)
            packet->SetGroupType(regions, 8, CRCGroup::kBit);
        const qint32 r0 = packet->GetRegionStatesIndex();
        CRowColumn::RowTable data = packet->LockData();
        if (!data)
            return;
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r)
            CRowColumn::SetBit(packet, data, r, r0, kRegionBit, r % 10 == 0);
        packet->UnlockData();

        CDataTransfer region;
        region.SetArg(QStringLiteral("Animate On"), true);
        region.SetArg(QStringLiteral("Animate Name"), QStringLiteral("R1"));
        region.SetArg(QStringLiteral("Animate Group ID"), r0);
        region.SetArg(QStringLiteral("Animate ID"), kRegionBit);
        region.SetArg(QStringLiteral("Animate Color"), 0xFF000000u);
        region.SetArg(QStringLiteral("Animate Command"), true);
        bench.page->canvas->SetAnimation(&region);
        CDataTransfer nodeEntry;
        nodeEntry.SetArg(QStringLiteral("Animate On"), true);
        nodeEntry.SetArg(QStringLiteral("Animate Name"), QStringLiteral("Node"));
        nodeEntry.SetArg(QStringLiteral("Group Type"), 6);
        nodeEntry.SetArg(QStringLiteral("Node Index"), node);
        nodeEntry.SetArg(QStringLiteral("Animate Color"), 0xFFFF0000u);
        registry->AnimateNodes(&nodeEntry);
        graph->OnNotify(registry, CZV_TreeManager::BLINK, CZV_TreeManager::kBlinkOn, nullptr);
        ready = true;
    }
    ~HighlightStore()
    {
        CDataTransfer off;
        off.SetArg(QStringLiteral("Animate On"), false);
        off.SetArg(QStringLiteral("Animate Name"), QStringLiteral("R1"));
        if (bench.page)
            bench.page->canvas->SetAnimation(&off);
        off.SetArg(QStringLiteral("Animate Name"), QStringLiteral("Node"));
        if (auto* registry = bench.page ? dynamic_cast<CZV_TreeManager*>(bench.page->document->GetTreeManager()) : nullptr)
            registry->AnimateNodes(&off);
    }
};

void BM_MapHighlightTick(benchmark::State& state)
{
    HighlightStore store;
    if (!store.ready) {
        state.SkipWithError("the map page could not be set up");
        return;
    }
    CSmartListMode* packet = store.bench.page->packet;
    QImage screen(store.canvas->size(), QImage::Format_ARGB32_Premultiplied);
    double oursDots = 0;
    const auto ours = [&] {
        screen.fill(Qt::white);
        QPainter painter(&screen);
        store.canvas->PreparePainter(&painter);
        store.dots->PaintDynamic(&painter);
        oursDots = store.dots->GetHighlightedDotCount();
    };

    // The plain loop: the same store, tests and pixels.
    const qint32 t = packet->GetTransformedIndex();
    const CRowColumn::GroupSpan regions = packet->GetGroupSpan(packet->GetRegionStatesIndex());
    const qint32 nodeColumn = CRCGroup::FindChildIndex(packet->GetTransformed(), QStringLiteral("Node IDs"));
    const qint32 xColumn = store.graph->GetXColumn();
    const qint32 yColumn = store.graph->GetYColumn();
    const std::vector<qint32>& list = store.graph->GetPacketRows();
    QImage layer;
    double referenceDots = 0;
    const auto reference = [&] {
        screen.fill(Qt::white);
        QPainter painter(&screen);
        store.canvas->PreparePainter(&painter);
        CTransformation* tx = store.canvas->GetXTransform().AcquireTransformation();
        CTransformation* ty = store.canvas->GetYTransform().AcquireTransformation();
        const int width = std::max(int(tx->highScale - tx->lowScale + 1), 1);
        const int height = std::max(int(ty->lowScale - ty->highScale + 1), 1);
        if (layer.size() != QSize(width, height))
            layer = QImage(width, height, QImage::Format_ARGB32);
        layer.fill(Qt::transparent);
        const double unitsPerPixel = width > 1 ? (tx->highScale2 - tx->lowScale2) / double(width) : 1.0;
        const double s = store.dots->DotDiameter();
        const std::vector<zv::dots::DotRun> runs = zv::dots::DotRuns(zv::dots::DotMask(2 * s / unitsPerPixel));
        const zv::dots::DotCanvas dots(layer);
        CRowColumn::RowTable data = packet->LockData();
        qint32 drawn = 0;
        for (int entry = 0; entry < 2; ++entry) {
            const quint32 colour = entry == 0 ? 0xFF000000u : 0xFFFF0000u;
            for (qint32 i = 0; i < qint32(list.size()); ++i) {
                const qint32 row = list[size_t(i)];
                const float* values = reinterpret_cast<const float*>(data[row][t]);
                const bool match = entry == 0 ? ((regions.row0[qsizetype(row) * regions.stride] >> kRegionBit) & 1u) != 0
                                              : values[nodeColumn] == float(store.node);
                if (!match)
                    continue;
                zv::dots::StampRuns(dots, int(tx->TransformedToScale(values[xColumn])),
                                    int(ty->TransformedToScale(values[yColumn])), runs, colour);
                ++drawn;
            }
        }
        packet->UnlockData();
        painter.drawImage(QRectF(tx->lowScale2, ty->highScale2, tx->highScale2 - tx->lowScale2,
                                 ty->lowScale2 - ty->highScale2),
                          layer);
        store.canvas->GetXTransform().ReleaseTransformation();
        store.canvas->GetYTransform().ReleaseTransformation();
        referenceDots = drawn;
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["aim_ms"] = 25.0;
    state.counters["dots"] = oursDots;
    state.counters["differing"] = oursDots - referenceDots;
}

}  // namespace

BENCHMARK(BM_MapHighlightTick)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
