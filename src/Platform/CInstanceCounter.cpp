#include "Platform/CInstanceCounter.h"

#include "Platform/LogCalls.h"

#include <QtCore/QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Note(const QString& operation, const char* text)
{
    LogMessage(operation + QLatin1Char(' ') + QLatin1String(text), kLogComprehensive);
}

void NoteValue(const QString& operation, const char* text, const QVariant& value)
{
    LogNameValue(operation + QLatin1Char(' ') + QLatin1String(text), value, kLogComprehensive);
}

// flock that goes on after a signal.
int Flock(int fd, int operation)
{
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result < 0 && errno == EINTR);
    return result;
}

int OpenFile(const QByteArray& path, int flags)
{
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

CInstanceLock::CInstanceLock(const QString& lockFilePath)
{
    m_fd = OpenFile(QFile::encodeName(lockFilePath), O_RDWR | O_CREAT);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    if (Flock(m_fd, LOCK_EX) < 0) {
        m_error = errno;
        ::close(m_fd);
        m_fd = -1;
    }
}

CInstanceLock::~CInstanceLock()
{
    if (m_fd >= 0) {
        Flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

CInstanceCounter::CInstanceCounter(const QString& countFilePath)
    : m_path(countFilePath), m_encodedPath(QFile::encodeName(countFilePath))
{
}

CInstanceCounter::~CInstanceCounter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int CInstanceCounter::ReadCount(const QString& operation, bool emptyIsZero, const char* emptyText, const char* okText,
                                const char* countText)
{
    char buffer[kMaxCountText + 1];
    qsizetype length = 0;
    for (;;) {
        const ssize_t got = ::pread(m_fd, buffer + length, size_t(kMaxCountText + 1 - length), off_t(length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            NoteValue(operation, "read error", errno);
            return -1;
        }
        if (got == 0)
            break;
        length += got;
        if (length > kMaxCountText)
            break;
    }
    NoteValue(operation, "file read", qint64(length));
    if (length == 0) {
        Note(operation, emptyText);
        return emptyIsZero ? 0 : -1;
    }
    if (length > kMaxCountText) {
        NoteValue(operation, okText, false);
        return -1;
    }
    bool ok = false;
    const int count = QByteArray(buffer, length).toInt(&ok);
    NoteValue(operation, okText, ok);
    NoteValue(operation, countText, count);
    return ok && count >= 0 ? count : -1;
}

bool CInstanceCounter::WriteCount(int count)
{
    const QByteArray text = QByteArray::number(count);
    if (::ftruncate(m_fd, 0) < 0)
        return false;
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t put = ::pwrite(m_fd, text.constData() + written, size_t(text.size() - written), off_t(written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        written += put;
    }
    return ::fdatasync(m_fd) == 0 || errno == EINVAL;
}

bool CInstanceCounter::DeleteIfNoOtherHolder(int fd)
{
    // Granted only when no other open file of any process holds a lock on it.
    if (Flock(fd, LOCK_EX | LOCK_NB) < 0)
        return false;
    return ::unlink(m_encodedPath.constData()) == 0;
}

int CInstanceCounter::Add()
{
    const QString op = QStringLiteral("AddInstance");
    CInstanceLock lock(LockFilePath());
    if (!lock.IsLocked()) {
        NoteValue(op, "unknown exception", lock.Error());
        return -1;
    }
    Note(op, "in try");
    int count = -1;
    struct stat status {};
    if (m_fd < 0 && ::stat(m_encodedPath.constData(), &status) == 0) {
        Note(op, "file exists and not open, try to remove");
        const int stale = OpenFile(m_encodedPath, O_RDWR);
        if (stale >= 0) {
            DeleteIfNoOtherHolder(stale);
            ::close(stale);
        }
    }
    if (m_fd < 0) {
        const int fd = OpenFile(m_encodedPath, O_RDWR | O_CREAT);
        if (fd >= 0 && Flock(fd, LOCK_SH) == 0) {
            m_fd = fd;
        } else {
            NoteValue(op, "unknown exception", errno);
            if (fd >= 0)
                ::close(fd);
        }
    }
    if (m_fd >= 0) {
        Note(op, "file is open");
        count = ReadCount(op, true, "file is empty", "data is ok", "count in file is");
        if (count >= 0) {
            ++count;
            NoteValue(op, "new count", count);
            if (WriteCount(count)) {
                Note(op, "data written");
            } else {
                NoteValue(op, "unknown exception", errno);
                count = -1;
            }
        }
    }
    NoteValue(op, "sem released", true);
    return count;
}

int CInstanceCounter::Number()
{
    const QString op = QStringLiteral("NumberOfInstances");
    CInstanceLock lock(LockFilePath());
    if (!lock.IsLocked()) {
        NoteValue(op, "unknown exception", lock.Error());
        return -1;
    }
    Note(op, "in try");
    int count = -1;
    if (m_fd >= 0) {
        Note(op, "file is open");
        count = ReadCount(op, false, "file is empty", "data ok", "count in file");
    }
    NoteValue(op, "sem released", true);
    return count;
}

int CInstanceCounter::Release()
{
    const QString op = QStringLiteral("ReleaseInstance");
    CInstanceLock lock(LockFilePath());
    if (!lock.IsLocked()) {
        NoteValue(op, "unknown exception", lock.Error());
        return -1;
    }
    Note(op, "in try");
    int result = -1;
    if (m_fd >= 0) {
        Note(op, "file is open");
        const int count = ReadCount(op, false, "empty file", "data ok", "count in file");
        result = count;
        if (count > 0) {
            Note(op, "new count");
            const int left = count - 1;
            NoteValue(op, "data to write", QString::number(left));
            if (WriteCount(left)) {
                Note(op, "data written");
                result = left;
            } else {
                NoteValue(op, "unknown exception", errno);
                result = -1;
            }
            // Counting out lets go of the file; the last holder deletes it.
            Flock(m_fd, LOCK_UN);
            if (DeleteIfNoOtherHolder(m_fd)) {
                Note(op, "file removed count is zero");
                result = 0;
            }
            ::close(m_fd);
            m_fd = -1;
        }
    }
    NoteValue(op, "sem released", true);
    return result;
}
