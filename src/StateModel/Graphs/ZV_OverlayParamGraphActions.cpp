// The overlay graph's tools (edit, animation on/off, pause), their icons, the two animation
// modes and the context menu.

#include "StateModel/Graphs/ZV_OverlayParamGraph.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/Graphs/ZV_OverlayAllPlots.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace {

QPixmap Blank()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Two arrows chasing each other round a circle.
void DrawCircularArrows(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x60, 0xB0), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF circle(2.5, 2.5, 11, 11);
    p.drawArc(circle, 30 * 16, 130 * 16);
    p.drawArc(circle, 210 * 16, 130 * 16);
    p.setBrush(QColor(0x20, 0x60, 0xB0));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(12.8, 1.5), QPointF(15.0, 6.0), QPointF(10.4, 5.6)}));
    p.drawPolygon(QPolygonF({QPointF(3.2, 14.5), QPointF(1.0, 10.0), QPointF(5.6, 10.4)}));
}

}  // namespace

// --- Modes -----------------------------------------------------------------------------------------

QIcon CToggleAnimationMode::OffIcon()
{
    static const QIcon icon = [] {
        QPixmap pixmap = Blank();
        QPainter p(&pixmap);
        DrawCircularArrows(p);
        return QIcon(pixmap);
    }();
    return icon;
}

QIcon CToggleAnimationMode::OnIcon()
{
    static const QIcon icon = [] {
        QPixmap pixmap = Blank();
        QPainter p(&pixmap);
        DrawCircularArrows(p);
        p.setPen(QPen(QColor(0xE0, 0x10, 0x10), 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawLine(QPointF(3.6, 12.4), QPointF(12.4, 3.6));
        return QIcon(pixmap);
    }();
    return icon;
}

QIcon CPauseAnimationMode::BarsIcon()
{
    static const QIcon icon = [] {
        QPixmap pixmap = Blank();
        QPainter p(&pixmap);
        p.fillRect(QRect(4, 3, 3, 10), QColor(0x30, 0x30, 0x30));
        p.fillRect(QRect(9, 3, 3, 10), QColor(0x30, 0x30, 0x30));
        return QIcon(pixmap);
    }();
    return icon;
}

QIcon CPauseAnimationMode::PlayIcon()
{
    static const QIcon icon = [] {
        QPixmap pixmap = Blank();
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x90, 0x30));
        p.drawPolygon(QPolygonF({QPointF(4, 2.5), QPointF(13.5, 8), QPointF(4, 13.5)}));
        return QIcon(pixmap);
    }();
    return icon;
}

CToggleAnimationMode::CToggleAnimationMode(CZV_OverlayParamGraph* graph)
    : CCanvasActionMode(QStringLiteral("ToggleAnimation")), m_graph(graph)
{
    m_actsAtOnce = true;
}

bool CToggleAnimationMode::HandleMousePress(QMouseEvent* /*event*/)
{
    m_on = !m_on;
    setIcon(m_on ? OnIcon() : OffIcon());
    if (m_graph)
        m_graph->SetAnimation(m_on);
    ReturnToDefaultMode();
    return true;
}

CPauseAnimationMode::CPauseAnimationMode(CZV_OverlayParamGraph* graph)
    : CCanvasActionMode(QStringLiteral("PauseAnimation")), m_graph(graph)
{
    m_actsAtOnce = true;
}

bool CPauseAnimationMode::HandleMousePress(QMouseEvent* /*event*/)
{
    m_on = !m_on;
    setIcon(m_on ? PlayIcon() : BarsIcon());
    if (m_graph)
        m_graph->SetPaused(m_on);
    ReturnToDefaultMode();
    return true;
}

// --- Tools and menu --------------------------------------------------------------------------------

void CZV_OverlayParamGraph::CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout)
{
    CGraphWidget::CreateCanvasTools(toolArea, toolLayout);
    if (!GetPlotsWidget())
        return;
    AddEditGraphicsTool(tr("Edit the graphics"));
    AddCanvasTool(new CToggleAnimationMode(this), CToggleAnimationMode::OffIcon(), tr("Animation"),
                  tr("Enable/disable the overlay animation"));
    AddCanvasTool(new CPauseAnimationMode(this), CPauseAnimationMode::BarsIcon(), tr("Pause/Continue animation"),
                  tr("Pause/Continue the animation"));
}

void CZV_OverlayParamGraph::CreateContextMenuActions(qint32 /*modifiers*/)
{
    if (!GetPlotsWidget())
        return;
    ClearMenuEntries(m_menuActions);
    connect(AddMenuEntry(m_menuActions, tr("Edit Graphics..."), tr("Edit the graphics")), &QAction::triggered, this,
            &CGraphWidget::EditGraphics);
    if (auto* frame = dynamic_cast<CDragContainer*>(GetParentObject()))
        connect(AddMenuEntry(m_menuActions, tr("Edit Frame..."), tr("Edit the frame")), &QAction::triggered, frame,
                &CDragWidget::EditDragWidget);
    AddMenuSeparator(m_menuActions);
    connect(AddMenuEntry(m_menuActions, tr("Copy"), tr("Copy this graph to the clipboard")), &QAction::triggered, this,
            &CGraphWidget::CopyToClipboard);
    connect(AddMenuEntry(m_menuActions, tr("Save..."), tr("Save a graphic of this graph to disk")), &QAction::triggered,
            this, &CGraphWidget::SaveToDisk);
    AddMenuSeparator(m_menuActions);
    QAction* modelled = AddMenuEntry(m_menuActions, tr("Modeled Measurements Only"),
                                     tr("Check to show only measurements used in the model"));
    modelled->setCheckable(true);
    if (CZV_OverlayAllPlots* options = GetOverlayOptions())
        modelled->setChecked(options->GetBoolProperty(CZV_OverlayAllPlots::kShowEnabledParametersOnlyKey));
    connect(modelled, &QAction::triggered, this, &CZV_OverlayParamGraph::ShowEnabledParametersOnly);
    AddMenuSeparator(m_menuActions);
    connect(AddMenuEntry(m_menuActions, tr("Separate EPs"), tr("Minimize overlap between expression profiles in this stage")),
            &QAction::triggered, this, &CZV_OverlayParamGraph::NoOverlapForZoneLabels);
    connect(AddMenuEntry(m_menuActions, tr("Reset EP Separation"),
                         tr("Reset the expression profile separation to the default state")),
            &QAction::triggered, this, &CZV_OverlayParamGraph::UndoNoOverlapForZoneLabels);
}
