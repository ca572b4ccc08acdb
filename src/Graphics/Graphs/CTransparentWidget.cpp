// The transparent corner piece: an all-clear mask of its own size.

#include "Graphics/Graphs/CTransparentWidget.h"

#include <QtGui/QBitmap>

CTransparentWidget::CTransparentWidget(QWidget* parent)
    : QWidget(parent)
{
}

CTransparentWidget::~CTransparentWidget() = default;

void CTransparentWidget::UpdateMask()
{
    if (!size().isValid())
        return;
    QBitmap nothing(size());
    nothing.fill(Qt::color0);
    setMask(nothing);
}

void CTransparentWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateMask();
}
