#pragma once
// A folder object and its descendants as a tree, one row per object and one column per shown
// child property of the folder that carries the pick flag.  Rows are dragged out as an Add
// packet; dropped packets are copied, linked or (from this view) moved into the container under
// the cursor.  The view rebuilds on the folder's refresh notification and empties itself when the
// folder is destroyed.  GUI thread only.

#include "SmartSystem/CIdentificationSystem.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtCore/QVariant>
#include <QtWidgets/QTreeWidget>

class CDumbObject;
class CShowPropertyItem;
class CSmartListViewItem;
class CSmartObject;
class QMimeData;

class CSmartListView : public QTreeWidget, public CIdentificationSystem
{
    Q_OBJECT

public:
    enum DropMode : int { kAdd = 2, kInsert = 4, kLink = 8 };

    CSmartListView(CDumbObject* folder, QWidget* parent, int depthLimit, bool multipleSelection, bool showAll);
    ~CSmartListView() override;

    void SetFolder(CDumbObject* object);
    CDumbObject* GetFolder() const { return m_folder; }
    void Rebuild();
    void GetSelectedObjects(QList<CDumbObject*>& list) const;
    int SelectedCount() const;
    bool SelectObject(CDumbObject* object, bool makeCurrent);
    void SetFilter(qint32 propertyId, const QVariant& value);
    // The drop of a drag packet onto a row; refused from a source outside this process.
    bool HandleDrop(const QMimeData* data, QTreeWidgetItem* target, QObject* source);
    // Copies, links or moves the objects into the container of the target row.
    void DropObjects(QTreeWidgetItem* target, int mode, bool move, const QList<CDumbObject*>& objects);
    QString BuildDragText() const;
    CSmartListViewItem* FindRow(const CDumbObject* object) const;
    QList<const CShowPropertyItem*> PickEntries() const;
    QString ColumnWidthKey(int column) const;

    QSize sizeHint() const override;
    int sizeHintForColumn(int column) const override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;

public slots:
    void resizeColumnToContents(int column);
    void ColumnDoubleClicked(int column);
    void ColumnResized(int column, int oldWidth, int newWidth);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CSmartObject* FolderTree() const;
    bool Passes(const CDumbObject* child) const;
    CSmartListViewItem* AddObjectRow(CDumbObject* object, QTreeWidgetItem* parentRow, int depth, bool select);
    void UpdateSizeHint();
    int NeededWidth(QTreeWidgetItem* row, int column, int indent, int depthLeft) const;
    static CDumbObject* ObjectOf(const QTreeWidgetItem* row);
    static bool AcceptsDrops(const CDumbObject* object);
    int DepthOf(const QTreeWidgetItem* row) const;

    CDumbObject* m_folder = nullptr;
    QSize m_sizeHint{-1, -1};
    int m_armedMode = 0;
    QPoint m_pressPoint;
    int m_depthLimit = -1;
    bool m_suppress = false;
    bool m_showAll = false;
    qint32 m_filterId = 0;
    QVariant m_filterValue{0};
};
