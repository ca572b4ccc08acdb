#include "PropertySystem/CSmartListViewItem.h"

#include <QtGui/QBrush>

CSmartListViewItem::CSmartListViewItem(QTreeWidget* view, CDumbObject* object)
    : QTreeWidgetItem(view, kItemType), m_object(object)
{
}

CSmartListViewItem::CSmartListViewItem(QTreeWidgetItem* parent, CDumbObject* object)
    : QTreeWidgetItem(parent, kItemType), m_object(object)
{
}

void CSmartListViewItem::SetBackground(int column, const QBrush& brush)
{
    if (brush.style() != Qt::NoBrush)
        setData(column, Qt::BackgroundRole, brush);
    else
        setData(column, Qt::BackgroundRole, QVariant());
}
