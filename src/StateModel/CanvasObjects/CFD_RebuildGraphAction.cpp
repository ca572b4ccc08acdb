#include "StateModel/CanvasObjects/CFD_RebuildGraphAction.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "StateModel/CanvasObjects/FDGraph.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

CFD_RebuildGraphAction::CFD_RebuildGraphAction(const QString& name, CFDGraph* graph)
    : CCanvasActionMode(name), m_graph(graph)
{
    m_actsAtOnce = true;
    setIcon(Picture());
    setToolTip(tr("Rebuild"));
    setStatusTip(tr("Rebuild the force-directed graph."));
}

bool CFD_RebuildGraphAction::HandleMousePress(QMouseEvent* /*event*/)
{
    if (m_graph)
        m_graph->RequestRebuild();
    if (CCanvasWidget* canvas = GetCanvas())
        canvas->SetIntProperty(CCanvasWidget::kCanvasModeKey, canvas->GetDefaultModeIndex(),
                               CPropertyManager::kNotifyWhenKeyNotifies);
    return true;
}

QIcon CFD_RebuildGraphAction::Picture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x15, 0x60, 0x15), 2));
    painter.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
    painter.setBrush(QColor(0x15, 0x60, 0x15));
    painter.drawPolygon(QPolygonF({QPointF(11, 1), QPointF(14, 5), QPointF(9, 6)}));
    return QIcon(picture);
}
