#pragma once
// One row of the object list view: the object it shows, and a background per column.

#include <QtWidgets/QTreeWidgetItem>

class CDumbObject;

class CSmartListViewItem : public QTreeWidgetItem
{
public:
    static constexpr int kItemType = 1001;

    CSmartListViewItem(QTreeWidget* view, CDumbObject* object);
    CSmartListViewItem(QTreeWidgetItem* parent, CDumbObject* object);

    CDumbObject* GetObject() const { return m_object; }
    // A brush of any style but no-brush is the column's background; no-brush clears it.
    void SetBackground(int column, const QBrush& brush);

private:
    CDumbObject* m_object;
};
