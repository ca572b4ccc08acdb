#pragma once
// Writes snapshots of a document to its file on a thread of its own, so the thread that took the
// snapshot does not wait for the disk.
//
// One writer thread commits one snapshot at a time, in the order they were handed over: a
// snapshot handed over while another one still waits replaces the waiting one (only the latest
// state of a document is worth writing), never the one being written.  Every write goes through
// a replacing file (QSaveFile in the program), so a failed or interrupted write leaves the
// previous file as it was.  The replacing file is made on the calling thread, where the factory
// tests put in place lives.
//
// A snapshot may come in pieces: its own bytes with blocks of other arrays spliced in (see
// CArchiveSplices); the file holds the bytes with every block put in at its position.
//
// The writer thread frees no block the owner's thread allocated: a snapshot's bytes are the
// largest block the owner makes, and freeing it on another thread takes the owner's heap lock for
// as long as the heap's free lists are merged, while the owner's every allocation waits.  A
// written snapshot goes back to the owner instead, its spliced blocks and its committed file with
// it: the owner lets go of those and writes its next snapshot into the same bytes' block
// (TakeBuffer), so a run of snapshots of about one size allocates no block at all.  Only a file
// that failed is let go of on the writer thread, so that its temporary file goes at once.
//
// A write that failed is handed to the failure handler on the thread that made the writer: soon
// after it failed (through that thread's event loop), or at the latest in the next Wait, and
// exactly once.  After Close no snapshot is taken any more and nothing is written.
//
// Submit, Wait, Close and the destructor are called on the thread that made the writer.

#include "StateModel/Batch/ArchiveSplices.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CReplacingFile;
class QObject;

class CBackgroundFileWriter
{
public:
    struct Failure
    {
        QString path;
        QString message;  // one sentence naming the file and the cause
    };
    using FailureHandler = std::function<void(const Failure&)>;

    explicit CBackgroundFileWriter(FailureHandler handler);
    // Closes the writer: waits for the write under way and the waiting snapshot.
    ~CBackgroundFileWriter();

    CBackgroundFileWriter(const CBackgroundFileWriter&) = delete;
    CBackgroundFileWriter& operator=(const CBackgroundFileWriter&) = delete;

    // Hands over the whole new content of path: the bytes with the splices put in (none: the
    // bytes alone).  False (nothing queued) once the writer is closed.
    bool Submit(const QString& path, QByteArray bytes, std::vector<CArchiveSplices::Splice> splices = {});
    // An empty array to write the next snapshot into: the block of a snapshot written since, kept
    // at its capacity, or a new empty array when none came back.
    QByteArray TakeBuffer();
    // Returns when no snapshot waits and none is being written; the failures of the writes done
    // by then have been handed to the failure handler.
    void Wait();
    // Waits as Wait does, then refuses every later snapshot and ends the writer thread.
    void Close();
    bool IsClosed() const { return m_closed; }
    void SetFailureHandler(FailureHandler handler) { m_handler = std::move(handler); }

private:
    struct Job
    {
        QString path;
        QByteArray bytes;
        std::vector<CArchiveSplices::Splice> splices;
        std::unique_ptr<CReplacingFile> file;
    };

    void Run();
    static std::optional<Failure> Write(Job& job);
    void DeliverFailures();
    // Takes the snapshots the writer thread gave back: the latest bytes' block is kept for
    // TakeBuffer, everything else is let go of here.
    void CollectWritten();

    FailureHandler m_handler;
    std::unique_ptr<QObject> m_context;  // receives the failure reports on the owner's thread
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;  // a job or the stop for the writer thread
    std::condition_variable m_idle;  // the writer thread finished a job
    std::optional<Job> m_waiting;
    std::vector<Job> m_written;  // snapshots written (with their files when committed), for the owner to take
    QByteArray m_spare;                 // the owner's: the block the next snapshot is written into
    bool m_writing = false;
    bool m_stopping = false;
    bool m_closed = false;
    std::vector<Failure> m_failures;
};
