// The tool palette of a cell-type page: selection, zoom, the creation tools of the objects a
// cell-type page can hold (each with its template), the animation switch and the measurement
// choice.  Templates are made by registered class name; a tool whose class this build lacks keeps
// its place in the palette, disabled and without template.

#include "StateModel/CanvasObjects/ZV_CellTypePage.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/Canvas/CCanvasResetZoomMode.h"
#include "Graphics/Canvas/CCanvasSelectionMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CCanvasZoomMode.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CDragLine.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "StateModel/CanvasObjects/CToggleCTAnimationMode.h"
#include "StateModel/CanvasObjects/ZV_PSMAnimator.h"
#include "StateModel/CanvasObjects/ZV_ParameterSelectionMode.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/CellTypes/ZV_CellType.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QIcon>

namespace {

// One creation tool: mode name, template class, template name, icon, tool tip, status tip, and
// the key and value of its one setting (key 0 for none).
struct CreationTool
{
    const char* mode;
    const char* className;
    const char* templateName;
    const char* icon;
    const char* toolTip;
    const char* statusTip;
    qint32 key;
    QVariant value;
    bool button;
};

#define ZV_TIP(text) QT_TRANSLATE_NOOP("CZV_CellTypePage", text)

const QList<CreationTool>& CreationTools()
{
    static const QList<CreationTool> tools = {
        {"Text", "CDragLabel", "Text", ":/CanvasActions/Text.png", ZV_TIP("Label"), ZV_TIP("Create a label"),
         CDragLabel::kLabelTextKey, QStringLiteral("Text"), true},
        {"Line", "CDragTwoPointLine", "Line", ":/CanvasActions/Line.png", ZV_TIP("Line"), ZV_TIP("Create a line"),
         CDragLine::kLineTypeKey, 0, true},
        {"Arrow", "CDragTwoPointLine", "Arrow", ":/CanvasActions/Arrow.png", ZV_TIP("Arrow"),
         ZV_TIP("Create an arrow"), CDragLine::kLineTypeKey, 1, true},
        {"Rectangle", "CDragRectangle", "Rectangle", ":/CanvasActions/Rectangle.png", ZV_TIP("Rectangle"),
         ZV_TIP("Create a rectangle"), CDragRectangle::kShapeTypeKey, 0, true},
        {"Ellipse", "CDragRectangle", "Ellipse", ":/CanvasActions/Ellipse.png", ZV_TIP("Ellipse"),
         ZV_TIP("Create an ellipse"), CDragRectangle::kShapeTypeKey, 1, true},
        {"Graph1P", "CZV_Drag1PGraph", "Graph1P", ":/RIDizuvi/1pHist.png", ZV_TIP("1P histogram"),
         ZV_TIP("Create a single parameter histogram"), 0, {}, true},
        {"Graph2P", "CZV_Drag2PGraph", "Graph2P", ":/RIDizuvi/2pDots.png", ZV_TIP("2P plot"),
         ZV_TIP("Create a two parameter histogram"), 0, {}, true},
        {"ParamGraph", "CZV_DragParameterGraph", "ParamGraph", ":/Ribbon/ExpressionProfile.png",
         ZV_TIP("Expression profile"), ZV_TIP("Create an expression profile graph"), 0, {}, true},
        {"GraphOverlay", "CZV_DragOverlayParamGraph", "OverlayParam", ":/Ribbon/Overlay.png", ZV_TIP("Overlay"),
         ZV_TIP("Create a progression plot graph"), 0, {}, true},
        {"Drag Info Table", "CZV_DragInformationTable", "Information Table", ":/Ribbon/Grid.png", ZV_TIP("Table"),
         ZV_TIP("Create an information table."), 0, {}, true},
        {"Legend", "CZV_DragLegend", "Legend", ":/Ribbon/Legend.png", ZV_TIP("EP legend"),
         ZV_TIP("Create a legend for expression profiles."), 0, {}, true},
        {"CTLegend", "CZV_DragCTLegend", "CTLegend", ":/Ribbon/CellTypeLegend.png", ZV_TIP("CT legend"),
         ZV_TIP("Create a legend for cell types."), 0, {}, true},
        {"StageTable", "CZV_DragAllZones", "Stage Table", ":/Ribbon/ZoneTable.png", ZV_TIP("Stage table"),
         ZV_TIP("Create a stage table for a cell type."), 0, {}, true},
        {"ModelGraph", "CZV_DragModelGraph", "ModelGraph", ":/Ribbon/HeatMap.png", ZV_TIP("Heat map"),
         ZV_TIP("Create a heat map graph"), 0, {}, true},
        {"HalvexGraph", "CZV_DragHalvexGraph", "HalvexGraph", ":/Ribbon/Halvex2.png", ZV_TIP("Halvex"),
         ZV_TIP("Create a Halvex graph"), 0, {}, true},
        {"Model Design", "CZV_DragModelDesign", "Cell Type Design", ":/Ribbon/ModelDesign.png",
         ZV_TIP("Cell Type Design"), ZV_TIP("Create a cell type design object."), 0, {}, false},
        // The teaching animation, one per page (its class allows only one); its icon is its ball.
        {"TeachingAnimation", "CZV_DragPSMAnimation", "Teaching Animation", nullptr, ZV_TIP("Teaching animation"),
         ZV_TIP("Create the animation that shows how probability state modeling works."), 0, {}, true},
    };
    return tools;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("CZV_CellTypePage", text);
}

// The tool of a class this build does not have: its place, icon and texts, disabled.
CCanvasActionMode* UnavailableTool(const CreationTool& tool)
{
    auto* mode = new CCanvasActionMode(QString::fromLatin1(tool.mode));
    mode->setEnabled(false);
    if (QLatin1String(tool.className) == QLatin1String("CZV_DragHalvexGraph"))
        mode->setStatusTip(tr("Halvex graphs are not available in this build."));
    else
        mode->setStatusTip(tr(tool.statusTip));
    LogMessage(QStringLiteral("Cell-type palette: %1 is not available, its tool is disabled")
                   .arg(QLatin1String(tool.className)),
               kLogBasic);
    return mode;
}

}  // namespace

void CZV_CellTypePage::BuildCreationPalette(CZV_CellType& cellType, CSmartObject* canvas)
{
    BuildCreationPalette(cellType, dynamic_cast<CCanvasWidget*>(canvas));
}

void CZV_CellTypePage::BuildCreationPalette(CZV_CellType& cellType, CCanvasWidget* canvas)
{
    if (!canvas)
        return;
    canvas->DeleteActionModes();
    canvas->AddActionMode(new CCanvasSelectionMode(QStringLiteral("Selector")), true);
    canvas->AddActionMode(new CCanvasZoomMode(QStringLiteral("ZoomIn")), true);
    canvas->AddActionMode(new CCanvasResetZoomMode(QStringLiteral("ResetZoom")), true);

    for (const CreationTool& tool : CreationTools()) {
        // Without Halvex graphs the tool keeps its place but makes nothing.
        CDumbObject* made = zv::CreateRegisteredObject(tool.className);
        auto* prototype = dynamic_cast<CDragWidget*>(made);
        CCanvasActionMode* mode = nullptr;
        if (!prototype) {
            delete made;
            mode = UnavailableTool(tool);
        } else {
            prototype->SetStringProperty(CDumbObject::kNameKey, QString::fromLatin1(tool.templateName),
                                         CPropertyManager::kSilent);
            prototype->SetStringProperty(CDumbObject::kDescriptionKey, QString(), CPropertyManager::kSilent);
            if (tool.key != 0)
                prototype->SetVariantProperty(tool.key, tool.value, CPropertyManager::kNotifyWhenKeyNotifies);
            prototype->SetMarkerFlag(true);
            mode = new CCanvasCreationMode(QString::fromLatin1(tool.mode), canvas, prototype);
            mode->setStatusTip(tr(tool.statusTip));
        }
        canvas->AddActionMode(mode, tool.button);
        mode->setIcon(tool.icon ? QIcon(QString::fromLatin1(tool.icon))
                                : QIcon(CZV_PSMAnimator::BallPicture().scaled(16, 16, Qt::KeepAspectRatio,
                                                                              Qt::SmoothTransformation)));
        mode->setToolTip(tr(tool.toolTip));
    }

    CCanvasActionMode* animate = canvas->AddActionMode(new CToggleCTAnimationMode(QStringLiteral("Animate"), &cellType), true);
    animate->SetCanvas(canvas);
    CCanvasActionMode* selection =
        canvas->AddActionMode(new CZV_ParameterSelectionMode(QStringLiteral("ParamSelection"), &cellType), true);
    selection->SetCanvas(canvas);
    selection->setIcon(CZV_ParameterSelectionMode::Picture());
    selection->setToolTip(tr("Choose measurement"));
    selection->setStatusTip(tr("Choose a measurement to display and analyze"));
}
