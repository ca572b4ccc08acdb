#pragma once
// A modal dialog, parented to the main window, that shows a text in one text edit (horizontal
// layout, margins 8, spacing 5); run through the prompt service.
//
// The dialog is a widget of the dialogs layer (WidgetComponents/TextDialogWidget.cpp), which
// enters it here from a static initialiser; without it nothing is shown.

#include <QtCore/QString>

namespace zv {
void ShowTextDialog(const QString& title, const QString& text);

using TextDialogShower = void (*)(const QString& title, const QString& text);
void SetTextDialogShower(TextDialogShower shower);
}  // namespace zv
