#pragma once
// Trace output for a developer (the Linux substitute for the debugger output of Windows).
//
// The text goes to the Qt logging category "zorvane.debugoutput" at debug level, which is off
// unless enabled, e.g. QT_LOGGING_RULES="zorvane.debugoutput.debug=true".  It never reaches the
// application log or the user.

#include <QtCore/QtGlobal>

#include <cstdarg>

namespace zv::platform {
void WriteDebuggerOutput(const char* text);
// printf-style text of at most 1023 bytes to the debugger output; gives the length the whole
// text would have, or -1 on a formatting error (or no format).
int DebugPrintf(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
int DebugPrintfV(const char* format, va_list args);
}
