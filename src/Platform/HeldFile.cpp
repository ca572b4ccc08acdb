#include "Platform/HeldFile.h"

#include <QtCore/QFile>

#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zv::platform {

int HoldFile(const QString& path)
{
#ifdef Q_OS_UNIX
    // Only a regular file has storage to free, and opening anything else (a device, a pipe) may do
    // more than hold it: such a path is not opened at all.  The open is non-blocking all the same,
    // in case the path was made another kind of file in between; that is let go at once.
    const QByteArray encoded = QFile::encodeName(path);
    struct stat named {};
    if (::stat(encoded.constData(), &named) != 0 || !S_ISREG(named.st_mode))
        return -1;
    const int handle = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (handle < 0)
        return -1;
    struct stat status {};
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink == 0) {
        ::close(handle);
        return -1;
    }
    return handle;
#else
    Q_UNUSED(path);
    return -1;
#endif
}

void ReleaseHeldFileLater(int handle)
{
#ifdef Q_OS_UNIX
    if (handle < 0)
        return;
    try {
        std::thread([handle] { ::close(handle); }).detach();
    } catch (...) {
        // No thread to be had: the file is let go here.
        ::close(handle);
    }
#else
    Q_UNUSED(handle);
#endif
}

}  // namespace zv::platform
