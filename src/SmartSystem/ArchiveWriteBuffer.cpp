#include "SmartSystem/ArchiveWriteBuffer.h"

#include "Platform/FileWriteBack.h"

#include <QtCore/QFileDevice>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// The storage the last device left; taken whole by the next one, so two devices alive at once
// never share it (the second makes its own).
class SpareStorage
{
public:
    ~SpareStorage() { delete[] m_storage.exchange(nullptr); }
    std::unique_ptr<char[]> Take() { return std::unique_ptr<char[]>(m_storage.exchange(nullptr)); }
    void Give(std::unique_ptr<char[]> storage)
    {
        char* expected = nullptr;
        if (m_storage.compare_exchange_strong(expected, storage.get()))
            storage.release();
    }

private:
    std::atomic<char*> m_storage{nullptr};
};

SpareStorage& spare()
{
    static SpareStorage storage;
    return storage;
}

}  // namespace

CArchiveWriteBuffer::CArchiveWriteBuffer(QIODevice* file)
    : m_file(file), m_bufferStart(file ? file->pos() : 0), m_handedEnd(m_bufferStart), m_writeBackFrom(m_bufferStart),
      m_writeBackStarted(m_bufferStart)
{
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

CArchiveWriteBuffer::~CArchiveWriteBuffer()
{
    if (m_data)
        spare().Give(std::move(m_data));
}

bool CArchiveWriteBuffer::Flush()
{
    if (m_failed || !m_file)
        return false;
    if (m_used == 0)
        return true;
    if (!WriteToFile(m_bufferStart, m_data.get(), m_used)) {
        m_failed = true;
        return false;
    }
    m_bufferStart += m_used;
    m_used = 0;
    return true;
}

bool CArchiveWriteBuffer::WriteToFile(qint64 at, const char* data, qint64 size)
{
    if (m_file->pos() != at && !m_file->seek(at))
        return false;
    if (m_file->write(data, size) != size)
        return false;
    m_handedEnd = std::max(m_handedEnd, at + size);
    if (m_handedEnd - m_writeBackFrom >= kWriteBackBytes)
        StartWriteBack();
    return true;
}

void CArchiveWriteBuffer::StartWriteBack()
{
    auto* file = qobject_cast<QFileDevice*>(m_file);
    if (!file || file->handle() < 0)
        return;
    // The file's own buffer first, so that every byte handed to it is the system's; a refused
    // flush is the next write's (and the commit's) failure, not this hint's.
    if (!file->flush())
        return;
    // A file the system cannot write back this way (a pipe, a special file) is simply asked again
    // a step later.
    if (zv::platform::StartWriteBack(file->handle(), m_writeBackFrom, m_handedEnd - m_writeBackFrom))
        m_writeBackStarted = m_handedEnd;
    m_writeBackFrom = m_handedEnd;
}

bool CArchiveWriteBuffer::seek(qint64 position)
{
    // No gaps: a place beyond what was written cannot be sought.
    if (position < 0 || position > size())
        return false;
    return QIODevice::seek(position);
}

qint64 CArchiveWriteBuffer::readData(char* /*data*/, qint64 /*maxSize*/)
{
    return -1;
}

qint64 CArchiveWriteBuffer::writeData(const char* data, qint64 size)
{
    if (m_failed || !m_file)
        return -1;
    const qint64 at = pos();
    if (at > this->size())
        return -1;  // seek refuses such places
    // At the end, a piece that no longer fits hands the buffer over and starts it anew.
    if (at == this->size() && m_used + size > kHandOverBytes && size < kHandOverBytes && !Flush())
        return -1;
    if (at < m_bufferStart || at - m_bufferStart + size > kHandOverBytes) {
        // Before the buffer, or too large for it: what is gathered goes first, then this piece
        // at its place.
        if (!Flush() || !WriteToFile(at, data, size)) {
            m_failed = true;
            return -1;
        }
        // A piece that ran past the old end leaves nothing of the file beyond it.
        m_bufferStart = std::max(m_bufferStart, at + size);
        return size;
    }
    if (!m_data) {
        m_data = spare().Take();
        if (!m_data)
            m_data = std::make_unique_for_overwrite<char[]>(size_t(kHandOverBytes));
    }
    const qint64 offset = at - m_bufferStart;
    std::memcpy(m_data.get() + offset, data, size_t(size));
    m_used = std::max(m_used, offset + size);
    return size;
}
