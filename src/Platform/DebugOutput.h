#pragma once
// Trace output for a developer (the Linux substitute for the debugger output of Windows).
//
// The text goes to the Qt logging category "zorvane.debugoutput" at debug level, which is off
// unless enabled, e.g. QT_LOGGING_RULES="zorvane.debugoutput.debug=true".  It never reaches the
// application log or the user.

namespace zv::platform {
void WriteDebuggerOutput(const char* text);
}
