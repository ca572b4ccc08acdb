#pragma once
// The process-wide log calls.
//
// Every subsystem writes to the application log through these functions.  They need no log
// object: the application log installs itself as the current sink when it is constructed, and
// until then (the first steps of the start-up sequence) every call is dropped without error.
// The calls only build the text; the sink decides, from the level, whether the line is written.

#include "Platform/StackTrace.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QtGlobal>

#include <functional>

// Logging levels.  A Basic line is written whenever logging is active, a Comprehensive line only
// when the log's level is Comprehensive.
inline constexpr int kLogBasic = 0;
inline constexpr int kLogComprehensive = 1;

// Receiver of the log lines: the application log, or a test's capture.
class CLogSink
{
public:
    virtual ~CLogSink() = default;
    virtual void WriteLine(const QString& text, int level) = 0;
};

// The first sink installed becomes the current one and stays so until it removes itself; a
// second sink is refused (false) while another is current.
bool InstallLogSink(CLogSink* sink);
// Clears the current sink when it is this one; any other sink is left in place.
void RemoveLogSink(CLogSink* sink);
CLogSink* CurrentLogSink();

// The text as given.
void LogMessage(const QString& text, int level);
// "name: value" when the value converts to text and is no byte array; "name: Unhandled type"
// for a byte array or a value without text form; "name: Invalid Variant" for an empty value.
void LogNameValue(const QString& name, const QVariant& value, int level);
// "name: 1f40": hexadecimal, lower-case digits, no prefix, no leading zeros.
void LogNameHex(const QString& name, quint64 value, int level);
// "name: text" with the UTF-8 text; a null pointer gives "name: ".
void LogNameString(const QString& name, const char* text, int level);

// Secrets (password properties) never reach the log in clear.  The mask is fixed, so it tells
// neither the secret nor its length; LogNameSecret takes no value at all, so it cannot leak one.
QString LogSecretMask();
void LogNameSecret(const QString& name, int level);

// Writes the calling thread's stack into the log at level Basic, one line per frame:
// "<n> <symbol name> <symbol start address in decimal>", at most 50 frames, the innermost frame
// first and numbered highest.
void LogStackTrace();

namespace zv::detail {
using StackSymbolResolver = std::function<zv::platform::SymbolInfo(void* address)>;
// The formatting half of LogStackTrace, separate so that it can be driven with chosen frames.
void LogStackFrames(void* const* frames, int count, const StackSymbolResolver& resolve);
}  // namespace zv::detail
