// The highlights of an Ostrel' map over 1 000 000 mapped events (the map page of
// tests/scenes/OstrelMapSceneFixture.h, its packet grown to a million rows at random map positions
// spread over the axes, every one a map event).
//
// BM_MapHighlightTick: one blink tick's repaint of the dots layer's dynamic layer
// (CZV_PlotParamTSNEGraph::PaintDynamic) with two entries: a canvas entry testing bit 2 of
// "RegionStates" (one event in ten) and a map registry entry for summary-map node 1 (one event in
// the node count), into an image of the canvas.  The reference is the plain loop of the same
// work: over the same rows of the same store, the bit test and the node test written out, each
// matching event's dot stamped into an image of the data area with the same runs, the image drawn
// once.  "differing" is the difference of the dots drawn by the two (0 expected).  Aims: ratio 2,
// "ours_ms" 25 ms (the blink tick is 500 ms).

#include "scenes/OstrelMapSceneFixture.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"
#include "StateModel/Renderers/DotSampling.h"
#include "Transforms/CTransformation.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr qint32 kMapEvents = 1000000;
constexpr qint32 kRegionBit = 2;
constexpr qint32 kNode = 1;

struct HighlightStore
{
    std::unique_ptr<mapscene::CMapScenePage> page;
    CZV_TSNEGraph* graph = nullptr;
    CZV_PlotParamTSNEGraph* dots = nullptr;
    CPlotsWidget* canvas = nullptr;
    bool ready = false;

    HighlightStore()
    {
        page = mapscene::BuildMapScene(QSize(620, 560), false);
        graph = page->Graph();
        dots = page->Dots();
        CSmartTSNE* engine = page->Engine();
        CSmartListMode* packet = page->packet;
        auto* registry = dynamic_cast<CZV_TreeManager*>(page->document->GetTreeManager());
        if (!graph || !dots || !engine || !packet || !registry)
            return;
        canvas = graph->GetPlotsWidget();
        graph->RescaleAxes();
        if (CRCGroup* regions = packet->GetRegionStates(); regions && regions->GetAllocatedColumns() < 8)
            packet->SetGroupType(regions, 8, CRCGroup::kBit);
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kMapEvents, CPropertyManager::kNotifyAlways);
        CRCGroup* transformed = packet->GetTransformed();
        const qint32 node = CRCGroup::FindChildIndex(transformed, QStringLiteral("Node IDs"));
        const qint32 x = graph->GetXColumn();
        const qint32 y = graph->GetYColumn();
        IZV_SummaryMapPage* summary = graph->FindSummaryMap();
        const qint32 nodes = summary ? qint32(summary->GetNodeTable().size()) : 0;
        if (node < 0 || x < 0 || y < 0 || nodes <= kNode || !engine->YData.SetData(kMapEvents, 2))
            return;
        CTransformation* tx = canvas->GetXTransform().AcquireTransformation();
        CTransformation* ty = canvas->GetYTransform().AcquireTransformation();
        std::uniform_real_distribution<float> ux(float(tx->transformedLow), float(tx->transformedHigh));
        std::uniform_real_distribution<float> uy(float(ty->transformedLow), float(ty->transformedHigh));
        canvas->GetXTransform().ReleaseTransformation();
        canvas->GetYTransform().ReleaseTransformation();
        std::mt19937 random(1228);
        CRowColumn::RowTable data = packet->LockData();
        if (!data)
            return;
        const qint32 t = packet->GetTransformedIndex();
        const qint32 r0 = packet->GetRegionStatesIndex();
        for (qint32 r = 0; r < kMapEvents; ++r) {
            auto* values = reinterpret_cast<float*>(data[r][t]);
            values[x] = ux(random);
            values[y] = uy(random);
            values[node] = float(r % nodes);
            CRowColumn::SetBit(packet, data, r, r0, kRegionBit, r % 10 == 0);
            engine->YData.At(r, 0) = values[x];
            engine->YData.At(r, 1) = values[y];
        }
        packet->SetUsedRows(kMapEvents);
        packet->UnlockData();
        std::vector<qint32> rows(static_cast<size_t>(kMapEvents));
        for (qint32 r = 0; r < kMapEvents; ++r)
            rows[size_t(r)] = r;
        graph->SetPacketRows(rows, page->files->GetIntProperty(CFCSFileManager::kUniqueFileIDKey));

        CDataTransfer region;
        region.SetArg(QStringLiteral("Animate On"), true);
        region.SetArg(QStringLiteral("Animate Name"), QStringLiteral("R1"));
        region.SetArg(QStringLiteral("Animate Group ID"), r0);
        region.SetArg(QStringLiteral("Animate ID"), kRegionBit);
        region.SetArg(QStringLiteral("Animate Color"), 0xFF000000u);
        region.SetArg(QStringLiteral("Animate Command"), true);
        page->canvas->SetAnimation(&region);
        CDataTransfer nodeEntry;
        nodeEntry.SetArg(QStringLiteral("Animate On"), true);
        nodeEntry.SetArg(QStringLiteral("Animate Name"), QStringLiteral("Node"));
        nodeEntry.SetArg(QStringLiteral("Group Type"), 6);
        nodeEntry.SetArg(QStringLiteral("Node Index"), kNode);
        nodeEntry.SetArg(QStringLiteral("Animate Color"), 0xFFFF0000u);
        registry->AnimateNodes(&nodeEntry);
        graph->OnNotify(registry, CZV_TreeManager::BLINK, CZV_TreeManager::kBlinkOn, nullptr);
        ready = true;
    }
};

void BM_MapHighlightTick(benchmark::State& state)
{
    HighlightStore store;
    if (!store.ready) {
        state.SkipWithError("the map page could not be set up");
        return;
    }
    CSmartListMode* packet = store.page->packet;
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
    const qint32 node = CRCGroup::FindChildIndex(packet->GetTransformed(), QStringLiteral("Node IDs"));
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
            for (qint32 i = 0; i < kMapEvents; ++i) {
                const qint32 row = list[size_t(i)];
                const float* values = reinterpret_cast<const float*>(data[row][t]);
                const bool match = entry == 0 ? ((regions.row0[qsizetype(row) * regions.stride] >> kRegionBit) & 1u) != 0
                                              : values[node] == float(kNode);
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
