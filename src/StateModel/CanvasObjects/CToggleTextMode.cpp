#include "StateModel/CanvasObjects/CToggleTextMode.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "StateModel/CanvasObjects/FDGraph.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

CToggleTextMode::CToggleTextMode(const QString& name, CFDGraph* graph) : CCanvasActionMode(name), m_graph(graph)
{
    m_actsAtOnce = true;
    setIcon(Picture());
    setToolTip(tr("Show/Hide Percents"));
    setStatusTip(tr("Show/Hide the Population Percents"));
}

bool CToggleTextMode::HandleMousePress(QMouseEvent* /*event*/)
{
    if (!m_graph || !m_graph->TogglePercents())
        return false;
    if (CCanvasWidget* canvas = GetCanvas())
        canvas->SetIntProperty(CCanvasWidget::kCanvasModeKey, canvas->GetDefaultModeIndex(),
                               CPropertyManager::kNotifyWhenKeyNotifies);
    return true;
}

QIcon CToggleTextMode::Picture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x80));
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("%"));
    return QIcon(picture);
}
