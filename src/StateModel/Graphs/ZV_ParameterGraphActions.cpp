// The expression-profile graph's tools, its context menu and the operations behind them.

#include "StateModel/Graphs/ZV_ParameterGraph.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/IconCache.h"
#include "StateModel/CanvasObjects/ZV_Drag2PRegion.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/ZV_PlotCTParamDots.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace {

struct RegionTool
{
    const char* name;
    qint32 shape;
    const char* toolTip;
    const char* statusTip;
};

const RegionTool kRegionTools[] = {
    {"Custom Region", 0, QT_TRANSLATE_NOOP("CZV_ParameterGraph", "Polygon Region"),
     QT_TRANSLATE_NOOP("CZV_ParameterGraph", "Create a custom polygon region")},
    {"Rectangle Region", 1, QT_TRANSLATE_NOOP("CZV_ParameterGraph", "Rectangle Region"),
     QT_TRANSLATE_NOOP("CZV_ParameterGraph", "Create a rectangle region")},
    {"Ellipse Region", 2, QT_TRANSLATE_NOOP("CZV_ParameterGraph", "Ellipse Region"),
     QT_TRANSLATE_NOOP("CZV_ParameterGraph", "Create an ellipse region")},
};

// The 16 x 16 picture of a region tool: the shape outlined in black over a light blue fill.
QPixmap RegionPicture(qint32 shape)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0x60, 0x90, 0xE0));
    switch (shape) {
    case 1:
        painter.drawRect(QRectF(2.5, 3.5, 11, 9));
        break;
    case 2:
        painter.drawEllipse(QRectF(1.5, 3.5, 13, 9));
        break;
    default: {
        const QPointF points[] = {{2.5, 12.5}, {4.5, 3.5}, {9.5, 6.5}, {13.5, 2.5}, {12.5, 13.5}};
        painter.drawPolygon(points, 5);
        break;
    }
    }
    return picture;
}

}  // namespace

void CZV_ParameterGraph::CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout)
{
    CGraphWidget::CreateCanvasTools(toolArea, toolLayout);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    const auto add = [this](CCanvasActionMode* mode, const QIcon& icon, const QString& tip, const QString& status) {
        return AddCanvasTool(mode, icon, tip, status);
    };
    AddEditGraphicsTool(tr("Edit the graphics"));
    for (const RegionTool& tool : kRegionTools) {
        const QString name = QString::fromLatin1(tool.name);
        auto* prototype = new CZV_Drag2PRegion(name, tool.shape, nullptr);
        const QIcon icon = zv::DrawnIcon(QStringLiteral("ParameterGraph/Region/%1").arg(tool.shape),
                                         [](int variant) { return QIcon(RegionPicture(variant)); }, tool.shape);
        add(new CCanvasCreationMode(name, canvas, prototype), icon, tr(tool.toolTip), tr(tool.statusTip));
    }
}

void CZV_ParameterGraph::CreateContextMenuActions(qint32 modifiers)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    ClearMenuEntries(m_menuActions);
    const auto entry = [this](const QString& text, const QString& tip) { return AddMenuEntry(m_menuActions, text, tip); };
    const auto separator = [this] { AddMenuSeparator(m_menuActions); };
    connect(entry(tr("Edit Graphics..."), tr("Edit the graphics")), &QAction::triggered, this,
            &CZV_ParameterGraph::EditParameterGraphics);
    if (auto* frame = dynamic_cast<CDragContainer*>(GetParentObject()))
        connect(entry(tr("Edit Frame..."), tr("Edit the frame")), &QAction::triggered, frame,
                &CDragWidget::EditDragWidget);
    separator();
    QAction* unclassified = entry(tr("Show Unclassified"), tr("Check to see the unclassified events"));
    unclassified->setCheckable(true);
    if (CZV_PlotCTParamDots* dots = GetDotsPlot())
        unclassified->setChecked(dots->GetBoolProperty(CZV_PlotCTParamDots::kShowWasteKey));
    connect(unclassified, &QAction::toggled, this, &CZV_ParameterGraph::ShowUnclassifiedEvents);
    separator();
    connect(entry(tr("Copy"), tr("Copy this graph to the clipboard")), &QAction::triggered, this,
            &CGraphWidget::CopyToClipboard);
    connect(entry(tr("Save..."), tr("Save a graphic of this graph to disk")), &QAction::triggered, this,
            &CGraphWidget::SaveToDisk);
    if (modifiers & Qt::AltModifier) {
        separator();
        connect(entry(tr("*Show Transforms..."), tr("Show the transforms.")), &QAction::triggered, this,
                &CZV_ParameterGraph::ShowTransforms);
    }
}

void CZV_ParameterGraph::ShowUnclassifiedEvents(bool checked)
{
    LogNameValue(QStringLiteral("Param Graph Show Unclassified Events"), checked, kLogBasic);
    if (CZV_PlotCTParamDots* dots = GetDotsPlot())
        dots->SetBoolProperty(CZV_PlotCTParamDots::kShowWasteKey, checked, kNotifyWhenKeyNotifies);
    InvalidatePlots(this);
}

void CZV_ParameterGraph::EditModelParameter()
{
    if (CZV_CellTypeParameter* profile = GetProfile())
        profile->Edit(false, GetMainWindow());
}

void CZV_ParameterGraph::EditParameterGraphics()
{
    LogNameValue(QStringLiteral("Param Graph Edit Parameter Graphics"), GetStringProperty(kUserNameKey), kLogBasic);
    if (CPlotsWidget* canvas = GetPlotsWidget())
        canvas->Edit(false, nullptr);
}

void CZV_ParameterGraph::SavePlotImageToDisk()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    const QPixmap picture = canvas->GrabWidgetPixmap();
    canvas->SaveWidgetImage(GetStringProperty(kNameKey), picture, true, false, nullptr);
}

void CZV_ParameterGraph::ShowTransforms()
{
    LogNameValue(QStringLiteral("Param Graph Show Transforms"), GetStringProperty(kUserNameKey), kLogBasic);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    canvas->GetXTransform().Edit(false, GetMainWindow());
    canvas->GetYTransform().Edit(false, GetMainWindow());
}
