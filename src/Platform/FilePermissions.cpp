#include "Platform/FilePermissions.h"

#include <QtCore/QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace zv::platform {

bool InheritPermissions(const QString& path, const QString& parentFolder)
{
#ifdef Q_OS_UNIX
    struct stat parent {};
    struct stat target {};
    const QByteArray parentName = QFile::encodeName(parentFolder);
    const QByteArray targetName = QFile::encodeName(path);
    if (::stat(parentName.constData(), &parent) != 0 || ::stat(targetName.constData(), &target) != 0)
        return false;

    mode_t mode = parent.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    mode &= ~static_cast<mode_t>(S_IWOTH);
    if (S_ISDIR(target.st_mode))
        mode |= target.st_mode & S_ISGID;
    else
        mode &= ~static_cast<mode_t>(S_IXUSR | S_IXGRP | S_IXOTH);
    return ::chmod(targetName.constData(), mode) == 0;
#else
    const QFileDevice::Permissions rights = QFile::permissions(parentFolder);
    return rights != QFileDevice::Permissions() && QFile::setPermissions(path, rights);
#endif
}

}  // namespace zv::platform
