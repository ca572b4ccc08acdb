// The child list table's presses, keys, context menu, deletion, row moves, drags and drops.
#include "PropertySystem/CSmartChildListTable.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CPropertyCreateEditor.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "PropertySystem/CSmartDrag.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDrag>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>

#include <algorithm>
#include <cmath>

namespace {

QVariant AddressOf(const void* object)
{
    return qulonglong(reinterpret_cast<quintptr>(object));
}

QPoint Rounded(const QPointF& point)
{
    return {int(std::lround(point.x())), int(std::lround(point.y()))};
}

}  // namespace

void CSmartChildListTable::ItemClicked(QTableWidgetItem* pItem)
{
    CSmartTableItem* cell = CSmartTableItem::FromItem(pItem);
    if (!cell)
        return;
    const qint32 id = cell->GetPropertyId();
    if (cell->EditByDialog(this, nullptr)) {
        CDataTransfer edited;
        edited.SetArg(QStringLiteral("PropID"), id);
        ProcessMessage(this, CSmartTableItem::VALUE_EDITED, kNoParameter, &edited);
    }
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("PropID"), id);
    packet.SetArg(QStringLiteral("SelectRowObject"), AddressOf(cell->GetSheetObject()));
    SendMessage(CELL_PRESSED, kNoParameter, &packet);
}

void CSmartChildListTable::CloseEditor(QWidget* pEditor)
{
    if (rowCount() == 0)
        return;
    CSmartTableItem* cell = CSmartTableItem::FromItem(currentItem());
    if (cell && pEditor && cell->GetOpenEditor() == pEditor)
        cell->SetOpenEditor(nullptr);
}

void CSmartChildListTable::mousePressEvent(QMouseEvent* event)
{
    QAbstractItemView::mousePressEvent(event);
    CSmartTableItem* cell = CSmartTableItem::FromItem(itemAt(event->position().toPoint()));
    if (!cell) {
        event->ignore();
        return;
    }
    m_pressedCell = cell;
    if (dragEnabled() && cell->isSelected() && CSmartDrag::IsDraggable(GetRowObject(cell->row()))) {
        m_armedMode = CSmartDrag::kInsert;
        m_pressPosition = event->position().toPoint();
    }
    QWidget* editor = cell->GetOpenEditor();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        const int frame = box->style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, &option, box);
        const QPoint at(box->width() - frame - 2, frame + 1);
        QCoreApplication::postEvent(box, new QMouseEvent(QEvent::MouseButtonPress, at, box->mapToGlobal(at),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    } else {
        cell->ForwardPressToEditor(viewport(), event);
    }
}

void CSmartChildListTable::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressedCell) {
        m_pressedCell->ForwardReleaseToEditor(viewport(), event->position().toPoint());
    } else {
        event->ignore();
    }
    m_armedMode = 0;
    QTableWidget::mouseReleaseEvent(event);
    m_pressedCell = nullptr;
}

QString CSmartChildListTable::BuildDragText(int mode) const
{
    QList<CDumbObject*> objects;
    for (int row = 0; row < rowCount(); ++row) {
        if (IsRowSelected(row))
            objects.append(GetRowObject(row));
    }
    return CSmartDrag::BuildText(mode, objects);
}

void CSmartChildListTable::mouseMoveEvent(QMouseEvent* event)
{
    if (m_armedMode != 0 && (Rounded(event->position()) - m_pressPosition).manhattanLength() >
                                QApplication::startDragDistance()) {
        const int mode = m_armedMode;
        m_armedMode = 0;
        CSmartDrag::Start(this, BuildDragText(mode));
        event->accept();
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

void CSmartChildListTable::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Delete) {
        if (!m_deleteKeyEnabled) {
            QTableWidget::keyPressEvent(event);
            return;
        }
        LogMessage(QStringLiteral("Delete selected table items"), kLogBasic);
        DeleteSelectedRows();
        event->accept();
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (!isVisible() || !currentItem()) {
            event->ignore();
            return;
        }
        const bool backward = key == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        int row = currentRow();
        int column = currentColumn();
        const int columns = columnCount();
        for (;;) {
            if (backward) {
                if (--column < 0) {
                    if (row == 0)
                        break;
                    --row;
                    column = columns - 1;
                }
            } else if (++column >= columns) {
                if (row >= rowCount() - 1)
                    break;
                ++row;
                column = 0;
            }
            CSmartTableItem* cell = CSmartTableItem::FromItem(item(row, column));
            if (!cell)
                break;
            if (cell->IsEditable()) {
                setCurrentItem(cell);
                ItemClicked(cell);
                event->accept();
                return;
            }
        }
        event->ignore();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QTableWidget::keyPressEvent(event);
        const CSmartTableItem* cell = CSmartTableItem::FromItem(currentItem());
        if (cell && cell->GetOpenEditor() && cell->row() < rowCount() - 1) {
            QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, event->modifiers()));
            event->accept();
            return;
        }
        event->ignore();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void CSmartChildListTable::contextMenuEvent(QContextMenuEvent* event)
{
    const QString where = QStringLiteral("%1, %2").arg(currentRow()).arg(currentColumn());
    if (m_subject)
        LogMessage(m_subject->GetStringProperty(kUserNameKey) + QStringLiteral(" child table context menu: ") + where,
                   kLogBasic);
    else
        LogMessage(QStringLiteral("Empty child table context menu: ") + where, kLogBasic);
    ShowContextMenu(event, currentRow(), currentColumn());
}

void CSmartChildListTable::ShowContextMenu(QContextMenuEvent* event, int row, int column)
{
    const QPoint location = event ? event->globalPos() : QPoint();
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("SelectedRow"), row);
    packet.SetArg(QStringLiteral("RowCol"), row + (column << kColumnShift));
    packet.SetArg(QStringLiteral("SelectRowObject"), AddressOf(GetRowObject(row)));
    packet.SetArg(QStringLiteral("ContextLocation"), location);
    if (SendMessage(CONTEXT_MENU, kNoParameter, &packet) || !event)
        return;
    if (CSmartTableItem* cell = CSmartTableItem::FromItem(itemAt(event->pos())))
        cell->ContextMenu(event);
}

CDumbObject* CSmartChildListTable::ChildOfRowObject(CDumbObject* object) const
{
    // A link row shows its target; the child is the link itself.
    auto* tree = dynamic_cast<CSmartObject*>(m_subject);
    if (!tree || !object || tree->IndexOfChild(object) >= 0)
        return object;
    for (CDumbObject* child : tree->GetChildren()) {
        if (CLinkageSystem::ResolveLinkTarget(child) == object)
            return child;
    }
    return object;
}

void CSmartChildListTable::DeleteSelectedRows()
{
    CSmartObject* tree = dynamic_cast<CSmartObject*>(m_subject);
    if (rowCount() == 0 || columnCount() == 0)
        return;
    QList<int> selected;
    for (int row = 0; row < rowCount(); ++row) {
        if (IsRowSelected(row))
            selected.append(row);
    }
    if (selected.isEmpty())
        return;
    const int first = selected.first();
    setUpdatesEnabled(false);
    m_suppressSelectionMessages = true;
    QList<int> going;
    for (const int row : std::as_const(selected)) {
        CDumbObject* object = GetRowObject(row);
        if (!object) {
            going.append(row);
            continue;
        }
        if (tree && tree->DeleteChild(ChildOfRowObject(object), true, true))
            going.append(row);
    }
    for (auto it = going.crbegin(); it != going.crend(); ++it)
        removeRow(*it);
    setUpdatesEnabled(true);
    NotifyControlLabel();
    // The host hears of the new current row once.
    const int current = first <= 1 ? 0 : first - 1;
    if (current < rowCount())
        setCurrentCell(current, 0);
    m_suppressSelectionMessages = false;
    SendRowMessage(CURRENT_CELL_CHANGED, current, 0);
}

void CSmartChildListTable::DeleteAllRows()
{
    CSmartObject* tree = dynamic_cast<CSmartObject*>(m_subject);
    if (rowCount() == 0 || columnCount() == 0)
        return;
    setUpdatesEnabled(false);
    CommitCurrentEdit();
    m_suppressSelectionMessages = true;
    for (int row = rowCount() - 1; row >= 0; --row) {
        CDumbObject* object = GetRowObject(row);
        if (!object) {
            removeRow(row);
            continue;
        }
        if (object->GetIntProperty(kUserDeletableKey) == kNotDeletable)
            continue;
        if (tree && tree->DeleteChild(ChildOfRowObject(object), true, true))
            removeRow(row);
    }
    setUpdatesEnabled(true);
    NotifyControlLabel();
    setCurrentItem(nullptr);
    m_suppressSelectionMessages = false;
    SendRowMessage(CURRENT_CELL_CHANGED, -1, -1);
}

void CSmartChildListTable::SwapRows(int first, int second)
{
    if (first == second || first < 0 || second < 0 || first >= rowCount() || second >= rowCount())
        return;
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    for (int column = 0; column < columnCount(); ++column) {
        QTableWidgetItem* a = takeItem(first, column);
        QTableWidgetItem* b = takeItem(second, column);
        setItem(first, column, b);
        setItem(second, column, a);
    }
    setUpdatesEnabled(updates);
}

void CSmartChildListTable::MoveRow(int from, int to)
{
    CSmartObject* tree = dynamic_cast<CSmartObject*>(m_subject);
    if (from == to || from < 0 || to < 0 || from >= rowCount() || to >= rowCount())
        return;
    const int step = to > from ? 1 : -1;
    for (int row = from; row != to; row += step) {
        CDumbObject* a = GetRowObject(row);
        CDumbObject* b = GetRowObject(row + step);
        SwapRows(row, row + step);
        if (tree && a && b)
            tree->MoveChild(ChildOfRowObject(a), ChildOfRowObject(b), true, false);
    }
    NotifyControlLabel();
    viewport()->update();
}

void CSmartChildListTable::RefreshRow(int row)
{
    for (int column = 0; column < columnCount(); ++column) {
        CSmartTableItem* cell = CSmartTableItem::FromItem(item(row, column));
        CPropertyManager* object = cell ? cell->GetObject() : nullptr;
        if (!object)
            continue;
        const qint32 id = cell->GetPropertyId();
        const QVariant current = object->GetPropertyValue(id);
        if (QWidget* editor = cell->GetOpenEditor()) {
            if (CPropertyCreateEditor* cellEditor = cell->FindEditor())
                cellEditor->SetEditorValue(editor, id, current, object);
        }
        if (cell->GetValueTextHidden()) {
            cell->SetEdited(true);
            cell->RepaintCell();
            continue;
        }
        QVariant parsed;
        ParsePropertyValue(id, cell->text(), current.typeId(), parsed, true);
        if (parsed == current) {
            if (cell->IsEdited())
                cell->RepaintCell();
        } else {
            cell->setText(FormatPropertyValue(id, current, true));
            cell->SetEdited(true);
            cell->RepaintCell();
        }
    }
}

QList<CDumbObject*> CSmartChildListTable::AddNewChildren(int mode, const QList<CDumbObject*>& objects,
                                                         CDumbObject* before)
{
    QList<CDumbObject*> added;
    auto* tree = dynamic_cast<CSmartObject*>(m_subject);
    if (!tree)
        return added;
    const bool createChild = m_subject->GetBoolProperty(CSmartObject::kCreateChildEnabledKey);
    for (CDumbObject* object : objects) {
        if (!object || !tree->CanAddChild(object))
            continue;
        CDumbObject* child = nullptr;
        if (mode == CSmartDrag::kAddLink) {
            child = new CDumbObject(object);
        } else if (createChild) {
            child = tree->CreateChild();
            if (child)
                child->CopyFrom(object);
        } else {
            child = object->Clone(kAttached);
        }
        if (!child)
            continue;
        if (!tree->CanAddChild(child)) {
            delete child;
            continue;
        }
        const bool sameClass = child->GetClassName() == object->GetClassName();
        if (!tree->AddChild(child, mode == CSmartDrag::kInsert ? before : nullptr, sameClass)) {
            delete child;
            continue;
        }
        if (child->IsObsolete()) {
            tree->DeleteChild(child, false, false);
            continue;
        }
        added.append(child);
    }
    return added;
}

void CSmartChildListTable::InsertObjects(int mode, const QList<CDumbObject*>& objects)
{
    if (!m_subject)
        return;
    if (m_commitOpenEdits) {
        if (CSmartTableItem* cell = CSmartTableItem::FromItem(currentItem()))
            cell->CommitEdit();
    }
    setUpdatesEnabled(false);
    int current = currentRow();
    if (current < 0 || current >= rowCount())
        current = -1;
    if (current < 0 && mode == CSmartDrag::kInsert)
        mode = CSmartDrag::kAdd;
    const int firstRow = mode == CSmartDrag::kInsert ? current : rowCount();
    CDumbObject* before = nullptr;
    if (mode == CSmartDrag::kInsert) {
        before = ChildOfRowObject(GetRowObject(current));
    }
    const QList<CDumbObject*> added = AddNewChildren(mode, objects, before);
    for (int k = 0; k < added.size(); ++k) {
        insertRow(firstRow + k);
        auto* shown = dynamic_cast<CDumbObject*>(CLinkageSystem::ResolveLinkTarget(added[k]));
        FillRow(firstRow + k, shown ? shown : added[k]);
    }
    UpdateLayout();
    clearSelection();
    if (!added.isEmpty() && firstRow < rowCount()) {
        setCurrentCell(firstRow, 0);
        if (QTableWidgetItem* first = item(firstRow, 0))
            scrollToItem(first);
    }
    NotifyControlLabel();
    setUpdatesEnabled(true);
}

bool CSmartChildListTable::AcceptsDrops() const
{
    return m_subject && m_subject->GetBoolProperty(CSmartObject::kAcceptsDropAndPasteKey);
}

void CSmartChildListTable::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_dragDropAllowed) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (!CSmartDrag::HasDropText(event) && AcceptsDrops()) {
        if (auto* tree = dynamic_cast<CSmartObject*>(m_subject))
            tree->CanAcceptChildDrop(event);
    }
}

void CSmartChildListTable::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_dragDropAllowed) {
        event->ignore();
        return;
    }
    auto* tree = dynamic_cast<CSmartObject*>(m_subject);
    if (AcceptsDrops() && ((CSmartDrag::HasDropText(event) && event->source()) || (tree && tree->CanAcceptChildDrop(event)))) {
        const int row = rowAt(int(std::lround(event->position().y())));
        if (row >= 0) {
            setCurrentCell(row, 0);
            selectRow(row);
        }
        event->acceptProposedAction();
        return;
    }
    CSmartTableItem* cell = CSmartTableItem::FromItem(itemAt(Rounded(event->position())));
    if (cell && cell->DragEnter(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CSmartChildListTable::MoveRowsToCurrent(const QList<CDumbObject*>& objects, const QString& logText)
{
    for (CDumbObject* object : objects) {
        const int row = FindRowByName(object->GetStringProperty(kNameKey));
        const int to = currentRow();
        if (row >= 0 && to >= 0)
            MoveRow(row, to);
        LogMessage(logText, kLogBasic);
    }
}

bool CSmartChildListTable::HandleDrop(const QMimeData* data, const QPoint& position, QObject* source)
{
    Q_UNUSED(position);
    if (!m_dragDropAllowed || !AcceptsDrops() || !source)
        return false;
    auto* tree = dynamic_cast<CSmartObject*>(m_subject);
    QStringList fields;
    if (!tree || !CSmartDrag::ParseDropText(data, fields))
        return false;
    const int mode = CSmartDrag::ModeOfWord(fields.first());
    QList<CDumbObject*> objects;
    for (qsizetype k = 1; k < fields.size(); ++k) {
        auto* found = dynamic_cast<CDumbObject*>(
            CLinkageSystem::ResolveLinkTarget(tree->FindObjectUsingPath(fields[k])));
        if (found)
            objects.append(found);
    }
    if (source == this) {
        MoveRowsToCurrent(objects, QStringLiteral("Drop onto table item"));
    } else {
        InsertObjects(mode, objects);
        LogMessage(QStringLiteral("Drop add table items"), kLogBasic);
    }
    return true;
}

void CSmartChildListTable::dropEvent(QDropEvent* event)
{
    if (!m_dragDropAllowed) {
        event->ignore();
        return;
    }
    auto* tree = dynamic_cast<CSmartObject*>(m_subject);
    if (AcceptsDrops()) {
        if (tree && tree->CanAcceptChildDrop(event)) {
            QList<CDumbObject*> inserted;
            const bool fromHere = event->source() == this;
            tree->InsertDroppedChild(event, inserted, fromHere);
            if (fromHere)
                MoveRowsToCurrent(inserted, QStringLiteral("Drag move table item"));
            event->acceptProposedAction();
            return;
        }
        if (HandleDrop(event->mimeData(), Rounded(event->position()), event->source()))
            event->acceptProposedAction();
        else
            event->ignore();
        return;
    }
    CSmartTableItem* cell = CSmartTableItem::FromItem(itemAt(Rounded(event->position())));
    if (cell && cell->Drop(event)) {
        LogMessage(QStringLiteral("Drag move table item"), kLogBasic);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}
