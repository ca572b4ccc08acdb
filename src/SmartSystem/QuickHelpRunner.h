#pragma once
// How the object model opens the quick-help window without knowing the window.
//
// An object's generic help (CDumbObject::EditHelp) hands itself here; the quick-help window's
// source enters the runner before main and composes the page from the object's own descriptions,
// so the object model depends on this small interface rather than on the help system.

class CDumbObject;
class QWidget;

namespace zv::help {

// Makes the quick-help window of the object's properties under the parent, runs it modally and
// destroys it.
using QuickHelpRunner = void (*)(CDumbObject* object, QWidget* parent);

// Enters the runner and returns the one it replaces (null when there was none).
QuickHelpRunner SetQuickHelpRunner(QuickHelpRunner runner);
// Runs the entered runner; false (and nothing shown) when none is entered.
bool RunQuickHelp(CDumbObject* object, QWidget* parent);

}  // namespace zv::help
