#pragma once
// The small class icons of the script engine's and the settings' own objects.  The classes keep
// them in the class-icon cache (SmartSystem/ClassIconCache.h).

#include <QtGui/QPixmap>

enum class BuiltInIconKind { ApplicationRoot, CommandProcessor, DelayedCommands, UserCommands, Remember, Configuration };

// The icon of the kind: 16 by 16 pixels, 32 by 32 for the command processor.  Drawn on every
// call (a GUI application must exist).
QPixmap BuiltInIcon(BuiltInIconKind kind);
