#include "PropertySystem/CSmartListView.h"

#include "SmartSystem/CAppInfo.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "PropertySystem/CSmartDrag.h"
#include "PropertySystem/CSmartListViewItem.h"
#include "PropertySystem/ChildListCells.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kFolderLinks[] = {REFRESH, OBJECT_DESTROYED};

}  // namespace

CSmartListView::CSmartListView(CDumbObject* folder, QWidget* parent, int depthLimit, bool multipleSelection,
                               bool showAll)
    : QTreeWidget(parent), m_depthLimit(depthLimit), m_showAll(showAll)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setDragEnabled(true);
    setAcceptDrops(true);
    setRootIsDecorated(true);
    setSortingEnabled(false);
    header()->setStretchLastSection(false);
    setSelectionMode(multipleSelection ? ExtendedSelection : SingleSelection);
    setSelectionBehavior(SelectRows);
    setHorizontalScrollMode(ScrollPerPixel);
    disconnect(header(), &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(header(), &QHeaderView::sectionHandleDoubleClicked, this, &CSmartListView::ColumnDoubleClicked);
    connect(header(), &QHeaderView::sectionResized, this, &CSmartListView::ColumnResized);
    SetFolder(folder);
}

CSmartListView::~CSmartListView()
{
    if (m_folder) {
        for (const qint64 id : kFolderLinks)
            RemoveNotify(m_folder, id);
    }
    m_folder = nullptr;
}

CSmartObject* CSmartListView::FolderTree() const
{
    return dynamic_cast<CSmartObject*>(m_folder);
}

QList<const CShowPropertyItem*> CSmartListView::PickEntries() const
{
    QList<const CShowPropertyItem*> entries;
    if (const CSmartObject* tree = FolderTree()) {
        for (const CShowPropertyItem* entry : tree->GetShownProperties()) {
            if (entry->pickFlag)
                entries.append(entry);
        }
    }
    return entries;
}

QString CSmartListView::ColumnWidthKey(int column) const
{
    CSmartObject* tree = FolderTree();
    const QList<const CShowPropertyItem*> entries = PickEntries();
    if (!tree || column < 0 || column >= entries.size())
        return {};
    return tree->GetColumnWidthKey(qint32(tree->GetShownProperties().indexOf(entries[column])));
}

void CSmartListView::SetFolder(CDumbObject* object)
{
    if (m_folder && object) {
        for (const qint64 id : kFolderLinks)
            RemoveNotify(m_folder, id);
        clear();
    }
    if (object)
        m_folder = dynamic_cast<CDumbObject*>(CLinkageSystem::ResolveLinkTarget(object));
    if (!m_folder)
        return;
    if (!HasNotify(m_folder, REFRESH))
        CIRegisterNotify(m_folder, REFRESH, REFRESH, kDefaultPriority);
    if (!HasNotify(m_folder, OBJECT_DESTROYED))
        CIRegisterNotify(m_folder, OBJECT_DESTROYED, kAliasSameAsId, kDefaultPriority);
    QStringList titles;
    for (const CShowPropertyItem* entry : PickEntries())
        titles.append(zv::childlist::ColumnTitle(entry));
    setColumnCount(int(titles.size()));
    setHeaderLabels(titles);
    Rebuild();
}

void CSmartListView::SetFilter(qint32 propertyId, const QVariant& value)
{
    m_filterId = propertyId;
    m_filterValue = value;
}

bool CSmartListView::Passes(const CDumbObject* child) const
{
    if (!child)
        return false;
    if (!m_showAll && !child->GetBoolProperty(CDumbObject::kSearchModeKey))
        return false;
    return m_filterId == 0 || child->GetPropertyValue(m_filterId) == m_filterValue;
}

void CSmartListView::Rebuild()
{
    clear();
    if (m_folder) {
        if (m_showAll || m_folder->GetBoolProperty(CDumbObject::kSearchModeKey)) {
            AddObjectRow(m_folder, nullptr, 0, false);
        } else if (CSmartObject* tree = FolderTree()) {
            for (CDumbObject* child : tree->GetChildren()) {
                if (child->GetBoolProperty(CDumbObject::kSearchModeKey) && Passes(child))
                    AddObjectRow(dynamic_cast<CDumbObject*>(CLinkageSystem::ResolveLinkTarget(child)), nullptr, 0,
                                 false);
            }
        }
    }
    UpdateSizeHint();
}

CDumbObject* CSmartListView::ObjectOf(const QTreeWidgetItem* row)
{
    const auto* item = row && row->type() == CSmartListViewItem::kItemType ? static_cast<const CSmartListViewItem*>(row)
                                                                             : nullptr;
    return item ? item->GetObject() : nullptr;
}

CSmartListViewItem* CSmartListView::AddObjectRow(CDumbObject* object, QTreeWidgetItem* parentRow, int depth,
                                                 bool select)
{
    if (!object || (m_depthLimit >= 0 && m_depthLimit < depth))
        return nullptr;
    auto* row = parentRow ? new CSmartListViewItem(parentRow, object) : new CSmartListViewItem(this, object);
    const int expandDepth = m_folder ? m_folder->GetIntProperty(CSmartObject::kExpandTreeItemsDepthKey) : -1;
    row->setExpanded(expandDepth < 0 || expandDepth > depth);

    const QList<const CShowPropertyItem*> entries = PickEntries();
    const QColor colour = object->GetColorField();
    QFont font = object->GetListFont(row->font(0));
    for (int column = 0; column < entries.size(); ++column) {
        const qint32 id = entries[column]->propertyId;
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(id);
        if (!(descriptor && descriptor->drawn))
            row->setText(column, object->FormatPropertyValue(id, object->GetPropertyValue(id), true));
        if (colour.isValid()) {
            if (column == 0) {
                QLinearGradient gradient(0, 0, 100, 0);
                gradient.setColorAt(0, QColor(0, 0, 0, 0));
                gradient.setColorAt(0.33, colour);
                row->SetBackground(column, QBrush(gradient));
            } else {
                row->SetBackground(column, QBrush(colour));
            }
        } else if (parentRow) {
            row->SetBackground(column, parentRow->background(column));
        }
        row->setFont(column, font);
    }
    const CDumbObject* iconOwner = parentRow ? ObjectOf(parentRow) : dynamic_cast<CSmartObject*>(object);
    if (iconOwner && iconOwner->GetBoolProperty(CSmartObject::kShowIconsKey)) {
        const QPixmap icon = object->GetIcon();
        if (!icon.isNull())
            row->setIcon(0, icon);
    }
    if (select)
        row->setSelected(true);
    if (object->GetIntProperty(CDumbObject::kSmartSystemTypeKey) >= 1) {
        if (auto* tree = dynamic_cast<CSmartObject*>(object)) {
            tree->DeleteMarkedChildren();
            for (CDumbObject* child : tree->GetChildren()) {
                if (Passes(child))
                    AddObjectRow(dynamic_cast<CDumbObject*>(CLinkageSystem::ResolveLinkTarget(child)), row, depth + 1,
                                 false);
            }
        }
    }
    return row;
}

void CSmartListView::GetSelectedObjects(QList<CDumbObject*>& list) const
{
    list.clear();
    for (const QTreeWidgetItem* row : selectedItems())
        zv::childlist::CollectOfferedObjects(list, ObjectOf(row), m_showAll);
}

int CSmartListView::SelectedCount() const
{
    return int(selectedItems().size());
}

CSmartListViewItem* CSmartListView::FindRow(const CDumbObject* object) const
{
    QTreeWidgetItemIterator it(const_cast<CSmartListView*>(this));
    for (; *it; ++it) {
        if (ObjectOf(*it) == object)
            return static_cast<CSmartListViewItem*>(*it);
    }
    return nullptr;
}

bool CSmartListView::SelectObject(CDumbObject* object, bool makeCurrent)
{
    CSmartListViewItem* row = FindRow(object);
    if (!row)
        return false;
    scrollToItem(row);
    if (makeCurrent)
        setCurrentItem(row);
    return true;
}

int CSmartListView::NeededWidth(QTreeWidgetItem* row, int column, int indent, int depthLeft) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = indexFromItem(row, column);
    int width = itemDelegate()->sizeHint(option, index).width() + indent;
    if (depthLeft > 0) {
        for (int k = 0; k < row->childCount(); ++k)
            width = std::max(width, NeededWidth(row->child(k), column, column == 0 ? indent + indentation() : indent,
                                                depthLeft - 1));
    }
    return width;
}

int CSmartListView::sizeHintForColumn(int column) const
{
    CSmartObject* tree = FolderTree();
    if (tree && tree->IsRememberColumnWidths()) {
        const QString key = ColumnWidthKey(column);
        if (CAppInfo* info = tree->GetAppInfo(); info && !key.isEmpty()) {
            bool ok = false;
            const int stored = info->ReadAppSetting(key, -1).toInt(&ok);
            if (ok && stored >= 0)
                return stored;
        }
    }
    if (!model())
        return -1;
    const QList<const CShowPropertyItem*> entries = PickEntries();
    const int cap = column >= 0 && column < entries.size() ? entries[column]->maximumWidth : 2147483647;
    const int depth = column == 0 ? (tree ? tree->GetListDepth() : 2) : 1 << 20;
    int width = 0;
    for (int k = 0; k < topLevelItemCount(); ++k)
        width = std::max(width, std::min(cap, NeededWidth(topLevelItem(k), column, indentation(), depth)));
    return width + 5;
}

void CSmartListView::resizeColumnToContents(int column)
{
    const bool was = m_suppress;
    m_suppress = true;
    header()->resizeSection(column, std::max(sizeHintForColumn(column),
                                             header()->isHidden() ? 0 : header()->sectionSizeHint(column)));
    m_suppress = was;
}

void CSmartListView::ColumnResized(int column, int, int newWidth)
{
    if (m_suppress)
        return;
    CSmartObject* tree = FolderTree();
    const QString key = ColumnWidthKey(column);
    if (tree && tree->IsRememberColumnWidths() && !key.isEmpty()) {
        if (CAppInfo* info = tree->GetAppInfo())
            info->WriteAppSetting(key, newWidth);
    }
}

void CSmartListView::ColumnDoubleClicked(int column)
{
    CSmartObject* tree = FolderTree();
    const QString key = ColumnWidthKey(column);
    if (tree && tree->IsRememberColumnWidths() && !key.isEmpty()) {
        if (CAppInfo* info = tree->GetAppInfo())
            info->ClearAppSetting(key);
    }
    resizeColumnToContents(column);
}

void CSmartListView::UpdateSizeHint()
{
    int width = 0;
    if (topLevelItemCount() > 0) {
        for (int column = 0; column < columnCount(); ++column) {
            resizeColumnToContents(column);
            width += columnWidth(column);
        }
    }
    const QMargins margins = contentsMargins();
    m_sizeHint = QSize(width + margins.left() + margins.right() +
                           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this),
                       margins.top() + margins.bottom() + 250);
    updateGeometry();
}

QSize CSmartListView::sizeHint() const
{
    return m_sizeHint.isValid() ? m_sizeHint : QTreeWidget::sizeHint();
}

QString CSmartListView::BuildDragText() const
{
    QList<CDumbObject*> objects;
    for (const QTreeWidgetItem* row : selectedItems())
        objects.append(ObjectOf(row));
    return CSmartDrag::BuildText(CSmartDrag::kAdd, objects);
}

void CSmartListView::mousePressEvent(QMouseEvent* event)
{
    const QTreeWidgetItem* row = itemAt(event->position().toPoint());
    if (row && dragEnabled() && CSmartDrag::IsDraggable(ObjectOf(row))) {
        m_pressPoint = event->position().toPoint();
        m_armedMode = CSmartDrag::kAdd;
    }
    QTreeWidget::mousePressEvent(event);
}

void CSmartListView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_armedMode != 0 && (event->position().toPoint() - m_pressPoint).manhattanLength() >
                                QApplication::startDragDistance()) {
        m_armedMode = 0;
        CSmartDrag::Start(this, BuildDragText());
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CSmartListView::mouseReleaseEvent(QMouseEvent* event)
{
    m_armedMode = 0;
    QTreeWidget::mouseReleaseEvent(event);
}

void CSmartListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

bool CSmartListView::AcceptsDrops(const CDumbObject* object)
{
    return object && object->GetIntProperty(CDumbObject::kSmartSystemTypeKey) > 0 &&
           object->GetBoolProperty(CSmartObject::kAcceptsDropAndPasteKey);
}

void CSmartListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (CSmartDrag::HasDropText(event) && event->source())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CSmartListView::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidget::dragMoveEvent(event);
    QTreeWidgetItem* row = itemAt(event->position().toPoint());
    const CDumbObject* object = ObjectOf(row);
    const CDumbObject* parent = object ? object->GetParentObject() : nullptr;
    if (!row || !(AcceptsDrops(object) || AcceptsDrops(parent)) || !CSmartDrag::HasDropText(event) ||
        !event->source()) {
        event->ignore();
        return;
    }
    clearSelection();
    row->setSelected(true);
    setCurrentItem(row);
    scrollToItem(row);
    event->acceptProposedAction();
}

bool CSmartListView::HandleDrop(const QMimeData* data, QTreeWidgetItem* target, QObject* source)
{
    QStringList fields;
    CDumbObject* anchor = ObjectOf(target);
    if (!source || !anchor || !CSmartDrag::ParseDropText(data, fields))
        return false;
    const int word = CSmartDrag::ModeOfWord(fields.first());
    const int mode = word == CSmartDrag::kAddLink ? kLink : word == CSmartDrag::kInsert ? kInsert : kAdd;
    const CSmartObject* resolver = dynamic_cast<CSmartObject*>(anchor);
    if (!resolver)
        resolver = anchor->GetParentObject();
    QList<CDumbObject*> objects;
    for (qsizetype k = 1; resolver && k < fields.size(); ++k) {
        if (auto* found =
                dynamic_cast<CDumbObject*>(CLinkageSystem::ResolveLinkTarget(resolver->FindObjectUsingPath(fields[k]))))
            objects.append(found);
    }
    DropObjects(target, mode, source == this, objects);
    LogMessage(QStringLiteral("Drag add list items"), kLogBasic);
    return true;
}

void CSmartListView::dropEvent(QDropEvent* event)
{
    if (HandleDrop(event->mimeData(), itemAt(event->position().toPoint()), event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

int CSmartListView::DepthOf(const QTreeWidgetItem* row) const
{
    int depth = 0;
    for (const QTreeWidgetItem* up = row ? row->parent() : nullptr; up; up = up->parent())
        ++depth;
    return depth;
}

void CSmartListView::DropObjects(QTreeWidgetItem* target, int mode, bool move, const QList<CDumbObject*>& objects)
{
    CDumbObject* container = ObjectOf(target);
    QTreeWidgetItem* containerRow = target;
    CDumbObject* insertBefore = nullptr;
    if (mode == kInsert && container) {
        insertBefore = container;
        container = container->GetParentObject();
        containerRow = target ? target->parent() : nullptr;
    }
    if (!AcceptsDrops(container)) {
        container = container ? container->GetParentObject() : nullptr;
        containerRow = containerRow ? containerRow->parent() : nullptr;
        if (!AcceptsDrops(container) || (!containerRow && mode == kInsert))
            return;
    }
    auto* tree = dynamic_cast<CSmartObject*>(container);
    if (!tree)
        return;
    clearSelection();
    const int savedLimit = m_depthLimit;
    for (CDumbObject* object : objects) {
        if (!object)
            continue;
        CDumbObject* child = nullptr;
        CSmartObject* oldParent = nullptr;
        qint32 oldIndex = -1;
        if (move) {
            // Never into itself or one of its own descendants.
            bool inside = false;
            for (const CDumbObject* up = container; up; up = up->GetParentObject())
                inside = inside || up == object;
            if (inside)
                continue;
            oldParent = object->GetParentObject();
            oldIndex = object->GetIndexInParent();
            if (!tree->CanAddChild(object))
                continue;
            if (oldParent && !oldParent->DetachChild(object))
                continue;
            if (CSmartListViewItem* oldRow = FindRow(object))
                delete oldRow;
            child = object;
        } else if (mode == kLink) {
            child = new CDumbObject(object);
        } else {
            child = object->Clone(CDumbObject::kAttached);
        }
        if (!child)
            continue;
        if (!tree->AddChild(child, mode == kInsert ? insertBefore : nullptr, true)) {
            if (move && oldParent) {
                // Put it back where it was: nothing is lost.
                oldParent->AddChild(object, oldParent->GetChildAt(oldIndex), true);
            } else if (!move) {
                delete child;
            }
            continue;
        }
        m_depthLimit = -1;
        if (containerRow)
            AddObjectRow(child, containerRow, DepthOf(containerRow) + 1, true);
        m_depthLimit = savedLimit;
    }
    UpdateSizeHint();
}

bool CSmartListView::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == REFRESH) {
        Rebuild();
        return true;
    }
    if (id == OBJECT_DESTROYED && m_folder && sender == m_folder) {
        for (const qint64 link : kFolderLinks)
            RemoveNotify(m_folder, link);
        clear();
        setColumnCount(0);
        m_folder = nullptr;
        return true;
    }
    return CIdentificationSystem::OnNotify(sender, id, code, packet);
}
