#include "StateModel/CanvasObjects/CToggleCTAnimationMode.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "StateModel/CellTypes/ZV_CellType.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QPolygonF>

CToggleCTAnimationMode::CToggleCTAnimationMode(const QString& name, CZV_CellType* cellType)
    : CCanvasActionMode(name), m_cellType(cellType)
{
    m_actsAtOnce = true;
    setIcon(StartPicture());
    setToolTip(tr("Animate progression"));
    setStatusTip(tr("Turn the progression animation on or off."));
}

bool CToggleCTAnimationMode::HandleMousePress(QMouseEvent* /*event*/)
{
    if (m_cellType) {
        const bool running = m_cellType->GetBoolProperty(CZV_CellType::kStartAnimationKey);
        m_showsStop = !running;
        setIcon(m_showsStop ? StopPicture() : StartPicture());
        m_cellType->SetBoolProperty(CZV_CellType::kStartAnimationKey, !running,
                                    CPropertyManager::kNotifyWhenKeyNotifies);
    }
    if (CCanvasWidget* canvas = GetCanvas())
        canvas->SetIntProperty(CCanvasWidget::kCanvasModeKey, canvas->GetDefaultModeIndex(),
                               CPropertyManager::kNotifyWhenKeyNotifies);
    return true;
}

QIcon CToggleCTAnimationMode::StartPicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x15, 0x7F, 0x00));
    painter.drawPolygon(QPolygonF({QPointF(3, 2), QPointF(14, 8), QPointF(3, 14)}));
    return QIcon(picture);
}

QIcon CToggleCTAnimationMode::StopPicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xB0, 0x10, 0x10));
    painter.drawRect(QRect(3, 3, 10, 10));
    return QIcon(picture);
}
