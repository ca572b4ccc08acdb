// The transparent corner piece: an all-clear mask of its own size.

#include "Graphics/Graphs/CTransparentWidget.h"

#include <QtGui/QBitmap>

CTransparentWidget::CTransparentWidget(QWidget* parent)
    : QWidget(parent)
{
    // A mask without a set pixel counts as no mask when Qt looks for the widget under the mouse,
    // so the mask alone would still catch clicks: the piece also lets every mouse event through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // For the same reason the mask alone would not keep a style sheet's background off the piece:
    // what the graph draws beneath it (the end of an axis's numbers) must show through.
    setAttribute(Qt::WA_NoSystemBackground);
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
