#pragma once
// What the child list, the pick list and the object list view share about showing children:
// which children are listed, the title of a shown-property column, the object a column shows for
// a row, the cell of one row and column, and the objects a selected row offers for copying.

#include <QtCore/QList>
#include <QtCore/QString>

class CChildCellLinks;
class CDumbObject;
class CShowPropertyItem;
class CSmartObject;
class CSmartTableItem;
class QStyleOptionViewItem;
class QTableWidget;

namespace zv::childlist {

// The object a child is shown as (through its link); null when the child gets no row.
CDumbObject* ListedObject(CDumbObject* child);
// The listed objects of the parent's children, in order.
QList<CDumbObject*> ListedChildren(CSmartObject* parent);
// The entry's caption, else the key's display name, else the key name.
QString ColumnTitle(const CShowPropertyItem* entry);
// The row object, or its descendant named by the entry's sub-object name when the row is a
// container of another name.
CDumbObject* ColumnTarget(CDumbObject* rowObject, const CShowPropertyItem* entry);
// A new cell for the row object's column entry: text (empty when the renderer draws the value),
// object, row object, key, value-text-hidden flag, edit mode, tool tip, icon in the first column
// when icons are shown, the cell's notifications (through the table's links) and its address in
// the user role; the table formats the text.  The caller sets editing and ownership and then puts the cell into the table,
// so that the table hears of the finished cell once.
CSmartTableItem* MakeCell(const QTableWidget* table, int column, CDumbObject* rowObject,
                          const CShowPropertyItem* entry, bool showIcons, CChildCellLinks* links);
// Appends the objects a selected row object offers for copying: nothing when it may not be
// dragged; the children of a collecting container (AddInsertOnChildren) instead of it, through
// nested such containers, skipping children that may not be dragged and, unless showAll, those
// not listed; every object at most once.
void CollectOfferedObjects(QList<CDumbObject*>& list, CDumbObject* object, bool showAll);

// The tallest delegate size hint of the row's cells, one more with the grid shown.
int RowContentHeight(const QTableWidget* table, const QStyleOptionViewItem& option, int row);
// The widest delegate size hint of the column's cells, each capped.
int ColumnCellsWidth(const QTableWidget* table, const QStyleOptionViewItem& option, int column, int cap);
// Makes the cell at the row and column current, each clamped to the table, and scrolls it to the
// centre; with a negative row or column no cell is current.
void RestoreCurrentCell(QTableWidget* table, int row, int column);
// Sorts the parent's children by the column's key (stable, numbers by value, texts naturally and
// ignoring case), logging the column's title; the table's header shows the sort indicator.
void SortChildrenByColumn(QTableWidget* table, CSmartObject* parent, int column, qint32 keyId, bool descending);
// Puts the sort indicator on the column, after the rows were built again.
void ShowSortIndicator(QTableWidget* table, int column, bool descending);

}  // namespace zv::childlist
