// A cell type's frame as the page shows it after an analysis: one expression-profile graph per
// profile (its layers, definition-point handles and five tool buttons) and the state-frequency
// graph; again with a profile graph's context menu open with Alt held; and the state-frequency
// graph alone with its smooth and average lines, the fidelity line, two labelled stages and both
// markers moved.

#include "CellTypeFrameScene.h"
#include "SceneHosts.h"
#include "SceneRegistry.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/DragObjects/CMarkerWidget.h"
#include "Graphics/Graphs/CDrawerWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CanvasObjects/ZV_DragCellType.h"
#include "StateModel/CanvasObjects/ZV_AllCTParameterGraphs.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_CTParameterGraph.h"
#include "StateModel/Graphs/ZV_CTStateFrequencyGraph.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Renderers/ZV_PlotCTStateFrequency.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

using namespace framescene;


// The first profile graph's tools drawer is open (its panel is a window of its own, drawn over
// the picture where the screen shows it, so the frame leaves it room on the right); with `menu`, the graph's context menu as Alt shows it.
QString ShootFrame(const zvscenes::SceneContext& scene, bool menu)
{
    CFrameScene page(scene.size);
    page.move(0, 0);
    page.show();
    RefreshGraphs(page);
    zvscenes::SettleWindows();
    CZV_CTParameterGraph* graph = page.ProfileGraph(0);
    if (!graph)
        return QStringLiteral("the frame has no profile graph");
    CGraphWidget::ShowToolsDrawerIfVisible(graph);
    std::unique_ptr<QMenu> popup;
    if (menu) {
        graph->CreateContextMenuActions(Qt::AltModifier);
        popup = std::make_unique<QMenu>();
        popup->addActions(graph->GetPlotsWidget()->GetContextMenuActions());
        popup->ensurePolished();
        popup->resize(popup->sizeHint());
    }
    zvscenes::SettleWindows();
    QImage picture = page.grab().toImage();
    QPainter painter(&picture);
    if (CDrawerWidget* drawer = graph->GetToolsDrawer(); drawer && drawer->IsDrawerOpen()) {
        QDialog* panel = drawer->GetPanel();
        painter.drawPixmap(page.mapFromGlobal(panel->pos()), panel->grab());
    }
    if (popup)
        painter.drawPixmap(graph->mapTo(&page, QPoint(160, 30)), popup->grab());
    painter.end();
    return picture.save(scene.PngPath()) ? QString() : QStringLiteral("the PNG could not be saved");
}

}  // namespace

ZV_FILE_SCENE("celltype-frame-graphs", "profile-graph-wizard", 760, 1000)
{
    return ShootFrame(scene, false);
}

ZV_FILE_SCENE("celltype-frame-graphs", "profile-graph-wizard-menu", 760, 1000)
{
    return ShootFrame(scene, true);
}

ZV_WIDGET_SCENE("celltype-frame-graphs", "state-frequency-graph", 760, 360)
{
    auto page = std::make_unique<CFrameScene>(QSize(760, 1000));
    page->resize(scene.size);
    CZV_CTStateFrequencyGraph* graph = nullptr;
    for (qint32 i = 0; page->frame && i < page->frame->GetChildCount(); ++i)
        if ((graph = dynamic_cast<CZV_CTStateFrequencyGraph*>(page->frame->GetChildAt(i))))
            break;
    if (!graph)
        return page;
    page->canvas->hide();
    graph->setParent(page.get());
    graph->setGeometry(QRect(QPoint(0, 0), scene.size));
    graph->show();
    if (auto* plot = dynamic_cast<CZV_PlotCTStateFrequency*>(
            CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QStringLiteral("Plot Data"))))
        plot->SetBoolProperty(CZV_PlotCTStateFrequency::kPlotEnableFidelityKey, true, CPropertyManager::kSilent);
    graph->RefreshGraph();
    if (graph->GetLowMarker())
        graph->GetLowMarker()->SetDoubleProperty(CMarkerWidget::kMarkerPositionKey, 15.0,
                                                 CPropertyManager::kNotifyWhenKeyNotifies);
    if (graph->GetHighMarker())
        graph->GetHighMarker()->SetDoubleProperty(CMarkerWidget::kMarkerPositionKey, 80.0,
                                                  CPropertyManager::kNotifyWhenKeyNotifies);
    return page;
}
