#pragma once
// The widgets a children editor builds from what the edited object's SetupEditor gave it: the side
// panel beside the list (its caption over one line per entry, in a vertical layout), so a dialog
// draws it the same way wherever it is shown; the command buttons of an object that the editor
// dialogs put in their button columns; and the prompt of a property that the dialogs show below
// their tables.  Plain builders: they read the editor's and the object's settings and show nothing
// themselves.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

class CCommonInterface;
class CDataTransfer;
class CDumbObject;
class CSmartPropertyListTable;
class CEditSmart;
class QBoxLayout;
class QWidget;

namespace zv::editsmart {

// The side panel of the editor: a widget with a vertical layout holding a label with the caption
// and a list with one item per line, in order.  Null when the editor has neither a caption nor
// lines (the dialog then shows no panel).  The widget belongs to parent.
QWidget* CreateSidePanel(const CEditSmart& editor, QWidget* parent);

// One button per command row of the object (its property items marked as command buttons), in
// the order of its items, each captioned with the row's caption (the key's alias when it has
// none), its prompt as tool tip, sending the notification with "Command" holding the row's
// current value as script text to the receiver.  The spacing given before the first, 3 after the
// last.  The buttons belong to parent; answers how many were made.
int AddCommandButtons(CDumbObject* object, QBoxLayout* column, QWidget* parent, qint64 notification,
                      CCommonInterface* receiver, int spacingBefore = 3);

// The prompt of the object's property, with its range text: the object's own property item's,
// else the registered key's.  Empty for key 0 or a null object.
QString PropertyPrompt(const CDumbObject* object, qint32 key);
// The prompt of the property in the row of the sheet's current cell ("RowCol" of the sheet's
// current-cell message), for the object the sheet shows; empty when that row has no property.
QString CurrentCellPrompt(const CSmartPropertyListTable* sheet, const CDumbObject* object, CDataTransfer* packet);

}  // namespace zv::editsmart
