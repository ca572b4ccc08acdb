#include "Platform/LogCalls.h"

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>

#include <atomic>

namespace {
// Read on every call from any thread, written once by the log's constructor and destructor.
std::atomic<CLogSink*> g_currentSink{nullptr};

constexpr int kMaxStackFrames = 50;

void WriteToSink(const QString& text, int level)
{
    if (CLogSink* sink = g_currentSink.load(std::memory_order_acquire))
        sink->WriteLine(text, level);
}

bool HasSink() { return g_currentSink.load(std::memory_order_acquire) != nullptr; }
}  // namespace

bool InstallLogSink(CLogSink* sink)
{
    if (!sink)
        return false;
    CLogSink* expected = nullptr;
    return g_currentSink.compare_exchange_strong(expected, sink, std::memory_order_acq_rel);
}

void RemoveLogSink(CLogSink* sink)
{
    CLogSink* expected = sink;
    g_currentSink.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

CLogSink* CurrentLogSink() { return g_currentSink.load(std::memory_order_acquire); }

void LogMessage(const QString& text, int level) { WriteToSink(text, level); }

void LogNameValue(const QString& name, const QVariant& value, int level)
{
    if (!HasSink())
        return;
    if (!value.isValid())
        WriteToSink(name + QStringLiteral(": Invalid Variant"), level);
    else if (value.metaType() == QMetaType::fromType<QByteArray>() || !value.canConvert<QString>())
        WriteToSink(name + QStringLiteral(": Unhandled type"), level);
    else
        WriteToSink(name + QStringLiteral(": ") + value.toString(), level);
}

void LogNameHex(const QString& name, quint64 value, int level)
{
    if (HasSink())
        WriteToSink(name + QStringLiteral(": ") + QString::number(value, 16), level);
}

void LogNameString(const QString& name, const char* text, int level)
{
    if (HasSink())
        WriteToSink(name + QStringLiteral(": ") + QString::fromUtf8(text), level);
}

QString LogSecretMask() { return QStringLiteral("********"); }

void LogNameSecret(const QString& name, int level)
{
    if (HasSink())
        WriteToSink(name + QStringLiteral(": ") + LogSecretMask(), level);
}

void zv::detail::LogStackFrames(void* const* frames, int count, const StackSymbolResolver& resolve)
{
    for (int i = 0; i < count; ++i) {
        const zv::platform::SymbolInfo symbol = resolve(frames[i]);
        const QString name = symbol.name.isEmpty() ? QStringLiteral("unknown symbol") : symbol.name;
        LogMessage(QStringLiteral("%1 %2 %3").arg(count - i).arg(name).arg(symbol.startAddress), kLogBasic);
    }
}

Q_NEVER_INLINE void LogStackTrace()
{
    if (!HasSink())
        return;
    void* frames[kMaxStackFrames];
    const int count = zv::platform::CaptureStackFrames(frames, kMaxStackFrames);
    zv::detail::LogStackFrames(frames, count, &zv::platform::ResolveSymbol);
}
