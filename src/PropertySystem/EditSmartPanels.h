#pragma once
// The widgets a children editor builds from what the edited object's SetupEditor gave it: the side
// panel beside the list (its caption over one line per entry, in a vertical layout), so a dialog
// draws it the same way wherever it is shown.  Plain widget builders: they read the editor's
// settings and show nothing themselves.

class CEditSmart;
class QWidget;

namespace zv::editsmart {

// The side panel of the editor: a widget with a vertical layout holding a label with the caption
// and a list with one item per line, in order.  Null when the editor has neither a caption nor
// lines (the dialog then shows no panel).  The widget belongs to parent.
QWidget* CreateSidePanel(const CEditSmart& editor, QWidget* parent);

}  // namespace zv::editsmart
