#pragma once
// The device a binary file archive writes through: it gathers the stream's many small writes (a
// number, a name, a flag at a time) in memory and hands them to the file in large pieces, so a
// document of thousands of objects does not cost a call into the file's own buffer for every
// value, nor a flush of it at every seek.
//
// The file receives the same bytes at the same places as if it had been written directly.  The
// buffer always holds the end of what was written: a write at or after the start of the buffer
// goes into it (overwriting or extending it), one before it (a length field patched after its
// value) first hands the buffer to the file and then goes to the file at its place.  A full
// buffer goes to the file, and a piece as large as the buffer goes there directly, so a large
// document never sits in memory whole.
//
// Every few MiB handed to a file of the system, the disk is asked to start writing them (only a
// hint: Platform/FileWriteBack.h), so that the sync that makes the file durable at its commit
// waits for the last pieces only instead of the whole document, while the rest is still being
// made.  Bytes patched behind that point are written again by the sync as any others.
//
// A refused write of the file is reported by the write that handed the buffer over (a short
// count, as any device's failed write) and by Flush; the file's own error text tells the cause.
//
// The buffer's storage outlives the device: the next one made takes it over (one is kept for the
// whole process, released at its end), so a save after the first finds its pages mapped already
// instead of faulting them in again a page at a time and handing them back at the end.

#include <QtCore/QIODevice>

#include <memory>

class CArchiveWriteBuffer : public QIODevice
{
public:
    static constexpr qint64 kHandOverBytes = qint64(1) << 20;
    // The bytes handed to the file between two starts of the disk's writing.
    static constexpr qint64 kWriteBackBytes = qint64(4) << 20;

    // The file is written from its current position on; it must stay open while this device
    // lives.  The device is opened write-only.
    explicit CArchiveWriteBuffer(QIODevice* file);
    ~CArchiveWriteBuffer() override;

    // Hands what is gathered to the file; false when the file refused it.
    bool Flush();
    QIODevice* File() const { return m_file; }
    // The file's position up to which the disk was asked to start writing (where the device
    // started, while it was not asked yet).
    qint64 WriteBackStartedTo() const { return m_writeBackStarted; }
    // The storage gathering the writes; null before the first write.
    const char* Storage() const { return m_data.get(); }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bufferStart + m_used; }
    bool seek(qint64 position) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool WriteToFile(qint64 at, const char* data, qint64 size);
    // Starts the disk's writing of what the file holds beyond m_writeBackFrom once that is
    // kWriteBackBytes or more.
    void StartWriteBack();

    QIODevice* m_file;
    qint64 m_bufferStart = 0;  // the file's position of the buffer's first byte
    std::unique_ptr<char[]> m_data;  // kHandOverBytes, made at the first write
    qint64 m_used = 0;
    bool m_failed = false;
    qint64 m_handedEnd = 0;      // the end of what the file was handed
    qint64 m_writeBackFrom = 0;  // where the bytes the disk was not asked to write yet begin
    qint64 m_writeBackStarted = 0;  // the end of the last range whose writing the disk started
};
