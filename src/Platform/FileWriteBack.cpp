#include "Platform/FileWriteBack.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace zv::platform {

bool StartWriteBack(int handle, qint64 offset, qint64 length)
{
    if (handle < 0 || offset < 0 || length <= 0)
        return false;
#ifdef Q_OS_LINUX
    return ::sync_file_range(handle, off64_t(offset), off64_t(length), SYNC_FILE_RANGE_WRITE) == 0;
#else
    return false;
#endif
}

}  // namespace zv::platform
