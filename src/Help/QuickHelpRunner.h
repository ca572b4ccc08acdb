#pragma once
// How the object model opens the quick-help window without knowing the window.
//
// An object's generic help (CDumbObject::EditHelp) composes its page from the object's own
// descriptions and hands it here; the quick-help window's source enters the runner before main,
// so the object model depends on this small interface rather than on a dialog class.

#include <QtCore/QString>

class CDumbObject;
class QWidget;

namespace zv::help {

// Makes the quick-help window for the object and the help file name with the page kind and the
// parent, gives it the page, runs it modally and destroys it.
using QuickHelpRunner = void (*)(CDumbObject* object, const QString& helpFileName, int kind, const QString& page,
                                 QWidget* parent);

// Enters the runner and returns the one it replaces (null when there was none).
QuickHelpRunner SetQuickHelpRunner(QuickHelpRunner runner);
// Runs the entered runner; false (and nothing shown) when none is entered.
bool RunQuickHelp(CDumbObject* object, const QString& helpFileName, int kind, const QString& page, QWidget* parent);

}  // namespace zv::help
