// The Ostrel' map of a model of three cell types and unclassified events on a page: the map built
// in the default settings, its dots coloured like the summary map's nodes; and the same page while
// a rebuild reports 37.6 %, the progress bar in the X-axis area and the text in the status bar;
// and the map's overlays: contours over the frequency heat map, the legend with its colour bar, the
// labels of two selected summary-map nodes and a polygon map region with its label; and the page
// after a batch file built its map, beside a map drawn afterwards that is still empty.

#include "OstrelMapSceneFixture.h"
#include "SceneRegistry.h"

#include "Graphics/Graphs/CDrag2PRegion.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CanvasObjects/DragFDNode.h"
#include "StateModel/CanvasObjects/FDNode.h"
#include "StateModel/CanvasObjects/ZV_Drag2PRegionTSNE.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"
#include "StateModel/Renderers/ZV_PlotTSNEContours.h"

#include <QtCore/QTemporaryDir>

ZV_WIDGET_SCENE("Ostrel", "ostrel-map", 620, 560)
{
    return mapscene::BuildMapScene(scene.size);
}

ZV_WIDGET_SCENE("Ostrel", "ostrel-map-building", 620, 560)
{
    auto page = mapscene::BuildMapScene(scene.size);
    if (CZV_TSNEGraph* graph = page->Graph()) {
        graph->StartProgressDisplay();
        CDataTransfer progress;
        progress.SetArg(QStringLiteral("Percent Done"), 37.6f);
        graph->OnBuildProgress(&progress);
    }
    return page;
}

// The map in the frequency heat-map scheme with its contours, legend and colour bar, the labels of
// two selected summary-map nodes (the T cells and the B cells) and a polygon map region around the
// monocytes with its label.
ZV_WIDGET_SCENE("Ostrel", "ostrel-map-overlays", 620, 560)
{
    auto page = mapscene::BuildMapScene(scene.size);
    CZV_TSNEGraph* graph = page->Graph();
    CZV_PlotParamTSNEGraph* dots = page->Dots();
    CZV_TSNEAllPlots* options = graph ? graph->FindOptionSet() : nullptr;
    CPlotsWidget* canvas = graph ? graph->GetPlotsWidget() : nullptr;
    auto* contours =
        canvas ? dynamic_cast<CZV_PlotTSNEContours*>(CGraphWidget::FindPlotByName(canvas, CZV_TSNEAllPlots::ContoursName()))
               : nullptr;
    IZV_SummaryMapPage* summary = graph ? graph->FindSummaryMap() : nullptr;
    if (!dots || !options || !canvas || !contours || !summary || page->cellTypes.size() < 3)
        return page;
    constexpr auto kNotify = CPropertyManager::kNotifyAlways;
    dots->SetIntProperty(CZV_PlotParamTSNEGraph::kColorSchemeKey, CZV_PlotParamTSNEGraph::kFrequencyHeatmap, kNotify);
    contours->SetBoolProperty(CZV_PlotTSNEContours::kEnableContoursKey, true, kNotify);
    options->SetBoolProperty(CZV_TSNEAllPlots::kDrawLegendKey, true, kNotify);

    // The nodes of the T cells and the B cells are selected, no other.
    const QStringList chosen = {QString::fromLatin1(mapscene::kPopulations[0].name),
                                QString::fromLatin1(mapscene::kPopulations[1].name)};
    for (qint32 i = 0; i < qint32(summary->GetNodeTable().size()); ++i) {
        CFDNodeTableEntry& entry = summary->GetNodeTable()[size_t(i)];
        const auto* node = dynamic_cast<const CFDNode*>(entry.node);
        const QString label = node && node->GetDrawable()
                                  ? node->GetDrawable()->GetStringProperty(CDragFDNode::kDragFDLabelKey).section(QLatin1Char('\n'), 0, 0)
                                  : QString();
        entry.selected = chosen.contains(label);
    }
    graph->RefreshGraph();

    // A polygon region around the monocytes' events on the map.  The scene's engine holds its
    // re-runs so that the page draws the same on every run; the region's count needs the one pass
    // the application's engine makes when a region is drawn, so the hold is lifted for it.
    const QList<QPointF> outline = mapscene::OutlineAround(canvas, mapscene::MappedPoints(*page, 2));
    if (!outline.isEmpty()) {
        auto* region = new CZV_Drag2PRegionTSNE(QStringLiteral("R1"), CDrag2PRegion::kCustom, nullptr);
        region->SetObjectPoints(outline);
        region->SetIntProperty(CDrag2PRegion::kRegionPenWidthKey, 2, CPropertyManager::kSilent);
        CListModeEngine* engine = page->tree.engine;
        engine->SetHoldReprocessing(false);
        canvas->AddDragWidget(region, false);
        region->UpdateRegionState(true);
        engine->SetHoldReprocessing(true);
    }
    CGraphWidget::InvalidatePlots(graph);
    return page;
}

// After a batch file with "Update Ostrel'": the level's two map lines (the summary map, then every
// map of the model built anew and all events placed on it) have filled the map that was on the
// page; a second map drawn afterwards starts empty and says how to fill it.
ZV_WIDGET_SCENE("Ostrel", "ostrel-after-batch", 1000, 560)
{
    auto page = mapscene::BuildMapScene(scene.size, false, 6000);
    if (!page->Graph())
        return page;
    if (CSmartTSNE* engine = page->Engine())
        engine->SetIntProperty(CSmartTSNE::kMaxEventsKey, 3000, CPropertyManager::kSilent);
    CDataTransfer lines;
    CActionManager::ExecuteAction(page->document, QStringLiteral("CZV_CellTypeMap"), QStringLiteral("BuildOstrelMaps"),
                                  &lines);
    auto* later = new CZV_DragTSNEGraph(nullptr, page->canvas->MakeUniqueChildName(nullptr, QStringLiteral("t-SNE")));
    later->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(510, 16, 480, 480)));
    page->canvas->AddDragWidget(later, false);
    QCoreApplication::processEvents();
    return page;
}

// The page of a document with a built map, saved and opened again: the map is back as it was
// saved, its dots in place.
ZV_WIDGET_SCENE("Ostrel", "ostrel-reopened", 620, 560)
{
    auto page = mapscene::BuildMapScene(scene.size, true, 6000);
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Reopened.zv"));
    const auto run = [&](const char* command, const QStringList& arguments) {
        CDataTransfer packet;
        for (qint32 i = 0; i < qint32(arguments.size()); ++i)
            packet.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
        CActionManager::ExecuteAction(page->document, QStringLiteral("CZV_CellTypeMap"), QString::fromLatin1(command),
                                      &packet);
        const QVariant* done = packet.GetArg(CDataTransfer::ReturnName());
        return done && done->toBool();
    };
    if (!run("SaveDocument", {path, QStringLiteral("NoShow"), QStringLiteral("Replace")}))
        return page;
    // The page's canvas goes with the cell type it belongs to; the one read takes its place.
    page->canvas->setParent(nullptr);
    page->canvas = nullptr;
    page->host = nullptr;
    if (!run("OpenDocument", {path, QStringLiteral("NoShow"), QStringLiteral("NoUpdate")}))
        return page;
    QCoreApplication::processEvents();
    CCanvasWidget* read = nullptr;
    if (CZV_AllCellTypes* list = page->document->GetAllCellTypes())
        for (CDumbObject* child : list->GetChildren())
            if (auto* cellType = dynamic_cast<CZV_CellType*>(child); cellType && !read)
                read = dynamic_cast<CCanvasWidget*>(cellType->GetChild(QStringLiteral("CanvasWidget")));
    if (!read)
        return page;
    page->canvas = read;
    read->setParent(page.get());
    if (auto* layout = dynamic_cast<QVBoxLayout*>(page->layout()))
        layout->insertWidget(0, read, 1);
    read->show();
    const QList<CDragWidget*> hosts = read->GetDragWidgetsOfClass(QStringLiteral("CZV_DragTSNEGraph"));
    page->host = hosts.isEmpty() ? nullptr : dynamic_cast<CZV_DragTSNEGraph*>(hosts.first());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    if (CZV_TSNEGraph* graph = page->Graph())
        graph->RefreshGraph();
    return page;
}
