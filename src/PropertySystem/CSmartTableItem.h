#pragma once
// One cell of a property table bound to one property of one object.
//
// The cell is the value cell of the property sheet, the cell of the child and pick lists and, in
// the sheet, each cell of a heading row.  It shows the property's value as text, follows the
// object's notifications, and hands every value-specific operation (inline editor, painting,
// size, tool tip, drag and drop, context menu) to the cell editor of its property, found in this
// order: the object's own property item, the shown-property entry of the table object's parent,
// the key's default editor.  A commit writes the editor's value to the object (and, for a
// property shown from another owner, to the table's object too) with notify control 5 and logs
// the change; the cell submits no script text and records no undo step.
//
// Tables recognise cells by their item type (kItemType) and find them through the pointer kept
// in each cell's user role.  GUI thread only.

#include "SmartSystem/CIdentificationSystem.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QTableWidgetItem>

class CChildCellLinks;
class CDataTransfer;
class CPropertyCreateEditor;
class CPropertyManager;
class QContextMenuEvent;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;
class QPainter;
class QStyleOptionViewItem;
class QWidget;

class CSmartTableItem : public QObject, public QTableWidgetItem, public CIdentificationSystem
{
    Q_OBJECT
    ZV_CLASS(CSmartTableItem)

public:
    static constexpr int kItemType = 1001;
    // The role in which tables keep the pointer to the cell of each table cell.
    static constexpr int kCellRole = Qt::UserRole;
    // Messages to the owner.  UPDATE_CELL: "UpdateCell" = row + column * 65536, repaint that cell;
    // VALUE_EDITED: "PropID" and "PropSource" after an inline commit.
    static constexpr qint64 UPDATE_CELL = s_commandBase + 0;
    static constexpr qint64 VALUE_EDITED = s_commandBase + 1;
    enum Kind : qint32 { PropertyCell = 0, ActionCell = 1, HeadingCell = 2 };

    CSmartTableItem();
    explicit CSmartTableItem(const QString& text);
    ~CSmartTableItem() override;

    // The cell found in a table cell's user role; null for a plain cell.
    static CSmartTableItem* FromItem(const QTableWidgetItem* item);
    static CSmartTableItem* FromIndex(const QModelIndex& index);

    // A new inline editor, parented to the table's viewport; null without object, for a disabled
    // cell or when the property has no inline editor.
    virtual QWidget* CreateEditor();
    // Writes the open editor's value to the object (see the source for the steps).
    virtual void CommitEdit();
    // True when the cell painted itself; false lets the delegate draw the display text.
    virtual bool Paint(QPainter* painter, const QStyleOptionViewItem& option);
    virtual Qt::Alignment GetAlignment() const { return m_alignment; }
    // The cached size, computed again when stale.
    virtual QSize SizeHint(const QStyleOptionViewItem& option);
    // SizeHint's height, answered without measuring the width where the editor can (a row's
    // height asks every cell of the row, its width only the cells of changed columns).
    int HeightHint(const QStyleOptionViewItem& option);

    // Empty while an editor is open, when the value text is hidden, without object, sheet object
    // or property, or when no editor serves the property; else the editor's tool tip.
    QString GetToolTipText() const;
    void SetOpenEditor(QWidget* editor);
    QWidget* GetOpenEditor() const { return m_openEditor; }
    // Reads the value again: display text, open editor and tool tip, then repaints.
    void Refresh();
    // For an editable, enabled cell edited through a dialog: opens the key's dialog on the value
    // (parented to the widget) and, when the user chose one, sets it on the object (and on the
    // second object, when given) with notify control 2, refreshes, logs the edit, repaints and
    // marks the cell edited.  True when a value was set.
    bool EditByDialog(QWidget* parent, CPropertyManager* alsoSet);
    // A press on the cell while its editor is open: an open slider editor follows the viewport's
    // moves and releases and gets the press, so that the press goes on as a drag of its slider.
    void ForwardPressToEditor(QWidget* viewport, QMouseEvent* event);
    // The release that ends a press on the cell: inside an open check box it toggles the box
    // (and the cell reads its value again), inside an open push button it clicks it, and an open
    // slider editor stops following the viewport.
    void ForwardReleaseToEditor(QWidget* viewport, const QPoint& at);
    // Marks the cached size stale.
    void Update() { m_sizeStale = true; }
    // Repaints the cell's rectangle in the table's viewport (not while it is being painted).
    void RepaintCell();
    bool DragEnter(QDragMoveEvent* event);
    bool Drop(QDropEvent* event);
    bool ContextMenu(QContextMenuEvent* event);
    void OnPropertyChanged(CDataTransfer* packet);
    // Enables or disables the cell by the packet's entry (PropState or PropVisible); disabling
    // commits and closes an open editor.
    void OnPropertyStateChanged(CDataTransfer* packet, const QString& entry);
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    QString GetName() const override;

    // The editor of the first two steps of the look-up (the object's own item, the parent's
    // shown-property entry); null when neither has one.
    CPropertyCreateEditor* FindOverrideEditor() const;
    // The editor of the whole look-up, the key's default editor being the last step.
    CPropertyCreateEditor* FindEditor() const;

    // Fields the tables set after construction.
    void SetObject(CPropertyManager* object) { m_object = object; }
    CPropertyManager* GetObject() const { return m_object; }
    void SetSheetObject(CPropertyManager* object) { m_sheetObject = object; }
    CPropertyManager* GetSheetObject() const { return m_sheetObject; }
    void SetPropertyId(qint32 id) { m_propertyId = id; }
    qint32 GetPropertyId() const { return m_propertyId; }
    void SetEditable(bool editable) { m_editable = editable; }
    bool IsEditable() const { return m_editable; }
    bool IsEdited() const { return m_edited; }
    void SetEdited(bool edited) { m_edited = edited; }
    void SetValueTextHidden(qint32 hidden) { m_valueTextHidden = hidden; }
    qint32 GetValueTextHidden() const { return m_valueTextHidden; }
    void SetEditMode(qint32 mode) { m_editMode = mode; }
    qint32 GetEditMode() const { return m_editMode; }
    void SetKind(qint32 kind) { m_kind = kind; }
    qint32 GetKind() const { return m_kind; }
    void SetHeaderText(const QString& text) { m_headerText = text; }
    QString GetHeaderText() const { return m_headerText; }
    void SetHeaderColors(const QColor& line, const QColor& fill)
    {
        m_lineColor = line;
        m_fillColor = fill;
    }
    void SetAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    // The size of the last SizeHint (the editors size their pictures by it).
    QSize GetCachedSize() const { return m_cachedSize; }
    void SetCachedSize(const QSize& size) { m_cachedSize = size; }
    bool IsSizeStale() const { return m_sizeStale; }
    // The table's holder of the cells' notification links, when the cell is linked through one;
    // the cell forgets itself there when it is destroyed.
    void SetCellLinks(CChildCellLinks* links) { m_cellLinks = links; }
    CChildCellLinks* GetCellLinks() const { return m_cellLinks; }
    // How often the cell asked its viewport for a repaint.
    int RepaintRequestCount() const { return m_repaintRequests; }

signals:
    void EndEdit(QWidget* editor);

public slots:
    void OnEditorChange();
    void OnActionButtonClicked();

private:
    void ShowValue(const QVariant& value);

    QPointer<QWidget> m_openEditor;
    bool m_editable = false;
    bool m_edited = false;
    CPropertyManager* m_object = nullptr;
    CPropertyManager* m_sheetObject = nullptr;
    qint32 m_propertyId = 0;
    bool m_painting = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_sizeStale = true;
    qint32 m_valueTextHidden = 0;
    qint32 m_editMode = 0;
    qint32 m_kind = PropertyCell;
    QString m_headerText;
    QColor m_lineColor;
    QColor m_fillColor;
    QSize m_cachedSize{-1, -1};
    bool m_committing = false;
    int m_repaintRequests = 0;
    CChildCellLinks* m_cellLinks = nullptr;
};
