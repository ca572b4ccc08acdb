#pragma once
// The small class icons of the script engine's and the settings' own objects, drawn once and kept
// for the process.

#include <QtGui/QPixmap>

enum class BuiltInIconKind { ApplicationRoot, CommandProcessor, DelayedCommands, UserCommands, Remember, Configuration };

// The icon of the kind: 16 by 16 pixels, 32 by 32 for the command processor.  Drawn on first use
// (a GUI application must exist) and cached.
QPixmap BuiltInIcon(BuiltInIconKind kind);
