// The property sheet's keys and mouse: Tab moves between editable rows, Return moves down while
// editing, a press opens a combo box's list at once or starts a drag of an open slider, a release
// inside an open check box clicks it.
#include "PropertySystem/CSmartPropertyListTable.h"

#include "Platform/LogCalls.h"
#include "PropertySystem/CSmartTableItem.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QComboBox>

void CSmartPropertyListTable::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (!isVisible()) {
            event->ignore();
            return;
        }
        const bool up = key == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        const int start = currentColumn() == 0 ? currentRow() - 1 : currentRow();
        const int step = up ? -1 : 1;
        for (int row = start + step; row >= 0 && row < rowCount(); row += step) {
            if (!IsValueCellEditable(row))
                continue;
            QTableWidgetItem* cell = item(row, 1);
            setCurrentItem(cell);
            ItemClicked(cell);
            event->accept();
            return;
        }
        event->ignore();
        return;
    }

    QTableWidget::keyPressEvent(event);
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    CSmartTableItem* cell = CurrentValueCell();
    if (cell && cell->GetOpenEditor() && cell->row() < rowCount() - 1) {
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, event->modifiers()));
        event->accept();
        return;
    }
    event->ignore();
}

void CSmartPropertyListTable::mousePressEvent(QMouseEvent* event)
{
    m_pressed = itemAt(event->position().toPoint());
    QTableWidget::mousePressEvent(event);
    CSmartTableItem* cell = CSmartTableItem::FromItem(m_pressed);
    if (!cell || !cell->GetOpenEditor())
        return;
    if (auto* box = qobject_cast<QComboBox*>(cell->GetOpenEditor()))
        box->showPopup();
    else
        cell->ForwardPressToEditor(viewport(), event);
}

void CSmartPropertyListTable::mouseReleaseEvent(QMouseEvent* event)
{
    if (CSmartTableItem* cell = CSmartTableItem::FromItem(m_pressed))
        cell->ForwardReleaseToEditor(viewport(), event->position().toPoint());
    QTableWidget::mouseReleaseEvent(event);
    m_pressed = nullptr;
}

void CSmartPropertyListTable::contextMenuEvent(QContextMenuEvent* event)
{
    const QString where = QStringLiteral("%1, %2").arg(currentRow()).arg(currentColumn());
    if (m_object)
        LogMessage(m_object->GetStringProperty(kUserNameKey) + QStringLiteral(" property table context menu: ") + where,
                   kLogComprehensive);
    else
        LogMessage(QStringLiteral("Empty child table context menu: ") + where, kLogComprehensive);
    if (CSmartTableItem* cell = CSmartTableItem::FromItem(itemAt(event->pos()));
        cell && cell->GetKind() != CSmartTableItem::HeadingCell && cell->column() == 1)
        cell->ContextMenu(event);
}
