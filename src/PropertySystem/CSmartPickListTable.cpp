#include "PropertySystem/CSmartPickListTable.h"

#include "SmartSystem/CAppInfo.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "PropertySystem/CSmartDrag.h"
#include "PropertySystem/CSmartItemDelegate.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/ChildListCells.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyleOptionViewItem>

#include <algorithm>
#include <cmath>

ZV_REGISTER_CLASS(CSmartPickListTable, CDumbObject);

namespace {

constexpr qint64 kSubjectLinks[] = {REFRESH, OBJECT_DESTROYED};

}  // namespace

CSmartPickListTable::CSmartPickListTable(CDumbObject* subject, QWidget* parent) : QTableWidget(parent)
{
    m_subject = subject ? dynamic_cast<CDumbObject*>(CLinkageSystem::ResolveLinkTarget(subject)) : nullptr;
    SetUp();
}

CSmartPickListTable::CSmartPickListTable() : QTableWidget(nullptr)
{
    SetUp();
}

CSmartPickListTable::~CSmartPickListTable()
{
    if (m_subject) {
        for (const qint64 id : kSubjectLinks)
            RemoveNotify(m_subject, id);
    }
    m_subject = nullptr;
    m_cellLinks.Clear();
    clear();
    setItemDelegate(nullptr);
    delete m_delegate;
}

void CSmartPickListTable::SetUp()
{
    SetStringProperty(kNameKey, QStringLiteral("PickListTable"), kSilent);
    setEditTriggers(NoEditTriggers);
    m_delegate = new CSmartItemDelegate(this);
    setItemDelegate(m_delegate);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height());
    horizontalHeader()->setMinimumSectionSize(fontMetrics().horizontalAdvance(QLatin1Char('W')));
    horizontalHeader()->setHighlightSections(false);
    if (m_subject) {
        for (const qint64 id : kSubjectLinks)
            CIRegisterNotify(m_subject, id, kAliasSameAsId, kDefaultPriority);
    }
    setAcceptDrops(m_subject && m_subject->GetBoolProperty(CSmartObject::kAcceptsDropAndPasteKey));
    SetColumns();
    verticalHeader()->hide();
    setHorizontalScrollMode(ScrollPerPixel);
    Rebuild();
    disconnect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
            &CSmartPickListTable::ColumnDoubleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &CSmartPickListTable::ColumnResized);
    if (m_subject && m_subject->GetBoolProperty(CSmartObject::kAllowTableSortKey))
        connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CSmartPickListTable::OnSortColumn);
    setSortingEnabled(false);
}

QString CSmartPickListTable::GetSourceFileName()
{
    return QStringLiteral("SmartPickListTable");
}

CSmartObject* CSmartPickListTable::SubjectTree() const
{
    return dynamic_cast<CSmartObject*>(m_subject);
}

QList<const CShowPropertyItem*> CSmartPickListTable::PickEntries() const
{
    QList<const CShowPropertyItem*> entries;
    if (const CSmartObject* tree = SubjectTree()) {
        for (const CShowPropertyItem* entry : tree->GetShownProperties()) {
            if (entry->pickFlag)
                entries.append(entry);
        }
    }
    return entries;
}

QString CSmartPickListTable::ColumnWidthKey(int column) const
{
    CSmartObject* tree = SubjectTree();
    const QList<const CShowPropertyItem*> entries = PickEntries();
    if (!tree || column < 0 || column >= entries.size())
        return {};
    return tree->GetColumnWidthKey(qint32(tree->GetShownProperties().indexOf(entries[column])));
}

void CSmartPickListTable::SetColumns()
{
    const QList<const CShowPropertyItem*> entries = PickEntries();
    setColumnCount(int(entries.size()));
    QStringList titles;
    for (const CShowPropertyItem* entry : entries)
        titles.append(zv::childlist::ColumnTitle(entry));
    setHorizontalHeaderLabels(titles);
}

void CSmartPickListTable::Rebuild()
{
    const EditTriggers triggers = editTriggers();
    const int rememberedRow = currentRow();
    const int rememberedColumn = currentColumn();
    setEditTriggers(NoEditTriggers);
    setUpdatesEnabled(false);
    m_cellLinks.Clear();
    for (int row = rowCount() - 1; row >= 0; --row)
        removeRow(row);
    if (CSmartObject* tree = SubjectTree()) {
        tree->DeleteMarkedChildren();
        const QList<CDumbObject*> listed = zv::childlist::ListedChildren(tree);
        setRowCount(int(listed.size()));
        for (int row = 0; row < listed.size(); ++row)
            FillRow(row, listed[row]);
    }
    const QHeaderView* horizontal = horizontalHeader();
    int width = 0;
    {
        const bool was = m_suppressWidthSaving;
        m_suppressWidthSaving = true;
        for (int column = 0; column < columnCount(); ++column) {
            setColumnWidth(column, std::max(sizeHintForColumn(column),
                                            horizontal->isHidden() ? 0 : horizontal->sectionSizeHint(column)));
            width += columnWidth(column);
        }
        m_suppressWidthSaving = was;
    }
    viewport()->resize(width + 9, viewport()->height());
    int height = rowCount() > 0 ? rowHeight(0) : 0;
    for (int row = 0; row < rowCount(); ++row) {
        resizeRowToContents(row);
        height += rowHeight(row);
    }
    m_preferredSize = QSize(width + 9, height + 10);
    updateGeometry();
    setUpdatesEnabled(true);
    zv::childlist::RestoreCurrentCell(this, rememberedRow, rememberedColumn);
    setEditTriggers(triggers);
    ++m_rebuilds;
}

void CSmartPickListTable::FillRow(int row, CDumbObject* object)
{
    const bool icons = m_subject && m_subject->GetBoolProperty(CSmartObject::kShowIconsKey);
    const QList<const CShowPropertyItem*> entries = PickEntries();
    for (int column = 0; column < entries.size(); ++column)
        setItem(row, column, zv::childlist::MakeCell(this, column, object, entries[column], icons, &m_cellLinks));
    const int fixed = m_subject ? m_subject->GetIntProperty(CSmartObject::kShowRowHeightKey) : 0;
    if (fixed > 0)
        setRowHeight(row, fixed);
}

QSize CSmartPickListTable::sizeHint() const
{
    return m_preferredSize.isValid() ? m_preferredSize : QTableWidget::sizeHint();
}

int CSmartPickListTable::sizeHintForRow(int row) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return zv::childlist::RowContentHeight(this, option, row);
}

int CSmartPickListTable::sizeHintForColumn(int column) const
{
    const QList<const CShowPropertyItem*> entries = PickEntries();
    if (column < 0 || column >= entries.size())
        return -1;
    CSmartObject* tree = SubjectTree();
    if (tree && tree->IsRememberColumnWidths()) {
        const QString key = ColumnWidthKey(column);
        if (CAppInfo* info = const_cast<CSmartPickListTable*>(this)->GetAppInfo(); info && !key.isEmpty()) {
            bool ok = false;
            const int stored = info->ReadAppSetting(key, -1).toInt(&ok);
            if (ok && stored >= 0)
                return stored;
        }
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return zv::childlist::ColumnCellsWidth(this, option, column, entries[column]->maximumWidth) + 5 +
           (showGrid() ? 1 : 0);
}

void CSmartPickListTable::resizeColumnToContents(int column)
{
    const bool was = m_suppressWidthSaving;
    m_suppressWidthSaving = true;
    const QHeaderView* horizontal = horizontalHeader();
    setColumnWidth(column,
                   std::max(sizeHintForColumn(column), horizontal->isHidden() ? 0 : horizontal->sectionSizeHint(column)));
    m_suppressWidthSaving = was;
}

void CSmartPickListTable::resizeRowToContents(int row)
{
    const QHeaderView* vertical = verticalHeader();
    setRowHeight(row, std::max(sizeHintForRow(row), vertical->isHidden() ? 0 : vertical->sectionSizeHint(row)));
}

void CSmartPickListTable::ColumnResized(int column, int, int newWidth)
{
    if (m_suppressWidthSaving)
        return;
    CSmartObject* tree = SubjectTree();
    const QString key = ColumnWidthKey(column);
    if (tree && tree->IsRememberColumnWidths() && !key.isEmpty()) {
        if (CAppInfo* info = GetAppInfo())
            info->WriteAppSetting(key, newWidth);
    }
}

void CSmartPickListTable::ColumnDoubleClicked(int column)
{
    CSmartObject* tree = SubjectTree();
    const QString key = ColumnWidthKey(column);
    if (tree && tree->IsRememberColumnWidths() && !key.isEmpty()) {
        if (CAppInfo* info = GetAppInfo())
            info->ClearAppSetting(key);
    }
    resizeColumnToContents(column);
}

void CSmartPickListTable::OnSortColumn(int column)
{
    CSmartObject* tree = SubjectTree();
    const QList<const CShowPropertyItem*> entries = PickEntries();
    if (!tree || column < 0 || column >= entries.size())
        return;
    if (column == m_sortColumn)
        m_sortDescending = !m_sortDescending;
    m_sortColumn = column;
    zv::childlist::SortChildrenByColumn(this, tree, column, entries[column]->propertyId, m_sortDescending);
    Rebuild();
    zv::childlist::ShowSortIndicator(this, column, m_sortDescending);
}

void CSmartPickListTable::GetSelectedObjects(QList<CDumbObject*>& list) const
{
    list.clear();
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* first = item(row, 0);
        const CSmartTableItem* cell = CSmartTableItem::FromItem(first);
        if (first && first->isSelected() && cell)
            zv::childlist::CollectOfferedObjects(list, dynamic_cast<CDumbObject*>(cell->GetSheetObject()), false);
    }
}

int CSmartPickListTable::GetSelectedRowCount() const
{
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* first = item(row, 0);
        count += first && first->isSelected();
    }
    return count;
}

QString CSmartPickListTable::BuildDragText(int mode) const
{
    QList<CDumbObject*> objects;
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* first = item(row, 0);
        if (const CSmartTableItem* cell = CSmartTableItem::FromItem(first); cell && first->isSelected())
            objects.append(dynamic_cast<CDumbObject*>(cell->GetSheetObject()));
    }
    return CSmartDrag::BuildText(mode, objects);
}

void CSmartPickListTable::mousePressEvent(QMouseEvent* event)
{
    const QTableWidgetItem* pressed = itemAt(event->position().toPoint());
    const CSmartTableItem* first = pressed ? CSmartTableItem::FromItem(item(pressed->row(), 0)) : nullptr;
    QTableWidget::mousePressEvent(event);
    if (first && pressed->isSelected() &&
        CSmartDrag::IsDraggable(dynamic_cast<CDumbObject*>(first->GetSheetObject()))) {
        m_armedMode = CSmartDrag::kInsert;
        m_pressPosition = event->position().toPoint();
    }
}

void CSmartPickListTable::mouseReleaseEvent(QMouseEvent* event)
{
    m_armedMode = 0;
    QTableWidget::mouseReleaseEvent(event);
}

void CSmartPickListTable::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at(int(std::lround(event->position().x())), int(std::lround(event->position().y())));
    if (m_armedMode != 0 && (at - m_pressPosition).manhattanLength() > QApplication::startDragDistance()) {
        const int mode = m_armedMode;
        m_armedMode = 0;
        CSmartDrag::Start(this, BuildDragText(mode));
        event->accept();
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

void CSmartPickListTable::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void CSmartPickListTable::dragEnterEvent(QDragEnterEvent* event)
{
    if (CSmartDrag::HasDropText(event) && event->source() && event->source() != this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CSmartPickListTable::dragMoveEvent(QDragMoveEvent* event)
{
    if (!CSmartDrag::HasDropText(event) || !event->source() || event->source() == this)
        return;
    const int y = int(std::lround(event->position().y())) - horizontalHeader()->height();
    if (const int row = rowAt(y); row >= 0) {
        setCurrentCell(row, 0);
        selectRow(row);
    }
    event->acceptProposedAction();
}

bool CSmartPickListTable::HandleDrop(const QMimeData* data, QObject* source)
{
    CSmartObject* tree = SubjectTree();
    QStringList fields;
    if (!tree || !source || source == this || !CSmartDrag::ParseDropText(data, fields))
        return false;
    const int mode = CSmartDrag::ModeOfWord(fields.first()) == CSmartDrag::kAdd ? CSmartDrag::kAdd : CSmartDrag::kInsert;
    QList<CDumbObject*> objects;
    for (qsizetype k = 1; k < fields.size(); ++k) {
        if (auto* found = dynamic_cast<CDumbObject*>(CLinkageSystem::ResolveLinkTarget(tree->FindObjectUsingPath(fields[k]))))
            objects.append(found);
    }
    LogMessage(QStringLiteral("Drag add table items"), kLogBasic);
    InsertDroppedObjects(mode, objects);
    return true;
}

void CSmartPickListTable::dropEvent(QDropEvent* event)
{
    if (HandleDrop(event->mimeData(), event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CSmartPickListTable::InsertDroppedObjects(int mode, const QList<CDumbObject*>& objects)
{
    CSmartObject* tree = SubjectTree();
    if (!tree)
        return;
    int insertAt = currentRow();
    const bool hadCurrent = insertAt >= 0;
    for (CDumbObject* object : objects) {
        CDumbObject* child = object->Clone(kAttached);
        if (!child)
            continue;
        if (!tree->AddChild(child, nullptr, true)) {
            delete child;
            continue;
        }
        if (child->IsObsolete()) {
            tree->DeleteChild(child, false, false);
            continue;
        }
        const int last = rowCount();
        insertRow(last);
        if (mode == CSmartDrag::kAdd || !hadCurrent) {
            FillRow(last, child);
            continue;
        }
        // Shown at the insert row; the subject keeps the child at its end until the next rebuild.
        for (int row = last; row > insertAt; --row) {
            for (int column = 0; column < columnCount(); ++column) {
                QTableWidgetItem* below = takeItem(row, column);
                QTableWidgetItem* above = takeItem(row - 1, column);
                setItem(row - 1, column, below);
                setItem(row, column, above);
            }
        }
        FillRow(insertAt, child);
        ++insertAt;
        setCurrentCell(std::min(insertAt, rowCount() - 1), std::max(0, currentColumn()));
    }
    if (!hadCurrent && rowCount() > 0)
        setCurrentCell(rowCount() - 1, 0);
}

bool CSmartPickListTable::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == REFRESH) {
        Rebuild();
        return true;
    }
    if (id == OBJECT_DESTROYED && m_subject && sender == m_subject) {
        for (const qint64 link : kSubjectLinks)
            RemoveNotify(m_subject, link);
        m_subject = nullptr;
        m_cellLinks.Clear();
        clear();
        setRowCount(0);
        setColumnCount(0);
        horizontalHeader()->hide();
        verticalHeader()->hide();
        return true;
    }
    Q_UNUSED(code);
    Q_UNUSED(packet);
    return false;
}
