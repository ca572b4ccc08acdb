#pragma once
// The embedded object editor that the stage table and the legends show inside their frames,
// reduced to its table of children and styled as a plain white table with grey grid lines: no
// navigation bar, property list, action list or heading.  A frame read from a document finds its
// stored view by name instead of making a second one.

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

class CDragContainer;
class CDumbObject;
class CEditSmartWidget;
class CSmartObject;
class QAction;

namespace zv::modelcanvas {

// The style sheet of the table.
QString TableViewStyleSheet();

// The frame's child of that name when it is an editor view; else a new one, added as the frame's
// child.  Either way its bars and heading are switched off.  Null when the tree refused it.
CEditSmartWidget* FindOrCreateTableView(CDragContainer& frame, const QString& name);

// Shows the object's children in the view, gives the table Arial at the size and the style sheet,
// and puts the view into the frame's content layout.
void ShowInFrame(CDragContainer& frame, CEditSmartWidget& view, CDumbObject* shown, int pointSize);

// The frame's child of that name, or a new one from make added as the frame's child; either way
// without row numbers.  Null when the tree refused it.
CSmartObject* FindOrAddRowList(CDragContainer& frame, const QString& name, const std::function<CSmartObject*()>& make);

// Appends a separator and the entry to the frame's menu once: the new entry (kept in `kept`), or
// null when the frame's menu holds it already.
QAction* AppendMenuEntry(CDragContainer& frame, QPointer<QAction>& kept, const QString& text, const QString& tip);

}  // namespace zv::modelcanvas
