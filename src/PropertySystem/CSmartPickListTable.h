#pragma once
// A read-only table of the children of a folder object (the subject), from which the user picks
// objects to add to another object's children: the host hands GetSelectedObjects to a child
// list's InsertObjects.  Columns are the subject's shown child properties that carry the pick
// flag.  Rows can be sorted and dragged out (as an Insert packet); objects dropped onto the
// table from another view are copied into the subject.  GUI thread only.

#include "PropertySystem/CChildCellLinks.h"
#include "SmartSystem/CDumbObject.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtWidgets/QTableWidget>

class CShowPropertyItem;
class CSmartItemDelegate;
class CSmartObject;
class QMimeData;

class CSmartPickListTable : public QTableWidget, public CDumbObject
{
    Q_OBJECT
    ZV_CLASS(CSmartPickListTable)

public:
    CSmartPickListTable(CDumbObject* subject, QWidget* parent);
    CSmartPickListTable();
    ~CSmartPickListTable() override;

    CDumbObject* GetObject() const { return m_subject; }
    void Rebuild();
    void GetSelectedObjects(QList<CDumbObject*>& list) const;
    int GetSelectedRowCount() const;
    // The drop of a drag packet; refused from a source outside this process or from this table.
    bool HandleDrop(const QMimeData* data, QObject* source);
    void InsertDroppedObjects(int mode, const QList<CDumbObject*>& objects);
    QString BuildDragText(int mode) const;
    int ArmedDragMode() const { return m_armedMode; }
    int RebuildCount() const { return m_rebuilds; }
    // The entries with the pick flag, in list order: column k shows entry k.
    QList<const CShowPropertyItem*> PickEntries() const;
    // The settings key of a column: the subject's key for the entry's place in the full list.
    QString ColumnWidthKey(int column) const;

    QSize sizeHint() const override;
    int sizeHintForRow(int row) const override;
    int sizeHintForColumn(int column) const override;

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QString GetSourceFileName() override;

public slots:
    void resizeColumnToContents(int column);
    void resizeRowToContents(int row);
    void ColumnDoubleClicked(int column);
    void ColumnResized(int column, int oldWidth, int newWidth);
    void OnSortColumn(int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetUp();
    CSmartObject* SubjectTree() const;
    void FillRow(int row, CDumbObject* object);
    void SetColumns();

    CDumbObject* m_subject = nullptr;
    QSize m_preferredSize{-1, -1};
    CSmartItemDelegate* m_delegate = nullptr;
    bool m_suppressWidthSaving = false;
    bool m_sortDescending = false;
    int m_sortColumn = -1;
    int m_armedMode = 0;
    QPoint m_pressPosition;
    int m_rebuilds = 0;
    // The cells' notification links, one set per shown object.
    CChildCellLinks m_cellLinks;
};
