#pragma once
// A real file system of a few hundred kilobytes for the tests of saves on a full disk: a tmpfs
// mounted on a temporary folder (root only, Linux only), that a test fills to the last byte or
// to a few free bytes, or makes read-only, after it put the user's good files there.  The file
// system is unmounted when the object goes, whatever the test did (lazily, so that a file a
// failed test left open does not keep it).  When it cannot be mounted, Skipped says why, and the
// test skips with that text.
//
// The filling is one file ("filler") written until the system refuses a byte more; freeing the
// last pages of it leaves the few bytes a "nearly full" case wants.  tmpfs counts whole pages, so
// what is left free is a number of pages.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace zvtest {

class CSmallFileSystem
{
public:
    static constexpr qint64 kPage = 4096;

    explicit CSmallFileSystem(qint64 kilobytes)
    {
#ifdef Q_OS_LINUX
        if (::geteuid() != 0) {
            m_skipped = QStringLiteral("a tmpfs is mounted only when the tests run as root");
            return;
        }
        if (!m_folder.isValid()) {
            m_skipped = QStringLiteral("no temporary folder to mount a tmpfs on");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
        if (::mount("tmpfs", Path().toLocal8Bit().constData(), "tmpfs", 0, options.constData()) != 0) {
            m_skipped = QStringLiteral("a tmpfs cannot be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
#else
        Q_UNUSED(kilobytes);
        m_skipped = QStringLiteral("a tmpfs is mounted on Linux only");
#endif
    }
    ~CSmallFileSystem()
    {
#ifdef Q_OS_LINUX
        if (m_filler >= 0)
            ::close(m_filler);
        if (m_mounted)
            ::umount2(Path().toLocal8Bit().constData(), MNT_DETACH);
#endif
    }
    CSmallFileSystem(const CSmallFileSystem&) = delete;
    CSmallFileSystem& operator=(const CSmallFileSystem&) = delete;

    // Empty when the file system is mounted, else why not.
    QString Skipped() const { return m_skipped; }
    // The mount point (no "/" at the end).
    QString Path() const { return m_folder.path(); }
    QString FilePath(const QString& name) const { return Path() + QLatin1Char('/') + name; }

    // Writes the filler until the file system refuses a byte more, then frees `freePages` pages
    // of it again.  False when the system did not end the writes with "no space left".
    bool Fill(int freePages)
    {
#ifdef Q_OS_LINUX
        m_filler = ::open(FilePath(QStringLiteral("filler")).toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (m_filler < 0)
            return false;
        const QByteArray block(64 * 1024, 'f');
        qint64 size = 0;
        for (const qsizetype piece : {block.size(), qsizetype(1)}) {
            for (;;) {
                const ssize_t written = ::write(m_filler, block.constData(), size_t(piece));
                if (written > 0) {
                    size += written;
                    continue;
                }
                if (written < 0 && errno == EINTR)
                    continue;
                if (written < 0 && errno != ENOSPC)
                    return false;
                break;
            }
        }
        if (freePages > 0 && ::ftruncate(m_filler, off_t(std::max<qint64>(0, size - freePages * kPage))) != 0)
            return false;
        return true;
#else
        Q_UNUSED(freePages);
        return false;
#endif
    }

    // Mounts the file system again read-only; the files on it stay.
    bool MakeReadOnly()
    {
#ifdef Q_OS_LINUX
        return ::mount("tmpfs", Path().toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
#else
        return false;
#endif
    }

private:
    QTemporaryDir m_folder;
    QString m_skipped;
    bool m_mounted = false;
    int m_filler = -1;
};

}  // namespace zvtest
