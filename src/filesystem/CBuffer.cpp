#include "filesystem/CBuffer.h"

#include "ErrorHandling/CErrorCodes.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/ClassIconCache.h"
#include "filesystem/FcsIcons.h"

#include <cstring>
#include <new>

ZV_REGISTER_CLASS(CBuffer, CDumbObject);
ZV_REGISTER_CLASS(CFloatBuffer, CDumbObject);
ZV_REGISTER_CLASS(CUIntBuffer, CDumbObject);

namespace {

constexpr qint64 kMaxValues = (qint64(1) << 62) - 1;

[[noreturn]] void FailAllocation(const char* message, qint64 bytes)
{
    LogNameValue(QString::fromLatin1(message), QVariant::fromValue(bytes), kLogComprehensive);
    CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
}

}  // namespace

// --- CBuffer --------------------------------------------------------------------------------------

CBuffer::CBuffer(qint64 bytes) : CDumbObject(QStringLiteral("Name"), QString())
{
    Create(bytes);
}

CBuffer::~CBuffer() = default;

void CBuffer::Create(qint64 bytes)
{
    m_filled = 0;
    if (bytes < 0)
        CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
    if (m_capacity < bytes) {
        m_block.reset();
        m_capacity = m_size = 0;
        m_block.reset(new (std::nothrow) quint8[static_cast<size_t>(bytes)]);
        if (!m_block)
            FailAllocation("CBuffer::Create memory allocation failure (bytes)", bytes);
        m_capacity = bytes;
    }
    m_size = bytes;
}

void CBuffer::Clear()
{
    if (m_block && m_size > 0)
        std::memset(m_block.get(), 0, static_cast<size_t>(m_size));
    m_filled = 0;
}

quint16 CBuffer::GetClassVersion() const { return 0; }
QPixmap CBuffer::GetClassIcon()
{
    return zv::ClassIcon<CBuffer>([] { return FcsClassIcon(FcsIcon::Section); });
}
QString CBuffer::GetSourceFileName() { return QStringLiteral("filesystem\\Buffer"); }

// --- Value blocks ---------------------------------------------------------------------------------

namespace zv::fcs {

template <typename T>
void EventBlock<T>::Create(qint32 e, qint32 p, const char* pointerMessage, const char* valueMessage)
{
    usedEvents = 0;
    if (e < 0 || p < 0)
        CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
    const qint64 total = qint64(e) * qint64(p);
    if (total > kMaxValues)
        CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
    if (rowCapacity < e) {
        rows.reset();
        rowCapacity = 0;
        events = 0;
        rows.reset(new (std::nothrow) T*[static_cast<size_t>(e)]);
        if (!rows)
            FailAllocation(pointerMessage, qint64(e) * qint64(sizeof(T*)));
        rowCapacity = e;
    }
    events = e;
    if (valueCapacity < total) {
        valueCapacity = 0;
        values.reset();
        values.reset(new (std::nothrow) T[static_cast<size_t>(total)]);
        if (!values) {
            // No row may point into a block that is gone.
            rows.reset();
            rowCapacity = 0;
            events = 0;
            FailAllocation(valueMessage, total * qint64(sizeof(T)));
        }
        valueCapacity = total;
    }
    parameters = p;
    T* row = values.get();
    for (qint32 i = 0; i < events; ++i, row += parameters)
        rows[i] = row;
}

template <typename T>
void EventBlock<T>::Release()
{
    rows.reset();
    values.reset();
    events = parameters = usedEvents = rowCapacity = 0;
    valueCapacity = 0;
}

template class EventBlock<float>;
template class EventBlock<quint32>;

}  // namespace zv::fcs

// --- CFloatBuffer ---------------------------------------------------------------------------------

CFloatBuffer::CFloatBuffer(qint32 events, qint32 parameters) : CDumbObject(QStringLiteral("Name"), QString())
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    Create(events, parameters);
}

CFloatBuffer::~CFloatBuffer() = default;

void CFloatBuffer::Create(qint32 events, qint32 parameters)
{
    m_data.Create(events, parameters, "CFloatBuffer::Create() pointer array allocation failure (bytes)",
                  "CFloatBuffer::Create() memory allocation failure (bytes)");
}

void CFloatBuffer::Release() { m_data.Release(); }

void CFloatBuffer::Clear()
{
    if (m_data.rows && m_data.values)
        std::memset(m_data.values.get(), 0, size_t(m_data.events) * size_t(m_data.parameters) * sizeof(float));
    m_data.usedEvents = 0;
}

quint16 CFloatBuffer::GetClassVersion() const { return 0; }
QPixmap CFloatBuffer::GetClassIcon()
{
    return zv::ClassIcon<CFloatBuffer>([] { return FcsClassIcon(FcsIcon::Section); });
}
QString CFloatBuffer::GetSourceFileName() { return QStringLiteral("filesystem\\FloatBuffer"); }

// --- CUIntBuffer ----------------------------------------------------------------------------------

CUIntBuffer::CUIntBuffer(qint32 events, qint32 parameters) : CDumbObject(QStringLiteral("Name"), QString())
{
    Create(events, parameters);
}

CUIntBuffer::~CUIntBuffer() = default;

void CUIntBuffer::Create(qint32 events, qint32 parameters)
{
    m_data.Create(events, parameters, "CIUntBuffer::Create() pointer array allocation failure (bytes)",
                  "CIUntBuffer::Create() memory allocation failure (bytes)");
}

void CUIntBuffer::Release() { m_data.Release(); }

quint16 CUIntBuffer::GetClassVersion() const { return 0; }
QPixmap CUIntBuffer::GetClassIcon()
{
    return zv::ClassIcon<CUIntBuffer>([] { return FcsClassIcon(FcsIcon::Section); });
}
QString CUIntBuffer::GetSourceFileName() { return QStringLiteral("filesystem\\UIntBuffer"); }
