#pragma once
// The item delegate of every property table (the property sheet, the child list, the pick list).
//
// It routes the view's editor, painting and size requests to the table's cells (CSmartTableItem,
// found through each index's user-role pointer; plain cells go to the base delegate) and changes
// how an edit ends: Tab and Backtab commit and close the editor before the table moves on, Return
// and Enter are left to the editor and the table, and losing the focus commits the editor while
// leaving it open.  A table whose editors must not commit on focus loss sets
// noCommitOnFocusLoss; the base delegate's rules then apply (commit and close).

#include <QtWidgets/QItemDelegate>

class CSmartItemDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CSmartItemDelegate(QObject* table);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // sizeHint's height, without measuring what only the width needs where the cell can.
    int HeightHint(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Only for an editable cell whose property is edited inline: the cell's own editor, already
    // showing the value and parented to the table's viewport.  Null for anything else.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The cell's editor comes back filled; nothing to do.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    bool noCommitOnFocusLoss = false;
};
