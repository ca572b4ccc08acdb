// The child list table: rows, columns, widths, sorting, selection, messages and notifications.
// Clicks, keys, deletion, row moves and drag and drop are in CSmartChildListTableEditing.cpp.
#include "PropertySystem/CSmartChildListTable.h"

#include "SmartSystem/CAppInfo.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "PropertySystem/CSmartItemDelegate.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/ChildListCells.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CUtils.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

#include <algorithm>

ZV_REGISTER_CLASS(CSmartChildListTable, CDumbObject);

namespace {

constexpr qint64 kSubjectLinks[] = {REFRESH, OBJECT_DESTROYED};

QVariant AddressOf(const void* object)
{
    return qulonglong(reinterpret_cast<quintptr>(object));
}

}  // namespace

CSmartChildListTable::CSmartChildListTable(CDumbObject* subject, QWidget* parent, int selectionMode,
                                           bool commitOpenEdits)
    : QTableWidget(parent), m_commitOpenEdits(commitOpenEdits)
{
    SetUp(selectionMode);
    if (subject) {
        SetObject(subject);
        Rebuild();
    }
}

CSmartChildListTable::CSmartChildListTable() : QTableWidget(nullptr)
{
    SetUp(SingleSelection);
}

CSmartChildListTable::~CSmartChildListTable()
{
    if (m_subject) {
        for (const qint64 id : kSubjectLinks)
            RemoveNotify(m_subject, id);
    }
    m_subject = nullptr;
    m_pressedCell = nullptr;
    // The cells go while the table they report to is whole.
    m_cellLinks.Clear();
    clear();
    setItemDelegate(nullptr);
    delete m_delegate;
    m_delegate = nullptr;
}

void CSmartChildListTable::SetUp(int selectionMode)
{
    setEditTriggers(AllEditTriggers);
    m_delegate = new CSmartItemDelegate(this);
    setItemDelegate(m_delegate);
    setSelectionBehavior(SelectRows);
    setHorizontalScrollMode(ScrollPerPixel);
    setAutoScroll(false);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height());
    horizontalHeader()->setMinimumSectionSize(fontMetrics().horizontalAdvance(QLatin1Char('W')));

    connect(this, &QTableWidget::itemPressed, this, &CSmartChildListTable::ItemClicked);
    connect(this, &QTableWidget::itemDoubleClicked, this, &CSmartChildListTable::ItemDoubleClicked);
    connect(this, &QTableWidget::currentItemChanged, this, &CSmartChildListTable::ItemChanged);
    connect(this, &QTableWidget::itemSelectionChanged, this, &CSmartChildListTable::SelectionChanged);
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, &CSmartChildListTable::CloseEditor);
    // Our own handling replaces Qt's fit-to-contents on a handle double click.
    disconnect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
            &CSmartChildListTable::ColumnDoubleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &CSmartChildListTable::ColumnResized);
    setSortingEnabled(false);
    setDragEnabled(false);
    // Hosts pass Qt's values: 1 single, 3 extended selection.
    setSelectionMode(SelectionMode(selectionMode));
}

QString CSmartChildListTable::GetSourceFileName()
{
    return QStringLiteral("SmartChildListTable");
}

CSmartObject* CSmartChildListTable::SubjectTree() const
{
    return dynamic_cast<CSmartObject*>(m_subject);
}

const QList<CShowPropertyItem*>& CSmartChildListTable::ShownProperties() const
{
    static const QList<CShowPropertyItem*> kNone;
    const CSmartObject* tree = SubjectTree();
    return tree ? tree->GetShownProperties() : kNone;
}

void CSmartChildListTable::SetObject(CDumbObject* object)
{
    CDumbObject* target = object ? dynamic_cast<CDumbObject*>(CLinkageSystem::ResolveLinkTarget(object)) : nullptr;
    if (m_subject && m_subject != target) {
        for (const qint64 id : kSubjectLinks)
            RemoveNotify(m_subject, id);
    }
    if (m_subject != target && m_sortColumn >= 0) {
        // The order chosen for one subject's children is not another's.
        m_sortColumn = -1;
        m_sortDescending = false;
        horizontalHeader()->setSortIndicatorShown(false);
    }
    m_subject = target;
    if (m_subject) {
        for (const qint64 id : kSubjectLinks) {
            if (!HasNotify(m_subject, id))
                CIRegisterNotify(m_subject, id, kAliasSameAsId, kDefaultPriority);
        }
    }
    disconnect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CSmartChildListTable::OnSortColumn);
    if (m_subject && m_subject->GetBoolProperty(CSmartObject::kAllowTableSortKey))
        connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CSmartChildListTable::OnSortColumn);
}

void CSmartChildListTable::ClearTable()
{
    if (CSmartTableItem* cell = CSmartTableItem::FromItem(currentItem()); cell && cell->GetOpenEditor())
        cell->SetOpenEditor(nullptr);
    m_pressedCell = nullptr;
    // The cells are let go of first, so that they need not forget themselves one by one; the
    // links stay for the rows filled again.
    m_cellLinks.ReleaseCells();
    clear();
    setRowCount(0);
    setColumnCount(0);
}

void CSmartChildListTable::Rebuild()
{
    if (m_buildWhenShown && !isVisible() && window()->isVisible()) {
        // The rows let go of once; a table still waiting holds none.
        if (!m_buildPending) {
            setUpdatesEnabled(false);
            ClearTable();
            m_cellLinks.DropUnused();
            setUpdatesEnabled(true);
        }
        m_layoutPending = false;
        m_buildPending = true;
        return;
    }
    m_buildPending = false;
    const EditTriggers triggers = editTriggers();
    const int rememberedRow = currentRow();
    const int rememberedColumn = currentColumn();
    setEditTriggers(NoEditTriggers);
    setUpdatesEnabled(false);
    const bool wasSuppressed = m_suppressSelectionMessages;
    m_suppressSelectionMessages = true;

    ClearTable();
    setAcceptDrops(true);
    CSmartObject* tree = SubjectTree();
    const QList<CShowPropertyItem*>& entries = ShownProperties();
    setColumnCount(int(entries.size()));
    QStringList titles;
    for (const CShowPropertyItem* entry : entries)
        titles.append(zv::childlist::ColumnTitle(entry));
    setHorizontalHeaderLabels(titles);
    horizontalHeader()->setVisible(m_headerShown);
    const bool indices = m_subject && m_subject->GetBoolProperty(CSmartObject::kShowChildrenIndicesKey);
    verticalHeader()->setVisible(indices);

    ensurePolished();
    if (tree) {
        tree->DeleteMarkedChildren();
        const QList<CDumbObject*> listed = zv::childlist::ListedChildren(tree);
        setRowCount(int(listed.size()));
        // The layout below sizes every row once the rows are filled.
        m_filling = true;
        for (int row = 0; row < listed.size(); ++row)
            FillRow(row, listed[row]);
        m_filling = false;
    }
    m_cellLinks.DropUnused();
    m_layoutPending = m_layoutWhenShown && !isVisible();
    if (!m_layoutPending)
        UpdateLayout();
    if (indices) {
        for (int row = 0; row < rowCount(); ++row)
            setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(row + 1)));
    }
    setUpdatesEnabled(true);
    zv::childlist::RestoreCurrentCell(this, rememberedRow, rememberedColumn);
    m_suppressSelectionMessages = wasSuppressed;
    setEditTriggers(triggers);
    ++m_rebuilds;
}

void CSmartChildListTable::FillRow(int row, CDumbObject* object)
{
    if (!object || row < 0 || row >= rowCount())
        return;
    const bool indices = m_subject && m_subject->GetBoolProperty(CSmartObject::kShowChildrenIndicesKey);
    if (indices)
        setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(row + 1)));
    const bool icons = m_subject && m_subject->GetBoolProperty(CSmartObject::kShowIconsKey);
    const QList<CShowPropertyItem*>& entries = ShownProperties();
    for (int column = 0; column < entries.size(); ++column) {
        const CShowPropertyItem* entry = entries[column];
        const qint32 id = entry->propertyId;
        CSmartTableItem* cell = zv::childlist::MakeCell(this, column, object, entry, icons, &m_cellLinks);
        auto* target = dynamic_cast<CDumbObject*>(cell->GetObject());
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(id);
        const bool editable = entry->editMode == 1 && descriptor &&
                              descriptor->editKind != CPropertyRegisterItem::NotEditable &&
                              target->GetBoolProperty(kEditEnableKey);
        SetOwner(cell);
        cell->SetEditable(editable);
        if (editable) {
            CSmartItemDelegate* delegate = m_delegate;
            connect(cell, &CSmartTableItem::EndEdit, delegate,
                    [delegate](QWidget* editor) { emit delegate->closeEditor(editor); });
        }
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (editable)
            flags |= Qt::ItemIsEditable;
        // An object that makes its rows on demand makes them here.  A locked (switched off) or hidden
        // row greys the cell; a read-only one stays enabled, so its row can be selected and opened.
        target->EnsureEditRows();
        if (const CEditPropertyItem* own = target->FindPropertyItem(id); own && (!own->enabled || !own->visible))
            flags &= ~Qt::ItemIsEnabled;
        cell->setFlags(flags);
        setItem(row, column, cell);
    }
    if (!m_filling)
        setRowHeight(row, RowHeightFor(row));
}

int CSmartChildListTable::RowHeightFor(int row) const
{
    const int fixed = m_subject ? m_subject->GetIntProperty(CSmartObject::kShowRowHeightKey) : 0;
    if (fixed > 0)
        return fixed;
    const QHeaderView* vertical = verticalHeader();
    return std::max(sizeHintForRow(row), vertical->isHidden() ? 0 : vertical->sectionSizeHint(row));
}

void CSmartChildListTable::UpdateLayout()
{
    ensurePolished();
    int widths = 0;
    {
        const bool was = m_suppressWidthSaving;
        m_suppressWidthSaving = true;
        for (int column = 0; column < columnCount(); ++column) {
            setColumnWidth(column, sizeHintForColumn(column));
            widths += columnWidth(column);
        }
        m_suppressWidthSaving = was;
    }
    const QMargins margins = contentsMargins();
    widths += margins.left() + margins.right();
    const CSmartObject* tree = SubjectTree();
    const QSize minimum = tree ? tree->GetTableMinimumSize() : QSize(0, 0);
    const int width = std::max(widths, minimum.width());
    viewport()->resize(width, viewport()->height());

    const int rows = rowCount();
    long long height = 0;
    int counted = 0;
    for (int row = 0; row < rows; ++row) {
        setRowHeight(row, RowHeightFor(row));
        if (m_visibleRowCount < 1 || rows < m_visibleRowCount || row < m_visibleRowCount) {
            height += rowHeight(row);
            ++counted;
        }
    }
    if (m_visibleRowCount >= 1 && rows < m_visibleRowCount) {
        if (rows == 0)
            height = (long long)horizontalHeader()->height() * m_visibleRowCount;
        else
            height += height * (m_visibleRowCount - rows) / rows;
    }
    height += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (counted > 0)
        height += height / counted;
    height += margins.top() + margins.bottom();
    if (m_headerShown)
        height += horizontalHeader()->height();
    m_preferredSize = QSize(width, std::max(int(std::min<long long>(height, 1 << 24)), minimum.height()));
    updateGeometry();
}

void CSmartChildListTable::showEvent(QShowEvent* event)
{
    if (m_buildPending) {
        Rebuild();
    } else if (m_layoutPending) {
        m_layoutPending = false;
        UpdateLayout();
    }
    QTableWidget::showEvent(event);
}

QSize CSmartChildListTable::sizeHint() const
{
    return m_preferredSize.isValid() ? m_preferredSize : QTableWidget::sizeHint();
}

int CSmartChildListTable::sizeHintForRow(int row) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return zv::childlist::RowContentHeight(this, option, row);
}

int CSmartChildListTable::GetColumnContentWidth(int column) const
{
    const QHeaderView* horizontal = horizontalHeader();
    int width = horizontal->isHidden() ? 0 : horizontal->sectionSizeHint(column);
    const QList<CShowPropertyItem*>& entries = ShownProperties();
    if (column >= 0 && column < entries.size()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        width = std::max(width, zv::childlist::ColumnCellsWidth(this, option, column, entries[column]->maximumWidth));
    }
    width += 5;
    if (m_subject && m_subject->GetBoolProperty(CSmartObject::kStretchLastColumnKey) && column == columnCount() - 1) {
        const QMargins margins = contentsMargins();
        int room = viewport()->width() - margins.left() - margins.right();
        for (int other = 0; other < columnCount(); ++other) {
            if (other != column)
                room -= columnWidth(other);
        }
        if (verticalScrollBar()->isVisible() && horizontalScrollBar()->isVisible())
            room -= verticalScrollBar()->width();
        width = std::max(width, room);
    }
    if (showGrid())
        width += 1;
    return width;
}

int CSmartChildListTable::sizeHintForColumn(int column) const
{
    const CSmartObject* tree = SubjectTree();
    const bool keep = tree && tree->IsRememberColumnWidths();
    if (keep) {
        if (const int stored = GetColumnWidth(column); stored >= 0)
            return stored;
    } else if (columnWidth(column) > 0) {
        return columnWidth(column);
    }
    return GetColumnContentWidth(column);
}

int CSmartChildListTable::GetColumnWidth(int column) const
{
    CSmartObject* tree = SubjectTree();
    if (!tree || !tree->IsRememberColumnWidths())
        return -1;
    const QString key = tree->GetColumnWidthKey(column);
    CAppInfo* info = const_cast<CSmartChildListTable*>(this)->GetAppInfo();
    if (key.isEmpty() || !info)
        return -1;
    bool ok = false;
    const int width = info->ReadAppSetting(key, -1).toInt(&ok);
    return ok && width >= 0 ? width : -1;
}

void CSmartChildListTable::ColumnResized(int column, int, int newWidth)
{
    if (m_suppressWidthSaving)
        return;
    if (CSmartObject* tree = SubjectTree(); tree && tree->IsRememberColumnWidths()) {
        const QString key = tree->GetColumnWidthKey(column);
        if (CAppInfo* info = GetAppInfo(); info && !key.isEmpty())
            info->WriteAppSetting(key, newWidth);
    }
    NotifyColumnResized(column);
}

void CSmartChildListTable::ColumnDoubleClicked(int column)
{
    if (CSmartObject* tree = SubjectTree(); tree && tree->IsRememberColumnWidths()) {
        const QString key = tree->GetColumnWidthKey(column);
        if (CAppInfo* info = GetAppInfo(); info && !key.isEmpty())
            info->ClearAppSetting(key);
    }
    for (int row = 0; row < rowCount(); ++row) {
        if (CSmartTableItem* cell = CSmartTableItem::FromItem(item(row, column)))
            cell->Update();
    }
    {
        const bool was = m_suppressWidthSaving;
        m_suppressWidthSaving = true;
        setColumnWidth(column, GetColumnContentWidth(column));
        m_suppressWidthSaving = was;
    }
    NotifyColumnResized(column);
}

void CSmartChildListTable::resizeColumnToContents(int column)
{
    const bool was = m_suppressWidthSaving;
    m_suppressWidthSaving = true;
    setColumnWidth(column, GetColumnContentWidth(column));
    m_suppressWidthSaving = was;
}

void CSmartChildListTable::resizeRowToContents(int row)
{
    const QHeaderView* vertical = verticalHeader();
    setRowHeight(row, std::max(sizeHintForRow(row), vertical->isHidden() ? 0 : vertical->sectionSizeHint(row)));
}

void CSmartChildListTable::resizeEvent(QResizeEvent* event)
{
    if (m_subject && m_subject->GetBoolProperty(CSmartObject::kStretchLastColumnKey) && columnCount() > 0)
        resizeColumnToContents(columnCount() - 1);
    QTableWidget::resizeEvent(event);
}

void CSmartChildListTable::NotifyColumnResized(int column)
{
    const int dpi = logicalDpiX();
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("ColumnWidth"), dpi > 0 ? double(columnWidth(column)) / dpi : 0.0);
    Notify(COLUMN_RESIZED, column, &packet);
}

void CSmartChildListTable::OnSortColumn(int column)
{
    CSmartObject* tree = SubjectTree();
    const QList<CShowPropertyItem*>& entries = ShownProperties();
    if (!tree || column < 0 || column >= entries.size())
        return;
    if (column == m_sortColumn)
        m_sortDescending = !m_sortDescending;
    m_sortColumn = column;
    zv::childlist::SortChildrenByColumn(this, tree, column, entries[column]->propertyId, m_sortDescending);
    Rebuild();
    zv::childlist::ShowSortIndicator(this, column, m_sortDescending);
}

CDumbObject* CSmartChildListTable::GetRowObject(int row) const
{
    const CSmartTableItem* cell = row >= 0 && row < rowCount() ? CSmartTableItem::FromItem(item(row, 0)) : nullptr;
    return cell ? dynamic_cast<CDumbObject*>(cell->GetSheetObject()) : nullptr;
}

QString CSmartChildListTable::GetRowName(int row) const
{
    const CDumbObject* object = GetRowObject(row);
    return object ? object->GetStringProperty(kNameKey) : QString();
}

int CSmartChildListTable::FindRowByName(const QString& name) const
{
    if (name.isEmpty())
        return -1;
    for (int row = 0; row < rowCount(); ++row) {
        if (GetRowName(row) == name)
            return row;
    }
    return -1;
}

bool CSmartChildListTable::IsRowSelected(int row) const
{
    const QTableWidgetItem* first = row >= 0 && row < rowCount() ? item(row, 0) : nullptr;
    return first && first->isSelected();
}

int CSmartChildListTable::GetSelectedRowCount() const
{
    if (rowCount() == 0 || columnCount() == 0)
        return 0;
    return int(selectedItems().size()) / columnCount();
}

QList<CSmartTableItem*> CSmartChildListTable::GetSelectedItems() const
{
    QList<CSmartTableItem*> cells;
    for (int row = 0; row < rowCount(); ++row) {
        if (IsRowSelected(row)) {
            if (CSmartTableItem* cell = CSmartTableItem::FromItem(item(row, 0)))
                cells.append(cell);
        }
    }
    return cells;
}

QList<CDumbObject*> CSmartChildListTable::GetSelectedObjects() const
{
    QList<CDumbObject*> objects;
    for (int row = 0; row < rowCount(); ++row) {
        if (IsRowSelected(row)) {
            if (CDumbObject* object = GetRowObject(row))
                objects.append(object);
        }
    }
    return objects;
}

void CSmartChildListTable::SelectRow(int row, bool notify)
{
    if (row < 0 || row >= rowCount())
        return;
    const bool was = m_suppressSelectionMessages;
    if (!notify)
        m_suppressSelectionMessages = true;
    setCurrentCell(row, 0);
    selectRow(row);
    m_suppressSelectionMessages = was;
}

void CSmartChildListTable::SelectFirstRow()
{
    if (rowCount() == 0)
        return;
    setCurrentCell(0, 0);
    selectAll();
}

void CSmartChildListTable::RepaintCell(int row, int column)
{
    viewport()->update(visualRect(model()->index(row, column)));
}

void CSmartChildListTable::RepaintRow(int row)
{
    for (int column = 0; column < columnCount(); ++column)
        RepaintCell(row, column);
}

void CSmartChildListTable::RefreshAllCells()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit model()->dataChanged(model()->index(0, 0), model()->index(rowCount() - 1, columnCount() - 1));
}

void CSmartChildListTable::RefreshPropertyCells(qint32 propertyId)
{
    const int row = currentRow();
    if (row < 0)
        return;
    for (int column = 0; column < columnCount(); ++column) {
        CSmartTableItem* cell = CSmartTableItem::FromItem(item(row, column));
        if (cell && cell->GetPropertyId() == propertyId)
            cell->Refresh();
    }
}

void CSmartChildListTable::NotifyControlLabel()
{
    if (!m_subject)
        return;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("ControlLabel"), AddressOf(this));
    m_subject->Notify(REFRESH, kNotifyPlain, &packet);
}

void CSmartChildListTable::CommitCurrentEdit()
{
    if (!m_commitOpenEdits)
        return;
    if (CSmartTableItem* cell = CSmartTableItem::FromItem(currentItem()))
        cell->CommitEdit();
}

void CSmartChildListTable::SendRowMessage(qint64 id, int row, int column, const QPoint* location)
{
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("SelectedRow"), row);
    packet.SetArg(QStringLiteral("RowCol"), row + (column << kColumnShift));
    packet.SetArg(QStringLiteral("SelectRowObject"), AddressOf(GetRowObject(row)));
    if (location)
        packet.SetArg(QStringLiteral("ContextLocation"), *location);
    SendMessage(id, kNoParameter, &packet);
}

void CSmartChildListTable::ItemDoubleClicked(QTableWidgetItem* pItem)
{
    if (!pItem)
        return;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("SelectedRow"), pItem->row());
    if (const CSmartTableItem* cell = CSmartTableItem::FromItem(pItem)) {
        packet.SetArg(QStringLiteral("PropID"), cell->GetPropertyId());
        packet.SetArg(QStringLiteral("SelectRowObject"), AddressOf(cell->GetSheetObject()));
    }
    SendMessage(CELL_DOUBLE_CLICKED, kNoParameter, &packet);
}

void CSmartChildListTable::ItemChanged(QTableWidgetItem* pCurrent, QTableWidgetItem* pPrevious)
{
    if (!m_subject)
        return;
    if (CSmartTableItem* before = CSmartTableItem::FromItem(pPrevious))
        before->SetOpenEditor(nullptr);
    if (!isVisible() || !pCurrent)
        return;
    const CSmartTableItem* cell = CSmartTableItem::FromItem(pCurrent);
    if (QStatusBar* bar = GetStatusBar()) {
        if (cell && cell->GetPropertyId()) {
            QString prompt;
            if (const CEditPropertyItem* own = m_subject->FindPropertyItem(cell->GetPropertyId()))
                prompt = own->GetPromptWithRange(true);
            if (prompt.isEmpty()) {
                if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(cell->GetPropertyId()))
                    prompt = descriptor->GetPromptWithRange(true);
            }
            bar->showMessage(prompt);
        } else {
            bar->clearMessage();
        }
    }
    if (!m_suppressSelectionMessages)
        SendRowMessage(CURRENT_CELL_CHANGED, pCurrent->row(), pCurrent->column());
}

void CSmartChildListTable::SelectionChanged()
{
    if (!m_suppressSelectionMessages)
        SendRowMessage(SELECTION_CHANGED, currentRow(), currentColumn());
}

bool CSmartChildListTable::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CSmartTableItem::UPDATE_CELL)
        return true;
    if (id == CSmartTableItem::VALUE_EDITED && packet)
        packet->SetArg(QStringLiteral("PropSource"), QStringLiteral("SmartChildListTable"));
    return CDumbObject::ProcessMessage(sender, id, parameter, packet);
}

bool CSmartChildListTable::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == REFRESH) {
        if (!m_subject || sender != m_subject)
            return true;
        if (code == kLayoutOnly) {
            UpdateLayout();
            return true;
        }
        const QVariant* label = packet ? packet->GetArg(QStringLiteral("ControlLabel")) : nullptr;
        if (!label || label->toULongLong() != AddressOf(this).toULongLong())
            Rebuild();
        return true;
    }
    if (id == OBJECT_DESTROYED && m_subject && sender == m_subject) {
        for (const qint64 link : kSubjectLinks)
            RemoveNotify(m_subject, link);
        m_subject = nullptr;
        setUpdatesEnabled(false);
        ClearTable();
        m_cellLinks.Clear();
        horizontalHeader()->hide();
        verticalHeader()->hide();
        setUpdatesEnabled(true);
        return true;
    }
    if (id == SET_COLUMN_WIDTH) {
        const QVariant* inches = packet ? packet->GetArg(QStringLiteral("ColumnWidth")) : nullptr;
        if (inches && code >= 0 && code < columnCount()) {
            const double value = inches->toDouble();
            if (value >= 0.0) {
                const bool was = m_suppressWidthSaving;
                m_suppressWidthSaving = true;
                setColumnWidth(code, CUtils::RoundToInt(logicalDpiX() * value));
                m_suppressWidthSaving = was;
            } else {
                resizeColumnToContents(code);
            }
            NotifyColumnResized(code);
            return true;
        }
    }
    return CDumbObject::OnNotify(sender, id, code, packet);
}
