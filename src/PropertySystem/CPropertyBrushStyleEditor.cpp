#include "PropertySystem/CPropertyBrushStyleEditor.h"

#include "SmartSystem/CPropertyEditorFactory.h"

#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>

ZV_REGISTER_PROPERTY_EDITOR(14, CPropertyBrushStyleEditor);

QString CPropertyBrushStyleEditor::NoneText() const
{
    return tr("None");
}

QPixmap CPropertyBrushStyleEditor::EntryPixmap(int style, const QSize& iconSize, bool) const
{
    QPixmap pixmap(iconSize);
    pixmap.fill(QColor(0, 0, 0, 0));
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(), QBrush(Qt::black, Qt::BrushStyle(style)));
    return pixmap;
}

void CPropertyBrushStyleEditor::PaintPlain(QPainter* painter, const QRect& cell, int style, const QSize& cachedSize,
                                           int frame) const
{
    painter->fillRect(QRect(cell.left() + frame + 3, cell.top() + frame, cachedSize.width(), cachedSize.height() - 2 * frame),
                      QBrush(Qt::black, Qt::BrushStyle(style)));
}
