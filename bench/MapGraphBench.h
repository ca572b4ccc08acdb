#pragma once
// The Ostrel' map graph over 1 000 000 events, set up once for the map benchmarks: the page of the
// map pictures (tests/scenes/OstrelMapSceneFixture.h: three cell types and unclassified events, the
// summary map built, one map host) with a packet of 1 000 000 rows; the host's engine holds a
// synthetic map of every event (eight round blobs, MapBlobs below) with the packet-row list
// 0 .. 999 999 of the open file, written into the map columns and collected into the statistics
// (untimed); the plots canvas is 560 x 480 pixels.  Refresh is the graph's refresh as a user's
// change starts it: prepare, accumulate and finish, then the rebuild of the plots canvas's cached
// image.

#include "scenes/OstrelMapSceneFixture.h"

#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"

#include <QtCore/QCoreApplication>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace zvbench {

// The synthetic map: event i belongs to blob (8 i) / n, the blobs' centres lie on a circle of
// radius 18 around the origin, each blob normal with standard deviation 2.5 (seed 8).
struct MapBlobs
{
    static constexpr int kBlobs = 8;
    static constexpr double kRadius = 18.0;
    static constexpr double kSpread = 2.5;
    static void Fill(CArray2D<float>& map, qint32 n)
    {
        map.SetData(n, 2);
        std::mt19937 random(8u);
        std::normal_distribution<float> noise(0.0f, float(kSpread));
        for (qint32 i = 0; i < n; ++i) {
            const int blob = int((qint64(i) * kBlobs) / n);
            const double angle = 2 * std::numbers::pi * blob / kBlobs;
            map.At(i, 0) = float(kRadius * std::cos(angle)) + noise(random);
            map.At(i, 1) = float(kRadius * std::sin(angle)) + noise(random);
        }
    }
};

class CMapGraphBench
{
public:
    static constexpr qint32 kEvents = 1000000;
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 480;

    CMapGraphBench()
    {
        page = mapscene::BuildMapScene(QSize(900, 800), false, kEvents);
        graph = page->Graph();
        engine = page->Engine();
        dots = page->Dots();
        canvas = graph ? graph->GetPlotsWidget() : nullptr;
        if (!graph || !engine || !dots || !canvas)
            return;
        MapBlobs::Fill(engine->YData, kEvents);
        std::vector<qint32> rows(static_cast<size_t>(kEvents));
        for (qint32 i = 0; i < kEvents; ++i)
            rows[size_t(i)] = i;
        graph->SetPacketRows(rows, page->files->GetIntProperty(CFCSFileManager::kUniqueFileIDKey));
        graph->FillTransformedParams(false);
        graph->CollectMapData();
        canvas->resize(kWidth, kHeight);
        QCoreApplication::processEvents();
        canvas->resize(kWidth, kHeight);
        Refresh();
    }

    // The scheme and whether every dot is drawn (else the renderer's desired number).
    void SetScheme(qint32 scheme, bool allDots)
    {
        dots->SetBoolProperty(CZV_PlotParamTSNEGraph::kShowAllDotsKey, allDots, CPropertyManager::kSilent);
        dots->SetIntProperty(CZV_PlotParamTSNEGraph::kColorSchemeKey, scheme, CPropertyManager::kSilent);
    }
    void Refresh()
    {
        graph->RefreshGraph();
        canvas->RebuildCache();
    }
    bool Ready() const
    {
        return canvas && graph->IsMapDataReady() && dots->IsPrepared() && canvas->width() == kWidth &&
               canvas->height() == kHeight;
    }
    IZV_SummaryMapPage* SummaryMap() const { return graph ? graph->FindSummaryMap() : nullptr; }

    // One set-up for every benchmark of the process.
    static CMapGraphBench& Shared()
    {
        static CMapGraphBench* shared = new CMapGraphBench;
        return *shared;
    }

    std::unique_ptr<mapscene::CMapScenePage> page;
    CZV_TSNEGraph* graph = nullptr;
    CSmartTSNE* engine = nullptr;
    CZV_PlotParamTSNEGraph* dots = nullptr;
    CPlotsWidget* canvas = nullptr;
};

}  // namespace zvbench
