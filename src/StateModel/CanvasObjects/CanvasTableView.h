#pragma once
// The embedded object editor that the stage table and the legends show inside their frames,
// reduced to its table of children and styled as a plain white table with grey grid lines: no
// navigation bar, property list, action list or heading.  A frame read from a document finds its
// stored view by name instead of making a second one.

#include <QtCore/QString>

class CDragContainer;
class CDumbObject;
class CEditSmartWidget;

namespace zv::modelcanvas {

// The style sheet of the table.
QString TableViewStyleSheet();

// The frame's child of that name when it is an editor view; else a new one, added as the frame's
// child.  Either way its bars and heading are switched off.  Null when the tree refused it.
CEditSmartWidget* FindOrCreateTableView(CDragContainer& frame, const QString& name);

// Shows the object's children in the view, gives the table Arial at the size and the style sheet,
// and puts the view into the frame's content layout.
void ShowInFrame(CDragContainer& frame, CEditSmartWidget& view, CDumbObject* shown, int pointSize);

}  // namespace zv::modelcanvas
