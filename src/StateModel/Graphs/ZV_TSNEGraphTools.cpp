// The map graph's canvas tools, its context menu and the neighbour report.

#include "StateModel/Graphs/ZV_TSNEGraph.h"

#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/Canvas/CCanvasEditMode.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CDrag2PRegion.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/IconCache.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CLinkageSystem.h"
#include "StateModel/Graphs/CBuildTSNEMode.h"
#include "StateModel/Graphs/RegionToolPictures.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/MapOverlayLayout.h"
#include "Transforms/CSmartTransform.h"
#include "Utilities/CUtils.h"

#include <QtGui/QAction>

namespace {

struct RegionTool
{
    const char* name;
    const char* templateName;
    qint32 shape;
    const char* toolTip;
    const char* statusTip;
};

const RegionTool kRegionTools[] = {
    {"Freehand Region", "R1", 0, QT_TRANSLATE_NOOP("CZV_TSNEGraph", "Polygon Region"),
     QT_TRANSLATE_NOOP("CZV_TSNEGraph", "Create a custom polygon region")},
    {"Rectangle Region", "R2", 1, QT_TRANSLATE_NOOP("CZV_TSNEGraph", "Rectangle Region"),
     QT_TRANSLATE_NOOP("CZV_TSNEGraph", "Create a rectangle region")},
    {"Ellipse Region", "R3", 2, QT_TRANSLATE_NOOP("CZV_TSNEGraph", "Ellipse Region"),
     QT_TRANSLATE_NOOP("CZV_TSNEGraph", "Create an ellipse region")},
};

// A map region made through the class registry, named and shaped as the tool's template; null
// when the class is not registered.
CDragWidget* MakeMapRegion(const RegionTool& tool)
{
    CIdentificationSystem* made = CIdentificationSystem::CreateObject(zv::ClassIdOf("CZV_Drag2PRegionTSNE"));
    auto* region = dynamic_cast<CDragWidget*>(made);
    if (!region) {
        delete made;
        return nullptr;
    }
    const QString name = QString::fromLatin1(tool.templateName);
    region->SetStringProperty(CLinkageSystem::kNameKey, name, CPropertyManager::kSilent);
    region->SetUserName(name, CPropertyManager::kSilent);
    region->SetIntProperty(CDrag2PRegion::kRegionShapeKey, tool.shape, CPropertyManager::kSilent);
    return region;
}

}  // namespace

void CZV_TSNEGraph::CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout)
{
    CGraphWidget::CreateCanvasTools(toolArea, toolLayout);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    const auto add = [&](CCanvasActionMode* mode, const QIcon& icon, const QString& toolTip, const QString& statusTip) {
        canvas->AddActionMode(mode, true);
        mode->setIcon(icon);
        mode->setToolTip(toolTip);
        mode->setStatusTip(statusTip);
        MakeToolButtonCheckable(mode);
        return mode;
    };
    CCanvasActionMode* edit = add(new CCanvasEditMode(QStringLiteral("Edit Graphics"), canvas, this, true),
                                  zv::ResourceIcon(QStringLiteral(":/Ribbon/OstrelEdit.png")), tr("Edit Graphics"),
                                  tr("Edit the graphics"));
    canvas->SetDoubleClickMode(edit);
    add(new CBuildTSNEMode(QStringLiteral("Build Ostrel for All Events"), this),
        zv::ResourceIcon(QStringLiteral(":/Ribbon/Ostrel.png")), tr("Build Ostrel for All Events"),
        tr("Build Ostrel for All Events"));
    for (const RegionTool& tool : kRegionTools)
        add(new CCanvasCreationMode(QString::fromLatin1(tool.name), canvas, [&tool] { return MakeMapRegion(tool); }),
            zv::regiontools::ToolIcon(tool.shape), tr(tool.toolTip), tr(tool.statusTip));
    canvas->SetIntProperty(CCanvasWidget::kCanvasModeKey, canvas->GetDefaultModeIndex(),
                           CPropertyManager::kNotifyWhenKeyNotifies);
}

void CZV_TSNEGraph::CreateContextMenuActions(qint32 modifiers)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    canvas->ClearContextMenuItems();
    canvas->UpdateActionStates();
    const auto entry = [&](const QString& text, const QString& tip) {
        auto* action = new QAction(text, canvas);
        action->setStatusTip(tip);
        canvas->AppendContextMenuItem(action);
        return action;
    };
    const auto separator = [&] {
        auto* action = new QAction(canvas);
        action->setSeparator(true);
        canvas->AppendContextMenuItem(action);
    };
    connect(entry(tr("Edit Graphics..."), tr("Edit the graphics")), &QAction::triggered, this,
            &CGraphWidget::EditGraphics);
    if (auto* frame = dynamic_cast<CDragContainer*>(GetParentObject()))
        connect(entry(tr("Edit Frame..."), tr("Edit the frame")), &QAction::triggered, frame,
                &CDragWidget::EditDragWidget);
    separator();
    connect(entry(tr("Rebuild Ostrel' for All Events..."), tr("Rebuild the Ostrel' for all events.")),
            &QAction::triggered, this, &CZV_TSNEGraph::RebuildOstrelForAllEvents);
    if (modifiers & Qt::AltModifier) {
        separator();
        connect(entry(tr("Show Nearest Neighbor Distances..."),
                      tr("Finds the closest event to cursor and then shows the nearest neighbor distances.")),
                &QAction::triggered, this, &CZV_TSNEGraph::ShowNearestNeighborDistances);
    }
}

void CZV_TSNEGraph::ShowNearestNeighborDistances()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    CSmartTSNE* engine = FindTSNESystem();
    if (!canvas || !engine)
        return;
    LogMessage(QStringLiteral("Ostrel' Show Nearest Neighbor Distances"), kLogBasic);
    const auto write = [](const QString& line) { CUtils::DebugPrintf("%s", line.toLocal8Bit().constData()); };
    const QPoint screen = canvas->GetLastContextMenuPosition();
    write(QString::asprintf("\nLocation in screen coordinates x: %d y: %d", screen.x(), screen.y()));
    const QPoint widget = canvas->mapFromGlobal(screen);
    write(QString::asprintf("\nCursor in widget coordinates x: %d y: %d", widget.x(), widget.y()));
    CSmartTransform& xSource = canvas->GetXTransform();
    CSmartTransform& ySource = canvas->GetYTransform();
    const CTransformation* tx = xSource.AcquireTransformation();
    const CTransformation* ty = ySource.AcquireTransformation();
    if (tx && ty) {
        // Back through the map columns' placing: pixel to quantitation units, then to map units.
        const double x = tx->QuantitatedToLinear(tx->ScaleToLinear(widget.x()));
        const double y = ty->QuantitatedToLinear(ty->ScaleToLinear(widget.y()));
        write(QString::asprintf("\nCursor in quant coordinates x: %0.3f y: %0.3f", x, y));
        for (const QString& line :
             zv::mapoverlay::NeighborReport(engine->YData, engine->Similarity, engine->Indices, engine->Distances, x, y))
            write(line);
    }
    if (tx)
        xSource.ReleaseTransformation();
    if (ty)
        ySource.ReleaseTransformation();
}
