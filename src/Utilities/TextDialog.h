#pragma once
// A modal dialog, parented to the main window, that shows a text in one text edit (horizontal
// layout, margins 8, spacing 5); run through the prompt service.

#include <QtCore/QString>

namespace zv {
void ShowTextDialog(const QString& title, const QString& text);
}  // namespace zv
