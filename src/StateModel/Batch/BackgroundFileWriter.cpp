#include "StateModel/Batch/BackgroundFileWriter.h"

#include "Utilities/CReplacingFile.h"

#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>

CBackgroundFileWriter::CBackgroundFileWriter(FailureHandler handler)
    : m_handler(std::move(handler)), m_context(std::make_unique<QObject>())
{
}

CBackgroundFileWriter::~CBackgroundFileWriter() { Close(); }

bool CBackgroundFileWriter::Submit(const QString& path, QByteArray bytes, std::vector<CArchiveSplices::Splice> splices)
{
    if (m_closed)
        return false;
    CollectWritten();
    Job job{path, std::move(bytes), std::move(splices), CReplacingFile::Create(path)};
    std::optional<Job> replaced;
    {
        std::lock_guard lock(m_mutex);
        if (m_waiting)
            replaced = std::move(m_waiting);
        m_waiting = std::move(job);
    }
    // A snapshot that was never written is dropped here, on its own thread; its block serves the
    // next one.
    if (replaced) {
        replaced->file.reset();
        m_spare = std::move(replaced->bytes);
        replaced.reset();
    }
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_wake.notify_one();
    return true;
}

QByteArray CBackgroundFileWriter::TakeBuffer()
{
    CollectWritten();
    QByteArray bytes = std::move(m_spare);
    m_spare = QByteArray();
    // The size goes, the capacity stays.
    bytes.resize(0);
    return bytes;
}

void CBackgroundFileWriter::CollectWritten()
{
    std::lock_guard lock(m_mutex);
    if (m_written.empty())
        return;
    m_spare = std::move(m_written.back().bytes);
    // The spliced blocks, and the older snapshots when the owner took none for a while, are let
    // go of here, on the owner's thread.
    m_written.clear();
}

void CBackgroundFileWriter::Wait()
{
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_waiting && !m_writing; });
    }
    CollectWritten();
    DeliverFailures();
}

void CBackgroundFileWriter::Close()
{
    if (m_closed)
        return;
    Wait();
    m_closed = true;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    m_spare = QByteArray();
}

void CBackgroundFileWriter::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_waiting || m_stopping; });
        if (!m_waiting)
            return;
        Job job = std::move(*m_waiting);
        m_waiting.reset();
        m_writing = true;
        lock.unlock();
        std::optional<Failure> failure = Write(job);
        // A file that failed is let go of here, which takes its temporary file away at once.  A
        // committed one has nothing left to do on the disk: it goes back with its snapshot and is
        // let go of on the owner's thread, where it was made, so that this thread frees none of
        // its blocks under the lock of the owner's heap while the owner frees a closed file's.
        if (failure)
            job.file.reset();
        lock.lock();
        m_writing = false;
        m_written.push_back(std::move(job));
        if (failure) {
            m_failures.push_back(std::move(*failure));
            QMetaObject::invokeMethod(m_context.get(), [this] { DeliverFailures(); }, Qt::QueuedConnection);
        }
        m_idle.notify_all();
    }
}

std::optional<CBackgroundFileWriter::Failure> CBackgroundFileWriter::Write(Job& job)
{
    CReplacingFile& file = *job.file;
    if (!file.Open())
        return Failure{job.path, file.DescribeFailure()};
    QIODevice* device = file.Device();
    const bool written = device && CArchiveSplices::WritePieces(job.bytes, job.splices, [device](const char* data, qint64 size) {
        return device->write(data, size) == size;
    });
    if (!written) {
        const QString cause = file.DescribeFailure();
        file.Cancel();
        return Failure{job.path, cause.isEmpty() ? QFileInfo(job.path).fileName() : cause};
    }
    if (!file.Commit())
        return Failure{job.path, file.DescribeFailure()};
    return std::nullopt;
}

void CBackgroundFileWriter::DeliverFailures()
{
    std::vector<Failure> failures;
    {
        std::lock_guard lock(m_mutex);
        failures.swap(m_failures);
    }
    for (const Failure& failure : failures) {
        if (m_handler)
            m_handler(failure);
    }
}
