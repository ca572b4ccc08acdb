#include "Platform/DebugOutput.h"

#include <QtCore/QLoggingCategory>

#include <cstdio>

namespace {
Q_LOGGING_CATEGORY(lcDebugOutput, "zorvane.debugoutput", QtInfoMsg)
}

void zv::platform::WriteDebuggerOutput(const char* text)
{
    if (text && lcDebugOutput().isDebugEnabled())
        qCDebug(lcDebugOutput).noquote() << QString::fromLocal8Bit(text);
}

int zv::platform::DebugPrintfV(const char* format, va_list args)
{
    if (!format)
        return -1;
    char buffer[1024];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (length < 0)
        return -1;
    WriteDebuggerOutput(buffer);
    return length;
}

int zv::platform::DebugPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = DebugPrintfV(format, args);
    va_end(args);
    return length;
}
