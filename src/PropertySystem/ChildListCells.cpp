#include "PropertySystem/ChildListCells.h"

#include "Platform/LogCalls.h"
#include "PropertySystem/CChildCellLinks.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "PropertySystem/CSmartItemDelegate.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CSmartObject.h"

#include <QtGui/QIcon>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

#include <algorithm>

namespace zv::childlist {

CDumbObject* ListedObject(CDumbObject* child)
{
    auto* shown = child ? dynamic_cast<CDumbObject*>(CLinkageSystem::ResolveLinkTarget(child)) : nullptr;
    return shown && shown->GetBoolProperty(CDumbObject::kSearchModeKey) ? shown : nullptr;
}

QList<CDumbObject*> ListedChildren(CSmartObject* parent)
{
    QList<CDumbObject*> listed;
    if (!parent)
        return listed;
    listed.reserve(parent->GetChildren().size());
    for (CDumbObject* child : parent->GetChildren()) {
        if (CDumbObject* shown = ListedObject(child))
            listed.append(shown);
    }
    return listed;
}

QString ColumnTitle(const CShowPropertyItem* entry)
{
    if (!entry)
        return {};
    if (!entry->caption.isEmpty())
        return entry->caption;
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(entry->propertyId);
    if (!descriptor)
        return {};
    return descriptor->alias.isEmpty() ? descriptor->keyName : descriptor->alias;
}

CDumbObject* ColumnTarget(CDumbObject* rowObject, const CShowPropertyItem* entry)
{
    if (!rowObject || entry->subObjectName.isEmpty() ||
        entry->subObjectName == rowObject->GetStringProperty(CDumbObject::kNameKey) ||
        rowObject->GetIntProperty(CDumbObject::kSmartSystemTypeKey) == 0)
        return rowObject;
    const CSmartObject* tree = CSmartObject::AsTree(rowObject);
    CDumbObject* found = tree ? tree->FindChildRecursive(entry->subObjectName, true, true) : nullptr;
    return found ? found : rowObject;
}

CSmartTableItem* MakeCell(const QTableWidget* table, int column, CDumbObject* rowObject,
                          const CShowPropertyItem* entry, bool showIcons, CChildCellLinks* links)
{
    const qint32 id = entry->propertyId;
    CDumbObject* target = ColumnTarget(rowObject, entry);
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(id);
    const bool hidden = descriptor && descriptor->drawn;
    // The key's own formatting: a text conversion of the target's own item is not used.
    QString text;
    if (!hidden) {
        const auto* manager = dynamic_cast<const CPropertyManager*>(table);
        text = manager ? manager->FormatPropertyValue(id, target->GetPropertyValue(id), true)
                       : target->GetPropertyValue(id).toString();
    }
    auto* cell = new CSmartTableItem(text);
    cell->SetObject(target);
    cell->SetSheetObject(rowObject);
    cell->SetPropertyId(id);
    cell->SetValueTextHidden(hidden ? 1 : 0);
    cell->SetEditMode(descriptor ? descriptor->editKind : CPropertyRegisterItem::NotEditable);
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    cell->setToolTip(cell->GetToolTipText());
    if (column == 0 && showIcons) {
        const QPixmap icon = target->GetIcon();
        if (!icon.isNull())
            cell->setData(Qt::DecorationRole, QIcon(icon));
    }
    links->Add(cell);
    cell->Update();
    cell->setData(CSmartTableItem::kCellRole, QVariant::fromValue(cell));
    return cell;
}

void CollectOfferedObjects(QList<CDumbObject*>& list, CDumbObject* object, bool showAll)
{
    if (!object || !object->GetBoolProperty(CDumbObject::kCanBeDraggedOrCopiedKey))
        return;
    auto* tree = dynamic_cast<CSmartObject*>(object);
    if (!tree || !tree->GetBoolProperty(CSmartObject::kAddInsertOnChildrenKey)) {
        if (!list.contains(object))
            list.append(object);
        return;
    }
    for (CDumbObject* child : tree->GetChildren()) {
        if (!child->GetBoolProperty(CDumbObject::kCanBeDraggedOrCopiedKey))
            continue;
        if (!showAll && !child->GetBoolProperty(CDumbObject::kSearchModeKey))
            continue;
        CollectOfferedObjects(list, child, showAll);
    }
}

int RowContentHeight(const QTableWidget* table, const QStyleOptionViewItem& option, int row)
{
    int height = 0;
    const QAbstractItemDelegate* delegate = table->itemDelegate();
    const auto* smart = qobject_cast<const CSmartItemDelegate*>(delegate);
    for (int column = 0; column < table->columnCount(); ++column) {
        const QModelIndex index = table->model()->index(row, column);
        height = std::max(height, smart ? smart->HeightHint(option, index) : delegate->sizeHint(option, index).height());
    }
    return height + (table->showGrid() ? 1 : 0);
}

int ColumnCellsWidth(const QTableWidget* table, const QStyleOptionViewItem& option, int column, int cap)
{
    int width = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        width = std::max(width,
                         std::min(cap, table->itemDelegate()->sizeHint(option, table->model()->index(row, column)).width()));
    return width;
}

void RestoreCurrentCell(QTableWidget* table, int row, int column)
{
    if (row < 0 || column < 0 || table->rowCount() == 0 || table->columnCount() == 0) {
        table->setCurrentItem(nullptr);
        return;
    }
    row = std::min(row, table->rowCount() - 1);
    column = std::min(column, table->columnCount() - 1);
    table->setCurrentCell(row, column);
    if (QTableWidgetItem* current = table->item(row, column))
        table->scrollToItem(current, QAbstractItemView::PositionAtCenter);
}

void SortChildrenByColumn(QTableWidget* table, CSmartObject* parent, int column, qint32 keyId, bool descending)
{
    const QTableWidgetItem* header = table->horizontalHeaderItem(column);
    LogNameValue(QStringLiteral("Items sorted by"), header ? header->text() : QString(), kLogBasic);
    parent->SortChildren(keyId, descending, Qt::CaseInsensitive);
    table->horizontalHeader()->setSortIndicatorShown(true);
}

void ShowSortIndicator(QTableWidget* table, int column, bool descending)
{
    table->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

}  // namespace zv::childlist
