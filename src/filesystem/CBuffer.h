#pragma once
// Event buffers: blocks of events as they travel between a DATA segment and the rest of the
// program.
//
// CBuffer is a block of raw bytes as they stand in a DATA segment.  CFloatBuffer and CUIntBuffer
// are blocks of events x parameters values (32-bit floats, 32-bit unsigned integers), one
// contiguous value block, row after row, reached through precomputed row pointers.  All three only
// grow: a Create with an equal or smaller shape keeps the memory, so block after block costs no
// allocation.  A failed allocation is logged and thrown as MemoryAllocationError; it leaves that
// part of the buffer empty with capacity 0, so that the next Create allocates again.

#include "SmartSystem/CDumbObject.h"

#include <memory>

class CBuffer : public CDumbObject
{
    ZV_CLASS(CBuffer)
public:
    CBuffer() : CBuffer(1024) {}
    explicit CBuffer(qint64 bytes);
    ~CBuffer() override;

    // Room for that many bytes; filled becomes 0.  Throws MemoryAllocationError for a negative
    // count or memory that cannot be had.
    void Create(qint64 bytes);
    // Zeroes the first size bytes; filled becomes 0.
    virtual void Clear();

    quint8* GetBlock() { return m_block.get(); }
    const quint8* GetBlock() const { return m_block.get(); }
    qint64 GetCapacity() const { return m_capacity; }
    qint64 GetSize() const { return m_size; }
    qint64 GetFilled() const { return m_filled; }
    void SetFilled(qint64 filled) { m_filled = filled; }

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    std::unique_ptr<quint8[]> m_block;
    qint64 m_capacity = 0;
    qint64 m_size = 0;
    qint64 m_filled = 0;
};

namespace zv::fcs {

// The storage shared by the two value buffers.
template <typename T>
class EventBlock
{
public:
    // Throws MemoryAllocationError; the texts name the buffer class in the log lines.
    void Create(qint32 events, qint32 parameters, const char* pointerMessage, const char* valueMessage);
    void Release();

    std::unique_ptr<T*[]> rows;
    std::unique_ptr<T[]> values;
    qint32 events = 0;
    qint32 parameters = 0;
    qint32 usedEvents = 0;
    qint32 rowCapacity = 0;
    qint64 valueCapacity = 0;
};

extern template class EventBlock<float>;
extern template class EventBlock<quint32>;

}  // namespace zv::fcs

// Common face of the float and unsigned-integer buffers.
#define ZV_EVENT_BUFFER_ACCESS(T)                                                   \
    T** GetRows() { return m_data.rows.get(); }                                     \
    T* GetValues() { return m_data.values.get(); }                                  \
    const T* GetValues() const { return m_data.values.get(); }                      \
    T* GetRow(qint32 row) { return m_data.rows[row]; }                              \
    qint32 GetEvents() const { return m_data.events; }                              \
    qint32 GetParameters() const { return m_data.parameters; }                      \
    qint32 GetUsedEvents() const { return m_data.usedEvents; }                      \
    void SetUsedEvents(qint32 used) { m_data.usedEvents = used; }                   \
    qint32 GetRowCapacity() const { return m_data.rowCapacity; }                    \
    qint64 GetValueCapacity() const { return m_data.valueCapacity; }

class CFloatBuffer : public CDumbObject
{
    ZV_CLASS(CFloatBuffer)
public:
    CFloatBuffer() : CFloatBuffer(1024, 3) {}
    CFloatBuffer(qint32 events, qint32 parameters);
    ~CFloatBuffer() override;

    // Lays the buffer out for events x parameters; used events becomes 0.  Throws
    // MemoryAllocationError.
    void Create(qint32 events, qint32 parameters);
    virtual void Release();
    // Zeroes the values of the present shape; used events becomes 0.
    void Clear();

    ZV_EVENT_BUFFER_ACCESS(float)

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    zv::fcs::EventBlock<float> m_data;
};

class CUIntBuffer : public CDumbObject
{
    ZV_CLASS(CUIntBuffer)
public:
    CUIntBuffer() : CUIntBuffer(1024, 3) {}
    CUIntBuffer(qint32 events, qint32 parameters);
    ~CUIntBuffer() override;

    void Create(qint32 events, qint32 parameters);
    virtual void Release();

    ZV_EVENT_BUFFER_ACCESS(quint32)

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    zv::fcs::EventBlock<quint32> m_data;
};

#undef ZV_EVENT_BUFFER_ACCESS
