#include "PropertySystem/CSmartItemDelegate.h"

#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CPropertyManager.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

CSmartItemDelegate::CSmartItemDelegate(QObject* table) : QItemDelegate(table) {}

bool CSmartItemDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(watched);
    if (!editor)
        return QItemDelegate::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            // The table's own Tab handling moves on to the next editable row.
            if (QObject* table = parent()) {
                QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                               ushort(key->count()));
                QCoreApplication::sendEvent(table, &copy);
            }
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return false;
        return QItemDelegate::eventFilter(watched, event);
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
        if (noCommitOnFocusLoss)
            return QItemDelegate::eventFilter(watched, event);
        emit commitData(editor);
        return false;
    default:
        return QItemDelegate::eventFilter(watched, event);
    }
}

void CSmartItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (CSmartTableItem* cell = CSmartTableItem::FromIndex(index); cell && cell->Paint(painter, option))
        return;
    QItemDelegate::paint(painter, option, index);
}

QSize CSmartItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    CSmartTableItem* cell = CSmartTableItem::FromIndex(index);
    if (cell && (cell->GetKind() == CSmartTableItem::HeadingCell ||
                 (cell->GetObject() && cell->GetObject()->GetPropertyEditor(cell->GetPropertyId()))))
        return cell->SizeHint(option);
    return QItemDelegate::sizeHint(option, index);
}

int CSmartItemDelegate::HeightHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    CSmartTableItem* cell = CSmartTableItem::FromIndex(index);
    if (cell && (cell->GetKind() == CSmartTableItem::HeadingCell ||
                 (cell->GetObject() && cell->GetObject()->GetPropertyEditor(cell->GetPropertyId()))))
        return cell->HeightHint(option);
    return QItemDelegate::sizeHint(option, index).height();
}

QWidget* CSmartItemDelegate::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    CSmartTableItem* cell = CSmartTableItem::FromIndex(index);
    if (!cell || !cell->IsEditable() || cell->GetEditMode() != CPropertyRegisterItem::EditInPlace)
        return nullptr;
    QWidget* editor = cell->CreateEditor();
    if (editor)
        cell->SetOpenEditor(editor);
    return editor;
}

void CSmartItemDelegate::setEditorData(QWidget*, const QModelIndex&) const {}

void CSmartItemDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex& index) const
{
    if (CSmartTableItem* cell = CSmartTableItem::FromIndex(index))
        cell->CommitEdit();
}
