#include "SmartSystem/CPropertyCreateEditor.h"

QWidget* CPropertyCreateEditor::CreateEditor(QWidget*, qint32, CPropertyManager*, CSmartTableItem*)
{
    return nullptr;
}

QVariant CPropertyCreateEditor::GetEditorValue(QWidget*, qint32, CPropertyManager*)
{
    return QVariant(0);
}

void CPropertyCreateEditor::SetEditorValue(QWidget*, qint32, const QVariant&, CPropertyManager*) {}

QSize CPropertyCreateEditor::SizeHint(CSmartTableItem*, CPropertyManager*, QWidget*, qint32, const QStyleOptionViewItem&)
{
    return storedSize;
}

int CPropertyCreateEditor::HeightHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                                      const QStyleOptionViewItem& option)
{
    const QSize size = SizeHint(cell, object, table, propertyId, option);
    return size == QSize(-1, -1) ? -1 : size.height();
}

bool CPropertyCreateEditor::Paint(QTableWidget*, CSmartTableItem*, QPainter*, const QStyleOptionViewItem&, const QVariant&)
{
    return false;
}

bool CPropertyCreateEditor::DragEnter(QDragMoveEvent*, CSmartTableItem*, CPropertyManager*)
{
    return false;
}

bool CPropertyCreateEditor::Drop(QDropEvent*, CSmartTableItem*, CPropertyManager*)
{
    return false;
}

bool CPropertyCreateEditor::ContextMenu(QContextMenuEvent*, CSmartTableItem*, CPropertyManager*, QWidget*, qint32)
{
    return false;
}

QString CPropertyCreateEditor::GetToolTip(CPropertyManager*, qint32)
{
    return QString();
}
