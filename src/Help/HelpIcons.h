#pragma once
// The small pictures of the quick-help window: its class icon and the pictures of its tool
// buttons, drawn on every call (a GUI application must exist).

#include <QtGui/QIcon>
#include <QtGui/QPixmap>

enum class HelpPicture {
    ClassIcon,
    ZoomIn,
    ZoomOut,
    New,
    Open,
    Save,
    Print,
    Undo,
    Redo,
    Copy,
    Cut,
    Paste,
    Bold,
    Italic,
    Underline,
};

// 16 by 16 pixels.
QPixmap DrawHelpPicture(HelpPicture picture);
QIcon HelpIcon(HelpPicture picture);
// A 16 by 16 square of the colour.
QPixmap ColorSwatch(const QColor& color);
