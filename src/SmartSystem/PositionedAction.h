#pragma once
// Registers a command at a fixed position of its class's command table.  For a class whose
// commands are registered from more than one source file: the sequence of ZV_REGISTER_ACTION
// counts per source file, so two files of one class would hand out the same identifiers.

#include "SmartSystem/CActionManager.h"

// As ZV_REGISTER_ACTION, with identifier = the class's command base + Position (0 .. 99).
#define ZV_REGISTER_ACTION_AT(ThisClass, Position, CommandName, Kind, HelpText, ...)                          \
    static_assert((Position) >= 0 && (Position) < 100, "a command position lies in its class's hundred");      \
    [[maybe_unused]] static const qint64 ZV_ACTION_CONCAT(zvAction_, __LINE__) =                              \
        CActionManager::RegisterAction(QString::fromLatin1(ThisClass::s_className), QStringLiteral(CommandName), \
                                       Kind, ThisClass::s_commandBase + (Position), HelpText, __VA_ARGS__,      \
                                       QString())
