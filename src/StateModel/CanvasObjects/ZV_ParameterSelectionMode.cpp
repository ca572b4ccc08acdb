#include "StateModel/CanvasObjects/ZV_ParameterSelectionMode.h"

#include "Utilities/ScriptQuoting.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "StateModel/CellTypes/ZV_CellType.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

CZV_ParameterSelectionMode::CZV_ParameterSelectionMode(const QString& name, CZV_CellType* cellType)
    : CCanvasActionMode(name), m_cellType(cellType)
{
    m_actsAtOnce = true;
}

bool CZV_ParameterSelectionMode::HandleMousePress(QMouseEvent* /*event*/)
{
    if (CCanvasWidget* canvas = GetCanvas())
        canvas->SetIntProperty(CCanvasWidget::kCanvasModeKey, canvas->GetDefaultModeIndex(),
                               CPropertyManager::kNotifyWhenKeyNotifies);
    if (m_cellType)
        m_cellType->DelayedSubmit(QStringLiteral("cellType = GetCellType(") + ScriptQuote(m_cellType->GetName()) +
                                  QStringLiteral("); cellType.DoParamSelection(); "));
    return true;
}

QIcon CZV_ParameterSelectionMode::Picture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(0x00, 0x26, 0x80), 1.5));
    for (int row = 0; row < 3; ++row) {
        const int y = 3 + row * 5;
        painter.drawRect(QRectF(1.5, y - 1.5, 3, 3));
        painter.drawLine(QPointF(7, y), QPointF(14.5, y));
    }
    painter.setBrush(QColor(0x15, 0x7F, 0x00));
    painter.setPen(Qt::NoPen);
    painter.drawRect(QRectF(2, 7, 2, 2));
    return QIcon(picture);
}
