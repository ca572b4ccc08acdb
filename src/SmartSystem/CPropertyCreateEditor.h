#pragma once
// The strategy object behind one kind of property value in a table cell: it makes the cell's inline
// editor widget, moves values between that widget and the object, paints the cell and answers its
// size, drops, context menu and tool tip.  One editor object serves every cell that shows the same
// property through the same source, so it keeps no per-cell state: everything about a cell arrives
// in the arguments of each call.  The base does nothing; the concrete editors live with the widgets.

#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QtGlobal>

class CPropertyManager;
class CSmartTableItem;
class QContextMenuEvent;
class QDragMoveEvent;
class QDropEvent;
class QPainter;
class QStyleOptionViewItem;
class QTableWidget;
class QWidget;

class CPropertyCreateEditor : public QObject
{
public:
    CPropertyCreateEditor() = default;
    ~CPropertyCreateEditor() override = default;

    // A new editor widget parented to the given widget and already showing the current value, or
    // null when the property has no inline editor.
    virtual QWidget* CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object, CSmartTableItem* cell);
    // The value shown in an open editor widget.
    virtual QVariant GetEditorValue(QWidget* editor, qint32 propertyId, CPropertyManager* object);
    // Shows a value in an open editor widget.
    virtual void SetEditorValue(QWidget* editor, qint32 propertyId, const QVariant& value, CPropertyManager* object);
    // The cell size; (-1, -1) means no opinion.
    virtual QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                           const QStyleOptionViewItem& option);
    // The cell height alone (what SizeHint's height would be; -1 means no opinion).  A row's height
    // asks only this, so an editor whose width costs a text measurement can answer it cheaply.
    virtual int HeightHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                           const QStyleOptionViewItem& option);
    // True when the editor painted the cell itself; false lets the delegate draw the display text.
    virtual bool Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter, const QStyleOptionViewItem& option,
                       const QVariant& value);
    // True to accept a drag entering or moving over the cell (a QDragEnterEvent is a QDragMoveEvent).
    virtual bool DragEnter(QDragMoveEvent* event, CSmartTableItem* cell, CPropertyManager* object);
    // True when the drop was taken (the property has then been set).
    virtual bool Drop(QDropEvent* event, CSmartTableItem* cell, CPropertyManager* object);
    // True when the editor handled the context-menu request over a value cell.
    virtual bool ContextMenu(QContextMenuEvent* event, CSmartTableItem* cell, CPropertyManager* object, QWidget* table,
                             qint32 propertyId);
    virtual QString GetToolTip(CPropertyManager* object, qint32 propertyId);

    // Subclasses that know their size set it; the default SizeHint answers it.
    QSize storedSize{-1, -1};
};
