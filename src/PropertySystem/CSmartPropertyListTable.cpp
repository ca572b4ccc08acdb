// The property sheet: rows, notifications, messages and dialog edits.  Keys and the mouse are in
// CSmartPropertyListTableInput.cpp.
#include "PropertySystem/CSmartPropertyListTable.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/CSmartItemDelegate.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CUtils.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QIcon>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

#include <algorithm>

ZV_REGISTER_CLASS(CSmartPropertyListTable, CActionManager);

namespace {

[[maybe_unused]] const bool sheetEntered =
    (CObjectEditorFactory::SetPropertySheetCreator([](CDumbObject* object, QWidget* parent) -> QWidget* {
         return new CSmartPropertyListTable(object, parent, false, false);
     }),
     true);

const QIcon& LockIcon(bool editable)
{
    static const QIcon unlock(QStringLiteral(":/PropertySystem/Unlock.png"));
    static const QIcon lock(QStringLiteral(":/PropertySystem/Lock.png"));
    return editable ? unlock : lock;
}

constexpr qint64 kShownObjectLinks[] = {REFRESH, OBJECT_DESTROYED, CPropertyManager::PROPERTY_VISIBILITY_CHANGED,
                                        CPropertyManager::PROPERTY_CHANGED, CPropertyManager::PROPERTY_STATE_CHANGED};

qint32 PropIdOf(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    return id ? id->toInt() : 0;
}

}  // namespace

CSmartPropertyListTable::CSmartPropertyListTable(CDumbObject* object, QWidget* parent, bool showDescription,
                                                 bool commitBeforeMarking)
    : QTableWidget(parent), m_showDescription(showDescription), m_commitBeforeMarking(commitBeforeMarking)
{
    m_titles[0] = tr("Name", "name of the property to edit");
    m_titles[1] = tr("Value", "value of the property to edit");
    m_titles[2] = tr("Description", "description of the property being edited");

    setEditTriggers(AllEditTriggers);
    m_delegate = new CSmartItemDelegate(this);
    setItemDelegate(m_delegate);
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, &CSmartPropertyListTable::CloseEditor);

    verticalHeader()->setMinimumSectionSize(fontMetrics().height());
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(fontMetrics().horizontalAdvance(QLatin1Char('W')));
    disconnect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
            &CSmartPropertyListTable::resizeColumnToContents);
    setShowGrid(false);
    setHorizontalScrollMode(ScrollPerPixel);
    setSelectionMode(SingleSelection);

    connect(this, &QTableWidget::itemClicked, this, &CSmartPropertyListTable::ItemClicked);
    connect(this, &QTableWidget::currentItemChanged, this, &CSmartPropertyListTable::SelectionChanged);
    m_updateTimer = CClock::Instance().CreateTimer([this] { OnUpdateTimer(); });

    SetObject(object);
}

CSmartPropertyListTable::~CSmartPropertyListTable()
{
    m_updateTimer.reset();
    if (m_object)
        UnregisterFrom(m_object);
    m_object = nullptr;
    // The cells go while the sheet they report to is whole.
    Clear();
    qDeleteAll(m_showAllList);
    m_showAllList.clear();
}

QString CSmartPropertyListTable::GetName() const
{
    return QStringLiteral("CSmartPropertyListTable for ") +
           (m_object ? m_object->GetStringProperty(kNameKey) : QStringLiteral("Null?"));
}

QString CSmartPropertyListTable::GetSourceFileName()
{
    return QStringLiteral("SmartPropertyListTable");
}

bool CSmartPropertyListTable::HasRow(const CEditPropertyItem* item)
{
    return item && item->lockState != CEditPropertyItem::Hidden && item->visible;
}

bool CSmartPropertyListTable::IsEditableItem(const CEditPropertyItem* item) const
{
    if (!item || item->lockState != CEditPropertyItem::Unlocked)
        return false;
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(item->propertyId);
    return descriptor && descriptor->editKind != CPropertyRegisterItem::NotEditable;
}

void CSmartPropertyListTable::RegisterAt(CDumbObject* object)
{
    for (const qint64 id : kShownObjectLinks) {
        if (!HasNotify(object, id))
            CIRegisterNotify(object, id, kAliasSameAsId, kDefaultPriority);
    }
}

void CSmartPropertyListTable::UnregisterFrom(CDumbObject* object)
{
    for (const qint64 id : kShownObjectLinks)
        RemoveNotify(object, id);
}

void CSmartPropertyListTable::BuildShowAllList()
{
    qDeleteAll(m_showAllList);
    m_showAllList.clear();
    CUtils::DebugPrintf("\nShowAllProperties");
    QList<qint32> keys = m_object->GetStoredKeys();
    std::sort(keys.begin(), keys.end());
    for (const qint32 key : std::as_const(keys))
        m_showAllList.append(new CEditPropertyItem(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow, m_object));
}

void CSmartPropertyListTable::SetObject(CDumbObject* object)
{
    const EditTriggers triggers = editTriggers();
    setEditTriggers(NoEditTriggers);
    const int rememberedRow = currentRow();
    const int rememberedColumn = currentColumn();

    CDumbObject* target = object ? dynamic_cast<CDumbObject*>(CLinkageSystem::ResolveLinkTarget(object)) : nullptr;
    if (m_object && m_object != target) {
        UnregisterFrom(m_object);
        m_object = nullptr;
    }
    Clear();
    if (target) {
        m_object = target;
        RegisterAt(target);
    }

    setUpdatesEnabled(false);
    static const QList<CEditPropertyItem*> kNoItems;
    if (!m_object)
        m_rowSource = &kNoItems;
    else if (m_showAll) {
        BuildShowAllList();
        m_rowSource = &m_showAllList;
    } else {
        m_rowSource = &m_object->GetPropertyItems();
    }

    const int columns = m_showDescription ? 3 : 2;
    setColumnCount(columns);
    setHorizontalHeaderLabels(QStringList(m_titles, m_titles + columns));
    horizontalHeader()->setVisible(true);
    setRowCount(int(m_rowSource->size()));
    int row = 0;
    for (const CEditPropertyItem* item : *m_rowSource) {
        if (!HasRow(item)) {
            setRowCount(rowCount() - 1);
            continue;
        }
        if (item->kind == CEditPropertyItem::HeadingRow)
            BuildHeadingRow(row, item);
        else
            BuildPropertyRow(row, item);
        ++row;
    }
    ResizeToContents();

    {
        const QSignalBlocker blocker(selectionModel());
        for (int r = 0; r < rowCount(); ++r) {
            if (IsValueCellEditable(r)) {
                setCurrentCell(r, 1);
                break;
            }
        }
    }
    setUpdatesEnabled(true);
    if (rememberedRow >= 0 && rememberedColumn >= 0 && rememberedRow < rowCount() && rememberedColumn < columnCount())
        setCurrentCell(rememberedRow, rememberedColumn);
    else
        setCurrentItem(nullptr);
    setEditTriggers(triggers);
    ++m_rebuilds;
}

void CSmartPropertyListTable::BuildHeadingRow(int row, const CEditPropertyItem* item)
{
    for (int column = 0; column < columnCount(); ++column) {
        auto* cell = new CSmartTableItem(column == 0 ? item->headerText : QString());
        cell->SetKind(CSmartTableItem::HeadingCell);
        cell->SetHeaderColors(item->lineColor, item->fillColor);
        if (column == 0)
            cell->SetHeaderText(item->headerText);
        cell->setFlags(Qt::ItemIsEnabled);
        cell->setData(CSmartTableItem::kCellRole, QVariant::fromValue(cell));
        SetOwner(cell);
        setItem(row, column, cell);
    }
}

QString CSmartPropertyListTable::DescriptionOf(const CEditPropertyItem* item) const
{
    if (!item->prompt.isEmpty())
        return item->GetPromptWithRange(true);
    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(item->propertyId);
    return descriptor ? descriptor->GetPromptWithRange(true) : QString();
}

void CSmartPropertyListTable::BuildPropertyRow(int row, const CEditPropertyItem* item)
{
    const qint32 id = item->propertyId;
    CPropertyManager* owner = item->owner ? item->owner : m_object;
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(id);
    const bool hidden = descriptor && descriptor->drawn;
    const QString text = hidden ? QString() : owner->FormatPropertyValue(id, owner->GetPropertyValue(id), true);

    auto* cell = new CSmartTableItem(text);
    m_cells.insert(id, cell);
    SetOwner(cell);
    cell->SetPropertyId(id);
    cell->SetObject(owner);
    cell->SetSheetObject(m_object);
    const bool editable = IsEditableItem(item);
    cell->SetEditable(editable);
    if (editable) {
        CSmartItemDelegate* delegate = m_delegate;
        connect(cell, &CSmartTableItem::EndEdit, delegate, [delegate](QWidget* editor) { emit delegate->closeEditor(editor); });
    }
    if (owner != m_object)
        m_foreignCells = true;
    Qt::ItemFlags flags = Qt::ItemIsSelectable;
    if (item->enabled)
        flags |= Qt::ItemIsEnabled;
    if (editable)
        flags |= Qt::ItemIsEditable;
    cell->setFlags(flags);
    if (item->owner && item->owner != m_object) {
        for (const qint64 link : {OBJECT_DESTROYED, CPropertyManager::PROPERTY_CHANGED, CPropertyManager::PROPERTY_STATE_CHANGED})
            cell->CIRegisterNotify(item->owner, link, kAliasSameAsId, kDefaultPriority);
    }
    cell->SetValueTextHidden(hidden ? 1 : 0);
    cell->SetEditMode(descriptor ? descriptor->editKind : CPropertyRegisterItem::NotEditable);
    cell->SetKind(item->kind);
    cell->setData(CSmartTableItem::kCellRole, QVariant::fromValue(cell));
    cell->setToolTip(cell->GetToolTipText());

    QString name = item->name;
    if (name.isEmpty() && descriptor)
        name = descriptor->alias.isEmpty() ? descriptor->keyName : descriptor->alias;
    const QString description = DescriptionOf(item);
    auto* nameCell = new QTableWidgetItem(LockIcon(editable), name);
    nameCell->setToolTip(description);
    nameCell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, 0, nameCell);
    setItem(row, 1, cell);
    if (m_showDescription) {
        auto* descriptionCell = new QTableWidgetItem(description);
        descriptionCell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, 2, descriptionCell);
    }
    cell->Update();
}

void CSmartPropertyListTable::UpdateProperty(qint32 propertyId)
{
    m_valueWidthBound = -1;
    for (int row = 0; row < rowCount(); ++row) {
        CSmartTableItem* cell = CSmartTableItem::FromItem(item(row, 1));
        if (cell && cell->GetKind() != CSmartTableItem::HeadingCell && cell->GetPropertyId() == propertyId)
            cell->Refresh();
    }
}

void CSmartPropertyListTable::SetColumnTitle(const QString& title, int column)
{
    if (column < 0 || column > 2)
        return;
    m_titles[column] = title;
    if (QTableWidgetItem* header = horizontalHeaderItem(column))
        header->setText(title);
}

QString CSmartPropertyListTable::GetColumnTitle(int column) const
{
    return column >= 0 && column <= 2 ? m_titles[column] : QString();
}

CEditPropertyItem* CSmartPropertyListTable::ItemOfCell(const CSmartTableItem* cell) const
{
    if (!cell || !m_rowSource)
        return nullptr;
    for (CEditPropertyItem* item : *m_rowSource) {
        if (item->kind != CEditPropertyItem::HeadingRow && item->propertyId == cell->GetPropertyId())
            return item;
    }
    return nullptr;
}

void CSmartPropertyListTable::MarkEditedProperties()
{
    if (!m_object || !m_rowSource)
        return;
    if (m_commitBeforeMarking && currentColumn() == 1) {
        if (CSmartTableItem* cell = CurrentValueCell())
            cell->CommitEdit();
    }
    for (CEditPropertyItem* item : *m_rowSource) {
        if (!HasRow(item) || item->kind != CEditPropertyItem::PropertyRow)
            continue;
        if (const CSmartTableItem* cell = m_cells.value(item->propertyId, nullptr))
            item->marked = cell->IsEdited();
    }
}

int CSmartPropertyListTable::ColumnContentWidth(int column)
{
    const QStyleOptionViewItem& option = MeasureOption();
    int width = 0;
    for (int row = 0; row < rowCount(); ++row)
        width = std::max(width, itemDelegate()->sizeHint(option, model()->index(row, column)).width());
    return width + (showGrid() ? 6 : 5);
}

CSmartPropertyListTable::ItemOptionInputs CSmartPropertyListTable::CurrentItemOptionInputs() const
{
    const QWidget* top = window();
    return {style(),
            font(),
            palette().cacheKey(),
            locale(),
            rect(),
            iconSize(),
            textElideMode(),
            layoutDirection(),
            isEnabled(),
            hasFocus(),
            top && top->isActiveWindow(),
            isWindow(),
            top && top->testAttribute(Qt::WA_KeyboardFocusChange),
            wordWrap()};
}

const QStyleOptionViewItem& CSmartPropertyListTable::MeasureOption()
{
    // The option cells are measured with is made again only when what it is made of changed:
    // one value change of a shown object measures one cell, and making the option costs more
    // than the measure.
    ItemOptionInputs inputs = CurrentItemOptionInputs();
    if (!m_measureOption || !(m_measureInputs == inputs)) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        m_measureOption = std::move(option);
        m_measureInputs = std::move(inputs);
    }
    return *m_measureOption;
}

int CSmartPropertyListTable::ValueCellWidth(CSmartTableItem* cell)
{
    return itemDelegate()->sizeHint(MeasureOption(), indexFromItem(cell)).width() + (showGrid() ? 6 : 5);
}

void CSmartPropertyListTable::FitValueColumnAfterChangeOf(CSmartTableItem* cell)
{
    if (columnCount() <= 1)
        return;
    if (m_valueWidthBound >= 0 && !m_foreignCells && cell->column() == 1)
        m_valueWidthBound = std::max(m_valueWidthBound, ValueCellWidth(cell));
    else
        m_valueWidthBound = -1;
    if (m_valueWidthBound >= 0 && m_valueWidthBound <= columnWidth(1))
        return;
    m_valueWidthBound = ColumnContentWidth(1);
    if (m_valueWidthBound > columnWidth(1))
        ResizeToContents();
}

int CSmartPropertyListTable::RowContentHeight(int row)
{
    const QStyleOptionViewItem& option = MeasureOption();
    int height = 0;
    for (int column = 0; column < columnCount(); ++column)
        height = std::max(height, itemDelegate()->sizeHint(option, model()->index(row, column)).height());
    return height + (showGrid() ? 1 : 0);
}

void CSmartPropertyListTable::ResizeToContents()
{
    m_minimumRowHeight =
        std::max(22, fontMetrics().height() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this));
    QHeaderView* horizontal = horizontalHeader();
    QHeaderView* vertical = verticalHeader();
    int widths = 0;
    for (int column = 0; column < columnCount(); ++column) {
        const int width = std::max(ColumnContentWidth(column), horizontal->isHidden() ? 0 : horizontal->sectionSizeHint(column));
        setColumnWidth(column, width);
        widths += width + 1;
    }
    int heights = horizontal->isHidden() ? 0 : horizontal->sizeHint().height();
    for (int row = 0; row < rowCount(); ++row) {
        const int height = std::max({m_minimumRowHeight, RowContentHeight(row),
                                     vertical->isHidden() ? 0 : vertical->sectionSizeHint(row)});
        setRowHeight(row, height);
        heights += height + 1;
    }
    const QSize preferred = m_object ? m_object->GetObjectSize() : QSize(0, 0);
    const QMargins margins = contentsMargins();
    const int frame = 2 * frameWidth();
    m_sizeHint = QSize(std::max(widths, preferred.width()) + frame + margins.left() + margins.right(),
                       std::max(heights, preferred.height()) + frame + margins.top() + margins.bottom());
    updateGeometry();
}

void CSmartPropertyListTable::resizeColumnToContents(int column)
{
    QHeaderView* horizontal = horizontalHeader();
    setColumnWidth(column, std::max(ColumnContentWidth(column), horizontal->isHidden() ? 0 : horizontal->sectionSizeHint(column)));
}

void CSmartPropertyListTable::resizeRowToContents(int row)
{
    QHeaderView* vertical = verticalHeader();
    setRowHeight(row, std::max({m_minimumRowHeight, RowContentHeight(row), vertical->isHidden() ? 0 : vertical->sectionSizeHint(row)}));
}

QSize CSmartPropertyListTable::sizeHint() const
{
    return m_sizeHint.isValid() ? m_sizeHint : QTableWidget::sizeHint();
}

CSmartTableItem* CSmartPropertyListTable::CurrentValueCell() const
{
    CSmartTableItem* cell = CSmartTableItem::FromItem(currentItem());
    return cell && cell->column() == 1 ? cell : nullptr;
}

bool CSmartPropertyListTable::IsValueCellEditable(int row) const
{
    const CSmartTableItem* cell = CSmartTableItem::FromItem(item(row, 1));
    return cell && cell->GetKind() != CSmartTableItem::HeadingCell && cell->IsEditable();
}

void CSmartPropertyListTable::Clear()
{
    if (CSmartTableItem* cell = CurrentValueCell(); cell && cell->GetOpenEditor())
        cell->SetOpenEditor(nullptr);
    m_pressed = nullptr;
    clear();
    setRowCount(0);
    setColumnCount(0);
    m_cells.clear();
    m_valueWidthBound = -1;
    m_foreignCells = false;
}

void CSmartPropertyListTable::ItemClicked(QTableWidgetItem* clicked)
{
    if (CSmartTableItem* cell = CSmartTableItem::FromItem(clicked))
        cell->EditByDialog(this, cell->GetSheetObject());
}

void CSmartPropertyListTable::SelectionChanged(QTableWidgetItem* current, QTableWidgetItem* previous)
{
    if (CSmartTableItem* before = CSmartTableItem::FromItem(previous); before && before->GetOpenEditor())
        before->SetOpenEditor(nullptr);
    if (!isVisible() || !current)
        return;
    const int row = current->row();
    const int column = current->column();
    QTableWidgetItem* valueItem = item(row, 1);
    if (!valueItem)
        return;
    const CSmartTableItem* cell = CSmartTableItem::FromItem(valueItem);
    if (QStatusBar* bar = GetStatusBar()) {
        if (cell && cell->GetKind() != CSmartTableItem::HeadingCell && cell->GetPropertyId()) {
            const CEditPropertyItem* item = ItemOfCell(cell);
            QString prompt;
            if (item)
                prompt = DescriptionOf(item);
            else if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(cell->GetPropertyId()))
                prompt = descriptor->GetPromptWithRange(true);
            bar->showMessage(prompt);
            m_shownPrompt = prompt;
        } else {
            bar->clearMessage();
            m_shownPrompt.clear();
        }
    }
    if (row >= 0 && column >= 0) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("RowCol"), row + column * kColumnFactor);
        SendMessage(CURRENT_CELL_CHANGED, kNoParameter, &packet);
    }
}

void CSmartPropertyListTable::hideEvent(QHideEvent* event)
{
    QTableWidget::hideEvent(event);
    if (m_shownPrompt.isEmpty())
        return;
    if (QStatusBar* bar = GetStatusBar(); bar && bar->currentMessage() == m_shownPrompt)
        bar->clearMessage();
    m_shownPrompt.clear();
}

void CSmartPropertyListTable::CloseEditor(QWidget* editor)
{
    if (!editor)
        return;
    for (CSmartTableItem* cell : std::as_const(m_cells)) {
        if (cell->GetOpenEditor() == editor) {
            cell->SetOpenEditor(nullptr);
            return;
        }
    }
}

void CSmartPropertyListTable::OnUpdateTimer()
{
    SetObject(m_object);
}

bool CSmartPropertyListTable::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (m_object && sender == m_object) {
        switch (id) {
        case REFRESH:
            m_valueWidthBound = -1;
            for (CSmartTableItem* cell : std::as_const(m_cells))
                cell->Refresh();
            return true;
        case OBJECT_DESTROYED:
            setUpdatesEnabled(false);
            UnregisterFrom(m_object);
            m_object = nullptr;
            Clear();
            horizontalHeader()->hide();
            verticalHeader()->hide();
            setUpdatesEnabled(true);
            return true;
        case CPropertyManager::PROPERTY_CHANGED:
            if (CSmartTableItem* cell = m_cells.value(PropIdOf(packet), nullptr); cell && packet) {
                cell->OnPropertyChanged(packet);
                // A value that grew wider than its column (a longer name, another choice) widens it,
                // so that no value is shown cut.
                FitValueColumnAfterChangeOf(cell);
            }
            return true;
        case CPropertyManager::PROPERTY_STATE_CHANGED:
            if (CSmartTableItem* cell = m_cells.value(PropIdOf(packet), nullptr); cell && packet) {
                m_valueWidthBound = -1;
                cell->OnPropertyStateChanged(packet, QStringLiteral("PropState"));
            }
            return true;
        case CPropertyManager::PROPERTY_VISIBILITY_CHANGED:
            if (!m_updateTimer->IsActive())
                m_updateTimer->Start(kRebuildDelayMs, true);
            return true;
        default:
            break;
        }
    }
    return CDumbObject::OnNotify(sender, id, code, packet);
}

bool CSmartPropertyListTable::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CSmartTableItem::UPDATE_CELL && packet) {
        if (const QVariant* where = packet->GetArg(QStringLiteral("UpdateCell"))) {
            const int value = where->toInt();
            const int row = value % kColumnFactor;
            const int column = value / kColumnFactor;
            if (row >= 0 && value >= 0)
                viewport()->update(visualRect(model()->index(row, column)));
        }
        return true;
    }
    if (id == CSmartTableItem::VALUE_EDITED && packet) {
        packet->SetArg(QStringLiteral("PropSource"), QStringLiteral("SmartPropertyListTable"));
        return CDumbObject::ProcessMessage(sender, id, parameter, packet);
    }
    return CDumbObject::ProcessMessage(sender, id, parameter, packet);
}
