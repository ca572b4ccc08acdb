// The two-parameter graph's tools, its context menu and the switches behind the menu.

#include "StateModel/Graphs/ZV_Graph2P.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/Canvas/CCanvasEditMode.h"
#include "Graphics/Canvas/CCanvasSwitchAxes.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/IconCache.h"
#include "StateModel/CanvasObjects/ZV_Drag2PRegion.h"
#include "StateModel/Graphs/RegionToolPictures.h"
#include "WidgetComponents/CToolArea.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QToolButton>

namespace {

constexpr qint32 kPlotAutoZoomKey = zv::KeyIdOf("PlotAutoZoom");
constexpr qint32 kPlotShowWasteKey = zv::KeyIdOf("PlotShowWaste");
constexpr qint32 kPlotEnableArrowsKey = zv::KeyIdOf("PlotEnableArrows");
constexpr qint32 kPlotEnableSurfaceKey = zv::KeyIdOf("PlotEnableSurface");

struct RegionTool
{
    const char* name;
    const char* templateName;
    qint32 shape;
    const char* toolTip;
    const char* statusTip;
};

const RegionTool kRegionTools[] = {
    {"Custom Region", "R1", 0, QT_TRANSLATE_NOOP("CZV_Graph2P", "Polygon Region"),
     QT_TRANSLATE_NOOP("CZV_Graph2P", "Create a custom polygon region")},
    {"Rectangle Region", "R2", 1, QT_TRANSLATE_NOOP("CZV_Graph2P", "Rectangle Region"),
     QT_TRANSLATE_NOOP("CZV_Graph2P", "Create a rectangle region")},
    {"Ellipse Region", "R3", 2, QT_TRANSLATE_NOOP("CZV_Graph2P", "Ellipse Region"),
     QT_TRANSLATE_NOOP("CZV_Graph2P", "Create an ellipse region")},
    {"Extruded Circle Region", "R4", 3, QT_TRANSLATE_NOOP("CZV_Graph2P", "Extruded Circle Region"),
     QT_TRANSLATE_NOOP("CZV_Graph2P", "Create an extruded circle region")},
};

}  // namespace

void CZV_Graph2P::CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout)
{
    CZV_CellTypeGraph::CreateCanvasTools(toolArea, toolLayout);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    CCanvasActionMode* edit =
        AddCanvasTool(new CCanvasEditMode(QStringLiteral("Edit 2P Plots"), canvas, this, true),
                      zv::ResourceIcon(QStringLiteral(":CanvasActions/Edit.png")), tr("Edit Graphics"),
                      tr("Edit the 2P plots"));
    canvas->SetDoubleClickMode(edit);
    AddCanvasTool(new CCanvasSwitchAxes(QStringLiteral("Graph2P"), this), zv::regiontools::ToolIcon(-1), tr("Switch Axes"),
                  tr("Switches the x and y axes"));
    // The region templates are made when a region tool is first used.
    for (const RegionTool& tool : kRegionTools) {
        const auto makeTemplate = [&tool]() -> CDragWidget* {
            return new CZV_Drag2PRegion(QString::fromLatin1(tool.templateName), tool.shape, nullptr);
        };
        AddCanvasTool(new CCanvasCreationMode(QString::fromLatin1(tool.name), canvas, makeTemplate),
                      zv::regiontools::ToolIcon(tool.shape), tr(tool.toolTip), tr(tool.statusTip));
    }
    if (toolLayout)
        toolLayout->addStretch();
}

void CZV_Graph2P::CreateContextMenuActions(qint32 /*modifiers*/)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    canvas->ClearContextMenuItems();
    canvas->UpdateActionStates();
    for (QAction* old : std::as_const(m_menuActions)) {
        canvas->removeAction(old);
        old->deleteLater();
    }
    m_menuActions.clear();
    const auto entry = [&](const QString& text, const QString& tip) {
        auto* action = new QAction(text, this);
        action->setStatusTip(tip);
        canvas->addAction(action);
        m_menuActions.append(action);
        return action;
    };
    const auto separator = [&] {
        auto* action = new QAction(this);
        action->setSeparator(true);
        canvas->addAction(action);
        m_menuActions.append(action);
    };
    // A switch shows its plot's key each time the menu is built.
    const auto toggle = [&](const QString& text, const QString& tip, const CPlot* plot, qint32 key,
                            void (CZV_Graph2P::*slot)(bool)) {
        QAction* action = entry(text, tip);
        action->setCheckable(true);
        action->setChecked(plot && plot->GetBoolProperty(key));
        connect(action, &QAction::triggered, this, slot);
    };
    connect(entry(tr("Edit Graphics..."), tr("Edit the graphics")), &QAction::triggered, this,
            &CGraphWidget::EditGraphics);
    if (auto* frame = dynamic_cast<CDragContainer*>(GetParentObject()))
        connect(entry(tr("Edit Frame..."), tr("Edit the frame")), &QAction::triggered, frame,
                &CDragWidget::EditDragWidget);
    separator();
    toggle(tr("Auto Zoom"), tr("Check to perform auto zooming"), GetDotPlot(), kPlotAutoZoomKey,
           &CZV_Graph2P::SetAutoZoom);
    toggle(tr("Show Unclassified"), tr("Check to see the unclassified events"), GetDotPlot(), kPlotShowWasteKey,
           &CZV_Graph2P::ShowUnclassifiedEvents);
    toggle(tr("Show State Vectors"), tr("Check to see state vectors showing the direction of the progression"),
           FindPlotByName(canvas, QStringLiteral("State Vectors")), kPlotEnableArrowsKey,
           &CZV_Graph2P::ShowStateVectors);
    toggle(tr("Show Surface"), tr("Check to see surface plot"), GetSurfacePlot(), kPlotEnableSurfaceKey,
           &CZV_Graph2P::ShowSurface);
    separator();
    connect(entry(tr("Copy"), tr("Copy this graph to the clipboard")), &QAction::triggered, this,
            &CGraphWidget::CopyToClipboard);
    connect(entry(tr("Save..."), tr("Save a graphic of this graph to disk")), &QAction::triggered, this,
            &CGraphWidget::SaveToDisk);
}

void CZV_Graph2P::SetAutoZoom(bool checked)
{
    LogNameValue(QStringLiteral("2P Graph Set Auto Zoom"), checked, kLogBasic);
    if (CPlot* dots = GetDotPlot())
        dots->SetBoolProperty(kPlotAutoZoomKey, checked, kNotifyWhenKeyNotifies);
}

void CZV_Graph2P::ShowUnclassifiedEvents(bool checked)
{
    LogNameValue(QStringLiteral("2P Graph Show Unclassified"), checked, kLogBasic);
    if (CPlot* dots = GetDotPlot())
        dots->SetBoolProperty(kPlotShowWasteKey, checked, kNotifyWhenKeyNotifies);
    InvalidatePlots(this);
}

void CZV_Graph2P::ShowStateVectors(bool checked)
{
    LogNameValue(QStringLiteral("2P Graph Show State Vectors"), checked, kLogBasic);
    if (CPlot* arrows = FindPlotByName(GetPlotsWidget(), QStringLiteral("State Vectors")))
        arrows->SetBoolProperty(kPlotEnableArrowsKey, checked, kNotifyWhenKeyNotifies);
    InvalidatePlots(this);
}

void CZV_Graph2P::ShowSurface(bool checked)
{
    LogNameValue(QStringLiteral("2P Graph Show Surface"), checked, kLogBasic);
    if (CPlot* surface = GetSurfacePlot())
        surface->SetBoolProperty(kPlotEnableSurfaceKey, checked, kNotifyWhenKeyNotifies);
    InvalidatePlots(this);
}
