#pragma once
// The count of running instances in one file, shared by processes.
//
// The file holds the count as decimal text and nothing else.  Every operation runs under an
// exclusive lock of a lock file beside it (CInstanceLock), so that the read-modify-write of one
// process never meets another's.  A process that counted itself in keeps the count file open with
// a shared lock until it counts itself out; whether other holders exist is told by trying an
// exclusive lock without waiting.  Locks belong to the open file and the kernel drops them when a
// process ends in any way (SIGKILL included), so neither a killed holder nor one killed inside an
// operation leaves anything that blocks or miscounts the next start.
//
// One counter object per file and process; not thread-safe.  Every step is written to the log at
// the Comprehensive level, with the name of the operation ("AddInstance", ...) before the text.

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Holds the exclusive lock of a lock file for its lifetime; waits for it without limit.
class CInstanceLock
{
public:
    explicit CInstanceLock(const QString& lockFilePath);
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    bool IsLocked() const { return m_fd >= 0; }
    // The system's error code when locking failed.
    int Error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

class CInstanceCounter
{
public:
    // A count file longer than this is no count: it is reported as damaged, never read whole.
    static constexpr int kMaxCountText = 32;

    // The lock file is the count file's path followed by ".lock".
    explicit CInstanceCounter(const QString& countFilePath);
    // Lets go of the count file without changing the count.
    ~CInstanceCounter();
    CInstanceCounter(const CInstanceCounter&) = delete;
    CInstanceCounter& operator=(const CInstanceCounter&) = delete;

    // The new count, or -1 (no lock, the file cannot be opened or written, its text is no count).
    int Add();
    // The count in the file while this process holds it; -1 otherwise.
    int Number();
    // The count after counting out (0 when the file was deleted); -1 when this process does not
    // hold the file or it holds no count.
    int Release();

    // This process holds the count file open.
    bool IsHeld() const { return m_fd >= 0; }
    const QString& CountFilePath() const { return m_path; }
    QString LockFilePath() const { return m_path + QStringLiteral(".lock"); }

private:
    // Reads the held file: the count, 0 for an empty file when emptyIsZero (else -1), -1 for text
    // that is no count or a failed read.  Logs the steps under the operation's name.
    int ReadCount(const QString& operation, bool emptyIsZero, const char* emptyText, const char* okText,
                  const char* countText);
    bool WriteCount(int count);
    // Deletes the file when no other process holds it; fd is an open descriptor of the file.
    bool DeleteIfNoOtherHolder(int fd);

    QString m_path;
    QByteArray m_encodedPath;
    int m_fd = -1;
};
