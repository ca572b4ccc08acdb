#include "Platform/DebugOutput.h"

#include <QtCore/QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcDebugOutput, "zorvane.debugoutput", QtInfoMsg)
}

void zv::platform::WriteDebuggerOutput(const char* text)
{
    if (text && lcDebugOutput().isDebugEnabled())
        qCDebug(lcDebugOutput).noquote() << QString::fromLocal8Bit(text);
}
