#include "PropertySystem/CPropertyLineStyleEditor.h"

#include "SmartSystem/CPropertyEditorFactory.h"

#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>

ZV_REGISTER_PROPERTY_EDITOR(13, CPropertyLineStyleEditor);

QString CPropertyLineStyleEditor::NoneText() const
{
    return tr("None");
}

QPixmap CPropertyLineStyleEditor::EntryPixmap(int style, const QSize& iconSize, bool fullWidth) const
{
    QPixmap pixmap(iconSize);
    pixmap.fill(QColor(0, 0, 0, 0));
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 2, Qt::PenStyle(style)));
    const int y = iconSize.height() / 2;
    painter.drawLine(0, y, fullWidth ? iconSize.width() : iconSize.width() - 4, y);
    return pixmap;
}

void CPropertyLineStyleEditor::PaintPlain(QPainter* painter, const QRect& cell, int style, const QSize& cachedSize,
                                          int frame) const
{
    painter->setPen(QPen(Qt::black, 2, Qt::PenStyle(style)));
    const int y = cell.top() + cachedSize.height() / 2;
    painter->drawLine(cell.left() + frame + 3, y, cell.left() + cachedSize.width(), y);
}
