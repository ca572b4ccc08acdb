#include "Platform/KernelFileCopy.h"

#include <QtCore/QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::platform {

namespace {

// The rest of the file by reads and writes, from where the kernel's copy stopped.
bool CopyByReading(int in, int out)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += put;
        }
    }
}

}  // namespace

bool CopyFileInKernel(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return false;
    }
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    // The source's rights whatever the process's file-creation mask.
    bool ok = ::fchmod(out, info.st_mode & 07777) == 0;
    bool byKernel = ok;
    while (byKernel) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (copied > 0)
            continue;
        if (copied == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
            byKernel = false;
        else
            ok = false, byKernel = false;
    }
    // Where the kernel would not copy, the offsets of both files stand where it stopped.
    if (ok && !byKernel)
        ok = CopyByReading(in, out);
    // The caller reads the failure's cause from errno: the closing and the removal keep it.
    int cause = ok ? 0 : errno;
    if (::close(out) != 0 && ok) {
        ok = false;
        cause = errno;
    }
    ::close(in);
    if (!ok) {
        ::unlink(target.constData());
        errno = cause;
    }
    return ok;
}

}  // namespace zv::platform
