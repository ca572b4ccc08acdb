#pragma once
// The table of the children of one object (the subject): one row per listed child, one column
// per entry of the subject's list of shown child properties.  Cells show and edit the children's
// values in place; rows can be sorted, deleted, moved, dragged to other tables and views, and
// objects dropped onto the table are added, inserted or linked as children.
//
// The table is also a scriptable object: its messages (CELL_PRESSED .. CURRENT_CELL_CHANGED) go
// to its owner, it follows its subject's notifications, and every change it makes to the
// children ends with notification 99 on the subject carrying the table in "ControlLabel", so
// that every other view of the subject rebuilds while this one does not.  Column widths the user
// drags are kept in the application settings under the subject's column keys.  GUI thread only.

#include "PropertySystem/CChildCellLinks.h"
#include "SmartSystem/CChildListView.h"
#include "SmartSystem/CDumbObject.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtWidgets/QTableWidget>

class CShowPropertyItem;
class CSmartItemDelegate;
class CSmartObject;
class CSmartTableItem;
class QMimeData;

class CSmartChildListTable : public QTableWidget, public CDumbObject, public CChildListView
{
    Q_OBJECT
    ZV_CLASS(CSmartChildListTable)

public:
    // Messages to the owner.
    static constexpr qint64 CELL_PRESSED = s_commandBase + 0;
    static constexpr qint64 CELL_DOUBLE_CLICKED = s_commandBase + 1;
    static constexpr qint64 SELECTION_CHANGED = s_commandBase + 2;
    static constexpr qint64 CONTEXT_MENU = s_commandBase + 3;
    static constexpr qint64 CURRENT_CELL_CHANGED = s_commandBase + 4;
    static_assert(CURRENT_CELL_CHANGED == CChildListView::CURRENT_CELL_CHANGED);
    // Column widths in inches: received from a partner, sent to the partners.
    static constexpr qint64 SET_COLUMN_WIDTH = s_commandBase + 5;
    static constexpr qint64 COLUMN_RESIZED = s_commandBase + 6;
    // Notification type of a 99 that only asks for a new layout.
    static constexpr qint32 kLayoutOnly = -3;
    static constexpr int kColumnShift = 16;

    CSmartChildListTable(CDumbObject* subject, QWidget* parent, int selectionMode, bool commitOpenEdits);
    CSmartChildListTable();
    ~CSmartChildListTable() override;

    void SetObject(CDumbObject* object);
    CDumbObject* GetObject() const { return m_subject; }

    void Rebuild();
    void FillRow(int row, CDumbObject* object);
    void UpdateLayout();

    CDumbObject* GetRowObject(int row) const;
    QString GetRowName(int row) const;
    int FindRowByName(const QString& name) const;
    bool IsRowSelected(int row) const;
    int GetSelectedRowCount() const;
    QList<CSmartTableItem*> GetSelectedItems() const;
    QList<CDumbObject*> GetSelectedObjects() const;
    void SelectRow(int row, bool notify) override;
    void SelectFirstRow();
    void RepaintCell(int row, int column);
    void RepaintRow(int row);
    void RefreshAllCells();
    void RefreshPropertyCells(qint32 propertyId);
    int GetColumnWidth(int column) const;
    void NotifyControlLabel();
    void CommitCurrentEdit();

    // Editing, deletion and drops.
    void InsertObjects(int mode, const QList<CDumbObject*>& objects);
    void DeleteSelectedRows();
    void DeleteAllRows();
    void MoveRow(int from, int to);
    void SwapRows(int first, int second);
    void RefreshRow(int row);
    void ShowContextMenu(QContextMenuEvent* event, int row, int column);
    // The drop of a drag packet at a point of the viewport.  A packet is taken only from a drag
    // source inside this process; a source of null (another program) is refused.  True when the
    // drop was taken.
    bool HandleDrop(const QMimeData* data, const QPoint& position, QObject* source);
    // The text a drag of the selected rows carries.
    QString BuildDragText(int mode) const;

    // Settings of the hosts.
    void SetVisibleRowCount(int count) { m_visibleRowCount = count; }
    int GetVisibleRowCount() const { return m_visibleRowCount; }
    void SetDeleteKeyEnabled(bool enabled) { m_deleteKeyEnabled = enabled; }
    bool IsDeleteKeyEnabled() const { return m_deleteKeyEnabled; }
    void SetHeaderShown(bool shown) { m_headerShown = shown; }
    // A table that is often refilled while hidden (a page behind another tab) measures its
    // columns and rows when it is shown instead of after every rebuild.
    void SetLayoutWhenShown(bool deferred) { m_layoutWhenShown = deferred; }
    bool IsLayoutPending() const { return m_layoutPending; }
    // A table refilled for every file while its window is shown and the table is not (a page
    // behind another tab) builds its rows when it is shown: a rebuild meanwhile only lets go of
    // the rows it had.  In a window never shown the rows are built at once.
    void SetBuildWhenShown(bool deferred) { m_buildWhenShown = deferred; }
    bool IsBuildPending() const { return m_buildPending; }
    bool IsDragDropAllowed() const { return m_dragDropAllowed; }
    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortDescending() const { return m_sortDescending; }
    int ArmedDragMode() const { return m_armedMode; }
    // How often the rows were built (a test counts rebuilds).
    int RebuildCount() const { return m_rebuilds; }

    QSize sizeHint() const override;
    int sizeHintForRow(int row) const override;
    int sizeHintForColumn(int column) const override;
    int GetColumnContentWidth(int column) const;

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QString GetSourceFileName() override;

public slots:
    void ItemClicked(QTableWidgetItem* pItem);
    void ItemDoubleClicked(QTableWidgetItem* pItem);
    void ItemChanged(QTableWidgetItem* pCurrent, QTableWidgetItem* pPrevious);
    void SelectionChanged();
    void resizeColumnToContents(int column);
    void resizeRowToContents(int row);
    void ColumnDoubleClicked(int column);
    void ColumnResized(int column, int oldWidth, int newWidth);
    void NotifyColumnResized(int column);
    void CloseEditor(QWidget* pEditor);
    void OnSortColumn(int column);
    void SetAllowDragDrop(bool bAccept) { m_dragDropAllowed = bAccept; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetUp(int selectionMode);
    CSmartObject* SubjectTree() const;
    const QList<CShowPropertyItem*>& ShownProperties() const;
    void ClearTable();
    void SendRowMessage(qint64 id, int row, int column, const QPoint* location = nullptr);
    int RowHeightFor(int row) const;
    // Creates, links and adds the new children for InsertObjects; answers them in order.
    QList<CDumbObject*> AddNewChildren(int mode, const QList<CDumbObject*>& objects, CDumbObject* before);
    // Mirrors a move of the objects' rows to the current row.
    void MoveRowsToCurrent(const QList<CDumbObject*>& objects, const QString& logText);
    bool AcceptsDrops() const;
    // The child of the subject that a row object stands for (a link row shows the link's target).
    CDumbObject* ChildOfRowObject(CDumbObject* object) const;

    CDumbObject* m_subject = nullptr;
    QSize m_preferredSize{-1, -1};
    int m_visibleRowCount = -1;
    bool m_suppressSelectionMessages = false;
    CSmartItemDelegate* m_delegate = nullptr;
    bool m_suppressWidthSaving = false;
    bool m_deleteKeyEnabled = true;
    bool m_sortDescending = false;
    int m_sortColumn = -1;
    bool m_commitOpenEdits = false;
    bool m_headerShown = true;
    bool m_dragDropAllowed = true;
    int m_armedMode = 0;
    QPoint m_pressPosition;
    CSmartTableItem* m_pressedCell = nullptr;
    int m_rebuilds = 0;
    // Set while Rebuild fills the rows, which it sizes afterwards.
    bool m_filling = false;
    bool m_layoutWhenShown = false;
    bool m_layoutPending = false;
    bool m_buildWhenShown = false;
    bool m_buildPending = false;
    // The cells' notification links, one set per shown object.
    CChildCellLinks m_cellLinks;
};
