#pragma once
// The small class icons of the application root, the script engine's and the settings' own
// objects.  They are drawn here, beside the class-icon cache that keeps them
// (SmartSystem/ClassIconCache.h), so that every layer above the object model can name them.

#include <QtGui/QPixmap>

enum class BuiltInIconKind { ApplicationRoot, CommandProcessor, DelayedCommands, UserCommands, Remember, Configuration };

// The icon of the kind: 16 by 16 pixels, 32 by 32 for the command processor.  Drawn on every
// call (a GUI application must exist).
QPixmap BuiltInIcon(BuiltInIconKind kind);
