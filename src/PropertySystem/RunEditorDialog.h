#pragma once
// How the editor dialogs of the object model's editor kinds (CObjectEditors.h) run: through the
// prompt service, so that a test or a batch answers them by script.

class QDialog;

// Runs an editor's dialog as the editors' runs answer: modal through the prompt service, 1 when
// accepted and 0 otherwise (also for a null dialog); modeless shown through the prompt service, -1.
int RunEditorDialog(QDialog* dialog, bool modal);
