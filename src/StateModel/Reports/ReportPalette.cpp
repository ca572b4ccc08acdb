// The report's creation palette.

#include "StateModel/Reports/ReportPalette.h"

#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CDragLine.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/Reports/ZV_Report.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QIcon>

namespace zv::report {

#define ZV_TIP(text) QT_TRANSLATE_NOOP("CZV_Report", text)
const PaletteEntry kPalette[kPaletteEntries] = {
    {"Text", "CDragLabel", "Text", -1, false, ":/CanvasActions/Text.png", ZV_TIP("Label"), ZV_TIP("Create a label")},
    {"Line", "CDragTwoPointLine", "Line", 0, false, ":/CanvasActions/Line.png", ZV_TIP("Line"), ZV_TIP("Create a line")},
    {"Arrow", "CDragTwoPointLine", "Arrow", 1, false, ":/CanvasActions/Arrow.png", ZV_TIP("Arrow"),
     ZV_TIP("Create an arrow")},
    {"Rectangle", "CDragRectangle", "Rectangle", 0, false, ":/CanvasActions/Rectangle.png", ZV_TIP("Rectangle"),
     ZV_TIP("Create a rectangle")},
    {"Ellipse", "CDragRectangle", "Ellipse", 1, false, ":/CanvasActions/Ellipse.png", ZV_TIP("Ellipse"),
     ZV_TIP("Create an ellipse")},
    {"Graph1P", "CZV_Drag1PGraph", "Graph1P", -1, true, ":/RIDizuvi/1pHist.png", ZV_TIP("Histogram"),
     ZV_TIP("Create a single parameter histogram")},
    {"Graph2P", "CZV_Drag2PGraph", "Graph2P", -1, true, ":/RIDizuvi/2pDots.png", ZV_TIP("2P Plot"),
     ZV_TIP("Create a two parameter histogram")},
    {"ParamGraph", "CZV_DragParameterGraph", "ParamGraph", -1, true, ":/Ribbon/ExpressionProfile.png",
     ZV_TIP("Expression Profile"), ZV_TIP("Create an expression profile graph")},
    {"GraphOverlay", "CZV_DragOverlayParamGraph", "OverlayParam", -1, true, ":/Ribbon/Overlay.png", ZV_TIP("Overlay"),
     ZV_TIP("Create an overlay graph")},
    {"Drag Info Table", "CZV_DragInformationTable", "Information Table", -1, true, ":/Ribbon/Grid.png", ZV_TIP("Table"),
     ZV_TIP("Create an information table.")},
    {"Legend", "CZV_DragLegend", "Legend", -1, true, ":/Ribbon/Legend.png", ZV_TIP("EP Legend"),
     ZV_TIP("Create a legend for expression profiles.")},
    {"CTLegend", "CZV_DragCTLegend", "CTLegend", -1, true, ":/Ribbon/CellTypeLegend.png", ZV_TIP("Cell Type Legend"),
     ZV_TIP("Create a legend for cell types.")},
    {"StageTable", "CZV_DragAllZones", "Stage Table", -1, true, ":/Ribbon/ZoneTable.png", ZV_TIP("Stage Table"),
     ZV_TIP("Create a stage table for a cell type.")},
    {"HalvexGraph", "CZV_DragHalvexGraph", "HalvexGraph_Report", -1, true, ":/Ribbon/Halvex2.png", ZV_TIP("Halvex"),
     ZV_TIP("Create a Halvex map graph")},
    {"Model Design", "CZV_DragModelDesign", "Cell Type Design", -1, true, ":/Ribbon/ModelDesign.png",
     ZV_TIP("Cell Type Design"), ZV_TIP("Create a cell type design object.")},
    {"Ostrel'", "CZV_DragTSNEGraph", "Ostrel'", -1, true, ":/Ribbon/Ostrel.png", ZV_TIP("Ostrel' Map"),
     ZV_TIP("Create an Ostrel' object.")},
    {"RADIALPLOT", "CZV_DragRadialPlot", "Radial Plot", -1, true, ":/Ribbon/Income.png", ZV_TIP("Radial map"),
     ZV_TIP("Insert a radial map object")},
};
#undef ZV_TIP

namespace {

QString Tip(const char* text)
{
    return QCoreApplication::translate("CZV_Report", text);
}

// The template of an entry, or null when its class is not part of this build.
CDragWidget* MakeTemplate(const PaletteEntry& entry)
{
    const QString className = QString::fromLatin1(entry.className);
    if (!CIdentificationSystem::FindClassEntry(CIdentificationSystem::ClassNameToId(className)))
        return nullptr;
    auto* object = dynamic_cast<CDragWidget*>(zv::CreateRegisteredObject(entry.className));
    if (!object)
        return nullptr;
    const auto mode = CPropertyManager::kSilent;
    object->SetStringProperty(CDumbObject::kNameKey, QString::fromLatin1(entry.templateName), mode);
    if (qstrcmp(entry.className, "CDragLabel") == 0)
        object->SetStringProperty(CDragLabel::kLabelTextKey, QStringLiteral("Text"), mode);
    else if (qstrcmp(entry.className, "CDragTwoPointLine") == 0)
        object->SetIntProperty(CDragLine::kLineTypeKey, entry.setting, mode);
    else if (qstrcmp(entry.className, "CDragRectangle") == 0)
        object->SetIntProperty(CDragRectangle::kShapeTypeKey, entry.setting, mode);
    if (entry.prototype)
        object->SetMarkerFlag(true);
    return object;
}

}  // namespace

void BuildCreationPalette(CZV_Report* report, CCanvasWidget* canvas)
{
    if (!canvas)
        return;
    for (int i = 0; i < kPaletteEntries; ++i) {
        const PaletteEntry& entry = kPalette[i];
        CDragWidget* prototype = MakeTemplate(entry);
        auto* mode = new CCanvasCreationMode(QString::fromLatin1(entry.modeName), canvas, prototype);
        canvas->AddActionMode(mode, true);
        mode->setIcon(QIcon(QString::fromLatin1(entry.icon)));
        mode->setToolTip(Tip(entry.toolTip));
        if (prototype) {
            mode->setStatusTip(Tip(entry.statusTip));
        } else {
            mode->setEnabled(false);
            mode->setStatusTip(QCoreApplication::translate("CZV_Report", "%1 are not available in this build.")
                                   .arg(i == kFirstAdvancedEntry ? QCoreApplication::translate("CZV_Report", "Halvex graphs")
                                                                 : QCoreApplication::translate("CZV_Report", "Ostrel' maps")));
        }
        if (report && i >= kFirstAdvancedEntry && i < kFirstAdvancedEntry + kAdvancedEntries)
            report->SetAdvancedAction(i - kFirstAdvancedEntry, mode, prototype != nullptr);
    }
    if (report)
        report->SetAdvancedModesEnabled(false);
}

}  // namespace zv::report
