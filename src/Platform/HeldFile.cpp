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
    // Non-blocking, so that a pipe opens at once instead of waiting for a writer; it is then
    // let go, since only a regular file has storage to free.
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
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
