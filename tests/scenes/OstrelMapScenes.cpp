// The Ostrel' map of a model of three cell types and unclassified events on a page: the map built
// in the default settings, its dots coloured like the summary map's nodes; and the same page while
// a rebuild reports 37.6 %, the progress bar in the X-axis area and the text in the status bar;
// and the map's overlays: contours over the frequency heat map, the legend with its colour bar, the
// labels of two selected summary-map nodes and a polygon map region with its label.

#include "OstrelMapSceneFixture.h"
#include "SceneRegistry.h"

#include "Graphics/Graphs/CDrag2PRegion.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CanvasObjects/DragFDNode.h"
#include "StateModel/CanvasObjects/FDNode.h"
#include "StateModel/CanvasObjects/ZV_Drag2PRegionTSNE.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"
#include "StateModel/Renderers/ZV_PlotTSNEContours.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"

#include <cmath>
#include <numbers>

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
    qint32 monocytes = -1;
    for (qint32 i = 0; i < qint32(summary->GetNodeTable().size()); ++i) {
        CFDNodeTableEntry& entry = summary->GetNodeTable()[size_t(i)];
        const auto* node = dynamic_cast<const CFDNode*>(entry.node);
        const QString label = node && node->GetDrawable()
                                  ? node->GetDrawable()->GetStringProperty(CDragFDNode::kDragFDLabelKey).section(QLatin1Char('\n'), 0, 0)
                                  : QString();
        entry.selected = chosen.contains(label);
        if (label == QString::fromLatin1(mapscene::kPopulations[2].name))
            monocytes = i;
    }
    graph->RefreshGraph();

    // A polygon region around the monocytes' events: their quartile box, widened, in canvas pixels.
    const CArray2D<double>& statistics = graph->GetNodeStatistics();
    if (monocytes >= 0 && monocytes < statistics.GetRows()) {
        CTransformation* tx = canvas->GetXTransform().AcquireTransformation();
        CTransformation* ty = canvas->GetYTransform().AcquireTransformation();
        // Map units placed as the map's columns are: quantitated, then onto the canvas's pixels.
        const auto px = [&](const CTransformation* t, double v) { return t->LinearToScale(t->LinearToQuantitated(v)); };
        const double x0 = px(tx, statistics.At(monocytes, 1));
        const double x1 = px(tx, statistics.At(monocytes, 3));
        const double y0 = px(ty, statistics.At(monocytes, 4));
        const double y1 = px(ty, statistics.At(monocytes, 6));
        canvas->GetXTransform().ReleaseTransformation();
        canvas->GetYTransform().ReleaseTransformation();
        const double cx = (x0 + x1) / 2;
        const double cy = (y0 + y1) / 2;
        const double rx = std::max(std::fabs(x1 - x0), 20.0) * 0.9;
        const double ry = std::max(std::fabs(y1 - y0), 20.0) * 0.9;
        QList<QPointF> points;
        for (int k = 0; k < 7; ++k) {
            const double angle = 2 * std::numbers::pi * k / 7 + 0.3;
            const double wobble = k % 2 ? 1.0 : 0.82;
            points << QPointF(cx + rx * wobble * std::cos(angle), cy + ry * wobble * std::sin(angle));
        }
        auto* region = new CZV_Drag2PRegionTSNE(QStringLiteral("R1"), CDrag2PRegion::kCustom, nullptr);
        region->SetObjectPoints(points);
        region->SetIntProperty(CDrag2PRegion::kRegionPenWidthKey, 2, CPropertyManager::kSilent);
        canvas->AddDragWidget(region, false);
        region->UpdateRegionState(true);
    }
    CGraphWidget::InvalidatePlots(graph);
    return page;
}
